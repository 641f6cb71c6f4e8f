// Compares a drawn 16-bit frame with a PNG under tests/render/golden (or another folder). On a
// mismatch the actual frame is written beside it (".actual.png"); with VT_UPDATE_GOLDEN set the
// golden file is rewritten instead, for changes of the pictures that are meant.
#pragma once

#include "platform/Display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace rendertest {

// `folder` is relative to the tests folder.
::testing::AssertionResult MatchesGolden(const std::string& name, const uint16_t* pixels, int width,
                                         int height, platform::PixelLayout layout,
                                         const std::string& folder = "render/golden");

} // namespace rendertest
