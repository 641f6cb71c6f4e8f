#include "datakit/GameWindowArt.h"

#include "datakit/GumpArtData.h"
#include "datakit/MobileDemo.h"
#include "datakit/TypeFonts.h"
#include "datakit/WorldDemo.h"

#include <algorithm>
#include <map>
#include <span>

namespace datakit {

namespace game_window_art {

constexpr uint16_t Colour(int r, int g, int b)
{
    return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}

// A box with a light border and a checked inside; the corners stay see-through.
Image Panel(int w, int h, uint16_t fill, uint16_t border)
{
    return PaintImage(w, h, [=](int x, int y) -> uint16_t {
        const bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
        if (corner)
            return 0;
        if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)
            return border;
        return ((x / 6 + y / 6) % 2) ? fill : static_cast<uint16_t>(fill + Colour(1, 1, 1));
    });
}

// A table of panels, drawn by one loop.
struct PanelArt {
    int id;
    int w, h;
    uint16_t fill, border;
};

void AddPanels(std::map<int, Image>& art, std::span<const PanelArt> panels)
{
    for (const PanelArt& panel : panels)
        art[panel.id] = Panel(panel.w, panel.h, panel.fill, panel.border);
}

// A figure: head, trunk and legs in grey (partial hues recolour it), the rest see-through.
Image Figure(int w, int h, bool wide)
{
    return PaintImage(w, h, [=](int x, int y) -> uint16_t {
        const int cx = w / 2;
        const bool head = (x - cx) * (x - cx) + (y - 20) * (y - 20) < 144;
        const int half = wide ? 26 : 20;
        const bool trunk = y >= 32 && y < h / 2 + 20 && x > cx - half && x < cx + half;
        const bool legs =
            y >= h / 2 + 20 && y < h - 4 && ((x > cx - 16 && x < cx - 3) || (x > cx + 3 && x < cx + 16));
        if (!head && !trunk && !legs)
            return 0;
        const int level = 14 + (y % 8);
        return Colour(level, level, level);
    });
}

// A worn item over the figure's trunk or head: a band of rows, grey or coloured.
Image Worn(int w, int h, int top, int bottom, int left, int right, uint16_t colour)
{
    return PaintImage(w, h, [=](int x, int y) -> uint16_t {
        return (y >= top && y < bottom && x >= left && x < right)
                   ? static_cast<uint16_t>(colour + ((x + y) % 3))
                   : uint16_t(0);
    });
}

// Leather with a faint grain, lit from the upper left.
uint16_t Leather(int x, int y, int light)
{
    const int grain = (x * 7 + y * 13) % 11 == 0 ? -1 : (x * 3 + y * 5) % 17 == 0 ? 1 : 0;
    return Colour(std::clamp(16 + light + grain, 0, 31), std::clamp(9 + light + grain, 0, 31),
                  std::clamp(4 + light / 2, 0, 31));
}

// The backpack's window: a leather bag with its flap thrown back at the top, where the bag's name
// is tooled, a stitched opening below it that the items lie in, and at the bottom the brass
// buckle that the window's minimise button covers (103-123, 161-180).
Image Backpack(int w, int h)
{
    constexpr int FLAP_BOTTOM = 44, BODY_TOP = 30;
    constexpr int OPEN_LEFT = 38, OPEN_TOP = 58, OPEN_RIGHT = 192, OPEN_BOTTOM = 162;
    Image image = PaintImage(w, h, [=](int x, int y) -> uint16_t {
        // The body: rounded at its bottom corners.
        const int inset = y > h - 12 ? (y - (h - 12)) : 0;
        const bool body = y >= BODY_TOP && x >= 6 + inset && x < w - 2 - inset;
        // The flap: a narrower band at the top, rounded at its top corners.
        const int round = y < 8 ? 8 - y : 0;
        const bool flap = y < FLAP_BOTTOM && x >= 24 + round && x < w - 20 - round;
        if (!body && !flap)
            return 0;
        if (flap) {
            const bool stitch =
                (y == 4 || y == FLAP_BOTTOM - 4 || x == 28 + round || x == w - 25 - round) && (x + y) % 4 < 2;
            const bool edge = y == FLAP_BOTTOM - 1 || y == 0;
            return edge ? Colour(6, 3, 1) : stitch ? Colour(26, 20, 10) : Leather(x, y, 3);
        }
        const bool opening = x >= OPEN_LEFT && x < OPEN_RIGHT && y >= OPEN_TOP && y < OPEN_BOTTOM;
        if (opening) {
            const bool rim = x == OPEN_LEFT || x == OPEN_RIGHT - 1 || y == OPEN_TOP || y == OPEN_BOTTOM - 1;
            return rim ? Colour(6, 3, 1) : Leather(x, y, -6);
        }
        const bool stitch = (x == OPEN_LEFT - 4 || x == OPEN_RIGHT + 3 || y == OPEN_BOTTOM + 4) &&
                            (x + y) % 4 < 2 && y > BODY_TOP + 4 && y < h - 8;
        return stitch ? Colour(26, 20, 10) : Leather(x, y, y < BODY_TOP + 3 ? -3 : 0);
    });
    // The buckle: a brass frame round the minimise button's place.
    for (int y = 163; y < 179; ++y)
        for (int x = 104; x < 122; ++x)
            if (x < 106 || x >= 120 || y < 165 || y >= 177)
                image.pixels[static_cast<size_t>(y) * w + x] = Colour(28, 22, 6);
    DrawLabelCentred(image, 2, "Backpack", 24, 6, w - 44, FLAP_BOTTOM - 12, Colour(29, 25, 16));
    return image;
}

// The backpack's minimised picture: a small bag with its name.
Image BagIcon(int w, int h)
{
    Image image = PaintImage(w, h, [=](int x, int y) -> uint16_t {
        const bool corner = (x < 3 || x >= w - 3) && (y < 3 || y >= h - 3);
        if (corner)
            return 0;
        if (x < 1 || y < 1 || x >= w - 1 || y >= h - 1)
            return Colour(6, 3, 1);
        return y < h / 3 ? Leather(x, y, 3) : Leather(x, y, 0);
    });
    DrawLabelCentred(image, 9, "Backpack", 0, 0, w, h, Colour(29, 25, 16));
    return image;
}

// The bank box's window: an iron-bound strongbox with its lid raised behind it, a brass plate on
// the lid that names it, and its open inside, where the items lie (18-162, 105-178).
Image BankBox(int w, int h)
{
    constexpr int LID_BOTTOM = 84, INSIDE_TOP = 92, INSIDE_BOTTOM = 184, WALL = 12;
    Image image = PaintImage(w, h, [=](int x, int y) -> uint16_t {
        const auto wood = [&](int light) {
            const int plank = (x / 30 + y / 40) % 2;
            return Colour(std::clamp(12 + light + plank, 0, 31), std::clamp(7 + light, 0, 31),
                          std::clamp(3 + light / 2, 0, 31));
        };
        const bool band = x % 60 < 5 || x >= w - 5;
        if (y < LID_BOTTOM) {
            const int inset = (LID_BOTTOM - y) / 12; // the lid leans back
            if (x < inset || x >= w - inset)
                return 0;
            if (y < 3 || y >= LID_BOTTOM - 3)
                return Colour(9, 9, 10);
            return band ? Colour(11, 11, 12) : wood(2);
        }
        if (y < INSIDE_TOP)
            return Colour(5, 3, 1); // the shadow under the lid's edge
        const bool inside = x >= WALL && x < w - WALL && y < INSIDE_BOTTOM;
        if (inside)
            return (y - INSIDE_TOP) % 16 == 15 ? Colour(9, 5, 2) : wood(0);
        if (y >= h - 3 || (!inside && (y - INSIDE_TOP) % 30 < 4))
            return Colour(9, 9, 10);
        return band ? Colour(11, 11, 12) : wood(-2);
    });
    // The plate and its name.
    constexpr int PLATE_X = 40, PLATE_Y = 22;
    const int plateW = w - 2 * PLATE_X, plateH = 34;
    for (int y = PLATE_Y; y < PLATE_Y + plateH; ++y)
        for (int x = PLATE_X; x < PLATE_X + plateW; ++x) {
            const bool rim =
                x < PLATE_X + 2 || y < PLATE_Y + 2 || x >= PLATE_X + plateW - 2 || y >= PLATE_Y + plateH - 2;
            image.pixels[static_cast<size_t>(y) * w + x] = rim ? Colour(20, 15, 3) : Colour(27, 22, 8);
        }
    DrawLabelCentred(image, 2, "Bank Box", PLATE_X, PLATE_Y, plateW, plateH, Colour(6, 4, 1));
    return image;
}

std::map<int, Image> BuildArt()
{
    using Ids = GameWindowGumpIds;
    using M = MobileDemo;
    std::map<int, Image> art;
    static constexpr PanelArt panelArts[] = {
        {Ids::CHEST, 150, 210, Colour(8, 6, 10), Colour(20, 16, 26)},
        {69, 20, 10, Colour(31, 20, 0), Colour(31, 31, 0)},
        {70, 20, 10, Colour(0, 20, 31), Colour(0, 31, 31)},
        {Ids::BOARD, 282, 230, Colour(4, 12, 4), Colour(10, 24, 10)},
        {Ids::JOURNAL, 20, 20, Colour(16, 14, 9), Colour(10, 7, 4)},
        {Ids::STATUS, 20, 20, Colour(10, 8, 5), Colour(28, 26, 20)},
    };
    AddPanels(art, panelArts);
    art[Ids::BAG] = Backpack(200, 190);
    art[Ids::BAG_MINIMISED] = BagIcon(60, 30);
    art[Ids::BANK_BOX] = BankBox(180, 196);
    art[Ids::BOARD_PIECE] = PaintImage(20, 20, [](int x, int y) -> uint16_t {
        const int dx = x - 10, dy = y - 10;
        return dx * dx + dy * dy < 90 ? Colour(20 + (x % 4), 20, 20) : uint16_t(0);
    });

    static constexpr PanelArt panelArts2[] = {
        {Ids::STACK, 170, 70, Colour(10, 10, 14), Colour(22, 22, 28)},
        {Ids::STACK_OK, 40, 20, Colour(4, 20, 4), Colour(10, 28, 10)},
        {Ids::STACK_OK + 1, 40, 20, Colour(2, 14, 2), Colour(6, 20, 6)},
        {Ids::STACK_THUMB, 10, 16, Colour(26, 20, 4), Colour(31, 28, 10)},
        {Ids::STACK_THUMB + 1, 10, 16, Colour(31, 26, 8), Colour(31, 31, 20)},
    };
    AddPanels(art, panelArts2);
    LabelButton(art, Ids::STACK_OK, Ids::STACK_OK + 1, -1, "OK");
    for (int look : {0, 1})
        MarkGrip(art[Ids::STACK_THUMB + look], Colour(12, 8, 2));

    static constexpr PanelArt panelArts3[] = {
        {Ids::PAPERDOLL, 260, 290, Colour(14, 12, 8), Colour(26, 22, 12)},
        {Ids::PAPERDOLL_OTHER, 260, 290, Colour(8, 12, 14), Colour(12, 22, 26)},
        {Ids::PAPERDOLL_MINIMISED, 60, 24, Colour(14, 12, 8), Colour(26, 22, 12)},
        {Ids::SCROLL, 14, 40, Colour(24, 22, 16), Colour(30, 28, 20)},
        {Ids::BADGE, 32, 32, Colour(28, 4, 4), Colour(31, 20, 20)},
        {Ids::ABILITY_ICON, 20, 20, Colour(4, 4, 28), Colour(20, 20, 31)},
    };
    AddPanels(art, panelArts3);
    // The title line starts at row 263 or 264 and is cut 22 rows above the background's bottom:
    // ten clear rows below the panel make room for a whole line of the title font, while the
    // window covers no more of the world than the panel does (clear pixels take no clicks).
    for (int id : {Ids::PAPERDOLL, Ids::PAPERDOLL_OTHER}) {
        Image& background = art[id];
        background.height += 10;
        background.pixels.resize(static_cast<size_t>(background.width) * background.height, 0);
    }
    // A paperdoll opens its own width from the screen's right edge, the width read from these.
    art[Ids::PAPERDOLL_PLACE] = art[Ids::PAPERDOLL];
    art[Ids::PAPERDOLL_OTHER_PLACE] = art[Ids::PAPERDOLL_OTHER];
    // The command buttons: help, then the six pairs with hover art, peace and war, status.
    for (int base : {2031, 2006, 2009, 2012, 2015, 2018, 2021, 2024, 2027})
        for (int i = 0; i < 3; ++i)
            art[base + i] = Panel(60, 22, Colour(6 + (base % 7) * 3, 8 + i * 6, 10 + (base % 5) * 4),
                                  Colour(28, 28, 28 - i * 6));
    static constexpr struct {
        int first;
        const char* word;
    } commands[] = {{2031, "Help"}, {2006, "Options"}, {2009, "Log Out"}, {2012, "Journal"}, {2015, "Skills"},
                    {2018, "Chat"}, {2021, "Peace"},   {2024, "War"},     {2027, "Status"}};
    for (const auto& c : commands)
        LabelButton(art, c.first, c.first + 1, c.first + 2, c.word);

    art[Ids::MALE_BODY] = Figure(120, 230, true);
    art[Ids::FEMALE_BODY] = Figure(120, 230, false);
    // The shirt: grey, so a partial hue recolours it; a female cut of its own.
    art[Ids::MALE_ITEM_BASE + M::SHIRT_BODY] = Worn(120, 230, 34, 130, 32, 88, Colour(18, 18, 18));
    art[Ids::FEMALE_ITEM_BASE + M::SHIRT_BODY] = Worn(120, 230, 34, 120, 40, 80, Colour(16, 16, 16));
    // The shroud has a female cut only: a man's shroud is drawn through the gump remapping.
    art[Ids::FEMALE_ITEM_BASE + M::SHROUD_BODY] = Worn(120, 230, 30, 200, 30, 90, Colour(14, 14, 14));
    art[Ids::MALE_ITEM_BASE + M::HAIR_BODY] = Worn(120, 230, 6, 16, 46, 74, Colour(20, 10, 2));
    art[Ids::MALE_ITEM_BASE + M::TORCH_BODY] = Worn(120, 230, 100, 150, 90, 104, Colour(31, 16, 0));
    art[Ids::MALE_ITEM_BASE + 926] = Worn(120, 230, 30, 180, 20, 100, Colour(6, 6, 20));
    return art;
}

const std::map<int, Image>& Art()
{
    static const std::map<int, Image> art = BuildArt();
    return art;
}

} // namespace game_window_art

Image GameWindowGumpPicture(int gumpId)
{
    return PictureIn(game_window_art::Art(), gumpId);
}

void AddGameWindowGumpArt(Installation& inst)
{
    AddGumpArt(inst, game_window_art::Art());
}

} // namespace datakit
