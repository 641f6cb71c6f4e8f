#!/bin/sh
# Rewrites the golden images of the render tests from the current drawing code. Run it only when a
# change of the pictures is intended, then look at the new PNG files before committing them.
# Usage: tests/render/update_golden.sh [build-directory]
set -e
build=${1:-build}
cmake --build "$build" --target render_golden_tests
VT_UPDATE_GOLDEN=1 "$build/tests/render/render_golden_tests"
