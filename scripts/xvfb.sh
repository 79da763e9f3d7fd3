# Sourced: start_xvfb [WxHxDEPTH] starts a private X server (1280x1024x24
# unless told) and exports DISPLAY; stop_xvfb ends it.
XVFB_PID=""

start_xvfb() {
  local screen="${1:-1280x1024x24}"
  local numberFile
  numberFile="$(mktemp)"
  # The server picks a free display number itself and writes it once it
  # listens: two scripts starting at once never pick the same number.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numberFile" </dev/null >/dev/null 2>&1 &
  XVFB_PID=$!
  local n=""
  for _ in $(seq 300); do
    n="$(tr -dc '0-9' < "$numberFile")"
    if [ -n "$n" ] && grep -q $'\n' "$numberFile"; then break; fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numberFile"
  if [ -z "$n" ]; then
    echo "xvfb: the X server did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
}

stop_xvfb() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}
