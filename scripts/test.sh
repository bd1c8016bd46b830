#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
if [ -x scripts/test-sanitize.sh ]; then
  scripts/test-sanitize.sh
fi
