// Server gumps over a real connection: the test shard, in the game phase, sends its window; the
// client's pump dispatches 0xB0 into an element tree that must match the script; scripted clicks
// and typing answer with 0xB1 byte for byte (reply and page buttons, radios in two groups, a check
// box of state 5, a 300-character entry, the right button with and without "noclose", the virtue
// picture's double press, the server's close request), and a 0xB7 opens the help window. The demo
// world's question is a window of the same kind: its text and its labelled Yes and No answer it.
#include "GumpFixture.h"

#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "datakit/GumpArtData.h"
#include "gumps/GenericGump.h"
#include "gumps/HelpTextGump.h"
#include "gumps/ServerGumpMessages.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "net/WorldHandlers.h"
#include "net/WorldMessages.h"
#include "testshard/DemoQuest.h"
#include "testshard/ServerGumpScenario.h"
#include "testshard/TestShard.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

namespace {

namespace script = testshard::servergump;
using Bytes = std::vector<uint8_t>;

// The shell's one world service the close request needs.
struct CloseService : NullWorldMessageServices {
    void closeGenericGump(uint32_t gumpId, uint32_t buttonId) override
    {
        CGumpManager::CloseGenericGump(gumpId, buttonId);
    }
};

class ServerGumpEndToEnd : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        m_saved = NetSettings::state();
        NetSettings::state().connectTimeoutMs = 2000;
        CClientSock::SetStoredSeed(0x0A0B0C0D);
        RegisterWorldHandlers();
        RegisterServerGumpHandlers();
        WorldMessages::SetServices(&closer);
        ConnectionRecord* record = nullptr;
        const ::testing::AssertionResult connected = nettest::ConnectRecord(shard, "gumps", true, record);
        SetCurrentGameSocket(record->socket);
        ASSERT_TRUE(connected);
        savedOptions = Options::state();
    }
    void TearDown() override
    {
        Options::State& o = Options::state();
        o.PopupHelpEnabled = savedOptions.PopupHelpEnabled;
        o.PopupHelpConfigured = savedOptions.PopupHelpConfigured;
        ResetServerHelp();
        CObjectManager::state().loginPlayerSerial = 0;
        WorldMessages::SetServices(nullptr);
        ShutdownConnections();
        PacketManager::ClearHandlers();
        CClientSock::ClearStoredSeed();
        NetSettings::state() = m_saved;
        GumpFixture::TearDown();
    }

    // The newest server gump with the id, or null.
    static GenericGump* gumpOf(uint32_t gumpId)
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsGenericGump() && !g->closing && static_cast<GenericGump*>(g)->gumpId == gumpId)
                return static_cast<GenericGump*>(g);
        return nullptr;
    }
    GenericGump* receive(const Bytes& message, uint32_t gumpId)
    {
        GenericGump* before = gumpOf(gumpId);
        EXPECT_TRUE(shard.SendMessages({message}));
        GenericGump* g = nullptr;
        EXPECT_TRUE(nettest::PumpConnectionsUntil([&] {
            g = gumpOf(gumpId);
            return g && g != before;
        }));
        return g;
    }
    void flush()
    {
        ServiceConnections();
        CGumpManager::DeletePending();
    }
    static void click(GenericGump* g, script::Point p)
    {
        g->OnLButtonDown(p.x, p.y);
        g->OnLButtonUp(p.x, p.y);
    }
    // The switches as the shard first sent them.
    static std::vector<uint32_t> firstSwitches() { return {101, 202, 301}; }
    static std::vector<std::pair<uint16_t, std::u16string>> firstEntries()
    {
        return {{script::LONG_ENTRY, std::u16string(239, u'w')},
                {script::SHORT_ENTRY, script::SHORT_ENTRY_TEXT}};
    }

    testshard::TestShard shard;
    NetSettings m_saved;
    CloseService closer;
    Options::State savedOptions;
};

TEST_F(ServerGumpEndToEnd, TheShardsWindowBuildsItsElementTree)
{
    GenericGump* g = receive(script::ServerGumpMessage(), script::GUMP_ID);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->serial, script::SERIAL);
    EXPECT_EQ(g->x, script::X);
    EXPECT_EQ(g->y, script::Y);
    // Every kind, counted over the whole tree.
    int kinds[13] = {};
    g->ForEachElement([&](const GumpElement& e) { ++kinds[int(e.kind)]; });
    const int expected[13] = {3, 2, 2, 1, 2, 2, 2, 4, 2, 1, 1, 1, 1};
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(kinds[k], expected[k]) << "kind " << k;
    // The radios sit in their groups, the second group inside the first.
    const GumpElement* group1 = nullptr;
    for (const auto& e : g->elements)
        if (e->kind == GumpElementKind::Group && e->id == 1)
            group1 = e.get();
    ASSERT_NE(group1, nullptr);
    ASSERT_EQ(group1->children.size(), 3u);
    EXPECT_EQ(group1->children[2]->kind, GumpElementKind::Group);
    // "group 0" makes a group element too, inside the group that was current.
    EXPECT_EQ(group1->children[2]->children.size(), 3u);
    EXPECT_EQ(g->width, 300);
    EXPECT_EQ(g->height, 260);
}

TEST_F(ServerGumpEndToEnd, ClicksAndTypingAnswerByteForByte)
{
    GenericGump* g = receive(script::ServerGumpMessage(), script::GUMP_ID);
    ASSERT_NE(g, nullptr);
    click(g, script::RADIO_102);      // group 1: 102 instead of 101
    click(g, script::CHECK_BOX_302);  // checked
    click(g, script::SHORT_ENTRY_AT); // focus, then type
    for (int key : {int('c'), int('d'), 8, int('e')})
        g->OnKey(key);
    click(g, script::PAGE_AT); // sends nothing
    EXPECT_EQ(g->page, script::NEXT_PAGE);
    click(g, script::REPLY_AT);
    flush();
    EXPECT_TRUE(shard.Expect(script::ExpectedReply(
        script::SERIAL, script::GUMP_ID, script::REPLY_BUTTON, {102, 202, 301, 302},
        {{script::LONG_ENTRY, std::u16string(239, u'w')}, {script::SHORT_ENTRY, u"abce"}})))
        << shard.LastError();
    EXPECT_EQ(gumpOf(script::GUMP_ID), nullptr);
}

TEST_F(ServerGumpEndToEnd, TheRightButtonAndTheCloseRequest)
{
    GenericGump* g = receive(script::ServerGumpMessage(), script::GUMP_ID);
    ASSERT_NE(g, nullptr);
    g->OnRButtonUp(5, 5);
    flush();
    EXPECT_TRUE(shard.Expect(
        script::ExpectedReply(script::SERIAL, script::GUMP_ID, 0, firstSwitches(), firstEntries())))
        << shard.LastError();

    GenericGump* kept = receive(script::NoCloseGumpMessage(), script::NOCLOSE_GUMP_ID);
    ASSERT_NE(kept, nullptr);
    kept->OnRButtonUp(5, 5);
    flush();
    EXPECT_TRUE(shard.ExpectSilence(100));
    EXPECT_EQ(gumpOf(script::NOCLOSE_GUMP_ID), kept);

    // The server's close request answers with its button.
    ASSERT_TRUE(shard.SendMessages({script::CloseRequest(script::NOCLOSE_GUMP_ID, 9)}));
    ASSERT_TRUE(nettest::PumpConnectionsUntil([&] { return gumpOf(script::NOCLOSE_GUMP_ID) == nullptr; }));
    flush();
    EXPECT_TRUE(shard.Expect(script::ExpectedReply(script::SERIAL, script::NOCLOSE_GUMP_ID, 9, {7}, {})))
        << shard.LastError();
}

TEST_F(ServerGumpEndToEnd, TheVirtuePictureAndTheHelpText)
{
    CObjectManager::state().loginPlayerSerial = 0x00000777;
    GenericGump* g = receive(script::ServerGumpMessage(), script::GUMP_ID);
    ASSERT_NE(g, nullptr);
    click(g, script::VIRTUE_AT);
    clock += 200;
    click(g, script::VIRTUE_AT);
    flush();
    Bytes virtue{0xB1, 0, 15, 0, 0, 0x07, 0x77, 0, 0, 0x01, 0xCD, 0, 0, 0x08, 0x17};
    EXPECT_TRUE(shard.Expect(virtue)) << shard.LastError();
    EXPECT_EQ(gumpOf(script::GUMP_ID), g);

    Options::state().PopupHelpConfigured = 1;
    Options::state().PopupHelpEnabled = 1;
    ResetServerHelp();
    auto* barrel = new CDynamicObj(script::HELP_OBJECT, 205, 0);
    ASSERT_TRUE(shard.SendMessages({script::HelpTextMessage()}));
    EXPECT_TRUE(nettest::PumpConnectionsUntil([] { return CGumpManager::GetHelpTextGump() != nullptr; }));
    delete barrel;
}

// The question shows its asker and its question, and its two answers are the kit's labelled Yes
// and No buttons (not pictures beside blank buttons), each sending its own reply; the asker
// answers each differently.
TEST_F(ServerGumpEndToEnd, TheDemoQuestionIsAskedAndAnsweredByItsLabelledButtons)
{
    namespace quest = testshard::demo::quest;
    using Art = datakit::FrameworkGumpIds;
    constexpr uint32_t ASKER = 0x00000802;
    struct Case {
        uint32_t reply;
        int art;
        quest::Place at;
    };
    const Case cases[] = {{quest::YES, Art::YES_BUTTON, quest::YES_AT},
                          {quest::NO, Art::NO_BUTTON, quest::NO_AT}};
    for (const Case& c : cases) {
        GenericGump* g = receive(quest::QuestionMessage(ASKER), quest::GUMP_ID);
        ASSERT_NE(g, nullptr);
        std::vector<const GumpElement*> buttons;
        std::u16string texts;
        g->ForEachElement([&](const GumpElement& e) {
            if (e.kind == GumpElementKind::Button)
                buttons.push_back(&e);
            texts += e.text + u"|";
        });
        ASSERT_EQ(buttons.size(), 2u) << "the two answers and nothing else";
        for (const GumpElement* b : buttons) {
            EXPECT_EQ(b->buttonFlags, GUMP_BUTTON_REPLY);
            EXPECT_TRUE(b->art == Art::YES_BUTTON || b->art == Art::NO_BUTTON) << "art " << b->art;
        }
        for (const std::u16string& line : quest::Lines())
            EXPECT_NE(texts.find(line), std::u16string::npos);
        const auto button = std::find_if(buttons.begin(), buttons.end(),
                                         [&](const GumpElement* b) { return b->art == c.art; });
        ASSERT_NE(button, buttons.end());
        EXPECT_EQ((*button)->x, c.at.x);
        EXPECT_EQ((*button)->y, c.at.y);
        click(g, {c.at.x + (*button)->width / 2, c.at.y + (*button)->height / 2});
        flush();
        EXPECT_TRUE(shard.Expect(script::ExpectedReply(ASKER, quest::GUMP_ID, c.reply, {}, {})))
            << c.reply << ": " << shard.LastError();
        EXPECT_EQ(gumpOf(quest::GUMP_ID), nullptr);
    }
    EXPECT_NE(quest::Answer(quest::YES), quest::Answer(quest::NO));
}

} // namespace
