// The whole start-up against the data kit's installation on the headless backend: the module
// start lines in their order, the main loop's ticks with the cursor drawn from cursor art, the
// shutdown in reverse order, the refusals with their boxes and exit codes, and an idle client
// that waits instead of spinning.
#include "ReportRecorder.h"
#include "ScratchClient.h"
#include "ShellFixture.h"

#include "app/CApp.h"
#include "app/FrameStep.h"
#include "app/MainLoop.h"
#include "app/ShellReportServices.h"
#include "app/WinMain.h"
#include "core/ExitHandlers.h"
#include "core/FileManager.h"
#include "core/MemoryManager.h"
#include "core/MonochromeMonitor.h"
#include "core/Random.h"
#include "csocket/PacketLengthTable.h"
#include "csocket/ProtocolSettings.h"
#include "datafiles/CDHDCache.h"
#include "datakit/SkillWindowData.h"
#include "datakit/WorldDemo.h"
#include "net/ConnectionManager.h"
#include "net/PacketManager.h"
#include "net/WorldMessages.h"
#include "platform/InstanceLock.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "windows/SkillTable.h"
#include "world/BodyConversion.h"
#include "world/Facets.h"
#include "world/LandPools.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/ObjectPainter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

namespace {

class Startup : public ScratchClient {
protected:
    void SetUp() override
    {
        ScratchClient::SetUp();
        if (HasFatalFailure())
            return;
        FreshStartupState();
        settings = Settings();
    }

    // A refusal after the module starts ends the process without shutdowns; here the process
    // goes on, so the test stops them.
    static void StopModulesLeftRunning()
    {
        CApp::shutdown();
        CGumpManager::shutdown();
        CDHDCache::shutdown();
        MouseManager::shutdown();
        FileManager::shutdown();
        MemoryManager::shutdown();
    }

    std::string log() const
    {
        std::ifstream in(user + "/VTReport0.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Every line in order, each after the one before.
    static void ExpectInOrder(const std::string& text, const std::vector<std::string>& lines)
    {
        size_t at = 0;
        for (const std::string& line : lines) {
            const size_t found = text.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
            at = found + line.size();
        }
    }

    // A run of that many ticks on the driven clock: time passes only while the client waits, so
    // no tick is ever late, however slow the build or busy the machine.
    static platform::HeadlessOptions DrivenTicks(long ticks)
    {
        platform::HeadlessOptions options;
        options.ticks = ticks;
        options.drivenClock = true;
        return options;
    }

    WinMainSettings settings;
    ReportRecorder reports;
};

TEST_F(Startup, StartsRunsTicksAndShutsDownInReverse)
{
    platform::HeadlessBackend backend(DrivenTicks(20));
    const long updatesBefore = MainLoop::Updates();
    WorldMessages::state().skillNameCount = 0;
    EXPECT_EQ(WinMain(backend, settings), 0);
    EXPECT_GE(MainLoop::Updates() - updatesBefore, 18);
    EXPECT_GT(backend.framesPresented(), 0u);
    EXPECT_TRUE(reports.exits.empty());
    EXPECT_TRUE(backend.messageBoxes().empty());
    EXPECT_TRUE(CApp::IsStarted());
    EXPECT_NE(CApp::MapFileMask() & 1u, 0u);
    // The start-up's own steps: the new-handler, the scrolling debug screen, the player object
    // that every login then places and the skill names.
    EXPECT_EQ(std::get_new_handler(), &OutOfMemoryHandler);
    EXPECT_EQ(MonochromeMonitor::state().getMode(), 2);
    EXPECT_NE(CObjectManager::state().lists.player, nullptr);
    EXPECT_EQ(WorldMessages::state().skillNameCount, WorldMessages::SKILL_COUNT);

    // The software cursor is drawn from the cursor art: the peace pointer's tip at (0, 0).
    const std::vector<uint16_t> frame = backend.lastFrame();
    ASSERT_GE(frame.size(), size_t(640 * 2));
    EXPECT_EQ(frame[0], 0x03E0);
    EXPECT_EQ(frame[640], 0x7FFF);

    // The object manager's tile data are there before the remapping tables read their flags, and
    // both go in reverse.
    const std::vector<std::string> handlers = ExitHandlers::Names();
    const auto position = [&handlers](const std::string& name) {
        return std::find(handlers.begin(), handlers.end(), name) - handlers.begin();
    };
    EXPECT_LT(position("CDHDCache::shutdown"), position("CObjectManager::shutdown"));
    EXPECT_LT(position("CObjectManager::shutdown"), position("DefTables::Teardown"));
    EXPECT_LT(position("DefTables::Teardown"), position("CGumpManager::shutdown"));
    EXPECT_LT(position("CGumpManager::shutdown"), std::ptrdiff_t(handlers.size()));

    ExitHandlers::RunAll();
    EXPECT_FALSE(CDHDCache::IsFound(4));
    const std::string text = log();
    ExpectInOrder(text, {"reached winmain!",
                         "MemoryManager::start",
                         "FileManager::startup: starting",
                         "MouseManager::startup: begin.",
                         "GraphicManager::startup: begin.",
                         "DrawManager::startup: begin.",
                         "TextManager::startup: begin.",
                         "MapManager::startup: begin.",
                         "HueManager::startup: begin.",
                         "CDHDCache::startup(): begin.",
                         "CObjectManager::startup: begin.",
                         "CGumpManager::startup(): begin.",
                         "PacketManager::startup: begin.",
                         "CWinApp::startup(): begin.",
                         "SoundManager::CSoundManager(): begin.",
                         "MusicManager::CMusicManager(): begin.",
                         "CNetInfo::CNetInfo(): begin.",
                         "WinMain: just before main program loop.",
                         "WinMain: leaving with code 0.",
                         "CApp::shutdown: begin.",
                         "CGumpManager::shutdown(): begin.",
                         "CDHDCache::shutdown",
                         "FileManager::shutdown: stopping",
                         "MemoryManager::shutdown",
                         "VTReport: stopping"});
}

// The client's own random picks (the starting cities' order, a new character's colours) are
// seeded by the start-up from the clock: two starts at different times draw differently, however
// the source stood before.
TEST_F(Startup, SeedsTheRandomPicksFromTheClock)
{
    const auto drawsAfterStartAt = [this](uint32_t clock) {
        platform::HeadlessBackend backend(DrivenTicks(2));
        backend.useDrivenClock(clock);
        SeedRandom(7);
        std::vector<int> draws;
        Run(backend, [&draws] {
            for (int i = 0; i < 8; ++i)
                draws.push_back(RandomInt(1 << 30));
        });
        return draws;
    };
    EXPECT_NE(drawsAfterStartAt(1000), drawsAfterStartAt(7'201'000));
}

// The skill groups come up with the gump manager: the player's file when there is one, else the
// one group "Miscellaneous", never the nameless group the process starts with.
TEST_F(Startup, LoadsTheSkillGroups)
{
    struct Case {
        const char* name;
        bool file;
        int count;
        const char* second;
    };
    for (const Case& c : {Case{"groups file", true, 2, "Crafting"}, Case{"no file", false, 1, ""}}) {
        SCOPED_TRACE(c.name);
        std::remove((user + "/" + SkillTable::GROUPS_FILE).c_str());
        if (c.file) {
            std::vector<int32_t> groupOf(SkillTable::SKILLS, 0);
            groupOf[5] = 1;
            const datakit::Bytes bytes = datakit::SkillGroupsFile(2, {"Crafting"}, groupOf, false);
            std::ofstream(user + "/" + SkillTable::GROUPS_FILE, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        SkillTable::state().groups = SkillTable::Groups{};
        platform::HeadlessBackend backend(DrivenTicks(2));
        SkillTable::Groups loaded;
        Run(backend, [&loaded] { loaded = SkillTable::state().groups; });
        EXPECT_EQ(loaded.count, c.count);
        EXPECT_EQ(loaded.names[0], SkillTable::FIRST_GROUP_NAME);
        EXPECT_EQ(loaded.names[1], c.second);
        EXPECT_EQ(loaded.groupOf[5], c.file ? 1 : 0);
    }
}

// Every id the dispatcher is to handle, with its length from the length table; `waitsFor` names
// the issue whose windows bring the handler (0: it is there now).
struct DispatchRow {
    uint8_t id;
    int length; // 0: the message carries its own length
    int waitsFor;
};

constexpr int V = 0;
constexpr DispatchRow kDispatch[] = {
    {0x11, V, 0},  {0x15, 9, 0},   {0x1A, V, 0},   {0x1B, 37, 0}, {0x1C, V, 0},   {0x1D, 5, 0},
    {0x20, 19, 0}, {0x21, 8, 0},   {0x22, 3, 0},   {0x23, 26, 0}, {0x24, 7, 0},   {0x25, 20, 0},
    {0x27, 2, 0},  {0x28, 5, 0},   {0x29, 1, 0},   {0x2C, 2, 0},  {0x2D, 17, 0},  {0x2E, 15, 0},
    {0x2F, 10, 0}, {0x30, 5, 0},   {0x31, 1, 0},   {0x38, 7, 0},  {0x39, 9, 0},   {0x3A, V, 0},
    {0x3B, V, 0},  {0x3C, V, 0},   {0x3E, 37, 0},  {0x3F, V, 0},  {0x40, 201, 0}, {0x41, V, 0},
    {0x42, V, 0},  {0x43, 553, 0}, {0x44, 713, 0}, {0x45, 5, 0},  {0x4E, 6, 0},   {0x4F, 2, 0},
    {0x53, 2, 0},  {0x54, 12, 0},  {0x55, 1, 0},   {0x56, 11, 0}, {0x57, 110, 0}, {0x5B, 4, 0},
    {0x5C, 2, 0},  {0x65, 4, 0},   {0x66, V, 22},  {0x69, V, 0},  {0x6A, 3, 0},   {0x6C, 19, 0},
    {0x6D, 3, 0},  {0x6E, 14, 0},  {0x6F, V, 22},  {0x70, 28, 0}, {0x71, V, 23},  {0x72, 5, 0},
    {0x73, 2, 0},  {0x74, V, 22},  {0x76, 16, 0},  {0x77, 17, 0}, {0x78, V, 0},   {0x7B, 2, 0},
    {0x7C, V, 22}, {0x81, V, 0},   {0x82, 2, 0},   {0x85, 2, 0},  {0x86, V, 0},   {0x88, 66, 0},
    {0x89, V, 0},  {0x8B, V, 0},   {0x8C, 11, 0},  {0x90, 19, 0}, {0x92, V, 0},   {0x93, 99, 22},
    {0x94, V, 0},  {0x95, 9, 23},  {0x97, 2, 0},   {0x98, V, 0},  {0x99, 26, 0},  {0x9A, V, 22},
    {0x9E, V, 22}, {0xA1, 9, 0},   {0xA2, 9, 0},   {0xA3, 9, 0},  {0xA5, V, 0},   {0xA6, V, 22},
    {0xA8, V, 0},  {0xA9, V, 0},   {0xAA, 5, 0},   {0xAB, V, 22}, {0xAE, V, 0},   {0xAF, 13, 0},
    {0xB0, V, 0},  {0xB2, V, 26},  {0xB3, V, 26},  {0xB4, V, 0},  {0xB5, 64, 0},  {0xB7, V, 0},
    {0xB8, V, 0},  {0xB9, 3, 0},   {0xBA, 6, 0},   {0xBB, 9, 0},  {0xBC, 3, 0},   {0xBD, V, 0},
    {0xBE, V, 0},  {0xBF, V, 0},   {0xC0, 36, 0},  {0xC1, V, 0},  {0xC2, V, 22},  {0xC3, V, 23},
    {0xC4, 6, 0},  {0xC6, 1, 0},   {0xC7, 49, 0},  {0xC8, 2, 0},  {0xC9, 6, 0},   {0xCA, 6, 0},
    {0xCB, 7, 23}, {0xCC, V, 0},   {0xD1, 2, 0},   {0xD2, 25, 0}, {0xD3, V, 0},   {0xD4, V, 22},
    {0xD6, V, 0},  {0xD7, V, 0},   {0xD8, V, 19},  {0xDA, V, 27},
};

TEST_F(Startup, EveryDispatchedIdHasItsLengthAndAHandler)
{
    platform::HeadlessBackend backend(DrivenTicks(2));
    ASSERT_EQ(WinMain(backend, settings), 0);
    std::string waiting;
    for (const DispatchRow& row : kDispatch) {
        const uint16_t entry = GetPacketLengthEntry(row.id);
        const int expected = row.length == V ? PACKET_VARIABLE : row.length;
        EXPECT_EQ(entry, expected) << std::hex << "id 0x" << int(row.id);
        const bool handled = PacketManager::GetHandler(row.id) != nullptr;
        if (row.waitsFor == 0) {
            EXPECT_TRUE(handled) << std::hex << "no handler for 0x" << int(row.id);
        } else if (!handled) {
            char line[32];
            std::snprintf(line, sizeof line, " 0x%02X (issue %d)", row.id, row.waitsFor);
            waiting += line;
        }
    }
    // Nothing outside the table has a handler: 0x0E, 0x35 and the ids from 0xDB up are framed
    // and dropped.
    for (int id = 0; id < 256; ++id) {
        const bool listed = std::any_of(std::begin(kDispatch), std::end(kDispatch),
                                        [id](const DispatchRow& row) { return row.id == id; });
        if (!listed) {
            EXPECT_EQ(PacketManager::GetHandler(static_cast<uint8_t>(id)), nullptr)
                << std::hex << "id 0x" << id;
        }
    }
    if (!waiting.empty())
        RecordProperty("handlers_still_waiting", waiting);
}

TEST_F(Startup, LoadsTheBodyConversionsAndLinksTheWorldToTheDisplay)
{
    BodyConversionTable::Reset();
    platform::HeadlessBackend backend(DrivenTicks(6));
    EXPECT_EQ(WinMain(backend, settings), 0);

    // "bodyconv.def" of the installation.
    EXPECT_EQ(BodyConversionTable::Get(400, 0), 401);
    EXPECT_EQ(BodyConversionTable::Get(9, 1), 21);
    // The world draws into the display's back buffer, and the frames drew the full redraw the
    // new buffer asked for.
    EXPECT_NE(ObjectPainter::Installed(), nullptr);
    ASSERT_NE(GetBackBuffer(), nullptr);
    EXPECT_EQ(DirtyRects::Buffer(), GetBackBuffer());
    EXPECT_EQ(DirtyRects::Pitch(), DisplaySurfaces::state().gameArea.width);
    EXPECT_FALSE(DirtyRects::FullRedraw());
    EXPECT_EQ(DirtyRects::Count(), 0);
}

TEST_F(Startup, EveryDrawnFrameRunsTheWorldPart)
{
    // The dead-screen effect counts the world parts drawn: one step per frame.
    render::GraphicManager::state().deadScreenCounter = 1;
    platform::HeadlessBackend backend(DrivenTicks(20));
    const long framesBefore = CApp::FramesDrawn();
    EXPECT_EQ(WinMain(backend, settings), 0);
    const long frames = CApp::FramesDrawn() - framesBefore;
    const int counter = render::GraphicManager::state().deadScreenCounter;
    render::GraphicManager::state().deadScreenCounter = 0;
    ASSERT_GT(frames, 2);
    ASSERT_LT(frames, 30);
    EXPECT_EQ(counter, 1 + frames);
}

TEST_F(Startup, TheStartedClientDrawsTheWorldOfTheDataFiles)
{
    platform::HeadlessBackend backend(DrivenTicks(2));
    ASSERT_EQ(WinMain(backend, settings), 0);

    // The modules stay up until the exit handlers run: the world enters as the server's messages
    // would bring it, and one frame is drawn through the installed frame drawing.
    CreateGameSocket();
    const LandPoolStats poolsBefore = GetLandPoolStats();
    SetCurrentFacet(datakit::DemoWorld::FACET);
    MapManager::SetFacet(datakit::DemoWorld::FACET);
    constexpr uint32_t PLAYER = 0x42;
    new CPlayerMobile(PLAYER, 400, 0);
    const int x = 23, y = 27;
    CObjectManager::HandleMove(PLAYER, 400, 0, 1, x, y, 0, 2, 0, 0);
    MapManager::SetPosition(x, y, 0);
    DrawManager::state().viewOffsetX = (x - y + DrawManager::FacetWidth()) * 22 - 320;
    DrawManager::state().viewOffsetY = (x + y) * 22 - 240;
    DrawManager::UpdateMaxDrawZ();
    DrawManager::ResetScreen();
    const uint64_t presented = backend.framesPresented();
    FrameStep::DrawFrame();
    EXPECT_EQ(backend.framesPresented(), presented + 1);

    // Land of the pooled tiles covers the view: far more than the cursor is drawn.
    const LandPoolStats pools = GetLandPoolStats();
    EXPECT_GT(pools.flatBlocks + pools.stretchedBlocks - pools.flatFree - pools.stretchedFree,
              poolsBefore.flatBlocks + poolsBefore.stretchedBlocks - poolsBefore.flatFree -
                  poolsBefore.stretchedFree);
    const std::vector<uint16_t> frame = backend.lastFrame();
    ASSERT_EQ(frame.size(), size_t(640 * 480));
    const auto drawn = std::count_if(frame.begin(), frame.end(), [](uint16_t p) { return p != 0; });
    EXPECT_GT(drawn, 640 * 480 / 2);

    ShutdownConnections();
    CObjectManager::shutdown();
    MapManager::SetFacet(0);
    SetCurrentFacet(0);
    DrawManager::SetPlayer(nullptr);
    DrawManager::PurgeDrawTable();
}

TEST_F(Startup, TheConfigurationOverridesTheProtocolSettings)
{
    const NetSettings saved = NetSettings::state();
    NetSettings::state() = NetSettings{};
    const NetSettings defaults;
    std::ofstream(user + "/vt.cfg") << "loginkeyc1=0x1234\r\n"
                                       "LOGINKEYC2=banana\r\n"
                                       "LoginKeyC3=0x10000\r\n"
                                       "LoginKeyC4=4660\r\n"
                                       "LoginKeyK1=0xCAFEF00D\r\n"
                                       "LoginKeyK2=-5\r\n"
                                       "loginKeyK3=305419896\r\n"
                                       "GameKey=0xDEADBEEF\r\n"
                                       "ConnectTimeout=50\r\n"
                                       "EditServer=127.0.0.1,2593\r\n";
    platform::HeadlessBackend backend(DrivenTicks(2));
    EXPECT_EQ(WinMain(backend, settings), 0);
    const NetSettings applied = NetSettings::state();
    NetSettings::state() = saved;

    EXPECT_EQ(applied.keys.c1, 0x1234);
    EXPECT_EQ(applied.keys.c4, 4660);
    EXPECT_EQ(applied.keys.k1, 0xCAFEF00Du);
    EXPECT_EQ(applied.keys.k3, 305419896u);
    EXPECT_EQ(applied.keys.k4, 0xDEADBEEFu);
    EXPECT_TRUE(applied.directServer);
    // Values that are no number in range change nothing, and each is named in the log.
    EXPECT_EQ(applied.keys.c2, defaults.keys.c2);
    EXPECT_EQ(applied.keys.c3, defaults.keys.c3);
    EXPECT_EQ(applied.keys.k2, defaults.keys.k2);
    EXPECT_EQ(applied.connectTimeoutMs, defaults.connectTimeoutMs);
    const std::string text = log();
    for (const char* key : {"LoginKeyC2", "LoginKeyC3", "LoginKeyK2", "ConnectTimeout"})
        EXPECT_NE(text.find(std::string("\"") + key + "\" is not a number"), std::string::npos) << key;
    EXPECT_EQ(text.find("banana"), std::string::npos);
}

// A start beside a running client: refused before any module starts, by the box of what it found.
struct BesideCase {
    const char* name;
    bool windowUp; // the running client's window exists
    const char* text;
    const char* caption;
    int code;
    std::vector<std::string> handlersLeft; // what the refusal's exit still runs
};

class StartBeside : public Startup, public ::testing::WithParamInterface<BesideCase> {};

TEST_P(StartBeside, IsRefusedBeforeAnyModule)
{
    const BesideCase& c = GetParam();
    platform::InstanceLock running, window;
    ASSERT_TRUE(running.acquire(user));
    if (c.windowUp) {
        ASSERT_TRUE(window.hold(user, platform::WINDOW_LOCK_NAME));
    }
    platform::HeadlessBackend backend(DrivenTicks(2));
    EXPECT_EQ(WinMain(backend, settings), c.code);
    const auto boxes = backend.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_FALSE(FileManager::isStarted());
    EXPECT_EQ(ExitHandlers::Names(), c.handlersLeft);
    ExitHandlers::RunAll();
    // The refused start logs beside the running client, never over its log.
    EXPECT_TRUE(std::ifstream(user + "/VTReport1.log").good());
}

INSTANTIATE_TEST_SUITE_P(Copies, StartBeside,
                         ::testing::Values(BesideCase{"windowUp",
                                                      true,
                                                      "Another copy of VT is already running!",
                                                      "",
                                                      EXIT_COPY_RUNNING,
                                                      {"VTReport::stop"}},
                                           BesideCase{"stillStarting",
                                                      false,
                                                      "Another instance of VT is already running.",
                                                      "ERROR",
                                                      EXIT_SECOND_COPY,
                                                      {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The instance slot's lock file cannot be made (here a folder stands in its place): the start
// tells that it could not number its log, then refuses as one that may run beside another.
TEST_F(Startup, AnInstanceSlotThatCannotBeMadeIsToldThenRefused)
{
    const std::string slot = user + "/" + platform::CLIENT_LOCK_NAME + "0.lock";
    ASSERT_EQ(::mkdir(slot.c_str(), 0700), 0);
    platform::HeadlessBackend backend(DrivenTicks(2)); // ends the run should the refusal fail
    EXPECT_EQ(WinMain(backend, settings), EXIT_SECOND_COPY);
    const auto boxes = backend.messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Cannot CreateMutex.");
    EXPECT_EQ(boxes[0].caption, "VTReport::startup:");
    EXPECT_EQ(boxes[1].text, "Another instance of VT may already be running.");
    EXPECT_EQ(boxes[1].caption, "ERROR");
    EXPECT_FALSE(FileManager::isStarted());
    EXPECT_TRUE(ExitHandlers::Names().empty());
    ::rmdir(slot.c_str());
}

TEST_F(Startup, TheWindowIsMarkedUpForTheRun)
{
    const std::string script = root + "/await.txt";
    std::ofstream(script) << "await running\n";
    platform::HeadlessOptions options = DrivenTicks(20);
    options.scriptPath = script;
    platform::HeadlessBackend backend(options);
    bool heldWhileRunning = false;
    backend.setScriptCondition("running", [&] {
        heldWhileRunning = platform::InstanceLock::isHeld(user, platform::WINDOW_LOCK_NAME);
        return true;
    });
    EXPECT_EQ(WinMain(backend, settings), 0);
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_FALSE(platform::InstanceLock::isHeld(user, platform::WINDOW_LOCK_NAME));
}

TEST_F(Startup, ARunningPatcherIsRefused)
{
    // The patcher holds its lock file.
    const std::string lockPath = user + "/" + platform::PATCHER_LOCK_NAME + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    platform::HeadlessBackend backend(DrivenTicks(2)); // ends the run should the refusal fail
    const int code = WinMain(backend, settings);
    ::close(fd);
    EXPECT_EQ(code, EXIT_PATCHER_RUNNING);
    const auto boxes = backend.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "An instance of VT Patch is already running.");
    EXPECT_TRUE(ExitHandlers::Names().empty());
    StopModulesLeftRunning();
}

// A pending patch is finished before anything starts, and the process then becomes the
// launcher's. The client runs in a forked child that the launcher replaces: the child runs nothing
// of this process's threads before the launcher takes it, and a child that returns from WinMain
// instead ends at once, without the exit handlers.
TEST_F(Startup, AFinishedPatchHandsTheProcessToTheLauncher)
{
    const std::string marker = root + "/launched";
    const std::string launcher = root + "/launcher.sh";
    {
        std::ofstream script(launcher);
        script << "#!/bin/sh\necho started > '" << marker << "'\n";
    }
    ASSERT_EQ(::chmod(launcher.c_str(), 0755), 0);
    std::ofstream(user + "/install.cfg") << "StartExePath=" << launcher << "\n";
    std::ofstream(install + "patpat.def") << "something the finisher does not know\r\n";

    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            platform::HeadlessBackend backend(DrivenTicks(2));
            WinMain(backend, settings);
            std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    std::ifstream in(marker);
    std::string line;
    EXPECT_TRUE(std::getline(in, line) && line == "started") << "the launcher did not run";
    // The patch was finished in the child: its file is gone here too.
    EXPECT_FALSE(std::ifstream(install + "patpat.def").good());
}

// The box of a missing installation tells no installation info at all (no full stop) from info
// that names no folder (with it), so a player's report says which was missing.
TEST_F(Startup, AMissingInstallationSaysWhetherAnyInfoWasThere)
{
    for (const bool infoFile : {false, true}) {
        SCOPED_TRACE(infoFile ? "info without a folder" : "no info");
        FreshStartupState();
        std::remove((user + "/install.cfg").c_str());
        if (infoFile)
            std::ofstream(user + "/install.cfg") << "InstCDPath=/cd\n";
        WinMainSettings bare = settings;
        bare.env = FakeEnv({});
        platform::HeadlessBackend backend(DrivenTicks(2));
        WinMain(backend, bare);
        const auto boxes = backend.messageBoxes();
        ASSERT_FALSE(boxes.empty());
        const std::string& text = boxes[0].text;
        EXPECT_NE(text.find("does not appear to be installed correctly"), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(infoFile ? "CD-ROM.\n" : "CD-ROM\n")) << text;
        StopModulesLeftRunning();
        ExitHandlers::RunAll();
    }
}

TEST_F(Startup, ALowColourDesktopIsRefusedBeforeTheWindow)
{
    platform::HeadlessBackend backend(DrivenTicks(2));
    backend.setDesktopMode({1024, 768, 8});
    EXPECT_EQ(WinMain(backend, settings), EXIT_COLOUR_DEPTH);
    const auto boxes = backend.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error: Color Mode");
    EXPECT_EQ(backend.framesPresented(), 0u);
    EXPECT_TRUE(ExitHandlers::Names().empty());
    StopModulesLeftRunning();
}

TEST_F(Startup, FirstLaunchIsRecordedOnce)
{
    std::ofstream(user + "/vt.cfg") << "ClientFirstLaunch=yes\r\n";
    platform::HeadlessBackend backend(DrivenTicks(2));
    EXPECT_EQ(WinMain(backend, settings), 0);
    std::ifstream in(user + "/vt.cfg");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find("ClientFirstLaunch=no"), std::string::npos) << s.str();
}

TEST_F(Startup, AnIdleClientWaitsInsteadOfSpinning)
{
    // On the driven clock a loop that polls instead of waiting never reaches its next tick; the
    // backend ends such a run. A loop that waits polls only a few times a tick.
    platform::HeadlessBackend backend(DrivenTicks(200));
    const long updatesBefore = MainLoop::Updates();
    EXPECT_EQ(WinMain(backend, settings), 0);
    EXPECT_FALSE(backend.spinning());
    EXPECT_GE(MainLoop::Updates() - updatesBefore, 199);
    std::printf("idle client: %.1f polls a tick\n", double(backend.polls()) / 200);
    EXPECT_LT(backend.polls(), 200u * 40);
}

TEST_F(Startup, AFatalReportShowsTheShellsBoxAndEndsWhereTheCallerSays)
{
    platform::HeadlessBackend backend;
    {
        ShellReportServices shellReports(backend.shell(), &reports);
        ScopedReportServices installed(shellReports);
        VTReport::fatal("cannot go on\n");
        const auto boxes = backend.messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "cannot go on\n");
        EXPECT_EQ(boxes[0].caption, "VTReport::fatal: ");
        EXPECT_EQ(reports.exits, std::vector<int>{VTReport::FATAL_EXIT_CODE});
    }
    // Out of the scope the caller's services answer again, and the shell sees nothing more.
    VTReport::fatal("after\n");
    EXPECT_EQ(backend.messageBoxes().size(), 1u);
    EXPECT_EQ(reports.exits.size(), 2u);
    EXPECT_EQ(reports.boxes.size(), 1u);
}

} // namespace
