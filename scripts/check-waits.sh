#!/usr/bin/env bash
# Fails, naming file and line, when a test waits with a limit of Qt's own instead of the
# suite's (a minute, tests/support/TestMain.h): QtTest's QTRY_* macros and
# QTest::qWaitFor / qWaitForWindowActive / qWaitForWindowExposed allow 5 s, a signal
# spy's wait() 5 s and a process's waitForStarted() and the like 30 s, all too short on
# a loaded machine. The tests wait through ZWAIT_VERIFY, ZWAIT_VERIFY2, ZWAIT_COMPARE,
# testmain::waitFor, testmain::waitForWindowActive and testmain::waitForWindowExposed,
# or give a limit of their own (testmain::kEventWaitMs when there is no better one).
set -euo pipefail
cd "$(dirname "$0")/.."
patterns=(
  '\bQTRY_[A-Z0-9_]+[[:space:]]*\('
  '\bqWaitFor(WindowActive|WindowExposed)?[[:space:]]*\('
  '\bwaitFor(Started|ReadyRead|Finished|BytesWritten)[[:space:]]*\([[:space:]]*\)'
  '(\.|->)wait[[:space:]]*\([[:space:]]*\)'
)
regex=$(IFS='|'; echo "${patterns[*]}")
# TestMain.h itself calls QtTest's waits, with the suite's limit.
mapfile -t hits < <(grep -rnE --include='*.cpp' --include='*.h' "$regex" tests | grep -v '^tests/support/TestMain\.h:' || true)
if [ ${#hits[@]} -gt 0 ]; then
  echo "Waits with Qt's own limit instead of the suite's (tests/support/TestMain.h: ZWAIT_VERIFY, ZWAIT_COMPARE, testmain::waitFor, testmain::waitForWindowActive, or a limit given):" >&2
  printf '  %s\n' "${hits[@]}" >&2
  exit 1
fi
echo "Waits: every test wait has the suite's limit or its own."
