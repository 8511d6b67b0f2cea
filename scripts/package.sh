#!/usr/bin/env bash
# Sets up, builds and makes the Debian package, build/lzhbrowse_VERSION_ARCH.deb
# (`apt install ./build/lzhbrowse_*.deb` installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build >/dev/null
cd build
cpack -G DEB
