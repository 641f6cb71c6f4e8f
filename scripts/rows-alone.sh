#!/usr/bin/env bash
# rows-alone.sh [BUILD_DIR]: runs every wiring row (and the quit case beside them) in a process of
# its own, each logging into the test shard afresh, and fails naming the rows that fail there. A
# row that passes in the suite but fails alone leans on what an earlier row left behind. The
# build folder (default: build) is one configured as scripts/test.sh configures it; the rows are
# in whichever test executable holds them there. VT_ALONE_JOBS rows run at a time (default 4):
# a row mostly waits on the shard and the client's real-time clock.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=${1:-build}
binary=
for candidate in all_tests_core smoke_tests thread_tests app/app_wiring_tests; do
  if [ -x "$dir/tests/$candidate" ]; then
    binary=$root/$dir/tests/$candidate
    break
  fi
done
[ -n "$binary" ] || { echo "rows-alone: no test executable with the wiring rows in $dir/tests" >&2; exit 1; }
# The rows' working folder, as CTest gives it (a failing row writes its pictures there).
cd "$dir/tests/app"
VT_ALONE_JOBS=${VT_ALONE_JOBS:-4} exec bash "$root/scripts/cases-alone.sh" "$binary" '*/WiringRows.*:WiringQuit.*'
