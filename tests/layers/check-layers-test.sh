#!/usr/bin/env bash
# Runs scripts/check-layers.sh on every fixture tree beside this script and
# compares its output and exit status with the tree's expected.txt.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
checker=$here/../../scripts/check-layers.sh
failed=0
for tree in "$here"/*/; do
    tree=${tree%/}
    actual=$(bash "$checker" "$tree/layers.txt" "$tree" 2>&1; echo "exit $?")
    if ! diff -u --label "$(basename "$tree")/expected.txt" --label actual "$tree/expected.txt" - <<<"$actual"; then
        failed=1
    fi
done
exit $failed
