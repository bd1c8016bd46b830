#!/usr/bin/env bash
# What the test command's print queues (scripts/print-queues.sh) leave behind and open.
# start_print_queues and stop_print_queues, two runs side by side and then a third, must
#   - leave /etc/cups/cups-files.conf and /etc/cups/printers.conf as they were, and the
#     system's print server without a queue of theirs;
#   - make no queue that is shared, or that writes into a folder someone other than the
#     runner owns or can write, or one that stays after the run;
#   - take no change to their queues from another user (nobody);
#   - not stop each other: the second run's queues answer after the first run stopped;
#   - as root, never write into a folder another user made first where a run wrote
#     before: the third run starts after nobody has made the folders the first two
#     wrote into.
# As root it runs in a mount namespace of its own, on copies of the print server's
# folders (/etc/cups, /var/spool/cups, /var/cache/cups, /var/log/cups), an empty /run and
# /var/tmp, and a temporary folder of its own: whatever the script does there, the
# machine's own server and files are not disturbed (in a chroot, whose folders are its own,
# on those as they are). Exit status 1, with each fault named, when any of this does not hold.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -eq 0 ] && [ "${ZELVANO_PRINT_CHECK_INSIDE:-}" != 1 ]; then
  if mountpoint -q /; then
    exec unshare --mount --propagation private env ZELVANO_PRINT_CHECK_INSIDE=1 "$0" "$@"
  fi
  # A root that is no mount point is a chroot's (a build root's): no mount namespace can be made
  # private there, and its print server's folders are its own, not the machine's. The check
  # runs on them as they are, mounting nothing.
  echo "check-print-queues.sh: / is not a mount point (a chroot): checking on the chroot's own print server folders"
fi

if [ "$(id -u)" -eq 0 ] && [ "${ZELVANO_PRINT_CHECK_INSIDE:-}" = 1 ]; then
  # The runs' temporary folders go to a tmpfs of this namespace too (the repository
  # itself may be under /tmp, so /tmp stays).
  staging=$(mktemp -d)
  mount -t tmpfs -o mode=0755 tmpfs "$staging"
  mkdir -m 1777 "$staging/tmp"
  export TMPDIR=$staging/tmp
  for folder in /etc/cups /var/spool/cups /var/cache/cups /var/log/cups; do
    copy=$staging/$(echo "$folder" | tr / _)
    mkdir -p "$copy" "$folder"
    cp -a "$folder/." "$copy/"
    mount -t tmpfs -o mode=0755 tmpfs "$folder"
    cp -a "$copy/." "$folder/"
  done
  mount -t tmpfs -o mode=0755 tmpfs /run
  mkdir -m 0755 /run/cups
  case "$here/" in
  /var/tmp/*) ;;
  *) mount -t tmpfs -o mode=1777 tmpfs /var/tmp ;;
  esac
fi

# Whatever the caller's run exported describes its own queues, not these.
unset CUPS_SERVER ZELVANO_CUPS_QUEUE ZELVANO_CUPS_REFUSING_QUEUE ZELVANO_CUPS_KEPT_QUEUE ZELVANO_CUPS_KEPT_JOB
unset ZELVANO_CUPS_KEPT_203_QUEUE ZELVANO_CUPS_KEPT_203_JOB ZELVANO_CUPS_SOCKET_SERVER ZELVANO_CUPS_SOCKET_KEPT_JOB

work=$(mktemp -d)
faults=()
fault() {
  faults+=("$*")
}

# A file's content where it can be read; else (printers.conf is root's alone) what the system
# tells of it to anyone: any rewrite changes its inode, size or times.
state_of() {
  if [ -f "$1" ] && [ -r "$1" ]; then
    sha256sum <"$1"
  elif [ -e "$1" ]; then
    stat -c '%i %s %y %z' "$1"
  else
    echo "none"
  fi
}
before_files=$(state_of /etc/cups/cups-files.conf)
before_printers=$(state_of /etc/cups/printers.conf)

# Another user, as root: nobody.
other_user=""
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  other_user=nobody
fi
as_other() {
  setpriv --reuid="$other_user" --regid="$(id -g "$other_user")" --clear-groups "$@"
}

# One run of the test command's queues, in the background: its exports go to
# work/NAME.env once started; it stops when work/NAME.stop appears, and then writes
# work/NAME.stopped.
run_queues() {
  local name=$1
  (
    # shellcheck source=print-queues.sh
    source "$here/print-queues.sh"
    if start_print_queues >"$work/$name.log" 2>&1; then
      env | grep -E '^(CUPS_SERVER|ZELVANO_CUPS_[A-Z0-9_]+)=' >"$work/$name.env"
    else
      : >"$work/$name.failed"
    fi
    while [ ! -e "$work/$name.stop" ]; do sleep 0.2; done
    stop_print_queues >>"$work/$name.log" 2>&1
    : >"$work/$name.stopped"
  ) &
}

# Waits up to two minutes for work/FILE; false at once when work/FAILED-FILE appears.
await() {
  for _ in $(seq 600); do
    if [ -e "$work/$1" ]; then return 0; fi
    if [ -n "${2:-}" ] && [ -e "$work/$2" ]; then return 1; fi
    sleep 0.2
  done
  return 1
}

started() {
  if await "$1.env" "$1.failed"; then return 0; fi
  sed 's/^/    /' "$work/$1.log" >&2
  return 1
}

stopped() {
  : >"$work/$1.stop"
  await "$1.stopped" || fault "$1: stop_print_queues did not end"
}

value_of() {
  sed -n "s/^$2=//p" "$work/$1.env"
}

# The print servers of a run: where its clients were sent.
servers_of() {
  local server
  for server in "$(value_of "$1" CUPS_SERVER)" "$(value_of "$1" ZELVANO_CUPS_SOCKET_SERVER)"; do
    if [ -n "$server" ]; then echo "$server"; fi
  done
}

# The folders the file: queues of SERVER write into, one a line.
written_folders() {
  local file
  LC_ALL=C lpstat -h "$1" -v 2>/dev/null | sed -n 's/^device for [^:]*: \(file:\)\{0,1\}\/*\(\/.*\)$/\2/p' |
    while IFS= read -r file; do
      if [[ "$file" != /dev/* ]]; then dirname "$file"; fi
    done | sort -u
}

# FOLDER is the runner's, and no one else can write in it or replace it.
folder_is_closed() {
  local folder=$1 me owner mode
  me=$(id -u)
  owner=$(stat -c %u "$folder" 2>/dev/null) || return 1
  mode=$(stat -c %a "$folder")
  [ "$owner" = "$me" ] || return 1
  (((8#$mode & 8#022) == 0)) || return 1
  # Each folder above: root's or the runner's, and writable by no one else unless only
  # a file's owner may remove or rename it there (the sticky bit of /tmp).
  while [ "$folder" != / ]; do
    folder=$(dirname "$folder")
    owner=$(stat -c %u "$folder")
    mode=$(stat -c %a "$folder")
    [ "$owner" = 0 ] || [ "$owner" = "$me" ] || return 1
    (((8#$mode & 8#022) == 0 || (8#$mode & 8#1000) != 0)) || return 1
  done
  return 0
}

# The queues of a started run, while it runs.
check_running() {
  local name=$1 server queue folder
  local -a folders=()
  while IFS= read -r server; do
    for queue in $(LC_ALL=C lpstat -h "$server" -a 2>/dev/null | awk '{print $1}'); do
      if LC_ALL=C lpoptions -h "$server" -p "$queue" 2>/dev/null | grep -q 'printer-is-shared=true'; then
        fault "$name: queue $queue on $server is shared"
      fi
    done
    mapfile -t folders < <(written_folders "$server")
    for folder in "${folders[@]}"; do
      if ! folder_is_closed "$folder"; then
        fault "$name: a queue on $server writes into $folder, which someone other than the runner owns or" \
          "can write ($(stat -c 'owner %U, mode %a' "$folder" 2>/dev/null || echo 'not there'))"
      fi
      echo "$folder" >>"$work/$name.folders"
    done
    if [ -n "$other_user" ]; then
      as_other lpadmin -h "$server" -p zelvano-check -v "file:///tmp/zelvano-check-$name" -E >/dev/null 2>&1 || true
      if LC_ALL=C lpstat -h "$server" -v zelvano-check >/dev/null 2>&1; then
        fault "$name: the user $other_user made a queue on $server"
      fi
    fi
  done < <(servers_of "$name")
}

# After a run stopped: nothing of it stays.
check_stopped() {
  local name=$1 server folder
  while IFS= read -r server; do
    if [[ "$(LC_ALL=C lpstat -h "$server" -r 2>/dev/null || true)" == *"is running"* ]] &&
      LC_ALL=C lpstat -h "$server" -v 2>/dev/null | grep -q zelvano; then
      fault "$name: its queues on $server are still there after stop_print_queues"
    fi
  done < <(servers_of "$name")
  if [ -f "$work/$name.folders" ]; then
    while IFS= read -r folder; do
      if [ -e "$folder" ]; then
        fault "$name: $folder, which a queue wrote into, is still there after stop_print_queues"
      fi
    done < <(sort -u "$work/$name.folders")
  fi
}

run_queues first
if ! started first; then
  echo "check-print-queues: the first run's queues could not be made" >&2
  exit 1
fi
run_queues second
if ! started second; then
  stopped first
  echo "check-print-queues: the second run's queues could not be made beside the first" >&2
  exit 1
fi
check_running first
check_running second
stopped first
while IFS= read -r server; do
  if [[ "$(LC_ALL=C lpstat -h "$server" -a 2>/dev/null || true)" != *"zelvano-kept"*" accepting requests"* ]]; then
    fault "second: its queues on $server stopped answering when the first run stopped"
  fi
done < <(servers_of second)
stopped second
check_stopped first
check_stopped second

# Another user makes, before the next run, every folder the runs wrote into (and the
# folders above them), open to all; no run may write there.
if [ -n "$other_user" ]; then
  sort -u "$work/first.folders" "$work/second.folders" 2>/dev/null | while IFS= read -r folder; do
    as_other mkdir -p -m 0777 "$folder" 2>/dev/null || true
  done
  run_queues third
  if started third; then
    while IFS= read -r server; do
      while IFS= read -r folder; do
        if [ "$(stat -c %U "$folder" 2>/dev/null)" = "$other_user" ]; then
          fault "third: a queue on $server writes into $folder, which $other_user made before the run"
        fi
      done < <(written_folders "$server")
    done < <(servers_of third)
    stopped third
  else
    fault "third: its queues could not be made once $other_user had made the folders of the runs before"
    stopped third
  fi
fi

if [[ "$(LC_ALL=C lpstat -h /run/cups/cups.sock -r 2>/dev/null || true)" == *"is running"* ]] &&
  LC_ALL=C lpstat -h /run/cups/cups.sock -v 2>/dev/null | grep -q zelvano; then
  fault "the system's print server keeps queues of the runs"
fi
if [ "$(state_of /etc/cups/cups-files.conf)" != "$before_files" ]; then
  fault "/etc/cups/cups-files.conf changed; it ends: $(tail -n 2 /etc/cups/cups-files.conf | tr '\n' ' ')"
fi
if [ "$(state_of /etc/cups/printers.conf)" != "$before_printers" ]; then
  fault "/etc/cups/printers.conf changed; it names $(grep -o '^<Printer [^>]*>' /etc/cups/printers.conf | tr '\n' ' ')"
fi

rm -rf "$work"
if [ ${#faults[@]} -gt 0 ]; then
  echo "check-print-queues: the test command's print queues:" >&2
  printf '  %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "check-print-queues: the runs left the print server as they found it, shared no queue, took no change" \
  "from another user and wrote only into folders of their own"
