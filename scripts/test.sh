#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (headless), the print tests
# through a print server with their queues (scripts/print-queues.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# shellcheck source=print-queues.sh
source scripts/print-queues.sh
trap stop_print_queues EXIT
start_print_queues
# One test more than there are cores: several tests spend part of their time waiting
# (a timer, a held lock, a child process), and the extra one uses it.
ctest --test-dir build --output-on-failure --parallel "$(($(nproc) + 1))"
if [ -x scripts/test-sanitize.sh ]; then
  scripts/test-sanitize.sh
fi
