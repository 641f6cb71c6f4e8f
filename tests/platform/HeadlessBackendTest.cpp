/*
 * Runs the headless backend as a client would and checks the events, clock readings, frames and
 * recorded shell requests. A typical test opens a window, drains the two opening events, injects
 * input or moves the clock, then drains again and compares the whole list, so a surplus event
 * fails it too. Time comes from a manual clock that the test advances, from a driven clock that
 * waits advance, or, in the last test, from real time. A manual clock takes over the tick function
 * behind GetTime until its backend is destroyed.
 */
#include "FakeEnv.h"
#include "TempDir.h"

#include "core/VTReport.h"
#include "platform/Clock.h"
#include "platform/PngFile.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace platform;

namespace {

// Polls until nothing is due and returns the events in order. Polling also moves a script on and
// asks its await conditions, so an empty result means that nothing was due at the present clock
// value.
std::vector<Event> Drain(Window& w)
{
    std::vector<Event> events;
    Event e;
    while (w.pollEvent(e))
        events.push_back(e);
    return events;
}

class HeadlessBackendTest : public TempDirTest {
protected:
    // A created window whose opening events (activate, size) are already taken.
    void open(HeadlessBackend& b, uint32_t clock = 1000)
    {
        b.useManualClock(clock);
        ASSERT_TRUE(b.create(WINDOW_TITLE, 640, 480));
        Drain(b);
    }
};

TEST_F(HeadlessBackendTest, CreationReportsActivationAndSize)
{
    HeadlessBackend b;
    b.useManualClock(0);
    ASSERT_TRUE(b.create(WINDOW_TITLE, 640, 480));
    const std::vector<Event> events = Drain(b);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::Activate);
    EXPECT_TRUE(events[0].active);
    EXPECT_EQ(events[1].kind, EventKind::Size);
    EXPECT_EQ(events[1].width, 640);
    EXPECT_EQ(events[1].height, 480);
    EXPECT_EQ(b.title(), "Veltora Online");
    b.setTitle(WindowTitleWith("Ardan"));
    EXPECT_EQ(b.title(), "Veltora Online - Ardan");
}

TEST_F(HeadlessBackendTest, KeysCarryRepeatFlagSystemKindAndModifiers)
{
    HeadlessBackend b;
    open(b);
    b.injectKey(VK_A, true);
    b.injectKey(VK_A, true); // held: a repeat
    b.injectKey(VK_A, false);
    b.injectKey(VK_MENU, true);
    b.injectKey(VK_RETURN, true);
    EXPECT_TRUE(b.modifiers().alt);
    EXPECT_FALSE(b.modifiers().ctrl);
    b.injectKey(VK_RETURN, false);
    b.injectKey(VK_MENU, false);
    EXPECT_FALSE(b.modifiers().alt);

    // Enter with Alt types nothing; alone it types its character 13.
    struct Expect {
        EventKind kind;
        uint32_t vk;
        uint32_t flags;
    };
    // The flags are laid out as in the lParam of the Windows key messages. Bit 30 says the key was
    // down before, so the repeat turns 0x001E0001 into 0x401E0001; bit 31 marks a release, which
    // together with bit 30 gives 0xC01E0001. Bit 29 goes with Alt and adds 0x20000000, as in
    // Enter's 0x201C0001; Alt's own press and release carry it too.
    const Expect expected[] = {
        {EventKind::KeyDown, VK_A, 0x001E0001},         {EventKind::KeyDown, VK_A, 0x401E0001},
        {EventKind::KeyUp, VK_A, 0xC01E0001},           {EventKind::SysKeyDown, VK_MENU, 0x20380001},
        {EventKind::SysKeyDown, VK_RETURN, 0x201C0001}, {EventKind::SysKeyUp, VK_RETURN, 0xE01C0001},
        {EventKind::SysKeyUp, VK_MENU, 0xE0380001},
    };
    const std::vector<Event> events = Drain(b);
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].vk, expected[i].vk) << i;
        EXPECT_EQ(events[i].flags, expected[i].flags)
            << std::hex << events[i].flags << " at " << std::dec << i;
    }
    b.injectKey(VK_RETURN, true);
    const std::vector<Event> typed = Drain(b);
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[1].kind, EventKind::Char);
    EXPECT_EQ(typed[1].unit, 13);
}

TEST_F(HeadlessBackendTest, ScriptPlaysInTicksOfTheDrivenClock)
{
    const std::string script = path("input.script");
    // A tick is 50 ms: the wait of 2 puts the button and both characters at 100 ms, and the wait
    // of 1 puts the close at 150. Lines between two waits play in one pass. The echo is off just
    // around the constructor because the garbage line is reported when the backend reads the
    // script.
    std::ofstream(script)
        << "move 5 6\nwait 2\nbutton left down 10 20\nchar hi\ngarbage line\nwait 1\nclose\n";
    HeadlessOptions options;
    options.scriptPath = script;
    VTReport::setEchoToStderr(false);
    HeadlessBackend b(options);
    VTReport::setEchoToStderr(true);
    open(b, 0xFFFFFF00u); // the tick count wraps during the script

    // The opening pass already played the first line.
    EXPECT_EQ(b.pointerPos().x, 5);
    EXPECT_TRUE(Drain(b).empty());
    b.advanceClock(99); // still inside tick 1
    EXPECT_TRUE(Drain(b).empty());
    b.advanceClock(1); // tick 2
    std::vector<Event> events = Drain(b);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, EventKind::LButtonDown);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, 20);
    EXPECT_EQ(events[1].kind, EventKind::Char);
    EXPECT_EQ(events[1].unit, u'h');
    EXPECT_EQ(events[2].unit, u'i');
    // The button line moves the pointer as well, without a move event of its own.
    EXPECT_EQ(b.pointerPos().y, 20);
    b.advanceClock(50);
    events = Drain(b);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Close);
}

// A screen that comes late (a loaded machine) holds the script: the line after the await waits
// for it however many ticks go by, and the waits after it count from the poll that saw it. A
// name without a condition is passed with a log line rather than holding the run until its end.
TEST_F(HeadlessBackendTest, AwaitHoldsTheScriptUntilItsConditionHolds)
{
    const std::string script = path("input.script");
    std::ofstream(script) << "await nothing\nawait menu\nchar a\nwait 2\nchar b\nawait menu\nchar c\n";
    HeadlessOptions options;
    options.scriptPath = script;
    HeadlessBackend b(options);
    bool menu = false;
    int asked = 0;
    b.setScriptCondition("menu", [&] {
        ++asked;
        return menu;
    });
    VTReport::setEchoToStderr(false);
    open(b);
    b.advanceClock(20 * 50);
    EXPECT_TRUE(Drain(b).empty()) << "twenty ticks on, the menu has not come";
    VTReport::setEchoToStderr(true);
    EXPECT_GT(asked, 0);

    menu = true;
    // The clock has not moved since the last drain: the poll itself asks the condition, sees it
    // hold and plays on as far as the next wait.
    std::vector<Event> events = Drain(b);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].unit, u'a');
    b.advanceClock(99);
    EXPECT_TRUE(Drain(b).empty()) << "the wait counts from the await, not from the script's start";
    b.advanceClock(1);
    Event e;
    ASSERT_TRUE(b.pollEvent(e));
    EXPECT_EQ(e.unit, u'b');
    // An event still queued (here one injected) has not been handled yet, so the next await is
    // not asked before the client comes back with the queue empty.
    asked = 0;
    b.injectChars(u"x");
    ASSERT_TRUE(b.pollEvent(e));
    EXPECT_EQ(e.unit, u'x');
    EXPECT_EQ(asked, 0) << "asked while an event was still queued";
    events = Drain(b);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].unit, u'c');
    EXPECT_TRUE(b.scriptDone());
}

TEST_F(HeadlessBackendTest, TickBudgetEndsTheRunWithAQuit)
{
    HeadlessOptions options;
    options.ticks = 3;
    HeadlessBackend b(options);
    open(b);
    // Three ticks of 50 ms end at 150 and the quit follows half a tick later, so 174 is too early
    // and 175 is due.
    b.advanceClock(174); // the third tick may still be running late
    EXPECT_TRUE(Drain(b).empty());
    b.advanceClock(1);
    std::vector<Event> events = Drain(b);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Quit);
    EXPECT_EQ(events[0].code, 0);
    b.advanceClock(500);
    EXPECT_TRUE(Drain(b).empty()) << "the quit is posted once";
}

TEST_F(HeadlessBackendTest, DrivenClockMovesOnlyWhileTheClientWaits)
{
    HeadlessOptions options;
    options.ticks = 1;
    options.drivenClock = true;
    HeadlessBackend b(options);
    ASSERT_TRUE(b.create(WINDOW_TITLE, 640, 480));
    Drain(b);
    EXPECT_EQ(GetTime(), 0u);
    Event e;
    b.postCommand(40001);
    // Taking an event that this thread posted costs no time, whatever the timeout. Once the queue
    // is empty, the clock moves by the timeout, so the wait of 0 below leaves it at 0 and the wait
    // of 7 brings it to 7.
    ASSERT_TRUE(b.waitEvent(e, 5));
    EXPECT_EQ(GetTime(), 0u) << "a queued event is taken without waiting";
    EXPECT_FALSE(b.waitEvent(e, 0));
    EXPECT_FALSE(b.waitEvent(e, 7));
    EXPECT_EQ(GetTime(), 7u);
    EXPECT_FALSE(b.waitEvent(e, 1000));
    EXPECT_EQ(GetTime(), 7u + MAX_EVENT_WAIT_MS) << "a wait is bounded as on the real clock";
    // The tick budget's quit comes from the waits alone.
    int waits = 0;
    // The budget of one tick is due at 75: 50 for the tick and 25 for lateness. From 17 the waits
    // of 10 ms reach 27, 37, 47, 57 and 67 without an event, which are the five counted; the sixth
    // moves the clock to 77 and returns the quit from the same call.
    while (!b.waitEvent(e, MAX_EVENT_WAIT_MS))
        ++waits;
    EXPECT_EQ(e.kind, EventKind::Quit);
    EXPECT_EQ(GetTime(), 77u);
    EXPECT_EQ(waits, 5);
    EXPECT_FALSE(b.spinning());
}

// A thread on real time (the cursor timer) that posts faster than the loop runs must not keep the
// driven clock still: its commands come with the loop's next wait, and the time moves with it.
TEST_F(HeadlessBackendTest, CommandsFromAnotherThreadComeWithTheDrivenClocksWait)
{
    HeadlessOptions options;
    options.drivenClock = true;
    HeadlessBackend b(options);
    ASSERT_TRUE(b.create(WINDOW_TITLE, 640, 480));
    Drain(b);
    // Joining at once makes the order certain: the command is already posted when the poll below
    // is made, so a false there shows that it is held back, not late.
    std::thread([&b] { b.postCommand(40001); }).join();
    Event e;
    EXPECT_FALSE(b.pollEvent(e)) << "only a wait takes it";
    ASSERT_TRUE(b.waitEvent(e, 5));
    EXPECT_EQ(e.kind, EventKind::Command);
    EXPECT_EQ(e.command, 40001);
    EXPECT_EQ(GetTime(), 5u);
}

TEST_F(HeadlessBackendTest, ALoopThatNeverWaitsOnTheDrivenClockIsEnded)
{
    HeadlessOptions options;
    options.drivenClock = true;
    HeadlessBackend b(options);
    ASSERT_TRUE(b.create(WINDOW_TITLE, 640, 480));
    Event e;
    bool quit = false;
    // The first polls take the opening events, which were not drained. The bound allows one poll
    // more than the limit and ends the loop even if no quit comes, so the test fails instead of
    // hanging.
    for (uint64_t i = 0; i <= HeadlessBackend::DRIVEN_SPIN_POLLS && !quit; ++i)
        quit = b.pollEvent(e) && e.kind == EventKind::Quit;
    EXPECT_TRUE(quit);
    EXPECT_TRUE(b.spinning());
    EXPECT_EQ(GetTime(), 0u);
}

TEST_F(HeadlessBackendTest, ManualClockIsRestoredWithTheBackend)
{
    // The inner scope destroys the backend before the comparison; a tick function left behind
    // would give later tests its clock.
    const TickFunction before = GetTickFunction();
    {
        HeadlessBackend b;
        b.useManualClock(77);
        EXPECT_EQ(GetTime(), 77u);
        b.advanceClock(3);
        EXPECT_EQ(GetTime(), 80u);
    }
    EXPECT_EQ(GetTickFunction(), before);
}

TEST_F(HeadlessBackendTest, PostedEventsArriveInOrder)
{
    HeadlessBackend b;
    open(b);
    b.postCommand(40089);
    b.postMusicFinished();
    b.quit(3);
    const std::vector<Event> events = Drain(b);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, EventKind::Command);
    EXPECT_EQ(events[0].command, 40089);
    EXPECT_EQ(events[1].kind, EventKind::MusicFinished);
    EXPECT_EQ(events[2].kind, EventKind::Quit);
    EXPECT_EQ(events[2].code, 3);
}

TEST_F(HeadlessBackendTest, PresentedFramesAreWrittenAsPng)
{
    HeadlessOptions options;
    options.framesDir = dir.string();
    HeadlessBackend b(options);
    open(b);
    // A 4 x 2 ring whose picture starts at ring pixel 5.
    const std::vector<uint16_t> ring = {0x0000, 0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210, 0x0421, 0x7C1F};
    // The picture is read from ring pixel 5 to the end and goes on at 0, so its rows are pixels 5,
    // 6, 7, 0 and 1, 2, 3, 4. Files are numbered from 1 in the order of the presents.
    ASSERT_TRUE(b.present(Frame{ring.data(), 4, 2, 5, PixelLayout::RGB555}));
    ASSERT_TRUE(b.present(Frame{ring.data(), 4, 2, 0, PixelLayout::RGB555}));
    EXPECT_EQ(b.framesPresented(), 2u);

    Rgb8Image image;
    std::string error;
    ASSERT_TRUE(ReadPng(path("frame000001.png"), image, &error)) << error;
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 2);
    // Each 5-bit channel is widened by repeating its top bits at the bottom: 16 becomes 16 * 8 +
    // 16 / 4 = 132, or 0x84, and 31 becomes the full 0xFF, where a plain shift would stop at 0xF8.
    const std::vector<uint8_t> expected = {
        0x84, 0x84, 0x84, 0x08, 0x08, 0x08, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, // 0x4210 0x0421 0x7C1F 0x0000
        0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, // red green blue white
    };
    EXPECT_EQ(image.rgb, expected);
    EXPECT_TRUE(std::filesystem::exists(path("frame000002.png")));
}

TEST_F(HeadlessBackendTest, ConversionTo565IsAppliedWhenAsked)
{
    HeadlessBackend b;
    open(b);
    const std::vector<uint16_t> ring = {0x7FFF, 0x03E0};
    b.convertTo565(true);
    ASSERT_TRUE(b.present(Frame{ring.data(), 2, 1, 0, PixelLayout::RGB555}));
    // Red and green move up one bit and green's new lowest bit stays 0: 0x7FFF gives 0xF800 +
    // 0x07C0 + 0x001F = 0xFFDF, not 0xFFFF.
    EXPECT_EQ(b.lastFrame(), (std::vector<uint16_t>{0xFFDF, 0x07C0}));
    EXPECT_EQ(b.lastFrameLayout(), PixelLayout::RGB565);
    b.convertTo565(false);
    ASSERT_TRUE(b.present(Frame{ring.data(), 2, 1, 1, PixelLayout::RGB555}));
    EXPECT_EQ(b.lastFrame(), (std::vector<uint16_t>{0x03E0, 0x7FFF}));
}

// Presents reuse the storage of earlier frames: each frame must still be the whole of its own
// picture, of its own size, and a refused one must leave the last frame as it was.
TEST_F(HeadlessBackendTest, EachFrameIsItsOwnWholePictureWhateverCameBefore)
{
    HeadlessBackend b;
    open(b);
    const std::vector<uint16_t> ring = {0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006};
    // The ring's length is w * h, not the size of the buffer: the 2 x 1 frame from pixel 1 reads
    // 2, then wraps to 1 without reaching 3. It stands between larger frames so that the kept
    // storage has to shrink and grow again.
    const struct {
        int w, h;
        size_t start;
        std::vector<uint16_t> expected;
    } frames[] = {
        {3, 2, 0, {1, 2, 3, 4, 5, 6}}, {3, 2, 4, {5, 6, 1, 2, 3, 4}},
        {3, 2, 1, {2, 3, 4, 5, 6, 1}}, {2, 1, 1, {2, 1}},
        {3, 2, 5, {6, 1, 2, 3, 4, 5}}, {3, 2, 2, {3, 4, 5, 6, 1, 2}},
    };
    for (const auto& f : frames) {
        ASSERT_TRUE(b.present(Frame{ring.data(), f.w, f.h, f.start, PixelLayout::RGB555}));
        EXPECT_EQ(b.lastFrame(), f.expected) << f.w << " x " << f.h << " from " << f.start;
    }
    // A start equal to the ring's length is out of range; the highest valid one here is 5.
    EXPECT_FALSE(b.present(Frame{ring.data(), 3, 2, 6, PixelLayout::RGB555}));
    EXPECT_EQ(b.lastFrame(), frames[5].expected);
    EXPECT_EQ(b.framesPresented(), 6u);
}

TEST_F(HeadlessBackendTest, NothingIsPresentedWithoutAWindowOrWithABadFrame)
{
    HeadlessBackend b;
    const std::vector<uint16_t> ring(4);
    EXPECT_FALSE(b.present(Frame{ring.data(), 2, 2, 0, PixelLayout::RGB555}));
    open(b);
    EXPECT_FALSE(b.present(Frame{ring.data(), 2, 2, 4, PixelLayout::RGB555}));
    EXPECT_FALSE(b.present(Frame{ring.data(), -2, 2, 0, PixelLayout::RGB555}));
    EXPECT_EQ(b.framesPresented(), 0u);
}

TEST_F(HeadlessBackendTest, FullScreenFallsBackAndReturns)
{
    HeadlessBackend b;
    open(b);
    b.setDesktopMode({1024, 768, 32});
    struct Case {
        int w, h;
        FullScreenKind kind;
        bool on;
        int gotW, gotH;
    };
    // The 1600 x 1200 mode is beyond the 1024 x 768 desktop, so the fallback applies and the call
    // still returns true. The desktop kind takes the desktop's size whatever was asked for.
    const Case cases[] = {
        {800, 600, FullScreenKind::Exclusive, true, 800, 600},
        {1600, 1200, FullScreenKind::Exclusive, true, 640, 480}, // refused mode: 640 x 480
        {800, 600, FullScreenKind::Desktop, true, 1024, 768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.enterFullScreen(c.w, c.h, c.kind), c.on);
        const std::vector<Event> events = Drain(b);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, EventKind::Size);
        EXPECT_EQ(events[0].width, c.gotW);
        EXPECT_EQ(events[0].height, c.gotH);
        b.leaveFullScreen(640, 480);
        EXPECT_FALSE(b.isFullScreen());
        EXPECT_EQ(b.clientSize().x, 640);
        Drain(b);
    }
    // On this desktop neither 800 x 600 nor the 640 x 480 fallback can be had, so the call fails
    // and the window stays as it is.
    b.setDesktopMode({600, 400, 16});
    EXPECT_FALSE(b.enterFullScreen(800, 600, FullScreenKind::Exclusive));
    EXPECT_FALSE(b.isFullScreen());
}

TEST_F(HeadlessBackendTest, ShellRequestsAreRecordedNotPerformed)
{
    HeadlessBackend b;
    b.messageBox("Another instance of VT is already running.", "ERROR");
    EXPECT_TRUE(b.openUrl("https://example.invalid/news"));
    VTReport::setEchoToStderr(false);
    EXPECT_FALSE(b.openUrl("file:///etc/passwd"));
    VTReport::setEchoToStderr(true);
    EXPECT_TRUE(b.startProcess({"launcher", "--patch"}));
    EXPECT_FALSE(b.startProcess({}));
    // This returns like any other call and just keeps the code, so whatever a client does after it
    // still runs under this backend.
    b.exitProcess(1);
    ASSERT_EQ(b.messageBoxes().size(), 1u);
    EXPECT_EQ(b.messageBoxes()[0].caption, "ERROR");
    EXPECT_EQ(b.openedUrls(), std::vector<std::string>{"https://example.invalid/news"});
    EXPECT_EQ(b.startedProcesses().size(), 1u);
    EXPECT_EQ(b.exitCodes(), std::vector<int>{1});
    ASSERT_TRUE(b.setClipboardText(u"\u00E9t\u00E9"));
    EXPECT_EQ(b.clipboardText(), u"\u00E9t\u00E9");
}

TEST(HeadlessOptions, ReadFromTheEnvironment)
{
    const HeadlessOptions o = HeadlessOptions::fromEnvironment(FakeEnv(
        {{"VT_HEADLESS_SCRIPT", "/tmp/s"}, {"VT_HEADLESS_TICKS", "40"}, {"VT_HEADLESS_FRAMES", "/tmp/f"}}));
    EXPECT_EQ(o.scriptPath, "/tmp/s");
    EXPECT_EQ(o.ticks, 40);
    EXPECT_EQ(o.framesDir, "/tmp/f");

    VTReport::setEchoToStderr(false);
    // The whole value must be a valid count: 12abc gives -1, not 12.
    for (const char* bad : {"-1", "12abc", "lots"}) {
        EXPECT_EQ(HeadlessOptions::fromEnvironment(FakeEnv({{"VT_HEADLESS_TICKS", bad}})).ticks, -1) << bad;
    }
    VTReport::setEchoToStderr(true);
}

} // namespace

namespace {

TEST(WindowTitle, NameAndTextCutWholeCharacters)
{
    EXPECT_EQ(WindowTitleWith(""), "Veltora Online - ");
    EXPECT_EQ(WindowTitleWith("Ardan Vell"), "Veltora Online - Ardan Vell");
    // A title of more than 500 characters is cut to 500, never inside a UTF-8 sequence.
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += "\xC3\xA9"; // e-acute, two bytes
    const std::string title = WindowTitleWith(text);
    const size_t prefix = std::string("Veltora Online - ").size();
    // The limit counts characters and includes the prefix: 500 - 17 leaves 483 of the two-byte
    // letters, so the title has 17 + 966 = 983 bytes. Ending on 0xA9, the letter's second byte,
    // shows that the last one is whole.
    EXPECT_EQ(title.size(), prefix + (MAX_TITLE_TEXT - prefix) * 2);
    EXPECT_EQ(static_cast<unsigned char>(title.back()), 0xA9);
}

TEST(HeadlessWait, EventPostedFromAnotherThreadWakesTheWait)
{
    HeadlessBackend b;
    ASSERT_TRUE(b.create(WINDOW_TITLE, 640, 480));
    Event e;
    while (b.pollEvent(e)) {
    }
    EXPECT_FALSE(b.waitEvent(e, 1)) << "nothing to wait for";
    std::thread poster([&b] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        b.postCommand(40001);
    });
    bool got = false;
    // One wait may run out before the command is posted, so it is repeated; the limit of 500 turns
    // a command that never arrives into a failure instead of a hang.
    for (int i = 0; i < 500 && !got; ++i)
        got = b.waitEvent(e, MAX_EVENT_WAIT_MS);
    // Joined before an ASSERT can leave the test, since destroying a thread that is still joinable
    // ends the process.
    poster.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(e.kind, EventKind::Command);
    EXPECT_EQ(e.command, 40001);
}

} // namespace
