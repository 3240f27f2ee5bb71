#!/usr/bin/env bash
# Installs what building and running needs, builds Kelvatar without its tests,
# then starts the explorer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
exec build/kelvatar "$@"
