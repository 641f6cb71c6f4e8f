// The credits: the directives of "credits.dat", the frame pacing and its catch-up, the events
// that end a showing or the program, the song cycle, and the picture of a frame.
#include "gumps/GumpFixture.h"

#include "app/CreditsScreen.h"
#include "datakit/CreationData.h"
#include "platform/Clock.h"
#include "render/GoldenImage.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Events from a script; sleeping and presenting advance the driven clock.
struct ScriptedHost : CreditsHost {
    bool takeEvent(platform::Event& e) override
    {
        if (events.empty())
            return false;
        e = events.front();
        events.pop_front();
        return true;
    }
    void keyTaken() override { ++keysTaken; }
    void sleep(int ms) override
    {
        slept += ms;
        GumpServicesScope::clock += (uint32_t)ms;
    }
    void stopSong() override { songs.push_back(-1); }
    void playSong(int song) override { songs.push_back(song); }
    void present(const render::Bitmap16& picture) override
    {
        ++presents;
        last = picture;
        GumpServicesScope::clock += frameCost;
    }
    void restoreMainMenuPicture() override { ++restores; }
    void exitProgram(int code) override { exitCode = code; }

    std::deque<platform::Event> events;
    int slept = 0;
    std::vector<int> songs;
    int presents = 0;
    render::Bitmap16 last;
    uint32_t frameCost = 10;
    int restores = 0;
    int exitCode = -1;
    int keysTaken = 0;
};

platform::Event Ev(platform::EventKind kind)
{
    platform::Event e;
    e.kind = kind;
    return e;
}

class Credits : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        CreditsScreen::defaults() = CreditsScreen::Defaults();
    }
    void TearDown() override
    {
        CreditsScreen::defaults() = CreditsScreen::Defaults();
        GumpFixture::TearDown();
    }
    void WriteCredits(const std::string& text) { writeFile(install + CreditsScreen::FILE_NAME, text); }

    ScriptedHost host;
};

struct LoadCase {
    const char* name;
    const char* text;
    std::vector<std::pair<std::u16string, int>> lines; // text and colour
    int songs;
};

class CreditsLoading : public Credits, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(CreditsLoading, TurnsDirectivesIntoColoursAndSongs)
{
    const LoadCase& c = GetParam();
    WriteCredits(c.text);
    CreditsScreen screen(host);
    ASSERT_TRUE(screen.Load());
    std::vector<std::pair<std::u16string, int>> got;
    for (const CreditsLine& l : screen.lines)
        got.push_back({l.text, l.colour});
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(screen.songs.GetCount(), c.songs);
}

const LoadCase LOADS[] = {
    {"empty_file_is_one_empty_line", "", {{u"", 0x7777}}, 0},
    {"last_line_without_break", "a\nb", {{u"a", 0x7777}, {u"b", 0x7777}}, 0},
    {"color_colours_the_next_line_only", "! color #0000FF\nA\nB", {{u"A", 0x1F}, {u"B", 0x7777}}, 0},
    {"defaultcolor_colours_every_later_line",
     "! defaultcolor #0000FF\nA\nB",
     {{u"A", 0x1F}, {u"B", 0x1F}},
     0},
    {"bang_without_separator_is_text", "!color #0000FF", {{u"!color #0000FF", 0x7777}}, 0},
    {"word_without_value_changes_nothing", "! color\nA", {{u"A", 0x7777}}, 0},
    {"unknown_words_are_skipped", "! x song 4 y song 5\n\tA\n", {{u"\tA", 0x7777}}, 2},
};

INSTANTIATE_TEST_SUITE_P(Directives, CreditsLoading, ::testing::ValuesIn(LOADS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Credits, ADefaultColourOutlivesTheShowing)
{
    WriteCredits("! defaultcolor #0000FF\nA");
    CreditsScreen first(host);
    ASSERT_TRUE(first.Load());
    WriteCredits("B");
    CreditsScreen second(host);
    ASSERT_TRUE(second.Load());
    EXPECT_EQ(second.lines[0].colour, 0x1F);
}

TEST_F(Credits, AMissingFileChangesNothing)
{
    std::remove((install + CreditsScreen::FILE_NAME).c_str());
    CreditsScreen screen(host);
    EXPECT_FALSE(screen.Run());
    EXPECT_TRUE(host.songs.empty());
    EXPECT_EQ(host.presents, 0);
}

TEST_F(Credits, ASlowFrameIsMadeGoodByTheNext)
{
    FrameTimer t;
    t.frameStart = 1000;
    t.frameEnd = 1100;
    t.Settle();
    EXPECT_TRUE(t.IsBehind());
    EXPECT_EQ(t.CatchUp() + 1, 3);
    EXPECT_EQ(t.balance, -1);

    WriteCredits("A\nB\n");
    CreditsScreen screen(host);
    ASSERT_TRUE(screen.Load());
    host.frameCost = 100;
    screen.Step();
    EXPECT_EQ(screen.offset, CreditsScreen::START_OFFSET + 1);
    host.frameCost = 10;
    screen.Step();
    EXPECT_EQ(screen.offset, CreditsScreen::START_OFFSET + 4);
    EXPECT_EQ(screen.timer.balance, -1 + 23);
    // A quick frame's spare time is slept away in slices before the next.
    screen.Step();
    EXPECT_EQ(host.slept, 22);
}

// The shell's own host pauses through the client's clock: under a driven clock a showing must
// move that clock, not wait out each frame in real time (a scripted road took 20 s of sleeping).
TEST_F(Credits, TheShellsHostPausesThroughTheClientsClock)
{
    static uint32_t paused = 0;
    paused = 0;
    const SleepFunction saved = GetSleepFunction();
    SetSleepFunction([](uint32_t ms) { paused += ms; });
    CreditsHost shell;
    shell.sleep(25);
    shell.sleep(7);
    SetSleepFunction(saved);
    EXPECT_EQ(paused, 32u);
}

TEST_F(Credits, KeysAndButtonsEndTheShowingACloseEndsTheProgram)
{
    WriteCredits("A\n");
    const std::pair<platform::EventKind, bool> events[] = {
        {platform::EventKind::MouseMove, false},
        {platform::EventKind::KeyUp, false},
        // Alt, F10 and keys held with Alt are the system's keys: they go by as any other message.
        {platform::EventKind::SysKeyDown, false},
        {platform::EventKind::KeyDown, true},
        {platform::EventKind::LButtonDown, true},
        {platform::EventKind::LButtonUp, true},
        {platform::EventKind::RButtonDown, true},
        {platform::EventKind::RButtonUp, true},
    };
    for (const auto& [kind, ends] : events) {
        CreditsScreen screen(host);
        ASSERT_TRUE(screen.Load());
        host.events = {Ev(kind)};
        host.keysTaken = 0;
        screen.Step();
        EXPECT_EQ(screen.done, ends) << int(kind);
        // Only the key press that ends the showing keeps its character from the screen behind.
        EXPECT_EQ(host.keysTaken, kind == platform::EventKind::KeyDown ? 1 : 0) << int(kind);
    }
    CreditsScreen screen(host);
    ASSERT_TRUE(screen.Load());
    host.events = {Ev(platform::EventKind::Close)};
    screen.Step();
    EXPECT_TRUE(screen.done);
    EXPECT_EQ(host.exitCode, 1);
    // The end of the message stream ends the program the same way, whatever code it carries.
    CreditsScreen quitting(host);
    ASSERT_TRUE(quitting.Load());
    host.exitCode = -1;
    platform::Event quit = Ev(platform::EventKind::Quit);
    quit.code = 0;
    host.events = {quit};
    quitting.Step();
    EXPECT_TRUE(quitting.done);
    EXPECT_EQ(host.exitCode, 1);
}

TEST_F(Credits, SongsPlayInTurnAndTheRunEndsWhenTheLastLineHasRisen)
{
    WriteCredits("! song 3 song 5 song 7\nA\nB");
    CreditsScreen screen(host);
    host.events = {Ev(platform::EventKind::MusicFinished), Ev(platform::EventKind::MusicFinished),
                   Ev(platform::EventKind::MusicFinished)};
    ASSERT_TRUE(screen.Run());
    EXPECT_EQ(host.songs, (std::vector<int>{-1, 3, 5, 7, 3, -1}));
    EXPECT_EQ(host.restores, 1);
    EXPECT_EQ(screen.firstLine, (int)screen.lines.size());
    // Every line rose from 30 pixels below the bottom to wholly above the top, a pixel a frame.
    ASSERT_EQ(screen.lines.size(), 2u);
    ASSERT_EQ(screen.lines[0].height, screen.lines[1].height);
    EXPECT_EQ(host.presents, 30 + 480 + 2 * screen.lines[0].height);
}

TEST_F(Credits, AFrameMatchesItsPicture)
{
    WriteCredits(datakit::CreditsText());
    CreditsScreen screen(host);
    ASSERT_TRUE(screen.Load());
    screen.offset = 200;
    screen.Draw();
    EXPECT_TRUE(rendertest::MatchesGolden("credits_555", screen.picture.pixels.data(), 640, 480,
                                          platform::PixelLayout::RGB555, "app/golden"));
}

} // namespace
