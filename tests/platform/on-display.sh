#!/bin/sh
# Runs a test program on an X display of its own (Xvfb), for what only a real display has:
# the X clipboard and another program on it, a screen reader's bus (accessibility-bus.sh).
# The display has no window manager, and no OpenGL (the program draws none; loading the
# software renderer would only slow the display's start), and it does not reset when its
# last client leaves (a program connecting while it resets is turned away).
#   on-display.sh PROGRAM [ARGUMENTS...]
set -u
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is missing (Debian package xvfb)" >&2; exit 1; }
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
DISPLAY=":$display" XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb "$@"
exit $?
