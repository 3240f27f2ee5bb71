#!/usr/bin/env bash
# Installs what the tests need, builds Kelvatar with its tests, then runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
