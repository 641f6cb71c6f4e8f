// The player-side services: the speech spam limiter's queue and notices on a driven clock, war-mode
// requests, named actions with their targets, and which addresses the browser launch accepts. What
// they send is read back by a loopback shard.
#include "app/PlayerServices.h"
#include "app/AppGumpShell.h"
#include "app/AppHouses.h"
#include "app/AppPlatform.h"
#include "app/AppSpeech.h"
#include "app/AppWorldInput.h"
#include "app/CApp.h"
#include "app/LoginControl.h"
#include "app/WorldShell.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/SafeFile.h"
#include "gumps/LanguageManager.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeSpeech.h"
#include "net/NetTestSupport.h"
#include "net/PacketReader.h"
#include "net/WorldHandlers.h"
#include "net/WorldMessages.h"
#include "platform/Clock.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/FontManager.h"
#include "world/Mobile.h"
#include "world/PlacementPreview.h"

#include "ReportRecorder.h"

#include "datakit/FontEncoders.h"
#include "datakit/Installation.h"
#include "datakit/LanguageFormats.h"
#include "datakit/ScratchFiles.h"

#include <new>
#include <optional>
#include <vector>

namespace {

using nettest::Bytes;

uint32_t g_now = 1000;
uint32_t DrivenClock()
{
    return g_now;
}

struct Lines : NullSpeechSenders {
    std::vector<std::string> sent;
    void sendSpeech(const std::string& text, int) override { sent.push_back(text); }
};

class PlayerServicesTest : public nettest::NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        SetTickFunction(DrivenClock);
        g_now = 1000;
        Options::ResetToDefaults();
        Options::state().SpamLimit = 30;
        CApp::DecaySpeechCount(g_now);
        CApp::AddSpeechCount(-CApp::SpeechCount());
        PlayerServices::state().queue.clear();
        PlayerServices::SetSpeechSenders(&lines);
        // The spam notice is a system line, which needs its font.
        std::vector<std::optional<datakit::BitmapFont>> slots(4);
        slots[3] = datakit::SyntheticBitmapFont(3, false);
        const std::vector<uint8_t> fonts = datakit::EncodeBitmapFonts(slots);
        render::FontManager::LoadFontsFromBytes(fonts.data(), fonts.size());
    }
    void TearDown() override
    {
        render::FontManager::shutdown();
        PlayerServices::SetSpeechSenders(nullptr);
        PlayerServices::state().queue.clear();
        SetTickFunction(nullptr);
        Options::ResetToDefaults();
        NetTest::TearDown();
    }
    // The speech sender's side of a line: sent when the limiter allows, else noticed and queued.
    void Say(const std::string& text)
    {
        if (PlayerServices::CanSpeak()) {
            lines.sendSpeech(text, 0);
            PlayerServices::CountSpokenLine(text.size());
        } else {
            PlayerServices::ShowSpamNotice();
            PlayerServices::QueueSpeech(text, 0);
        }
    }
    std::string LastSystemLine() const
    {
        return TextManager::Journal().empty() ? "" : TextManager::Journal().back().text;
    }
    void WorldStep(uint32_t ms)
    {
        g_now += ms;
        CApp::DecaySpeechCount(g_now);
        PlayerServices::SendQueuedSpeech();
    }

    Lines lines;
};

TEST_F(PlayerServicesTest, ALongLineQueuesTheNextOnesUntilTheCountDrains)
{
    const std::string forty(40, 'a'), first(20, 'b'), second(20, 'c');
    Say(forty);
    EXPECT_EQ(CApp::SpeechCount(), 40);
    Say(first);
    EXPECT_EQ(LastSystemLine(), "[Spam detected, speech queued for 0 seconds]");
    Say(second);
    EXPECT_EQ(LastSystemLine(), "[Spam detected, speech queued for 1 seconds]");
    EXPECT_EQ(lines.sent, std::vector<std::string>{forty});

    WorldStep(300); // 40 - 9 = 31: still at the limit
    EXPECT_EQ(lines.sent.size(), 1u);
    WorldStep(100); // 28: one line goes, the count rises to 48
    EXPECT_EQ(lines.sent, (std::vector<std::string>{forty, first}));
    WorldStep(700); // 48 - 21 = 27: the last one goes
    EXPECT_EQ(lines.sent, (std::vector<std::string>{forty, first, second}));
    EXPECT_TRUE(PlayerServices::state().queue.empty());
}

// Lines still held back when the world is left (logout, a new login) were the last character's:
// the next world hears none of them.
TEST_F(PlayerServicesTest, LinesHeldBackWhenTheWorldIsLeftAreNotSaidInTheNext)
{
    const std::string forty(40, 'a'), held(20, 'b');
    Say(forty);
    Say(held);
    ASSERT_EQ(PlayerServices::state().queue.size(), 1u);
    LoginControl::ResetWorldState();
    WorldStep(2000);
    EXPECT_EQ(lines.sent, std::vector<std::string>{forty});
    EXPECT_TRUE(PlayerServices::state().queue.empty());
}

class PlayerWireTest : public PlayerServicesTest {
protected:
    void SetUp() override
    {
        PlayerServicesTest::SetUp();
        Connect(shard, "Loop", false);
    }
    void ExpectSent(const Bytes& bytes)
    {
        GetCurrentGameSocket()->FlushAll();
        EXPECT_TRUE(shard.Expect(bytes)) << shard.LastError();
    }

    // The server's request 0x11223344 (kind 1, mode 2) is the target the world view sees, and cancelling
    // it refuses it on the wire.
    void ExpectTheServersTargetCancelled(AppWorldInput& input)
    {
        EXPECT_TRUE(input.targeting());
        EXPECT_EQ(input.targetKind(), 1);
        EXPECT_EQ(input.targetMode(), 2);
        input.cancelTarget();
        ExpectSent({0x6C, 0, 0x11, 0x22, 0x33, 0x44, 2, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
        EXPECT_FALSE(input.targeting());
    }
    testshard::TestShard shard;
};

TEST_F(PlayerWireTest, WarModeRequestsCarryTheKeptBytesAndOnlyTheLastAnswerClearsThem)
{
    CApp::ApplyWarMode(0);
    CApp::SetWarMode(-1);
    CApp::SetWarMode(-1); // the server has not answered: the flag is still peace
    ExpectSent({0x72, 1, 0, 0, 4, 0x72, 1, 0, 0, 4});
    CApp::ApplyWarMode(0);
    EXPECT_EQ(CApp::PendingWarMode(), 1);
    CApp::ApplyWarMode(1);
    EXPECT_EQ(CApp::PendingWarMode(), -1);
    EXPECT_TRUE(CApp::IsWarMode());
}

// A ghost tells the server it is dead (0x2C with 0) before each war-mode request; the dead are
// ghosts by the body the server gives them (402, 403) as much as by the ghost flag.
TEST_F(PlayerWireTest, AGhostSendsTheDeathStatusBeforeItsWarModeRequest)
{
    const struct {
        int body;
        uint8_t ghostFlag;
        bool ghost;
    } cases[] = {{400, 0, false}, {402, 0, true}, {403, 0, true}, {400, 1, true}};
    CApp::SetWarModeBytes(0, 0, 4);
    for (const auto& c : cases) {
        auto* player = new CPlayerMobile(0x42, c.body, 0);
        player->ghost = c.ghostFlag;
        CApp::SetWarMode(0);
        player->Release();
        Bytes want = {0x72, 0, 0, 0, 4};
        if (c.ghost)
            want.insert(want.begin(), {0x2C, 0});
        SCOPED_TRACE(testing::Message() << "body " << c.body << ", ghost flag " << int(c.ghostFlag));
        ExpectSent(want);
    }
}

// The chat line's limiter and the frame's queue are one: a line that waited leaves once, as speech,
// and is counted once.
TEST_F(PlayerWireTest, TheChatLinesLimiterFeedsTheOneQueueAndCountsEachLineOnce)
{
    AppSpeech::startup();
    QueueOrSendSpeechAscii(std::string(40, 'a'), 0);
    QueueOrSendSpeechAscii(std::string(20, 'b'), 0);
    EXPECT_EQ(CApp::SpeechCount(), 40);
    EXPECT_EQ(PlayerServices::state().queue.size(), 1u);
    EXPECT_EQ(LastSystemLine(), "[Spam detected, speech queued for 0 seconds]");
    WorldStep(400); // 40 - 12 = 28: the queued line goes
    EXPECT_TRUE(PlayerServices::state().queue.empty());
    EXPECT_EQ(CApp::SpeechCount(), 48);
    GetCurrentGameSocket()->FlushAll();
    for (char letter : {'a', 'b'}) {
        std::vector<uint8_t> message;
        ASSERT_TRUE(shard.ReceiveMessage(message)) << shard.LastError();
        ASSERT_GT(message.size(), 16u);
        EXPECT_EQ(message[0], 0xAD);
        EXPECT_EQ(message[15], letter); // the text's first character, big-endian
    }
    AppSpeech::shutdown();
}

// Both object help requests (the world view's and the pointer's popup help) name the user's
// language by its record: lower case, whatever case the configuration wrote the code in.
TEST_F(PlayerWireTest, ObjectHelpRequestsNameTheLanguageByItsRecord)
{
    char folder[] = "/tmp/vthelplangXXXXXX";
    const std::string root = mkdtemp(folder);
    datakit::Installation inst;
    datakit::AddLanguageDemoData(inst);
    ASSERT_TRUE(inst.write(root + "/install/"));
    datakit::CreateFolders(root + "/user/");
    ASSERT_TRUE(datakit::WriteTestFile(root + "/user/vt.cfg", "UserLanguageCodeString=DEU\r\n"));
    SetUserFolder(root + "/user/");
    FileManager::shutdown();
    FileManager::setInstallPaths(root + "/install/", "");
    FileManager::startup();
    LanguageManager::reset();
    LanguageManager::startup([](const char*) -> const char* { return nullptr; });
    ASSERT_STREQ(LanguageManager::getUserLanguageCodeString(), "DEU");

    const struct {
        const char* caller;
        void (*ask)(uint32_t serial);
    } callers[] = {
        {"world view", [](uint32_t serial) { AppWorldInput().sendHelpRequest(serial); }},
        {"popup help", [](uint32_t serial) { TheAppMouseServices().requestPopupHelp(serial); }},
    };
    for (const auto& c : callers) {
        SCOPED_TRACE(c.caller);
        c.ask(0x40000002);
        ExpectSent({0xB6, 0x40, 0x00, 0x00, 0x02, 0x00, 'd', 'e', 'u'});
    }

    LanguageManager::reset();
    FileManager::shutdown();
    SetUserFolder("");
    datakit::RemoveTree(root);
}

// The world view reads the server's target request through the shell and refuses it on the wire.
TEST_F(PlayerWireTest, TheWorldViewSeesAndCancelsTheServersTargetRequest)
{
    AppWorldInput input;
    WorldMessages::state().target = {1, 0x11223344, 2, true};
    CApp::SetTargeting(true);
    ExpectTheServersTargetCancelled(input);
    WorldMessages::state().target = {};
}

// A server's target request arriving while the client's own target is pending (a named action's, a
// window's) takes the target over: the player's answer goes to the server, which must not be left
// waiting behind a target that ends before it.
TEST_F(PlayerWireTest, AServersTargetRequestTakesOverTheClientsOwnTarget)
{
    AppWorldMessageServices shell;
    WorldMessages::SetServices(&shell);
    AppWorldInput input;
    // The house designer's tool targets as a window does; once taken over, a press on the world is
    // the server's answer and no longer lays a part.
    const struct {
        const char* who;
        void (*start)();
        bool designers;
    } starters[] = {{"named action", [] { PlayerServices::UseByType("Heal", 2, -1); }, false},
                    {"window", [] { TheAppGumpShell().BeginTargeting([](CObj*) { ADD_FAILURE(); }); }, false},
                    {"house designer", [] { TheAppGumpShell().BeginTargeting(HouseDesignerTarget); }, true}};
    for (const auto& s : starters) {
        SCOPED_TRACE(s.who);
        s.start();
        EXPECT_EQ(input.houseDesignerTargeting(), s.designers);
        const Bytes request = {0x6C, 1, 0x11, 0x22, 0x33, 0x44, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        PacketReader message(request.data(), static_cast<uint32_t>(request.size()));
        HandleTargetRequest(message);
        EXPECT_FALSE(input.houseDesignerTargeting());
        ExpectTheServersTargetCancelled(input);
        EXPECT_FALSE(PlayerServices::state().actionPending);
        EXPECT_EQ(TheAppGumpShell().PendingTarget(), nullptr);
    }
    WorldMessages::SetServices(nullptr);
    WorldMessages::state().target = {};
}

// A target the client started itself and left unanswered when the world is left (logout, a new
// login) does not come back in the next world: no target cursor, and a click there answers nothing.
TEST_F(PlayerWireTest, AClientTargetLeftUnansweredWhenTheWorldIsLeftIsGoneInTheNext)
{
    AppWorldInput input;
    const struct {
        const char* who;
        void (*start)();
    } starters[] = {{"named action", [] { PlayerServices::UseByType("Heal", 2, -1); }},
                    {"window", [] { TheAppGumpShell().BeginTargeting([](CObj*) { ADD_FAILURE(); }); }}};
    for (const auto& s : starters) {
        SCOPED_TRACE(s.who);
        s.start();
        ASSERT_TRUE(input.targeting());
        LoginControl::ResetWorldState();
        EXPECT_FALSE(CApp::IsTargeting());
        EXPECT_FALSE(input.targeting());
        EXPECT_FALSE(PlayerServices::state().actionPending);
        EXPECT_EQ(TheAppGumpShell().PendingTarget(), nullptr);
        auto* bystander = new CMobile(0x1234, 400, 0);
        input.answerTarget(bystander);
        bystander->Release();
    }
    GetCurrentGameSocket()->FlushAll();
    EXPECT_TRUE(shard.ExpectSilence(100)) << "nothing answered the old target";
}

TEST_F(PlayerWireTest, NamedActionsSendTheirTextCommands)
{
    PlayerServices::UseByType("", 0, 21);
    ExpectSent({0x12, 0x00, 0x07, 47, '2', '1', 0});
    PlayerServices::UseByType("Heal", 2, -1);
    EXPECT_TRUE(CApp::IsTargeting());
    // Aimed at an item: nothing goes out, targeting still ends.
    PlayerServices::TargetChosen(false, 0x40000001, 0, 0, 0);
    EXPECT_FALSE(CApp::IsTargeting());
    PlayerServices::UseByType("Heal", 2, -1);
    PlayerServices::TargetChosen(true, 0x1234, 0, 0, 0);
    ExpectSent({0x12, 0x00, 0x0E, 39, 'H', 'e', 'a', 'l', ' ', '4', '6', '6', '0', 0});
    PlayerServices::UseByType("", 1, 5);
    PlayerServices::TargetChosen(false, 0, 10, 20, -3);
    ExpectSent({0x12, 0x00, 0x0F, 47, '5', ' ', '1', '0', ' ', '2', '0', ' ', '-', '3', 0});
}

// A named action used at once still ends targeting after its command, whatever had the target
// cursor up: the server's request, or another named action waiting for its target.
TEST_F(PlayerWireTest, ANamedActionSentAtOnceEndsTargeting)
{
    const struct {
        const char* who;
        void (*start)();
    } starters[] = {{"server",
                     [] {
                         WorldMessages::state().target = {1, 0x11223344, 2, true};
                         PlayerServices::BeginTargeting();
                     }},
                    {"named action", [] { PlayerServices::UseByType("Heal", 2, -1); }}};
    for (const auto& s : starters) {
        SCOPED_TRACE(s.who);
        s.start();
        ASSERT_TRUE(CApp::IsTargeting());
        PlayerServices::UseByType("scroll", 0, 21);
        ExpectSent({0x12, 0x00, 0x07, 47, '2', '1', 0});
        EXPECT_FALSE(CApp::IsTargeting());
        EXPECT_FALSE(PlayerServices::state().actionPending);
        WorldMessages::state().target = {};
    }
}

// A placement target ended on the client's side (a macro's answer, a cancelled named action, a
// window's own target) takes the ghosts away with it; they no longer follow the pointer.
TEST_F(PlayerWireTest, EndingTargetingEndsThePlacementPreview)
{
    const struct {
        const char* who;
        void (*end)();
    } enders[] = {{"player services", [] { PlayerServices::EndTargeting(); }},
                  {"window shell", [] { TheAppGumpShell().EndTargeting(); }}};
    for (const auto& e : enders) {
        SCOPED_TRACE(e.who);
        const int32_t ghost[5] = {0x64, 0, 0, 0, 0};
        ASSERT_TRUE(PlacementPreview::SetObjectList(1, ghost, 0, 0, 0));
        PlayerServices::BeginTargeting();
        e.end();
        EXPECT_FALSE(CApp::IsTargeting());
        EXPECT_FALSE(PlacementPreview::IsActive());
    }
    PlacementPreview::Cancel();
}

// A failed allocation: the start-up's new-handler shows why the client ends and ends it with 1.
// The recorder's end returns, so the allocation then fails as it would without a handler.
TEST(OutOfMemory, TheStartUpInstallsTheBoxThatEndsTheProcess)
{
    ReportRecorder reports;
    std::set_new_handler(nullptr);
    CApp::SetInstallInfo({});
    CApp::startup();
    const std::new_handler handler = std::get_new_handler();
    std::set_new_handler(nullptr);
    ASSERT_EQ(handler, &OutOfMemoryHandler);
    EXPECT_THROW(handler(), std::bad_alloc);
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].second, "Out of memory");
    EXPECT_EQ(
        reports.boxes[0].first.rfind("There is not enough memory to continue execution.  If you do not have "
                                     "virtual memory enabled, this could be the problem.",
                                     0),
        0u);
    EXPECT_EQ(reports.exits, std::vector<int>{1});
}

TEST(OpenWebPage, OnlyWholePrintableHttpAddressesReachTheBrowser)
{
    VTReport::setEchoToStderr(false);
    platform::HeadlessBackend backend;
    AppPlatform::Set(nullptr, nullptr, &backend.shell());
    EXPECT_EQ(PlayerServices::OpenWebPage("https://accounts.veltora.example/help"), 1);
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "http://", "https://a b",
                            "https://x.example/\xC3\xA9", "-https://x", "https://x\n; rm -rf ~"})
        EXPECT_EQ(PlayerServices::OpenWebPage(bad), 0) << bad;
    EXPECT_EQ(backend.openedUrls(), std::vector<std::string>{"https://accounts.veltora.example/help"});
    AppPlatform::Clear();
}

} // namespace
