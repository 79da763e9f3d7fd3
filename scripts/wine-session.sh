# Sourced: start_wine_session BUILD_DIR [WxH] gives the programs of a build
# tree a private Xvfb display, the tree's Wine prefix (with a virtual desktop
# of WxH, 1280x1024 unless told, so window management needs no X window
# manager) and a warm Wine server; stop_wine_session ends all of it. With
# WINE_DPI set to another DPI than 96 the tree has a second prefix for it.
# wine_prefix_of BUILD_DIR names the prefix.
# start_screen_slots N (after start_wine_session) adds N "screen slots": each
# a display, a copy of the prefix, a warm Wine server and a desktop of its
# own, so that N programs that take the focus or read the screen can run at
# once without meeting (scripts/wine-run.sh picks the slot ctest hands a
# test). stop_wine_session ends them too.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

wine_prefix_of() {
  local dpi="${WINE_DPI:-96}"
  if [ "$dpi" = 96 ]; then echo "$1/wineprefix"; else echo "$1/wineprefix-${dpi}dpi"; fi
}

SESSION_BUILD=""
SESSION_SIZE=""
SLOT_XVFB_PIDS=()
SLOT_PREFIXES=()

# warm_wine_server BUILD_DIR: in the WINEPREFIX and DISPLAY of the caller.
warm_wine_server() {
  # A server left from a run without a display would refuse windows.
  wineserver -k 2>/dev/null || true
  # Wine's first process starts the server and its system processes, which
  # inherit the caller's output: started here, detached, they cannot hold a
  # caller's pipes open. The keeper's hidden window keeps the desktop alive
  # between one program and the next.
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1
  wine "$1/bin/desktop_keeper.exe" </dev/null >/dev/null 2>&1 &
}

start_wine_session() {
  local build="$1"
  local size="${2:-1280x1024}"
  SESSION_BUILD="$build"
  SESSION_SIZE="$size"
  WINEPREFIX="$(wine_prefix_of "$build")"
  export WINEPREFIX PROJECT_WINE_PREFIX="$WINEPREFIX"
  . "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
  start_xvfb "${size}x24"
  "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh" "$WINEPREFIX" --virtual-desktop "$size"
  warm_wine_server "$build"
}

# copy_prefix FROM TO: a copy of a prefix whose server has ended. The
# system's DLLs (nearly all of a prefix's 1.3 GB) are hard links, since
# nothing writes them once the prefix is made; every other file (registry,
# settings, user folders) is a copy of its own.
copy_prefix() {
  local from="$1" to="$2"
  rm -rf "$to"
  cp -al "$from" "$to"
  find "$to" -type f ! -iname '*.dll' ! -iname '*.exe' ! -iname '*.drv' ! -iname '*.sys' \
       ! -iname '*.ocx' ! -iname '*.acm' ! -iname '*.cpl' ! -iname '*.tlb' \
       -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
}

start_screen_slots() {
  local count="$1" i job base="$PROJECT_WINE_PREFIX" warming=()
  local saved_display="$DISPLAY" saved_pid="$XVFB_PID"
  local stamp stopped=0
  stamp="$(cd "$base" && ls .project-settings-* 2>/dev/null)"
  for ((i = 0; i < count; i++)); do
    local slot="$base-slot$i"
    SLOT_PREFIXES+=("$slot")
    # A copy is made again when the base prefix's settings changed.
    [ -n "$stamp" ] && [ -f "$slot/$stamp" ] && continue
    # The base prefix is copied at rest: its server (and the keeper) end first.
    if [ "$stopped" = 0 ]; then
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
      stopped=1
    fi
    copy_prefix "$base" "$slot"
  done
  for ((i = 0; i < count; i++)); do
    XVFB_PID=""
    start_xvfb "${SESSION_SIZE}x24"
    SLOT_XVFB_PIDS+=("$XVFB_PID")
    export "PROJECT_SLOT_DISPLAY_$i=$DISPLAY"
    # The slots warm at once, each in its own prefix and on its own display.
    WINEPREFIX="${SLOT_PREFIXES[$i]}" warm_wine_server "$SESSION_BUILD" &
    warming+=($!)
  done
  # The warming jobs end once their server is up; the keepers they started
  # go on (they are no jobs of this shell).
  for job in "${warming[@]}"; do wait "$job" || true; done
  DISPLAY="$saved_display"
  XVFB_PID="$saved_pid"
  export DISPLAY
  if [ "$stopped" = 1 ]; then warm_wine_server "$SESSION_BUILD"; fi
  export PROJECT_SCREEN_SLOTS="$count"
}

stop_wine_session() {
  local slot pid
  for slot in "${SLOT_PREFIXES[@]}"; do WINEPREFIX="$slot" wineserver -k 2>/dev/null || true; done
  for pid in "${SLOT_XVFB_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  SLOT_PREFIXES=()
  SLOT_XVFB_PIDS=()
  wineserver -k 2>/dev/null || true
  stop_xvfb
}
