// Shared set-up of the render tests: a deterministic hue table, the start-up tables, quiet
// reporting, and small helpers to build records with the data kit's encoders.
#pragma once

#include "VectorWidths.h"
#include "core/VTReport.h"
#include "datakit/ArtEncoders.h"
#include "render/BlendTables.h"
#include "render/DirtyRects.h"
#include "render/HueManager.h"
#include "render/Pixel.h"
#include "render/RenderOptions.h"
#include "render/SpanKernels.h"
#include "render/Spans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rendertest {

// The world view as the display shows it: the ring buffer unwrapped from its start.
inline std::vector<render::Pixel> UnwrappedScreen(const std::vector<render::Pixel>& ring)
{
    std::vector<render::Pixel> out(ring.size());
    const size_t start = static_cast<size_t>(DirtyRects::Start());
    for (size_t i = 0; i < ring.size(); ++i)
        out[i] = ring[(start + i) % ring.size()];
    return out;
}

// Row r colour i: a recognisable value that differs per row and per index and is never 0.
inline uint16_t TestHueColour(int row, int index)
{
    return static_cast<uint16_t>(((row * 7 + index) % 31 + 1) << 10 | (index << 5) | ((row % 31) + 1));
}

inline void FillTestHues()
{
    render::HueManager::Clear();
    for (int r = 0; r < render::HueManager::HUE_ROWS; ++r)
        for (int i = 0; i < 32; ++i)
            render::HueManager::state().table[r].colors[i] = TestHueColour(r, i);
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VTReport::setEchoToStderr(false);
        render::RenderOptions::resetDefaults();
        render::BuildRenderTables();
        render::SelectBlendTable(1);
        render::SetCurrentHue(0);
        render::ResetStipplePhase();
        FillTestHues();
    }
    void TearDown() override { render::RenderOptions::resetDefaults(); }
};

// A destination filled with a pattern so that untouched pixels are recognisable.
inline std::vector<uint16_t> PatternBuffer(int width, int height)
{
    std::vector<uint16_t> buf(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<uint16_t>((i * 2654435761u >> 7) & 0x7FFF);
    return buf;
}

} // namespace rendertest
