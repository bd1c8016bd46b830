#!/usr/bin/env bash
# Fails, naming the files, when a C++ source differs from what the project's
# .clang-format makes of it. `clang-format -i <file>` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
mapfile -d '' FILES < <(find src app tests tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
# One clang-format per batch of files, batches side by side; it names each file
# whose formatting differs.
mapfile -t bad < <(printf '%s\0' "${FILES[@]}" |
  xargs -0 -n 40 -P "$(nproc)" clang-format --style=file --dry-run 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  printf 'Not formatted as .clang-format says (clang-format -i FILE):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "Formatting: ${#FILES[@]} files as .clang-format says."
