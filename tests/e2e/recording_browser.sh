#!/bin/sh
# Stands in for the user's web browser in the end-to-end test: Wine's
# winebrowser starts it with the address to open as its last argument, and
# it appends that address, one line, to the log named by E2E_BROWSER_LOG
# (or given as a first argument: recording_browser.sh LOG ADDRESS).
if [ "$#" -ge 2 ]; then
  log="$1"
  shift
else
  log="${E2E_BROWSER_LOG:-}"
fi
[ -n "$log" ] || { echo "recording_browser: no log given" >&2; exit 2; }
for address in "$@"; do
  printf '%s\n' "$address" >> "$log"
done
exit 0
