# Sourced: start_wine_session BUILD_DIR [WxH] gives the programs of a build
# tree a private Xvfb display, the tree's Wine prefix (with a virtual desktop
# of WxH, 1280x1024 unless told, so window management needs no X window
# manager) and a warm Wine server; stop_wine_session ends all of it. With
# WINE_DPI set to another DPI than 96 the tree has a second prefix for it.
# wine_prefix_of BUILD_DIR names the prefix.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

wine_prefix_of() {
  local dpi="${WINE_DPI:-96}"
  if [ "$dpi" = 96 ]; then echo "$1/wineprefix"; else echo "$1/wineprefix-${dpi}dpi"; fi
}

start_wine_session() {
  local build="$1"
  local size="${2:-1280x1024}"
  WINEPREFIX="$(wine_prefix_of "$build")"
  export WINEPREFIX PROJECT_WINE_PREFIX="$WINEPREFIX"
  . "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
  start_xvfb "${size}x24"
  "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh" "$WINEPREFIX" --virtual-desktop "$size"
  # A server left from a run without a display would refuse windows.
  wineserver -k 2>/dev/null || true
  # Wine's first process starts the server and its system processes, which
  # inherit the caller's output: started here, detached, they cannot hold a
  # caller's pipes open. The keeper's hidden window keeps the desktop alive
  # between one program and the next.
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1
  wine "$build/bin/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &
}

stop_wine_session() {
  wineserver -k 2>/dev/null || true
  stop_xvfb
}
