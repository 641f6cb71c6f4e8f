#include "datakit/ScrollWindowArt.h"

#include "datakit/GumpArtData.h"
#include "datakit/TypeFonts.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace datakit {

namespace scroll_art {

using Ids = ScrollArtIds;

// The journal writes on the parchment in light ink, the tips, profile, bulletin and help-request
// windows in dark ink: so it is an old, weathered one, about a fifth as bright as white, on which
// the strokes of both inks stand out about four to one (their anti-aliased edges, halfway to the
// ground, about two).
const uint16_t PARCHMENT = KitColour(16, 14, 9);
const uint16_t DARK_INK = KitColour(5, 3, 1);

// A colour a number of levels lighter (or darker), each channel kept in range and never 0.
uint16_t Lighter(uint16_t colour, int steps)
{
    auto channel = [&](int shift) { return std::clamp(((colour >> shift) & 31) + steps, 1, 31); };
    return static_cast<uint16_t>(channel(10) << 10 | channel(5) << 5 | channel(0));
}

// The parchment between the rolls: worn darker towards its left and right edges only, every row
// alike, so the middle pieces stacked one on another meet without a line between them.
uint16_t Sheet(int x, int w)
{
    const int fromEdge = std::min(x, w - 1 - x);
    if (fromEdge == 0)
        return KitColour(8, 6, 3);
    if (fromEdge < 3)
        return Lighter(PARCHMENT, fromEdge - 4);
    return PARCHMENT;
}

// A roll of the scroll, `rows` high: a cylinder lit from above, darkest at its upper and lower
// edges, its ends rounded off.
uint16_t Roll(int x, int y, int w, int rows)
{
    const int fromEnd = std::min(x, w - 1 - x);
    const bool edgeRow = y == 0 || y == rows - 1;
    if (fromEnd == 0 && edgeRow)
        return 0;
    const double across = (y + 0.5) / rows; // 0 at the top edge, 1 at the bottom
    const double light = std::sin(across * 3.14159) * (1.0 - 0.35 * across);
    const int steps = static_cast<int>(std::lround(-9 + 15 * light)) - (fromEnd < 2 ? 3 : 0);
    return Lighter(PARCHMENT, steps);
}

// The three pieces: the top one opens with a roll and the shadow it casts, the bottom one ends
// with a roll under the shadow of the sheet's lower edge curling into it.
Image Piece(int h, int rollTop, int rollRows)
{
    constexpr int W = Ids::SCROLL_WIDTH;
    return PaintImage(W, h, [=](int x, int y) -> uint16_t {
        if (rollRows && y >= rollTop && y < rollTop + rollRows)
            return Roll(x, y - rollTop, W, rollRows);
        const bool shadow = rollRows && (y == rollTop + rollRows || y == rollTop - 1);
        const uint16_t sheet = Sheet(x, W);
        return shadow ? Lighter(sheet, -4) : sheet;
    });
}

// A window's name on the parchment in dark ink, in the largest title face that fits.
Image Title(int w, int h, const char* text)
{
    Image image = PaintImage(w, h, [](int, int) -> uint16_t { return 0; });
    int font = 8;
    for (int f : {2, 7, 8})
        if (LabelWidth(f, text) <= w && LabelHeight(f) <= h) {
            font = f;
            break;
        }
    DrawLabelCentred(image, font, text, 0, 0, w, h, DARK_INK);
    return image;
}

// A window folded away: a rolled scroll with the window's name on it.
Image Minimised(const char* name)
{
    constexpr int W = 100, H = 24;
    Image image = PaintImage(W, H, [](int x, int y) -> uint16_t { return Roll(x, y, W, H); });
    DrawLabelCentred(image, 8, name, 0, 0, W, H, DARK_INK);
    return image;
}

// A small bronze tab, as the minimise and resize handles are.
Image Tab(int lighter)
{
    return BevelImage(20, 14, Lighter(KitColour(20, 15, 6), lighter));
}

// The resize handle's mark: two short ridges, as a grip to pull.
void MarkResize(Image& image, uint16_t ink)
{
    for (int y : {5, 8})
        for (int x = 6; x < image.width - 6; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] = ink;
}

// A check box pressed into the parchment; checked, a cross of dark ink two pixels thick.
Image Box(bool checked)
{
    Image box = BevelImage(14, 14, Lighter(PARCHMENT, 6), true);
    if (checked)
        for (int i = 3; i <= 10; ++i)
            for (int x : {i, std::min(i + 1, 10), 13 - i, std::max(12 - i, 3)})
                box.pixels[static_cast<size_t>(i) * 14 + static_cast<size_t>(x)] = DARK_INK;
    return box;
}

std::map<int, Image> BuildArt()
{
    std::map<int, Image> art;
    // The pieces are 60, 40 and 60 high: the windows lay their controls out by those heights.
    const int roll = Ids::ROLL_ROWS - 1;
    art[Ids::SCROLL] = Piece(60, 0, roll);
    art[Ids::SCROLL + 1] = Piece(Ids::SCROLL_MIDDLE_HEIGHT, 0, 0);
    art[Ids::SCROLL + 2] = Piece(60, 60 - roll, roll);

    // Titles, each as wide as its window centres it: the journal's at x 111, the tips' at 127,
    // the notice's at 112 of a 304-wide window, the new message's at 97 of a 300-wide one.
    art[Ids::JOURNAL_TITLE] = Title(82, 18, "Journal");
    art[Ids::TIPS_TITLE] = Title(50, 18, "Tips");
    art[Ids::NOTICE_TITLE] = Title(80, 18, "Notice");
    art[Ids::MESSAGE_TITLE] = Title(106, 16, "New Message");
    art[Ids::JOURNAL_MINIMISED] = Minimised("Journal");
    art[Ids::TIPS_MINIMISED] = Minimised("Tips");
    art[Ids::NOTICE_MINIMISED] = Minimised("Notice");

    art[Ids::MINIMISE] = Tab(0);
    MarkMinimise(art[Ids::MINIMISE], DARK_INK);
    art[Ids::RESIZE] = Tab(0);
    art[Ids::RESIZE_HOVER] = Tab(5);
    for (int id : {Ids::RESIZE, Ids::RESIZE_HOVER})
        MarkResize(art[id], DARK_INK);

    // The buttons below the text end two rows into the bottom roll: 16 high.
    const uint16_t leather = KitColour(15, 9, 4);
    art[Ids::PREVIOUS] = BevelImage(58, 16, leather);
    art[Ids::NEXT] = BevelImage(48, 16, leather);
    art[Ids::REPLY] = BevelImage(50, 16, leather);
    art[Ids::POST] = BevelImage(50, 16, leather);
    LabelButton(art, Ids::PREVIOUS, -1, -1, "Previous");
    LabelButton(art, Ids::NEXT, -1, -1, "Next");
    LabelButton(art, Ids::REPLY, -1, -1, "Reply");
    LabelButton(art, Ids::POST, -1, -1, "Post");
    art[Ids::BOX] = Box(false);
    art[Ids::BOX_CHECKED] = Box(true);
    return art;
}

const std::map<int, Image>& Art()
{
    static const std::map<int, Image> art = BuildArt();
    return art;
}

} // namespace scroll_art

Image ScrollWindowPicture(int gumpId)
{
    return PictureIn(scroll_art::Art(), gumpId);
}

void AddScrollWindowArt(Installation& inst)
{
    AddGumpArt(inst, scroll_art::Art());
}

} // namespace datakit
