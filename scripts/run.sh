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

# The script's exit status is the program's, as a shell gives it: its exit code, or 128 + the
# signal that ended it. The copy started here ends at once with 0, having started the copy
# that runs, which is no child of this script's: a waiter of its own, a subreaper (the
# copies the program starts come under it when their parent ends), waits for each copy of
# the program and ends with the status of the last one to end, once no other copy runs.
# Without python3 (installed with the packages above) the status is the first copy's.
waiter='
import ctypes, os, signal, sys
program = sys.argv[1]
name = os.path.basename(program)[:15]  # the name the kernel keeps for it, a dead one too
ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
first = os.fork()
if first == 0:
    try:
        for number in (signal.SIGPIPE, signal.SIGXFSZ):  # ignored by Python: as a shell leaves them
            signal.signal(number, signal.SIG_DFL)
        os.execv(program, [program] + sys.argv[2:])
    finally:
        os._exit(127)
signal.signal(signal.SIGINT, signal.SIG_IGN)  # the script stops the copies on Ctrl+C
def stat(pid):
    with open("/proc/%d/stat" % pid) as f:
        text = f.read()
    return text[text.index("(") + 1:text.rindex(")")], text[text.rindex(")") + 2:].split()
def copies_running():
    for entry in os.listdir("/proc"):
        try:
            comm, fields = stat(int(entry))
        except (ValueError, OSError):
            continue
        if comm == name and int(fields[1]) == os.getpid() and fields[0] != "Z":
            return True
    return False
status = 0
while True:
    try:
        ended = os.waitid(os.P_ALL, 0, os.WEXITED | os.WNOWAIT)
    except ChildProcessError:
        break
    try:
        comm = stat(ended.si_pid)[0]
    except OSError:
        comm = ""
    os.waitpid(ended.si_pid, 0)
    if comm != name and ended.si_pid != first:
        continue
    status = ended.si_status if ended.si_code == os.CLD_EXITED else 128 + ended.si_status
    if not copies_running():
        break
sys.exit(status)
'
status=0
if command -v python3 >/dev/null; then
  python3 -c "$waiter" "$program" "$@" &
else
  "$program" "$@" &
fi
wait $! || status=$?
# The relaunched copy was started before the first one ended; a copy that starts
# another is waited for too.
while found=$(copies) && [ -n "$found" ]; do
  while read -r pid start; do
    while running "$pid" "$start"; do sleep 0.2; done
  done <<<"$found"
done
exit "$status"
