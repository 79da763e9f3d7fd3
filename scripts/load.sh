#!/usr/bin/env bash
# Keeps every core busy, to show that the tests do not depend on the
# machine's speed or load:
#   scripts/load.sh [LOOPS_PER_CORE] [SECONDS]
# starts LOOPS_PER_CORE (2 unless told) busy loops for each core (nproc) and
# ends them after SECONDS (until interrupted unless told), or when it is
# ended itself. For example, five runs of the suite under load:
#   scripts/load.sh & load=$!; for i in 1 2 3 4 5; do scripts/test.sh || break; done; kill $load
set -euo pipefail
per_core="${1:-2}"
seconds="${2:-}"
loops=()
stop() {
  trap - EXIT INT TERM
  [ "${#loops[@]}" -eq 0 ] || kill "${loops[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 0' INT TERM
for ((i = 0; i < per_core * $(nproc); i++)); do
  bash -c 'while :; do :; done' &
  loops+=($!)
done
echo "load: ${#loops[@]} busy loops on $(nproc) cores"
# Waited for in the background: a signal ends the wait at once.
sleep "${seconds:-infinity}" &
loops+=($!)
wait $!
