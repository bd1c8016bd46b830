#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (headless), the print tests
# through a print server with their queues (scripts/print-queues.sh). A test, data row
# or entry that skips fails the run unless README.md names it among the skips by design
# (scripts/skips.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# shellcheck source=print-queues.sh
source scripts/print-queues.sh
# shellcheck source=skips.sh
source scripts/skips.sh
trap 'stop_print_queues; skip_log_stop' EXIT
status=0
if ! start_print_queues; then
  # Where the project's CI runs, a run without its print tests is no run at all.
  if [ "${CI:-}" = true ]; then
    echo "scripts/test.sh: the print queues could not be made (see above); the print tests cannot run" >&2
    exit 1
  fi
  status=1
fi
skip_log_start
ctest_log="$ZELVANO_SKIP_LOG_DIR/ctest.log"
# One test more than there are cores: several tests spend part of their time waiting
# (a timer, a held lock, a child process), and the extra one uses it.
ctest --test-dir build --output-on-failure --parallel "$(($(nproc) + 1))" 2>&1 | tee "$ctest_log" || status=$?
skips_outside_the_list "$ctest_log" || status=1
skip_log_stop
# The picture loader, the reusable components and the test forms again, built under the
# address and undefined-behaviour checkers in build-asan/.
scripts/test-sanitize.sh || status=$?
if [ "$status" -ne 0 ]; then
  echo "scripts/test.sh: failed (see above)" >&2
fi
exit "$status"
