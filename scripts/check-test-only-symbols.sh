#!/usr/bin/env bash
# Fails when a built program holds code or switches that only the tests use: the
# scripted dialog layer, the fake camera and its switch, and the hooks and counters the
# tests once read inside the program. Those live in tests/ (tests/support) and the
# program has none of them. Usage: check-test-only-symbols.sh PROGRAM...
#
# The symbols come from nm (demangled), the switches from the program's bytes. A
# program without symbols, or one nm cannot read, fails the check: it proves nothing.
set -euo pipefail
export LC_ALL=C

# Names of classes, functions or members, matched as whole names in demangled symbols
# ("ScriptedDialogs" in "vtable for ScriptedDialogs", "MetafileHelper::runs" in
# "imaging::MetafileHelper::runs()").
names=(
  ScriptedDialogs
  FakeCamera
  SharedState::setSessionAvailable
  MetafileHelper::setStartedHook
  MetafileHelper::runs
  JpegDecoder::header
  SystemReason::fromFile
  CardPhotos::decodeCount
  photoDecodeCount
)
# Texts the program would read a test switch by (environment variables).
texts=(
  ZELVANO_FAKE_CAMERA
)
if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM..." >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# nm tries every object format it knows, the linker plugins' included, unless told the
# format (see check-widget-free-symbols.sh); plain nm is the way back if that fails.
target=$(nm --help 2>/dev/null | sed -n 's/^.*supported targets: \([^ ]*\).*$/\1/p')
# symbols OUT PROGRAM: the program's demangled symbols, nm's exit status kept.
symbols() {
  if [ -n "$target" ] && nm --target="$target" -C "$2" >"$1" 2>/dev/null; then
    return 0
  fi
  nm -C "$2" >"$1" 2>"$work/nm.err"
}

failed=0
for program in "$@"; do
  if [ ! -f "$program" ]; then
    echo "$program: missing (build first)" >&2
    failed=1
    continue
  fi
  status=0
  symbols "$work/symbols" "$program" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$program: nm failed (exit $status): $(head -c 300 "$work/nm.err")" >&2
    failed=1
    continue
  fi
  # One pass over the symbols: each name with the symbols that hold it as a whole name,
  # exit 1 when one does; exit 3 when the program's own main is not among them (a
  # stripped program, on which nothing would show).
  status=0
  awk -v program="$program" -v names="${names[*]}" '
    BEGIN { n = split(names, name, " ") }
    / T main$/ { has_main = 1 }
    {
      for (i = 1; i <= n; i++)
        for (from = 1; (at = index(substr($0, from), name[i])) > 0; from += at) {
          start = from + at - 1
          before = substr($0, start - 1, 1)
          after = substr($0, start + length(name[i]), 1)
          if ((start == 1 || before !~ /[A-Za-z0-9_]/) && after !~ /[A-Za-z0-9_]/) {
            count[i]++
            if (count[i] <= 5)
              shown[i] = shown[i] "\n  " $0
            break
          }
        }
    }
    END {
      if (!has_main) {
        print program ": no symbol table (stripped?); it cannot be checked"
        exit 3
      }
      for (i = 1; i <= n; i++)
        if (count[i]) {
          print program " holds " name[i] ", which only the tests use (" count[i] " symbols):" shown[i]
          found = 1
        }
      exit found
    }
  ' "$work/symbols" >&2 || status=$?
  if [ "$status" -ne 0 ]; then
    [ "$status" -le 3 ] || echo "$program: awk failed (exit $status) reading its symbols" >&2
    failed=1
  fi
  # Every switch in one pass over the program's bytes.
  status=0
  grep -a -o -F "${texts[@]/#/-e}" "$program" | sort -u >"$work/texts" || status=$?
  if [ "$status" -gt 1 ]; then
    echo "$program: grep failed (exit $status) looking for the switches" >&2
    failed=1
  fi
  while IFS= read -r text; do
    echo "$program holds the text $text, a switch of the tests" >&2
    failed=1
  done <"$work/texts"
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "No test-only code: $# programs, ${#names[@]} names and ${#texts[@]} switches looked for."
