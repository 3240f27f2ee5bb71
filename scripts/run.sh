#!/usr/bin/env bash
# Sets up and builds Kelvatar, then starts the explorer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [[ -x build/kelvatar ]]; then
    exec build/kelvatar "$@"
fi
exec build/kelvatar-cli --help
