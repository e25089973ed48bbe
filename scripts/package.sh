#!/usr/bin/env bash
# Builds the Debian package of the tool, libpayslip.so and the man page in
# build-pkg/ (a release build without the test suites) and prints its path.
# Install it with: sudo apt install ./build-pkg/payslip_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >/dev/null
cmake -S . -B build-pkg -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPAYSLIP_BUILD_TESTS=OFF >/dev/null
cmake --build build-pkg -j2 --target payslip payslip_export payslip_man
(cd build-pkg && cpack -G DEB >/dev/null)
ls "$(pwd)"/build-pkg/payslip_*.deb
