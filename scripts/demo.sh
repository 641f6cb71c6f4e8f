#!/usr/bin/env bash
# Builds the client, writes the data kit's demo installation into demo-install/ and runs the real
# start-up against it. With a display it opens the client window; without one it runs headless
# for a few seconds and writes the presented frames as PNG files into demo-frames/. Quitting
# (closing the window) runs the shutdown in reverse order; the log is demo-home/VTReport0.log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
JOBS=$(nproc)
[ "$JOBS" -gt 4 ] && JOBS=4
cmake --build build -j "$JOBS" --target vtclient datakit

# A game installation named by the caller is only ever read; the synthetic one is written only
# into the demo's own folder.
if [ -z "${VT_INSTALL_DIR:-}" ]; then
  export VT_INSTALL_DIR="$PWD/demo-install"
  build/tools/datakit/datakit "$VT_INSTALL_DIR"
fi

export VT_HOME="${VT_HOME:-$PWD/demo-home}"
mkdir -p "$VT_HOME"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export VT_PLATFORM=headless
  export VT_HEADLESS_TICKS="${VT_HEADLESS_TICKS:-100}"
  export VT_HEADLESS_FRAMES="${VT_HEADLESS_FRAMES:-$PWD/demo-frames}"
  mkdir -p "$VT_HEADLESS_FRAMES"
  rm -f "$VT_HEADLESS_FRAMES"/frame*.png
  echo "No display: running headless, frames go to $VT_HEADLESS_FRAMES"
fi
exec build/client/vtclient
