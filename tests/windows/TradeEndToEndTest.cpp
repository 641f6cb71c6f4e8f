// A secure trade over a real connection: the test shard puts the partner and the trade
// containers into the world and opens the trade; the accept click, the cancel and the ignored
// partner's decline reach the shard byte for byte, and the shard's accept states and close drive
// the window.
#include "windows/ShardWindowFixture.h"

#include "config/PlayerFiles.h"
#include "gumps/ToggleControlGump.h"
#include "testshard/TradeScenario.h"
#include "windows/TradeGump.h"

#include <gtest/gtest.h>

namespace {

namespace tradescript = testshard::trade;

class TradeEndToEnd : public ShardWindowFixture {
protected:
    void SetUp() override
    {
        ShardWindowFixture::SetUp();
        savedIgnored = WordLists::state().Ignored;
        WordLists::state().Ignored = {{tradescript::IGNORED_NAME, tradescript::IGNORED_PARTNER}};
    }
    void TearDown() override
    {
        WordLists::state().Ignored = savedIgnored;
        ShardWindowFixture::TearDown();
    }
    static CTradeGump* window()
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsTradeGump() && !g->closing)
                return static_cast<CTradeGump*>(g);
        return nullptr;
    }

    std::vector<WordLists::IgnoreEntry> savedIgnored;
};

TEST_F(TradeEndToEnd, OpenAcceptCancelAndCloseOnTheWire)
{
    std::vector<Bytes> opening = tradescript::SetUpMessages(PLAYER_SERIAL, PX, PY, 0);
    // The ignored partner's request comes first: declined at once, and only the partner's opens.
    opening.push_back(tradescript::IgnoredOpenMessage());
    opening.push_back(tradescript::OpenMessage());
    ASSERT_TRUE(receive(opening, [] { return window() != nullptr; }));
    CTradeGump* w = window();
    EXPECT_EQ(w->partnerName, tradescript::PARTNER_NAME);
    flush();
    EXPECT_TRUE(shard.Expect(tradescript::ExpectedDecline())) << shard.LastError();

    w->ownBox->OnLButtonDown(2, 2);
    w->ownBox->OnLButtonUp(2, 2);
    flush();
    EXPECT_TRUE(shard.Expect(tradescript::ExpectedAccept(true))) << shard.LastError();
    EXPECT_FALSE(w->ownBox->checked);

    ASSERT_TRUE(receive({tradescript::AcceptMessage(true, true)},
                        [&] { return w->ownBox->checked && w->otherBox->checked; }));
    ASSERT_TRUE(receive({tradescript::AcceptMessage(false, true)}, [&] { return !w->ownBox->checked; }));
    EXPECT_TRUE(w->otherBox->checked);

    w->OnRButtonUp(10, 10);
    flush();
    EXPECT_TRUE(shard.Expect(tradescript::ExpectedCancel())) << shard.LastError();
    EXPECT_EQ(window(), w);

    ASSERT_TRUE(receive({tradescript::CloseMessage()}, [] { return window() == nullptr; }));
    EXPECT_TRUE(shard.ExpectSilence(100));
}

} // namespace
