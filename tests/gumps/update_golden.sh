#!/bin/sh
# Rewrites the golden images of the window framework from the current drawing code. Run it only
# when a change of the pictures is intended, then look at the new PNG files before committing them.
# Usage: tests/gumps/update_golden.sh [build-directory]
set -e
build=${1:-build}
cmake --build "$build" --target gumps_golden_tests
VT_UPDATE_GOLDEN=1 "$build/tests/gumps/gumps_golden_tests" --gtest_filter='DesktopGolden.*:WorldInputGolden.*:ServerGumpGolden.*:EffectsGolden.*'
