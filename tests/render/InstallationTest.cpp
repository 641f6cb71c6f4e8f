// The render modules against the data kit's demo installation: start-up reading their files by
// name through the file manager, and art, gump art and animation groups by id through the
// data-file cache, checked once and drawn exactly as the kit's pictures.
#include "RenderTestSupport.h"
#include "datafiles/FilesFixture.h"

#include "datakit/AnimEncoders.h"
#include "datakit/DemoCopy.h"
#include "datakit/DemoInstallation.h"
#include "datakit/RenderDemoData.h"
#include "render/AnimLookup.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/FrameBlit.h"
#include "render/GraphicManager.h"
#include "render/ReportOnce.h"
#include "render/UnicodeFont.h"
#include "world/MapManager.h"

#include <cstring>

using namespace render;
using datakit::RenderDemoIds;

namespace {

class DemoInstallation : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        BuildRenderTables();
        ForgetAllArt();
        ResetReportOnce();
        kit = datakit::SharedDemoInstallation();
    }
    void TearDown() override
    {
        ForgetAllArt();
        FontManager::shutdown();
        for (int i = 0; i < UNICODE_FONTS; ++i)
            UnicodeSetFontData(i, nullptr, 0);
        FilesFixture::TearDown();
    }
    void Open()
    {
        ASSERT_TRUE(kit.write(install));
        Options::state().CacheSize = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
    }

    datakit::Installation kit;
};

TEST_F(DemoInstallation, TablesAndFontsLoadAtStartUp)
{
    Open();
    EXPECT_TRUE(HueManager::startup());
    static_assert(RenderDemoIds::HUE_ROWS == HueManager::HUE_ROWS);
    EXPECT_NE(HueManager::state().table[RenderDemoIds::HUE_ROWS - 1].colors[31], 1);
    EXPECT_TRUE(FontManager::startup());
    for (int f = 0; f < 10; ++f)
        EXPECT_TRUE(FontManager::CharExists(f, 'A')) << f;
    EXPECT_FALSE(FontManager::FontExists(10));
    EXPECT_EQ(FontManager::Font(7)->multicolour, 1);
    EXPECT_EQ(FontManager::Font(8)->multicolour, 0);
    GraphicManager::startup();
    EXPECT_EQ(GraphicManager::state().animSpeed[2].first, 6);
    EXPECT_EQ(GraphicManager::state().palette[3 * 10 + 1], 245);
    LoadUnicodeFont();
    UnicodeSetFont(2);
    EXPECT_TRUE(UnicodeHasGlyph(0x3042));
    EXPECT_EQ(reports.fatals(), 0);
}

// Runs of the client that share a process start with the fonts unloaded: fonts left empty by the
// run before would otherwise count as loaded and draw no text at all.
TEST_F(DemoInstallation, UnloadedUnicodeFontsAreMappedAgainOnTheirNextUse)
{
    Open();
    for (int i = 0; i < UNICODE_FONTS; ++i)
        UnicodeSetFontData(i, nullptr, 0);
    UnicodeSetFont(2);
    EXPECT_FALSE(UnicodeHasGlyph(0x3042));
    UnloadUnicodeFonts();
    EXPECT_FALSE(AreUnicodeFontsLoaded());
    UnicodeSetFont(2);
    EXPECT_TRUE(UnicodeHasGlyph(0x3042));
    EXPECT_EQ(UnicodeGetFont(), 2);
    EXPECT_EQ(reports.fatals(), 0);
}

// Colour swatches (the creation screen's, the hue pickers') and journal lines take a hue's first
// colour: in every hue the pickers offer it shows the hue, neither black nor another hue's.
TEST_F(DemoInstallation, EveryHuesFirstColourShowsTheHue)
{
    Open();
    ASSERT_TRUE(HueManager::startup());
    const auto lightness = [](uint16_t c) { return std::max({(c >> 10) & 31, (c >> 5) & 31, c & 31}); };
    for (int row = 1; row <= 1001; ++row) {
        const HueEntry& hue = HueManager::state().table[row];
        EXPECT_GE(lightness(hue.colors[0]), 12) << "hue entry " << row << " starts too dark to show";
        EXPECT_NE(hue.colors[0], HueManager::state().table[row - 1].colors[0]) << "hue entry " << row;
    }
    for (int row : {1001, 1057, 1101, 1148})
        EXPECT_GE(lightness(HueManager::state().table[row].colors[0]), 12) << "hue entry " << row;
}

TEST_F(DemoInstallation, MissingFilesAreReported)
{
    datakit::Installation bare;
    datakit::AddCoreDemoData(bare);
    kit = bare;
    Open();
    EXPECT_FALSE(HueManager::startup());
    EXPECT_NE(std::string(VTReport::lastText()).find("in-game colours may no be correct"), std::string::npos);
    EXPECT_EQ(HueManager::state().table[2999].colors[31], 1);
    GraphicManager::startup(); // defaults, and no box for a missing animinfo file
    EXPECT_EQ(GraphicManager::state().animSpeed[0].first, 4);
    EXPECT_EQ(reports.fatals(), 0);
    EXPECT_FALSE(FontManager::LoadFonts());
    EXPECT_EQ(reports.fatals(), 1);
    EXPECT_NE(std::string(VTReport::lastText()).find("cannot open 'fonts.ksd'"), std::string::npos);
}

TEST_F(DemoInstallation, ArtByIdDrawsTheKitsPictures)
{
    Open();
    for (int g = 0; g < RenderDemoIds::ITEM_GRAPHICS; ++g) {
        const int graphic = RenderDemoIds::ITEM_GRAPHIC_FIRST + g;
        const datakit::Image picture = datakit::DemoItemPicture(graphic);
        const ArtImage* art = GetArtItem(0x4000 + graphic);
        ASSERT_NE(art, nullptr) << graphic;
        EXPECT_EQ(GetArtItem(0x4000 + graphic), art); // checked once, then kept
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                ASSERT_EQ(GetArtPixel(art, x, y), picture.at(x, y)) << graphic << " at " << x << "," << y;
    }
    for (int i = 0; i < RenderDemoIds::GUMPS; ++i) {
        const datakit::Image picture = datakit::DemoGumpPicture(i);
        int w = 0, h = 0;
        GumpArt::GetSize(RenderDemoIds::GUMP_FIRST + i, w, h);
        EXPECT_EQ(w, picture.width);
        EXPECT_EQ(h, picture.height);
        EXPECT_EQ(GumpArt::GetPixel(RenderDemoIds::GUMP_FIRST + i, 1, 1), picture.at(1, 1));
    }
    const LandImage* land = GraphicManager::GetLandArt(0x8000 | RenderDemoIds::LAND_FIRST);
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->pixels.size(), static_cast<size_t>(LAND_PIXELS));
}

// The pictures the client reads by fixed ids whatever the world holds: land 0, drawn past the
// map's edge and for a land tile without a picture, the land of a missing map block, and the art
// that opening a window by its gump id measures first (journal, status, paperdoll, options, radar,
// ability book).
TEST_F(DemoInstallation, EveryPictureReadByAFixedIdIsWhole)
{
    Open();
    VTReport::setTerminalLevel(VTReport::TERMINAL_WARNINGS);
    testing::internal::CaptureStderr();
    const LandImage* edge = GraphicManager::GetLandArt(0x3FFF);
    const LandImage* missingBlock = GetLandImage(MapManager::MISSING_LAND & (LAND_ART_IDS - 1));
    int sizes[8][2] = {};
    const int windows[8] = {7, 8, 10, 5000, 5001, 5010, 5011, 11010};
    for (int i = 0; i < 8; ++i)
        GumpArt::GetSize(windows[i], sizes[i][0], sizes[i][1]);
    const std::string warnings = testing::internal::GetCapturedStderr();
    VTReport::setEchoToStderr(false);
    EXPECT_EQ(warnings, "");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge, GetLandImage(0));
    EXPECT_NE(missingBlock, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(sizes[i][0] > 0 && sizes[i][1] > 0) << "gump art " << windows[i];
}

TEST_F(DemoInstallation, AnimationGroupsReadThroughTheCacheAreChecked)
{
    Open();
    int32_t length = 0, extra = 0;
    const uint8_t* data = CDHDCache::GetCacheItem(5, 6, RenderDemoIds::ANIM_GROUP_FIRST + 2, &length, &extra);
    ASSERT_NE(data, nullptr);
    AnimGroup group;
    ASSERT_TRUE(
        AnimGroup::Validate(data, static_cast<size_t>(length), group, RenderDemoIds::ANIM_GROUP_FIRST + 2));
    EXPECT_EQ(group.frameCount(), 3);
    ASSERT_NE(group.frame(1), nullptr);
    EXPECT_EQ(group.frame(1)->cy, 2);
    // The bottom row "xx..xx" lies cy + 1 = 3 rows above the anchor, from cx = 3 columns left.
    EXPECT_TRUE(FrameHitTest(-3, -3, false, 0, 0, group.frame(0)->runs));
    EXPECT_FALSE(FrameHitTest(0, -3, false, 0, 0, group.frame(0)->runs));
}

// A group is kept as first read until the kept groups are dropped: all of them on request, or
// when more groups than the kept limit (8192) have been asked for. Either way the next request
// reads the record the files hold then, however recently the group was looked up.
TEST_F(DemoInstallation, AnimationGroupsAreReadAgainOnceTheKeptOnesAreDropped)
{
    Open();
    ForgetAllAnimGroups();
    const uint8_t editServer[4] = {127, 0, 0, 1};
    std::memcpy(Options::state().EditServerAddress, editServer, 4);
    const int id = RenderDemoIds::ANIM_GROUP_FIRST + 2;
    const auto replace = [&](int frames) {
        const auto frame = datakit::FrameFromText({"ab"}, {{'a', 1}, {'b', 2}}, 0, 0);
        const datakit::Bytes record = datakit::EncodeAnimGroup(
            {}, std::vector<datakit::IndexFrame>(static_cast<size_t>(frames), frame));
        return CDHDCache::AddVersionedItem(5, 6, id, 0, record.data(), static_cast<int32_t>(record.size()));
    };
    const auto frames = [&] {
        const AnimGroup* group = GetAnimGroup(id);
        return group ? group->frameCount() : -1;
    };
    ASSERT_EQ(frames(), 3);
    ASSERT_TRUE(replace(1));
    EXPECT_EQ(frames(), 3);
    ForgetAllAnimGroups();
    EXPECT_EQ(frames(), 1);

    ASSERT_TRUE(replace(2));
    EXPECT_EQ(frames(), 1);
    // Missing groups count towards the limit too; none of them shares the kept group's slot among
    // the lately used.
    for (int other = 0x100000, asked = 0; asked <= 8192; ++other)
        if (other % 256 != id % 256) {
            EXPECT_EQ(GetAnimGroup(other), nullptr);
            ++asked;
        }
    EXPECT_EQ(frames(), 2);
    std::memset(Options::state().EditServerAddress, 0, 4);
    ForgetAllAnimGroups();
}

TEST_F(DemoInstallation, ArtFromTheServerReplacesAndDeletesRecords)
{
    Open();
    const uint8_t editServer[4] = {127, 0, 0, 1};
    std::memcpy(Options::state().EditServerAddress, editServer, 4);
    const int id = 0x4000 + RenderDemoIds::ITEM_GRAPHIC_FIRST;
    ASSERT_NE(GetArtItem(id), nullptr);

    const auto picture = datakit::ImageFromText({"ab.", ".ba"}, {{'a', 0x1234}, {'b', 0x4321}});
    datakit::Bytes record = datakit::EncodeItemArt(picture);
    const uint32_t runBytes = static_cast<uint32_t>(record.size() - 8 - 2 * picture.height);
    record = datakit::EncodeItemArt(picture, runBytes); // a server record's header holds its run bytes
    const size_t stored = record.size();
    record.resize(record.size() + 16, 0xEE); // the message carries more than the record
    ASSERT_TRUE(GraphicManager::UpdateArt(record.data(), id, static_cast<int>(record.size()), 9));

    int32_t length = 0, extra = 0;
    ASSERT_NE(CDHDCache::GetCacheItem(3, 4, id, &length, &extra), nullptr);
    EXPECT_EQ(length, static_cast<int32_t>(stored));
    EXPECT_EQ(extra, 9);
    const ArtImage* art = GetArtItem(id);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->width(), 3);
    EXPECT_EQ(GetArtPixel(art, 1, 1), 0x4321);

    ASSERT_TRUE(GraphicManager::UpdateArt(nullptr, id, -1, 0));
    EXPECT_EQ(GetArtItem(id), nullptr);

    // A land tile asked for before is read anew too.
    const int land = RenderDemoIds::LAND_FIRST;
    ASSERT_NE(GetLandImage(land), nullptr);
    const std::vector<uint16_t> tile(GraphicManager::LAND_RECORD_BYTES / 2, 0x2A5);
    ASSERT_TRUE(GraphicManager::UpdateArt(reinterpret_cast<const uint8_t*>(tile.data()), land,
                                          GraphicManager::LAND_RECORD_BYTES, 0));
    ASSERT_NE(GetLandImage(land), nullptr);
    EXPECT_EQ(GetLandImage(land)->pixels, std::vector<uint16_t>(LAND_PIXELS, 0x2A5));
    std::memset(Options::state().EditServerAddress, 0, 4);
}

// Damaged records in the data files themselves: refused with a log line, looked up once.
TEST_F(DemoInstallation, DamagedRecordsInTheFilesAreRefused)
{
    datakit::Bytes item = datakit::EncodeItemArt(datakit::DemoItemPicture(3));
    item.resize(item.size() / 2);
    kit.addRecord(3, 4, 0x4000 + 60, item);
    kit.addRecord(3, 4, 0x4000 + 61, datakit::Bytes(6, 0xFF));
    kit.addRecord(11, 12, 2000, datakit::Bytes(40, 0x11), static_cast<int32_t>((2000u << 16) | 10));
    kit.addRecord(3, 4, 200, datakit::Bytes(100, 0x22)); // a land record shorter than a tile
    kit.addRecord(3, 4, 0, datakit::Bytes(52, 0x33));    // and the land that stands in for one
    Open();
    EXPECT_EQ(GetArtItem(0x4000 + 60), nullptr);
    EXPECT_NE(std::string(VTReport::lastText()).find("16444"), std::string::npos);
    VTReport::print("again\n");
    EXPECT_EQ(GetArtItem(0x4000 + 60), nullptr);
    EXPECT_EQ(std::string(VTReport::lastText()), "again\n");
    EXPECT_EQ(GetArtItem(0x4000 + 61), nullptr);
    EXPECT_EQ(GetGumpArt(2000), nullptr);
    EXPECT_EQ(GetLandImage(200), nullptr);
    // Missing land falls back to art id 0, here too short for a tile as well: nothing.
    EXPECT_EQ(GraphicManager::GetLandArt(0x3FFF), nullptr);
    std::vector<Pixel> buf(64 * 64, 0x7FFF);
    GumpArt::Draw(SpanCopy, 2000, 0, 0, buf.data(), 64, 64);
    SetDrawTarget(buf.data(), 64);
    DrawArtRuns(SpanCopy, GetArtItem(0x4000 + 60), Rect{0, 0, 64, 64}, 0, 0);
    EXPECT_EQ(buf, std::vector<Pixel>(64 * 64, 0x7FFF));
}

} // namespace
