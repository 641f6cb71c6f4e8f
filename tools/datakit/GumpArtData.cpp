#include "datakit/GumpArtData.h"

#include "datakit/TypeFonts.h"

#include <algorithm>
#include <map>

namespace datakit {

namespace gump_art_data {

constexpr uint16_t GumpRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}

Image Draw(int w, int h, PixelPainter colour)
{
    Image image{w, h, {}};
    image.pixels.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels.push_back(colour(x, y));
    return image;
}

// A colour a few levels lighter (or darker, for negative steps), each channel kept in range.
uint16_t Shade(uint16_t colour, int steps)
{
    auto channel = [&](int shift) { return std::clamp(((colour >> shift) & 31) + steps, 0, 31); };
    const uint16_t shaded = static_cast<uint16_t>(channel(10) << 10 | channel(5) << 5 | channel(0));
    return shaded ? shaded : uint16_t(1);
}

// A filled box with a light top-left and a dark bottom-right edge; a button large enough for a
// word gets a second, softer edge and a fill that darkens downwards, so that it reads as raised
// (or, sunken, as pressed in). Panels keep a flat fill for the text and pictures on them.
Image Bevel(int w, int h, uint16_t fill, bool sunken = false)
{
    const uint16_t light = GumpRgb(28, 28, 28), dark = GumpRgb(6, 6, 6);
    const bool deep = w >= 16 && h >= 16 && h <= 48;
    return Draw(w, h, [=](int x, int y) {
        const bool topLeft = x == 0 || y == 0;
        const bool bottomRight = x == w - 1 || y == h - 1;
        if (topLeft)
            return sunken ? dark : light;
        if (bottomRight)
            return sunken ? light : dark;
        if (deep && (x == 1 || y == 1))
            return Shade(fill, sunken ? -5 : 5);
        if (deep && (x == w - 2 || y == h - 2))
            return Shade(fill, sunken ? 5 : -5);
        if (!deep)
            return fill;
        const int slope = ((h / 2 - y) * 4) / h;
        return Shade(fill, sunken ? -slope : slope);
    });
}

// A triangle pointing up or down inside a w x h box; the rest transparent.
Image Arrow(int w, int h, bool up, uint16_t colour)
{
    return Draw(w, h, [=](int x, int y) {
        const int row = up ? y : h - 1 - y;
        const int half = (row * w) / (2 * h);
        return (x >= w / 2 - half - 1 && x <= w / 2 + half) ? colour : uint16_t(0);
    });
}

Image ArrowPiece(int w, int h, int colour, bool up)
{
    return Arrow(w, h, up, static_cast<uint16_t>(colour));
}

// A round-cornered cap shape for the highlight bar: the outer corner pixels stay transparent.
Image Cap(int w, int h, bool left, uint16_t colour)
{
    return Draw(w, h, [=](int x, int y) {
        const int edge = left ? x : w - 1 - x;
        const bool corner = edge == 0 && (y == 0 || y == h - 1);
        return corner ? uint16_t(0) : colour;
    });
}

// A check box: a bevelled square, with a cross when checked.
Image CheckBox(bool checked, uint16_t fill, uint16_t mark)
{
    Image box = Bevel(14, 14, fill, true);
    if (checked)
        for (int i = 3; i < 11; ++i) {
            box.pixels[size_t(i) * 14 + size_t(i)] = mark;
            box.pixels[size_t(i) * 14 + size_t(13 - i)] = mark;
        }
    return box;
}

// A band of a frame's centre: its colour from the band above it (or the top) down to `bottom`.
struct CentreBand {
    int bottom = 0;
    uint16_t colour = 0;
};

// What a frame's centre is: its tone as it stands (slate for light text, a mid tone for a frame
// that carries both dark and light text), and, for a frame whose panes see different rows of it,
// up to two bands across its first rows, top down. A banded tile is made tall, so that the bands
// show once, at the top of every pane.
struct CentreLook {
    uint16_t tone = 0; // 0: slate in the frame's tint
    CentreBand bands[2] = {};
    int height = 0; // the tile's height when it is not square
};

// Nine pieces of a frame: bronze corner studs, a dark wooden border with a light inner rim and
// the centre. `tint` names the channels that are a little stronger in this frame, so that each
// frame (and each of its pieces) still shows as itself.
void AddNinePieces(std::map<int, Image>& art, int base, int corner, int edge, int centre, uint16_t tint,
                   const CentreLook& look = {})
{
    auto tinted = [tint](int r, int g, int b) {
        return GumpRgb(r + ((tint >> 10) & 31 ? 3 : 0), g + ((tint >> 5) & 31 ? 3 : 0),
                       b + (tint & 31 ? 3 : 0));
    };
    const uint16_t cornerColour = tinted(22, 16, 6);
    const uint16_t centreColour = look.tone ? look.tone : tinted(4, 5, 7);
    // Across the border: the outer edge dark, the wood, then the light rim by the centre.
    auto wood = [=](int across, int along) -> uint16_t {
        if (across == 0)
            return GumpRgb(3, 2, 1);
        if (across == corner - 1)
            return GumpRgb(24, 20, 12);
        return Shade(tinted(12, 8, 4), (along * 5 + across * 3) % 7 == 0 ? 2 : 0);
    };
    auto middle = [=](int x, int y) {
        // The first band's grain is darker than its ground, every other tone's lighter.
        const CentreBand* band = y < look.bands[0].bottom   ? &look.bands[0]
                                 : y < look.bands[1].bottom ? &look.bands[1]
                                                            : nullptr;
        const uint16_t tone = band ? band->colour : centreColour;
        return (x * 7 + y * 13) % 11 == 0 ? Shade(tone, band == &look.bands[0] ? -1 : 1) : tone;
    };
    // The four corners are the same bevelled stud; each edge runs from the dark outside in.
    const Image stud = Bevel(corner, corner, cornerColour);
    for (int i : {0, 2, 6, 8})
        art[base + i] = stud;
    art[base + 1] = Draw(edge, corner, [=](int x, int y) { return wood(y, x); });
    art[base + 3] = Draw(corner, edge, [=](int x, int y) { return wood(x, y); });
    art[base + 4] = Draw(centre, look.height ? look.height : centre, middle);
    art[base + 5] = Draw(corner, edge, [=](int x, int y) { return wood(corner - 1 - x, y); });
    art[base + 7] = Draw(edge, corner, [=](int x, int y) { return wood(corner - 1 - y, x); });
}

// A top corner piece made larger than the frame's border, opaque throughout: the corner look at
// its outer corner, the top edge and the side edge tiled along their bands as a frame would tile
// them, the centre over the rest. A frame painted with it looks as one painted with the small
// corner, while the piece's size is what the windows that measure it lay themselves out by.
// Lists hit-test their rows against the pixels of their frame's top-left piece, so the kit makes
// that piece the size of the list that uses it (3000 the profession window's skill list, 3500 the
// appearance screen's colour panels); a larger piece would take presses meant for the windows
// beside the list.
void SpreadCorner(std::map<int, Image>& art, int base, int w, int h, bool right = false)
{
    const Image corner = art[base + (right ? 2 : 0)], top = art[base + 1], side = art[base + (right ? 5 : 3)],
                centre = art[base + 4];
    art[base + (right ? 2 : 0)] = Draw(w, h, [&](int x, int y) {
        // Measured from the piece's outer side, so the right corner is the left one mirrored.
        const int out = right ? w - 1 - x : x;
        const auto fromOuter = [&](const Image& piece) { return right ? piece.width - 1 - out : out; };
        if (out < corner.width && y < corner.height)
            return corner.at(fromOuter(corner), y);
        if (y < top.height)
            return top.at((right ? x : x - corner.width) % top.width, y);
        if (out < side.width)
            return side.at(fromOuter(side), (y - corner.height) % side.height);
        return centre.at((x - (right ? 0 : side.width)) % centre.width, (y - top.height) % centre.height);
    });
}

std::map<int, Image> BuildArt()
{
    using Ids = FrameworkGumpIds;
    std::map<int, Image> art;
    // The one-line boxes on this frame (the mail subject, the pick lists, the profession labels)
    // are 26 to 34 pixels high and put their text inside the left and top border, so the border
    // stays thin enough to leave an 18-pixel line inside 26 pixels. Its text boxes (the help
    // pages, the descriptions, the subject) write dark and in pure blue (links); its fields and
    // lists (the account fields, the character names, the pick lists, the skill list) in light
    // hues, from the first rows of the centre on, the same rows the text boxes show. One mid grey
    // serves both: the dark text and white more than four to one, the light hues near four, the
    // links only two (no grey sets off both pure blue and the light hues; the names and fields,
    // which every player reads, come first).
    static constexpr int PLAIN_BORDER = 4;
    AddNinePieces(art, Ids::FRAME_PLAIN, PLAIN_BORDER, 8, 16, 0, {.tone = GumpRgb(14, 15, 16)});
    // Ornaments: top, left, right, bottom pairs, as thick as the border they sit on.
    static constexpr BevelArt boxes[] = {
        {Ids::FRAME_PLAIN + 11, 12, PLAIN_BORDER, 31, 0, 31},
        {Ids::FRAME_PLAIN + 12, 10, PLAIN_BORDER, 0, 31, 31},
        {Ids::FRAME_PLAIN + 13, PLAIN_BORDER, 12, 31, 0, 31},
        {Ids::FRAME_PLAIN + 14, PLAIN_BORDER, 10, 0, 31, 31},
        {Ids::FRAME_PLAIN + 15, PLAIN_BORDER, 12, 31, 0, 31},
        {Ids::FRAME_PLAIN + 16, PLAIN_BORDER, 10, 0, 31, 31},
        {Ids::FRAME_PLAIN + 17, 12, PLAIN_BORDER, 31, 0, 31},
        {Ids::FRAME_PLAIN + 18, 10, PLAIN_BORDER, 0, 31, 31},
    };
    AddBevels(art, boxes);
    SpreadCorner(art, Ids::FRAME_PLAIN, 200, 216);
    // The lists and boxes drawn on it write in the darkest colour (the mailbox's rows), in light
    // hues (the shard list, the waiting box) and, in the mail and page text boxes, dark, green
    // (quoted mail) and blue (links). The lists tile the centre by its own height, the text boxes
    // by the shortest of the three middle pieces (the side edges' six pixels), so each sees a
    // different part of a tall centre: its first six rows near white, which sets off the dark,
    // green and blue text of the boxes, and below them a grey halfway in brightness (as bright as
    // a grey of 110), which sets off the lists' dark and light text about four to one. The lists
    // put their first line nine rows down: the mailbox its mid-grey heading, which no grey sets
    // off, the shard list its first light row. A dark band from the sixth row to the fifteenth
    // sets off both, nearly four and thirteen to one, and ends above the waiting box's text, 15
    // pixels below the top of this frame: so the top edge is two pixels thin (its dark outside
    // and light rim).
    AddNinePieces(art, Ids::FRAME_INNER, 6, 6, 12, 0x0010,
                  {.tone = GumpRgb(13, 14, 18),
                   .bands = {{6, GumpRgb(28, 28, 27)}, {15, GumpRgb(4, 4, 5)}},
                   .height = 1024});
    art[Ids::FRAME_INNER + 1] =
        Draw(6, 2, [](int, int y) { return y == 0 ? GumpRgb(3, 2, 1) : GumpRgb(24, 20, 12); });
    SpreadCorner(art, Ids::FRAME_INNER, 132, 42);
    AddNinePieces(art, Ids::FRAME_OUTER, 10, 10, 20, 0x0200);
    // The waiting box puts its text 44 pixels in from the top-left and sizes itself from the
    // top-left corner, so a 44-pixel one centres the text place in the box and leaves room below
    // it for the button; the inner frame starts 15 pixels outside the text place, clear of the
    // border. The messenger's windows measure the top-right corner instead: their body text starts
    // half its width in and just below it, their titled windows put panes and header lines 5
    // pixels below it under a title at y 16, and their buttons stand its height above the bottom.
    // 30 pixels keep the panes clear of the title and that text clear of the 14-pixel border, leave
    // the least box (150 x 100) a line above its button and the mahjong table's 140-pixel-high
    // question two.
    // The messenger's windows step their middle rows by the side edges' ten pixels, and write
    // dark (titles, header lines, notices) and near white (the reply window's quoting choice):
    // the first ten rows of a tall centre, which are all they show, are a dark parchment that sets
    // off both about four to one or more. The windows that tile the centre by its height (the
    // options, the help window, the boxes of the front end) show those rows as a band under the
    // top edge, under the help window's bright green title, which the dark parchment sets off
    // three to one. Below it they write dark (the options) and in pale hues (the character
    // selection's title, the delete question, the profession window's statistics), so the rest is
    // a parchment of a middle tone, a little lighter than the band, that sets off both near four
    // to one.
    AddNinePieces(art, Ids::WAIT_FRAME, 14, 10, 24, 0x4000,
                  {.tone = GumpRgb(16, 14, 10), .bands = {{25, GumpRgb(15, 13, 10)}}, .height = 1024});
    SpreadCorner(art, Ids::WAIT_FRAME, 44, 44);
    SpreadCorner(art, Ids::WAIT_FRAME, 30, 30, true);
    AddNinePieces(art, Ids::POPUP_FRAME, 12, 12, 16, 0x0400);

    art[Ids::BAR + 0] = Bevel(6, 20, GumpRgb(10, 20, 10));
    art[Ids::BAR + 1] =
        Draw(8, 20, [](int, int y) { return y == 0 ? GumpRgb(28, 28, 28) : GumpRgb(12, 22, 12); });
    art[Ids::BAR + 2] = Bevel(6, 20, GumpRgb(10, 20, 10));

    art[Ids::LIST_FRAME + 0] = Bevel(150, 12, GumpRgb(18, 14, 8));
    for (int i = 1; i <= 3; ++i)
        art[Ids::LIST_FRAME + i] = Draw(136, 14, [i](int x, int) {
            return x < 2 || x > 133 ? GumpRgb(18, 14, 8) : GumpRgb(4, 4, 6 + i);
        });
    art[Ids::LIST_FRAME + 4] = Bevel(150, 12, GumpRgb(18, 14, 8));
    art[Ids::HIGHLIGHT_CAPS + 0] = Cap(5, 14, true, GumpRgb(31, 31, 31));
    art[Ids::HIGHLIGHT_CAPS + 1] = Cap(5, 14, false, GumpRgb(31, 31, 31));

    static constexpr BevelArt boxes2[] = {
        {Ids::YESNO_BACKGROUND, 180, 110, 14, 10, 6}, {Ids::NO_BUTTON + 0, 40, 20, 24, 4, 4},
        {Ids::NO_BUTTON + 1, 40, 20, 16, 2, 2, true}, {Ids::NO_BUTTON + 2, 40, 20, 30, 8, 8},
        {Ids::YES_BUTTON + 0, 40, 20, 4, 24, 4},      {Ids::YES_BUTTON + 1, 40, 20, 2, 16, 2, true},
        {Ids::YES_BUTTON + 2, 40, 20, 8, 30, 8},
    };
    AddBevels(art, boxes2);
    LabelButton(art, Ids::NO_BUTTON, Ids::NO_BUTTON + 1, Ids::NO_BUTTON + 2, "No");
    LabelButton(art, Ids::YES_BUTTON, Ids::YES_BUTTON + 1, Ids::YES_BUTTON + 2, "Yes");
    // A push button with a transparent notch, so the pixel hit test has a hole to miss.
    for (int i = 0; i < 3; ++i) {
        Image b = Bevel(60, 20, GumpRgb(6 + i * 8, 6 + i * 4, 20), i == 1);
        for (int y = 8; y < 12; ++y)
            for (int x = 0; x < 3; ++x)
                b.pixels[size_t(y) * 60 + size_t(x)] = 0;
        art[Ids::PUSH_BUTTON + i] = b;
    }
    static constexpr SizedArt sizedArts[] = {
        {Ids::ARROW_UP, 12, 12, GumpRgb(26, 26, 10), true},
        {Ids::ARROW_UP + 1, 12, 12, GumpRgb(31, 31, 20), true},
        {Ids::ARROW_DOWN, 12, 12, GumpRgb(26, 26, 10), false},
        {Ids::ARROW_DOWN + 1, 12, 12, GumpRgb(31, 31, 20), false},
    };
    AddSized(art, sizedArts, ArrowPiece);

    // The narrow drop field is 75 wide: the layouts that use it as a button (the skills window's
    // "New Group" left of the view switches, a house tool's rows of buttons 120 apart, the help
    // window's row of four) and as a macro step's action field beside its argument field leave
    // no more room than that. The field is 85 wide: the menu bar lines up four of them and three
    // drop fields as its buttons, the last of them at three times (field + drop field + 10), and
    // all seven stay inside its 610-pixel strip only while the field is at most 88 wide.
    static constexpr BevelArt boxes3[] = {
        {Ids::FIELD, 85, 24, 20, 18, 14, true},
        {Ids::FIELD + 1, 85, 24, 26, 24, 16, true},
        {Ids::DROP_FIELD_A, 75, 22, 18, 18, 22, true},
        {Ids::DROP_FIELD_B, 170, 22, 18, 22, 18, true},
    };
    AddBevels(art, boxes3);
    art[Ids::DROP_ARROW] = Arrow(8, 6, false, GumpRgb(31, 20, 0));

    static constexpr BevelArt boxes4[] = {
        {Ids::EDIT_LIST, 180, 250, 10, 10, 12, true},
        {Ids::EDIT_LIST_FILLED, 180, 250, 14, 14, 20, true},
        {Ids::EDIT_LINE, 136, 28, 12, 12, 16},
    };
    AddBevels(art, boxes4);

    art[Ids::CHECK_BOX + 0] = CheckBox(false, GumpRgb(24, 24, 24), 0);
    art[Ids::CHECK_BOX + 1] = CheckBox(true, GumpRgb(24, 24, 24), GumpRgb(2, 2, 20));
    art[Ids::CHECK_BOX_DISABLED + 0] = CheckBox(false, GumpRgb(14, 14, 14), 0);
    art[Ids::CHECK_BOX_DISABLED + 1] = CheckBox(true, GumpRgb(14, 14, 14), GumpRgb(8, 8, 8));
    art[Ids::CHECK_BOX_HOVER + 0] = CheckBox(false, GumpRgb(30, 30, 16), 0);
    art[Ids::CHECK_BOX_HOVER + 1] = CheckBox(true, GumpRgb(30, 30, 16), GumpRgb(2, 2, 20));
    static constexpr BevelArt boxes5[] = {
        {Ids::THUMB, 12, 16, 20, 16, 4},
        {Ids::THUMB + 1, 12, 16, 28, 24, 8},
    };
    AddBevels(art, boxes5);

    for (int i = 0; i < 3; ++i) {
        // Normal, hover, pressed: the pressed look sunken.
        // Low enough that the button, set twice its height above the waiting box's bottom, stays
        // below the box's text place and its inner frame.
        art[Ids::WAIT_BUTTON + i] = Bevel(60, 14, GumpRgb(20 + i * 4, 16 + i * 4, 4), i == 2);
        art[Ids::OK_BUTTON + i] = Bevel(60, 14, GumpRgb(4, 16 + i * 4, 20 + i * 4), i == 2);
    }
    LabelButton(art, Ids::WAIT_BUTTON, Ids::WAIT_BUTTON + 2, Ids::WAIT_BUTTON + 1, "Cancel");
    LabelButton(art, Ids::OK_BUTTON, Ids::OK_BUTTON + 2, Ids::OK_BUTTON + 1, "OK");

    static constexpr SizedArt sizedArts2[] = {
        {Ids::POPUP_ARROW, 14, 10, GumpRgb(26, 22, 8), false},
        {Ids::POPUP_ARROW_PRESSED, 14, 10, GumpRgb(31, 31, 16), false},
    };
    AddSized(art, sizedArts2, ArrowPiece);

    // The down arrow is also the chat window's menu button, whose height is the height of the
    // conference and command headers beside it: 18 pixels hold one line of the chat font (at least
    // 18 high), so a header shows its whole line. The up arrow matches it.
    static constexpr BevelArt boxes6[] = {
        {Ids::CHAT_ARROW_UP, 12, 18, 10, 14, 24},   {Ids::CHAT_ARROW_UP + 1, 12, 18, 6, 10, 18, true},
        {Ids::CHAT_ARROW_DOWN, 12, 18, 24, 14, 10}, {Ids::CHAT_ARROW_DOWN + 1, 12, 18, 18, 10, 6, true},
        {Ids::CHAT_THUMB, 12, 10, 26, 26, 26},
    };
    AddBevels(art, boxes6);
    for (int pressed : {0, 1}) {
        MarkArrow(art[Ids::CHAT_ARROW_UP + pressed], true, GumpRgb(30, 30, 24), pressed);
        MarkArrow(art[Ids::CHAT_ARROW_DOWN + pressed], false, GumpRgb(30, 30, 24), pressed);
    }
    MarkGrip(art[Ids::CHAT_THUMB], GumpRgb(12, 12, 12));
    art[Ids::CHAT_BORDER_H] =
        Draw(8, 4, [](int x, int) { return x % 4 ? GumpRgb(16, 8, 20) : GumpRgb(28, 20, 30); });
    art[Ids::CHAT_BORDER_V] =
        Draw(4, 8, [](int, int y) { return y % 4 ? GumpRgb(16, 8, 20) : GumpRgb(28, 20, 30); });

    art[Ids::TOOLTIP_BACKGROUND] =
        Draw(16, 16, [](int x, int y) { return GumpRgb(8 + (x + y) % 4, 8, 4 + (x * y) % 6); });
    return art;
}

const std::map<int, Image>& Art()
{
    static const std::map<int, Image> art = BuildArt();
    return art;
}

} // namespace gump_art_data

uint16_t KitColour(int r, int g, int b)
{
    return gump_art_data::GumpRgb(r, g, b);
}

Image PaintImage(int w, int h, PixelPainter colour)
{
    return gump_art_data::Draw(w, h, colour);
}

Image BevelImage(int w, int h, uint16_t fill, bool sunken)
{
    return gump_art_data::Bevel(w, h, fill, sunken);
}

void AddBevels(std::map<int, Image>& art, std::span<const BevelArt> boxes)
{
    for (const BevelArt& box : boxes)
        art[box.id] = BevelImage(box.width, box.height, KitColour(box.r, box.g, box.b), box.sunken);
}

void AddSized(std::map<int, Image>& art, std::span<const SizedArt> pieces, SizedPainter draw)
{
    for (const SizedArt& piece : pieces)
        art[piece.id] = draw(piece.width, piece.height, piece.value, piece.flag);
}

void AddGumpArt(Installation& inst, const std::map<int, Image>& art)
{
    for (const auto& [id, image] : art) {
        const GumpRecord r = EncodeGumpArt(image);
        inst.addRecord(11, 12, id, r.bytes, static_cast<int32_t>(r.extra));
    }
}

Image PictureIn(const std::map<int, Image>& art, int gumpId)
{
    const auto it = art.find(gumpId);
    return it == art.end() ? Image{} : it->second;
}

Image FrameworkGumpPicture(int gumpId)
{
    return PictureIn(gump_art_data::Art(), gumpId);
}

void AddFrameworkGumpArt(Installation& inst)
{
    AddGumpArt(inst, gump_art_data::Art());
}

} // namespace datakit
