#!/bin/bash
# libpayslip.so defines exactly the host's two entry points: no symbol of its
# Qt, SQLite, libpq or C++ code that a host could clash with.
set -euo pipefail
library=$1
defined=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
expected="DLLFmPayForm DLLInitProc "
if [ "$defined" != "$expected" ]; then
  echo "defined symbols of $library: $defined"
  echo "expected: $expected"
  exit 1
fi
echo "exports: $defined"
