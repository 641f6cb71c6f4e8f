// The vendor window (CShopGump) and its bill (CBillGump), always made and closed as a pair. In
// buy mode the vendor window lists what the vendor's containers on layers 26 (stock) and 27
// (bought back, one of each) hold, with the prices the server gave them; in sell mode it lists
// the player's items the server offered to buy. A double click on a row puts one more on the
// bill (more at a time the longer the player keeps adding); the bill's plus and minus buttons
// change a line; signing the bill writes the player's name across it and sends the offer. The
// pair stays open until the server answers.
//
// The shopping list lives in the vendor window; the bill only shows it. Each window points at the
// other and clears the other's pointer before deleting it, so either may be closed first.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "net/WindowMessages.h"

#include <cstdint>
#include <string>
#include <vector>

class CBillGump;
class CContainerObj;
class CDynamicObj;
class CMobile;
class CThumbGump;

// The next step of an addition through a double click or a held button: the window's repeat
// counter (which its buttons reset when pressed and let go) rises to at most 100, and the step is
// 1, 2, 5 or 10 the longer the player keeps adding.
int ShopRepeatStep(int& counter);

// A three-piece bar: `art` at (x, y), art + 1 tiled to the right across the clip's width, art + 2
// closing it at the clip's right; nothing when a piece has no width.
void DrawTiledHorizontalBar(render::Bitmap16& bitmap, int art, int x, int y, const render::Rect& clip);

// The press, drag and click tracking the vendor window and the bill share: a second press before
// the first resolves is a double click, a move of more than 4 pixels or a press held past the
// double-click time is a drag, and a first press let go and left that long is a single click.
struct VendorClick {
    enum Tick { NOTHING, DRAG, SINGLE };
    void Press(int x, int y);
    // True when the release ends a double click.
    bool Release();
    // True while the press is a drag (it becomes one once the pointer is far enough away).
    bool Drag(int x, int y);
    Tick HoverTick();

    int state = 0;
    uint32_t pressTime = 0;
    int pressX = 0, pressY = 0;
    bool buttonDown = false;
    bool dragging = false;
};

class CShopGump : public CGump {
public:
    static constexpr int GUMP_ID = 48;
    static constexpr int BUY_ART = 2160, SELL_ART = 2162;
    static constexpr int BAR_ART = 57;
    static constexpr int THUMB_ART = 2088;
    static constexpr int STOCK_LAYER = 26, RESALE_LAYER = 27;
    static constexpr int MAX_AMOUNT = 999;
    static constexpr int ROW_FONT = 9;
    static constexpr int NUMBER_HUE = 543, SELECTED_HUE = 33;
    static constexpr render::Pixel LABEL_COLOUR = 0x34E4, SELECTED_COLOUR = 0x4800;
    static constexpr int TEXT_WIDTH = 110;
    static constexpr int BAND = 44;
    static constexpr int BAR_SPACE = 18;
    static constexpr int BUY_X = 150, BUY_Y = 5;
    static constexpr int SELL_X = 100, SELL_Y = 0;
    static constexpr int BILL_DX = 170, BILL_DY = 214;

    // One line of the shopping list, in the order first chosen.
    struct Choice {
        uint8_t layer = 0;  // buy: 26 or 27
        int sellIndex = -1; // sell: the entry
        uint32_t serial = 0;
        uint16_t amount = 0;
    };
    // One row of the list: an item of a vendor container (buy) or a sell entry. Rows are made
    // afresh for each call and never kept, so the item is a plain pointer.
    struct Row {
        CDynamicObj* item = nullptr; // kept raw: rows live within one call
        uint8_t layer = 0;
        int sellIndex = -1;
        uint32_t serial = 0;
    };

    // Buy mode for a vendor mobile (its layer-26 container must exist), or sell mode with the
    // entries the server offered.
    CShopGump(int x, int y, CMobile* vendor);
    CShopGump(int x, int y, CMobile* vendor, const std::vector<SellEntry>& entries);
    ~CShopGump() override;

    // Opens the buy pair of a vendor after closing every vendor window; null when the vendor has
    // no stock container.
    static CShopGump* OpenBuy(CMobile* vendor);
    // Opens the sell pair after closing the vendor's own vendor window; the bill comes to the front.
    static CShopGump* OpenSell(CMobile* vendor, const std::vector<SellEntry>& entries);
    // The server's 0x3B: close (0) every vendor window of the vendor, or empty its shopping list
    // and repaint it with its bill (1).
    static void CloseFor(uint32_t vendor);
    static void RefreshFor(uint32_t vendor);
    // An item entered or left a container: the buy windows of that container's vendor follow.
    static void VendorContainerChanged(CContainerObj* container, CDynamicObj* item);
    // Whether an open vendor window offers or has chosen the serial; a property list of it arrived.
    static bool AnyHolds(uint32_t serial);
    static void PropertiesArrived(uint32_t serial);

    void Redraw();
    // Buy mode: an item of the vendor changed its amount or went away.
    void OnVendorItemChanged(uint32_t serial);
    uint16_t GetAvailableAmount(uint32_t serial);
    uint16_t GetChosenAmount(uint32_t serial) const;
    // Adds `delta` of a row's item to the shopping list (negative takes away), within what is
    // offered, 1 of a resale item and 999 in all.
    void AddToList(uint8_t layer, int sellIndex, uint32_t serial, int delta);
    int RepeatStep() { return ShopRepeatStep(auxWord); }
    uint32_t Total();
    void SendOffer();
    void ScrollBy(int rows);
    CBillGump* Bill() const;
    CMobile* Vendor() const;
    const CObj* ShownObject() const override;
    CContainerObj* LayerContainer(int layer) const;
    std::vector<Row> Rows() const;
    // The row text: the cached property name, or the localized text of a text id, with the price.
    static std::u16string RowText(uint32_t serial, const std::string& name, uint32_t price);
    // The localized name a row text is built from; empty for a plain name.
    static std::u16string LocalizedName(uint32_t serial, const std::string& name);
    // The height the hit tests give a row's text: a localized name measured as wide text, a plain
    // one in its 8-bit form with the row font (0 with `localizedOnly`), both wrapped at 100 pixels.
    static int HitTextHeight(uint32_t serial, const std::string& name, uint32_t price, bool localizedOnly);
    // The row under a window point, -1 for none.
    int RowAt(int x, int y);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnScroll(int position, int range, CGump* child) override;
    // The bill comes up with its shop, just under it.
    void BringToFront(bool keepFocus) override;
    // Drops are taken only to be refused.
    bool AcceptsDrop() override { return true; }
    bool IsShopGump() override { return true; }

    bool sellMode = false;
    KeptPtr<CMobile> vendor;
    uint32_t vendorSerial = 0;
    render::Rect listArea{30, 58, 228, 236}; // right and bottom inclusive
    int firstRow = 0;
    uint32_t selectedSerial = 0;
    int selectedSellIndex = 0;
    std::vector<SellEntry> sellEntries;
    std::vector<Choice> choices;
    KeptPtr<CThumbGump> thumb;
    KeptPtr<CBillGump> bill;
    VendorClick click;
    int rowPressed = -1;
    // The bill's second buy-mode number: the low 16 bits of the player's gold, taken from each
    // status message of the player.
    uint16_t billSecondNumber = 0;

private:
    void Init(int x, int y);
    void Select(int row);
    void MoveBill();
    int RowHeight(const Row& row);
    uint32_t PriceOf(const Choice& c) const;
    CDynamicObj* ItemOf(const Choice& c) const;
};

class CBillGump : public CGump {
public:
    static constexpr int BUY_ART = 2161, SELL_ART = 2163;
    static constexpr int PLUS_ART = 55, MINUS_ART = 56;
    static constexpr int ROW_HEIGHT = 35;
    static constexpr int SIGNATURE_FONT = 5;
    static constexpr int SIGNATURE_X = 74, SIGNATURE_Y = 194;
    static constexpr int SIGNATURE_MAX = 124;
    static constexpr int SIGNATURE_STEP = 6;

    CBillGump(int x, int y, CShopGump* shop);
    ~CBillGump() override;

    void Redraw();
    void ScrollBy(int rows);
    void Clear();
    void StartSigning();
    // The entry a row button carries changes by the repeat step.
    void Step(uint32_t serial, int sign);
    CShopGump* Shop() const;
    // The signature's full width in pixels.
    static int SignatureWidth(const std::string& name);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnScroll(int position, int range, CGump* child) override;
    void Update() override;
    // Drops are taken only to be refused.
    bool AcceptsDrop() override { return true; }
    bool IsBillGump() override { return true; }

    bool sellMode = false;
    KeptPtr<CShopGump> shop;
    int firstChoice = 0;
    uint32_t total = 0;
    render::Rect listArea{17, 66, 243, 156};
    KeptPtr<CThumbGump> thumb;
    bool signing = false;
    int revealWidth = 0;
    VendorClick click;
    int rowPressed = -1;

private:
    void PlaceRowButtons();
    void DrawSignature();
    int ChoiceAt(int x, int y);
};
