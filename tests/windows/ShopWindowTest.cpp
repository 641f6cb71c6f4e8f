// The vendor and bill windows from the shard's messages to the offers the client sends: the
// pair that opens in each mode, the row texts, what a double click adds and how the step grows,
// the caps (stock, one of a resale item, 999), scrolling across the two containers, the bill's
// buttons, signing and the exact 0x3B and 0x9F, the server's close and repaint, and stock that
// changes under a chosen line.
#include "windows/WindowFixture.h"

#include "render/GoldenImage.h"

#include "app/AppItemProps.h"
#include "config/ConfigFile.h"
#include "datakit/LanguageFormats.h"
#include "gumps/DragGump.h"
#include "gumps/LanguageManager.h"
#include "gumps/ThumbGump.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "testshard/GameWindowFixtures.h"
#include "testshard/ShopScenario.h"
#include "windows/NewItemPropGump.h"
#include "windows/ShopGump.h"
#include "world/FeatureFlags.h"
#include "world/ItemPropManager.h"
#include "world/Mobile.h"
#include "world/Obj.h"

#include <gtest/gtest.h>

namespace {

namespace shopscript = testshard::shop;
namespace ts = testshard;

class ShopWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        savedName = LoginConfig::state().CharacterName;
        LoginConfig::state().CharacterName = "Alda";
        for (const Bytes& m : shopscript::SetUpMessages(PX, PY, 0))
            deliver(m);
        sent();
    }
    void TearDown() override
    {
        LoginConfig::state().CharacterName = savedName;
        WindowFixture::TearDown();
    }

    static CShopGump* shop()
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsShopGump() && !g->closing)
                return static_cast<CShopGump*>(g);
        return nullptr;
    }
    static CBillGump* bill()
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsBillGump() && !g->closing)
                return static_cast<CBillGump*>(g);
        return nullptr;
    }
    CShopGump* openBuy()
    {
        deliver(shopscript::OpenShopMessage());
        return shop();
    }
    // The buy pair with one of each stock ware on the bill: three lines.
    CShopGump* openBuyWithEveryStockLine()
    {
        CShopGump* s = openBuy();
        if (s)
            for (const shopscript::Ware& ware : shopscript::STOCK_WARES)
                s->AddToList(26, -1, ware.serial, 1);
        return s;
    }
    // A double click on the row at `index` of the rows shown from the first.
    void doubleClickRow(CShopGump* s, int index)
    {
        const int y = rowPoint(s, index);
        for (int i = 0; i < 2; ++i) {
            s->OnLButtonDown(100, y);
            s->OnLButtonUp(100, y);
        }
    }
    static int rowPoint(CShopGump* s, int index)
    {
        for (int py = s->listArea.top; py <= s->listArea.bottom; ++py)
            if (s->RowAt(100, py) == s->firstRow + index)
                return py;
        ADD_FAILURE() << "row " << index << " is not shown";
        return -1;
    }
    // Signs the bill and runs its updates until the signature is written.
    static void sign(CBillGump* b)
    {
        b->StartSigning();
        for (int i = 0; i < 100 && b->signing; ++i)
            b->Update();
        ASSERT_FALSE(b->signing);
    }

    std::string savedName;
};

TEST_F(ShopWindow, BuyModeOpensThePairWithTheStockThenTheResaleRows)
{
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(bill(), nullptr);
    EXPECT_FALSE(s->sellMode);
    EXPECT_EQ(s->Bill(), bill());
    EXPECT_EQ(bill()->Shop(), s);
    EXPECT_EQ(s->x, CShopGump::BUY_X);
    EXPECT_EQ(bill()->x, CShopGump::BUY_X + CShopGump::BILL_DX);
    EXPECT_EQ(bill()->y, CShopGump::BUY_Y + CShopGump::BILL_DY);
    const std::vector<CShopGump::Row> rows = s->Rows();
    ASSERT_EQ(rows.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].serial, shopscript::STOCK_WARES[i].serial);
        EXPECT_EQ(rows[i].layer, 26);
    }
    EXPECT_EQ(rows[3].serial, shopscript::RESALE_WARES[0].serial);
    EXPECT_EQ(rows[3].layer, 27);
    EXPECT_EQ(s->selectedSerial, shopscript::STOCK_WARES[0].serial);

}

// A second open message for the vendor whose pair is open raises that pair with its choices; the
// stock sent again closes the pair first, so the open message after it makes a fresh one.
TEST_F(ShopWindow, OpeningTheOpenVendorAgainRaisesThePairUnlessItsStockCameAgain)
{
    auto count = [](bool (CGump::*kind)()) {
        int n = 0;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            n += (g->*kind)() && !g->closing ? 1 : 0;
        return n;
    };
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    doubleClickRow(s, 0);
    ASSERT_EQ(s->choices.size(), 1u);
    CGumpManager::AddGump(new CGump(0, 0, nullptr, nullptr, 1, 10, 10), nullptr);
    ASSERT_NE(CGumpManager::Head(), s);

    deliver(shopscript::OpenShopMessage());
    CGumpManager::DeletePending();
    EXPECT_EQ(shop(), s);
    EXPECT_EQ(s->choices.size(), 1u);
    EXPECT_EQ(count(&CGump::IsShopGump), 1);
    EXPECT_EQ(count(&CGump::IsBillGump), 1);
    EXPECT_EQ(CGumpManager::Head(), s) << "raised over the window opened after it";

    for (const Bytes& m : shopscript::SetUpMessages(PX, PY, 0))
        deliver(m);
    deliver(shopscript::OpenShopMessage());
    CGumpManager::DeletePending();
    EXPECT_EQ(count(&CGump::IsShopGump), 1);
    EXPECT_EQ(count(&CGump::IsBillGump), 1);
    ASSERT_NE(shop(), nullptr);
    EXPECT_TRUE(shop()->choices.empty());
}

// A vendor that turns hidden takes the windows showing it away, the vendor window and its bill
// with them.
TEST_F(ShopWindow, AVendorTurningHiddenClosesThePair)
{
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    CMobile* v = s->Vendor();
    ASSERT_NE(v, nullptr);
    SetStatusFlags(v, 0x80);
    CGumpManager::DeletePending();
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(bill(), nullptr);
}

// The window starts on the stock's first ware; a vendor whose stock is sold out shows its resale
// wares from the top without highlighting any of them.
TEST_F(ShopWindow, WithTheStockSoldOutNoRowStartsSelected)
{
    auto* stock = static_cast<CContainerObj*>(CObjectManager::GetObjBySerial(shopscript::STOCK));
    ASSERT_NE(stock, nullptr);
    stock->DeleteContents();
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    const std::vector<CShopGump::Row> rows = s->Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].layer, 27);
    EXPECT_EQ(s->firstRow, 0);
    EXPECT_EQ(s->selectedSerial, 0u);
}

// The pair comes up together: raising the shop brings its bill up just under it; and both take
// drops only to refuse them, with the refusal sound.
TEST_F(ShopWindow, ThePairRisesTogetherAndRefusesDrops)
{
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    CBillGump* b = bill();
    ASSERT_NE(b, nullptr);
    auto* other = new CGump(0, 0, nullptr, nullptr, 1, 10, 10);
    CGumpManager::AddGump(other, nullptr);
    s->BringToFront(false);
    EXPECT_EQ(CGumpManager::Head(), s);
    EXPECT_EQ(s->next, b);

    uint32_t next = 0x702;
    for (CGump* target : {static_cast<CGump*>(s), static_cast<CGump*>(b)}) {
        CDynamicObj* ale = item(next++, datakit::DemoWorld::ALE, PX, PY + 1);
        ASSERT_TRUE(ale);
        CObjectManager::GetObject(ale, 1);
        int sx = -1, sy = -1;
        for (int py = 0; py < target->height && sx < 0; ++py)
            for (int px = 0; px < target->width && sx < 0; ++px) {
                int tx = px, ty = py;
                target->GumpToScreenCoords(tx, ty);
                if (CGumpManager::GetGumpAt(tx, ty, nullptr, true) == target)
                    sx = tx, sy = ty;
            }
        ASSERT_GE(sx, 0) << target->GetName();
        input.sent.clear();
        input.sounds.clear();
        auto* drag = new CDragGump();
        drag->MoveTo(sx - drag->width / 2, sy - drag->height / 2, true, nullptr, false);
        drag->OnLButtonUp(sx - drag->x, sy - drag->y);
        EXPECT_TRUE(input.sent.empty()) << target->GetName();
        EXPECT_EQ(input.sounds, std::vector<int>{CDragGump::REFUSAL_SOUND}) << target->GetName();
        delete drag;
        CObjectManager::state().held = HeldObject{};
    }
}

// A left press on either window of the pair, with another window over both, in buy and in sell
// mode: the pair comes over the other window with the vendor window on top, where it covers the
// bill's corner.
struct PairPressCase {
    const char* name;
    bool sellMode;
    bool onBill;
};

class PairPress : public ShopWindow, public testing::WithParamInterface<PairPressCase> {};

TEST_P(PairPress, LeavesTheVendorWindowOverItsBill)
{
    if (GetParam().sellMode)
        deliver(shopscript::SellListMessage());
    else
        deliver(shopscript::OpenShopMessage());
    CShopGump* s = shop();
    ASSERT_NE(s, nullptr);
    CBillGump* b = bill();
    ASSERT_NE(b, nullptr);
    auto* other = new CGump(0, 0, nullptr, nullptr, 1, 10, 10);
    CGumpManager::AddGump(other, nullptr);
    if (GetParam().onBill) {
        b->OnLButtonDown(5, 5);
        b->OnLButtonUp(5, 5);
    } else {
        s->OnLButtonDown(5, 5);
        s->OnLButtonUp(5, 5);
    }
    EXPECT_EQ(CGumpManager::Head(), s);
    EXPECT_EQ(s->next, b);
    EXPECT_EQ(b->next, other);
}

INSTANTIATE_TEST_SUITE_P(Windows, PairPress,
                         testing::Values(PairPressCase{"BuyVendorWindow", false, false},
                                         PairPressCase{"BuyBill", false, true},
                                         PairPressCase{"SellVendorWindow", true, false},
                                         PairPressCase{"SellBill", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopWindow, RowTexts)
{
    struct Case {
        const char* name;
        uint32_t price;
        std::u16string text;
    };
    const Case cases[] = {
        {"a glass", 5, u"a glass at 5gp"},
        {"1044577", 12, shopscript::TEXT_ID_NAME + u" at 12gp"},
        {"01044577", 1, u"01044577 at 1gp"},
        {"-1044577", 1, u"-1044577 at 1gp"},
        {"", 3, u" at 3gp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CShopGump::RowText(0x40000999, c.name, c.price), c.text) << c.name;
}

TEST_F(ShopWindow, OutsideEnglishALocalizedRowHasAColonAndNoGp)
{
    LanguageManager::reset();
    LanguageManager::startup([](const char* name) -> const char* {
        return std::string(name) == "LANG" ? "de_DE.UTF-8" : nullptr;
    });
    const std::u16string skill =
        CShopGump::RowText(0x40000999, std::to_string(datakit::DemoTextIds::FIRST_SKILL), 7);
    const std::u16string plain = CShopGump::RowText(0x40000999, "a glass", 5);
    LanguageManager::reset();
    LanguageManager::startup([](const char*) -> const char* { return nullptr; });
    EXPECT_EQ(skill.rfind(u"Fertigkeit ", 0), 0u);
    EXPECT_EQ(skill.substr(skill.size() - 4), u" : 7");
    EXPECT_EQ(plain, u"a glass at 5gp") << "a plain name keeps the one form of every language";
}

TEST_F(ShopWindow, DoubleClicksAddWithAGrowingStepThatAButtonResets)
{
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    const uint32_t big = shopscript::STOCK_WARES[2].serial;
    std::vector<int> amounts;
    for (int i = 0; i < 10; ++i) {
        doubleClickRow(s, 2);
        amounts.push_back(s->GetChosenAmount(big));
    }
    EXPECT_EQ(amounts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    // Any button of the window, pressed and let go, starts the count again.
    CGump* button = nullptr;
    for (CGump* g = s->firstChild; g; g = g->next)
        if (g->IsButton())
            button = g;
    ASSERT_NE(button, nullptr);
    button->OnLButtonDown(1, 1);
    button->OnLButtonUp(1, 1);
    doubleClickRow(s, 2);
    EXPECT_EQ(s->GetChosenAmount(big), 12);
    EXPECT_EQ(bill()->total, 12u * shopscript::STOCK_WARES[2].price);
}

TEST_F(ShopWindow, ChoicesStayWithinWhatIsOffered)
{
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    const auto& ale = shopscript::STOCK_WARES[1];
    const auto& pile = shopscript::STOCK_WARES[2];
    const auto& barrel = shopscript::RESALE_WARES[0];
    struct Case {
        const char* what;
        uint8_t layer;
        uint32_t serial;
        std::vector<int> deltas;
        int chosen;
    };
    const Case cases[] = {
        {"the stock amount caps", 26, ale.serial, {2, 5}, ale.amount},
        {"999 caps a bigger pile", 26, pile.serial, {600, 600}, 999},
        {"a resale item once", 27, barrel.serial, {1, 1, 5}, 1},
        {"taken back to nothing removes the line", 26, ale.serial, {2, -2}, 0},
        {"nothing is taken from no line", 26, ale.serial, {-1}, 0},
        {"an unknown item is not added", 26, 0x40000999, {1}, 0},
        {"an item in the other container is not found", 27, ale.serial, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s->choices.clear();
        for (int d : c.deltas)
            s->AddToList(c.layer, -1, c.serial, d);
        EXPECT_EQ(s->GetChosenAmount(c.serial), c.chosen);
        EXPECT_EQ(s->choices.size(), c.chosen ? 1u : 0u);
    }
}

TEST_F(ShopWindow, ScrollingRunsFromTheStockIntoTheResaleContainerAndBack)
{
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    std::vector<int> firsts;
    for (int step : {1, 1, 1, 1, -1, -1, -1, -1})
        s->ScrollBy(step), firsts.push_back(s->firstRow);
    EXPECT_EQ(firsts, (std::vector<int>{1, 2, 3, 3, 2, 1, 0, 0}));
    // The thumb reports a share of the range.
    s->OnScroll(3, 4, s->thumb);
    EXPECT_EQ(s->firstRow, 3);
    EXPECT_EQ(s->Rows()[3].layer, 27);
}

// A row is found by its text measured at 100 pixels in a form of its own: in the vendor window a
// plain name in its 8-bit form with the row font, a localized one as wide text with " gp"; on the
// bill a line is 35 pixels high, or as high as its localized text when that is more.
TEST_F(ShopWindow, RowsAreFoundByTheirTextMeasuredForTheHitTest)
{
    const shopscript::Ware wares[] = {
        {0x40000730, 206, 5, 0, 7, "500001"},                                   // wide: 3 lines, 54 pixels
        {0x40000731, 206, 5, 0, 5, "a heavy crossbow of the northern marches"}, // font 9: 3 lines, 42
    };
    for (const Bytes& m : shopscript::SetUpMessages(PX, PY, 0, wares))
        deliver(m);
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Rows().size(), 3u);
    // From the list's top at 58, each row spans max(text, picture, 44) + 18: 72, then 62.
    struct Case {
        int y, row;
    };
    for (const Case& c : {Case{129, 0}, Case{130, 1}, Case{191, 1}, Case{192, 2}})
        EXPECT_EQ(s->RowAt(100, c.y), c.row) << "vendor window at y " << c.y;

    for (const shopscript::Ware& w : wares)
        s->AddToList(26, -1, w.serial, 1);
    CBillGump* b = bill();
    ASSERT_NE(b, nullptr);
    // From 68: the localized line is 54 pixels high, the plain one 35.
    for (const Case& c : {Case{121, 0}, Case{122, 1}, Case{156, 1}}) {
        b->OnLButtonDown(100, c.y);
        b->OnLButtonUp(100, c.y);
        EXPECT_EQ(b->rowPressed, c.row) << "bill at y " << c.y;
        clock += 1000;
        b->OnHoverTick();
    }
}

// After a scroll button the thumb stands for the first row's index out of the row count (not out of
// the last index): the last row leaves it short of the track's end, as a drag there would.
TEST_F(ShopWindow, TheScrollButtonsPlaceTheThumbForTheIndexOfTheCount)
{
    CShopGump* s = openBuyWithEveryStockLine();
    ASSERT_NE(s, nullptr);
    CBillGump* b = bill();
    ASSERT_NE(b, nullptr);
    const auto place = [](const CThumbGump* t, int index, int count) {
        return t->minY + (t->maxY - t->minY + 1) * index / count;
    };
    ASSERT_EQ(s->Rows().size(), 4u);
    for (int index = 1; index <= 3; ++index) {
        s->ScrollBy(1);
        EXPECT_EQ(s->thumb->y, place(s->thumb, index, 4)) << "vendor window, first row " << index;
    }
    EXPECT_LT(s->thumb->y, s->thumb->maxY);
    for (int index = 1; index <= 2; ++index) {
        b->ScrollBy(1);
        EXPECT_EQ(b->thumb->y, place(b->thumb, index, 3)) << "bill, first line " << index;
    }
    EXPECT_LT(b->thumb->y, b->thumb->maxY);
}

// The bill's line buttons show only inside its list area: the third line's buttons, 10 pixels
// above the area's end, are cut there and leave the bill's picture below it as it is.
TEST_F(ShopWindow, TheBillsLineButtonsAreDrawnOnlyInsideItsListArea)
{
    CShopGump* s = openBuyWithEveryStockLine();
    ASSERT_NE(s, nullptr);
    CBillGump* b = bill();
    ASSERT_NE(b, nullptr);
    int artW = 0, artH = 0;
    render::GumpArt::GetSize(CBillGump::PLUS_ART, artW, artH);
    ASSERT_GT(artH, 10) << "the kit's plus button must reach below the list area";
    std::vector<CGump*> buttons;
    for (CGump* g = b->firstChild; g; g = g->next)
        if (g->IsButton() && g->y == 146 &&
            (g->artId == CBillGump::PLUS_ART || g->artId == CBillGump::MINUS_ART))
            buttons.push_back(g);
    ASSERT_EQ(buttons.size(), 2u);
    const auto picture = [&] {
        const std::vector<uint16_t> frame = rendertest::PresentedFrame(shell, [&] { drawFrame(); });
        std::vector<uint16_t> inside, below;
        for (CGump* g : buttons)
            for (int y = g->y; y < g->y + artH; ++y)
                for (int x = g->x; x < g->x + artW; ++x)
                    (y < b->listArea.bottom ? inside : below)
                        .push_back(frame[size_t(b->y + y) * size_t(shell.width) + size_t(b->x + x)]);
        return std::pair{inside, below};
    };
    const auto [insideWith, belowWith] = picture();
    for (CGump* g : buttons)
        g->visible = false;
    const auto [insideWithout, belowWithout] = picture();
    EXPECT_NE(insideWith, insideWithout) << "the buttons show inside the list area";
    EXPECT_EQ(belowWith, belowWithout) << "and nothing of them below it";
}

TEST_F(ShopWindow, SigningTheBillSendsTheBuyOffer)
{
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    doubleClickRow(s, 0);
    doubleClickRow(s, 0);
    s->ScrollBy(3);
    doubleClickRow(s, 0);
    CBillGump* b = bill();
    // While signing nothing changes the list.
    b->StartSigning();
    b->Step(shopscript::STOCK_WARES[0].serial, 1);
    s->ScrollBy(-1);
    EXPECT_EQ(s->firstRow, 3);
    EXPECT_EQ(s->GetChosenAmount(shopscript::STOCK_WARES[0].serial), 2);
    for (int i = 0; i < 100 && b->signing; ++i)
        b->Update();
    EXPECT_EQ(b->revealWidth, CBillGump::SignatureWidth("Alda"));
    EXPECT_EQ(sentWithId(0x3B),
              (std::vector<Bytes>{shopscript::ExpectedBuy({{26, shopscript::STOCK_WARES[0].serial, 2},
                                                           {27, shopscript::RESALE_WARES[0].serial, 1}})}));
    // The pair waits for the server.
    EXPECT_EQ(shop(), s);
    deliver(shopscript::AnswerMessage(1));
    EXPECT_EQ(shop(), s);
    deliver(shopscript::AnswerMessage(0));
    CGumpManager::DeletePending();
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(bill(), nullptr);
}

TEST_F(ShopWindow, TheSignatureWritesNoNameAndIsCutAt124Pixels)
{
    EXPECT_EQ(CBillGump::SignatureWidth(""), CBillGump::SignatureWidth("NoName"));
    EXPECT_LT(CBillGump::SignatureWidth("NoName"), CBillGump::SIGNATURE_MAX);
    EXPECT_EQ(CBillGump::SignatureWidth(std::string(60, 'W')), CBillGump::SIGNATURE_MAX);
}

// The signature is written across the bill a few pixel columns at each update: after each one
// the bill shows exactly the columns revealed so far of the whole name, a letter cut where the
// reveal ends; a long name stops at 124 pixels.
struct SignatureCase {
    const char* name;
    const char* player;
    const char* written;
    int updates;
};

class SignatureReveal : public ShopWindow, public testing::WithParamInterface<SignatureCase> {};

TEST_P(SignatureReveal, ShowsTheRevealedColumnsOfTheWholeName)
{
    const SignatureCase& c = GetParam();
    LoginConfig::state().CharacterName = c.player;
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    CBillGump* b = bill();
    const render::Bitmap16& frame = *b->frames[0].bitmap;
    b->Redraw();
    const std::vector<render::Pixel> unsigned_ = frame.pixels;
    // The whole name written on the unsigned bill, its tallest letter's top at y 194.
    std::vector<render::Pixel> whole = unsigned_;
    int w = 0, h = 0, ascent = 0;
    render::FontManager::CalcInfo(CBillGump::SIGNATURE_FONT, c.written, &w, &h, &ascent);
    render::FontManager::Drawstring(CBillGump::SIGNATURE_X, CBillGump::SIGNATURE_Y + ascent,
                                    CBillGump::SIGNATURE_FONT, 902, c.written, whole.data(), frame.width,
                                    render::Rect{0, 0, 1 << 14, frame.height});
    ASSERT_NE(whole, unsigned_);

    b->StartSigning();
    for (int i = 0; i < c.updates; ++i)
        b->Update();
    const int reveal = std::min(6 * c.updates, CBillGump::SignatureWidth(c.player));
    ASSERT_EQ(b->revealWidth, reveal);
    int differing = 0;
    for (int py = 0; py < frame.height; ++py)
        for (int px = 0; px < frame.width; ++px) {
            const size_t i = size_t(py) * size_t(frame.width) + size_t(px);
            const bool revealed = px >= CBillGump::SIGNATURE_X && px < CBillGump::SIGNATURE_X + reveal;
            const render::Pixel expected = revealed ? whole[i] : unsigned_[i];
            differing += frame.pixels[i] != expected ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, SignatureReveal,
                         testing::Values(SignatureCase{"FirstUpdate", "Alda", "Alda", 1},
                                         SignatureCase{"SecondUpdate", "Alda", "Alda", 2},
                                         SignatureCase{"Written", "Alda", "Alda", 40},
                                         SignatureCase{"EmptyName", "", "NoName", 40},
                                         SignatureCase{"LongNameHalfway", "Wendelmoor Wyatt Wolfsbane",
                                                       "Wendelmoor Wyatt Wolfsbane", 11},
                                         SignatureCase{"LongNameCutAt124", "Wendelmoor Wyatt Wolfsbane",
                                                       "Wendelmoor Wyatt Wolfsbane", 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopWindow, TheBillsButtonsChangeScrollAndClearTheLines)
{
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    CBillGump* b = bill();
    // Clearing an empty bill only puts the thumb back.
    b->thumb->SetPosition(1, 1);
    b->Clear();
    EXPECT_EQ(b->thumb->y, 66);
    for (int row = 0; row < 3; ++row)
        s->AddToList(26, -1, shopscript::STOCK_WARES[row].serial, 1);
    // The second line's plus button, pressed and let go.
    CButtonGump* plus = nullptr;
    for (CGump* g = b->firstChild; g; g = g->next)
        if (g->IsButton() && g->artId == CBillGump::PLUS_ART && g->y == 76 + CBillGump::ROW_HEIGHT)
            plus = static_cast<CButtonGump*>(g);
    ASSERT_NE(plus, nullptr);
    plus->OnLButtonDown(1, 1);
    plus->OnLButtonUp(1, 1);
    EXPECT_EQ(s->GetChosenAmount(shopscript::STOCK_WARES[1].serial), 2);
    b->Step(shopscript::STOCK_WARES[0].serial, -1);
    EXPECT_EQ(s->choices.size(), 2u);
    b->ScrollBy(1);
    EXPECT_EQ(b->firstChoice, 1);
    b->ScrollBy(5);
    EXPECT_EQ(b->firstChoice, 1);
    b->Clear();
    EXPECT_TRUE(s->choices.empty());
    EXPECT_EQ(b->total, 0u);
    EXPECT_EQ(b->firstChoice, 0);
}

TEST_F(ShopWindow, StockThatChangesUnderAChosenLine)
{
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    const auto& glass = shopscript::STOCK_WARES[0];
    const auto& ale = shopscript::STOCK_WARES[1];
    s->AddToList(26, -1, glass.serial, 10);
    s->AddToList(26, -1, ale.serial, 3);
    CDynamicObj* glassItem = CObjectManager::GetObjBySerial(glass.serial);
    ASSERT_NE(glassItem, nullptr);
    glassItem->amount = 4;
    s->OnVendorItemChanged(glass.serial);
    EXPECT_EQ(s->GetChosenAmount(glass.serial), 4);
    EXPECT_EQ(journalHas(glassItem->GetName() + " dropped to quantity (4)."), 1u);
    // The server takes the ale away.
    deliver({0x1D, 0x40, 0x00, 0x07, 0x13});
    EXPECT_EQ(s->GetChosenAmount(ale.serial), 0);
    EXPECT_EQ(journalHas("Item removed from shopping list."), 1u);
    EXPECT_EQ(bill()->total, 4u * glass.price);
}

// With the item-properties feature the rows of both windows show their item's properties; the
// name is shown without the amount the server puts before it, on hover and on a single click.
// The shell's texts, with the server's "amount and name" line, which the kit does not have.
struct AmountNameTexts : AppItemPropServices {
    void getString(UnicodeString& out, uint32_t id) override
    {
        if (id == CItemPropManager::AMOUNT_NAME_ID)
            out = u"~1_AMOUNT~ ~2_NAME~";
        else
            AppItemPropServices::getString(out, id);
    }
};

TEST_F(ShopWindow, RowPropertiesNameTheItemWithoutItsAmount)
{
    AmountNameTexts texts;
    CItemPropManager::SetServices(&texts);
    ClientFeatureFlags::state().itemProperties = 1;
    CItemPropManager::state().cache.clear();
    CNewItemPropGump::Reset();
    const uint32_t glass = shopscript::STOCK_WARES[0].serial;
    CItemPropManager::StoreProperties(glass, 1, CItemPropManager::AMOUNT_NAME_ID, u"12\tglass");
    CItemPropManager::RequestDone(glass);
    UnicodeString withAmount, withoutAmount;
    CItemPropManager::GetNameText(withAmount, glass, true, true);
    CItemPropManager::GetNameText(withoutAmount, glass, true, false);
    ASSERT_NE(std::u16string(withAmount.GetBuffer()), std::u16string(withoutAmount.GetBuffer()));
    const auto title = [] {
        CNewItemPropGump* w = CNewItemPropGump::Find();
        return w ? w->title : std::u16string(u"(no window)");
    };

    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    s->AddToList(26, -1, glass, 1);
    CNewItemPropGump::SetMode(CNewItemPropGump::ALWAYS_UP, false);
    s->OnMouseOver(100, rowPoint(s, 0));
    EXPECT_EQ(title(), std::u16string(withoutAmount.GetBuffer())) << "hover on the vendor's row";
    bill()->OnMouseOver(100, 70);
    EXPECT_EQ(title(), std::u16string(withoutAmount.GetBuffer())) << "hover on the bill's line";

    CNewItemPropGump::SetMode(CNewItemPropGump::SINGLE_CLICK, false);
    for (CGump* w : {static_cast<CGump*>(s), static_cast<CGump*>(bill())}) {
        const int y = w == s ? rowPoint(s, 0) : 70;
        w->OnLButtonDown(100, y);
        w->OnLButtonUp(100, y);
        clock += 1000;
        w->OnHoverTick();
        EXPECT_EQ(title(), std::u16string(withoutAmount.GetBuffer())) << "single click on " << w->GetName();
    }
    CNewItemPropGump::Reset();
    CItemPropManager::state().cache.clear();
    ClientFeatureFlags::state().itemProperties = 0;
    CItemPropManager::SetServices(nullptr);
}

// The server's 0x3B for the vendor with two lines chosen: what is still open, the lines left
// on the shopping list and the bill's total and row buttons after it.
struct ShopUpdateCase {
    const char* name;
    uint32_t vendor;
    uint8_t action;
    bool open;
    size_t choices;
};

class ShopUpdate : public ShopWindow, public testing::WithParamInterface<ShopUpdateCase> {};

TEST_P(ShopUpdate, ClosesOrEmptiesThePair)
{
    const ShopUpdateCase& c = GetParam();
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    doubleClickRow(s, 0);
    doubleClickRow(s, 1);
    ASSERT_EQ(s->choices.size(), 2u);
    const uint32_t total = bill()->total;
    deliver(ts::ShopUpdateMessage(c.vendor, c.action));
    CGumpManager::DeletePending();
    if (!c.open) {
        EXPECT_EQ(shop(), nullptr);
        EXPECT_EQ(bill(), nullptr);
        return;
    }
    ASSERT_EQ(shop(), s);
    ASSERT_NE(bill(), nullptr);
    EXPECT_EQ(s->choices.size(), c.choices);
    EXPECT_EQ(bill()->total, c.choices ? total : 0u);
    EXPECT_EQ(bill()->firstChoice, 0);
    size_t shownButtons = 0;
    for (CGump* g = bill()->firstChild; g; g = g->next)
        shownButtons += g->IsButton() && g->visible && g->artId == CBillGump::PLUS_ART ? 1 : 0;
    EXPECT_EQ(shownButtons, c.choices);
    CShopGump::CloseFor(shopscript::VENDOR);
    CGumpManager::DeletePending();
}

INSTANTIATE_TEST_SUITE_P(Actions, ShopUpdate,
                         testing::Values(ShopUpdateCase{"Close", shopscript::VENDOR, 0, false, 0},
                                         ShopUpdateCase{"Refresh", shopscript::VENDOR, 1, true, 0},
                                         ShopUpdateCase{"OtherAction", shopscript::VENDOR, 2, true, 2},
                                         ShopUpdateCase{"OtherVendor", 0x00000799, 1, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A press where no row is (outside the list, or below the last row) leaves no row selected: the
// highlight of the row pressed before goes.
struct PressCase {
    const char* name;
    bool sell;
    int x, y;
};

class PressWithoutRow : public ShopWindow, public testing::WithParamInterface<PressCase> {};

TEST_P(PressWithoutRow, LeavesNoRowSelected)
{
    const PressCase& c = GetParam();
    if (c.sell)
        deliver(shopscript::SellListMessage());
    else
        deliver(shopscript::OpenShopMessage());
    CShopGump* s = shop();
    ASSERT_NE(s, nullptr);
    const int y = rowPoint(s, 1);
    s->OnLButtonDown(100, y);
    s->OnLButtonUp(100, y);
    const std::vector<CShopGump::Row> rows = s->Rows();
    ASSERT_EQ(s->RowAt(c.x, c.y), -1);
    EXPECT_TRUE(c.sell ? s->selectedSellIndex == rows[1].sellIndex : s->selectedSerial == rows[1].serial);
    s->OnLButtonDown(c.x, c.y);
    s->OnLButtonUp(c.x, c.y);
    for (const CShopGump::Row& row : rows)
        EXPECT_FALSE(c.sell ? s->selectedSellIndex == row.sellIndex : s->selectedSerial == row.serial)
            << "row " << row.serial << " is still selected";
}

INSTANTIATE_TEST_SUITE_P(Points, PressWithoutRow,
                         testing::Values(PressCase{"BuyOutsideTheList", false, 10, 20},
                                         PressCase{"SellOutsideTheList", true, 10, 20},
                                         PressCase{"SellBelowTheLastRow", true, 100, 230}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopWindow, SellModeFromTheSellList)
{
    deliver(shopscript::SellListMessage());
    CShopGump* s = shop();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->sellMode);
    EXPECT_EQ(s->x, CShopGump::SELL_X);
    EXPECT_EQ(CGumpManager::Head(), bill()) << "the bill comes to the front";
    ASSERT_EQ(s->sellEntries.size(), 2u);
    EXPECT_EQ(s->GetAvailableAmount(shopscript::SELL_WARES[1].serial), shopscript::SELL_WARES[1].amount);
    doubleClickRow(s, 1);
    doubleClickRow(s, 1);
    doubleClickRow(s, 1);
    doubleClickRow(s, 0);
    EXPECT_EQ(s->GetChosenAmount(shopscript::SELL_WARES[1].serial), 2) << "capped at the amount offered";
    EXPECT_EQ(bill()->total, 2u * shopscript::SELL_WARES[1].price + shopscript::SELL_WARES[0].price);
    sign(bill());
    EXPECT_EQ(sentWithId(0x9F),
              (std::vector<Bytes>{shopscript::ExpectedSell(
                  {{0, shopscript::SELL_WARES[1].serial, 2}, {0, shopscript::SELL_WARES[0].serial, 1}})}));
    // A new sell list replaces the pair with a fresh one (whose windows may be given the old
    // ones' addresses).
    deliver(shopscript::SellListMessage());
    CGumpManager::DeletePending();
    int shops = 0, bills = 0;
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        shops += g->IsShopGump() ? 1 : 0;
        bills += g->IsBillGump() ? 1 : 0;
    }
    EXPECT_EQ(shops, 1);
    EXPECT_EQ(bills, 1);
    ASSERT_NE(shop(), nullptr);
    ASSERT_NE(bill(), nullptr);
    EXPECT_EQ(shop()->Bill(), bill());
    EXPECT_EQ(bill()->Shop(), shop());
    EXPECT_TRUE(shop()->choices.empty());
    EXPECT_EQ(bill()->total, 0u);
}

// The vendor's memory may hold the next mobile at once; here its serial changes as a new one's would.
TEST_F(ShopWindow, AnotherMobileAtTheVendorsAddressIsNotTheVendor)
{
    CShopGump* s = openBuy();
    ASSERT_NE(s, nullptr);
    CMobile* v = s->Vendor();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(s->Rows().size(), 4u);
    const uint32_t own = v->serial;
    v->serial = own + 1;
    EXPECT_EQ(s->Vendor(), nullptr);
    EXPECT_TRUE(s->Rows().empty());
    v->serial = own | 0x80000000u;
    EXPECT_EQ(s->Vendor(), v) << "a dying vendor is still the vendor";
    v->serial = own;
}

TEST_F(ShopWindow, EitherWindowClosesThePair)
{
    for (bool fromBill : {false, true}) {
        CShopGump* s = openBuy();
        ASSERT_NE(s, nullptr);
        if (fromBill)
            bill()->OnRButtonUp(5, 5);
        else
            s->OnRButtonUp(5, 5);
        CGumpManager::DeletePending();
        EXPECT_EQ(shop(), nullptr);
        EXPECT_EQ(bill(), nullptr);
        // Closing forgot the stock; the shard sends it again.
        for (const Bytes& m : shopscript::SetUpMessages(PX, PY, 0))
            deliver(m);
    }
}

} // namespace
