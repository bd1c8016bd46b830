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

# The pids of the running copies of the program that carry this run's mark, each
# with the start time the system gives it (so that a pid used again is not taken
# for it). Builtins only: it looks at every process.
copies() {
  local proc entry stat
  for proc in /proc/[0-9]*; do
    [ "$proc/exe" -ef "$program" ] 2>/dev/null || continue
    while IFS= read -r -d '' entry; do
      if [ "$entry" = "ZELVANO_RUN_MARK=$mark" ]; then
        read -r stat 2>/dev/null <"$proc/stat" && started "$stat" && echo "${proc#/proc/} $start_time"
        break
      fi
    done 2>/dev/null <"$proc/environ" || true
  done
  return 0
}

# Field 22 of a /proc/<pid>/stat line, the start time, into start_time (the
# name in brackets may hold blanks).
started() {
  local fields
  read -r -a fields <<<"${1##*) }"
  start_time=${fields[19]}
}

# True while the process `pid` that started at `start` runs.
running() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" && started "$stat" && [ "$start_time" = "$2" ]
}

# Ctrl+C or a stop of this script ends the program too.
# shellcheck disable=SC2317  # called by the traps
stop_copies() {
  local pid start
  while read -r pid start; do
    [ -n "$pid" ] && running "$pid" "$start" && kill -TERM "$pid" 2>/dev/null
  done <<<"$(copies)"
  return 0
}
trap 'stop_copies; exit 130' INT
trap 'stop_copies; exit 143' TERM

status=0
"$program" "$@" &
wait $! || status=$?
# The relaunched copy was started before the first one ended; a copy that starts
# another is waited for too.
while found=$(copies) && [ -n "$found" ]; do
  while read -r pid start; do
    while running "$pid" "$start"; do sleep 0.2; done
  done <<<"$found"
done
exit "$status"
