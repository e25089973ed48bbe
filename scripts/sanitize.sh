#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, runs every test suite and the tool's main paths (demo set-up,
# session, build, preview, pay advices, queries, the desktop's windows) on SQLite file and folder, and on PostgreSQL when
# PAYSLIP_TEST_PG names a server. Any report fails the run. Only leaks of
# third-party libraries are suppressed (scripts/lsan.supp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAYSLIP_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j2

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen

(cd build-asan && ctest -j2 --output-on-failure)

tool=$root/build-asan/tools/payslip/payslip
work=$(mktemp -d /tmp/payslip-asan.XXXXXX)
trap 'rm -rf "$work"' EXIT
host=$work/host
mkdir -p "$host"
printf '[SETTING]\nTablePassword=asan-check\n' >"$host/KORAL.Ini"
targets=("$work/payroll.db" "$work/payroll")
portals=("$work/portal.db" "$work/portal")
if [ -n "${PAYSLIP_TEST_PG:-}" ]; then
  # Schemas of their own: the demo goes into an empty database only.
  psql "$PAYSLIP_TEST_PG" -qc 'DROP SCHEMA IF EXISTS asan_check CASCADE; CREATE SCHEMA asan_check;
    DROP SCHEMA IF EXISTS asan_portal CASCADE; CREATE SCHEMA asan_portal' >/dev/null
  sep='?'; [[ "$PAYSLIP_TEST_PG" == *\?* ]] && sep='&'
  targets+=("${PAYSLIP_TEST_PG}${sep}options=-csearch_path%3Dasan_check")
  portals+=("${PAYSLIP_TEST_PG}${sep}options=-csearch_path%3Dasan_portal")
fi
# Runs a command whose messages are many; shows them only when it fails.
quiet() {
  "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; return 1; }
}
for i in "${!targets[@]}"; do
  db=${targets[$i]}
  echo "sanitize: tool on ${db%%\?*}"
  "$tool" db init --db "$db" --demo 150 --period 202405 --host-dir "$host" --publish-db "${portals[$i]}" >/dev/null
  # Pay advices: protected on worker threads, stored and published, twice.
  quiet "$tool" generate --db "$db" --user ADMIN --period 202405 --host-dir "$host" --yes
  quiet "$tool" generate --db "$db" --user ADMIN --period 202405 --host-dir "$host" --yes --claim1
  quiet "$tool" view --db "$db" --user ADMIN --period 202405 --host-dir "$host" --export "$work/advices"
  quiet "$tool" clear --db "$db" --user ADMIN --period 202405 --host-dir "$host" --yes
  "$tool" session --db "$db" --user ADMIN --period 202405 --host-dir "$host" >/dev/null
  "$tool" build --db "$db" --user HR2 --period 202405 --host-dir "$host" --sort 1 >/dev/null
  "$tool" preview --db "$db" --user ADMIN --period 202405 --host-dir "$host" --cycle "M,E" --bonus \
    --out "$work/payslips.pdf" --png "$work/png" >/dev/null
  "$tool" build --db "$db" --user ADMIN --period 202405 --host-dir "$host" \
    --query-where " and (EMPLOYEE.NO_SUCH_COLUMN = 1)" >/dev/null 2>&1 && exit 1
  # Saved queries: listed, translated, used by a build, and a refused one.
  s=(--db "$db" --user ADMIN --period 202405 --host-dir "$host")
  quiet "$tool" query list "${s[@]}"
  quiet "$tool" query show RATED "${s[@]}"
  for q in SALES RATED NEWHIRES SENIOR LEVY ACTIVE TERM HIRE CONF ALL; do quiet "$tool" query sql $q "${s[@]}"; done
  quiet "$tool" build "${s[@]}" --query SENIOR
  quiet "$tool" query use NEWHIRES "${s[@]}"
  "$tool" query sql "NO'PE" "${s[@]}" >/dev/null 2>&1 && exit 1
  # The desktop's windows, each opened and drawn offscreen.
  quiet "$tool" gui "${s[@]}" --screenshot "$work/shots"
done
echo "sanitize: clean"
