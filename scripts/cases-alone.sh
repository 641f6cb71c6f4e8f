#!/usr/bin/env bash
# cases-alone.sh BINARY [FILTER]: runs every GoogleTest case of BINARY that FILTER selects (default:
# all) in a process of its own, and fails naming the cases that fail there. A case that passes in
# its binary's one process but fails alone leans on what an earlier case left behind (a module
# started, a file written), which a shard dealing the cases out differently would break.
set -uo pipefail
binary=$1
filter=${2:-*}
# The run is one check: the shard variables of the binary's own registration do not apply.
unset GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX
cases=$("$binary" --gtest_list_tests --gtest_filter="$filter" | awk '
  /^[^ ]/ { suite = $1; next }
  /^  / { print suite $1 }')
[ -n "$cases" ] || { echo "no case matches '$filter'"; exit 1; }
failed=()
count=0
while IFS= read -r name; do
  count=$((count + 1))
  if ! out=$("$binary" --gtest_filter="$name" 2>&1); then
    failed+=("$name")
    echo "-- $name failed alone:"
    echo "$out" | tail -n 30
  fi
done <<<"$cases"
if [ ${#failed[@]} -gt 0 ]; then
  echo "${#failed[@]} of $count cases fail in a process of their own:"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "$count cases pass in a process of their own"
