#!/usr/bin/env bash
# Builds the Debian package build-deb/linkwart3_<version>_<architecture>.deb
# in Release, without the tests. Installs missing Debian packages first
# (dpkg-shlibdeps is among those of the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINKWART_BUILD_TESTS=OFF \
  -DLINKWART_SANITIZE= -DLINKWART_WERROR="${LINKWART_WERROR:-OFF}"
cmake --build build-deb -j "$(nproc)"
rm -f build-deb/linkwart3_*.deb
(cd build-deb && cpack -G DEB)
