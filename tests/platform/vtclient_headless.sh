#!/usr/bin/env bash
# Runs the client binary headless: it must present a frame per tick, quit after the tick budget
# with code 0, and refuse a second start while the first one's window is up.
set -euo pipefail
client="$1"
datakit="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The client starts against the data kit's installation.
"$datakit" "$work/install"
export VT_HOME="$work/home" VT_PLATFORM=headless VT_INSTALL_DIR="$work/install"
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$work/frames"
# The run keeps real time from the window's creation, so a loaded machine may drop late ticks
# (start-up after the window opens can take several), but never adds any.
VT_HEADLESS_TICKS=40 VT_HEADLESS_FRAMES="$work/frames" "$client" 2>/dev/null || { echo "run failed"; exit 1; }
frames=$(ls "$work/frames" | wc -l)
[ "$frames" -ge 1 ] && [ "$frames" -le 40 ] || { echo "expected 1 to 40 frames, got $frames"; exit 1; }
grep -q "headless backend, instance 0" "$VT_HOME/VTReport0.log" || { echo "no instance 0 log"; exit 1; }

# A long run holds the instance slot and, once its window is up, the window lock; a second start
# is then refused as a copy: its box, exit code 0, and a log of its own.
rm -f "$VT_HOME"/VTReport*.log
VT_HEADLESS_TICKS=200 "$client" 2>/dev/null &
first=$!
for _ in $(seq 200); do grep -qs "just before main program loop" "$VT_HOME/VTReport0.log" && break; sleep 0.05; done
rc=0
VT_HEADLESS_TICKS=1 "$client" 2>/dev/null || rc=$?
kill "$first" 2>/dev/null || true
wait "$first" 2>/dev/null || true
[ "$rc" -eq 0 ] || { echo "second start: expected exit code 0, got $rc"; exit 1; }
grep -q "Another copy of VT is already running!" "$VT_HOME/VTReport1.log" || { echo "refusal not logged"; exit 1; }
grep -q "instance 0" "$VT_HOME/VTReport0.log" || { echo "the refused start harmed instance 0's log"; exit 1; }
echo "vtclient headless: ok"
