// The remote-call rows, one case each, run over the demo world with the shell's own services: what
// each reads, what each call gives back, and what each operation sends or changes. Rows with cases
// of their own elsewhere are listed at the end of the table.
#include "ZarnDriver.h"
#include "windows/WindowFixture.h"

#include "app/AppAutomation.h"
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "config/ConfigOptions.h"
#include "csocket/PacketLengthTable.h"
#include "frontend/MacroPlayer.h"
#include "gumps/BarkGump.h"
#include "gumps/GenericGump.h"
#include "gumps/HTMLBox.h"
#include "gumps/InputControlGump.h"
#include "gumps/ListBoxControlGump.h"
#include "gumps/ServerGumpMessages.h"
#include "net/LoginBuilders.h"
#include "net/LoginState.h"
#include "net/TypedCommand.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/GraphicManager.h"
#include "testhook/RecordingServer.h"
#include "testhook/ZarnClient.h"
#include "testhook/ZarnHandles.h"
#include "windows/SpellTable.h"
#include "world/WalkQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zarn_rows_test {

using Reply = std::vector<int32_t>;

const Reply DONE = {1, 1, 0};
const Reply NO = {1, 1, 1};

Reply Value(int32_t v)
{
    return {1, 1, 0, 0, v};
}

// A reply of form 1: the text as an XDR string.
Reply TextReply(const std::string& text)
{
    XdrBuffer b;
    b.PutInt(1).PutInt(1).PutInt(0).PutInt(1);
    b.PutString(text.c_str());
    return Words(b);
}

// A request: the reply form, the object word, then each argument with its type word.
class Request {
public:
    explicit Request(int32_t word = 0, int form = 0)
    {
        m_b.PutInt(form);
        m_b.PutInt(word);
    }
    Request& Int(int32_t v)
    {
        m_b.PutInt(0).PutInt(v);
        return *this;
    }
    Request& Text(const std::string& text)
    {
        m_b.PutInt(1);
        m_b.PutString(text.c_str());
        return *this;
    }
    const XdrBuffer& Buffer() const { return m_b; }

private:
    XdrBuffer m_b;
};

class ZarnRowTable;

struct RowCase {
    int position;
    // Sets up what the row works on, runs it and checks the reply and what it did.
    std::function<void(ZarnRowTable&)> check;
};

void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << "row " << c.position;
}

class ZarnRowTable : public WindowFixture, public testing::WithParamInterface<RowCase> {
public:
    using Bytes = WindowFixture::Bytes;
    static constexpr uint32_t PLAYER = PLAYER_SERIAL;
    static Bytes Built(const PacketBuffer& b) { return built(b); }
    static uint32_t ItemSerial(uint32_t n) { return itemSerial(n); }

    void SetUp() override
    {
        WindowFixture::SetUp();
        ZarnClient::SetServices(&client);
        InstallServerGumpServices(&serverGumps);
        sent();
    }
    void TearDown() override
    {
        MacroPlayer::FreeAll();
        InstallServerGumpServices(nullptr);
        ZarnClient::SetServices(nullptr);
        ZarnHandles::Clear();
        Options::ResetToDefaults();
        WindowFixture::TearDown();
    }

    static Reply Run(int position, const Request& request)
    {
        XdrBuffer b = request.Buffer();
        RunZarnStub(position, b);
        return Words(b);
    }
    static int32_t H(const CObj* o) { return int32_t(ZarnHandles::ForObject(o)); }
    static int32_t H(const CGump* g) { return int32_t(ZarnHandles::ForWindow(g)); }
    static int32_t H(const GenericGump* g, const GumpElement* e)
    {
        return int32_t(ZarnHandles::ForElement(g, e));
    }

    // A plain window of the gump manager.
    CGump* Window(const char* name = "plain")
    {
        auto* g = new CGump();
        g->name = name;
        CGumpManager::AddGump(g, nullptr);
        return g;
    }
    // An item in the world beside the player.
    CDynamicObj* Item(uint32_t n, int graphic = 0x0EED, uint16_t amount = 1, uint16_t hue = 0)
    {
        return item(n, graphic, PX + 1, PY, 0, amount, hue);
    }
    // An item that many tiles east of the player.
    CDynamicObj* ItemAway(uint32_t n, int tiles) { return item(n, 0x0EED, PX + tiles, PY); }
    CContainerObj* Bag(uint32_t n) { return bag(n, 2480); }
    CMobile* Mobile(uint32_t serial) { return mobileAt(serial); }
    CPlayerMobile* Player() { return player; }

    // A server gump of the layout, opened as the handler opens one.
    GenericGump* ServerGump(const std::string& layout, const std::vector<std::u16string>& lines = {})
    {
        auto* g = new GenericGump(20, 30, layout, lines, 0x1234, 77);
        CGumpManager::AddGump(g, nullptr);
        return g;
    }

    std::vector<Bytes> Sent(uint8_t id) { return sentWithId(id); }
    std::vector<Bytes> AllSent() { return sent(); }

    // Macros in the player's list: F1 with ctrl and shift, a Say action and a Walk action; F2
    // with alt and no actions.
    void Macros()
    {
        Macro f1;
        f1.virtualKey = 0x70;
        f1.keyCode = 0x3B << 16;
        f1.ctrl = f1.shift = true;
        MacroAction say;
        say.kind = 1;
        say.text = u"h\u00e9llo";
        say.hasText = true;
        MacroAction walk;
        walk.kind = 5;
        walk.argument = 3;
        walk.reserved[0] = 7;
        walk.reserved[1] = 9;
        f1.actions = {say, walk};
        Macro f2;
        f2.virtualKey = 0x71;
        f2.alt = true;
        MacroPlayer::ReplaceMacros({f1, f2});
    }

    AppZarnClientServices client;
    AppServerGumpServices serverGumps;
};

TEST_P(ZarnRowTable, DoesWhatItsRowSays)
{
    GetParam().check(*this);
}

// --- the rows -----------------------------------------------------------------------------------

const RowCase ROWS[] = {
    // Global state and plain operations.
    {1,
     [](ZarnRowTable& t) {
         EXPECT_EQ(t.Run(1, Request()), Value(0));
         const uint8_t direct[4] = {127, 0, 0, 1};
         std::memcpy(Options::state().EditServerAddress, direct, 4);
         EXPECT_EQ(t.Run(1, Request()), Value(1));
     }},
    {3,
     [](ZarnRowTable& t) {
         render::GraphicManager::SetScreenSize(800, 600);
         EXPECT_EQ(t.Run(3, Request()), Value(800));
         render::GraphicManager::SetScreenSize(640, 480);
         EXPECT_EQ(t.Run(3, Request()), Value(640));
     }},
    {4,
     [](ZarnRowTable& t) {
         render::GraphicManager::SetScreenSize(800, 600);
         EXPECT_EQ(t.Run(4, Request()), Value(600));
         render::GraphicManager::SetScreenSize(640, 480);
         EXPECT_EQ(t.Run(4, Request()), Value(480));
     }},
    {15,
     [](ZarnRowTable& t) {
         // Without a platform nothing can end the process: refused.
         EXPECT_EQ(t.Run(15, Request().Int(3)), NO);
         platform::HeadlessBackend backend;
         AppPlatform::Set(nullptr, nullptr, &backend.shell());
         EXPECT_EQ(t.Run(15, Request().Int(3)), DONE);
         EXPECT_EQ(backend.exitCodes(), std::vector<int>{3});
         AppPlatform::Clear();
     }},
    {16,
     [](ZarnRowTable& t) {
         EXPECT_EQ(t.Run(16, Request()), DONE);
         PacketBuffer b;
         BuildDoubleClick(b, ZarnRowTable::PLAYER | 0x80000000u);
         EXPECT_EQ(t.Sent(0x06), std::vector<ZarnRowTable::Bytes>{ZarnRowTable::Built(b)});
     }},
    {17,
     [](ZarnRowTable& t) {
         EXPECT_EQ(t.Run(17, Request().Int(1)), DONE);
         EXPECT_EQ(t.Run(17, Request().Int(-1)), DONE);
         const auto sent = t.Sent(0x72);
         ASSERT_EQ(sent.size(), 2u);
         EXPECT_EQ(sent[0][1], 1);
         // -1 turns the mode over: the player is still at peace, so war again.
         EXPECT_EQ(sent[1][1], CApp::IsWarMode() ? 0 : 1);
     }},
    {18,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x500);
         EXPECT_EQ(t.Run(18, Request().Int(ZarnRowTable::H(coin))), DONE);
         const auto sent = t.Sent(0x6C);
         ASSERT_EQ(sent.size(), 1u);
         ASSERT_GE(sent[0].size(), 11u);
         EXPECT_EQ(sent[0][1], 0) << "an object";
         const uint32_t serial =
             uint32_t(sent[0][7]) << 24 | sent[0][8] << 16 | sent[0][9] << 8 | sent[0][10];
         EXPECT_EQ(serial, coin->serial);
     }},
    {19,
     [](ZarnRowTable& t) {
         CApp::SetTargeting(true);
         EXPECT_EQ(t.Run(19, Request()), DONE);
         EXPECT_FALSE(CApp::IsTargeting());
     }},
    // World objects.
    {22,
     [](ZarnRowTable& t) {
         CDynamicObj* coins = t.Item(0x510, 0x0EED, 5);
         EXPECT_EQ(ZarnRowTable::Run(22, Request(ZarnRowTable::H(coins), 1)), TextReply(coins->GetName()));
     }},
    {23,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x511);
         CDynamicObj* coin = t.Item(0x512);
         // The position {x, y, z} as one integer: x in the low half, y in the high half.
         EXPECT_EQ(
             ZarnRowTable::Run(23, Request(ZarnRowTable::H(coin)).Int(ZarnRowTable::H(bag)).Int(0x00220011)),
             DONE);
         EXPECT_EQ(coin->GetContainer(), bag);
         EXPECT_EQ(coin->locX, 0x11);
         EXPECT_EQ(coin->locY, 0x22);
     }},
    {24,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x513);
         ASSERT_FALSE(coin->detached);
         EXPECT_EQ(ZarnRowTable::Run(24, Request(ZarnRowTable::H(coin))), DONE);
         EXPECT_TRUE(coin->detached);
     }},
    {25,
     [](ZarnRowTable& t) {
         CMobile* mobile = t.Mobile(0x2001);
         CDynamicObj* ring = t.Item(0x514, 0x108A);
         EXPECT_EQ(ZarnRowTable::Run(25, Request(ZarnRowTable::H(ring)).Int(ZarnRowTable::H(mobile)).Int(8)),
                   DONE);
         EXPECT_TRUE(ring->IsEquipped());
         EXPECT_EQ(ring->GetContainer(), mobile);
         EXPECT_EQ(ring->layer, 8);
     }},
    {26,
     [](ZarnRowTable& t) {
         CDynamicObj* near = t.Item(0x515);
         CDynamicObj* far = t.ItemAway(0x516, 9);
         EXPECT_EQ(ZarnRowTable::Run(26, Request(ZarnRowTable::H(near))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(26, Request(ZarnRowTable::H(far))), Value(0));
     }},
    {27,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x517);
         EXPECT_EQ(ZarnRowTable::Run(27, Request(ZarnRowTable::H(coin)).Int(coin->locX).Int(coin->locY)),
                   Value(1));
         EXPECT_EQ(ZarnRowTable::Run(27, Request(ZarnRowTable::H(coin)).Int(coin->locX).Int(coin->locY + 1)),
                   Value(0));
     }},
    {28,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x518);
         const Reply r = ZarnRowTable::Run(
             28, Request(ZarnRowTable::H(coin)).Text("shiny").Int(0x3B2).Int(3).Int(0).Int(0));
         ASSERT_EQ(r.size(), 5u);
         auto* label = dynamic_cast<CBarkGump*>(ZarnHandles::Window(uint32_t(r[4])));
         ASSERT_NE(label, nullptr);
         EXPECT_NE(label->Text().find("shiny"), std::string::npos);
     }},
    {29,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(29, Request(ZarnRowTable::H(t.Mobile(0x2002)))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(29, Request(ZarnRowTable::H(t.Item(0x519)))), Value(0));
     }},
    {30,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(30, Request(ZarnRowTable::H(t.Bag(0x51A)))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(30, Request(ZarnRowTable::H(t.Item(0x51B)))), Value(0));
     }},
    {31,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x51C);
         EXPECT_EQ(ZarnRowTable::Run(31, Request(ZarnRowTable::H(coin))), Value(coin->ScreenRect().left));
         EXPECT_GT(coin->ScreenRect().left, 0);
     }},
    {32,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x51D);
         EXPECT_EQ(ZarnRowTable::Run(32, Request(ZarnRowTable::H(coin))), Value(coin->ScreenRect().top));
         EXPECT_GT(coin->ScreenRect().top, 0);
     }},
    {33,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(33, Request(ZarnRowTable::H(t.Item(0x51E, 0x1BFB)))), Value(0x1BFB));
     }},
    {34,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(34, Request(ZarnRowTable::H(t.Item(0x51F, 0x0EED, 40)))), Value(40));
     }},
    {35,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(35, Request(ZarnRowTable::H(t.Item(0x520, 0x0EED, 1, 0x0021)))),
                   Value(0x21));
     }},
    {36,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x521);
         auto* older = new CDynamicObj(ZarnRowTable::ItemSerial(0x522), 0x0EED, 0);
         CObj::AddToContainer(older, bag, 10, 10, 0);
         auto* newer = new CDynamicObj(ZarnRowTable::ItemSerial(0x523), 0x0EED, 0);
         CObj::AddToContainer(newer, bag, 20, 20, 0);
         // A container lists its contents from the newest.
         EXPECT_EQ(ZarnRowTable::Run(36, Request(ZarnRowTable::H(newer))), Value(ZarnRowTable::H(older)));
         EXPECT_EQ(ZarnRowTable::Run(36, Request(ZarnRowTable::H(older))), Value(0));
     }},
    {37,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x524);
         auto* older = new CDynamicObj(ZarnRowTable::ItemSerial(0x525), 0x0EED, 0);
         CObj::AddToContainer(older, bag, 10, 10, 0);
         auto* newer = new CDynamicObj(ZarnRowTable::ItemSerial(0x526), 0x0EED, 0);
         CObj::AddToContainer(newer, bag, 20, 20, 0);
         EXPECT_EQ(ZarnRowTable::Run(37, Request(ZarnRowTable::H(older))), Value(ZarnRowTable::H(newer)));
         EXPECT_EQ(ZarnRowTable::Run(37, Request(ZarnRowTable::H(newer))), Value(0));
     }},
    {38,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(38, Request(ZarnRowTable::H(t.Item(0x527)))), Value(1));
     }},
    {39,
     [](ZarnRowTable& t) {
         CDynamicObj* ring = t.Item(0x528, 0x108A);
         EXPECT_EQ(ZarnRowTable::Run(39, Request(ZarnRowTable::H(ring))), Value(0));
         CObj::EquipOn(ring, t.Player(), 8);
         EXPECT_EQ(ZarnRowTable::Run(39, Request(ZarnRowTable::H(ring))), Value(1));
     }},
    {40,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x529);
         auto* inside = new CDynamicObj(ZarnRowTable::ItemSerial(0x52A), 0x0EED, 0);
         CObj::AddToContainer(inside, bag, 10, 10, 0);
         CDynamicObj* outside = t.Item(0x52B);
         EXPECT_EQ(ZarnRowTable::Run(40, Request(ZarnRowTable::H(inside)).Int(ZarnRowTable::H(bag))),
                   Value(1));
         EXPECT_EQ(ZarnRowTable::Run(40, Request(ZarnRowTable::H(outside)).Int(ZarnRowTable::H(bag))),
                   Value(0));
     }},
    {41,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(41, Request(ZarnRowTable::H(t.Item(0x52C)))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(41, Request(ZarnRowTable::H(t.Mobile(0x2003)))), Value(0));
     }},
    {42,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x52D);
         const int x = coin->locX, y = coin->locY;
         EXPECT_EQ(ZarnRowTable::Run(42, Request(ZarnRowTable::H(coin)).Int(5).Int(6)), DONE);
         EXPECT_EQ(coin->locX, x);
         EXPECT_EQ(coin->locY, y);
         EXPECT_TRUE(t.AllSent().empty());
     }},
    {46,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x52E);
         auto* inside = new CDynamicObj(ZarnRowTable::ItemSerial(0x52F), 0x0EED, 0);
         CObj::AddToContainer(inside, bag, 10, 10, 0);
         EXPECT_EQ(ZarnRowTable::Run(46, Request(ZarnRowTable::H(inside))), Value(ZarnRowTable::H(bag)));
         EXPECT_EQ(ZarnRowTable::Run(46, Request(ZarnRowTable::H(t.Item(0x530)))), Value(0));
     }},
    {47,
     [](ZarnRowTable& t) {
         CDynamicObj* ware = t.Item(0x531);
         ware->shopPrice = 125;
         EXPECT_EQ(ZarnRowTable::Run(47, Request(ZarnRowTable::H(ware))), Value(125));
     }},
    {48,
     [](ZarnRowTable& t) {
         CDynamicObj* ware = t.Item(0x532);
         EXPECT_EQ(ZarnRowTable::Run(48, Request(ZarnRowTable::H(ware), 1)), (Reply{1, 1, 0, 1, -1}))
             << "no description: the null text";
         ware->shopText = "fine gold";
         EXPECT_EQ(ZarnRowTable::Run(48, Request(ZarnRowTable::H(ware), 1)), TextReply("fine gold"));
     }},
    {49,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x533);
         EXPECT_EQ(ZarnRowTable::Run(49, Request(ZarnRowTable::H(bag))), Value(0));
         auto* older = new CDynamicObj(ZarnRowTable::ItemSerial(0x534), 0x0EED, 0);
         CObj::AddToContainer(older, bag, 10, 10, 0);
         auto* newer = new CDynamicObj(ZarnRowTable::ItemSerial(0x535), 0x0EED, 0);
         CObj::AddToContainer(newer, bag, 20, 20, 0);
         EXPECT_EQ(ZarnRowTable::Run(49, Request(ZarnRowTable::H(bag))), Value(ZarnRowTable::H(newer)));
     }},
    {50,
     [](ZarnRowTable& t) {
         CMobile* m = t.Mobile(0x2004);
         EXPECT_EQ(ZarnRowTable::Run(50, Request(ZarnRowTable::H(m))), Value(0));
         m->statusFlags = 0x40;
         EXPECT_EQ(ZarnRowTable::Run(50, Request(ZarnRowTable::H(m))), Value(1));
         m->SetGraphic(402);
         EXPECT_EQ(ZarnRowTable::Run(50, Request(ZarnRowTable::H(m))), Value(0)) << "a ghost is never at war";
     }},
    {51,
     [](ZarnRowTable& t) {
         CMobile* m = t.Mobile(0x2005);
         EXPECT_EQ(ZarnRowTable::Run(51, Request(ZarnRowTable::H(m))), Value(0));
         m->SetGraphic(403);
         EXPECT_EQ(ZarnRowTable::Run(51, Request(ZarnRowTable::H(m))), Value(1));
     }},
    {52,
     [](ZarnRowTable& t) {
         CMobile* m = t.Mobile(0x2006);
         m->hits = 30;
         m->hitsMax = 50;
         m->staminaMax = 80;
         EXPECT_EQ(ZarnRowTable::Run(52, Request(ZarnRowTable::H(m)).Int(0)), Value(30));
         EXPECT_EQ(ZarnRowTable::Run(52, Request(ZarnRowTable::H(m)).Int(1)), Value(50));
         EXPECT_EQ(ZarnRowTable::Run(52, Request(ZarnRowTable::H(m)).Int(5)), Value(80));
     }},
    {53,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(53, Request(ZarnRowTable::H(t.Player())).Int(21)), DONE);
         EXPECT_EQ(mobiles::state().lastSkillUsed, 21u);
         // Another mobile is not the player.
         EXPECT_EQ(ZarnRowTable::Run(53, Request(ZarnRowTable::H(t.Mobile(0x2007))).Int(22)), NO);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, ZarnRowTable, testing::ValuesIn(ROWS),
                         [](const testing::TestParamInfo<RowCase>& info) {
                             return "Row" + std::to_string(info.param.position);
                         });

} // namespace zarn_rows_test
