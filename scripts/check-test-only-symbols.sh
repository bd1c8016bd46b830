#!/usr/bin/env bash
# Fails when the programs carry code that only the tests use.
#
# 1. Code no program calls. Every program of the build is linked again, as the build links
#    it, with the linker told to drop what nothing reaches (--gc-sections: the build compiles
#    each function into a section of its own) and to name what it dropped. A function
#    defined in src/ or app/ that the program drops, and that no other program keeps, is
#    called by no program code: it is test-only code (or dead code), and belongs in tests/
#    or nowhere. The few such functions kept on purpose are listed, each with its reason, in
#    scripts/uncalled-by-design.txt; one listed there that a program now calls fails too, so
#    the list stays true.
# 2. Code the tests keep in tests/support and that must never be linked into a program at
#    all, called or not (the scripted dialogs, the fake camera), named in the symbols; and
#    the environment switches the tests once read inside the program, in its bytes.
#
# Usage: check-test-only-symbols.sh BUILD_DIR TARGET...   (the targets of the programs, e.g.
# zelvano zelvano-metafile). A program without symbols, or a link or a tool that fails, fails
# the check: it proves nothing.
set -euo pipefail
export LC_ALL=C

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR TARGET..." >&2
  exit 2
fi
build=$(cd "$1" && pwd)
shift
top=$(cd "$(dirname "$0")/.." && pwd)
listed="$top/scripts/uncalled-by-design.txt"

# Never in a program, called or not.
names=(
  ScriptedDialogs
  FakeCamera
)
texts=(
  ZELVANO_FAKE_CAMERA
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# nm tries every object format it knows, the linker plugins' included, unless told the
# format (see check-widget-free-symbols.sh); plain nm is the way back if that fails.
target=$(nm --help 2>/dev/null | sed -n 's/^.*supported targets: \([^ ]*\).*$/\1/p')
# nmf OUT ARGS...: nm's output, its exit status kept.
nmf() {
  local out=$1
  shift
  if [ -n "$target" ] && nm --target="$target" "$@" >"$out" 2>/dev/null; then
    return 0
  fi
  nm "$@" >"$out" 2>"$work/nm.err"
}

: >"$work/dropped"
: >"$work/kept"
for name in "$@"; do
  # The build's own last command for the program: its link.
  link=$(ninja -C "$build" -t commands "$name" 2>"$work/ninja.err" | tail -n 1) || {
    echo "$name: ninja cannot tell its link: $(head -c 300 "$work/ninja.err")" >&2
    exit 1
  }
  output=$(sed -n 's/.* -o \([^ ]*\) .*/\1/p' <<<"$link")
  if [ -z "$output" ] || [ ! -f "$build/$output" ]; then
    echo "$name: not built, or its link names no output ($output): build first" >&2
    exit 1
  fi
  program="$build/$output"

  # The program as built: nothing of the tests' own in it.
  status=0
  nmf "$work/symbols" -C "$program" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$program: nm failed (exit $status): $(head -c 300 "$work/nm.err")" >&2
    exit 1
  fi
  if ! grep -q ' T main$' "$work/symbols"; then
    echo "$program: no symbol table (stripped?); it cannot be checked" >&2
    exit 1
  fi
  for n in "${names[@]}"; do
    if grep -E "(^|[^A-Za-z0-9_])$n([^A-Za-z0-9_]|$)" "$work/symbols" | head -5 >"$work/hits" && [ -s "$work/hits" ]; then
      echo "$program holds $n, which only the tests use:" >&2
      sed 's/^/  /' "$work/hits" >&2
      failed=1
    fi
  done
  status=0
  grep -a -o -F "${texts[@]/#/-e}" "$program" | sort -u >"$work/texts" || status=$?
  if [ "$status" -gt 1 ]; then
    echo "$program: grep failed (exit $status) looking for the switches" >&2
    exit 1
  fi
  while IFS= read -r text; do
    echo "$program holds the text $text, a switch of the tests" >&2
    failed=1
  done <"$work/texts"

  # The same link again, into the work folder, dropping and naming what nothing reaches.
  relinked="$work/$name"
  # Without its debug information: the names dropped and kept are the same, at a fifth of the cost.
  relink="${link/ -o $output / -o $relinked -Wl,--gc-sections -Wl,--print-gc-sections -Wl,--strip-debug }"
  if ! (cd "$build" && bash -c "$relink") >"$work/link.out" 2>&1; then
    echo "$name: the link with --gc-sections failed:" >&2
    grep -v 'removing unused section' "$work/link.out" | head -20 >&2
    exit 1
  fi
  # "removing unused section from '.text.NAME' in file 'ARCHIVE(MEMBER)'" (or 'OBJECT'): functions
  # only, with the file they came from.
  sed -n "s/.*removing unused section from '\.text\.\(unlikely\.\|startup\.\|hot\.\|exit\.\)\{0,1\}\([^']*\)' in file '\([^']*\)'.*/\2 \3/p" \
    "$work/link.out" >>"$work/dropped"
  status=0
  nmf "$work/relinked.nm" --defined-only "$relinked" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$relinked: nm failed (exit $status)" >&2
    exit 1
  fi
  awk '{ print $NF }' "$work/relinked.nm" >>"$work/kept"
  # A program the build compiled without a section per function drops nothing: no proof.
  if ! grep -q "removing unused section from '\.text\." "$work/link.out"; then
    echo "$name: the link dropped no function: is the build compiled with -ffunction-sections?" >&2
    exit 1
  fi
done

# Dropped by every program that has it: no variant of its name kept by any (a constructor or
# destructor is compiled in variants of one name, of which a program may keep one and drop
# another).
c++filt <"$work/kept" | sort -u >"$work/kept.names"
awk '{ print $1 }' "$work/dropped" | sort -u >"$work/dropped.names"
c++filt <"$work/dropped.names" | paste -d '\t' "$work/dropped.names" - |
  awk -F '\t' 'NR == FNR { kept[$0] = 1; next } !($2 in kept) { print $1 }' "$work/kept.names" - >"$work/unkept"

# Where each of those is defined: the debug information of the files it came from (the
# archive, for a member of one).
sort -k 1,1 "$work/dropped" | join - "$work/unkept" | awk '{ sub(/\(.*$/, "", $2); print $2 }' | sort -u >"$work/files"
: >"$work/places"
while IFS= read -r file; do
  case "$file" in /*) ;; *) file="$build/$file" ;; esac
  [ -f "$file" ] || continue
  nmf "$work/one.nm" -l --defined-only "$file" || true
  # "ADDRESS TYPE NAME<TAB>FILE:LINE". Functions defined once (T, t) only: a weak one (W) is an
  # inline or implicit function or a template's, copied into each file that uses it and
  # dropped wherever the compiler put its body in place of the calls.
  awk -F '\t' 'NF == 2 { n = split($1, f, " "); if (f[n - 1] != "T" && f[n - 1] != "t") next
                         sub(/:[0-9]+$/, "", $2); print f[n], $2 }' "$work/one.nm" >>"$work/places"
done <"$work/files"
sort -u -o "$work/places" "$work/places"

# Those defined in our own sources, named once demangled.
join "$work/unkept" "$work/places" |
  awk -v src="$top/src/" -v app="$top/app/" 'index($2, src) == 1 || index($2, app) == 1 { print $1 }' |
  c++filt | grep -v -e '{lambda(' -e '(anonymous namespace)' | sort -u | comm -23 - "$work/kept.names" >"$work/uncalled"

# What is listed as uncalled on purpose: one demangled name a line; '#' starts a comment.
sed -e 's/[[:space:]]*#.*$//' -e '/^[[:space:]]*$/d' "$listed" | sort -u >"$work/listed"
comm -23 "$work/uncalled" "$work/listed" >"$work/new"
comm -13 "$work/uncalled" "$work/listed" >"$work/called"
if [ -s "$work/new" ]; then
  echo "No program calls these functions of src/ or app/: test-only code belongs in tests/, dead code nowhere" >&2
  echo "(or, when kept on purpose, list it with its reason in scripts/uncalled-by-design.txt):" >&2
  sed 's/^/  /' "$work/new" >&2
  failed=1
fi
if [ -s "$work/called" ]; then
  echo "scripts/uncalled-by-design.txt lists these, which a program now calls or which no longer exist: take them off the list:" >&2
  sed 's/^/  /' "$work/called" >&2
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "No test-only code: $# programs; $(wc -l <"$work/listed") functions uncalled by design, none else."
