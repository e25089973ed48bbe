#!/usr/bin/env bash
# Main job on the embedded default: installs, builds the tool, generates a demo
# employer of 200 employees in a new SQLite payroll database, runs the host
# start-up and builds the payslip lines of the latest pay period.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target payslip
db=${1:-demo.db}
period=${2:-$(date +%Y%m)}
rm -rf "$db"
./build/tools/payslip/payslip db init --db "$db" --demo 200 --period "$period"
./build/tools/payslip/payslip session --db "$db" --user ADMIN --period "$period"
./build/tools/payslip/payslip build --db "$db" --user ADMIN --period "$period"
