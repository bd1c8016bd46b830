#!/usr/bin/env bash
# Builds the picture loader and its tests with the address and undefined-behaviour checkers
# and runs them, including the seeded pass over damaged and crafted picture files;
# also the reusable components (window hooks stopped from inside their own dispatch) and the
# test forms, one of which prints through the report layer.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${SANITIZE_BUILD_DIR:-build-asan}
# The test folders built and run here; each folder's tests carry its name as their label.
FOLDERS=(imaging unreferenced)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZELVANO_SANITIZE=address,undefined -DZELVANO_ONLY="platform;data;imaging;layout;designer;ribbon;students;reports;printing;unreferenced" \
  -DZELVANO_TESTS_OF="$(IFS=';'; echo "${FOLDERS[*]}")" -DZELVANO_BUILD_APP=OFF
# Only the folders' test programs and what they link: no demos, no benchmarks.
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "${FOLDERS[@]/#/tests_}"
LABELS=$(IFS='|'; echo "${FOLDERS[*]}")
export QT_QPA_PLATFORM=offscreen
# Every checker's report is written into one folder, the metafile helper's too (the program
# ends a helper whatever it did, so a report is the only trace of a fault inside it): a report
# there fails the pass even when every test passed.
REPORTS=$(mktemp -d "${TMPDIR:-/tmp}/zelvano-sanitizer-reports.XXXXXX")
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}:log_path=$REPORTS/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}:log_path=$REPORTS/ubsan"
# Mutants per seed: every metafile mutant starts the conversion helper, which the
# checkers slow too; a pass of 20,000 a seed is run by hand when the loader changes.
export ZELVANO_MUTANTS=${ZELVANO_MUTANTS:-200}
# Each damaged input must be done within this many milliseconds of processor time (load and
# every use; 1000 without the checkers), which slow our own pixel loops about tenfold.
export ZELVANO_MUTANT_MS=${ZELVANO_MUTANT_MS:-10000}
# A skip not named in README.md's skips by design fails the pass (scripts/skips.sh).
# shellcheck source=skips.sh
source scripts/skips.sh
skip_log_start
trap skip_log_stop EXIT
status=0
ctest --test-dir "$BUILD_DIR" -L "$LABELS" --output-on-failure --parallel "$(nproc)" 2>&1 |
  tee "$ZELVANO_SKIP_LOG_DIR/ctest.log" || status=$?
skips_outside_the_list "$ZELVANO_SKIP_LOG_DIR/ctest.log" || status=1
if [ -n "$(ls -A "$REPORTS")" ]; then
  for report in "$REPORTS"/*; do
    echo "== sanitizer report $report"
    cat "$report"
  done
  echo "sanitizer reports were written (kept in $REPORTS)" >&2
  [ "$status" -ne 0 ] || status=1
else
  rmdir "$REPORTS"
fi
exit "$status"
