#!/usr/bin/env bash
# Fails when a library that must stay free of Qt Widgets refers to anything Qt Widgets
# defines. Usage: check-widget-free-symbols.sh LIBQT6WIDGETS.so ARCHIVE...
#
# The build's own rule (cmake/ZelvanoLibraries.cmake) looks at what a library links;
# a Widgets header included anyway still compiles, and the programs that link the
# library link Widgets too, so nothing else would notice. What the archives' objects
# leave undefined cannot be dodged: it is compared, name for mangled name, with every
# symbol the Qt Widgets library itself defines.
set -euo pipefail
# Bytewise order for sort and comm alike (and several times faster than a language's).
export LC_ALL=C
if [ $# -lt 2 ]; then
  echo "usage: $0 LIBQT6WIDGETS.so ARCHIVE..." >&2
  exit 2
fi
widgets=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Defined symbols of the shared library, without their version ("@@Qt_6") and without
# the version nodes themselves (type A).
nm -D -P --defined-only "$widgets" >"$work/widgets.nm"
awk '$2 != "A" { sub(/@.*/, "", $1); print $1 }' "$work/widgets.nm" | sort -u >"$work/widgets"
defined=$(wc -l <"$work/widgets")
if [ "$defined" -lt 1000 ]; then
  echo "Only $defined symbols read from $widgets: not the Qt Widgets library?" >&2
  exit 1
fi

failed=0
for archive in "$@"; do
  if [ ! -f "$archive" ]; then
    echo "$archive: missing (build first)" >&2
    failed=1
    continue
  fi
  # "archive[member.o]: symbol U" for every undefined symbol of every member.
  nm -A -P --undefined-only "$archive" >"$work/archive.nm"
  awk '{ print $2 }' "$work/archive.nm" | sort -u >"$work/undefined"
  comm -12 "$work/undefined" "$work/widgets" >"$work/found"
  if [ -s "$work/found" ]; then
    failed=1
    echo "$(basename "$archive") refers to Qt Widgets:" >&2
    while read -r symbol; do
      members=$(awk -v s="$symbol" '$2 == s { m = $1; sub(/^.*\[/, "", m); sub(/\]:$/, "", m); print m }' \
        "$work/archive.nm" | sort -u | tr '\n' ' ')
      echo "  $(c++filt "$symbol")  (in ${members% })" >&2
    done <"$work/found"
  fi
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "Free of Qt Widgets: $# libraries."
