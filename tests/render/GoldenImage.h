// Compares a drawn 16-bit frame with a PNG under tests/render/golden (or another folder). On a
// mismatch the actual frame is written under the same folder of TestOutputDir() in the build folder
// (".actual.png"); with VT_UPDATE_GOLDEN set the golden file is rewritten instead, for changes of
// the pictures that are meant.
#pragma once

#include "platform/Display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rendertest {

// `folder` is relative to the tests folder.
::testing::AssertionResult MatchesGolden(const std::string& name, const uint16_t* pixels, int width,
                                         int height, platform::PixelLayout layout,
                                         const std::string& folder = "render/golden");

// Rows of a frame to compare: from `top`, `count` of them (0: down to the bottom).
struct FrameRows {
    int top = 0;
    int count = 0;
};

// MatchesGolden for a captured width x height frame (or the band `rows` of it): an empty frame
// fails as "nothing was presented", one of another size says how many pixels it holds.
::testing::AssertionResult FrameMatchesGolden(const std::string& name, const std::vector<uint16_t>& frame,
                                              int width, int height, const std::string& folder,
                                              FrameRows rows = {},
                                              platform::PixelLayout layout = platform::PixelLayout::RGB555);

// Runs `draw` and returns the frame it presents through the test shell (the last one, when it
// presents more than once; empty when it presents none).
template <class Shell, class Draw> std::vector<uint16_t> PresentedFrame(Shell& shell, Draw&& draw)
{
    std::vector<uint16_t> presented;
    shell.onPresent = [&] { presented = shell.picture(); };
    std::forward<Draw>(draw)();
    shell.onPresent = nullptr;
    return presented;
}

// Compares the frame `draw` presents with the golden picture `name` in `folder`.
template <class Shell, class Draw>
::testing::AssertionResult PresentedFrameMatches(Shell& shell, Draw&& draw, const std::string& name,
                                                 const std::string& folder, FrameRows rows = {})
{
    return FrameMatchesGolden(name, PresentedFrame(shell, std::forward<Draw>(draw)), shell.width,
                              shell.height, folder, rows);
}

} // namespace rendertest
