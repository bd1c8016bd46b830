#!/bin/sh
# Runs a test program as a screen reader meets it: on a display of its own
# (on-display.sh), with a session bus and the accessibility bus up before the
# program starts (Qt does not start the latter itself, it waits for it), so that
# Qt's accessibility bridge is active and accessibility events are sent at all.
# Exits 77 (skipped) when a tool or the bus is missing.
#   accessibility-bus.sh PROGRAM [ARGUMENTS...]
set -u
if [ -z "${ZELVANO_ACCESSIBILITY_BUS:-}" ]; then
    for tool in Xvfb dbus-run-session dbus-send; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing" >&2; exit 77; }
    done
    ZELVANO_ACCESSIBILITY_BUS=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        exec "$(dirname "$0")/on-display.sh" dbus-run-session -- "$0" "$@"
fi
if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    echo "no accessibility bus (Debian package at-spi2-core)" >&2
    exit 77
fi
exec "$@"
