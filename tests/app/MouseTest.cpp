// Cursor kinds from the pointer's place, the wait count, button routing and capture, hover help
// under a driven clock, and the cursor images read from the data kit's cursor art.
#include "ReportRecorder.h"
#include "ShellFixture.h"

#include "app/MainWindow.h"
#include "core/BusyLock.h"
#include "core/FileManager.h"
#include "datafiles/CDHDCache.h"
#include "datakit/CursorArt.h"
#include "datakit/Installation.h"
#include "gumps/BarkGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/WaitingGump.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class Mouse : public ShellFixture {};

// Pointer offsets from the game-area centre (320, 240) and the record chosen for the direction
// request, in peace (record = kind + 23) and war.
struct KindCase {
    const char* name;
    int dx, dy;
    bool war;
    int record;
};

class CursorKinds : public Mouse, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CursorKinds, DirectionAndWalkEllipseChooseTheRecord)
{
    const KindCase& c = GetParam();
    CApp::SetInWorld(true);
    CApp::ApplyWarMode(c.war);
    MouseManager::SetCursor(MouseManager::KIND_DIRECTION);
    MouseManager::SetPointerPos(320 + c.dx, 240 + c.dy);
    EXPECT_EQ(MouseManager::CurrentRecord(), c.record);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CursorKinds,
    ::testing::Values(KindCase{"rightNear", 100, 0, true, 10}, KindCase{"below150", 0, 150, true, 12},
                      KindCase{"right200InsideEllipse", 200, 0, true, 10},
                      KindCase{"right220OutsideEllipse", 220, 0, true, 2}, KindCase{"up", 0, -100, true, 8},
                      KindCase{"upRight", 100, -100, true, 9}, KindCase{"left", -100, 0, true, 14},
                      KindCase{"upLeftFar", -300, -230, true, 7}, KindCase{"peaceRight", 100, 0, false, 33},
                      KindCase{"outsideGameArea", 400, 0, true, 17},
                      KindCase{"outsidePeace", 400, 0, false, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mouse, DirectionTable)
{
    // 0 points up the screen; the numbers go clockwise.
    const struct {
        int dx, dy, dir;
    } table[] = {{0, -100, 0},   {100, -100, 1}, {100, 0, 2},     {100, 100, 3}, {0, 100, 4},
                 {-100, 100, 5}, {-100, 0, 6},   {-100, -100, 7}, {10, -100, 0}, {-100, -10, 6}};
    for (const auto& t : table)
        EXPECT_EQ(MouseManager::DirectionFromOffset(t.dx, t.dy), t.dir) << t.dx << "," << t.dy;
}

TEST_F(Mouse, OutsideTheWorldEveryKindIsTheNormalPointer)
{
    MouseManager::SetCursor(MouseManager::KIND_TARGET);
    EXPECT_EQ(MouseManager::GetCursor(), MouseManager::KIND_NORMAL);
    MouseManager::SetCursor(MouseManager::KIND_WAIT);
    EXPECT_EQ(MouseManager::WaitCount(), 0);
}

TEST_F(Mouse, WaitCountHoldsTheWaitCursor)
{
    CApp::SetInWorld(true);
    MouseManager::SetCursor(MouseManager::KIND_WAIT);
    MouseManager::SetCursor(MouseManager::KIND_WAIT);
    EXPECT_EQ(MouseManager::WaitCount(), 1);
    MouseManager::SetCursor(MouseManager::KIND_TARGET);
    EXPECT_EQ(MouseManager::GetCursor(), MouseManager::KIND_WAIT);
    MouseManager::EndWait();
    EXPECT_EQ(MouseManager::WaitCount(), 0);
    MouseManager::EndWait();
    EXPECT_EQ(MouseManager::WaitCount(), 0);
    MouseManager::SetCursor(MouseManager::KIND_TARGET);
    EXPECT_EQ(MouseManager::GetCursor(), MouseManager::KIND_TARGET);
    EXPECT_TRUE(MouseManager::CursorChanged());
}

// A gump that records what reaches it.
class RecordingGump : public CGump {
public:
    RecordingGump(int x, int y, int w, int h) : CGump(x, y, nullptr, nullptr, 1, w, h)
    {
        // Plain rectangles: the whole area takes the pointer.
        transparent = false;
    }
    void OnLButtonDown(int x, int y) override { events.push_back({'L', x, y}); }
    void OnLButtonUp(int x, int y) override
    {
        events.push_back({'l', x, y});
        if (releaseOnUp)
            CGump::OnLButtonUp(x, y);
    }
    void OnRButtonDown(int x, int y) override { events.push_back({'R', x, y}); }
    void OnMouseDrag(int x, int y) override { events.push_back({'D', x, y}); }
    void OnMouseLeave() override { events.push_back({'V', 0, 0}); }
    bool IsContainerGump() override { return container; }
    uint32_t GetItemSerialAt(int, int) override { return 0x40001234; }
    bool IsBark() override { return bark; }
    bool IsTransparent() override { return transparent; }

    struct Event {
        char what;
        int x, y;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    bool releaseOnUp = true;
    bool container = false;
    bool bark = false;
    bool transparent = true;
};

TEST_F(Mouse, LeftPressCapturesTheGumpUnderThePointerUntilRelease)
{
    auto* back = new RecordingGump(0, 0, 300, 300);
    auto* front = new RecordingGump(100, 100, 100, 100);
    CGumpManager::AddGump(back, nullptr);
    CGumpManager::AddGump(front, nullptr);
    MouseManager::OnLButtonDown(150, 120);
    EXPECT_EQ(CGumpManager::GetCapture(), front);
    // Dragging outside the gump still reaches it.
    MouseManager::SetPointerPos(20, 20);
    MouseManager::Update();
    MouseManager::OnLButtonUp(20, 20);
    EXPECT_EQ(front->events,
              (std::vector<RecordingGump::Event>{{'L', 50, 20}, {'D', -80, -80}, {'l', -80, -80}}));
    EXPECT_TRUE(back->events.empty() || back->events.front().what != 'L');
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
}

TEST_F(Mouse, PressSerialComesFromTheContainerItemOrTheWorld)
{
    auto* box = new RecordingGump(0, 0, 100, 100);
    box->container = true;
    CGumpManager::AddGump(box, nullptr);
    MouseManager::OnLButtonDown(10, 10);
    MouseManager::OnLButtonUp(10, 10);
    EXPECT_EQ(MouseManager::GetPressSerial(), 0x40001234u);
    struct WorldObject : NullMouseServices {
        uint32_t pickDynamicObject(int, int) override { return 0x40000077u; }
    } world;
    MouseManager::SetServices(&world);
    MouseManager::OnLButtonDown(400, 400);
    MouseManager::SetServices(nullptr);
    EXPECT_EQ(MouseManager::GetPressSerial(), 0x40000077u);
    int x, y;
    MouseManager::GetPressPos(x, y);
    EXPECT_EQ(x, 400);
}

TEST_F(Mouse, ADestroyedCaptureNoLongerReceivesInput)
{
    auto* gump = new RecordingGump(0, 0, 100, 100);
    gump->releaseOnUp = false;
    CGumpManager::AddGump(gump, nullptr);
    MouseManager::OnLButtonDown(10, 10);
    ASSERT_EQ(CGumpManager::GetCapture(), gump);
    delete gump;
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
    MouseManager::OnLButtonUp(10, 10);
    MouseManager::Update();
}

TEST_F(Mouse, SetCaptureRefusesAStalePointer)
{
    // A gump destroyed in storage that stays allocated: the pointer a stale holder keeps.
    alignas(RecordingGump) unsigned char storage[sizeof(RecordingGump)];
    auto* gump = new (storage) RecordingGump(0, 0, 10, 10);
    gump->~RecordingGump();
    CGumpManager::SetCapture(gump);
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
    EXPECT_STREQ(VTReport::lastText(), "MouseManager::SetCapture: either pointer 'pCapture' is not valid, "
                                       "or the data it points to is not valid. setting 'pCapture = 0'.\n");
}

TEST_F(Mouse, RightPressPassesOverSpeechLabels)
{
    auto* window = new RecordingGump(0, 0, 200, 200);
    auto* label = new RecordingGump(50, 50, 50, 20);
    label->bark = true;
    CGumpManager::AddGump(window, nullptr);
    CGumpManager::AddGump(label, nullptr);
    MouseManager::OnRButtonDown(60, 60);
    EXPECT_TRUE(label->events.empty());
    EXPECT_EQ(window->events, (std::vector<RecordingGump::Event>{{'R', 60, 60}}));
}

// A right press beside the modal box: a big box takes it wherever it falls, so the window under
// the pointer never hears of it (nor closes on its release); beside a small box it reaches that
// window.
TEST_F(Mouse, ARightPressBesideABigModalBoxStaysWithTheBox)
{
    struct Case {
        const char* label;
        bool big;
        bool windowHears;
    };
    for (const Case c : {Case{"big", true, false}, Case{"small", false, true}}) {
        SCOPED_TRACE(c.label);
        auto* window = new RecordingGump(0, 0, 100, 100);
        CGumpManager::AddGump(window, nullptr);
        CWaitingGump* box = CGumpManager::OpenModalMessage("Please wait", nullptr, c.big, false, false);
        int left = 0, top = 0;
        box->GumpToScreenCoords(left, top);
        ASSERT_GT(left, 10);
        ASSERT_GT(top, 10);
        MouseManager::OnRButtonDown(10, 10);
        MouseManager::OnRButtonUp(10, 10);
        EXPECT_EQ(!window->events.empty(), c.windowHears);
        CGumpManager::SetCapture(nullptr);
        delete box;
        delete window;
    }
}

TEST_F(Mouse, RightReleaseInsideTheHelpTextClosesIt)
{
    auto* help = new RecordingGump(100, 100, 80, 40);
    CGumpManager::AddGump(help, nullptr);
    CGumpManager::SetHelpTextGump(help);
    MouseManager::OnRButtonUp(10, 10);
    ASSERT_EQ(CGumpManager::GetHelpTextGump(), help);
    MouseManager::OnRButtonUp(120, 120);
    EXPECT_EQ(CGumpManager::GetHelpTextGump(), nullptr);
    EXPECT_EQ(CGumpManager::Head(), nullptr);
}

TEST_F(Mouse, MouseLeaveGoesToThePreviousGump)
{
    auto* a = new RecordingGump(0, 0, 100, 100);
    CGumpManager::AddGump(a, nullptr);
    MouseManager::SetPointerPos(10, 10);
    MouseManager::Update();
    EXPECT_EQ(CGumpManager::GetMouseOn(), a);
    MouseManager::SetPointerPos(300, 300);
    MouseManager::Update();
    EXPECT_EQ(CGumpManager::GetMouseOn(), nullptr);
    ASSERT_FALSE(a->events.empty());
    EXPECT_EQ(a->events.back().what, 'V');
}

// A speech label of nobody, which a click passes through, over a plain rectangle.
class LabelProbe : public CBarkGump {
public:
    LabelProbe(int atX, int atY) : CBarkGump(nullptr, 0, 3, nullptr, false)
    {
        x = atX;
        y = atY;
        width = 50;
        height = 20;
    }
    bool HitTest(int px, int py) override { return px >= 0 && py >= 0 && px < width && py < height; }
    bool IsGameAreaRelative() override { return false; }
    void OnMouseOver(int, int) override {}
    void OnMouseLeave() override {}
    void OnHoverTick() override {}
};

// A server window records the mouse-over calls that light and put out its buttons.
class ServerWindowProbe : public RecordingGump {
public:
    ServerWindowProbe() : RecordingGump(0, 0, 300, 300) { transparent = false; }
    bool IsGenericGump() override { return true; }
    void OnMouseOver(int x, int y) override { over.push_back({'O', x, y}); }
    std::vector<Event> over;
};

// A label that comes up under the resting pointer takes it off the server window below: the
// window hears that the pointer left, so no button stays lit under the label.
TEST_F(Mouse, ALabelComingUpUnderThePointerTakesItOffTheServerWindow)
{
    auto* window = new ServerWindowProbe();
    CGumpManager::AddGump(window, nullptr);
    MouseManager::SetPointerPos(60, 60);
    MouseManager::Update();
    ASSERT_EQ(window->over, (std::vector<RecordingGump::Event>{{'O', 60, 60}}));
    auto* label = new LabelProbe(50, 50);
    CGumpManager::AddGump(label, nullptr);
    MouseManager::Update();
    EXPECT_EQ(CGumpManager::GetMouseOn(), label);
    EXPECT_EQ(window->over, (std::vector<RecordingGump::Event>{{'O', 60, 60}, {'O', -1, -1}}));
}

TEST_F(Mouse, AMarkedObjectStaysMarkedWhileThePointerRestsOnItsWindow)
{
    auto* player = new CPlayerMobile(0x42, 400, 0);
    struct Release {
        CPlayerMobile* player;
        ~Release() { player->Release(); }
    } release{player};
    auto* menu = new RecordingGump(0, 0, 100, 100);
    auto* other = new RecordingGump(200, 0, 100, 100);
    CGumpManager::AddGump(menu, nullptr);
    CGumpManager::AddGump(other, nullptr);
    player->highlightSerial = 0x40000007;
    player->highlightWindow = menu;
    MouseManager::SetPointerPos(10, 10);
    MouseManager::Update();
    MouseManager::Update();
    EXPECT_EQ(player->highlightSerial, 0x40000007u);
    MouseManager::SetPointerPos(210, 10);
    MouseManager::Update();
    EXPECT_EQ(player->highlightSerial, 0u);
    EXPECT_EQ(player->highlightWindow, nullptr);
}

// Whether a cursor redraw request is waiting in the backend's queue (other events are dropped).
bool TakeRedrawRequest(platform::HeadlessBackend& backend)
{
    platform::Event e;
    while (backend.pollEvent(e))
        if (e.kind == platform::EventKind::Command && e.command == MouseManager::CURSOR_REDRAW_COMMAND)
            return true;
    return false;
}

TEST_F(Mouse, CursorTimerSkipsWhileBusyAndAsksForOneRedrawWhenThePointerMoves)
{
    MouseManager::EnableDrawing(true);
    MouseManager::NoteSystemPointer(50, 60);
    BusyLock::Acquire();
    ASSERT_TRUE(MouseManager::StartCursorTimer());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(TakeRedrawRequest(*backend));
    BusyLock::Release();
    bool requested = false;
    for (int i = 0; i < 200 && !requested; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        requested = TakeRedrawRequest(*backend);
    }
    ASSERT_TRUE(requested);
    int x, y;
    MouseManager::GetPointerPos(x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    // One request stays pending until the main thread has presented.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    MouseManager::NoteSystemPointer(70, 80);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(TakeRedrawRequest(*backend));
    PresentFrame(); // the redraw shows the last frame again, so there must be one
    const uint64_t frames = backend->framesPresented();
    SendCursorRedraw();
    EXPECT_EQ(backend->framesPresented(), frames + 1);
    // Presented: the next move asks again.
    backend->injectMove(90, 95);
    MouseManager::NoteSystemPointer(90, 95);
    requested = false;
    for (int i = 0; i < 200 && !requested; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        requested = TakeRedrawRequest(*backend);
    }
    EXPECT_TRUE(requested);
    MouseManager::StopCursorTimer();
    EXPECT_FALSE(MouseManager::CursorTimerRunning());
    // Answered as the main loop answers it: a request left waiting would keep the timer of a later
    // case from asking again.
    SendCursorRedraw();
}

// Hover help under the backend's driven clock.
class HoverHelp : public Mouse {
protected:
    void SetUp() override
    {
        Mouse::SetUp();
        MouseManager::SetServices(&services);
        item = CObjectManager::CreateObject(object, 0x0EED, 0);
    }
    void TearDown() override
    {
        if (item)
            item->Release();
        MouseManager::SetServices(nullptr);
        Mouse::TearDown();
    }
    // An object under the left part of the screen; every help request is recorded.
    struct WorldView : NullMouseServices {
        HoverHelp& test;
        explicit WorldView(HoverHelp& t) : test(t) {}
        uint32_t pickDynamicObject(int x, int) override { return x < 200 ? test.object : 0u; }
        void requestPopupHelp(uint32_t serial) override { test.requests.push_back(serial); }
    } services{*this};
    void step(uint32_t ms)
    {
        backend->advanceClock(ms);
        MouseManager::UpdateHelpHovering();
    }
    uint32_t object = 0x40000010;
    // The object of that serial in the world.
    CDynamicObj* item = nullptr;
    std::vector<uint32_t> requests;
};

TEST_F(HoverHelp, ARestingPointerAsksOnceAfterTheDelay)
{
    MouseManager::SetPointerPos(100, 100);
    step(50); // state 0 -> 1
    for (int i = 0; i < 19; ++i)
        step(50);
    EXPECT_TRUE(requests.empty());
    step(50); // 1000 ms since the start: state 2
    step(50); // the request
    EXPECT_EQ(requests, std::vector<uint32_t>{0x40000010});
    for (int i = 0; i < 100; ++i)
        step(50);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(HoverHelp, AMovingPointerWaitsUntilItRests)
{
    MouseManager::SetPointerPos(100, 100);
    step(50);
    for (int i = 0; i < 30; ++i) {
        MouseManager::SetPointerPos(100 + i % 2, 100);
        step(50);
    }
    EXPECT_TRUE(requests.empty());
    step(50);
    step(50);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(HoverHelp, AnObjectGoneWhileThePointerRestsIsNotAskedAboutAndCountsAsNewWhenSentAgain)
{
    MouseManager::SetPointerPos(100, 100);
    step(50); // state 0 -> 1
    item->Release();
    item = nullptr;
    for (int i = 0; i < 21; ++i)
        step(50);
    // The step that would have asked.
    EXPECT_NE(std::string(VTReport::lastText()).find("pointer 'hover_object' is not valid"),
              std::string::npos);
    for (int i = 0; i < 4; ++i)
        step(50);
    EXPECT_TRUE(requests.empty());
    // The server sends it again under the same serial: resting on it asks for its help.
    item = CObjectManager::CreateObject(object, 0x0EED, 0);
    for (int i = 0; i < 80; ++i)
        step(50);
    EXPECT_EQ(requests, std::vector<uint32_t>{0x40000010});
}

TEST_F(HoverHelp, DisabledHelpSendsNothing)
{
    Options::state().PopupHelpEnabled = 0;
    MouseManager::SetPointerPos(100, 100);
    for (int i = 0; i < 40; ++i)
        step(50);
    EXPECT_TRUE(requests.empty());
}

TEST_F(HoverHelp, TheHelpTextClosesWhenThePointerLeavesIt)
{
    auto* help = new CGump(90, 90, nullptr, nullptr, 1, 40, 40);
    CGumpManager::AddGump(help, nullptr);
    CGumpManager::SetHelpTextGump(help);
    MouseManager::SetPointerPos(100, 100);
    step(50);
    EXPECT_EQ(CGumpManager::GetHelpTextGump(), help);
    Options::state().PopupHelpSticky = 1;
    MouseManager::SetPointerPos(300, 300);
    step(50);
    EXPECT_EQ(CGumpManager::GetHelpTextGump(), help);
    Options::state().PopupHelpSticky = 0;
    step(50);
    EXPECT_EQ(CGumpManager::GetHelpTextGump(), nullptr);
}

// The help window's own controls take the presses made on it. While one of them holds the capture
// (the player drags the window by its pane or a border, and the pointer runs ahead of it for an
// update) the window stays; let go outside it, it follows the hover rule again.
TEST_F(HoverHelp, TheHelpTextStaysWhileItsOwnControlHoldsTheCapture)
{
    auto* help = new RecordingGump(100, 100, 160, 100);
    CGumpManager::AddGump(help, nullptr);
    auto* pane = new RecordingGump(0, 0, 160, 100);
    CGumpManager::AddGump(pane, help);
    CGumpManager::SetHelpTextGump(help);
    MouseManager::SetPointerPos(150, 101);
    MouseManager::OnLButtonDown(150, 101);
    ASSERT_EQ(CGumpManager::GetCapture(), pane);
    MouseManager::SetPointerPos(150, 90);
    MouseManager::UpdateHelpHovering();
    EXPECT_EQ(CGumpManager::GetHelpTextGump(), help);
    MouseManager::OnLButtonUp(150, 90);
    ASSERT_EQ(CGumpManager::GetCapture(), nullptr);
    MouseManager::UpdateHelpHovering();
    EXPECT_EQ(CGumpManager::GetHelpTextGump(), nullptr);
}

// The data kit's cursor art, read through the data-file cache.
class CursorArt : public Mouse {
protected:
    void SetUp() override
    {
        Mouse::SetUp();
        install = root + "/install/";
        datakit::Installation inst;
        datakit::AddCursorArt(inst);
        std::string error;
        ASSERT_TRUE(inst.write(install, &error)) << error;
        FileManager::setInstallPaths(install, "");
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
    }
    void TearDown() override
    {
        CDHDCache::shutdown();
        FileManager::shutdown();
        Mouse::TearDown();
    }
    std::string install;
    ReportRecorder reports;
};

TEST_F(CursorArt, LoadsEveryRecordWithItsHotSpot)
{
    ASSERT_TRUE(MouseManager::LoadCursors());
    for (int i = 0; i < MouseManager::RECORD_COUNT; ++i) {
        const MouseManager::CursorRecord& r = MouseManager::Record(i);
        EXPECT_TRUE(r.loaded) << i;
        int hx = -1, hy = -1;
        datakit::CursorImage(r.firstArt, &hx, &hy);
        EXPECT_EQ(r.hotX, hx) << i;
        EXPECT_EQ(r.hotY, hy) << i;
    }
    EXPECT_EQ(MouseManager::Record(17).firstArt, 0x605C);
    EXPECT_EQ(MouseManager::Record(17).lastArt, 0x605D);
    EXPECT_EQ(MouseManager::Record(17 + 23).firstArt, 0x6073);
}

TEST_F(CursorArt, TheSoftwareCursorIsDrawnAtItsHotSpotAndTheBufferRestored)
{
    ASSERT_TRUE(MouseManager::LoadCursors());
    MouseManager::EnableDrawing(true);
    std::fill_n(GetBackBuffer(), GetBackBufferSize(), uint16_t(0x0421));
    SetRingStart(640 * 200 + 17); // the cursor's pixels go through the ring addressing
    backend->injectMove(300, 200);
    PresentFrame();
    const std::vector<uint16_t> frame = backend->lastFrame();
    const datakit::Image image = datakit::CursorImage(0x6073); // peace normal pointer
    int x0 = 300, y0 = 200;                                    // hot spot at the tip
    int differ = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < (image.width & ~1); ++x) {
            const uint16_t want = image.at(x, y) ? image.at(x, y) : uint16_t(0x0421);
            differ += frame[size_t(y0 + y) * 640 + x0 + x] != want;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(std::count(GetBackBuffer(), GetBackBuffer() + GetBackBufferSize(), uint16_t(0x0421)),
              std::ptrdiff_t(GetBackBufferSize()));
    EXPECT_FALSE(MouseManager::CursorChanged());
}

// The pointer's hot-spot pixel (pure green 0x03E0) as presented: outside war mode on any facet
// but the first the cursor goes through the grey table, which gives green grey level 4.
struct CursorFacetCase {
    const char* name;
    int facet;
    bool war;
    uint16_t hotSpotPixel;
};

class CursorFacets : public CursorArt, public ::testing::WithParamInterface<CursorFacetCase> {
protected:
    void TearDown() override
    {
        MapManager::SetFacet(0);
        CursorArt::TearDown();
    }
};

TEST_P(CursorFacets, PeaceCursorsAreGreyOffTheFirstFacet)
{
    const CursorFacetCase& c = GetParam();
    ASSERT_TRUE(MouseManager::LoadCursors());
    MouseManager::EnableDrawing(true);
    CApp::ApplyWarMode(c.war);
    MapManager::SetFacet(c.facet);
    backend->injectMove(300, 200);
    PresentFrame();
    EXPECT_EQ(backend->lastFrame()[size_t(200) * 640 + 300], c.hotSpotPixel);
}

INSTANTIATE_TEST_SUITE_P(Facets, CursorFacets,
                         ::testing::Values(CursorFacetCase{"firstFacetPeace", 0, false, 0x03E0},
                                           CursorFacetCase{"secondFacetPeace", 1, false, 0x1084},
                                           CursorFacetCase{"fourthFacetPeace", 3, false, 0x1084},
                                           CursorFacetCase{"secondFacetWar", 1, true, 0x03E0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CursorArt, CombatTintColoursTheWarImages)
{
    Options::state().CombatHueColor = 0x001F; // blue
    ASSERT_TRUE(MouseManager::LoadCursors());
    const MouseManager::CursorImage* war = MouseManager::Image(0x605C, true);
    const MouseManager::CursorImage* peace = MouseManager::Image(0x6073, true);
    ASSERT_TRUE(war && peace && !war->pixels.empty());
    // Each channel is the pixel's red times the tint's channel, >> 5: the red outline gives blue 30.
    EXPECT_EQ(war->pixels[0 * war->width + 0], 0); // the hot spot mark has no red: it vanishes
    EXPECT_EQ(war->pixels[1 * war->width + 0], 30);
    EXPECT_EQ(peace->pixels[1 * peace->width + 0], 0x7FFF);
}

} // namespace
