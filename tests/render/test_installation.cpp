// The render modules' start-up reading their files by name through the file manager, from a
// folder written with the data kit's encoders, and failing cleanly when the files are missing.
#include "RenderTestSupport.h"

#include "app/FileManager.h"
#include "datakit/AnimEncoders.h"
#include "datakit/FontEncoders.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/UnicodeFont.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace render;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps bytes that look like line ends unchanged. The stream closes on return, so the
// file is complete before a test calls Start.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class Installation : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // The process number keeps test processes that run side by side out of each other's
        // folders; a folder left by an earlier run is cleared first.
        dir = fs::temp_directory_path() / ("vt_render_install_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // An exit request is recorded and the test goes on. The function holds a pointer to this
        // fixture, so TearDown has to remove it.
        VTReport::setExitFunction([this](int code) { exitCode = code; });
    }
    void TearDown() override
    {
        // The managers shut down before their folder is deleted, and the font slots are emptied so
        // that no later test finds these fonts.
        FontManager::shutdown();
        FileManager::shutdown();
        for (int i = 0; i < UNICODE_FONTS; ++i)
            UnicodeSetFontData(i, nullptr, 0);
        VTReport::setExitFunction(nullptr);
        fs::remove_all(dir);
        RenderTest::TearDown();
    }
    // Each test calls this itself, after writing the files it wants or none.
    void Start()
    {
        FileManager::setInstallPaths(dir.string() + "/", "");
        FileManager::startup();
    }

    fs::path dir;
    int exitCode = 0;
};

TEST_F(Installation, TablesAndFontsLoadFromTheInstallationFolder)
{
    std::vector<uint8_t> hues;
    // Two groups of eight entries, each group led by 4 bytes. An entry takes 64 bytes of colours,
    // two 16-bit values and 20 zero bytes, 88 in all, so a group is 708 bytes long.
    for (int i = 0; i < 16; ++i) {
        if (i % 8 == 0)
            datakit::PutLE32(hues, 0);
        for (int c = 0; c < 32; ++c)
            datakit::PutLE16(hues, static_cast<uint16_t>(i * 32 + c + 1));
        datakit::PutLE16(hues, 0);
        datakit::PutLE16(hues, static_cast<uint16_t>(i));
        hues.resize(hues.size() + 20, 0);
    }
    WriteFile(dir / "hues.ksd", hues);
    WriteFile(dir / "fonts.ksd", datakit::EncodeBitmapFonts({datakit::SyntheticBitmapFont(0, true)}));
    WriteFile(dir / "animinfo.ksd", datakit::EncodeAnimInfo({{3, {6, 1}}}));
    std::array<std::array<uint8_t, 3>, 256> colours{};
    colours[1] = {9, 8, 7};
    WriteFile(dir / "palette.ksd", datakit::EncodePalette(colours));
    const auto unifont = datakit::EncodeUnicodeFont(datakit::SyntheticUnicodeGlyphs(0));
    WriteFile(dir / "unifont.ksd", unifont);
    WriteFile(dir / "unifont1.ksd", unifont);
    WriteFile(dir / "unifont2.ksd", unifont);
    Start();

    EXPECT_TRUE(HueManager::startup());
    // The last colour written is 15 * 32 + 31 + 1 = 512; finding it in place shows that both group
    // headers were skipped.
    EXPECT_EQ(HueManager::table[15].colors[31], 15 * 32 + 32);
    EXPECT_TRUE(FontManager::startup());
    EXPECT_TRUE(FontManager::FontExists(0));
    EXPECT_TRUE(FontManager::CharExists(0, 'A'));
    GraphicManager::startup();
    EXPECT_EQ(GraphicManager::animSpeed[3].first, 6);
    // Colour 1 starts at byte 3, as each colour takes three bytes, and its first byte is 9.
    EXPECT_EQ(GraphicManager::palette[3], 9);
    LoadUnicodeFont();
    EXPECT_TRUE(UnicodeHasGlyph(u'A'));
    EXPECT_EQ(exitCode, 0);
}

TEST_F(Installation, MissingFilesAreReported)
{
    Start();
    EXPECT_FALSE(HueManager::startup());
    // The report keeps its last text, so each message is checked before a later step can replace
    // it.
    EXPECT_NE(std::string(VTReport::lastText()).find("in-game colours may no be correct"), std::string::npos);
    // Without the file the table still holds usable values, even far past the 16 entries of the
    // other test.
    EXPECT_EQ(HueManager::table[2999].colors[31], 1);
    GraphicManager::startup(); // defaults, no box for a missing animinfo file
    EXPECT_EQ(GraphicManager::animSpeed[0].first, 4);
    EXPECT_EQ(GraphicManager::palette[0], 0);
    EXPECT_FALSE(FontManager::LoadFonts());
    // Missing bitmap fonts ask for an exit; the recording function returns, so LoadFonts can still
    // answer false.
    EXPECT_NE(exitCode, 0);
    EXPECT_NE(std::string(VTReport::lastText()).find("cannot open 'fonts.ksd'"), std::string::npos);
}

} // namespace
