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

failed=0
for program in "$@"; do
  if [ ! -f "$program" ]; then
    echo "$program: missing (build first)" >&2
    failed=1
    continue
  fi
  status=0
  nm -C "$program" >"$work/symbols" 2>"$work/nm.err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$program: nm failed (exit $status): $(head -c 300 "$work/nm.err")" >&2
    failed=1
    continue
  fi
  # A program whose own main is not among its symbols was stripped: nothing would show.
  if ! grep -qE '^[0-9a-f]+ T main$' "$work/symbols"; then
    echo "$program: no symbol table (stripped?); it cannot be checked" >&2
    failed=1
    continue
  fi
  for name in "${names[@]}"; do
    pattern="(^|[^A-Za-z0-9_])${name}([^A-Za-z0-9_]|\$)"
    status=0
    grep -E "$pattern" "$work/symbols" >"$work/found" || status=$?
    if [ "$status" -eq 0 ]; then
      echo "$program holds $name, which only the tests use ($(wc -l <"$work/found") symbols):" >&2
      head -n 5 "$work/found" | sed 's/^/  /' >&2
      failed=1
    elif [ "$status" -ne 1 ]; then
      echo "$program: grep failed (exit $status) looking for $name" >&2
      failed=1
    fi
  done
  for text in "${texts[@]}"; do
    status=0
    grep -q -a -F -- "$text" "$program" || status=$?
    if [ "$status" -eq 0 ]; then
      echo "$program holds the text $text, a switch of the tests" >&2
      failed=1
    elif [ "$status" -ne 1 ]; then
      echo "$program: grep failed (exit $status) looking for $text" >&2
      failed=1
    fi
  done
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "No test-only code: $# programs, ${#names[@]} names and ${#texts[@]} switches looked for."
