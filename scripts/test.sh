#!/usr/bin/env bash
# Builds and runs every test suite. Database suites run on SQLite always and
# on PostgreSQL too when PAYSLIP_TEST_PG names a server (.ci/run starts one;
# scripts/pg-test-server.sh start prints a URI to export).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2
export QT_QPA_PLATFORM=offscreen
cd build
set +e
ctest -j2 --output-on-failure | tee ctest-output.log
status=${PIPESTATUS[0]}
set -e
# Which engines the database suites ran on, as the suites themselves reported;
# then ctest's summary again, so that it stays the closing line.
echo
grep -h "^\[engines\]" Testing/Temporary/LastTest.log | sort | uniq -c || true
grep -E "tests passed|tests failed" ctest-output.log | tail -1
exit $status
