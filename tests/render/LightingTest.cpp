// The lighting passes: the ambient darkness rules, the colour of each light, the light files'
// checks, and the passes over a white back buffer with one light shape of constant value placed
// by hand, so every lit and unlit pixel has a known value.
#include "render/Lighting.h"
#include "VectorWidths.h"
#include "datakit/MobileDemo.h"
#include "datakit/WorldDemo.h"
#include "render/ArtImage.h"
#include "render/ShadeTable.h"
#include "world/ObjectFixture.h"

#include <array>
#include <tuple>
#include <vector>

namespace {

using W = datakit::DemoWorld;

TEST(LightingLevels, AmbientDarkness)
{
    struct Case {
        bool coloured;
        int overall, personal;
        bool darkNights, ghost;
        int darkness;
    } cases[] = {
        {true, 20, 0, false, false, 20}, {false, 20, 0, false, false, 20}, {true, 20, 0, false, true, 0},
        {false, 20, 0, false, true, 0},  {true, 20, 5, false, false, 15},  {true, 40, 0, false, false, 31},
        {true, 2, 5, false, false, 0},   {true, 12, 0, true, false, 30},   {true, 11, 0, true, false, 11},
        {false, 13, 8, true, false, 10}, {false, 13, 0, true, false, 24},  {false, 12, 0, true, false, 12},
        {false, 13, 10, true, false, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lighting::AmbientDarkness(c.coloured, c.overall, c.personal, c.darkNights, c.ghost),
                  c.darkness)
            << (c.coloured ? "coloured " : "plain ") << c.overall << " - " << c.personal
            << (c.darkNights ? " dark nights" : "") << (c.ghost ? " ghost" : "");
}

TEST(LightingLevels, ColourCodeByGraphic)
{
    const std::pair<int, int> cases[] = {
        {100, 666}, {4012, 30},  {4017, 60}, {5703, 61}, {7979, 40},  {2578, 30},  {2590, 666}, {3555, 31},
        {6220, 61}, {6570, 666}, {7886, 1},  {8148, 2},  {3948, 2},   {3630, 62},  {3634, 40},  {3680, 6},
        {4900, 31}, {14620, 1},  {14700, 6}, {15880, 1}, {15920, 31}, {12500, 31},
    };
    for (auto [graphic, code] : cases)
        EXPECT_EQ(lighting::ColourCode(graphic), code) << graphic;
}

TEST(LightingLevels, ChannelAmountsClampTheLightValue)
{
    struct Case {
        int code, value, red, green, blue;
    } cases[] = {
        {666, 10, 10, 10, 10}, {666, -5, 0, 0, 0}, {666, 40, 31, 31, 31}, {2, 11, 5, 5, 11},
        {30, 13, 30, 15, 0},   {31, 20, 6, 3, 0},  {1, 31, 0, 28, 0},     {6, 31, 8, 0, 28},
        {40, 7, 7, 0, 0},      {60, 17, 2, 2, 0},  {61, 31, 27, 27, 0},   {62, 8, 1, 1, 1},
    };
    for (const Case& c : cases) {
        int r = -1, g = -1, b = -1;
        lighting::ColourAmounts(c.code, c.value, r, g, b);
        EXPECT_EQ(r, c.red) << c.code << " " << c.value;
        EXPECT_EQ(g, c.green) << c.code << " " << c.value;
        EXPECT_EQ(b, c.blue) << c.code << " " << c.value;
    }
}

// Index entries {offset, length, width, height} little-endian, as the light index stores them.
std::vector<uint8_t> LightIndex(const std::vector<std::array<uint32_t, 4>>& entries)
{
    std::vector<uint8_t> out;
    for (const auto& e : entries) {
        for (int i = 0; i < 2; ++i)
            for (int b = 0; b < 4; ++b)
                out.push_back(static_cast<uint8_t>(e[i] >> (8 * b)));
        for (int i = 2; i < 4; ++i)
            for (int b = 0; b < 2; ++b)
                out.push_back(static_cast<uint8_t>(e[i] >> (8 * b)));
    }
    return out;
}

TEST(LightFiles, ShapesAreCheckedAgainstTheirEntryAndTheDataFile)
{
    const std::vector<uint8_t> data(100, 7);
    const std::vector<uint8_t> index = LightIndex({
        {0, 100, 10, 10},          // 0: fits exactly
        {50, 50, 5, 10},           // 1: the second half
        {0, 99, 10, 10},           // 2: larger than its own length
        {60, 100, 10, 10},         // 3: past the data file
        {0, 100, 0, 10},           // 4: no width
        {0xFFFFFFFF, 0, 10, 10},   // 5: absent
        {0xFFFFFFF0, 100, 10, 10}, // 6: an offset that wraps 32 bits
    });
    const std::pair<int, bool> cases[] = {{0, true},  {1, true},  {2, false}, {3, false},  {4, false},
                                          {5, false}, {6, false}, {7, false}, {-1, false}, {100, false}};
    for (auto [id, found] : cases) {
        LightShape shape;
        EXPECT_EQ(thelightthingie::FindShape(index.data(), index.size(), data.data(), data.size(), id, shape),
                  found)
            << id;
        if (found) {
            EXPECT_GE(shape.values, reinterpret_cast<const int8_t*>(data.data()));
            EXPECT_LE(shape.values + shape.width * shape.height,
                      reinterpret_cast<const int8_t*>(data.data() + 100));
        }
    }
    // An id past 99 gives no light even when the index holds it.
    std::vector<uint8_t> big = LightIndex(std::vector<std::array<uint32_t, 4>>(101, {0, 100, 10, 10}));
    LightShape shape;
    EXPECT_TRUE(thelightthingie::FindShape(big.data(), big.size(), data.data(), data.size(), 99, shape));
    EXPECT_FALSE(thelightthingie::FindShape(big.data(), big.size(), data.data(), data.size(), 100, shape));
}

// The passes over a white 128 x 96 buffer; one 20 x 20 light shape of value 10 (id 3).
class LightingPass : public ObjectFixture {
protected:
    static constexpr int BW = 128;
    static constexpr int BH = 96;
    static constexpr int SHAPE = 20;
    static constexpr uint16_t WHITE = 0x7FFF;

    void SetUp() override
    {
        ObjectFixture::SetUp();
        render::ShadeTable::Build();
        shapeData.assign(SHAPE * SHAPE, 10);
        shapeIndex = LightIndex({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, SHAPE * SHAPE, SHAPE, SHAPE}});
        thelightthingie::SetShapeData(shapeIndex.data(), shapeIndex.size(), shapeData.data(),
                                      shapeData.size());
        pixels.assign(static_cast<size_t>(BW) * BH, WHITE);
        render::SetDrawTarget(pixels.data(), BW);
        Options::state().DarkNights = 0;
        Options::state().Use565 = 0;
    }
    void TearDown() override
    {
        render::SetDrawTarget(nullptr, 0);
        thelightthingie::SetShapeData(nullptr, 0, nullptr, 0);
        CObjectManager::AddGlobalLight(-31, false);
        Options::state().Use565 = 0;
        ObjectFixture::TearDown();
    }

    // A torch lying at (x, y, z) with light id 3, its anchor put at screen (column, row): the
    // shape then covers columns column - 10 to column + 9, rows row - 32 to row - 13.
    CDynamicObj* torchAt(int x, int y, int z, int column, int row)
    {
        CObjectManager::HandleMove(itemSerial(0x500), datakit::MobileDemo::TORCH, 0, 1, x, y, z, 3, 0, 0);
        DrawManager::State& ds = DrawManager::state();
        ds.viewOffsetX = (x - y + DrawManager::FacetWidth()) * 22 - column;
        ds.viewOffsetY = (x + y) * 22 - z * 4 + 43 - row;
        return CObjectManager::GetObjBySerial(itemSerial(0x500));
    }

    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * BW + x]; }
    // The pixels made from input(index), then the plain or the coloured pass over `rect`.
    template <class Input>
    void passOver(const render::Rect& rect, bool coloured, bool to565, const Input& input)
    {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = input(i);
        Options::state().Use565 = to565;
        if (coloured)
            DrawManager::LightRectColored(rect);
        else
            DrawManager::LightRect(rect);
    }
    // Every pixel value, in both passes and layouts, under the ambient darkness alone.
    void shadesEveryColourUnder(int darkness);
    static uint16_t grey(int level) { return static_cast<uint16_t>(level << 10 | level << 5 | level); }

    std::vector<uint8_t> shapeData;
    std::vector<uint8_t> shapeIndex;
    std::vector<uint16_t> pixels;
};

TEST_F(LightingPass, PlainLightAcrossTheBlockBorder)
{
    CObjectManager::AddGlobalLight(20, false);
    // Centred on column 64, the shape straddles the two blocks of a 100-wide rectangle.
    torchAt(34, 34, 0, 64, 60);
    DrawManager::LightRect(render::Rect{0, 0, 100, 96});
    const uint16_t dark = grey(31 * 12 / 32); // darkness 20
    const uint16_t lit = grey(31 * 22 / 32);  // darkness 20 - 10
    EXPECT_EQ(at(63, 30), lit);
    EXPECT_EQ(at(64, 30), lit);
    EXPECT_EQ(at(54, 28), lit);
    EXPECT_EQ(at(73, 47), lit);
    EXPECT_EQ(at(53, 30), dark);
    EXPECT_EQ(at(74, 30), dark);
    EXPECT_EQ(at(60, 27), dark);
    EXPECT_EQ(at(60, 48), dark);
    EXPECT_EQ(at(99, 95), dark);
    EXPECT_EQ(at(100, 30), WHITE) << "outside the rectangle";
}

TEST_F(LightingPass, ColouredTorchTintsByItsGraphic)
{
    CObjectManager::AddGlobalLight(20, false);
    torchAt(34, 34, 0, 40, 60);
    DrawManager::LightRectColored(render::Rect{0, 0, 128, 96});
    // Torch graphic 2578: colour code 30, value 10 takes 23 red (all 20), 11 green, no blue.
    const uint16_t lit = static_cast<uint16_t>(31 << 10 | (31 * 23 / 32) << 5 | (31 * 12 / 32));
    EXPECT_EQ(at(40, 40), lit);
    EXPECT_EQ(at(10, 10), grey(31 * 12 / 32));
}

TEST_F(LightingPass, ARoofMoreThanFourAboveInTheCellSouthEastKeepsTheLightIn)
{
    CObjectManager::AddGlobalLight(20, false);
    torchAt(34, 34, 0, 64, 60);
    const uint16_t dark = grey(31 * 12 / 32);
    CObjectManager::HandleMove(itemSerial(0x501), W::FLOOR, 0, 1, 35, 35, 4, 0, 0, 0);
    DrawManager::LightRect(render::Rect{0, 0, 128, 96});
    EXPECT_NE(at(64, 40), dark) << "4 above does not cover it";
    pixels.assign(pixels.size(), WHITE);
    CObjectManager::HandleMove(itemSerial(0x502), W::FLOOR, 0, 1, 35, 35, 5, 0, 0, 0);
    DrawManager::LightRect(render::Rect{0, 0, 128, 96});
    EXPECT_EQ(at(64, 40), dark);
}

TEST_F(LightingPass, NoDarknessLeavesPixelsOrConvertsThemTo565)
{
    torchAt(34, 34, 0, 64, 60);
    DrawManager::LightRectColored(render::Rect{0, 0, 128, 96});
    EXPECT_EQ(at(64, 40), WHITE);
    Options::state().Use565 = 1;
    DrawManager::LightRect(render::Rect{0, 0, 128, 96});
    EXPECT_EQ(at(5, 5), 0xFFDF);
}

// The passes at each vector width the processor has.
class LightingPassAtWidth : public LightingPass, public ::testing::WithParamInterface<int> {};

// Every colour, in both passes and both pixel layouts, darkened as the shade table says, from the
// lightest darkness to the deepest: the passes shade 16 or 32 pixels at a time, so the rectangle
// starts and ends off that stride. The colours come once more with a black stretch in each row,
// which the passes may leave as it is: 8 to 80 pixels long and starting at another column in
// each row, so that some steps are wholly black and others only partly.
TEST_P(LightingPassAtWidth, EveryColourIsShadedAsTheShadeTableSays)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    const rendertest::ScopedVectorWidth width(bits);
    for (const int darkness : {1, 13, 31})
        shadesEveryColourUnder(darkness);
}

void LightingPass::shadesEveryColourUnder(int darkness)
{
    CObjectManager::AddGlobalLight(darkness, false);
    const render::Rect rect{3, 0, BW - 2, BH};
    const auto& shade = render::ShadeTable::state().entry[darkness];
    const auto colours = [](size_t i) { return static_cast<uint16_t>(i * 2731 + i / 4096); };
    const auto blackStretches = [](size_t i) {
        const size_t x = i % BW, y = i / BW, first = y * 13 % 48, length = 8 + y % 4 * 24;
        return static_cast<uint16_t>(x >= first && x < first + length ? 0 : i * 2731 + i / 4096);
    };
    for (const auto& input : {+colours, +blackStretches}) {
        for (const bool coloured : {false, true}) {
            for (const bool to565 : {false, true}) {
                passOver(rect, coloured, to565, input);
                int wrong = 0;
                for (int y = 0; y < BH; ++y)
                    for (int x = 0; x < BW; ++x) {
                        const size_t i = static_cast<size_t>(y) * BW + x;
                        const uint16_t p = input(i);
                        uint16_t want = p;
                        if (x >= rect.left && x < rect.right) {
                            const int r = shade[(p >> 10) & 31], g = shade[(p >> 5) & 31], b = shade[p & 31];
                            want = static_cast<uint16_t>(to565 ? r << 11 | g << 6 | b : r << 10 | g << 5 | b);
                        }
                        wrong += at(x, y) != want;
                    }
                EXPECT_EQ(wrong, 0) << "darkness " << darkness << ", coloured " << coloured << ", 565 "
                                    << to565 << (input == +colours ? "" : ", black stretches");
            }
        }
    }
    CObjectManager::AddGlobalLight(-darkness, false);
}

INSTANTIATE_TEST_SUITE_P(Widths, LightingPassAtWidth, ::testing::ValuesIn(render::VECTOR_WIDTHS),
                         rendertest::WidthName);

// Six lights of one 40 x 30 shape whose values run 0 to 15 across it, overlapping each other,
// reaching over a band's border and past three edges of a rectangle off the vector stride: each
// pixel, in both passes and layouts, is shaded by the ambient level plus what every light that
// covers it adds there (at most 32), and a pixel no light reaches by the ambient level alone. The
// lights are torches, whose coloured light is red and green, lamps, whose light takes the same
// from each channel, or both, the lamps' light then adding up with the torches' where they meet.
// Passes under two darknesses take turns, so that each starts from its own ambient level and
// none from what the one before it left.
TEST_P(LightingPassAtWidth, OverlappingLightsAddUpPixelByPixel)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    const rendertest::ScopedVectorWidth width(bits);
    constexpr int SW = 40, SH = 30;
    shapeData.resize(SW * SH);
    for (int i = 0; i < SW * SH; ++i)
        shapeData[i] = static_cast<uint8_t>((i * 7 + i / SW) % 16);
    shapeIndex = LightIndex({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, SW * SH, SW, SH}});
    thelightthingie::SetShapeData(shapeIndex.data(), shapeIndex.size(), shapeData.data(), shapeData.size());
    constexpr int T = datakit::MobileDemo::TORCH, L = W::LAMP;
    const struct {
        const char* name;
        int graphics[6];
    } kinds[] = {
        {"torches", {T, T, T, T, T, T}},
        {"lamps", {L, L, L, L, L, L}},
        {"torches and lamps", {T, L, T, L, L, T}},
    };
    // Cells beside the first light's, as (east, south) steps: each moves its anchor 22 columns
    // and 22 rows on the screen.
    const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {2, -1}, {-2, 0}};
    const render::Rect rect{3, 1, BW - 3, BH - 1};
    const auto input = [](size_t i) { return static_cast<uint16_t>(i * 2731 + i / 4096); };
    for (const auto& kind : kinds) {
        torchAt(34, 34, 0, 61, 60);
        std::vector<render::Rect> shapes;
        int amounts[6][3][16];
        for (size_t i = 0; i < std::size(cells); ++i) {
            const auto [east, south] = cells[i];
            CObjectManager::HandleMove(itemSerial(0x500 + static_cast<uint32_t>(i)), kind.graphics[i], 0, 1,
                                       34 + east, 34 + south, 0, 3, 0, 0);
            const int column = 61 + (east - south) * 22, row = 60 + (east + south) * 22;
            shapes.push_back(
                render::Rect{column - SW / 2, row - SH / 2 - 22, column + SW / 2, row + SH / 2 - 22});
            for (int v = 0; v < 16; ++v)
                lighting::ColourAmounts(lighting::ColourCode(kind.graphics[i]), v, amounts[i][0][v],
                                        amounts[i][1][v], amounts[i][2][v]);
        }
        for (const auto& [coloured, to565, darkness] : {std::tuple{false, false, 20},
                                                        {true, false, 9},
                                                        {true, false, 20},
                                                        {false, true, 9},
                                                        {true, true, 20},
                                                        {true, true, 9},
                                                        {false, true, 20},
                                                        {false, false, 9}}) {
            CObjectManager::AddGlobalLight(darkness - CObjectManager::GlobalLight(), false);
            const int ambientLevel = 32 - darkness;
            passOver(rect, coloured, to565, input);
            int wrong = 0, lit = 0;
            for (int y = 0; y < BH; ++y) {
                for (int x = 0; x < BW; ++x) {
                    const size_t i = static_cast<size_t>(y) * BW + x;
                    const uint16_t p = input(i);
                    uint16_t want = p;
                    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
                        int level[3] = {ambientLevel, ambientLevel, ambientLevel};
                        for (size_t k = 0; k < shapes.size(); ++k) {
                            const render::Rect& s = shapes[k];
                            if (x < s.left || x >= s.right || y < s.top || y >= s.bottom)
                                continue;
                            const int v = shapeData[static_cast<size_t>(y - s.top) * SW + (x - s.left)];
                            for (int c = 0; c < 3; ++c)
                                level[c] = std::min(32, level[c] + (coloured ? amounts[k][c][v] : v));
                        }
                        lit += level[0] != ambientLevel;
                        const int r = ((p >> 10) & 31) * level[0] >> 5, g = ((p >> 5) & 31) * level[1] >> 5,
                                  b = (p & 31) * level[2] >> 5;
                        want = static_cast<uint16_t>(to565 ? r << 11 | g << 6 | b : r << 10 | g << 5 | b);
                    }
                    wrong += at(x, y) != want;
                }
            }
            EXPECT_EQ(wrong, 0) << kind.name << ", coloured " << coloured << ", 565 " << to565
                                << ", darkness " << darkness;
            EXPECT_GT(lit, 2000) << "the lights reach the rectangle";
        }
    }
}

// Lights under each wide copy of the passes: the same pixels as the narrow one's, across lit and
// unlit blocks, in both pixel layouts and a rectangle off the vector stride.
class LightingPassAgainstNarrow : public LightingPass, public ::testing::WithParamInterface<int> {};

TEST_P(LightingPassAgainstNarrow, EveryCopyOfThePassesLightsAlike)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    CObjectManager::AddGlobalLight(20, false);
    torchAt(34, 34, 0, 61, 60);
    const render::Rect rect{5, 1, BW - 3, BH - 1};
    for (const bool to565 : {false, true}) {
        Options::state().Use565 = to565;
        for (const bool coloured : {false, true}) {
            std::vector<uint16_t> narrow;
            for (const int inUse : {128, bits}) {
                const rendertest::ScopedVectorWidth width(inUse);
                for (size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = static_cast<uint16_t>(i * 2731 + i / 4096);
                if (coloured)
                    DrawManager::LightRectColored(rect);
                else
                    DrawManager::LightRect(rect);
                if (inUse == 128)
                    narrow = pixels;
                else
                    EXPECT_EQ(pixels, narrow) << "coloured " << coloured << ", 565 " << to565 << ", " << bits;
            }
            if (to565)
                continue;
            // Under the light a pixel is brighter than the ambient darkness alone would leave it.
            const size_t lit = static_cast<size_t>(40) * BW + 61;
            const uint16_t p = static_cast<uint16_t>(lit * 2731 + lit / 4096);
            const auto& shade = render::ShadeTable::state().entry[20];
            const uint16_t ambientOnly = static_cast<uint16_t>(shade[(p >> 10) & 31] << 10 |
                                                               shade[(p >> 5) & 31] << 5 | shade[p & 31]);
            EXPECT_NE(narrow[lit], ambientOnly) << "coloured " << coloured;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, LightingPassAgainstNarrow,
                         ::testing::ValuesIn(rendertest::WIDE_VECTOR_WIDTHS), rendertest::WidthName);

// A light value below zero, outside the file's 0-31, adds darkness in the plain pass up to the
// deepest, 31; the coloured pass reads it as 0. Without darkness the plain pass leaves the
// rectangle as drawn (a choice the architecture notes record).
TEST_F(LightingPass, ALightValueBelowZeroDarkensOnlyThePlainPass)
{
    shapeData.assign(SHAPE * SHAPE, static_cast<uint8_t>(-10));
    thelightthingie::SetShapeData(shapeIndex.data(), shapeIndex.size(), shapeData.data(), shapeData.size());
    const struct {
        bool coloured;
        int overall;
        uint16_t lit;
    } cases[] = {
        {false, 0, WHITE},              // no darkness: the pass leaves the pixels
        {false, 20, grey(31 * 2 / 32)}, // darkness 20 + 10
        {false, 25, grey(31 * 1 / 32)}, // darkness 25 + 10, capped at 31
        {true, 0, WHITE},               // the value counts as 0
        {true, 20, grey(31 * 12 / 32)}, // darkness 20, as around the light
    };
    torchAt(34, 34, 0, 64, 60);
    for (const auto& c : cases) {
        CObjectManager::AddGlobalLight(-31, false);
        CObjectManager::AddGlobalLight(c.overall, false);
        passOver(render::Rect{0, 0, 128, 96}, c.coloured, false, [](size_t) { return WHITE; });
        const char* pass = c.coloured ? "coloured" : "plain";
        EXPECT_EQ(at(64, 40), c.lit) << pass << " pass, overall " << c.overall;
        EXPECT_EQ(at(5, 5), c.overall == 0 ? WHITE : grey(31 * (32 - c.overall) / 32))
            << pass << " pass, overall " << c.overall;
    }
}

TEST_F(LightingPass, AGhostSeesNoDarkness)
{
    CObjectManager::AddGlobalLight(20, false);
    player->ghost = 1;
    DrawManager::LightRect(render::Rect{0, 0, 128, 96});
    EXPECT_EQ(at(5, 5), WHITE);
}

} // namespace
