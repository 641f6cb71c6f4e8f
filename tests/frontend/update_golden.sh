#!/bin/sh
# Rewrites the golden images of the front-end screens from the current drawing code. Run it only
# when a change of the pictures is intended, then look at the new PNG files before committing them.
# Usage: tests/frontend/update_golden.sh [build-directory]
set -e
build=${1:-build}
cmake --build "$build" --target frontend_golden_tests
VT_UPDATE_GOLDEN=1 "$build/tests/frontend/frontend_golden_tests"
