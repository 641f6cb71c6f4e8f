#!/usr/bin/env bash
# Smoke test of the SDL backend under Xvfb: the real backend opens its window and presents a
# known frame, which is read back from the X server and checked.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/tests/platform/sdl_smoke ]; then
  echo "sdl smoke: not built yet"
  exit 0
fi
xvfb-run -a -s "-screen 0 1024x768x24" build/tests/platform/sdl_smoke
