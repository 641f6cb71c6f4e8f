// Buying and selling over a real connection: the test shard dresses its vendor, fills and prices
// the stock and opens the shop; the player's choices leave as 0x3B byte for byte when the bill is
// signed, a sell list comes back as 0x9F, and the shard's answers repaint and close the pair.
#include "windows/ShardWindowFixture.h"

#include "config/ConfigFile.h"
#include "testshard/ShopScenario.h"
#include "windows/ShopGump.h"

#include <gtest/gtest.h>

namespace {

namespace vendorscript = testshard::shop;

class ShopEndToEnd : public ShardWindowFixture {
protected:
    void SetUp() override
    {
        ShardWindowFixture::SetUp();
        savedName = LoginConfig::state().CharacterName;
        LoginConfig::state().CharacterName.clear();
    }
    void TearDown() override
    {
        LoginConfig::state().CharacterName = savedName;
        ShardWindowFixture::TearDown();
    }
    static CShopGump* window()
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsShopGump() && !g->closing)
                return static_cast<CShopGump*>(g);
        return nullptr;
    }
    static void signAndWait(CBillGump* b)
    {
        b->StartSigning();
        for (int i = 0; i < 100 && b->signing; ++i)
            b->Update();
        flush();
    }

    std::string savedName;
};

TEST_F(ShopEndToEnd, BuyAndSellOffersOnTheWire)
{
    std::vector<Bytes> opening = vendorscript::SetUpMessages(PX, PY, 0);
    opening.push_back(vendorscript::OpenShopMessage());
    ASSERT_TRUE(receive(opening, [] { return window() != nullptr; }));
    CShopGump* s = window();
    ASSERT_FALSE(s->sellMode);
    ASSERT_EQ(s->Rows().size(), 4u);
    // Three of the pile (one double click raises the step only after nine), the resale barrel.
    for (int i = 0; i < 3; ++i)
        s->AddToList(26, -1, vendorscript::STOCK_WARES[2].serial, 1);
    s->AddToList(27, -1, vendorscript::RESALE_WARES[0].serial, 1);
    // An empty player name signs as "NoName"; the offer goes when the signature is written.
    signAndWait(s->Bill());
    EXPECT_TRUE(shard.Expect(vendorscript::ExpectedBuy(
        {{26, vendorscript::STOCK_WARES[2].serial, 3}, {27, vendorscript::RESALE_WARES[0].serial, 1}})))
        << shard.LastError();
    ASSERT_TRUE(receive({vendorscript::AnswerMessage(0)}, [] { return window() == nullptr; }));

    ASSERT_TRUE(receive({vendorscript::SellListMessage()}, [] { return window() != nullptr; }));
    s = window();
    ASSERT_TRUE(s->sellMode);
    s->AddToList(0, 1, vendorscript::SELL_WARES[1].serial, 5);
    signAndWait(s->Bill());
    EXPECT_TRUE(shard.Expect(vendorscript::ExpectedSell({{0, vendorscript::SELL_WARES[1].serial, 2}})))
        << shard.LastError();
    ASSERT_TRUE(receive({vendorscript::AnswerMessage(0)}, [] { return window() == nullptr; }));
    EXPECT_TRUE(shard.ExpectSilence(100));
}

} // namespace
