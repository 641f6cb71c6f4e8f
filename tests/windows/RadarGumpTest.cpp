// The radar over synthetic blocks of a facet with a wrap: the cells west of the map's edge taken
// from the far side of the wrap, the cells left of the wrap shown in the key colour from beyond
// it, statics and items by height, the light with its ghost exception, the turn into the diamond,
// the blinking dot, the render clock and the two sizes.
#include "windows/WindowFixture.h"

#include "app/AppDesktop.h"
#include "app/AppWorldInput.h"
#include "datakit/CoreFormats.h"
#include "datakit/PeripheryWindowArt.h"
#include "datakit/WorldFormats.h"
#include "gumps/DesktopFile.h"
#include "gumps/DesktopLayout.h"
#include "render/HueManager.h"
#include "windows/RadarGump.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int FACET = 0; // 6144 x 4096 with the wrap at 5120
constexpr int BLOCKS_Y = 4096 / 8;
constexpr int ROW_Y = 100;
// The kit's art alternatives show land tile 3 as tile 9.
constexpr uint16_t NEAR_TILE = 3, NEAR_SHOWN = 9, FAR_TILE = 4, EAST_TILE = 5, WHITE_TILE = 6;
constexpr uint16_t STATIC_ART = 0x10, HUED_ART = 0x12, ITEM_ART = 0x11;
constexpr uint16_t STATIC_HUE = 34;
constexpr uint16_t BODY = 400; // of the player and of every mobile made here

constexpr int32_t Block(int x, int y)
{
    return (x / 8) * BLOCKS_Y + y / 8;
}

class RadarTest : public WindowFixture {
protected:
    RadarTest()
    {
        customise = [](datakit::Installation& inst) {
            using datakit::MapCellDesc;
            auto filled = [](uint16_t tile) {
                std::array<MapCellDesc, 64> cells{};
                cells.fill({tile, 0});
                return cells;
            };
            std::array<MapCellDesc, 64> west = filled(NEAR_TILE);
            west[(ROW_Y % 8) * 8 + 6] = {WHITE_TILE, 0};
            // The facet's difference lists put the blocks where the test needs them, without writing
            // a whole facet's map file.
            const std::vector<int32_t> blocks = {Block(0, ROW_Y), Block(5112, ROW_Y), Block(5120, ROW_Y)};
            inst.addFixedRecord(25, 0, datakit::MapBlockCells(0, west));
            inst.addFixedRecord(25, 1, datakit::MapBlockCells(0, filled(FAR_TILE)));
            inst.addFixedRecord(25, 2, datakit::MapBlockCells(0, filled(EAST_TILE)));
            inst.addFile("mapdifl0.ksd", datakit::DiffList(blocks));
            const uint8_t row = ROW_Y % 8;
            inst.addRecord(17, 18, 0,
                           datakit::StaticsRun({{STATIC_ART, 2, row, -5},
                                                {STATIC_ART, 1, row, 5},
                                                {STATIC_ART, 3, row, 5},
                                                {HUED_ART, 0, uint8_t(row + 1), 5, STATIC_HUE}}));
            inst.addRecord(17, 18, 1, datakit::StaticsRun({{STATIC_ART, 6, row, 20}}));
            inst.addRecord(17, 18, 2, datakit::StaticsRun({{STATIC_ART, 5, row, 5}}));
            inst.addFile("stadifl0.ksd", datakit::DiffList(blocks));
            inst.addFile("radarcol.ksd", colourFile());
        };
    }

    static datakit::Bytes colourFile()
    {
        std::vector<uint16_t> colours(0x10000, 0);
        colours[NEAR_TILE] = 0x7C00;
        colours[NEAR_SHOWN] = 0x2108; // 8, 8, 8
        colours[FAR_TILE] = 0x0C62;   // 3, 3, 2
        colours[EAST_TILE] = 0x4210;  // 16, 16, 16
        colours[WHITE_TILE] = 0x7FFF; // replaced by 243, 243, 243
        colours[0x4000 + STATIC_ART] = 0x5000;
        colours[0x4000 + HUED_ART] = 0x5003; // picks hue colour 5 + 3
        colours[0x4000 + ITEM_ART] = 0x0280;
        colours[0x4000 + BODY] = 0x03E0;
        datakit::Bytes out;
        for (uint16_t c : colours) {
            out.push_back(uint8_t(c));
            out.push_back(uint8_t(c >> 8));
        }
        return out;
    }

    void SetUp() override
    {
        WindowFixture::SetUp();
        // The server names how many entries of each difference list apply.
        CDHDCache::SetDiffCounts(FACET, 3, 3);
        CDHDCache::LoadDiffLists();
        SetCurrentFacet(FACET);
        MapManager::SetFacet(FACET);
    }
    void TearDown() override
    {
        CDHDCache::SetDiffCounts(FACET, 0, 0);
        CDHDCache::LoadDiffLists();
        WindowFixture::TearDown();
    }

    void standAt(int x, int y, int z = 0) { player->MoveTo(x, y, z); }

    CRadarGump* open()
    {
        CGump* g = CGumpManager::OpenGump(nullptr, CRadarGump::SMALL_ART, nullptr, false, false);
        return g && g->IsRadarGump() ? static_cast<CRadarGump*>(g) : nullptr;
    }

    // The image's pixel of a cell.
    static render::Pixel CellPixel(const CRadarGump& radar, int x, int y)
    {
        return radar.MapPixel(x - radar.Left(), y - radar.Top());
    }
};

struct CellCase {
    const char* name;
    int standX;
    int cellX, cellY;
    render::Pixel expected; // 0: the key colour
};

class RadarCells : public RadarTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(RadarCells, ACellShowsItsLandOrTheHighestThingOnIt)
{
    const CellCase& c = GetParam();
    standAt(c.standX, ROW_Y);
    if (c.name == std::string("item_over_static"))
        item(0x901, ITEM_ART, 3, ROW_Y, 10);
    if (c.name == std::string("item_under_static"))
        item(0x902, ITEM_ART, 5120 + 5, ROW_Y, 2);
    if (c.name == std::string("mobile_over_land"))
        CObjectManager::HandleMove(0x1234, BODY, 0, 1, 7, ROW_Y, 0, 2, 0, 0);
    CRadarGump* radar = open();
    ASSERT_NE(radar, nullptr);
    radar->Render();
    const render::Pixel expected = c.expected ? c.expected : radar->KeyColour();
    EXPECT_EQ(CellPixel(*radar, c.cellX, c.cellY), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, RadarCells,
    ::testing::Values(
        // The colour's lowest bit is set, so no map pixel is ever see-through.
        // The cells checked are not the player's own: its body is drawn there.
        CellCase{"land", 4, 5, ROW_Y, 0x2109}, CellCase{"the_players_own_cell", 4, 4, ROW_Y, 0x03E1},
        CellCase{"mobile_over_land", 4, 7, ROW_Y, 0x03E1},
        // West of the map's edge below the wrap: the cells just left of the wrap.
        CellCase{"wrapped_from_the_far_side", 4, -4, ROW_Y, 0x0C63},
        CellCase{"bright_white_replaced", 4, 6, ROW_Y, 0x7BDF},
        CellCase{"static_below_the_land_hidden", 4, 2, ROW_Y, 0x2109},
        CellCase{"static_above_the_land", 4, 1, ROW_Y, 0x5001},
        CellCase{"item_over_static", 4, 3, ROW_Y, 0x0281},
        // Beyond the wrap the cells left of it are the key colour, east of it read as they are.
        CellCase{"beyond_wrap_west_of_it", 5124, 5104, ROW_Y, 0},
        CellCase{"beyond_wrap_east_of_it", 5124, 5126, ROW_Y, 0x4211},
        CellCase{"beyond_wrap_static", 5124, 5125, ROW_Y, 0x5001},
        CellCase{"item_under_static", 5124, 5125, ROW_Y, 0x5001},
        // Statics of blocks left of the wrap are not drawn from beyond it.
        CellCase{"beyond_wrap_no_statics_left_of_it", 5124, 5118, ROW_Y, 0}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST_F(RadarTest, AHuedStaticTakesTheHueColourItsOwnColourPicks)
{
    standAt(4, ROW_Y);
    CRadarGump* radar = open();
    ASSERT_NE(radar, nullptr);
    const render::Pixel hued = render::HueManager::state().table[STATIC_HUE - 1].colors[5 + 3];
    EXPECT_EQ(CellPixel(*radar, 0, ROW_Y + 1), render::Pixel(hued | 1));
}

struct LightCase {
    const char* name;
    int global;
    int personal;
    bool ghost;
    render::Pixel land; // the 8, 8, 8 land darkened
};

class RadarLight : public RadarTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(RadarLight, TheLandIsDarkenedByTheLightTheWorldAddsNothingTo)
{
    const LightCase& c = GetParam();
    standAt(4, ROW_Y);
    CObjectManager::AddGlobalLight(c.global - CObjectManager::GlobalLight(), false);
    player->personalLight = c.personal;
    player->ghost = c.ghost;
    CRadarGump* radar = open();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(CellPixel(*radar, 5, ROW_Y), c.land);
    player->personalLight = 0;
    player->ghost = false;
}

INSTANTIATE_TEST_SUITE_P(Light, RadarLight,
                         ::testing::Values(LightCase{"bright", 0, 0, false, 0x2109},
                                           LightCase{"half_dark", 16, 0, false, 0x1085},
                                           LightCase{"own_light_taken_off", 16, 6, false, 0x14A5},
                                           LightCase{"more_own_light_than_dark", 4, 6, false, 0x2109},
                                           LightCase{"ghost_sees_it_lit", 16, 0, true, 0x2109}),
                         [](const ::testing::TestParamInfo<LightCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RadarTest, EachMapRowFillsTwoDiagonalsOfTheDiamond)
{
    standAt(4, ROW_Y);
    CRadarGump* radar = open();
    ASSERT_NE(radar, nullptr);
    render::Bitmap16& picture = *radar->frames[0].bitmap;
    const int c = radar->width / 2 - 1;
    // Pixels that were the art's frame keep it; inside the diamond the map shows.
    // Map row s runs down to the right from (c - s, s) and from the pixel below it.
    for (int s : {10, 11, 25})
        for (int j = 20; j < 40; ++j) {
            EXPECT_EQ(picture.at(c - s + j, s + j), radar->MapPixel(j, s)) << s << " " << j;
            EXPECT_EQ(picture.at(c - s + j, s + 1 + j), radar->MapPixel(j, s)) << s << " " << j;
        }
    int keyLeft = 0;
    for (render::Pixel p : picture.pixels)
        keyLeft += p == radar->KeyColour();
    EXPECT_LT(keyLeft, radar->width) << "the turned map covers the diamond but for cells in the key colour";
}

TEST_F(RadarTest, TheDotTurnsWhiteAtOnceAndTogglesEveryFifthTick)
{
    standAt(4, ROW_Y);
    CRadarGump* radar = open();
    ASSERT_NE(radar, nullptr);
    render::Pixel& centre = radar->frames[0].bitmap->at(radar->width / 2, radar->height / 2);
    EXPECT_EQ(centre, 0x7FFF);
    std::vector<render::Pixel> seen;
    for (int tick = 0; tick < 10; ++tick) {
        radar->BlinkPlayerDot();
        seen.push_back(centre);
    }
    const render::Pixel under = seen[4];
    EXPECT_NE(under, 0x7FFF);
    EXPECT_EQ(seen, (std::vector<render::Pixel>{0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, under, under, under, under,
                                                under, 0x7FFF}));
}

TEST_F(RadarTest, ItRendersAgainOnlyWhenDueAndWhenSomethingItShowsChanged)
{
    standAt(4, ROW_Y);
    CRadarGump* radar = open();
    ASSERT_NE(radar, nullptr);
    const uint32_t first = radar->renderTime;
    player->locX = 5;
    clock += CRadarGump::RENDER_INTERVAL - 1;
    radar->Update();
    EXPECT_EQ(radar->Left(), 4 - radar->MapWidth() / 2) << "not due yet";
    clock += 1;
    radar->Update();
    EXPECT_EQ(radar->Left(), 5 - radar->MapWidth() / 2);
    EXPECT_EQ(radar->renderTime, first + CRadarGump::RENDER_INTERVAL);
    clock += CRadarGump::RENDER_INTERVAL;
    radar->Update();
    EXPECT_EQ(radar->renderTime, first + CRadarGump::RENDER_INTERVAL) << "nothing changed: no render";
    // The world asks at once when the light changes.
    CObjectManager::AddGlobalLight(10, false);
    TheAppObjectServices().radarChanged();
    EXPECT_EQ(CellPixel(*radar, 4, ROW_Y), 0x14A5);
    player->locX = 4;
}

TEST_F(RadarTest, ADoubleClickSwapsTheSizeInPlaceAndARightClickCloses)
{
    standAt(4, ROW_Y);
    CRadarGump* small = open();
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->MapWidth(), datakit::PeripheryArtIds::RADAR_SMALL_SIZE / 2);
    small->MoveTo(200, 150, true, nullptr, false);
    for (int click = 0; click < 2; ++click) {
        small->OnLButtonDown(60, 60);
        small->OnLButtonUp(60, 60);
    }
    CGumpManager::DeletePending();
    CRadarGump* large = CRadarGump::Current();
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->gumpArt, CRadarGump::LARGE_ART);
    EXPECT_EQ(large->MapWidth(), datakit::PeripheryArtIds::RADAR_LARGE_SIZE / 2);
    EXPECT_EQ(std::pair(large->x, large->y), std::pair(200, 150));
    // Opening the radar again (the menu bar, a macro) swaps back, kept on the screen.
    CRadarGump* again = open();
    CGumpManager::DeletePending();
    ASSERT_EQ(CRadarGump::Current(), again);
    EXPECT_EQ(again->gumpArt, CRadarGump::SMALL_ART);
    again->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(CRadarGump::Current(), nullptr);
    EXPECT_EQ(CGumpManager::GetSlot(GumpSlot::Radar), nullptr);
}

TEST_F(RadarTest, ADragKeepsAPartOfTheWindowOnEachSideOfTheScreen)
{
    standAt(4, ROW_Y);
    CRadarGump* radar = open();
    ASSERT_NE(radar, nullptr);
    radar->OnLButtonDown(60, 60);
    radar->OnMouseDrag(62, 62);
    EXPECT_EQ(std::pair(radar->x, radar->y), std::pair(0, 0)) << "within four pixels it is still a click";
    radar->OnMouseDrag(60 - 500, 60 - 500);
    EXPECT_EQ(std::pair(radar->x, radar->y), std::pair(CRadarGump::KEEP_ON_SCREEN - radar->width,
                                                       CRadarGump::KEEP_ON_SCREEN - radar->height));
    radar->OnMouseDrag(radar->pressX + 2000, radar->pressY + 2000);
    EXPECT_EQ(std::pair(radar->x, radar->y),
              std::pair(CGumpManager::ScreenWidth() - CRadarGump::KEEP_ON_SCREEN,
                        CGumpManager::ScreenHeight() - CRadarGump::KEEP_ON_SCREEN));
    radar->OnLButtonUp(0, 0);
}

TEST_F(RadarTest, TheSavedDesktopBringsBackEachSizeWhereItWas)
{
    standAt(4, ROW_Y);
    AppDesktopServices desktop;
    DesktopLayout::Reset();
    DesktopLayout::SetServices(&desktop);
    for (const auto& [size, place] : {std::pair{CRadarGump::SMALL_ART, std::pair{30, 40}},
                                      std::pair{CRadarGump::LARGE_ART, std::pair{300, 20}}}) {
        CRadarGump* radar = CRadarGump::Open(size);
        CGumpManager::DeletePending();
        ASSERT_EQ(radar->gumpArt, size);
        radar->MoveTo(place.first, place.second, true, nullptr, false);
        const std::string saved = FormatDesktopFile(DesktopLayout::CollectDesktop());
        while (CGump* g = CGumpManager::Head())
            delete g;
        ASSERT_EQ(CRadarGump::Current(), nullptr);
        ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(saved)));
        radar = CRadarGump::Current();
        ASSERT_NE(radar, nullptr) << size;
        EXPECT_EQ(radar->gumpArt, size);
        EXPECT_EQ(std::pair(radar->x, radar->y), place);
        CGumpManager::DeleteLater(radar);
        CGumpManager::DeletePending();
    }
    DesktopLayout::SetServices(nullptr);
    DesktopLayout::Reset();
}

class RadarWithoutColours : public RadarTest {
protected:
    void beforeOpen() override { std::filesystem::remove(install + CRadarGump::COLOUR_FILE); }
};

TEST_F(RadarWithoutColours, AMissingColourFileLeavesTheCellsDark)
{
    standAt(4, ROW_Y);
    CRadarGump* radar = open();
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(CellPixel(*radar, 4, ROW_Y), 1);
    EXPECT_EQ(CellPixel(*radar, 1, ROW_Y), 1);
}

} // namespace
