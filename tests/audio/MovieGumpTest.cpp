// The movie windows over the data kit's movies: the start-up chain, what ends a movie, music,
// the brand line and subtitles by frame, the back buffer's ring, and golden pictures.
#include "gumps/GumpFixture.h"
#include "render/GoldenImage.h"

#include "audio/MovieGump.h"
#include "audio/MoviePlayback.h"
#include "audio/MusicManager.h"
#include "datakit/LanguageFormats.h"
#include "datakit/MovieWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The count of main menu calls is how the tests learn that a chain has come to its end.
class RecordingMovieServices : public NullMovieServices {
public:
    void showMainMenu() override { ++mainMenus; }
    int mainMenus = 0;
};

// The movie window on top, or null.
CMovieGump* CurrentMovie()
{
    // Closing windows are passed over because they stay in the list until DeletePending. The name
    // check is what makes the cast valid, and the intro window answers to the same name.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (!g->closing && std::string(g->GetName()) == "movie gump")
            return static_cast<CMovieGump*>(g);
    return nullptr;
}

class MovieGumpTest : public GumpFixture {
protected:
    // The movies are written and the services set before a test opens its first window, as a
    // window opens its movie in its constructor.
    void SetUp() override
    {
        GumpFixture::SetUp();
        // The demo movies are built once for the whole run but written out for each test, so a
        // test may delete one from its installation without harming the next.
        static const datakit::Installation movies = [] {
            datakit::Installation kit;
            datakit::AddMovieDemoData(kit);
            return kit;
        }();
        ASSERT_TRUE(movies.write(install));
        CMovieGump::SetServices(&services);
        MusicManager::EnableMusic(true);
    }
    // The movie is closed and the services pointer cleared while the fixture still stands; the
    // pointer would otherwise outlive the services member it refers to.
    void TearDown() override
    {
        CloseMovie();
        CMovieGump::SetServices(nullptr);
        GumpFixture::TearDown();
        MusicManager::EnableMusic(false);
    }

    // One frame update: a draw of every window, then the safe point where closed windows go.
    void step(uint32_t ms = 67)
    {
        clock += ms;
        // Drawing is also what moves a movie on and carries out a requested end, so a test sees no
        // change until it steps.
        drawFrame();
        CGumpManager::DeletePending();
    }

    // Steps until the chain reaches the main menu; the movies shown, in order.
    std::vector<std::string> runChain(int limit = 2000)
    {
        std::vector<std::string> shown;
        // The limit of 2000 steps, about 134 s on the driven clock, stops a chain that hangs; the
        // caller then finds no main menu call.
        for (int i = 0; i < limit && services.mainMenus == 0; ++i) {
            if (CMovieGump* m = CurrentMovie())
                if (shown.empty() || shown.back() != m->fileName || m != last) {
                    // The mark makes the stored name differ from fileName, so an unopened window
                    // would be added again at each step it lived. One entry in the result
                    // therefore also shows that it went after a single step.
                    shown.push_back(m->fileName + (m->movieOpen ? "" : " (not opened)"));
                    last = m;
                }
            step();
        }
        return shown;
    }

    // Moves forward only, and expects a step to advance by no more than one frame: the final check
    // fails if the frame was jumped over, already passed or not reached. An ASSERT here leaves
    // this helper, not the calling test.
    void playUntilFrame(int frame)
    {
        for (int i = 0; i < 1000 && IsMoviePlaying() && GetMovieFrame() < frame; ++i)
            step();
        ASSERT_EQ(GetMovieFrame(), frame);
    }

    // White pixels in a rectangle of the screen.
    int whitePixels(int left, int top, int right, int bottom)
    {
        // The right and bottom edges are exclusive. Only 0xFFFF counts, so a full white in the 555
        // layout, 0x7FFF, is not taken for text.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += shell.at(x, y) == 0xFFFF;
        return n;
    }

    RecordingMovieServices services;
    // Kept for comparison only and not followed, as the window may be gone. If a new window gets
    // the same address, the name comparison in runChain still tells them apart.
    const CMovieGump* last = nullptr;
};

struct ChainCase {
    const char* name;
    // Has no effect when intro is set.
    int firstStep;
    bool intro; // the main menu's intro button instead of the start-up window
    // A file to delete from the music folder first, or null to keep them all.
    const char* missing;
    std::vector<std::string> movies;
};

class MovieGumpChainTest : public MovieGumpTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(MovieGumpChainTest, PlaysToTheMainMenu)
{
    const ChainCase& c = GetParam();
    if (c.missing)
        std::filesystem::remove(install + "music/" + c.missing);
    // The pointer is dropped on purpose: a movie window enters the manager's list by itself and
    // goes through DeletePending once it has closed.
    if (c.intro)
        new CIntroMovieGump(CMovieGump::STEP_MAIN_MENU);
    else
        new CMovieGump(CMovieGump::PUBLISHER_LOGO, c.firstStep);
    EXPECT_EQ(runChain(), c.movies);
    // Exactly one call: a chain that reached the menu twice would fail here.
    EXPECT_EQ(services.mainMenus, 1);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_EQ(CurrentMovie(), nullptr);
}

// A movie that cannot be opened still gets its window and its place in the order, and the chain
// goes on to the next step instead of stopping.
INSTANTIATE_TEST_SUITE_P(
    Chains, MovieGumpChainTest,
    testing::Values(
        ChainCase{"WithIntro",
                  CMovieGump::STEP_MAKER_LOGO_THEN_INTRO,
                  false,
                  nullptr,
                  {"kmlogo.bik", "qevlogo.bik", "intro.bik"}},
        ChainCase{"LogosOnly", CMovieGump::STEP_MAKER_LOGO, false, nullptr, {"kmlogo.bik", "qevlogo.bik"}},
        ChainCase{"IntroButton", 0, true, nullptr, {"intro.bik"}},
        ChainCase{"MissingIntro",
                  CMovieGump::STEP_MAKER_LOGO_THEN_INTRO,
                  false,
                  "intro.bik",
                  {"kmlogo.bik", "qevlogo.bik", "intro.bik (not opened)"}},
        ChainCase{"MissingLogo",
                  CMovieGump::STEP_MAKER_LOGO,
                  false,
                  "kmlogo.bik",
                  {"kmlogo.bik (not opened)", "qevlogo.bik"}}),
    [](const testing::TestParamInfo<ChainCase>& i) { return std::string(i.param.name); });

TEST_F(MovieGumpTest, ClickRightClickOrKeyEndsTheMovieAtTheNextDraw)
{
    struct Ender {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*act)(CMovieGump*);
    };
    const Ender enders[] = {
        {"click", [](CMovieGump* m) { m->OnLButtonDown(5, 5); }},
        {"right click", [](CMovieGump* m) { m->OnRButtonDown(5, 5); }},
        {"key", [](CMovieGump* m) { m->OnKey('x'); }},
    };
    for (const Ender& e : enders) {
        new CMovieGump(CMovieGump::PUBLISHER_LOGO, CMovieGump::STEP_MAKER_LOGO);
        step();
        CMovieGump* logo = CurrentMovie();
        ASSERT_NE(logo, nullptr);
        // The point lies near the bottom right corner of the 640 x 480 screen, so a click far from
        // the picture's middle also reaches the movie.
        EXPECT_TRUE(logo->HitTest(600, 470));
        EXPECT_EQ(CGumpManager::GetGumpAt(600, 470, nullptr, false), logo) << e.name;
        // Key presses go to the window with the focus, so the movie must hold it without having
        // been clicked.
        EXPECT_EQ(CGumpManager::GetFocus(), logo);
        // The input only asks for the end. The following draw closes this window and opens the
        // next one, both within one step.
        e.act(logo);
        step();
        CMovieGump* next = CurrentMovie();
        ASSERT_NE(next, nullptr) << e.name;
        EXPECT_EQ(next->fileName, "qevlogo.bik") << e.name;
        EXPECT_TRUE(next->movieOpen) << e.name << ": the next movie starts at once";
        EXPECT_EQ(GetMovieFrame(), 0);
        // Without a next step this movie's end opens nothing, which leaves an empty stage for the
        // next way of ending.
        next->nextStep = CMovieGump::STEP_NONE;
        next->OnKey(27);
        step();
        EXPECT_EQ(CurrentMovie(), nullptr) << e.name;
    }
}

TEST_F(MovieGumpTest, MusicIsOffWhilePlayingAndReturnsAsItWas)
{
    // Both earlier states are tried, since code that simply switched the music on at the end would
    // pass with true alone.
    for (bool on : {true, false}) {
        MusicManager::EnableMusic(on);
        new CIntroMovieGump(CMovieGump::STEP_NONE);
        // The constructor has already turned the music off; no draw is needed.
        EXPECT_FALSE(MusicManager::IsEnabled());
        CurrentMovie()->OnKey(' ');
        step();
        EXPECT_EQ(MusicManager::IsEnabled(), on);
        EXPECT_EQ(MusicManager::GetCurrentSong(), -1) << "no song starts until one is asked for";
    }
    // A movie that does not open leaves the music alone.
    std::filesystem::remove(install + "music/intro.bik");
    MusicManager::EnableMusic(true);
    new CIntroMovieGump(CMovieGump::STEP_NONE);
    // Checked before the step, so it is the constructor that left the music on, not the window's
    // end that restored it.
    EXPECT_TRUE(MusicManager::IsEnabled());
    step();
    EXPECT_EQ(CurrentMovie(), nullptr);
}

TEST_F(MovieGumpTest, AGameAreaSmallerThanTheMovieSkipsIt)
{
    // 40 pixels narrower than the 640 the movie takes. The buffer has to be made again for the new
    // width to count.
    shell.width = 600;
    shell.RecreateBackBuffer();
    new CMovieGump(CMovieGump::PUBLISHER_LOGO, CMovieGump::STEP_MAIN_MENU);
    step();
    EXPECT_EQ(services.mainMenus, 1);
    EXPECT_FALSE(IsMoviePlaying());
}

TEST_F(MovieGumpTest, UnknownNamesLoadNothing)
{
    // The name is none of the windows' own movies. The window behaves like one whose file is
    // missing: no movie, music untouched, and the next step is taken.
    new CMovieGump("credits.bik", CMovieGump::STEP_MAIN_MENU);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_TRUE(MusicManager::IsEnabled());
    step();
    EXPECT_EQ(services.mainMenus, 1);
}

TEST_F(MovieGumpTest, BrandLineOnTheMakerLogoFrom86To144)
{
    new CMovieGump(CMovieGump::MAKER_LOGO, CMovieGump::STEP_NONE);
    // The brand line's rows; the movie's picture itself has no white.
    auto brand = [&] { return whitePixels(180, 455, 640, 480); };
    // The line is checked on both sides of each limit, 85 and 86, then 144 and 145, so a shift by
    // one frame shows.
    playUntilFrame(85);
    EXPECT_EQ(brand(), 0);
    playUntilFrame(86);
    // A threshold instead of an exact count lets the test say that text is there without fixing
    // each letter's shape; the golden picture does that.
    EXPECT_GT(brand(), 50);
    playUntilFrame(144);
    EXPECT_GT(brand(), 50);
    playUntilFrame(145);
    EXPECT_EQ(brand(), 0);
}

TEST_F(MovieGumpTest, NoBrandLineOnThePublisherLogo)
{
    new CMovieGump(CMovieGump::PUBLISHER_LOGO, CMovieGump::STEP_NONE);
    // The movie may end before 44 steps, and then the loop stops with it.
    for (int i = 0; i < 44 && IsMoviePlaying(); ++i) {
        step();
        ASSERT_EQ(whitePixels(180, 455, 640, 480), 0) << "frame " << GetMovieFrame();
    }
}

TEST_F(MovieGumpTest, SubtitlesFromFrame127ByTheSectionsIntervals)
{
    new CIntroMovieGump(CMovieGump::STEP_NONE);
    // The time in the section is the frame number plus 554: frame 127 is 681, inside the first
    // interval, and frame 147 is 701, the start of the second.
    auto subtitle = [&] { return whitePixels(0, 400, 640, 430); };
    // The demo section's first text runs from 600 to 700, its second from 701 to 820 and its
    // third from 900: frames 46-146, 147-266 and 346 on.
    playUntilFrame(126);
    EXPECT_EQ(subtitle(), 0) << "no subtitle before frame 127, though 126 + 554 is in an interval";
    playUntilFrame(127);
    const int first = subtitle();
    EXPECT_GT(first, 50);
    playUntilFrame(147);
    EXPECT_GT(subtitle(), 50);
    // The two texts are told apart by their number of white pixels alone.
    EXPECT_NE(subtitle(), first) << "the second text";
}

TEST_F(MovieGumpTest, SubtitleGapsDrawNothing)
{
    // An intro section whose only interval ends before frame 127's time.
    datakit::SectionDescription intro;
    intro.name = "intro";
    intro.texts = {u"Too early."};
    // Ends at 680, one short of 681, the time of frame 127, so the interval is over when subtitles
    // begin.
    intro.times = {{600, 680}};
    intro.positions = {{40, 400}};
    intro.colors = {{255, 255, 255}};
    intro.fonts = {0};
    // The texts loaded for the fixture have to go before the new file is written and startup reads
    // it; the window comes after all three.
    LanguageManager::reset();
    writeFile(install + "intro.enu", [&] {
        const datakit::Bytes b = datakit::SectionFile(intro);
        return std::string(b.begin(), b.end());
    }());
    LanguageManager::startup([](const char*) -> const char* { return nullptr; });
    new CIntroMovieGump(CMovieGump::STEP_NONE);
    playUntilFrame(127);
    EXPECT_EQ(whitePixels(0, 400, 640, 430), 0);
}

TEST_F(MovieGumpTest, TheRingStartDoesNotRotateThePicture)
{
    new CMovieGump(CMovieGump::PUBLISHER_LOGO, CMovieGump::STEP_NONE);
    step();
    const std::vector<uint16_t> straight = shell.picture();
    // Closes the movie underneath its window. Clearing movieOpen then tells the window that it has
    // none left, and the step lets it go, so the second run starts afresh.
    CloseMovie();
    CurrentMovie()->movieOpen = false;
    step();
    // The start is at row 123, column 77, so the picture wraps both within a row and from the last
    // row to the first.
    shell.ringStart = 640 * 123 + 77;
    new CMovieGump(CMovieGump::PUBLISHER_LOGO, CMovieGump::STEP_NONE);
    // One step in each run, so both pictures hold the same movie frame and may be compared pixel
    // by pixel.
    step();
    EXPECT_EQ(shell.picture(), straight);
}

// A movie's picture takes the world's place in the back buffer. A window that hid while the
// movie played and shows again after it must show that last picture through its see-through hole,
// frame after frame, not what lay there before the movie, though the shell keeps a change count
// and nothing but the movie wrote the buffer.
TEST_F(MovieGumpTest, AWindowOverTheLastMoviePictureShowsThatPicture)
{
    shell.changes = 0;
    // Fills the buffer with scattered values, so that leftovers are very unlikely to pass for the
    // movie's picture; the final 1 bit keeps each of them from being 0.
    for (size_t i = 0; i < shell.pixels.size(); ++i)
        shell.pixels[i] = static_cast<uint16_t>(((i * 2654435761u) >> 9) & 0x7FFF) | 1;
    auto* window = new ColourGump(100, 80, 300, 240, 0x7C00);
    CGumpManager::AddGump(window, nullptr);
    step();
    // Hidden while the movie plays, so what the window knew of the buffer dates from before the
    // movie.
    window->visible = false;
    new CMovieGump(CMovieGump::PUBLISHER_LOGO, CMovieGump::STEP_NONE);
    step();
    const std::vector<uint16_t> moviePicture = shell.picture();
    CloseMovie();
    CurrentMovie()->movieOpen = false;
    step();
    ASSERT_EQ(CurrentMovie(), nullptr);
    window->visible = true;
    std::vector<uint16_t> presented;
    // The picture is taken at the moment it is presented, with the window on it. After the step
    // the back buffer is expected to hold the bare movie picture again, which the last check
    // compares.
    shell.onPresent = [&] { presented = shell.picture(); };
    for (int frame = 0; frame < 2; ++frame) {
        step();
        // The window's hole is its middle third.
        size_t stale = 0;
        // The window starts at (100, 80) and measures 300 x 240, so its middle third spans columns
        // 200 to 299 and rows 160 to 239.
        for (int y = 160; y < 240; ++y)
            for (int x = 200; x < 300; ++x)
                stale += presented[size_t(y) * 640 + size_t(x)] != moviePicture[size_t(y) * 640 + size_t(x)];
        EXPECT_EQ(stale, 0u) << "frame " << frame;
        EXPECT_EQ(shell.picture(), moviePicture) << "frame " << frame;
    }
}

// --- golden pictures -----------------------------------------------------------------------------

class MovieGolden : public MovieGumpTest {
protected:
    ::testing::AssertionResult matches(const char* name, platform::PixelLayout layout)
    {
        // The same 16 bits mean different colours in 555 and 565, so the caller has to name the
        // layout the movie was copied in.
        return rendertest::FrameMatchesGolden(name, shell.picture(), shell.width, shell.height,
                                              "audio/golden", {}, layout);
    }
};

TEST_F(MovieGolden, PublisherLogoDoubledIn555And565)
{
    new CMovieGump(CMovieGump::PUBLISHER_LOGO, CMovieGump::STEP_NONE);
    playUntilFrame(20);
    EXPECT_TRUE(matches("movie_publisher_555", platform::PixelLayout::RGB555));
    CloseMovie();
    CurrentMovie()->movieOpen = false;
    step();
    // Set before the second window opens, because the pixel layout is chosen when a movie is
    // loaded.
    Options::state().Use565 = 1;
    new CMovieGump(CMovieGump::PUBLISHER_LOGO, CMovieGump::STEP_NONE);
    playUntilFrame(20);
    EXPECT_TRUE(matches("movie_publisher_565", platform::PixelLayout::RGB565));
}

TEST_F(MovieGolden, MakerLogoWithTheBrandLine)
{
    new CMovieGump(CMovieGump::MAKER_LOGO, CMovieGump::STEP_NONE);
    // Frame 100 lies within 86 to 144, the frames that carry the brand line.
    playUntilFrame(100);
    EXPECT_TRUE(matches("movie_maker_frame100", platform::PixelLayout::RGB555));
}

TEST_F(MovieGolden, IntroWithASubtitle)
{
    new CIntroMovieGump(CMovieGump::STEP_NONE);
    // Frame 130 stands for time 684, inside the first text's interval of 600 to 700.
    playUntilFrame(130);
    EXPECT_TRUE(matches("movie_intro_subtitle", platform::PixelLayout::RGB555));
}

} // namespace
