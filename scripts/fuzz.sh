#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz and runs one target, or all of them (one after the
# other, or VT_FUZZ_PARALLEL at a time), for a bounded time each:
#
#     scripts/fuzz.sh [TARGET|all] [SECONDS]        (default: all, 60 seconds each)
#
# VT_FUZZ_BUILD_DIR  an existing build folder configured with VT_FUZZ=ON to reuse (CI builds the
#                    library once for the sanitizer tests and the targets, with the edge counters
#                    alone); without it the script configures its own, build-fuzz/, whose code also
#                    traces its comparisons for the mutations (VT_FUZZ_COVERAGE=full).
# VT_FUZZ_WORK_DIR   where the corpora grow and crashing inputs are written, outside the
#                    repository (default: ~/.cache/vtclient-fuzz).
# VT_FUZZ_JOBS       parallel build jobs (default: the cores, at most 4).
# VT_FUZZ_PARALLEL   targets run at the same time (default 1); each one takes a core for its
#                    whole bounded time.
# VT_FUZZ_BUDGET     a wall-clock budget in seconds for the whole run instead of SECONDS: as each
#                    target starts it gets an even share of what is left of the budget (the time
#                    left x PARALLEL / targets not yet done), but never less than 2 seconds. A step that
#                    must fit a time limit (CI) stays about the same length as targets are added,
#                    and a slow start (writing seeds, loading a corpus) shortens the later shares
#                    instead of the run growing; each target still runs a bounded time.
# VT_FUZZ_RUNS       ends a target also once it has run this many inputs, its seeds included:
#                    a fast target's share of a short budget then goes to the slow ones.
#
# Every target first runs its whole seed corpus, however short its time or its runs.
#
# A crash, a sanitizer report, a leak or a hang writes the input into the work folder's
# crashes/TARGET/; the other targets still run their time, then the script reports every finding
# and ends with a non-zero exit. `build-fuzz/tests/fuzz/fuzz_TARGET FILE` runs one input again.
set -euo pipefail
cd "$(dirname "$0")/.."

TARGET=${1:-all}
SECONDS_EACH=${2:-60}
WORK=${VT_FUZZ_WORK_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vtclient-fuzz}
JOBS=${VT_FUZZ_JOBS:-$(nproc)}
[ "$JOBS" -gt 4 ] && JOBS=4

if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing clang"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang
fi

mapfile -t ALL < <(sed -n 's/^vt_add_fuzz_target(\([a-z0-9_]*\) .*/\1/p' tests/fuzz/CMakeLists.txt)
if [ "$TARGET" = all ]; then
  TARGETS=("${ALL[@]}")
elif printf '%s\n' "${ALL[@]}" | grep -qx "$TARGET"; then
  TARGETS=("$TARGET")
else
  echo "fuzz.sh: no target '$TARGET'; the targets are: ${ALL[*]}" >&2
  exit 2
fi

PARALLEL=${VT_FUZZ_PARALLEL:-1}
[ "$PARALLEL" -ge 1 ] 2>/dev/null || PARALLEL=1
BUDGET=${VT_FUZZ_BUDGET:-}
if [ -n "$BUDGET" ] && ! [ "$BUDGET" -ge 1 ] 2>/dev/null; then
  echo "fuzz.sh: VT_FUZZ_BUDGET must be a number of seconds, not '$BUDGET'" >&2
  exit 2
fi

BUILD=${VT_FUZZ_BUILD_DIR:-build-fuzz}
if [ -z "${VT_FUZZ_BUILD_DIR:-}" ] || [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVT_FUZZ=ON \
    -DVT_BUILD_BENCH=OFF -DVT_BUILD_SDL=OFF >/dev/null
elif ! grep -q '^VT_FUZZ:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  echo "fuzz.sh: $BUILD is not configured with VT_FUZZ=ON" >&2
  exit 2
fi
# One executable holds every target (started as fuzz_TARGET, a link to it).
cmake --build "$BUILD" -j "$JOBS" --target fuzz_all

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Logs, summaries and findings of this run live in a folder of their own, so that two runs sharing
# the work folder (two clones, two users of one cache) never read each other's results.
mkdir -p "$WORK"
RUN=$(mktemp -d "$WORK/run.XXXXXX")
# A stopped script (Ctrl-C, a CI time-out) stops the targets it started.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT

# run_target T: fuzzes one target for the whole bounded time. It writes RUN/T.summary when the
# target ran clean and RUN/T.failure (what went wrong, with the end of the log) when it did not;
# the caller prints those, so parallel targets never interleave a multi-line report.
run_target() {
  local t=$1 seconds=$2
  local exe="$BUILD/tests/fuzz/fuzz_$t"
  local seeds="$BUILD/fuzz-seeds/$t"
  local corpus="$WORK/corpus/$t"
  local crashes="$WORK/crashes/$t"
  local log="$RUN/$t.log"
  rm -rf "$seeds"
  mkdir -p "$corpus" "$crashes"
  [ "$PARALLEL" -gt 1 ] || echo "== fuzz_$t for ${seconds}s (corpus $corpus)"
  # One process writes the seeds, then fuzzes: its start-up, and the data kit a target's seeds or
  # start-up build, are paid once. New entries go to the first folder, the corpus; the seeds are
  # only read. libFuzzer stops once the whole seconds since it began exceed -max_total_time, a
  # second later than that: asked for the target's time less one, it runs the target's time (in
  # a budget of 120 s the extra second of each of 51 targets cost 20 s beyond it).
  local limit=$((seconds - 1))
  [ "$limit" -ge 1 ] || limit=1
  if ! VT_FUZZ_SEEDS="$seeds" "$exe" -max_total_time="$limit" -runs="${VT_FUZZ_RUNS:--1}" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" "$seeds" >"$log" 2>&1; then
    if grep -q '^wrote 0 seeds' "$log" || ! grep -q '^wrote [0-9]* seeds' "$log"; then
      { tail -n 20 "$log"; echo "fuzz.sh: fuzz_$t could not write its seeds"; } >"$RUN/$t.failure"
    else
      { tail -n 60 "$log"
        echo "fuzz.sh: fuzz_$t found a fault; the input is in $crashes/ (log: $log)"; } >"$RUN/$t.failure"
    fi
    return 1
  fi
  local execs rate cov ft
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
  printf '%-16s %10s runs %8s/s  coverage %6s edges %7s features\n' "$t" "$execs" "$rate" "$cov" "$ft" |
    tee "$RUN/$t.summary"
}

# Up to PARALLEL targets at a time. A finding does not cut the others short: every target runs
# its whole time and every finding is reported at the end.
if [ "$PARALLEL" -gt 1 ]; then
  if [ -n "$BUDGET" ]; then
    echo "== ${#TARGETS[@]} targets, $PARALLEL at a time, ${BUDGET}s in all (corpora in $WORK/corpus/)"
  else
    echo "== ${#TARGETS[@]} targets, $PARALLEL at a time, ${SECONDS_EACH}s each (corpora in $WORK/corpus/)"
  fi
fi
# share WAITING: the seconds the next target gets from the budget, with WAITING targets started
# or running that still need time (each running one is counted as needing a whole share).
share() {
  local waiting=$1 at_once=$PARALLEL remaining seconds
  [ "$at_once" -le "$waiting" ] || at_once=$waiting
  remaining=$((deadline - $(date +%s)))
  seconds=$((remaining * at_once / waiting))
  [ "$seconds" -ge 2 ] || seconds=2
  echo "$seconds"
}
deadline=$(($(date +%s) + ${BUDGET:-0}))
running=0
left=${#TARGETS[@]}
for t in "${TARGETS[@]}"; do
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  seconds=$SECONDS_EACH
  [ -z "$BUDGET" ] || seconds=$(share $((left + running)))
  run_target "$t" "$seconds" &
  running=$((running + 1))
  left=$((left - 1))
done
wait || true

failed=0
for t in "${TARGETS[@]}"; do
  if [ -f "$RUN/$t.failure" ]; then
    echo "-- fuzz_$t:" >&2
    cat "$RUN/$t.failure" >&2
    failed=1
  elif [ ! -f "$RUN/$t.summary" ]; then
    echo "fuzz.sh: fuzz_$t stopped without a result (log: $RUN/$t.log)" >&2
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz.sh: fuzzing found faults; the logs are in $RUN/" >&2
  exit 1
fi
echo "== fuzzing clean:"
for t in "${TARGETS[@]}"; do
  cat "$RUN/$t.summary"
done
rm -rf "$RUN"
