#!/usr/bin/env bash
# Fails, naming the files, when a C++ source differs from what the project's
# .clang-format makes of it. `clang-format -i <file>` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' FILES < <(find src app tests tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
bad=()
for f in "${FILES[@]}"; do
  clang-format --style=file "$f" | cmp -s - "$f" || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'Not formatted as .clang-format says (clang-format -i FILE):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "Formatting: ${#FILES[@]} files as .clang-format says."
