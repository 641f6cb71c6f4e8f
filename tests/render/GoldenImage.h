// Compares a drawn 16-bit frame with a PNG under tests/render/golden. On a mismatch the actual
// frame is written beside it (".actual.png"); with VT_UPDATE_GOLDEN set the golden file is
// rewritten instead, for changes of the pictures that are meant.
#pragma once

#include "platform/Display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace rendertest {

::testing::AssertionResult MatchesGolden(const std::string& name, const uint16_t* pixels, int width,
                                         int height, platform::PixelLayout layout);

} // namespace rendertest
