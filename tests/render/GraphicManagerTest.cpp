/*
 * Exercises GraphicManager's screen size, tile projection, colour tables, animation speeds,
 * palette and art updates, mostly with hand-made input and expected numbers. The results are read
 * back from static state that outlives a test, so the cases that change the screen size or the
 * view put it back afterwards. Records from the data kit encoders are fed to the loaders, and
 * ReportRecorder collects the message boxes so that a test can tell a refusal with a box from one
 * that only logs.
 */
#include "RenderTestSupport.h"
#include "ReportRecorder.h"

#include "datakit/AnimEncoders.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/ReportOnce.h"

using namespace render;
using rendertest::RenderTest;

namespace {

class GraphicTables : public RenderTest {};

TEST_F(GraphicTables, ScreenSizeIsOneOfTwo)
{
    // Only the exact pair 800 by 600 selects the large screen. A matching width alone (800, 480)
    // or a larger size (1024, 768) still gives 640 by 480.
    const struct {
        int w, h, wantW, wantH;
    } cases[] = {{800, 600, 800, 600}, {800, 480, 640, 480}, {1024, 768, 640, 480}, {640, 480, 640, 480}};
    for (const auto& c : cases) {
        GraphicManager::SetScreenSize(c.w, c.h);
        EXPECT_EQ(GraphicManager::GetScreenWidth(), c.wantW);
        EXPECT_EQ(GraphicManager::GetScreenHeight(), c.wantH);
    }
    GraphicManager::SetScreenSize(800, 600);
    EXPECT_EQ(GraphicManager::GetHalfScreenWidth(), 400);
    EXPECT_EQ(GraphicManager::GetHalfScreenHeight(), 300);
    GraphicManager::SetScreenSize(640, 480);
}

TEST_F(GraphicTables, TileToScreenFollowsTheViewOffsetAndFacetWidth)
{
    DrawManager::State& d = DrawManager::state();
    // The view lives in shared state, so the three values changed below are kept and written back
    // after the loop.
    const int saved[3] = {d.facetWidth, d.viewOffsetX, d.viewOffsetY};
    // The expected values follow sx = (x - y + facetWidth) * 22 - offsetX and sy = (x + y) * 22 -
    // offsetY + 20. For tile 10,10 in the third case the first gives 6144 * 22 - (6144 * 22 - 320)
    // = 320, the second 440 - 100 + 20 = 360.
    const struct {
        int facetWidth, offsetX, offsetY, x, y, wantX, wantY;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 20},
        {6144, 0, 0, 0, 0, 6144 * 22, 20},
        {6144, 6144 * 22 - 320, 100, 10, 10, 320, 440 - 100 + 20},
        {2304, 0, 0, 5, 8, (5 - 8 + 2304) * 22, 13 * 22 + 20},
        {2304, 50000, 3000, -2, 1, (-2 - 1 + 2304) * 22 - 50000, -22 - 3000 + 20},
    };
    for (const auto& c : cases) {
        d.facetWidth = c.facetWidth;
        d.viewOffsetX = c.offsetX;
        d.viewOffsetY = c.offsetY;
        int sx = -1, sy = -1;
        GraphicManager::TileToScreen(c.x, c.y, sx, sy);
        EXPECT_EQ(sx, c.wantX) << c.x << "," << c.y << " in " << c.facetWidth;
        EXPECT_EQ(sy, c.wantY) << c.x << "," << c.y << " in " << c.facetWidth;
    }
    d.facetWidth = saved[0];
    d.viewOffsetX = saved[1];
    d.viewOffsetY = saved[2];
}

TEST_F(GraphicTables, RGBToPixelAndGreyTable)
{
    EXPECT_EQ(GraphicManager::RGBToPixel(255, 255, 255), 0x7FFF);
    // Each channel keeps its top five bits: 170 >> 3 is 21, and 21 << 5 | 21 is 0x02B5.
    EXPECT_EQ(GraphicManager::RGBToPixel(0, 170, 170), 0x02B5);
    GraphicManager::BuildGreyTable();
    // The table is indexed by the 15-bit pixel. Full red gives grey level 20 in all three channels
    // (0x5294), full green 4 and full blue 6.
    EXPECT_EQ(GraphicManager::state().greyTable[0x7C00], 0x5294);
    EXPECT_EQ(GraphicManager::state().greyTable[0x03E0], MakePixel(4, 4, 4));
    EXPECT_EQ(GraphicManager::state().greyTable[0x001F], MakePixel(6, 6, 6));
    EXPECT_EQ(GraphicManager::state().greyTable[0], 0);
}

TEST_F(GraphicTables, DamagedAnimInfoEntryFallsBackAndIsReportedOnce)
{
    // Forgets what was already reported, or an earlier report of the same problem would silence
    // the one expected here.
    ResetReportOnce();
    ReportRecorder report;
    const auto good = datakit::EncodeAnimInfo({{7, {3, 1}}});
    EXPECT_TRUE(GraphicManager::LoadAnimInfo(good.data(), good.size()));
    EXPECT_EQ(GraphicManager::state().animSpeed[7].first, 3);
    EXPECT_EQ(GraphicManager::state().animSpeed[7].second, 1);

    const auto bad = datakit::EncodeAnimInfo({{7, {0, 3}}});
    EXPECT_FALSE(GraphicManager::LoadAnimInfo(bad.data(), bad.size()));
    // Both numbers of the damaged entry are replaced by the defaults 4 and 2, and the values 3 and
    // 1 from the good load do not survive.
    EXPECT_EQ(GraphicManager::state().animSpeed[7].first, 4);
    EXPECT_EQ(GraphicManager::state().animSpeed[7].second, 2);
    EXPECT_NE(std::string(VTReport::lastText()).find("animinfo.ksd"), std::string::npos);
    // A marker line: if the second failing load logged again, it would no longer be the last text.
    VTReport::print("after\n");
    EXPECT_FALSE(GraphicManager::LoadAnimInfo(bad.data(), bad.size()));
    EXPECT_EQ(std::string(VTReport::lastText()), "after\n");
    // The player is told once, in a box.
    const std::vector<std::pair<std::string, std::string>> box = {
        {"Your \"animinfo.ksd\" file is corrupted!\nYou will need to recopy it from the original CD.\n\n"
         "Defaulting settings temporarily...",
         "File Error"}};
    EXPECT_EQ(report.boxes, box);

    EXPECT_FALSE(GraphicManager::LoadAnimInfo(good.data(), 100)); // short: the rest defaults
    EXPECT_EQ(GraphicManager::state().animSpeed[999].first, 4);
}

TEST_F(GraphicTables, ServerArtIsCheckedBeforeItIsStored)
{
    ReportRecorder report;
    // An id outside the art's range is refused with a box, every time.
    for (int id : {-1, 65536, 70000})
        EXPECT_FALSE(GraphicManager::UpdateArt(nullptr, id, -1, 0)) << id;
    const std::pair<std::string, std::string> box{"Tried to update art less than 0 or greater then 65535.",
                                                  "damn art bug"};
    EXPECT_EQ(report.boxes, (std::vector<std::pair<std::string, std::string>>(3, box)));
    // Emptied so that the last check sees only boxes raised by ids in range.
    report.boxes.clear();

    // A record whose header claims more run bytes than were sent is refused.
    auto record = datakit::EncodeItemArt(datakit::ImageFromText({"ab"}, {{'a', 1}, {'b', 2}}), 5000);
    // Ids from 0x4000 up are items and lower ones land, which decides how the record is checked.
    EXPECT_FALSE(GraphicManager::UpdateArt(record.data(), 0x4001, static_cast<int>(record.size()), 0));
    EXPECT_NE(std::string(VTReport::lastText()).find("not stored"), std::string::npos);
    // A land record shorter than a tile is refused.
    std::vector<uint8_t> land(100, 1);
    EXPECT_FALSE(GraphicManager::UpdateArt(land.data(), 5, static_cast<int>(land.size()), 0));
    // The highest id allowed. Only the absence of a box matters here, so the result is not looked
    // at.
    GraphicManager::UpdateArt(nullptr, 65535, -1, 0);
    EXPECT_TRUE(report.boxes.empty()) << "ids in range are not the box's";
}

TEST_F(GraphicTables, PaletteIsZeroWithoutAFile)
{
    GraphicManager::LoadPalette(nullptr, 0);
    EXPECT_EQ(GraphicManager::state().palette[0], 0);
    std::array<std::array<uint8_t, 3>, 256> colours{};
    colours[255] = {1, 2, 3};
    const auto bytes = datakit::EncodePalette(colours);
    GraphicManager::LoadPalette(bytes.data(), bytes.size());
    // Three bytes per colour put the last byte of colour 255 at 255 * 3 + 2 = 767, the end of the
    // table.
    EXPECT_EQ(GraphicManager::state().palette[767], 3);
}

} // namespace
