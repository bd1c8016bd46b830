#!/bin/sh
# Runs a test program as a screen reader meets it: on a display of its own
# (Xvfb), with a session bus and the accessibility bus up before the program
# starts (Qt does not start the latter itself, it waits for it), so that Qt's
# accessibility bridge is active and accessibility events are sent at all.
# The display has no window manager, and no OpenGL (the program draws none;
# loading the software renderer would only slow the display's start), and it
# does not reset when its last client leaves (a program connecting while it
# resets is turned away).
# Exits 77 (skipped) when a tool or the bus is missing.
#   accessibility-bus.sh PROGRAM [ARGUMENTS...]
set -u
if [ -z "${ZELVANO_ACCESSIBILITY_BUS:-}" ]; then
    for tool in Xvfb dbus-run-session dbus-send; do
        command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing" >&2; exit 77; }
    done
    runtime=$(mktemp -d) || exit 1
    chmod 700 "$runtime"
    # Xvfb picks a free display number and writes it out once it takes clients.
    mkfifo "$runtime/display" || exit 1
    Xvfb -displayfd 3 -noreset -screen 0 1366x768x24 -nolisten tcp -extension GLX 3>"$runtime/display" \
        2>"$runtime/display.log" &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$runtime"' EXIT
    read -r display <"$runtime/display"
    if [ -z "$display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$runtime/display.log" >&2
        exit 1
    fi
    ZELVANO_ACCESSIBILITY_BUS=1 DISPLAY=":$display" XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 dbus-run-session -- "$0" "$@"
    exit $?
fi
if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    echo "no accessibility bus (Debian package at-spi2-core)" >&2
    exit 77
fi
exec "$@"
