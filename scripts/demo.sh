#!/usr/bin/env bash
# Main job on the embedded default: installs, builds the tool, creates a
# payroll database (SQLite file) and runs the host start-up on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target payslip
db=${1:-demo.db}
rm -rf "$db"
./build/tools/payslip/payslip db init --db "$db"
./build/tools/payslip/payslip session --db "$db" --user ADMIN
