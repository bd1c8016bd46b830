# shellcheck shell=bash
# Sourced by scripts/test.sh: print queues for the print tests, on print servers of the
# run's own, under a folder made for the run (whoever runs it: the system's print server
# and its files are never touched, so a run leaves the machine as it found it, and two
# runs side by side each have their own servers).
#
# The main server listens on a socket of that folder and on a free TCP port of 127.0.0.1
# (exported as CUPS_SERVER=localhost:PORT, for every client the tests start). Its queues:
#   zelvano-pdf        takes jobs (cups-pdf's PostScript driver, 300 dpi by its
#                      Resolution option), printed into nothing
#   zelvano-refusing   refuses jobs, for the reason print_queues_refusal gives
#   zelvano-kept       as zelvano-pdf, the job kept in a file as a printer receives it
#   zelvano-kept-203   the same driver without a Resolution option: only the driver's
#                      DefaultResolution, 203 dpi, says what it prints at, as a label
#                      printer's or a driverless queue's does
# A second server listens on a socket alone (no TCP port): its one queue, also named
# zelvano-kept-203, keeps its jobs too. The drivers of the kept queues have a CR80 page
# besides the usual ones.
#
# Exports ZELVANO_CUPS_QUEUE, ZELVANO_CUPS_REFUSING_QUEUE, ZELVANO_CUPS_REFUSING_REASON,
# ZELVANO_CUPS_KEPT_QUEUE and ZELVANO_CUPS_KEPT_JOB (the file that queue writes each job
# into, the last job replacing the one before), ZELVANO_CUPS_KEPT_203_QUEUE and
# ZELVANO_CUPS_KEPT_203_JOB, ZELVANO_CUPS_SOCKET_SERVER (the socket of the second server)
# and ZELVANO_CUPS_SOCKET_KEPT_JOB. stop_print_queues stops the servers and removes the
# folder.
#
# Nothing another user does reaches further than these queues: the folder and the kept
# jobs' folder are writable by the runner alone, the sockets are in a folder only the
# runner can enter, the queues are made before the port opens and then the server refuses
# every change to them, and no queue is shared.
#
# start_print_queues returns 1, having said why, when the queues cannot be made; the
# print tests then skip, which fails scripts/test.sh (scripts/skips.sh).

print_queues_pids=()
print_queues_folder=""
# Why zelvano-refusing refuses jobs, in its administrator's words (cupsreject -r): the
# program shows them to the clerk. Exported as ZELVANO_CUPS_REFUSING_REASON.
print_queues_refusal="Printer kartu sedang diservis – pakai printer lain"

# The print server's tools, by full path (print_queues_find_tools). Debian puts the
# server and its administration tools in /usr/sbin, which a normal user's login shell
# does not have on its PATH.
print_queues_cupsd=""
print_queues_lpadmin=""
print_queues_cupsreject=""
print_queues_lpstat=""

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
  for tool in cupsd lpadmin cupsreject lpstat; do
    found=$(print_queues_tool "$tool") || {
      print_queues_fail "$tool is missing (scripts/install-deps.sh installs it)"
      return 1
    }
    printf -v "print_queues_$tool" '%s' "$found"
  done
}

# Stops the server whose process is PID, and forgets it.
print_queues_stop_server() {
  local pid=$1 kept=() p
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for p in "${print_queues_pids[@]}"; do
    [ "$p" = "$pid" ] || kept+=("$p")
  done
  print_queues_pids=("${kept[@]}")
}

stop_print_queues() {
  local pid
  for pid in "${print_queues_pids[@]}"; do
    print_queues_stop_server "$pid"
  done
  print_queues_pids=()
  if [ -n "$print_queues_folder" ]; then
    rm -rf "$print_queues_folder"
    print_queues_folder=""
  fi
}

# The server at SERVER (a socket's path, or host:port) says it runs. Whether some
# process named cupsd runs says nothing: it can be another user's server.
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

# QUEUE on SERVER takes jobs, and prints to DEVICE.
print_queue_takes() {
  local server=$1 queue=$2 device=$3 state uri
  state=$(LC_ALL=C "$print_queues_lpstat" -h "$server" -a "$queue" 2>/dev/null || true)
  uri=$(LC_ALL=C "$print_queues_lpstat" -h "$server" -v "$queue" 2>/dev/null || true)
  [[ "$state" == "$queue accepting requests"* && "$uri" == "device for $queue: "*"${device#file:}" ]]
}

# The refusing queue on SERVER refuses jobs, for the reason print_queues_refusal gives.
print_queue_refuses() {
  local refusing
  refusing=$(LC_ALL=C "$print_queues_lpstat" -h "$1" -a zelvano-refusing 2>/dev/null || true)
  [[ "$refusing" == "zelvano-refusing not accepting"* && "$refusing" == *$'\t'"$print_queues_refusal"* ]]
}

# A driver made from cups-pdf's PostScript one (SOURCE) into TARGET: with a CR80 card's
# page (85.6 x 54 mm, in whole points as CUPS's own media definitions give every page),
# and, when DPI is given, without its Resolution option and with DPI as its
# DefaultResolution alone.
print_queues_driver() {
  local source=$1 target=$2 dpi=${3:-}
  awk -v dpi="$dpi" '
    function cr80(keyword, value) { print "*" keyword " CR80/CR80: " value }
    dpi != "" && /^\*OpenUI \*Resolution/ { skipping = 1 }
    skipping { if (/^\*CloseUI: \*Resolution/) { skipping = 0; print "*DefaultResolution: " dpi "dpi" } next }
    { print }
    /^\*PageSize A4\// { cr80("PageSize", "\"<</PageSize[243 153]/ImagingBBox null>>setpagedevice\"") }
    /^\*PageRegion A4\// { cr80("PageRegion", "\"<</PageSize[243 153]/ImagingBBox null>>setpagedevice\"") }
    /^\*ImageableArea A4\// { cr80("ImageableArea", "\"0 0 243 153\"") }
    /^\*PaperDimension A4\// { cr80("PaperDimension", "\"243 153\"") }
  ' "$source" >"$target"
}

# A server's configuration in FOLDER: LISTEN-LINES, and whether it takes changes to its
# queues from anyone who reaches it (allow) or only from the runner (owner). The server
# lets every connection from this machine pass its address rules, so a change must prove
# that it comes from the runner, by a password the server checks (as a normal user it can
# check none): in practice the queues stay as they were made.
print_queues_config() {
  local folder=$1 listen=$2 rule="Order Allow,Deny
Allow all"
  [ "$3" = allow ] || rule="AuthType Default
Require user $(id -un)
Order Allow,Deny
Allow all"
  cat >"$folder/cupsd.conf" <<CONF
$listen
Browsing Off
DefaultShared No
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

# A server's files under FOLDER: its configuration, spool, cache and logs. As root its
# filters run as lp, as a normal user as that user; the scheduler itself writes a kept
# job, with the rights of whoever started it.
print_queues_server_files() {
  local folder=$1 user group
  mkdir -p "$folder/spool/temp" "$folder/log" "$folder/cache" "$folder/ppd"
  if [ "$(id -u)" -eq 0 ]; then
    user=lp group=lp
  else
    user=$(id -un) group=$(id -gn)
  fi
  cat >"$folder/cups-files.conf" <<CONF
User $user
Group $group
ServerRoot $folder
StateDir $folder
CacheDir $folder/cache
RequestRoot $folder/spool
TempDir $folder/spool/temp
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
FileDevice Yes
Sandboxing relaxed
CONF
}

# Starts the server of FOLDER, answering at SERVER; its process is the last of
# print_queues_pids.
print_queues_start_server() {
  local folder=$1 server=$2 pid
  : >"$folder/log/error_log"
  "$print_queues_cupsd" -f -c "$folder/cupsd.conf" -s "$folder/cups-files.conf" </dev/null &
  pid=$!
  print_queues_pids+=("$pid")
  if print_server_started "$server" "$pid" && ! grep -q 'Unable to open listen socket' "$folder/log/error_log"; then
    return 0
  fi
  print_queues_stop_server "$pid"
  return 1
}

# Makes QUEUE on SERVER, printing to DEVICE through DRIVER.
print_queues_add() {
  local server=$1 queue=$2 device=$3 driver=$4
  "$print_queues_lpadmin" -h "$server" -p "$queue" -v "$device" -E -P "$driver" -o printer-is-shared=false 2>&1 |
    grep -v 'drivers are deprecated' >&2
  return 0
}

# The main server: its queues made through its socket alone, then, stopped (it has
# written its queues down), started again on the socket and a free port of 127.0.0.1,
# taking changes from the runner alone. Its queues' addresses name the port.
print_queues_main() {
  local d=$print_queues_folder folder=$print_queues_folder/main socket=$print_queues_folder/sockets/main.sock port
  print_queues_server_files "$folder"
  print_queues_config "$folder" "Listen $socket" allow
  if ! print_queues_start_server "$folder" "$socket"; then
    print_queues_log_tail "$folder/log/error_log"
    print_queues_fail "the print server did not start on $socket"
    return 1
  fi
  print_queues_add "$socket" zelvano-pdf file:///dev/null "$d/driver-300.ppd"
  print_queues_add "$socket" zelvano-refusing file:///dev/null "$d/driver-300.ppd"
  "$print_queues_cupsreject" -h "$socket" -r "$print_queues_refusal" zelvano-refusing
  print_queues_add "$socket" zelvano-kept "file://$d/kept/job.ps" "$d/driver-300.ppd"
  print_queues_add "$socket" zelvano-kept-203 "file://$d/kept/job-203.ps" "$d/driver-203.ppd"
  print_queues_stop_server "${print_queues_pids[-1]}"
  # The refusing queue's reason is not among what it writes down (it keeps that it
  # refuses): put in its file, the server reads it back as the queue's message.
  if [ -f "$folder/printers.conf" ] && ! grep -q '^StateMessage ' "$folder/printers.conf"; then
    sed -i "/^<Printer zelvano-refusing>\$/a StateMessage $print_queues_refusal" "$folder/printers.conf"
  fi
  for _ in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    # Taken already (by anyone): another try.
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      continue
    fi
    print_queues_config "$folder" "Listen $socket
Listen 127.0.0.1:$port" owner
    if print_queues_start_server "$folder" "localhost:$port"; then
      export CUPS_SERVER="localhost:$port"
      return 0
    fi
  done
  print_queues_log_tail "$folder/log/error_log"
  print_queues_fail "the print server did not answer on a port of 127.0.0.1 (five tried)"
}

# The server on a socket alone, which only the runner can reach.
print_queues_alone() {
  local d=$print_queues_folder folder=$print_queues_folder/alone socket=$print_queues_folder/sockets/alone.sock
  print_queues_server_files "$folder"
  print_queues_config "$folder" "Listen $socket" allow
  if ! print_queues_start_server "$folder" "$socket"; then
    print_queues_log_tail "$folder/log/error_log"
    print_queues_fail "the print server did not start on $socket"
    return 1
  fi
  print_queues_add "$socket" zelvano-kept-203 "file://$d/kept/alone-203.ps" "$d/driver-203.ppd"
  export ZELVANO_CUPS_SOCKET_SERVER=$socket
}

start_print_queues() {
  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd d main
  print_queues_find_tools || return 1
  [ -r "$ppd" ] || { print_queues_fail "the cups-pdf driver $ppd is missing (scripts/install-deps.sh installs it)"; return 1; }
  print_queues_folder=$(mktemp -d "${TMPDIR:-/tmp}/zelvano-cups.XXXXXX") || {
    print_queues_fail "no folder could be made in ${TMPDIR:-/tmp}"
    return 1
  }
  d=$print_queues_folder
  # Others may enter the folder (as root the filters run as lp and read the drivers
  # there) but not the sockets' folder, and write in none of them.
  chmod 0755 "$d"
  mkdir -m 0700 "$d/sockets" "$d/kept"
  print_queues_driver "$ppd" "$d/driver-300.ppd"
  print_queues_driver "$ppd" "$d/driver-203.ppd" 203
  print_queues_main || return 1
  print_queues_alone || return 1
  main=$d/sockets/main.sock
  if ! print_queue_takes "$CUPS_SERVER" zelvano-pdf file:///dev/null || ! print_queue_refuses "$CUPS_SERVER" ||
    ! print_queue_takes "$CUPS_SERVER" zelvano-kept "file://$d/kept/job.ps" ||
    ! print_queue_takes "$CUPS_SERVER" zelvano-kept-203 "file://$d/kept/job-203.ps" ||
    ! print_queue_takes "$ZELVANO_CUPS_SOCKET_SERVER" zelvano-kept-203 "file://$d/kept/alone-203.ps"; then
    print_queues_fail "the queues are not as the tests need them
  (lpstat -a on $CUPS_SERVER: $("$print_queues_lpstat" -h "$main" -a 2>&1 | tr '\n' ' '))
  (lpstat -v on $CUPS_SERVER: $("$print_queues_lpstat" -h "$main" -v 2>&1 | tr '\n' ' '))
  (lpstat -v on $ZELVANO_CUPS_SOCKET_SERVER: $("$print_queues_lpstat" -h "$ZELVANO_CUPS_SOCKET_SERVER" -v 2>&1 | tr '\n' ' '))"
    return 1
  fi
  export ZELVANO_CUPS_QUEUE=zelvano-pdf ZELVANO_CUPS_REFUSING_QUEUE=zelvano-refusing
  export ZELVANO_CUPS_REFUSING_REASON=$print_queues_refusal
  export ZELVANO_CUPS_KEPT_QUEUE=zelvano-kept ZELVANO_CUPS_KEPT_JOB=$d/kept/job.ps
  export ZELVANO_CUPS_KEPT_203_QUEUE=zelvano-kept-203 ZELVANO_CUPS_KEPT_203_JOB=$d/kept/job-203.ps
  export ZELVANO_CUPS_SOCKET_KEPT_JOB=$d/kept/alone-203.ps
  echo "print queues: zelvano-pdf, zelvano-refusing, zelvano-kept and zelvano-kept-203 (into $d/kept) on" \
    "$CUPS_SERVER; zelvano-kept-203 on $ZELVANO_CUPS_SOCKET_SERVER alone"
}
