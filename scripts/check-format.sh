#!/usr/bin/env bash
# Fails, naming the files, when a C++ source differs from what the project's
# .clang-format makes of it. `clang-format -i <file>` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
mapfile -d '' FILES < <(find src app tests tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#FILES[@]} -gt 0 ] || { echo "No C++ sources found to check" >&2; exit 1; }
# One clang-format per batch of files, batches side by side; it names each file
# whose formatting differs, and exits with 0 unless it could not do its work (an
# unreadable style file, say): then nothing it said counts, and the check fails.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
printf '%s\0' "${FILES[@]}" |
  xargs -0 -n 40 -P "$(nproc)" clang-format --style=file --dry-run >"$out" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "clang-format failed (xargs exit status $status); no file was checked:" >&2
  grep -v 'code should be clang-formatted' "$out" | head -n 20 >&2 || true
  exit 1
fi
mapfile -t bad < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' "$out" | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  printf 'Not formatted as .clang-format says (clang-format -i FILE):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "Formatting: ${#FILES[@]} files as .clang-format says."
