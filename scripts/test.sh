#!/usr/bin/env bash
# Installs what is missing, holds every include to the folder rules of docs/architecture.md
# (scripts/check-includes.sh), every upward service interface to its rule (scripts/check-services.py)
# and every window or world object kept across calls to its identity (scripts/check-kept-pointers.py),
# then builds and tests in three folders:
#   build/       clang, optimised: the client, the tools, the benchmarks and the SDL smoke test;
#                runs every test, as users run the optimised client, with freed windows' and world
#                objects' addresses handed out again at once (VT_REUSE_ADDRESSES=1)
#   build-asan/  clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzer's
#                coverage: runs every test, then every fuzz target for a bounded time
#   build-tsan/  clang with ThreadSanitizer: runs the tests that start threads, and checks that its
#                kit tool writes the kit those tests read
# Every compile goes through ccache, so a second run, or a clone in another folder, reuses the
# objects. VT_JOBS sets the parallel jobs (default: the processors, at most 4). The fuzz step
# gets a wall-clock budget shared out among the targets, VT_FUZZ_BUDGET seconds (default 60; CI
# sets neither variable), so it stays the same length as targets are added; VT_FUZZ_SECONDS
# instead runs each target that many seconds (the short local runs before landing use 5). Every
# target runs at least its seed corpus, then up to 2 seconds or, with the budget, until it has run
# VT_FUZZ_RUNS inputs (default 5000). VT_PCH=ON precompiles the standard
# headers and the test framework in the three builds (CI sets it, see below).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

JOBS=${VT_JOBS:-$(nproc)}
[ -z "${VT_JOBS:-}" ] && [ "$JOBS" -gt 4 ] && JOBS=4
FUZZ_SECONDS=${VT_FUZZ_SECONDS:-}
# With 57 targets two at a time, 120 s gave each about 3 s, and their start-ups took the step to
# 139 s wall; 60 s gives each 2 s after its seeds (82 s wall, 157 processor seconds instead of 244).
# The corpora of a long run (scripts/fuzz.sh TARGET 600) are where depth comes from; this step
# holds every target to its seeds and a short mutation of them on each change.
FUZZ_BUDGET=${VT_FUZZ_BUDGET:-60}
# Libfuzzer's shortest time is 2 seconds (it stops once whole seconds exceed one); a fast target
# runs ten to forty thousand inputs in that. Capped at 5000 after its seeds (a few tenths of a
# second for those), the step is about a third shorter, the slow targets keeping their 2 seconds.
FUZZ_RUNS=${VT_FUZZ_RUNS:-5000}

# configure DIR COMPILER CMAKE-ARGS...: a folder that was configured with another compiler starts
# afresh, since CMake cannot switch compilers in place.
configure() {
  local dir=$1 cxx=$2
  shift 2
  if [ -f "$dir/CMakeCache.txt" ] &&
    ! grep -q "^CMAKE_CXX_COMPILER:FILEPATH=.*/$cxx\$" "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  CC=${cxx%++} CXX=$cxx
  [ "$cxx" = g++ ] && CC=gcc
  CC=$CC CXX=$cxx cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# run_tests DIR: every registered test of the folder, in parallel, then the ten slowest cases
# with their times (from the GoogleTest reports each test binary writes). Sanitizer reports go to
# files in DIR/sanitizer/, since a test may be capturing standard error when one comes, and are
# shown when a test fails. One test more than the jobs runs at a time: the longest tests (the
# wiring rows, about 35 s) keep pace with real time and use a tenth of a processor, so with one
# test a processor a core stood idle beside them (two processors: the optimised build's tests
# took 56 s wall instead of 45, the ThreadSanitizer build's 54 instead of 48).
run_tests() {
  local dir=$1 logs=$PWD/$1/sanitizer
  rm -rf "$dir/test-results" "$logs"
  mkdir -p "$logs"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:log_path=$logs/asan \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$logs/ubsan \
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:log_path=$logs/tsan \
    ctest --test-dir "$dir" --output-on-failure -j $((JOBS + 1)); then
    for f in "$logs"/*; do
      [ -f "$f" ] && { echo "-- $f:"; cat "$f"; }
    done
    return 1
  fi
  local reports=("$dir"/test-results/*.xml)
  [ -f "${reports[0]}" ] || return 0
  echo "-- slowest test cases in $dir:"
  # The last step reads to the end: one that stopped early would fail the pipe.
  sed -n 's/.*<testcase name="\([^"]*\)".* time="\([0-9.]*\)".* classname="\([^"]*\)".*/\2 s  \3.\1/p' \
    "${reports[@]}" | sort -rn | sed -n '1,10p'
}

# step NAME: starts a step of the run (and ends the one before). The run closes with each step's
# wall time and the processor time its commands used: on a busy machine the wall time grows with
# the load, while the processor time stays close to what the step costs, and on an idle machine
# with P processors the step takes about processor time / P.
STEPS=()
STEP_NAME="" STEP_WALL=0 STEP_CPU=0
TIMES_FILE=$(mktemp)
BESIDE_PID="" BESIDE_LOG=""
trap 'rm -f "$TIMES_FILE" "$BESIDE_LOG"; [ -z "$BESIDE_PID" ] || kill "$BESIDE_PID" 2>/dev/null || true' EXIT
# CPU_NOW: the processor time of the commands run so far, read in this shell (a subshell would
# have none of its own).
read_cpu() {
  times >"$TIMES_FILE"
  CPU_NOW=$(awk 'NR == 2 { s = 0; for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] }
                           printf "%.0f", s }' "$TIMES_FILE")
}
end_step() {
  [ -n "$STEP_NAME" ] || return 0
  read_cpu
  STEPS+=("$(printf '%6d s wall %7d s cpu  %s' $((SECONDS - STEP_WALL)) $((CPU_NOW - STEP_CPU)) "$STEP_NAME")")
  STEP_NAME=""
}
step() {
  end_step
  echo "== $1 =="
  read_cpu
  STEP_NAME=$1 STEP_WALL=$SECONDS STEP_CPU=$CPU_NOW
}

# beside COMMAND...: runs a command in the background while the step's own work goes on, its
# output held back until beside_done. A test run keeps pace with the real-time rows of the client
# and leaves most of a processor idle for its last minute; a build or the fuzzing beside it takes
# up the slack (two processors: about two and a half minutes less from start to end). It runs at a
# lower priority, so the tests keep the processor time they would have alone and their real-time
# rows see no more load than before.
beside() {
  BESIDE_LOG=$(mktemp)
  nice -n 10 "$@" >"$BESIDE_LOG" 2>&1 &
  BESIDE_PID=$!
}
# beside_done: waits for the background command, shows its output and fails when it failed.
beside_done() {
  local rc=0
  wait "$BESIDE_PID" || rc=$?
  BESIDE_PID=""
  cat "$BESIDE_LOG"
  rm -f "$BESIDE_LOG"
  return $rc
}

# Unoptimised sanitizer builds spend longer running the tests than -O1 spends compiling; line
# tables are all a sanitizer report needs to name the source lines.
SAN_FLAGS="-O1 -gline-tables-only"

# Precompiled headers take about a quarter off a clang build that compiles everything, but clang
# writes the build folder's path into them, so ccache can no longer hand the objects compiled with
# one to another folder. A CI machine starts from an empty ccache and a fresh clone, where they
# only save, so .ci/run turns them on; worktrees that share one ccache gain more from its objects.
PCH=${VT_PCH:-OFF}

step "include rules"
scripts/check-includes.sh
python3 scripts/check-services.py
python3 scripts/check-kept-pointers.py

# The optimised build runs every test too: its allocator hands a freed block out again at once,
# which the sanitizer build's never does, so a test (or the client) that takes an address for an
# object's identity fails only here. Its tests are joined into the same few executables as the
# sanitizer build's, and without debug information its compiles and links are shorter. It is
# clang's: GCC took more than twice as long over the unoptimised test code (the largest batch 44 s
# against 18) and a third longer over the optimised library, and the two builds now share one
# compiler's warnings. The compiler and build type stay the ones scripts/sdl-smoke.sh and
# scripts/demo.sh configure the same folder with, so they reuse what this step built.
step "optimised build"
configure build clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DVT_TESTS=all -DVT_CLANG_PCH="$PCH"
cmake --build build -j "$JOBS"

# The sanitizer build's fuzzer instrumentation is the edge counters alone (VT_FUZZ_COVERAGE): the
# tracing of every comparison was a quarter of the user time of its test run, and in the seconds
# each target gets here the mutations hardly reach what it finds; scripts/fuzz.sh's own build for
# the long runs keeps it.
# The sanitizer builds read the demo kit the optimised build wrote (the same bytes, which
# DemoCopy.WritesWhatTheInstallationItselfWrites holds): their own datakit took about 4
# (AddressSanitizer) and 3 (ThreadSanitizer) processor seconds to write it, the optimised one 0.5.
# Their own tool runs once, in its test, which holds what it writes to the kit they read.
step "optimised build: every test; beside it the sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
configure build-asan clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$SAN_FLAGS" \
  -DVT_SANITIZE=ON -DVT_FUZZ=ON -DVT_FUZZ_COVERAGE=edges -DVT_TESTS=all -DVT_BUILD_BENCH=OFF -DVT_BUILD_SDL=OFF \
  -DVT_CLANG_PCH="$PCH" -DVT_DEMO_KIT_FROM="$PWD/build"
beside cmake --build build-asan -j "$JOBS"
# Every freed window or world object's block goes to the next object of its size at once, as the
# allocator of the build users run mostly does: a pointer kept without its object's identity then
# passes an address check for whatever took its place, and the test that kept it fails here.
VT_REUSE_ADDRESSES=1 run_tests build
beside_done

step "sanitizer build: every test; beside it the ThreadSanitizer build (the tests that start threads)"
configure build-tsan clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$SAN_FLAGS" \
  -DVT_TSAN=ON -DVT_TESTS=threads -DVT_BUILD_BENCH=OFF -DVT_BUILD_SDL=OFF \
  -DVT_CLANG_PCH="$PCH" -DVT_DEMO_KIT_FROM="$PWD/build"
beside cmake --build build-tsan -j "$JOBS"
run_tests build-asan
beside_done

# The ThreadSanitizer tests, the shortest run, have the fuzzing beside them: its budget is wall time,
# so it takes the same time whatever the tests leave it.
if [ -n "$FUZZ_SECONDS" ]; then
  step "ThreadSanitizer build: its tests; beside them fuzzing, ${FUZZ_SECONDS}s a target"
  beside env VT_FUZZ_BUILD_DIR=build-asan VT_FUZZ_JOBS="$JOBS" VT_FUZZ_PARALLEL="$JOBS" \
    scripts/fuzz.sh all "$FUZZ_SECONDS"
else
  step "ThreadSanitizer build: its tests; beside them fuzzing, ${FUZZ_BUDGET}s for all targets"
  beside env VT_FUZZ_BUILD_DIR=build-asan VT_FUZZ_JOBS="$JOBS" VT_FUZZ_PARALLEL="$JOBS" \
    VT_FUZZ_BUDGET="$FUZZ_BUDGET" VT_FUZZ_RUNS="$FUZZ_RUNS" scripts/fuzz.sh all
fi
run_tests build-tsan
beside_done
end_step

echo "== time of each step ($JOBS jobs) =="
printf '%s\n' "${STEPS[@]}"
