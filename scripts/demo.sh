#!/usr/bin/env bash
# Main job on the embedded default: installs, builds the tool, generates a demo
# employer of 200 employees in a new SQLite payroll database, runs the host
# start-up and previews the payslips of the current pay period into a PDF.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target payslip
db=${1:-demo.db}
period=${2:-$(date +%Y%m)}
rm -rf "$db" "$db-wal" "$db-shm"
./build/tools/payslip/payslip db init --db "$db" --demo 200 --period "$period"
./build/tools/payslip/payslip session --db "$db" --user ADMIN --period "$period"
out=${3:-demo-payslips.pdf}
./build/tools/payslip/payslip preview --db "$db" --user ADMIN --period "$period" --out "$out"
echo "payslips: $out"
