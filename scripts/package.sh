#!/usr/bin/env bash
# Sets up and builds Kelvatar, packs the Debian package
# build/kelvatar_<version>_amd64.deb and has lintian check it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake --build build --target package
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/CPackConfig.cmake)
lintian --fail-on error,warning "build/kelvatar_${version}_amd64.deb"
