// A scripted remote session: the whole client on the headless backend with the automation switch
// on, against the test shard's login scenario, driven only through the automation socket. The
// driver fills in and submits the account login, picks the server when the server list's event
// comes and the character when the character list's event comes, and checks that the client is
// in the world with the player where the shard put it and reads the song the client plays; then
// it compares the screen with the golden picture of that moment.
#include "ScratchClient.h"
#include "ZarnDriver.h"

#include "TestSourceDir.h"
#include "app/CApp.h"
#include "app/WinMain.h"
#include "audio/MusicManager.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "datakit/WorldDemo.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "platform/Clock.h"
#include "platform/PngFile.h"
#include "platform/headless/HeadlessBackend.h"
#include "testhook/ZarnHandles.h"
#include "testshard/LoginScenario.h"
#include "testshard/WorldScenario.h"
#include "windows/SkillTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The screen as it was last presented (without the cursor), in its own pixel layout.
std::vector<uint16_t> DisplayedScreen(int& width, int& height)
{
    const GumpScreen s = Shell().PresentedScreen();
    width = s.width;
    height = s.height;
    const size_t ring = size_t(width) * size_t(height);
    std::vector<uint16_t> out(ring);
    for (size_t i = 0; i < ring && s.pixels; ++i)
        out[i] = s.pixels[(s.ringStart + i) % ring];
    return out;
}

platform::PixelLayout ScreenLayout()
{
    return Options::state().Use565 ? platform::PixelLayout::RGB565 : platform::PixelLayout::RGB555;
}

// The golden picture of the world as the driver first sees it, as a 24-bit bitmap; a spoiled one
// has a white first pixel, which no screen can match. Black in the golden picture stands for
// pixels that may differ from run to run. With VT_UPDATE_GOLDEN set, the displayed screen becomes
// the golden picture first.
bool WriteGoldenBitmap(const std::string& path, bool spoil, std::string& error)
{
    const std::string golden = std::string(TestSourceDir()) + "/testhook/golden/world_entry.png";
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        int w = 0, h = 0;
        const std::vector<uint16_t> screen = DisplayedScreen(w, h);
        if (!platform::WritePng(golden, screen.data(), w, h, ScreenLayout(), &error))
            return false;
    }
    platform::Rgb8Image image;
    if (!platform::ReadPng(golden, image, &error))
        return false;
    const int w = image.width, h = image.height;
    std::vector<uint8_t> f(54 + size_t(w) * size_t(h) * 3, 0);
    auto le32 = [&f](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    le32(10, 54);
    le32(14, 40);
    le32(18, uint32_t(w));
    le32(22, uint32_t(h));
    f[28] = 24;
    // The picture's channels at the screen's own precision: the comparison widens a screen pixel
    // with zero low bits.
    const uint8_t green = ScreenLayout() == platform::PixelLayout::RGB565 ? 0xFC : 0xF8;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const uint8_t* rgb = &image.rgb[(size_t(i) * size_t(w) + size_t(j)) * 3];
            uint8_t* p = f.data() + 54 + (size_t(h - 1 - i) * size_t(w) + size_t(j)) * 3;
            p[0] = rgb[2] & 0xF8;
            p[1] = rgb[1] & green;
            p[2] = rgb[0] & 0xF8;
        }
    if (spoil) {
        uint8_t* p = f.data() + 54 + size_t(h - 1) * size_t(w) * 3;
        p[0] = p[1] = p[2] = 0xFF;
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    return true;
}

// The displayed screen beside the golden picture, for a look when they differ.
void WriteActualScreen()
{
    int w = 0, h = 0;
    const std::vector<uint16_t> screen = DisplayedScreen(w, h);
    std::string error;
    const std::string folder = TestOutputDir() + "/testhook/golden";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    platform::WritePng(folder + "/world_entry.actual.png", screen.data(), w, h, ScreenLayout(), &error);
}

// The automation peer as a backend: at each poll of the main loop it reads what the client sent
// and takes the next step of the road. It waits for replies and events, not for the clock; the
// tick limit ends a road that hangs.
class RemotePlayer : public platform::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    std::string user, folder;

    enum class Stage {
        Connect,
        Login,
        Credentials,
        Submit,
        ServerList,
        Select,
        Characters,
        Entering,
        Player,
        Position,
        Song,
        Screen,
        ScreenSpoiled,
        Skills,
        Done
    };
    Stage stage = Stage::Connect;
    std::string failure;
    int32_t serverListFromEvent = 0, serverList = 0, x = -1, y = -1;
    int32_t screenMatch = -1, spoiledMatch = -1;
    int32_t song = -1, playing = -2;
    // The shard, for what the server sends on the road; whether the skills window the shard's
    // skill list opened was posted to the peer as that window.
    testshard::LoginScenario* shard = nullptr;
    bool skillsWindowPosted = false;

    bool pollEvent(platform::Event& event) override
    {
        if (failure.empty())
            step();
        return HeadlessBackend::pollEvent(event);
    }

private:
    // The reply of the call in flight, once it came; the client answers within its next poll.
    bool reply(std::vector<int32_t>& words)
    {
        ZarnFrame f;
        if (!driver.Next(
                ZARN_FRAME_CALL, f, [] {}, 1))
            return false;
        words = Words(f.payload);
        return true;
    }
    void expect(bool ok, const char* what)
    {
        if (!ok)
            failure = what;
    }

    void step()
    {
        std::vector<int32_t> r;
        ZarnDriver::Event e;
        switch (stage) {
        case Stage::Connect:
            if (std::filesystem::exists(user + "/" + ZARN_SOCKET_NAME) && ++polls > 20) {
                expect(driver.Connect(user + "/" + ZARN_SOCKET_NAME), "no connection");
                driver.SendCall(123, Xdr({0, 0}));
                stage = Stage::Login;
            }
            break;
        case Stage::Login:
            if (reply(r)) {
                // The main menu may not be up yet: ask again.
                if (r.size() == 5 && r[4] == 0) {
                    driver.SendCall(123, Xdr({0, 0}));
                    break;
                }
                expect(r.size() == 5, "no account login window");
                login = r.size() == 5 ? r[4] : 0;
                XdrBuffer b = Xdr({0, login});
                for (const char* text : {"demo", "demo"}) {
                    b.PutInt(1);
                    b.PutString(text);
                }
                driver.SendCall(120, b);
                stage = Stage::Credentials;
            }
            break;
        case Stage::Credentials:
            if (reply(r)) {
                expect(r == std::vector<int32_t>{1, 1, 0}, "the credentials were refused");
                driver.SendCall(91, Xdr({0, login}));
                stage = Stage::Submit;
            }
            break;
        case Stage::Submit:
            if (reply(r)) {
                expect(r == std::vector<int32_t>{1, 1, 0}, "Enter was refused");
                stage = Stage::ServerList;
            }
            break;
        case Stage::ServerList:
            if (driver.NextEvent(
                    1, e, [] {}, 1)) {
                expect(e.integers.size() == 3 && e.integers[0] >= 1, "a server list event without servers");
                serverListFromEvent = e.integers.size() == 3 ? e.integers[1] : 0;
                driver.SendCall(122, Xdr({0, 0}));
                stage = Stage::Select;
            }
            break;
        case Stage::Select:
            if (reply(r) && r.size() == 5) {
                serverList = r[4];
                // The first row's server.
                driver.SendCall(118, Xdr({0, serverList, 0, 0}));
                stage = Stage::Characters;
                selecting = true;
            }
            break;
        case Stage::Characters:
            if (selecting && reply(r)) {
                selecting = false;
                expect(r.size() == 5, "no server id");
                driver.SendCall(117, Xdr({0, serverList, 0, r.size() == 5 ? r[4] : 0, 0, 0}));
                break;
            }
            if (!selecting && !selected && reply(r)) {
                expect(r == std::vector<int32_t>{1, 1, 0}, "the server choice was refused");
                selected = true;
            }
            if (selected && driver.NextEvent(
                                6, e, [] {}, 1)) {
                expect(e.integers.size() == 3 && e.integers[0] >= 1 && e.integers[1] != 0,
                       "a character list event without characters or window");
                driver.SendCall(91, Xdr({0, e.integers.size() == 3 ? e.integers[1] : 0}));
                stage = Stage::Entering;
                inFlight = true;
            }
            break;
        case Stage::Entering:
            // The Enter's reply first, then row 2 asked again until the client is in the world.
            if (!inFlight) {
                driver.SendCall(2, Xdr({0, 0}));
                inFlight = true;
            } else if (reply(r)) {
                inFlight = false;
                if (r.size() == 5 && r[4] == 1) {
                    driver.SendCall(0, Xdr({0, 0}));
                    stage = Stage::Player;
                }
            }
            break;
        case Stage::Player:
            if (reply(r)) {
                expect(r.size() == 5 && r[4] != 0, "no player");
                driver.SendCall(21, Xdr({2, 0, r.size() == 5 ? r[4] : 0}));
                stage = Stage::Position;
            }
            break;
        case Stage::Position:
            if (reply(r)) {
                expect(r.size() == 6, "no position");
                if (r.size() == 6) {
                    // x and y in memory order: the low half of the first word is x.
                    const uint32_t xy = uint32_t(r[4]);
                    x = int16_t(((xy >> 24) & 0xFF) | ((xy >> 8) & 0xFF00));
                    y = int16_t(((xy >> 8) & 0xFF) | ((xy << 8) & 0xFF00));
                }
                driver.SendCall(148, Xdr({0, 0}));
                stage = Stage::Song;
            }
            break;
        case Stage::Song:
            // The song the player hears; no song reads as 65535.
            if (reply(r)) {
                song = r.size() == 5 ? r[4] : -1;
                playing = uint16_t(MusicManager::GetCurrentSong());
                screenPending = true;
                screenFrom = GetTime();
                stage = Stage::Screen;
            }
            break;
        case Stage::Screen:
            if (screenPending) {
                // The call runs at the top of the next pass, before anything is drawn again.
                std::string error;
                expect(WriteGoldenBitmap(folder + "/golden.bmp", false, error), "no golden picture");
                XdrBuffer b = Xdr({0, 0});
                b.PutInt(1);
                b.PutString((folder + "/golden.bmp").c_str());
                driver.SendCall(128, b);
                screenPending = false;
            } else if (reply(r)) {
                screenMatch = r.size() == 5 ? r[4] : -1;
                // The world may still be arriving: the driver asks again on the next passes, as
                // a test tool waits for a screen to settle.
                if (screenMatch == 0 && GetTime() - screenFrom < SCREEN_SETTLE_MS) {
                    screenPending = true;
                    break;
                }
                if (screenMatch != 1)
                    WriteActualScreen();
                std::string error;
                WriteGoldenBitmap(folder + "/spoiled.bmp", true, error);
                XdrBuffer b = Xdr({0, 0});
                b.PutInt(1);
                b.PutString((folder + "/spoiled.bmp").c_str());
                driver.SendCall(128, b);
                stage = Stage::ScreenSpoiled;
            }
            break;
        case Stage::ScreenSpoiled:
            if (reply(r)) {
                spoiledMatch = r.size() == 5 ? r[4] : -1;
                // The skill list a player's skills query brings, with the window asked for.
                SkillTable::SetOpenSkillGumpOnReply(true);
                shard->Push({testshard::world::SkillListMessage(0, {{0, 500, 500, 0, 1000}})});
                stage = Stage::Skills;
            }
            break;
        case Stage::Skills:
            if (driver.NextEvent(
                    31, e, [] {}, 1)) {
                CGump* window = nullptr;
                for (CGump* g = CGumpManager::Head(); g && !window; g = g->next)
                    if (g->IsSkillGump())
                        window = g;
                const int32_t handle = int32_t(ZarnHandles::ForWindow(window));
                skillsWindowPosted = window && std::count(e.integers.begin(), e.integers.end(), handle) == 1;
                quit(0);
                stage = Stage::Done;
            }
            break;
        case Stage::Done:
            break;
        }
    }

    ZarnDriver driver;
    int polls = 0;
    int32_t login = 0;
    bool selecting = false, selected = false, inFlight = false, screenPending = false;
    // How long of the client's time the world has to arrive before the screen must match: a
    // bound of time, not of tries, since the client answers a busy peer within a few milliseconds.
    // On a loaded machine the world entry's "Connecting..." box was still up after 3 s.
    static constexpr uint32_t SCREEN_SETTLE_MS = 20000;
    uint32_t screenFrom = 0;
};

using ZarnSession = ScratchClient;

TEST_F(ZarnSession, ADriverLogsInPicksServerAndCharacterAndReachesTheWorld)
{
    std::filesystem::permissions(user, std::filesystem::perms::owner_all);

    testshard::LoginScenarioOptions shardOptions;
    shardOptions.x = datakit::DemoWorld::CENTRE_X;
    shardOptions.y = datakit::DemoWorld::CENTRE_Y;
    shardOptions.facet = datakit::DemoWorld::FACET;
    testshard::LoginScenario scenario(shardOptions);
    ASSERT_TRUE(scenario.Start()) << scenario.LastError();
    std::ofstream(user + "/login.cfg") << "LoginServer=127.0.0.1," << scenario.LoginPort() << "\n";

    platform::HeadlessOptions options;
    options.ticks = 60 * 20; // the bound of a hung road
    RemotePlayer player(options);
    player.shard = &scenario;
    player.user = user;
    player.folder = root;
    Run(player, nullptr, {{"VT_AUTOMATION", "1"}});
    scenario.Stop();

    EXPECT_EQ(player.failure, "");
    EXPECT_EQ(player.stage, RemotePlayer::Stage::Done) << scenario.LastError();
    EXPECT_EQ(scenario.WorldEntries(), 1);
    EXPECT_NE(player.serverListFromEvent, 0);
    EXPECT_EQ(player.serverListFromEvent, player.serverList);
    EXPECT_EQ(player.x, datakit::DemoWorld::CENTRE_X);
    EXPECT_EQ(player.y, datakit::DemoWorld::CENTRE_Y);
    EXPECT_EQ(player.song, player.playing) << "the song the driver reads is the one the client plays";
    EXPECT_EQ(player.screenMatch, 1);
    EXPECT_EQ(player.spoiledMatch, 0);
    EXPECT_TRUE(player.skillsWindowPosted);
    // The socket goes with the client.
    EXPECT_FALSE(std::filesystem::exists(user + "/" + ZARN_SOCKET_NAME));
}

} // namespace
