# Sourced by scripts/test.sh: a print server with a queue that takes jobs (cups-pdf's
# driver, 300 dpi) and one that refuses them, so that the print tests go through a
# real spooler. As root, the system's print server (started if it is not running);
# otherwise a private one of this user's, on its own socket, configuration and spool
# under a temporary folder. Exports ZELVANO_CUPS_QUEUE and ZELVANO_CUPS_REFUSING_QUEUE
# (and CUPS_SERVER for a private server); stop_print_queues stops what it started.
# Without cupsd or the driver, nothing is set and those print tests skip.

print_queues_started_pid=""
print_queues_folder=""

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

start_print_queues() {
  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd device=cups-pdf:/
  if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null || [ ! -r "$ppd" ]; then
    echo "print queues: cupsd, lpadmin or the cups-pdf driver is missing; the print tests that need them skip" >&2
    return 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    if ! pgrep -x cupsd >/dev/null; then
      cupsd -f &
      print_queues_started_pid=$!
    fi
  else
    # The driver's own device needs root: this server's queue writes to nothing.
    device=file:///dev/null
    print_queues_folder=$(mktemp -d "${TMPDIR:-/tmp}/zelvano-cups.XXXXXX")
    local d=$print_queues_folder
    mkdir -p "$d/spool/temp" "$d/log" "$d/cache" "$d/ppd"
    cat >"$d/cupsd.conf" <<CONF
Listen $d/cups.sock
Browsing Off
WebInterface No
LogLevel warn
MaxLogSize 0
<Policy default>
<Limit All>
Order Allow,Deny
Allow all
</Limit>
</Policy>
CONF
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
    cupsd -f -c "$d/cupsd.conf" -s "$d/cups-files.conf" &
    print_queues_started_pid=$!
    export CUPS_SERVER="$d/cups.sock"
  fi
  local ready=""
  for _ in $(seq 60); do
    if [[ "$(lpstat -r 2>/dev/null || true)" == *"is running"* ]]; then
      ready=1
      break
    fi
    sleep 0.5
  done
  if [ -z "$ready" ]; then
    echo "print queues: the print server did not start; the print tests that need it skip" >&2
    return 0
  fi
  if lpadmin -p zelvano-pdf -v "$device" -E -P "$ppd" && lpadmin -p zelvano-refusing -v "$device" -E -P "$ppd" &&
    cupsreject zelvano-refusing; then
    export ZELVANO_CUPS_QUEUE=zelvano-pdf ZELVANO_CUPS_REFUSING_QUEUE=zelvano-refusing
  else
    echo "print queues: the queues could not be made; the print tests that need them skip" >&2
  fi
}
