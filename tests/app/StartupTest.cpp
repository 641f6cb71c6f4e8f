// The whole start-up against the data kit's installation on the headless backend: the module
// start lines in their order, the main loop's ticks with the cursor drawn from cursor art, the
// shutdown in reverse order, the refusals with their boxes and exit codes, and an idle client
// that waits instead of spinning.
#include "ShellFixture.h"

#include "app/FrameStep.h"
#include "app/MainLoop.h"
#include "app/WinMain.h"
#include "core/ExitHandlers.h"
#include "core/FileManager.h"
#include "core/MemoryManager.h"
#include "csocket/ProtocolSettings.h"
#include "datafiles/CDHDCache.h"
#include "datakit/DemoInstallation.h"
#include "datakit/WorldDemo.h"
#include "net/ConnectionManager.h"
#include "platform/FakeEnv.h"
#include "platform/InstanceLock.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "world/BodyConversion.h"
#include "world/Facets.h"
#include "world/LandPools.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/ObjectPainter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vtstartXXXXXX";
        root = mkdtemp(tmpl);
        user = root + "/home";
        install = root + "/install/";
        std::filesystem::create_directories(user);
        std::string error;
        ASSERT_TRUE(datakit::BuildDemoInstallation().write(install, &error)) << error;
        VTReport::reset();
        VTReport::setEchoToStderr(false);
        VTReport::setExitFunction([this](int code) { fatalCodes.push_back(code); });
        Options::ResetToDefaults();
        LoginConfig::Reset();
        ResetConfigReadState();
        ExitHandlers::Discard();
        settings.userFolder = user;
        settings.env = FakeEnv({{"VT_INSTALL_DIR", install}});
        settings.performExit = false;
    }

    void TearDown() override
    {
        ExitHandlers::RunAll();
        VTReport::reset();
        VTReport::setExitFunction(nullptr);
        AppPlatform::Clear();
        Options::ResetToDefaults();
        SetUserFolder("");
        std::filesystem::remove_all(root);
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

    std::string root, user, install;
    WinMainSettings settings;
    std::vector<int> fatalCodes;
};

TEST_F(Startup, StartsRunsTicksAndShutsDownInReverse)
{
    platform::HeadlessBackend backend(DrivenTicks(20));
    const long updatesBefore = MainLoop::Updates();
    EXPECT_EQ(WinMain(backend, settings), 0);
    EXPECT_GE(MainLoop::Updates() - updatesBefore, 18);
    EXPECT_GT(backend.framesPresented(), 0u);
    EXPECT_TRUE(fatalCodes.empty());
    EXPECT_TRUE(backend.messageBoxes().empty());
    EXPECT_TRUE(CApp::IsStarted());
    EXPECT_NE(CApp::MapFileMask() & 1u, 0u);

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
                         "SoundManager::startup: begin.",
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

TEST_F(Startup, ASecondCopyBeyondTheSlotsIsRefused)
{
    platform::InstanceLock first, second;
    ASSERT_TRUE(first.acquire(user));
    ASSERT_TRUE(second.acquire(user));
    platform::HeadlessBackend backend(DrivenTicks(2));
    EXPECT_EQ(WinMain(backend, settings), EXIT_SECOND_COPY);
    const auto boxes = backend.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Another instance of VT is already running.");
    EXPECT_EQ(boxes[0].caption, "ERROR");
    // No module started, and nothing is left to shut down.
    EXPECT_FALSE(FileManager::isStarted());
    EXPECT_TRUE(ExitHandlers::Names().empty());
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

} // namespace
