#!/usr/bin/env bash
# Smoke test of the SDL backend under Xvfb: the real backend opens its window and presents a
# known frame, which is read back from the X server and checked pixel for pixel. A screenshot of
# the virtual screen is left in build/sdl-smoke.png (or $VT_SMOKE_SHOT) for a look at the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

JOBS=$(nproc)
[ "$JOBS" -gt 4 ] && JOBS=4
CC=clang CXX=clang++ cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS" --target sdl_smoke

shot="${VT_SMOKE_SHOT:-$PWD/build/sdl-smoke.png}"
echo "== SDL smoke test under Xvfb =="
xvfb-run -a -s "-screen 0 1024x768x24" build/tests/platform/sdl_smoke "$shot"

cmake --build build -j "$JOBS" --target client_smoke
client_shot="${VT_CLIENT_SMOKE_SHOT:-$PWD/build/client-smoke.png}"
echo "== client smoke test under Xvfb =="
xvfb-run -a -s "-screen 0 1024x768x24" build/tests/app/client_smoke "$client_shot"
