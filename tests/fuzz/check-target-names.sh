#!/usr/bin/env bash
# check-target-names.sh FUZZ_TARGETS NAME...: started under a name that is no target's, the fuzz
# executable must end with an error that names the targets it holds, and those must be NAME...
set -uo pipefail
exe=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ln -s "$exe" "$dir/fuzz_no_such_target"
out=$("$dir/fuzz_no_such_target" -runs=0 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
  echo "fuzz_no_such_target ran (exit 0); it should have refused the name:"
  echo "$out"
  exit 1
fi
if ! grep -q "^fuzz: no fuzz target 'no_such_target'" <<<"$out"; then
  echo "fuzz_no_such_target ended ($status) without naming the unknown target:"
  echo "$out"
  exit 1
fi
held=$(sed -n "s/^fuzz: no fuzz target .* one of: //p" <<<"$out" | tr ' ' '\n' | sort)
listed=$(printf '%s\n' "$@" | sort)
if [ "$held" != "$listed" ]; then
  echo "the executable's targets differ from the listed ones (< held, > listed):"
  diff <(echo "$held") <(echo "$listed")
  exit 1
fi
echo "fuzz_no_such_target refused (exit $status); the $(wc -l <<<"$listed") targets match"
