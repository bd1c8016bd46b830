#!/usr/bin/env bash
# Fails when a library that must stay free of Qt Widgets refers to anything Qt Widgets
# defines. Usage: check-widget-free-symbols.sh LIBQT6WIDGETS.so ARCHIVE...
#
# The build's own rule (cmake/ZelvanoLibraries.cmake) looks at what a library links;
# a Widgets header included anyway still compiles, and the programs that link the
# library link Widgets too, so nothing else would notice. What the archives' objects
# leave undefined cannot be dodged: it is compared, name for mangled name, with every
# symbol the Qt Widgets library itself defines.
#
# Two runs of nm and one of awk do the work: a process start costs more here than
# the symbols of a library.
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

# nm tries every object format it knows, the linker plugins' included: unless told the
# format, it loads each plugin of bfd-plugins (LLVM's loads the whole LLVM library),
# which costs far more than reading the symbols. The files here are the machine's own,
# in nm's default format (the first it lists); plain nm is the way back if that fails.
target=$(nm --help 2>/dev/null | sed -n 's/^.*supported targets: \([^ ]*\).*$/\1/p')
# symbols OUT NM-ARGUMENTS...
symbols() {
  local out=$1
  shift
  if [ -n "$target" ] && nm --target="$target" "$@" >"$out" 2>/dev/null; then
    return 0
  fi
  nm "$@" >"$out"
}

failed=0
present=()
for archive in "$@"; do
  if [ ! -f "$archive" ]; then
    echo "$archive: missing (build first)" >&2
    failed=1
  else
    present+=("$archive")
  fi
done

# Defined symbols of the shared library (their version, "@@Qt_6", is not part of the
# name; the version nodes themselves, type A, are no symbols of its code), and
# "archive[member.o]: symbol U" for every undefined symbol of every member of every
# archive.
symbols "$work/widgets.nm" -D -P --defined-only "$widgets"
: >"$work/archives.nm"
if [ ${#present[@]} -gt 0 ]; then
  symbols "$work/archives.nm" -A -P --undefined-only "${present[@]}"
fi

# "archive<TAB>symbol<TAB>member" for each undefined symbol that Widgets defines.
awk -v minimum=1000 -v widgets="$widgets" '
  FILENAME == ARGV[1] {
    if ($2 != "A") {
      name = $1
      sub(/@.*/, "", name)
      if (!(name in defined)) {
        defined[name] = 1
        count++
      }
    }
    next
  }
  FNR == 1 && count < minimum {
    printf "Only %d symbols read from %s: not the Qt Widgets library?\n", count, widgets > "/dev/stderr"
    bad = 1
    exit
  }
  $2 in defined {
    where = $1
    sub(/\]:$/, "", where)
    at = 0
    for (i = length(where); i > 0; i--)
      if (substr(where, i, 1) == "[") {
        at = i
        break
      }
    print substr(where, 1, at - 1) "\t" $2 "\t" substr(where, at + 1)
  }
  END {
    if (!bad && count < minimum) {
      printf "Only %d symbols read from %s: not the Qt Widgets library?\n", count, widgets > "/dev/stderr"
      bad = 1
    }
    exit bad
  }
' "$work/widgets.nm" "$work/archives.nm" >"$work/found"

if [ -s "$work/found" ]; then
  failed=1
  # Per archive, in the order given: each symbol (readable), with the members that use it.
  for archive in "${present[@]}"; do
    prefix="$archive" awk -F '\t' '$1 == ENVIRON["prefix"] { print $2 "\t" $3 }' "$work/found" | sort -u \
      >"$work/archive.found"
    [ -s "$work/archive.found" ] || continue
    echo "$(basename "$archive") refers to Qt Widgets:"
    awk -F '\t' '
      $1 != symbol { if (symbol != "") print "  " symbol "  (in " members ")"; symbol = $1; members = $2; next }
      { members = members " " $2 }
      END { if (symbol != "") print "  " symbol "  (in " members ")" }
    ' "$work/archive.found" | c++filt
  done >&2
fi
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "Free of Qt Widgets: $# libraries."
