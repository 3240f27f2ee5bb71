#!/usr/bin/env bash
# Sets up and builds Kelvatar, then packs the Debian package
# build/kelvatar_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build build --target package
