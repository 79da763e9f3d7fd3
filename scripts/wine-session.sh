# Sourced: start_wine_session BUILD_DIR gives the programs of a build tree a
# private Xvfb display, the tree's Wine prefix (with a virtual desktop, so
# window management needs no X window manager) and a warm Wine server;
# stop_wine_session ends all of it.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

start_wine_session() {
  local build="$1"
  export WINEPREFIX="$build/wineprefix"
  . "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
  start_xvfb
  "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh" "$WINEPREFIX" --virtual-desktop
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
