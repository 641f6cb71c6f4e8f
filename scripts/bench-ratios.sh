#!/usr/bin/env bash
# The drawing benchmarks as ratios to a frame copy measured in the same run (BM_MemcpyFrame of the
# same size), each beside its goal: the window desktop, the world frame, the world with 100
# mobiles and lighting, the plain span copy and the world with effects and rain (its own counter
# frame_per_memcpy). It fails when a ratio is more than twice its goal: a regression of that size
# is no machine's noise. Not part of CI's pass or fail, since a busy machine can halve any figure;
# run it before each stop that touches drawing, on a quiet machine.
#
#   scripts/bench-ratios.sh                  # pinned to the last processor, medians of 3 runs
#   BENCH_CPU=3 BENCH_REPS=5 BENCH_MIN_TIME=0.5 scripts/bench-ratios.sh
#
# It uses build/bench/vtbench (built here if missing).
set -euo pipefail
cd "$(dirname "$0")/.."

CPU=${BENCH_CPU:-$(($(nproc) - 1))}
REPS=${BENCH_REPS:-3}
MIN_TIME=${BENCH_MIN_TIME:-0.3}
BENCH=build/bench/vtbench
if [ ! -x "$BENCH" ]; then
  CC=clang CXX=clang++ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j 4 --target vtbench
fi

FILTER='^BM_MemcpyFrame/(640/480|1920/1080)$|^BM_GumpDesktop/1920/1080$|^BM_WorldFrame/640/480$|^BM_WorldFrameMobiles/1920/1080$|^BM_SpanCopy$|^BM_WorldFrameEffects/640/480$'
JSON=$(mktemp)
trap 'rm -f "$JSON"' EXIT
PIN=()
command -v taskset >/dev/null && PIN=(taskset -c "$CPU")
"${PIN[@]}" "$BENCH" --benchmark_filter="$FILTER" --benchmark_min_time="$MIN_TIME" \
  --benchmark_repetitions="$REPS" --benchmark_format=json >"$JSON" 2>/dev/null

python3 - "$JSON" <<'EOF'
import json, statistics, sys

runs = {}
counters = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name = b["run_name"]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
    runs.setdefault(name, []).append(b["cpu_time"] * scale)
    if "frame_per_memcpy" in b:
        counters.setdefault(name, []).append(b["frame_per_memcpy"])

def median(name):
    if name not in runs:
        sys.exit(f"bench-ratios: {name} did not run")
    return statistics.median(runs[name])

# name, reference, goal (the frame's time over the reference's)
rows = [
    ("BM_GumpDesktop/1920/1080", "BM_MemcpyFrame/1920/1080", 5.0),
    ("BM_WorldFrame/640/480", "BM_MemcpyFrame/640/480", 10.0),
    ("BM_WorldFrameMobiles/1920/1080", "BM_MemcpyFrame/1920/1080", 8.0),
    ("BM_SpanCopy", "BM_MemcpyFrame/640/480", 1.5),
    ("BM_WorldFrameEffects/640/480", None, 15.0),
]
failed = False
print(f"{'benchmark':34} {'ratio':>7} {'goal':>6} {'limit':>6}")
for name, reference, goal in rows:
    if reference:
        ratio = median(name) / median(reference)
    else:
        if name not in counters:
            sys.exit(f"bench-ratios: {name} did not run")
        ratio = statistics.median(counters[name])
    verdict = ""
    if ratio > 2 * goal:
        verdict = "  FAIL: more than twice the goal"
        failed = True
    elif ratio > goal:
        verdict = "  over the goal"
    print(f"{name:34} {ratio:7.1f} {goal:6.1f} {2 * goal:6.1f}{verdict}")
sys.exit(1 if failed else 0)
EOF
