# shellcheck shell=bash
# Sourced by scripts/test.sh: a print server with a queue that takes jobs (cups-pdf's
# driver, 300 dpi), one that refuses them, and one that keeps the job as a printer
# receives it (the same driver, its PostScript written to a file), so that the print
# tests go through a real spooler. As root, the system's print server, on its socket
# /run/cups/cups.sock (started when nothing answers there); otherwise a private one of
# this user's, under a temporary folder. Exports CUPS_SERVER (the server the queues are
# on, for every client the tests start), ZELVANO_CUPS_QUEUE, ZELVANO_CUPS_REFUSING_QUEUE,
# ZELVANO_CUPS_KEPT_QUEUE and ZELVANO_CUPS_KEPT_JOB (the file that queue writes each job
# into, the last job replacing the one before); stop_print_queues stops what it started.
#
# start_print_queues returns 1, having said why, when the queues cannot be made; the
# print tests then skip, which fails scripts/test.sh (scripts/skips.sh).

print_queues_started_pid=""
print_queues_folder=""
# Why zelvano-refusing refuses jobs, in its administrator's words (cupsreject -r): the
# program shows them to the clerk. Exported as ZELVANO_CUPS_REFUSING_REASON.
print_queues_refusal="Printer kartu sedang diservis – pakai printer lain"
# Where zelvano-kept writes the job: on the system's server a folder that stays (its
# queues outlive a run), on a private one a file of its temporary folder.
print_queues_kept_job=/var/tmp/zelvano-print/kept-job.ps

# The print server's tools, by full path (print_queues_find_tools). Debian puts the
# server and its administration tools in /usr/sbin, which a normal user's login shell
# does not have on its PATH.
print_queues_cupsd=""
print_queues_lpadmin=""
print_queues_cupsreject=""
print_queues_lpstat=""
print_queues_lpoptions=""

# The path of the tool NAME: the one on the PATH, otherwise where Debian installs it.
print_queues_tool() {
  local name=$1 folder found
  found=$(command -v "$name" 2>/dev/null || true)
  if [[ "$found" == /* ]]; then
    echo "$found"
    return 0
  fi
  for folder in /usr/sbin /usr/bin /sbin /bin; do
    if [ -x "$folder/$name" ]; then
      echo "$folder/$name"
      return 0
    fi
  done
  return 1
}

print_queues_find_tools() {
  local tool found
  for tool in cupsd lpadmin cupsreject lpstat lpoptions; do
    found=$(print_queues_tool "$tool") || {
      print_queues_fail "$tool is missing (scripts/install-deps.sh installs it)"
      return 1
    }
    printf -v "print_queues_$tool" '%s' "$found"
  done
}

stop_print_queues() {
  if [ -n "$print_queues_started_pid" ]; then
    kill "$print_queues_started_pid" 2>/dev/null || true
    wait "$print_queues_started_pid" 2>/dev/null || true
    print_queues_started_pid=""
  fi
  if [ -n "$print_queues_folder" ]; then
    rm -rf "$print_queues_folder"
    print_queues_folder=""
  fi
}

# The server at SERVER (a socket's path, or host:port) says it runs. Whether some
# process named cupsd runs says nothing: it can be another user's private server, or
# one of another container that shares the list of processes.
print_server_answers() {
  [[ "$(LC_ALL=C "$print_queues_lpstat" -h "$1" -r 2>/dev/null || true)" == *"is running"* ]]
}

# Waits up to 30 s for SERVER to answer while the server's process PID runs.
print_server_started() {
  local server=$1 pid=$2
  for _ in $(seq 60); do
    print_server_answers "$server" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}

print_queues_fail() {
  echo "print queues: $*; the print tests cannot run" >&2
  return 1
}

# The last lines of a server's error log, to say why it did not start.
print_queues_log_tail() {
  if [ -r "$1" ]; then
    echo "  the server's log ($1) ends:" >&2
    tail -n 5 "$1" | sed 's/^/    /' >&2
  fi
}

# A queue that takes jobs and whose driver says 300 dpi (what `lpoptions -l` lists, read
# by the program itself).
print_queue_takes() {
  local state options
  state=$(LC_ALL=C "$print_queues_lpstat" -a "$1" 2>/dev/null || true)
  options=$(LC_ALL=C "$print_queues_lpoptions" -p "$1" -l 2>/dev/null || true)
  [[ "$state" == "$1 accepting requests"* && "$options" =~ (^|$'\n')Resolution[^$'\n']*\*300dpi ]]
}

# The refusing queue refuses jobs, for the reason print_queues_refusal gives.
print_queue_refuses() {
  local refusing
  refusing=$(LC_ALL=C "$print_queues_lpstat" -a zelvano-refusing 2>/dev/null || true)
  [[ "$refusing" == "zelvano-refusing not accepting"* && "$refusing" == *$'\t'"$print_queues_refusal"* ]]
}

# The keeping queue takes jobs and writes them to print_queues_kept_job.
print_queue_keeps() {
  local device
  device=$(LC_ALL=C "$print_queues_lpstat" -v zelvano-kept 2>/dev/null || true)
  print_queue_takes zelvano-kept && [[ "$device" == *"//$print_queues_kept_job" ]]
}

# The queues answer as the tests need.
print_queues_ready() {
  print_queue_takes zelvano-pdf && print_queue_refuses && print_queue_keeps
}

# Makes the queues that are not as the tests need them; DEVICE is where the first two
# print to.
print_queues_make() {
  local device=$1 ppd=$2
  if ! print_queue_takes zelvano-pdf; then
    "$print_queues_lpadmin" -p zelvano-pdf -v "$device" -E -P "$ppd" 2>&1 | grep -v 'drivers are deprecated' >&2
  fi
  if ! print_queue_refuses; then
    "$print_queues_lpadmin" -p zelvano-refusing -v "$device" -E -P "$ppd" 2>&1 | grep -v 'drivers are deprecated' >&2
    "$print_queues_cupsreject" -r "$print_queues_refusal" zelvano-refusing
  fi
  if ! print_queue_keeps; then
    mkdir -p "$(dirname "$print_queues_kept_job")"
    "$print_queues_lpadmin" -p zelvano-kept -v "file://$print_queues_kept_job" -E -P "$ppd" 2>&1 |
      grep -v 'drivers are deprecated' >&2
  fi
}

# The system's server writes a queue's jobs to a file only with FileDevice Yes in its
# cups-files.conf, which it reads again when told to reload (SIGHUP). Waits up to 30 s
# for it to answer after the reload.
print_queues_allow_files() {
  local config=/etc/cups/cups-files.conf pid
  [ -f "$config" ] || return 1
  grep -q '^[[:space:]]*FileDevice[[:space:]]\+Yes' "$config" && return 0
  echo "print queues: the system's print server may now write a queue's jobs to a file (FileDevice Yes in $config)" >&2
  sed -i '/^[[:space:]]*FileDevice[[:space:]]/d' "$config"
  echo "FileDevice Yes" >>"$config"
  pid=${print_queues_started_pid:-$(cat /run/cups/cupsd.pid 2>/dev/null || true)}
  [ -n "$pid" ] || return 1
  kill -HUP "$pid" 2>/dev/null || return 1
  sleep 1
  print_server_started "$CUPS_SERVER" "$pid"
}

# The private server's configuration: LISTEN-LINES, and whether it takes changes to its
# queues (allow) or refuses them to everyone (deny).
print_queues_config() {
  local rule="Order Allow,Deny
Allow all"
  # No one can prove to be of the system's group here (the server cannot check a
  # password, and its own certificate is the owner's alone): every change is refused.
  [ "$2" = allow ] || rule="AuthType Default
Require user @SYSTEM
Order Allow,Deny
Allow all"
  cat >"$print_queues_folder/cupsd.conf" <<CONF
$1
Browsing Off
WebInterface No
LogLevel warn
MaxLogSize 0
<Policy default>
<Limit CUPS-Add-Modify-Printer CUPS-Delete-Printer CUPS-Add-Modify-Class CUPS-Delete-Class CUPS-Set-Default CUPS-Accept-Jobs CUPS-Reject-Jobs Pause-Printer Resume-Printer Enable-Printer Disable-Printer Set-Printer-Attributes Restart-Printer Shutdown-Printer Startup-Printer Hold-New-Jobs Release-Held-New-Jobs Cancel-Jobs Cancel-My-Jobs Purge-Jobs CUPS-Move-Job CUPS-Get-Document Promote-Job Schedule-Job-After>
$rule
</Limit>
<Limit All>
Order Allow,Deny
Allow all
</Limit>
</Policy>
CONF
}

# A private server: its own configuration, spool and logs under a temporary folder.
# `lpoptions -l` fetches a queue's driver from the host and port of the queue's address,
# which the server takes from the client's connection: through a socket that is
# localhost:631, the system's server (if any), not this one. So the clients reach this
# server over TCP on a free port of the loopback address, and the queues' addresses
# name that port. Anyone on the machine can reach that port: the queues are made
# through the socket, only the owner's, before the port is opened, and then the server
# refuses every change to its queues; what is left is printing into /dev/null, or into
# the one file of the keeping queue, which each job replaces.
print_queues_private() {
  local ppd=$1 d port
  print_queues_folder=$(mktemp -d "${TMPDIR:-/tmp}/zelvano-cups.XXXXXX")
  d=$print_queues_folder
  mkdir -p "$d/spool/temp" "$d/log" "$d/cache" "$d/ppd"
  cat >"$d/cups-files.conf" <<CONF
User $(id -un)
Group $(id -gn)
ServerRoot $d
StateDir $d
CacheDir $d/cache
RequestRoot $d/spool
TempDir $d/spool/temp
AccessLog $d/log/access_log
ErrorLog $d/log/error_log
PageLog $d/log/page_log
FileDevice Yes
Sandboxing Off
CONF
  # First through the socket alone, to make the queues (the device of cups-pdf needs
  # root: these queues write to nothing, the keeping one to a file of this folder).
  print_queues_kept_job=$d/kept/job.ps
  print_queues_config "Listen $d/cups.sock" allow
  "$print_queues_cupsd" -f -c "$d/cupsd.conf" -s "$d/cups-files.conf" </dev/null &
  print_queues_started_pid=$!
  if ! print_server_started "$d/cups.sock" "$print_queues_started_pid"; then
    print_queues_log_tail "$d/log/error_log"
    print_queues_fail "the private print server (cupsd) did not start on $d/cups.sock"
    return 1
  fi
  CUPS_SERVER="$d/cups.sock" print_queues_make file:///dev/null "$ppd" || true
  # Stopped, the server has written its queues down; it comes back on a free port.
  kill "$print_queues_started_pid" 2>/dev/null || true
  wait "$print_queues_started_pid" 2>/dev/null || true
  print_queues_started_pid=""
  # The refusing queue's reason is not among what it writes down (it keeps that it
  # refuses): put in its file, the server reads it back as the queue's message.
  if [ -f "$d/printers.conf" ] && ! grep -q '^StateMessage ' "$d/printers.conf"; then
    sed -i "/^<Printer zelvano-refusing>\$/a StateMessage $print_queues_refusal" "$d/printers.conf"
  fi
  for _ in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    # Taken already (by anyone): another try.
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      continue
    fi
    print_queues_config "Listen $d/cups.sock
Listen 127.0.0.1:$port" deny
    : >"$d/log/error_log"
    "$print_queues_cupsd" -f -c "$d/cupsd.conf" -s "$d/cups-files.conf" </dev/null &
    print_queues_started_pid=$!
    if print_server_started "localhost:$port" "$print_queues_started_pid" &&
      ! grep -q 'Unable to open listen socket' "$d/log/error_log"; then
      export CUPS_SERVER="localhost:$port"
      return 0
    fi
    kill "$print_queues_started_pid" 2>/dev/null || true
    wait "$print_queues_started_pid" 2>/dev/null || true
    print_queues_started_pid=""
  done
  print_queues_log_tail "$d/log/error_log"
  print_queues_fail "the private print server did not answer on a port of 127.0.0.1 (five tried)"
}

start_print_queues() {
  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd server
  print_queues_find_tools || return 1
  [ -r "$ppd" ] || { print_queues_fail "the cups-pdf driver $ppd is missing (scripts/install-deps.sh installs it)"; return 1; }
  if [ "$(id -u)" -eq 0 ]; then
    server=/run/cups/cups.sock
    if ! print_server_answers "$server"; then
      echo "print queues: no print server answers on $server; starting the system's" >&2
      "$print_queues_cupsd" -f </dev/null &
      print_queues_started_pid=$!
      if ! print_server_started "$server" "$print_queues_started_pid"; then
        print_queues_log_tail /var/log/cups/error_log
        print_queues_fail "the system's print server (cupsd) did not start on $server"
        return 1
      fi
    fi
    export CUPS_SERVER=$server
    # Queues left by an earlier run (or one running beside) are used as they are.
    if ! print_queues_ready; then
      if ! print_queue_keeps && ! print_queues_allow_files; then
        print_queues_fail "the system's print server does not take FileDevice Yes (/etc/cups/cups-files.conf)"
        return 1
      fi
      print_queues_make cups-pdf:/ "$ppd" || true
    fi
  else
    print_queues_private "$ppd" || return 1
  fi
  if ! print_queues_ready; then
    print_queues_fail "the queues zelvano-pdf, zelvano-refusing and zelvano-kept on $CUPS_SERVER are not as the tests need them
  (lpstat -a: $("$print_queues_lpstat" -a zelvano-pdf zelvano-refusing zelvano-kept 2>&1 | tr '\n' ' '))
  (lpstat -v zelvano-kept: $("$print_queues_lpstat" -v zelvano-kept 2>&1 | tr '\n' ' '); wanted: $print_queues_kept_job)
  (lpoptions -p zelvano-pdf -l: $("$print_queues_lpoptions" -p zelvano-pdf -l 2>&1 | grep -i -m1 'resolution\|unable\|error' || echo 'no resolution listed'))"
    return 1
  fi
  export ZELVANO_CUPS_QUEUE=zelvano-pdf ZELVANO_CUPS_REFUSING_QUEUE=zelvano-refusing
  export ZELVANO_CUPS_REFUSING_REASON=$print_queues_refusal
  export ZELVANO_CUPS_KEPT_QUEUE=zelvano-kept ZELVANO_CUPS_KEPT_JOB=$print_queues_kept_job
  echo "print queues: zelvano-pdf, zelvano-refusing and zelvano-kept (into $print_queues_kept_job) on $CUPS_SERVER"
}
