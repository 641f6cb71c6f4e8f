#!/usr/bin/env bash
# The drawing benchmarks as ratios to a frame copy measured in the same run (BM_MemcpyFrame of the
# same size), each beside its goal: the window desktop, the world frame, the world with 100
# mobiles and lighting, the plain span copy and the world with effects and rain (its own counter
# frame_per_memcpy). It fails when a ratio is more than twice its goal: a regression of that size
# is no machine's noise. Not part of CI's pass or fail, since a busy machine can halve any figure;
# run it before each stop that touches drawing, on a quiet machine.
#
# The table comes once for each vector width the processor has (512, 256 and 128 bits, forced by
# VT_VECTOR_WIDTH; BENCH_WIDTHS names fewer), since a processor without the widest kernels draws
# through narrower ones.
#
# Each run is a process of its own, and the ratio printed is the median of the runs' ratios, with
# the lowest and highest beside it. On a shared machine the world frames, which read art and
# tables from the shared cache and memory, slow by up to a quarter for stretches of seconds while
# the frame copy, held in the processor's own cache, hardly moves: one process can fall wholly
# inside such a stretch, five spread over half a minute.
#
#   scripts/bench-ratios.sh                  # pinned to the last processor, median of 5 runs
#   BENCH_CPU=3 BENCH_REPS=7 BENCH_MIN_TIME=0.5 BENCH_WIDTHS="256 128" scripts/bench-ratios.sh
#
# It uses build/bench/vtbench (built here if missing).
set -euo pipefail
cd "$(dirname "$0")/.."

CPU=${BENCH_CPU:-$(($(nproc) - 1))}
REPS=${BENCH_REPS:-5}
MIN_TIME=${BENCH_MIN_TIME:-0.3}
BENCH=build/bench/vtbench
if [ ! -x "$BENCH" ]; then
  CC=clang CXX=clang++ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j 4 --target vtbench
fi

FILTER='^BM_MemcpyFrame/(640/480|1920/1080)$|^BM_GumpDesktop/1920/1080$|^BM_WorldFrame/640/480$|^BM_WorldFrameMobiles/1920/1080$|^BM_SpanCopy$|^BM_WorldFrameEffects/640/480$'
RUNS=$(mktemp -d)
trap 'rm -rf "$RUNS"' EXIT
PIN=()
command -v taskset >/dev/null && PIN=(taskset -c "$CPU")

# ran_width WIDTH: the width a run asked for WIDTH measures, as its report's context says (a width
# the processor lacks runs its widest).
ran_width() {
  VT_VECTOR_WIDTH=$1 "$BENCH" --benchmark_filter='^BM_MemcpyFrame/640/480$' --benchmark_min_time=0.01 \
    --benchmark_format=json 2>/dev/null |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["context"].get("vector_width", ""))'
}

failed=0
for width in ${BENCH_WIDTHS:-512 256 128}; do
  if [ "$(ran_width "$width")" != "$width" ]; then
    echo "($width-bit kernels: not on this processor)"
    continue
  fi
  mkdir -p "$RUNS/$width"
  for run in $(seq 1 "$REPS"); do
    VT_VECTOR_WIDTH=$width "${PIN[@]}" "$BENCH" --benchmark_filter="$FILTER" \
      --benchmark_min_time="$MIN_TIME" --benchmark_format=json >"$RUNS/$width/$run.json" 2>/dev/null
  done
  echo "$width-bit kernels:"
  python3 - "$RUNS/$width"/*.json <<'EOF' || failed=1
import json, statistics, sys

# One dictionary a run: benchmark name -> processor seconds, and the effects' own counter.
runs = []
for path in sys.argv[1:]:
    times, counters = {}, {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        times[b["run_name"]] = b["cpu_time"] * scale
        if "frame_per_memcpy" in b:
            counters[b["run_name"]] = b["frame_per_memcpy"]
    runs.append((times, counters))

def ratios(name, reference):
    out = []
    for times, counters in runs:
        if reference:
            if name not in times or reference not in times:
                sys.exit(f"bench-ratios: {name} or {reference} did not run")
            out.append(times[name] / times[reference])
        else:
            if name not in counters:
                sys.exit(f"bench-ratios: {name} did not run")
            out.append(counters[name])
    return out

# name, reference, goal (the frame's time over the reference's)
rows = [
    ("BM_GumpDesktop/1920/1080", "BM_MemcpyFrame/1920/1080", 5.0),
    ("BM_WorldFrame/640/480", "BM_MemcpyFrame/640/480", 10.0),
    ("BM_WorldFrameMobiles/1920/1080", "BM_MemcpyFrame/1920/1080", 8.0),
    ("BM_SpanCopy", "BM_MemcpyFrame/640/480", 1.5),
    ("BM_WorldFrameEffects/640/480", None, 15.0),
]
failed = False
print(f"{'benchmark':34} {'ratio':>7} {'lowest':>7} {'highest':>7} {'goal':>6} {'limit':>6}")
for name, reference, goal in rows:
    each = ratios(name, reference)
    ratio = statistics.median(each)
    verdict = ""
    if ratio > 2 * goal:
        verdict = "  FAIL: more than twice the goal"
        failed = True
    elif ratio > goal:
        verdict = "  over the goal"
    print(f"{name:34} {ratio:7.1f} {min(each):7.1f} {max(each):7.1f} {goal:6.1f} {2 * goal:6.1f}{verdict}")
sys.exit(1 if failed else 0)
EOF
  echo
done
exit "$failed"
