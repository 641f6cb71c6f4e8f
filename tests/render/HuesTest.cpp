/*
 * Checks how HueManager loads its table from bytes and picks the nearest hue for a colour. Both
 * tests work on the table in the manager's shared state, which the second clears before setting
 * single entries.
 */
#include "RenderTestSupport.h"

#include <cstdio>
#include <cstring>

using namespace render;
using rendertest::RenderTest;

namespace {

// Builds a file image in which a four-byte header precedes every eight entries, so ten entries
// carry two headers. The header bytes are not zero, so reading them as colours would show.
std::vector<uint8_t> HuesFile(int entries, const std::function<void(int, HueEntry&)>& fill)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < entries; ++i) {
        if (i % 8 == 0)
            out.insert(out.end(), {0xAA, 0xBB, 0xCC, 0xDD});
        HueEntry e{};
        fill(i, e);
        const auto* p = reinterpret_cast<const uint8_t*>(&e);
        out.insert(out.end(), p, p + sizeof(e));
    }
    return out;
}

class Hues : public RenderTest {};

TEST_F(Hues, LoadingSkipsGroupHeadersAndFixesColours)
{
    const auto file = HuesFile(10, [](int i, HueEntry& e) {
        for (int c = 0; c < 32; ++c)
            e.colors[c] = static_cast<uint16_t>(i * 32 + c);
        e.colors[5] = 0x8123;
    });
    HueManager::LoadFromBytes(file.data(), file.size());
    EXPECT_EQ(HueManager::state().table[0].colors[0], 1);          // 0 becomes 1
    EXPECT_EQ(HueManager::state().table[0].colors[5], 1);          // bit 15 becomes 1
    EXPECT_EQ(HueManager::state().table[8].colors[3], 8 * 32 + 3); // after the second header
    EXPECT_EQ(HueManager::state().table[9].colors[31], 9 * 32 + 31);
    EXPECT_EQ(HueManager::state().table[10].colors[7], 1); // past the short file: zero, then fixed
}

TEST_F(Hues, NearestHuePrefersTheFirstOfEqualCandidates)
{
    HueManager::Clear();
    HueManager::state().table[3].tableEnd = MakePixel(10, 10, 10); // hue number 4
    HueManager::state().table[4].tableEnd = MakePixel(10, 10, 12); // hue number 5
    HueManager::state().table[6].tableEnd = MakePixel(10, 10, 8);  // hue number 7, same distance as 5
    EXPECT_EQ(HueManager::FindNearestHue(MakePixel(10, 10, 10)), 4);
    // Hues 4 and 5 are both one step of blue away, and the lower number wins.
    EXPECT_EQ(HueManager::FindNearestHue(MakePixel(10, 10, 11)), 4);
    HueManager::state().table[3].tableEnd = 0;
    EXPECT_EQ(HueManager::FindNearestHue(MakePixel(10, 10, 10)), 5);
    HueManager::Clear();
    // Hue numbers are the table row plus one, which leaves 0 to mean that no hue was found.
    EXPECT_EQ(HueManager::FindNearestHue(0x7FFF), 0);
}

} // namespace
