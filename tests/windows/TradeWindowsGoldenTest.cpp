// The trade, vendor and bill windows and the fighting, ability book and journal windows drawn
// from the data kit's art, compared pixel for pixel: the trade's panes with the partner's offer,
// the names and the accept boxes; both vendor modes with a chosen line, the selected row and a
// half-written signature; and the three book-like windows as they first open.
#include "WindowFixture.h"
#include "render/GoldenImage.h"

#include "config/ConfigFile.h"
#include "gumps/GumpDraw.h"
#include "gumps/TextManager.h"
#include "render/ArtLookup.h"
#include "render/Contrast.h"
#include "render/FontManager.h"
#include "testshard/ShopScenario.h"
#include "testshard/TradeScenario.h"
#include "windows/AbilityBookGump.h"
#include "windows/BBMsgGump.h"
#include "windows/EscalateGump.h"
#include "windows/FightingGump.h"
#include "windows/JournalLayout.h"
#include "windows/ShopGump.h"
#include "windows/TextGump.h"
#include "windows/TipsGump.h"
#include "windows/TradeGump.h"

#include <vector>

namespace {

namespace tradescript = testshard::trade;

class TradeWindowsGolden : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        shell.inWorld = false;
        savedName = LoginConfig::state().CharacterName;
        LoginConfig::state().CharacterName = "Alda";
    }
    void TearDown() override
    {
        LoginConfig::state().CharacterName = savedName;
        WindowFixture::TearDown();
    }
    ::testing::AssertionResult matches(const std::string& name)
    {
        return rendertest::PresentedFrameMatches(
            shell, [&] { drawFrame(); }, name, "windows/golden");
    }
    std::string savedName;
};

TEST_F(TradeWindowsGolden, TradeWithTheOfferAndTheAcceptStates)
{
    for (const Bytes& m : tradescript::SetUpMessages(PLAYER_SERIAL, PX, PY, 0))
        deliver(m);
    deliver(tradescript::OpenMessage());
    deliver(tradescript::AcceptMessage(false, true));
    CTradeGump* window = nullptr;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsTradeGump())
            window = static_cast<CTradeGump*>(g);
    ASSERT_NE(window, nullptr);
    window->MoveTo(20, 30, true, nullptr, false);
    EXPECT_TRUE(matches("trade_555"));
}

TEST_F(TradeWindowsGolden, VendorAndBillInBothModes)
{
    namespace vendor = testshard::shop;
    for (const Bytes& m : vendor::SetUpMessages(PX, PY, 0))
        deliver(m);
    deliver(vendor::OpenShopMessage());
    CShopGump* shop = nullptr;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsShopGump())
            shop = static_cast<CShopGump*>(g);
    ASSERT_NE(shop, nullptr);
    shop->selectedSerial = vendor::STOCK_WARES[1].serial;
    shop->AddToList(26, -1, vendor::STOCK_WARES[1].serial, 2);
    shop->AddToList(27, -1, vendor::RESALE_WARES[0].serial, 1);
    shop->Redraw();
    CBillGump* bill = shop->Bill();
    ASSERT_NE(bill, nullptr);
    bill->StartSigning();
    for (int i = 0; i < 3; ++i)
        bill->Update();
    EXPECT_TRUE(matches("shop_buy_555"));

    deliver(vendor::SellListMessage());
    CGumpManager::DeletePending();
    shop = nullptr;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsShopGump())
            shop = static_cast<CShopGump*>(g);
    ASSERT_NE(shop, nullptr);
    shop->AddToList(0, 0, vendor::SELL_WARES[0].serial, 3);
    shop->Redraw();
    EXPECT_TRUE(matches("shop_sell_555"));
}

TEST_F(TradeWindowsGolden, FightingAbilityBookAndJournal)
{
    CFightingGump::state().remembered = {1, 30, 70};
    auto* fighting = new CFightingGump(10, 250);
    CGumpManager::AddGump(fighting, nullptr);
    CAbilityBookGump* book = CAbilityBookGump::Open();
    ASSERT_NE(book, nullptr);
    book->MoveTo(230, 10, true, nullptr, false);
    for (const char* line : {"Welcome to the demo shard.", "Alda: well met", "You see: a glass"})
        TextManager::SystemMessage(0, 3, line);
    CTextGump* journal = CTextGump::Open(330, 250);
    ASSERT_NE(journal, nullptr);
    EXPECT_TRUE(matches("fighting_abilities_journal_555"));
    CFightingGump::state().remembered = {};
}

// The journal, the tips, the bulletin board's message and the help request all write on the one
// scroll parchment, the journal in a light font and the others dark: the colour of each one's
// strokes stands out from every piece of the scroll.
TEST_F(TradeWindowsGolden, EveryInkOnTheScrollStandsOutFromItsParchment)
{
    const auto commonest = [](const std::vector<uint16_t>& pixels) {
        const std::vector<uint16_t> colours = rendertest::CommonestColours(pixels, 1, true);
        return colours.empty() ? uint16_t(0) : colours[0];
    };
    // A bitmap font's strokes: the commonest colour it draws, its anti-aliased edges aside.
    const auto strokeOf = [&](int font, int hue) {
        render::Bitmap16 drawn(200, 40);
        render::FontManager::Drawstring(2, 30, font, hue, "Welcome to the demo shard.", drawn.pixels.data(),
                                        drawn.width, render::Rect{0, 0, drawn.width, drawn.height});
        return commonest(drawn.pixels);
    };
    const struct {
        const char* writer;
        uint16_t ink;
    } writers[] = {
        {"journal", strokeOf(JournalLayout::FONT, 0)},
        {"tips", strokeOf(CTipsGump::TEXT_FONT, 0)},
        {"bulletin message", uint16_t(CBBMsgGump::TEXT_COLOUR & 0x7FFF)},
        {"help request", CEscalateGump::TEXT_COLOUR},
    };
    for (const int piece :
         {CTextGump::BACKGROUND_ART, CTextGump::BACKGROUND_ART + 1, CTextGump::BACKGROUND_ART + 2}) {
        int w = 0, h = 0;
        render::GumpArt::GetSize(piece, w, h);
        ASSERT_GT(w * h, 0) << piece;
        render::Bitmap16 art(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
        ArtToBitmap(piece, 0, 0, art);
        const uint16_t ground = commonest(art.pixels);
        for (const auto& writer : writers) {
            ASSERT_NE(writer.ink, 0) << writer.writer;
            EXPECT_GE(rendertest::Contrast(writer.ink, ground), 3.0)
                << writer.writer << ": " << std::hex << writer.ink << " on " << ground << " of art "
                << std::dec << piece;
        }
    }
}

} // namespace
