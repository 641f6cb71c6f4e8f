#!/usr/bin/env bash
# cases-alone.sh BINARY [FILTER]: runs every GoogleTest case of BINARY that FILTER selects (default:
# all) in a process of its own, and fails naming the cases that fail there. A case that passes in
# its binary's one process but fails alone leans on what an earlier case left behind (a module
# started, a file written), which a shard dealing the cases out differently would break.
# VT_ALONE_JOBS runs that many cases at a time (default 1); cases that mostly wait (the wiring
# rows keep pace with real time) take a fraction of the time side by side.
set -uo pipefail
binary=$1
filter=${2:-*}
jobs=${VT_ALONE_JOBS:-1}
# The run is one check: the shard variables of the binary's own registration do not apply.
unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX
cases=$("$binary" --gtest_list_tests --gtest_filter="$filter" | awk '
  /^[^ ]/ { suite = $1; next }
  /^  / { print suite $1 }')
[ -n "$cases" ] || { echo "no case matches '$filter'"; exit 1; }
outputs=$(mktemp -d)
trap 'rm -rf "$outputs"' EXIT
# Each case writes its output to a file of its own and, when it fails, its name to another.
run_one() {
  local index=$1 name=$2
  if ! "$binary" --gtest_filter="$name" >"$outputs/$index.out" 2>&1; then
    echo "$name" >"$outputs/$index.failed"
  fi
}
export -f run_one
export binary outputs
count=$(wc -l <<<"$cases")
nl -ba -w1 -s' ' <<<"$cases" | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1"'
failed=()
for index in $(seq 1 "$count"); do
  [ -f "$outputs/$index.failed" ] || continue
  name=$(cat "$outputs/$index.failed")
  failed+=("$name")
  echo "-- $name failed alone:"
  tail -n 30 "$outputs/$index.out"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "${#failed[@]} of $count cases fail in a process of their own:"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "$count cases pass in a process of their own"
