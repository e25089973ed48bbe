#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer under ASan and UBSan in
# build-fuzz/ and runs each for the given number of seconds (default 600),
# starting from its seed corpus in fuzz/corpus/NAME. New inputs go to
# build-fuzz/corpus/NAME; a finding is saved in build-fuzz/findings/NAME/ and
# fails the run. Add a fixed finding to fuzz/corpus/NAME: the test run then
# replays it on every build.
#
#   bash scripts/fuzz.sh [SECONDS] [NAME...]   NAME: sql_dialect format settings query_translation
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(sql_dialect format settings query_translation)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAYSLIP_FUZZ=ON \
  -DPAYSLIP_BUILD_TESTS=OFF -DPAYSLIP_STDLIB_ASSERTIONS=ON >/dev/null
cmake --build build-fuzz -j2 --target "${names[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for name in "${names[@]}"; do
  work=build-fuzz/corpus/$name
  findings=build-fuzz/findings/$name
  mkdir -p "$work" "$findings"
  echo "fuzz: $name for ${seconds} s"
  if ! build-fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" \
      -max_len=4096 "$work" "fuzz/corpus/$name" >"build-fuzz/fuzz-$name.log" 2>&1; then
    echo "fuzz: $name FOUND a fault, input in $findings/ (log build-fuzz/fuzz-$name.log)"
    status=1
  fi
  grep -E "stat::number_of_executed_units|cov:" "build-fuzz/fuzz-$name.log" | tail -2 || true
done
exit $status
