/*
 * Shows a vendor's wares, or the items a vendor will take, and collects the player's choices for
 * an offer. Rows are built afresh from the vendor's containers when buying and from a stored list
 * when selling, so painting, scrolling and clicking work on row indexes that are checked again at
 * each use. A double click goes through AddToList, which changes `choices` and brings the paired
 * bill window up to date. SendOffer packs the choices for the server, and RefreshFor empties them
 * again. Items are found by serial at the moment of need, since the stock can change while the
 * window is open.
 */
#include "windows/ShopGump.h"

#include "config/ConfigOptions.h"
#include "core/UnicodeString.h"
#include "core/VTReport.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/GumpText.h"
#include "gumps/LanguageManager.h"
#include "gumps/TextManager.h"
#include "gumps/ThumbGump.h"
#include "gumps/WorldInput.h"
#include "net/ConnectionManager.h"
#include "net/PacketBuffer.h"
#include "net/WindowBuilders.h"
#include "platform/Clock.h"
#include "render/ArtImage.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"
#include "windows/ContainerGump.h"
#include "windows/FightingGump.h"
#include "windows/GameWindowUtil.h"
#include "windows/NewItemPropGump.h"
#include "world/ContainerObj.h"
#include "world/ItemPropManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace shop_detail {

CShopGump* Window(CGump* g)
{
    return g && gamewin::Live(g) && g->IsShopGump() ? static_cast<CShopGump*>(g) : nullptr;
}

void ScrollUp(CGump* g)
{
    if (CShopGump* w = Window(g))
        w->ScrollBy(-1);
}

void ScrollDown(CGump* g)
{
    if (CShopGump* w = Window(g))
        w->ScrollBy(1);
}

bool English()
{
    const char* code = LanguageManager::getUserLanguageCodeString();
    return code && std::tolower(static_cast<unsigned char>(code[0])) == 'e' &&
           std::tolower(static_cast<unsigned char>(code[1])) == 'n';
}

// The value of a text that is a decimal number exactly as it would be printed back.
bool TextId(const std::string& text, uint32_t& id)
{
    // Nine digits at most keep the value well inside 32 bits. A leading zero is refused because it
    // would not print back the same: "1234" is an id, "01234" and "0" are plain text.
    if (text.empty() || text.size() > 9 || text[0] == '0')
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    id = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

std::u16string Widen(const std::string& text)
{
    std::u16string out;
    // Reading the bytes as unsigned keeps those from 0x80 up at 0x80 to 0xFF; as signed characters
    // they would turn into values near 0xFFFF.
    for (unsigned char c : text)
        out += char16_t(c);
    return out;
}

// The rows show plain text: the markup of a property name goes.
std::u16string PlainText(const char16_t* html)
{
    std::u16string out;
    // Text between angle brackets is dropped, brackets included: "<b>Sword</b>" gives "Sword". A
    // tag left open swallows the rest, and a null input gives an empty text.
    bool inTag = false;
    for (const char16_t* p = html; p && *p; ++p) {
        if (*p == u'<')
            inTag = true;
        else if (*p == u'>')
            inTag = false;
        else if (!inTag)
            out += *p;
    }
    return out;
}

std::u16string PricedName(const std::u16string& name, uint32_t price)
{
    // "Dagger" at 21 reads "Dagger at 21gp" in English and "Dagger : 21" in other languages.
    const bool english = English();
    return name + (english ? u" at " : u" : ") + Widen(std::to_string(price)) + (english ? u"gp" : u"");
}

int Baseline(int font)
{
    int w = 0, h = 0, third = 0;
    render::FontManager::CalcInfo(font, "Aq", &w, &h, &third);
    return third;
}

render::Pixel Display(render::Pixel colour)
{
    return Options::state().Use565 ? render::To565(colour) : colour;
}

} // namespace shop_detail

void DrawTiledHorizontalBar(render::Bitmap16& bitmap, int art, int px, int py, const render::Rect& clip)
{
    // The bar is a left cap, a repeated middle piece and a right cap, as wide as the clip. The
    // right cap is drawn last to cover a middle piece that runs too far: with a span of 200 and
    // widths 10, 30 and 10, the last middle piece starts at 190, just where the cap goes. A middle
    // width of 0 would never end the loop, hence the test.
    int w0 = 0, w1 = 0, w2 = 0, h = 0;
    render::GumpArt::GetSize(art, w0, h);
    render::GumpArt::GetSize(art + 1, w1, h);
    render::GumpArt::GetSize(art + 2, w2, h);
    if (w0 <= 0 || w1 <= 0 || w2 <= 0)
        return;
    const int span = clip.right - clip.left;
    ArtToBitmapClipped(art, clip, px, py, bitmap);
    for (int offset = w0; offset < span; offset += w1)
        ArtToBitmapClipped(art + 1, clip, px + offset, py, bitmap);
    ArtToBitmapClipped(art + 2, clip, px + span - w2, py, bitmap);
}

void ShopDrawItemPicture(render::Bitmap16& frame, const render::ArtImage* image, int px, int py, int hue,
                         const render::Rect& clip)
{
    if (!image || frame.pixels.empty())
        return;
    // Item art is 5-5-5; a 5-6-5 frame gets the picture through a scratch copy.
    const bool scratch = Options::state().Use565;
    std::vector<render::Pixel> scratchPixels;
    render::Pixel* target = frame.pixels.data();
    if (scratch) {
        // The scratch copy starts at 0, and 0 afterwards means that the picture drew nothing
        // there. Those pixels are skipped at the end, so the background and text already in the
        // frame survive.
        scratchPixels.assign(frame.pixels.size(), 0);
        target = scratchPixels.data();
    }
    render::SetDrawTarget(target, frame.width);
    render::SpanFunc span = render::SpanCopy;
    if (hue != 0) {
        render::SetCurrentHue(ItemHueRow(hue));
        span = render::RunHue;
    }
    render::DrawArtRuns(span, image, clip, px, py);
    // The draw target is shared state. It is reset here so that later drawing can't write into the
    // scratch buffer after it is gone.
    render::SetDrawTarget(nullptr, 0);
    if (scratch)
        for (size_t i = 0; i < scratchPixels.size(); ++i)
            if (const render::Pixel v = scratchPixels[i])
                frame.pixels[i] = render::To565(v);
}

// --- construction ---------------------------------------------------------------------------------

CShopGump::CShopGump(int px, int py, CMobile* vendorMobile)
{
    vendor = vendorMobile;
    vendorSerial = vendor ? vendor->serial : 0;
    ownerSerial = vendorSerial;
    sellMode = false;
    Init(px, py);
}

CShopGump::CShopGump(int px, int py, CMobile* vendorMobile, const std::vector<SellEntry>& entries)
{
    vendor = vendorMobile;
    vendorSerial = vendor ? vendor->serial : 0;
    ownerSerial = vendorSerial;
    sellMode = true;
    sellEntries = entries;
    Init(px, py);
}

// Both constructors set `sellMode` and their data before coming here, because the art size and the
// rows depend on them. The frame must exist before Redraw, which returns without one, and the
// first ware is selected before it so that the highlight shows at once. The bill is made last and
// gets its place from this window's position.
void CShopGump::Init(int px, int py)
{
    using namespace shop_detail;
    name = "shop gump";
    x = normalX = px;
    y = normalY = py;
    render::GumpArt::GetSize(sellMode ? SELL_ART : BUY_ART, width, height);
    pitch = width;
    MakeFrame(0, std::max(width, 1), std::max(height, 1));
    thumb = new CThumbGump(236, 66, true, 188, this, THUMB_ART);
    CGumpManager::AddGump(thumb, this);
    thumb->SetPosition(0, 1);
    CGumpManager::AddGump(new CButtonGump(232, 48, 251, 61, 0, CButtonGump::REPEAT, 0, ScrollUp, 0), this);
    CGumpManager::AddGump(new CButtonGump(234, 192, 252, 206, 0, CButtonGump::REPEAT, 0, ScrollDown, 0),
                          this);
    // Buying starts on the stock's first ware; a sold-out stock leaves the resale rows unselected.
    const std::vector<Row> rows = Rows();
    if (!sellMode && !rows.empty() && rows.front().layer == STOCK_LAYER)
        selectedSerial = rows.front().serial;
    Redraw();
    bill = new CBillGump(x + BILL_DX, y + BILL_DY, this);
    CGumpManager::AddGump(bill, nullptr);
}

// The order protects against calls that come back during the teardown. Marking the window as
// closing makes the static notifiers pass it by, then the bill is cut loose, and only then is the
// stock emptied. A selling window leaves the vendor's containers alone.
CShopGump::~CShopGump()
{
    // The stock going below must not reach this half-destroyed window.
    closing = true;
    choices.clear();
    // The bill may be the one whose handler closes the pair: it goes at the next safe point.
    if (CBillGump* b = Bill()) {
        // The bill lives on until the deferred deletion, so its pointer to this window is cleared
        // first.
        b->shop = nullptr;
        CGumpManager::DeleteLater(b);
    }
    bill = nullptr;
    if (!sellMode) {
        // The stock is forgotten with the window; the server sends it again for the next one.
        CContainerObj* stock = LayerContainer(STOCK_LAYER);
        CContainerObj* resale = LayerContainer(RESALE_LAYER);
        if (stock && resale) {
            CGumpManager::Teardown teardown;
            stock->DeleteContents();
            resale->DeleteContents();
        }
    }
}

CBillGump* CShopGump::Bill() const
{
    return bill.get();
}

void CShopGump::BringToFront(bool keepFocus)
{
    // The bill comes up first so that the vendor window stays over it where the two overlap.
    if (CBillGump* b = Bill(); b && !b->closing)
        b->BringToFront(false);
    CGump::BringToFront(keepFocus);
}

// A freed vendor's memory may hold the next mobile at once: the serial tells them apart (a dying
// vendor's marked serial is still its own).
CMobile* CShopGump::Vendor() const
{
    return vendor && vendor->IsStill(vendorSerial) ? vendor : nullptr;
}

const CObj* CShopGump::ShownObject() const
{
    return Vendor();
}

// Null covers a vendor that is gone, a layer outside the array, an empty layer and a worn thing
// that is no container. Callers can treat these alike, as a layer with nothing in it.
CContainerObj* CShopGump::LayerContainer(int layer) const
{
    CMobile* v = Vendor();
    if (!v || layer < 0 || layer >= int(std::size(v->layers)))
        return nullptr;
    CObj* worn = v->layers[layer];
    if (!worn || !gamewin::Live(worn) || !worn->IsContainer())
        return nullptr;
    return static_cast<CContainerObj*>(worn);
}

// --- opening and the server's messages ----------------------------------------------------------

CShopGump* CShopGump::OpenBuy(CMobile* vendorMobile)
{
    if (!vendorMobile || !gamewin::Live(vendorMobile))
        return nullptr;
    CObj* stock = vendorMobile->layers[STOCK_LAYER];
    // Only the stock container is required. A vendor without a resale container still gets a
    // window, since Rows leaves out a layer that has none.
    if (!stock || !gamewin::Live(stock) || !stock->IsContainer()) {
        VTReport::warning("Vendor 0x%08X has no stock container; no shop window.\n", vendorMobile->serial);
        return nullptr;
    }
    auto* window = new CShopGump(BUY_X, BUY_Y, vendorMobile);
    CGumpManager::AddGump(window, nullptr);
    return window;
}

CShopGump* CShopGump::OpenSell(CMobile* vendorMobile, const std::vector<SellEntry>& entries)
{
    if (!vendorMobile || !gamewin::Live(vendorMobile))
        return nullptr;
    // An earlier window of this vendor, for buying or selling, goes first, so its bill is detached
    // before the new pair is made.
    CloseFor(vendorMobile->serial);
    auto* window = new CShopGump(SELL_X, SELL_Y, vendorMobile, entries);
    CGumpManager::AddGump(window, nullptr);
    if (CBillGump* b = window->Bill())
        b->BringToFront(false);
    return window;
}

void CShopGump::CloseFor(uint32_t vendorSerial)
{
    ForEachGump(CGumpManager::Head(), GumpWalk::Down, [vendorSerial](CGump* g) {
        // A window already marked as closing is left out, as its deletion is under way or already
        // asked for.
        if (g->IsShopGump() && !g->closing && static_cast<CShopGump*>(g)->vendorSerial == vendorSerial) {
            CGumpManager::Teardown teardown;
            delete g;
        }
    });
}

// The choices must be cleared before the redraw, because the rows show the amount on offer less
// the amount chosen. With the list empty, Total gives the bill 0.
void CShopGump::RefreshFor(uint32_t vendorSerial)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsShopGump() && !g->closing && static_cast<CShopGump*>(g)->vendorSerial == vendorSerial) {
            auto* shop = static_cast<CShopGump*>(g);
            // The server has answered the offer: the bill starts empty again.
            shop->choices.clear();
            shop->Redraw();
            if (CBillGump* b = shop->Bill()) {
                b->firstChoice = 0;
                b->total = shop->Total();
                b->Redraw();
            }
        }
}

void CShopGump::VendorContainerChanged(CContainerObj* container, CDynamicObj* item)
{
    if (!container || !gamewin::Live(container) || !item)
        return;
    // A chosen line that went is told in a system message, whose label is a new window.
    ForEachGump(CGumpManager::Head(), GumpWalk::Down, [container](CGump* g) {
        if (!g->IsShopGump() || g->closing)
            return;
        auto* shop = static_cast<CShopGump*>(g);
        if (shop->sellMode || (shop->LayerContainer(STOCK_LAYER) != container &&
                               shop->LayerContainer(RESALE_LAYER) != container))
            return;
        // Each chosen line checks its own item: the one that changed may already be gone.
        std::vector<uint32_t> serials;
        // The serials are copied first because OnVendorItemChanged erases lines from `choices`,
        // which would upset a loop running over it. The window is then redrawn once for the whole
        // change.
        for (const Choice& c : shop->choices)
            serials.push_back(c.serial);
        for (uint32_t serial : serials)
            shop->OnVendorItemChanged(serial);
        shop->Redraw();
    });
}

bool CShopGump::AnyHolds(uint32_t serial)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsShopGump() && !g->closing) {
            auto* shop = static_cast<CShopGump*>(g);
            if (shop->GetAvailableAmount(serial) || shop->GetChosenAmount(serial))
                return true;
        }
    return false;
}

// LocalizedName prefers the name from the item's properties, so a row painted before they came may
// show another text. The window and the bill are both painted again, but only where the serial is
// on offer or chosen.
void CShopGump::PropertiesArrived(uint32_t serial)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsShopGump() && !g->closing) {
            auto* shop = static_cast<CShopGump*>(g);
            if (!shop->GetAvailableAmount(serial) && !shop->GetChosenAmount(serial))
                continue;
            shop->Redraw();
            if (CBillGump* b = shop->Bill())
                b->Redraw();
        }
}

// --- the list -------------------------------------------------------------------------------------

std::vector<CShopGump::Row> CShopGump::Rows() const
{
    // The list is made anew at each call: stock first, then resale, each in container order. An
    // index is therefore good only while the contents stay the same, and a caller that keeps one
    // has to check it against a fresh list. Sell rows carry no item, just their place in
    // `sellEntries`.
    std::vector<Row> rows;
    if (sellMode) {
        for (size_t i = 0; i < sellEntries.size(); ++i)
            rows.push_back({nullptr, 0, int(i), sellEntries[i].serial});
        return rows;
    }
    for (int layer : {STOCK_LAYER, RESALE_LAYER})
        if (CContainerObj* c = LayerContainer(layer))
            for (CObj* o = c->contents; o; o = o->nextObj)
                if (o->IsDynamic()) {
                    auto* item = static_cast<CDynamicObj*>(o);
                    rows.push_back({item, uint8_t(layer), -1, item->serial});
                }
    return rows;
}

// Tries the name from the item's properties, then a name text that is a number and stands for a
// localized string. An empty result tells the callers that there is no localized name and that
// they should use the plain text.
std::u16string CShopGump::LocalizedName(uint32_t serial, const std::string& nameText)
{
    using namespace shop_detail;
    if (CItemPropManager::GetPropertyCount(serial) > 0) {
        UnicodeString html;
        CItemPropManager::GetNameText(html, serial, false, true);
        std::u16string name = PlainText(html.GetBuffer());
        if (!name.empty())
            return name;
    }
    uint32_t id = 0;
    if (TextId(nameText, id))
        return GumpLocalizedText(id, true);
    return {};
}

std::u16string CShopGump::RowText(uint32_t serial, const std::string& nameText, uint32_t price)
{
    using namespace shop_detail;
    const std::u16string localized = LocalizedName(serial, nameText);
    if (!localized.empty())
        return PricedName(localized, price);
    return Widen(nameText) + u" at " + Widen(std::to_string(price)) + u"gp";
}

int CShopGump::HitTextHeight(uint32_t serial, const std::string& nameText, uint32_t price, bool localizedOnly)
{
    using namespace shop_detail;
    // The rows are found by the text measured at 100 pixels in a form of its own: a localized name
    // as wide text with " gp" in English, a plain name in its 8-bit form with font 9.
    constexpr int HIT_WRAP = 100;
    const std::u16string localized = LocalizedName(serial, nameText);
    int widest = 0, height = 0, third = 0;
    if (!localized.empty()) {
        const bool english = English();
        const std::u16string text = localized + (english ? u" at " : u" : ") + Widen(std::to_string(price)) +
                                    (english ? u" gp" : u"");
        render::UnicodeCalcInfoWrap(text.c_str(), HIT_WRAP, &widest, &height, &third);
        return height;
    }
    // With `localizedOnly` set, a plain name counts as having no height and isn't measured.
    if (localizedOnly)
        return 0;
    const std::string text = nameText + " at " + std::to_string(price) + " gp";
    render::FontManager::CalcInfoWrap(ROW_FONT, text.c_str(), HIT_WRAP, &widest, &height, &third, 0);
    return height;
}

// A price is looked up again each time instead of being stored with the choice. A sell index out
// of range or an item no longer in its container costs 0, so it adds nothing to Total.
uint32_t CShopGump::PriceOf(const Choice& c) const
{
    if (sellMode)
        return c.sellIndex >= 0 && size_t(c.sellIndex) < sellEntries.size() ? sellEntries[c.sellIndex].price
                                                                            : 0;
    CDynamicObj* item = ItemOf(c);
    return item ? item->shopPrice : 0;
}

// Searches the container by serial, so a choice never holds a pointer to an item that may have
// been deleted. The result is null once the item has left that layer.
CDynamicObj* CShopGump::ItemOf(const Choice& c) const
{
    CContainerObj* container = LayerContainer(c.layer);
    if (!container)
        return nullptr;
    for (CObj* o = container->contents; o; o = o->nextObj)
        if (o->IsDynamic() && static_cast<CDynamicObj*>(o)->serial == c.serial)
            return static_cast<CDynamicObj*>(o);
    return nullptr;
}

uint16_t CShopGump::GetAvailableAmount(uint32_t serial)
{
    if (sellMode) {
        for (const SellEntry& e : sellEntries)
            if (e.serial == serial)
                return e.amount;
        return 0;
    }
    // When buying, only the stock layer is searched, so the serial of a resale item gives 0 here.
    // AddToList and Redraw count a resale item as one piece on their own.
    Choice probe;
    probe.layer = STOCK_LAYER;
    probe.serial = serial;
    CDynamicObj* item = ItemOf(probe);
    return item ? item->amount : 0;
}

uint16_t CShopGump::GetChosenAmount(uint32_t serial) const
{
    for (const Choice& c : choices)
        if (c.serial == serial)
            return c.amount;
    return 0;
}

uint32_t CShopGump::Total()
{
    uint32_t sum = 0;
    for (const Choice& c : choices)
        sum += uint32_t(c.amount) * PriceOf(c);
    return sum;
}

// The step grows as the calls go on, so a large amount takes fewer of them. Starting from 0, calls
// 1 to 9 give 1, calls 10 to 19 give 2, calls 20 to 49 give 5, and later ones give 10. The counter
// stops at 100, so it can't overflow.
int ShopRepeatStep(int& counter)
{
    counter = std::clamp(counter + 1, 0, 100);
    if (counter < 10)
        return 1;
    if (counter < 20)
        return 2;
    if (counter < 50)
        return 5;
    return 10;
}

// Adds `delta` to the chosen amount of one item, or takes it away when negative, and keeps the
// result within what is offered. At 0 or less the line disappears. A new line is made only for a
// positive delta on an item that is still there.
void CShopGump::AddToList(uint8_t layer, int sellIndex, uint32_t serial, int delta)
{
    auto entry =
        std::find_if(choices.begin(), choices.end(), [&](const Choice& c) { return c.serial == serial; });
    // What is offered: the sell entry's amount, the stock item's amount, one of a resale item.
    int offered = 0;
    bool found = false;
    if (sellMode) {
        if (sellIndex >= 0 && size_t(sellIndex) < sellEntries.size()) {
            offered = sellEntries[sellIndex].amount;
            found = true;
        }
    } else {
        Choice probe;
        probe.layer = layer;
        probe.serial = serial;
        if (CDynamicObj* item = ItemOf(probe)) {
            offered = layer == RESALE_LAYER ? 1 : item->amount;
            found = true;
        }
    }
    CBillGump* b = Bill();
    if (entry != choices.end()) {
        if (!found)
            return;
        // The sum is kept as an int, so it may fall below 0 or pass 16 bits before the limits
        // apply. With 3 chosen, a delta of 10 and 8 offered, it goes from 13 to 8; with a delta of
        // -5 it is -2 and the line is erased.
        int a = entry->amount + delta;
        if (!sellMode && layer == RESALE_LAYER && a > 1) {
            entry->amount = 1;
        } else {
            a = std::min(a, offered);
            a = std::min(a, MAX_AMOUNT);
            if (a > 0) {
                entry->amount = uint16_t(a);
            } else {
                const int index = int(entry - choices.begin());
                choices.erase(entry);
                if (b && b->firstChoice > index)
                    --b->firstChoice;
                if (b && b->firstChoice >= int(choices.size()))
                    b->firstChoice = std::max(0, int(choices.size()) - 1);
            }
        }
    } else {
        if (delta <= 0 || !found || offered <= 0)
            return;
        Choice c;
        c.layer = layer;
        c.sellIndex = sellIndex;
        c.serial = serial;
        c.amount = uint16_t(std::min({delta, offered, MAX_AMOUNT}));
        choices.push_back(c);
        if (choices.size() == 1 && b)
            b->firstChoice = 0;
    }
    if (b) {
        b->total = Total();
        b->Redraw();
    }
}

// Sends the vendor's serial and the chosen lines in the packet for the current mode, or nothing
// without a connection. The choices stay in place afterwards; RefreshFor is what clears them.
void CShopGump::SendOffer()
{
    std::vector<OfferLine> lines;
    for (const Choice& c : choices)
        lines.push_back({c.layer, c.serial, c.amount});
    if (!GetCurrentGameSocket())
        return;
    PacketBuffer buffer;
    if (sellMode)
        BuildSellItems(buffer, vendorSerial, lines);
    else
        BuildBuyItems(buffer, vendorSerial, lines);
    SendPacket(buffer);
}

// Brings one chosen line into step with the vendor's container and tells the player of a change.
// With 5 chosen and 3 left in stock, the choice drops to 3; with 0 left the line goes. An item
// that has vanished takes its line with it, while a resale item still present, or a stock that
// still suffices, changes nothing.
void CShopGump::OnVendorItemChanged(uint32_t serial)
{
    if (sellMode)
        return;
    auto entry =
        std::find_if(choices.begin(), choices.end(), [&](const Choice& c) { return c.serial == serial; });
    if (entry == choices.end())
        return;
    CDynamicObj* item = ItemOf(*entry);
    if (item) {
        if (entry->layer != STOCK_LAYER || item->amount >= entry->amount)
            return;
        entry->amount = item->amount;
        const std::string text =
            item->GetName() + " dropped to quantity (" + std::to_string(item->amount) + ").";
        TextManager::SystemMessage(0, 0, text.c_str());
        if (entry->amount == 0)
            choices.erase(entry);
    } else {
        const int index = int(entry - choices.begin());
        choices.erase(entry);
        if (CBillGump* b = Bill(); b && b->firstChoice > index)
            --b->firstChoice;
        TextManager::SystemMessage(0, 0, "Item removed from shopping list.");
    }
    if (CBillGump* b = Bill()) {
        b->firstChoice = std::clamp(b->firstChoice, 0, std::max(0, int(choices.size()) - 1));
        b->total = Total();
        b->Redraw();
    }
}

// --- painting -------------------------------------------------------------------------------------

void CShopGump::Redraw()
{
    using namespace shop_detail;
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame || frame->pixels.empty())
        return;
    ClearBitmap(*frame);
    ArtToBitmap(sellMode ? SELL_ART : BUY_ART, 0, 0, *frame);
    // The edges of `inner` are its last drawn pixels, while a clip ends one past them, hence the
    // added 1.
    const render::Rect inner{listArea.left + 2, listArea.top + 2, listArea.right - 2, listArea.bottom - 2};
    const render::Rect clip{inner.left, inner.top, inner.right + 1, inner.bottom + 1};
    const std::vector<Row> rows = Rows();
    // The list may have become shorter since the last scroll. The clamp keeps the first row on an
    // existing one, or at 0 when the list is empty.
    firstRow = std::clamp(firstRow, 0, std::max(0, int(rows.size()) - 1));
    int rowY = listArea.top + 8;
    for (int i = firstRow; i < int(rows.size()) && rowY <= inner.bottom; ++i) {
        const Row& row = rows[size_t(i)];
        if (i != firstRow) {
            if (rowY + BAR_SPACE < inner.bottom)
                DrawTiledHorizontalBar(*frame, BAR_ART, inner.left, rowY, clip);
            rowY += BAR_SPACE;
        }
        const render::ArtImage* image = nullptr;
        std::u16string text;
        int available = 0, hue = 0;
        if (sellMode) {
            const SellEntry& e = sellEntries[size_t(row.sellIndex)];
            image = render::GetArtItem(e.graphic + render::LAND_ART_IDS);
            text = RowText(e.serial, e.name, e.price);
            // The number shown is what is left to choose: 10 offered with 4 chosen shows 6.
            available = e.amount - GetChosenAmount(e.serial);
            hue = e.hue;
        } else if (row.item && gamewin::Live(row.item)) {
            image = ContainerItemArt(row.item);
            text = RowText(row.serial, row.item->shopText, row.item->shopPrice);
            const int chosen = GetChosenAmount(row.serial);
            available = row.layer == RESALE_LAYER ? 1 - chosen : row.item->amount - chosen;
            hue = row.item->drawHue;
        }
        // Without art the picture counts as BAND high, so the row keeps its usual height.
        const int pictureHeight = image ? image->height() : BAND;
        const bool selected = sellMode ? row.sellIndex == selectedSellIndex : row.serial == selectedSerial;
        const int numberHue = selected ? SELECTED_HUE : NUMBER_HUE;
        int widest = 0, textHeight = 0, third = 0;
        if (!text.empty())
            render::UnicodeCalcInfoWrap(text.c_str(), TEXT_WIDTH, &widest, &textHeight, &third);
        // The text is cut to the room left in the list. Near the bottom this can fall to 0 or
        // below, and then no text is drawn.
        textHeight = std::min(textHeight, inner.bottom - rowY - 2);
        if (textHeight > 0) {
            const int tx = inner.left + 60, ty = rowY + 2;
            const render::Rect box{tx, ty, std::min(tx + TEXT_WIDTH, int(frame->width)),
                                   std::min(ty + textHeight, int(frame->height))};
            render::UnicodeDrawStringWrap(frame->pixels.data(), TEXT_WIDTH, frame->width, text.c_str(), tx,
                                          ty, Display(selected ? SELECTED_COLOUR : LABEL_COLOUR), box, false);
        }
        const int band = std::max({pictureHeight, textHeight, BAND});
        const std::string number = std::to_string(available);
        int nw = 0, nh = 0, nthird = 0;
        render::FontManager::CalcInfo(ROW_FONT, number.c_str(), &nw, &nh, &nthird);
        render::FontManager::Drawstring(inner.right - nw, rowY + band - 29 + Baseline(ROW_FONT), ROW_FONT,
                                        numberHue, number.c_str(), frame->pixels.data(), frame->width, clip);
        // A row whose picture and text are both lower than BAND has its picture moved down by half
        // the difference: with 10 pixels to spare it starts 5 lower.
        const int m = std::max(pictureHeight, textHeight);
        ShopDrawItemPicture(*frame, image, inner.left, m < BAND ? rowY + (BAND - m) / 2 : rowY, hue, clip);
        rowY += band;
    }
    if (rowY <= inner.bottom)
        DrawTiledHorizontalBar(*frame, BAR_ART, inner.left, rowY, clip);
}

// Follows the heights of Redraw, but takes the text height from HitTextHeight and adds the bar's
// space to each row. RowAt sums these to find the row under the pointer, so a change to the layout
// in Redraw needs a matching one here.
int CShopGump::RowHeight(const Row& row)
{
    int textHeight = 0;
    const render::ArtImage* image = nullptr;
    if (sellMode) {
        const SellEntry& e = sellEntries[size_t(row.sellIndex)];
        textHeight = HitTextHeight(e.serial, e.name, e.price, false);
        image = render::GetArtItem(e.graphic + render::LAND_ART_IDS);
    } else if (row.item && gamewin::Live(row.item)) {
        textHeight = HitTextHeight(row.serial, row.item->shopText, row.item->shopPrice, false);
        image = ContainerItemArt(row.item);
    }
    return std::max({textHeight, image ? image->height() : 0, BAND}) + BAR_SPACE;
}

// Adds up row heights from the first visible row until the sum passes the pointer, and returns an
// index into the whole list, not into the visible part. With the list at 40 and heights of 50 and
// 60, a pointer at 95 is past 90 but before 150, so it hits the second visible row.
int CShopGump::RowAt(int px, int py)
{
    if (px < listArea.left || px > listArea.right || py < listArea.top || py > listArea.bottom)
        return -1;
    const std::vector<Row> rows = Rows();
    int top = listArea.top;
    for (int i = std::max(firstRow, 0); i < int(rows.size()); ++i) {
        top += RowHeight(rows[size_t(i)]);
        if (py < top)
            return i;
    }
    return -1;
}

void CShopGump::Draw(const render::Rect& dirty)
{
    DrawWindowFrame(this, dirty);
}

bool CShopGump::HitTest(int px, int py)
{
    if (WindowPixelHitTest(this, px, py))
        return true;
    for (CGump* child = firstChild; child; child = child->next)
        if (child->visible && child->HitTest(px - child->x, py - child->y))
            return true;
    return false;
}

// --- scrolling ------------------------------------------------------------------------------------

void CShopGump::ScrollBy(int step)
{
    // While the bill is being signed the list stays where it is.
    CBillGump* b = Bill();
    if (b && b->signing)
        return;
    const int count = int(Rows().size());
    firstRow = std::clamp(firstRow + step, 0, std::max(0, count - 1));
    Redraw();
    if (thumb)
        thumb->SetPosition(firstRow, count);
}

// Turns the thumb's position into a row by proportion: position 94 of 188 with 10 rows gives row
// 5. The far end would give 10, so it is cut to the last row, 9. The product is made in 64 bits to
// keep it from overflowing.
void CShopGump::OnScroll(int position, int range, CGump*)
{
    const int count = int(Rows().size());
    if (count == 0 || range <= 0)
        return;
    firstRow = std::min(int(int64_t(position) * count / range), count - 1);
    Redraw();
}

// --- the mouse ------------------------------------------------------------------------------------

void CShopGump::Select(int row)
{
    const std::vector<Row> rows = Rows();
    // A press where no row is selects nothing: the row highlighted before loses its highlight.
    const bool none = row < 0 || row >= int(rows.size());
    // A sell row is remembered by its index and a ware by its serial, so a ware keeps its
    // highlight when the containers change around it.
    if (sellMode)
        selectedSellIndex = none ? -1 : rows[size_t(row)].sellIndex;
    else
        selectedSerial = none ? 0 : rows[size_t(row)].serial;
    Redraw();
}

void CShopGump::MoveBill()
{
    if (CBillGump* b = Bill())
        b->MoveTo(x + BILL_DX, y + BILL_DY, true, nullptr, false);
}

// The first press starts the clock and the next one makes it a double, without renewing the time.
// HoverTick sets the state back to 0 when the wait runs out, so a late second press counts as a
// first one.
void VendorClick::Press(int px, int py)
{
    if (state == 1) {
        state = 2;
    } else {
        state = 1;
        pressTime = GetTime();
    }
    buttonDown = true;
    pressX = px;
    pressY = py;
}

// True only for the release that ends a double click. A drag cancels the click, and the release of
// a first press leaves the state at 1, so that HoverTick can still report it as a single click.
bool VendorClick::Release()
{
    buttonDown = false;
    if (dragging) {
        dragging = false;
        state = 0;
        return false;
    }
    if (state != 2)
        return false;
    state = 0;
    return true;
}

bool VendorClick::Drag(int px, int py)
{
    if (!buttonDown)
        return false;
    if (!dragging && (std::abs(px - pressX) > 4 || std::abs(py - pressY) > 4)) {
        dragging = true;
        state = 0;
    }
    return dragging;
}

// Acts once the double-click time has passed after a first press. If the button is still down, the
// press becomes a drag without any movement; if it is up, it was a single click. The state is
// reset first, so each press is reported once.
VendorClick::Tick VendorClick::HoverTick()
{
    if (state != 1 || TickDiff(GetTime(), pressTime) <= Shell().DoubleClickTime())
        return NOTHING;
    state = 0;
    if (buttonDown) {
        dragging = true;
        return DRAG;
    }
    return SINGLE;
}

// The row is stored at the press, and release, hover and drag all refer to it, wherever the
// pointer has gone since. A press outside the rows stores -1.
void CShopGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    click.Press(px, py);
    rowPressed = RowAt(px, py);
    Select(rowPressed);
    CGumpManager::SetCapture(this);
}

void CShopGump::OnLButtonUp(int, int)
{
    CBillGump* b = Bill();
    const std::vector<Row> rows = Rows();
    // Release comes first in the condition because it must run at every release to reset the
    // button and drag state, even when nothing is added. The stored row is checked against a fresh
    // list, since the stock may have shrunk since the press.
    if (click.Release() && rowPressed >= 0 && rowPressed < int(rows.size()) && !(b && b->signing)) {
        const Row& row = rows[size_t(rowPressed)];
        AddToList(row.layer, row.sellIndex, row.serial, RepeatStep());
        Redraw();
    }
    CGumpManager::ReleaseCaptureOf(this);
}

void CShopGump::OnHoverTick()
{
    // A single click is acted on only after the double-click time, so the first half of a double
    // click opens no property window and answers no target.
    if (click.HoverTick() != VendorClick::SINGLE)
        return;
    const std::vector<Row> rows = Rows();
    if (rowPressed < 0 || rowPressed >= int(rows.size()))
        return;
    const Row& row = rows[size_t(rowPressed)];
    WorldInputServices& input = worldinput::Services();
    if (input.targeting() && !sellMode && row.item && gamewin::Live(row.item)) {
        input.answerTarget(row.item);
        return;
    }
    // A vendor's rows name their item without the amount before it (full name off).
    CNewItemPropGump::ShowFor(row.serial, true, false);
}

void CShopGump::OnMouseOver(int px, int py)
{
    Shell().SetPointerCursor(0);
    const int row = RowAt(px, py);
    const std::vector<Row> rows = Rows();
    if (row >= 0 && row < int(rows.size()))
        CNewItemPropGump::ShowFor(rows[size_t(row)].serial, false, false);
    else
        CNewItemPropGump::Hide();
}

void CShopGump::OnMouseLeave()
{
    CNewItemPropGump::Hide();
    CGump::OnMouseLeave();
}

// Only a press outside the rows moves the window; a drag that began on a row does nothing but
// cancel the click. The bill is placed again after each move to keep its fixed offset.
void CShopGump::OnMouseDrag(int px, int py)
{
    if (click.Drag(px, py) && rowPressed < 0) {
        MoveBy(px - click.pressX, py - click.pressY, true, nullptr, true);
        MoveBill();
    }
}

void CShopGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}
