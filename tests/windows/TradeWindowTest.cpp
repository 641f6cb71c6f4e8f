// The secure-trade window from the shard's 0x6F to the bytes the client answers: the window it
// opens (with or without the partner's name, with a pane missing), the accept box that only asks
// and follows the server, the cancel that waits for the server's close, the ignored partner's
// one decline, and what closing releases.
#include "windows/WindowFixture.h"

#include "config/PlayerFiles.h"
#include "gumps/ToggleControlGump.h"
#include "testshard/GameWindowFixtures.h"
#include "testshard/TradeScenario.h"
#include "windows/ContainerGump.h"
#include "windows/TradeGump.h"
#include "world/Mobile.h"

#include <gtest/gtest.h>

namespace {

namespace tradets = testshard;
namespace tradescript = testshard::trade;

class TradeWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        savedIgnored = WordLists::state().Ignored;
        WordLists::state().Ignored.clear();
        for (const Bytes& m : tradescript::SetUpMessages(PLAYER_SERIAL, PX, PY, 0))
            deliver(m);
        sent();
    }
    void TearDown() override
    {
        WordLists::state().Ignored = savedIgnored;
        WindowFixture::TearDown();
    }

    static CTradeGump* window()
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsTradeGump() && !g->closing)
                return static_cast<CTradeGump*>(g);
        return nullptr;
    }
    CTradeGump* open()
    {
        deliver(tradescript::OpenMessage());
        return window();
    }
    static void clickBox(CTradeGump* w)
    {
        w->ownBox->OnLButtonDown(2, 2);
        w->ownBox->OnLButtonUp(2, 2);
    }
    static CMobile* mobile(uint32_t serial)
    {
        CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
        return obj && obj->IsMobile() ? static_cast<CMobile*>(static_cast<CObj*>(obj)) : nullptr;
    }

    std::vector<WordLists::IgnoreEntry> savedIgnored;
};

TEST_F(TradeWindow, OpensWithBothPanesTheNameAndThePartnersOffer)
{
    CTradeGump* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->partnerName, tradescript::PARTNER_NAME);
    EXPECT_EQ(mobile(tradescript::PARTNER)->tradeGump, w);
    ASSERT_NE(w->OwnPane(), nullptr);
    ASSERT_NE(w->OtherPane(), nullptr);
    EXPECT_TRUE(w->OwnPane()->ownTradePane);
    EXPECT_FALSE(w->OtherPane()->ownTradePane);
    EXPECT_EQ(w->OwnPane()->parent, w);
    EXPECT_EQ(w->OtherPane()->Container()->serial, tradescript::OTHER_CONTAINER);
    // The partner's offer shows in its pane, where the server put it.
    EXPECT_EQ(w->OtherPane()->GetItemAt(tradescript::OFFERED_X + 2, tradescript::OFFERED_Y + 2),
              CObjectManager::GetObjBySerial(tradescript::OFFERED_ITEM));
    EXPECT_FALSE(w->ownBox->checked);
    EXPECT_FALSE(w->otherBox->checked);
    EXPECT_EQ(CTradeGump::Of(w->OwnPane()->Container()), w);
    EXPECT_TRUE(sent().empty());
}

TEST_F(TradeWindow, OpeningCasesThatStillMakeAWindowOrNone)
{
    struct Case {
        const char* what;
        uint32_t partner, own, other;
        std::string name;
        bool opens, ownPane, otherPane;
    };
    const Case cases[] = {
        {"no name flag", tradescript::PARTNER, tradescript::OWN_CONTAINER, tradescript::OTHER_CONTAINER, "",
         true, true, true},
        {"own container unknown", tradescript::PARTNER, 0x40000999, tradescript::OTHER_CONTAINER, "X", true,
         false, true},
        {"other serial names an item", tradescript::PARTNER, tradescript::OWN_CONTAINER,
         tradescript::OFFERED_ITEM, "X", true, true, false},
        {"other serial names a mobile", tradescript::PARTNER, tradescript::OWN_CONTAINER,
         tradescript::PARTNER, "X", true, true, false},
        {"partner unknown", 0x00000999, tradescript::OWN_CONTAINER, tradescript::OTHER_CONTAINER, "X", false,
         false, false},
        {"partner is an item", tradescript::OFFERED_ITEM, tradescript::OWN_CONTAINER,
         tradescript::OTHER_CONTAINER, "X", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deliver(tradets::TradeOpenMessage(c.partner, c.own, c.other, c.name));
        CTradeGump* w = window();
        ASSERT_EQ(w != nullptr, c.opens);
        EXPECT_TRUE(sent().empty());
        if (!w)
            continue;
        EXPECT_EQ(w->partnerName, c.name);
        EXPECT_EQ(w->OwnPane() != nullptr, c.ownPane);
        EXPECT_EQ(w->OtherPane() != nullptr, c.otherPane);
        // Closing releases the trade containers; the shard sends them again for the next case.
        delete w;
        for (const Bytes& m : tradescript::SetUpMessages(PLAYER_SERIAL, PX, PY, 0))
            deliver(m);
    }
    EXPECT_NE(mobile(tradescript::PARTNER), nullptr) << "no pane ever takes the partner for a container";
}

TEST_F(TradeWindow, TheAcceptBoxAsksAndFollowsOnlyTheServer)
{
    CTradeGump* w = open();
    ASSERT_NE(w, nullptr);
    clickBox(w);
    EXPECT_EQ(sent(), std::vector<Bytes>{tradescript::ExpectedAccept(true)});
    EXPECT_FALSE(w->ownBox->checked) << "the box waits for the server";

    struct Step {
        bool own, other;
    };
    for (const Step& s : {Step{true, false}, Step{true, true}, Step{false, true}, Step{false, false}}) {
        deliver(tradescript::AcceptMessage(s.own, s.other));
        EXPECT_EQ(w->ownBox->checked, s.own);
        EXPECT_EQ(w->otherBox->checked, s.other);
    }
    // Once set, a click asks to clear it, and the box again stays as it was.
    deliver(tradescript::AcceptMessage(true, false));
    clickBox(w);
    EXPECT_EQ(sent(), std::vector<Bytes>{tradescript::ExpectedAccept(false)});
    EXPECT_TRUE(w->ownBox->checked);
    // The partner's box is the server's alone.
    w->otherBox->OnLButtonDown(2, 2);
    w->otherBox->OnLButtonUp(2, 2);
    EXPECT_FALSE(w->otherBox->checked);
    EXPECT_TRUE(sent().empty());
}

TEST_F(TradeWindow, WithoutAConnectionTheBoxNeitherChangesNorSends)
{
    CTradeGump* w = open();
    ASSERT_NE(w, nullptr);
    SetCurrentGameSocket(nullptr);
    clickBox(w);
    EXPECT_FALSE(w->ownBox->checked);
    SetCurrentGameSocket(socket);
    EXPECT_TRUE(sent().empty());
}

TEST_F(TradeWindow, ARightClickAsksToCancelAndTheServerCloses)
{
    CTradeGump* w = open();
    ASSERT_NE(w, nullptr);
    // A right click on a pane comes up to the window.
    w->OtherPane()->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(sent(), std::vector<Bytes>{tradescript::ExpectedCancel()});
    ASSERT_EQ(window(), w) << "the window waits for the server";

    // Messages for containers without a trade window change nothing.
    deliver(tradets::TradeCloseMessage(tradescript::IGNORED_OWN_CONTAINER));
    deliver(tradets::TradeAcceptMessage(tradescript::IGNORED_OWN_CONTAINER, true, true));
    CGumpManager::DeletePending();
    ASSERT_EQ(window(), w);
    EXPECT_FALSE(w->ownBox->checked);

    // The close names either trade container.
    deliver(tradets::TradeCloseMessage(tradescript::OTHER_CONTAINER));
    CGumpManager::DeletePending();
    EXPECT_EQ(window(), nullptr);
    // Both trade containers and the partner's offer went with it; the partner stays.
    EXPECT_EQ(CObjectManager::GetObjBySerial(tradescript::OWN_CONTAINER), nullptr);
    EXPECT_EQ(CObjectManager::GetObjBySerial(tradescript::OTHER_CONTAINER), nullptr);
    EXPECT_EQ(CObjectManager::GetObjBySerial(tradescript::OFFERED_ITEM), nullptr);
    ASSERT_NE(mobile(tradescript::PARTNER), nullptr);
    EXPECT_EQ(mobile(tradescript::PARTNER)->tradeGump, nullptr);
    EXPECT_TRUE(sent().empty());
}

TEST_F(TradeWindow, WithoutItsOwnPaneARightClickClosesAtOnce)
{
    deliver(tradets::TradeOpenMessage(tradescript::PARTNER, 0x40000999, tradescript::OTHER_CONTAINER, ""));
    CTradeGump* w = window();
    ASSERT_NE(w, nullptr);
    w->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(sent().empty());
}

TEST_F(TradeWindow, AnIgnoredPartnerIsDeclinedOnceAndNoWindowOpens)
{
    WordLists::state().Ignored.push_back({tradescript::IGNORED_NAME, tradescript::IGNORED_PARTNER});
    deliver(tradescript::IgnoredOpenMessage());
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(sent(), std::vector<Bytes>{tradescript::ExpectedDecline()});
}

TEST_F(TradeWindow, TheContainerGoingFirstLeavesTheWindowWithoutThatPane)
{
    CTradeGump* w = open();
    ASSERT_NE(w, nullptr);
    // The server removes the partner's container while the trade is open.
    deliver({0x1D, 0x40, 0x00, 0x06, 0x11});
    CGumpManager::DeletePending();
    ASSERT_EQ(window(), w);
    EXPECT_EQ(w->OtherPane(), nullptr);
    EXPECT_NE(w->OwnPane(), nullptr);
    deliver(tradescript::CloseMessage());
    CGumpManager::DeletePending();
    EXPECT_EQ(window(), nullptr);
}

} // namespace
