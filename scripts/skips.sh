# shellcheck shell=bash
# Sourced by scripts/test.sh and scripts/test-sanitize.sh: a test, data row or ctest entry
# that skipped fails the run, unless README.md names its skip in "Skips by design".
#   skip_log_start            exports ZELVANO_SKIP_LOG_DIR, a fresh folder the test programs
#                             write their results into (tests/support/TestMain.cpp)
#   skips_outside_the_list LOG  names every skip not by design, from the test programs'
#                             results and ctest's output LOG; returns 1 if there is one
#   skip_log_stop             removes the folder

skip_log_start() {
  ZELVANO_SKIP_LOG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zelvano-skips.XXXXXX")
  export ZELVANO_SKIP_LOG_DIR
}

skip_log_stop() {
  if [ -n "${ZELVANO_SKIP_LOG_DIR:-}" ]; then
    rm -rf "$ZELVANO_SKIP_LOG_DIR"
    unset ZELVANO_SKIP_LOG_DIR
  fi
}

# The README's table between its two markers: one "test<TAB>beginning of the message" a row.
skips_by_design() {
  local readme
  readme="$(dirname "${BASH_SOURCE[0]}")/../README.md"
  awk -F'|' '
    /<!-- skips by design -->/ { inside = 1; next }
    /<!-- end of skips by design -->/ { inside = 0 }
    inside && NF >= 4 {
      test = $2; message = $3
      gsub(/^[ \t`]+|[ \t`]+$/, "", test); gsub(/^[ \t"`]+|[ \t"`]+$/, "", message)
      if (test ~ /^tst_/ && message != "") print test "\t" message
    }' "$readme"
}

skips_outside_the_list() {
  local ctest_log=$1 file test line item reason allowed_test allowed_message ok
  local -a allowed=() outside=()
  mapfile -t allowed < <(skips_by_design)
  if [ ${#allowed[@]} -eq 0 ]; then
    echo "skips: README.md has no list of skips by design (its markers are missing)" >&2
    return 1
  fi
  shopt -s nullglob
  for file in "$ZELVANO_SKIP_LOG_DIR"/*.tap; do
    test=$(basename "$file")
    test=${test%%.*}
    # QtTest's TAP: "ok 4 - function(row) # SKIP the message".
    while IFS= read -r line; do
      item=${line#ok * - }
      reason=${item#* # SKIP }
      item=${item%% # SKIP *}
      ok=""
      for entry in "${allowed[@]}"; do
        allowed_test=${entry%%$'\t'*}
        allowed_message=${entry#*$'\t'}
        if [ "$test" = "$allowed_test" ] && [[ "$reason" == "$allowed_message"* ]]; then
          ok=1
          break
        fi
      done
      [ -n "$ok" ] || outside+=("$test $item: $reason")
    done < <(grep -E '^ok [0-9]+ - .* # SKIP' "$file" || true)
  done
  shopt -u nullglob
  # A ctest entry whose command says "skipped" (exit status 77, tests/platform/accessibility-bus.sh):
  # ctest lists it as "<number> - <name> (Skipped)" among the tests that did not run.
  while IFS= read -r line; do
    outside+=("ctest entry $line")
  done < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)[[:space:]]*$/\1/p' "$ctest_log" | sort -u)
  if [ ${#outside[@]} -gt 0 ]; then
    echo "Skipped, and not on README.md's list of skips by design:" >&2
    printf '  %s\n' "${outside[@]}" | sort >&2
    return 1
  fi
  return 0
}
