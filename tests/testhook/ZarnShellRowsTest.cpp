// The remote-call rows whose operations live in the shell, the windows and the front end, run with
// the shell's own services over the demo world: what each sends to the server or changes, and what
// it refuses.
#include "ZarnDriver.h"
#include "windows/WindowFixture.h"

#include "app/AppAutomation.h"
#include "config/ConfigFile.h"
#include "frontend/OptionsGump.h"
#include "gumps/DragGump.h"
#include "messenger/ChatGump.h"
#include "testhook/ZarnClient.h"
#include "testhook/ZarnHandles.h"

#include <gtest/gtest.h>

namespace {

const std::vector<int32_t> DONE = {1, 1, 0};
const std::vector<int32_t> ROW_REFUSED = {1, 1, 1};

class ZarnShellRows : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ZarnClient::SetServices(&client);
        sent();
    }
    void TearDown() override
    {
        ZarnClient::SetServices(nullptr);
        ZarnHandles::Clear();
        WindowFixture::TearDown();
    }

    static std::vector<int32_t> Run(int position, std::initializer_list<int32_t> words)
    {
        XdrBuffer b = Xdr(words);
        RunZarnStub(position, b);
        return Words(b);
    }
    static int32_t Handle(const CObj* o) { return int32_t(ZarnHandles::ForObject(o)); }
    static int32_t Handle(const CGump* g) { return int32_t(ZarnHandles::ForWindow(g)); }

    AppZarnClientServices client;
};

TEST_F(ZarnShellRows, ADoubleClickIsTheUseRequestOfTheObjectsSerial)
{
    CContainerObj* c = bag(0x310, 2480);
    EXPECT_EQ(Run(43, {0, Handle(c)}), DONE);
    EXPECT_EQ(sentWithId(0x06), std::vector<Bytes>{useMessage(c->serial)});
    // A window where an object is needed.
    CContainerGump* window = openContainer(c, datakit::GameWindowGumpIds::BAG);
    EXPECT_EQ(Run(43, {0, Handle(window)}), ROW_REFUSED);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ZarnShellRows, ADropOnAMobileNeedsAnItemOnThePointerAndAHolderOfItems)
{
    CContainerObj* c = bag(0x311, 2480);
    auto* coin = new CDynamicObj(itemSerial(0x312), 0x0EED, 0);
    coin->PlaceInWorld(PX + 1, PY, 0);
    const uint32_t coinSerial = coin->serial;
    // Nothing held: the call is made and does nothing.
    EXPECT_EQ(Run(44, {0, Handle(player), 0, int32_t(PLAYER_SERIAL)}), DONE);
    CObjectManager::GetObject(coin, 1);
    auto* drag = new CDragGump();
    sent();
    // Onto a serial that names nothing, or an item that holds nothing: still nothing.
    EXPECT_EQ(Run(44, {0, Handle(player), 0, 0x7777}), DONE);
    auto* plain = new CDynamicObj(itemSerial(0x313), 0x0EED, 0);
    plain->PlaceInWorld(PX + 2, PY, 0);
    EXPECT_EQ(Run(44, {0, Handle(player), 0, int32_t(plain->serial)}), DONE);
    EXPECT_TRUE(sentWithId(0x08).empty());
    EXPECT_FALSE(drag->closing);
    // Onto the player: the held item goes to it and the picture leaves the pointer.
    EXPECT_EQ(Run(44, {0, Handle(c), 0, int32_t(PLAYER_SERIAL)}), DONE);
    EXPECT_EQ(sentWithId(0x08),
              std::vector<Bytes>{dropMessage(coinSerial, 0xFFFF, 0xFFFF, 0xFF, PLAYER_SERIAL)});
    EXPECT_TRUE(drag->closing);
}

TEST_F(ZarnShellRows, ThePlayersNameIsTheChosenCharacters)
{
    LoginConfig::state().CharacterName = "Tester";
    XdrBuffer b = Xdr({1, 0});
    RunZarnStub(55, b);
    XdrBuffer expected = Xdr({1, 1, 0, 1});
    expected.PutString("Tester");
    EXPECT_EQ(Words(b), Words(expected));
    LoginConfig::state().CharacterName.clear();
}

TEST_F(ZarnShellRows, TheChatWindowScrollsItsConversationPane)
{
    auto* chat = new ChatGump(10, 10, 560, 400, u"Anna");
    CGumpManager::AddGump(chat, nullptr);
    for (int i = 0; i < 60; ++i)
        chat->AddMessageLine(37, 1, u"Bo", u"line " + std::u16string(1, char16_t(u'a' + i % 26)), "enu");
    ASSERT_GT(chat->chatText->scrollRange, 0);
    EXPECT_EQ(Run(112, {0, Handle(chat), 0, 1, 0, 2}), DONE);
    EXPECT_EQ(chat->chatText->scrollPos, chat->chatText->scrollRange / 2);
    // Another window is not a chat window.
    CContainerGump* window = openContainer(bag(0x314, 2480), datakit::GameWindowGumpIds::BAG);
    EXPECT_EQ(Run(112, {0, Handle(window), 0, 1, 0, 2}), ROW_REFUSED);
}

TEST_F(ZarnShellRows, TheOptionsWindowSwitchesToTheTabAsked)
{
    auto* options = new OptionsGump(
        std::vector<std::u16string>{u"Restart to see it.", u"##", u"#TAB3", u"Title", u"Description"});
    CGumpManager::AddGump(options, nullptr);
    EXPECT_EQ(Run(147, {0, Handle(options), 0, 3}), DONE);
    EXPECT_EQ(options->currentTab, 3);
    // A tab past the last changes nothing.
    EXPECT_EQ(Run(147, {0, Handle(options), 0, 10}), DONE);
    EXPECT_EQ(options->currentTab, 3);
    CContainerGump* window = openContainer(bag(0x315, 2480), datakit::GameWindowGumpIds::BAG);
    EXPECT_EQ(Run(147, {0, Handle(window), 0, 3}), ROW_REFUSED);
}

} // namespace
