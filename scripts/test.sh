#!/usr/bin/env bash
# Builds and runs every test suite. Database suites run on SQLite always and
# on PostgreSQL too when PAYSLIP_TEST_PG names a server (.ci/run starts one;
# scripts/pg-test-server.sh start prints a URI to export).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2
export QT_QPA_PLATFORM=offscreen
cd build && ctest --output-on-failure
