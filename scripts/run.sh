#!/usr/bin/env bash
# Installs what is needed, builds, and starts Zelvano from its program folder build/bin.
# Ends when the program ends. The copy started here starts the program again (with
# "/admin") and ends at once, so the script then waits for every copy it started:
# they carry a mark in their environment, which the relaunched copy inherits.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

program=$(readlink -f build/bin/zelvano)
mark="$$.$(date +%s%N)"
export ZELVANO_RUN_MARK=$mark

# The pids of the running copies of the program that carry this run's mark.
copies() {
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$program" ] || continue
    tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "ZELVANO_RUN_MARK=$mark" && echo "${proc#/proc/}"
  done
  return 0
}

# Ctrl+C or a stop of this script ends the program too.
stop_copies() {
  local pid
  for pid in $(copies); do kill -TERM "$pid" 2>/dev/null || true; done
}
trap 'stop_copies; exit 130' INT
trap 'stop_copies; exit 143' TERM

status=0
"$program" "$@" &
wait $! || status=$?
# The relaunched copy was started before the first one ended.
while pids=$(copies) && [ -n "$pids" ]; do
  sleep 0.5
done
exit "$status"
