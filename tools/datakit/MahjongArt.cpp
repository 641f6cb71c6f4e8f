/*
 * Paints the mahjong table's board, panel, buttons and boxes from flat colours. The pictures are
 * gathered in a map keyed by gump id, which one call then adds to the installation. The texts go a
 * separate way: they are returned to the caller as records and not added here.
 */
#include "datakit/MahjongArt.h"

#include "datakit/ArtEncoders.h"
#include "datakit/GumpArtData.h"

#include <cstdlib>
#include <map>

namespace datakit {

namespace {

// Five bits a channel, red on top. Values wrap instead of clamping, so 32 would come out as 0.
uint16_t MjRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}

// All four edges belong to the box: 0 to 34 covers 35 pixels.
bool MjInside(int x, int y, int l, int t, int r, int b)
{
    return x >= l && x <= r && y >= t && y <= b;
}

// The felt, the seats' strips a little darker, the wall rows lighter and the centre outlined, so
// a picture shows the board's regions.
Image BoardArt()
{
    return PaintImage(670, 670, [](int x, int y) {
        if (x < 2 || y < 2 || x > 667 || y > 667)
            return MjRgb(20, 14, 6);
        if (MjInside(x, y, 0, 150, 34, 519) || MjInside(x, y, 150, 635, 519, 669) ||
            MjInside(x, y, 635, 150, 669, 519) || MjInside(x, y, 150, 0, 519, 34))
            return MjRgb(2, 10, 4);
        if (MjInside(x, y, 145, 180, 179, 489) || MjInside(x, y, 180, 490, 489, 524) ||
            MjInside(x, y, 490, 180, 524, 489) || MjInside(x, y, 180, 145, 489, 179))
            return MjRgb(6, 18, 8);
        // Tested after the wall rows, which cover most of these lines: (170, 300) is already wall,
        // while (170, 175) in a corner gap gets the outline.
        if ((x == 170 || x == 499) && y >= 170 && y <= 499)
            return MjRgb(10, 22, 12);
        if ((y == 170 || y == 499) && x >= 170 && x <= 499)
            return MjRgb(10, 22, 12);
        return MjRgb(3, 14, 6);
    });
}

Image Framed(int w, int h, uint16_t fill, uint16_t border)
{
    return PaintImage(
        w, h, [=](int x, int y) { return x == 0 || y == 0 || x == w - 1 || y == h - 1 ? border : fill; });
}

std::map<int, Image> BuildMahjongArt()
{
    using Ids = MahjongArtIds;
    std::map<int, Image> art;
    art[Ids::BOARD] = BoardArt();
    art[Ids::PANEL] = Framed(180, 520, MjRgb(10, 8, 5), MjRgb(26, 22, 14));
    // The three states take consecutive ids and grow brighter, with red at 8, 13 and 18.
    for (int i = 0; i < 3; ++i)
        art[Ids::BUTTON + i] = Framed(140, 28, MjRgb(8 + i * 5, 6 + i * 3, 4), MjRgb(28, 24, 12));
    // The on and off ids are not neighbours, so these are set one by one; a pair differs in its
    // fill alone.
    art[Ids::CHECK_OFF] = Framed(16, 16, MjRgb(4, 4, 4), MjRgb(24, 24, 24));
    art[Ids::CHECK_ON] = Framed(16, 16, MjRgb(4, 24, 4), MjRgb(24, 24, 24));
    art[Ids::SWITCH_OFF] = Framed(16, 16, MjRgb(12, 4, 4), MjRgb(28, 20, 20));
    art[Ids::SWITCH_ON] = Framed(16, 16, MjRgb(28, 24, 2), MjRgb(28, 20, 20));
    return art;
}

} // namespace

void AddMahjongArt(Installation& inst)
{
    AddGumpArt(inst, BuildMahjongArt());
}

// The ids have gaps (1062704 is absent), so an entry's place does not follow from its id.
std::vector<TextRecord> MahjongTexts()
{
    static constexpr TextEntry TEXTS[] = {
        {1062694, "Do you want to leave the table?"},
        {1062700, "Reset"},
        {1062701, "Show scores"},
        {1062702, "Shuffle"},
        {1062703, "Second switch"},
        {1062705, "Assign seat"},
        {1062706, "Remove player"},
        {1062707, "Your switch"},
        {1062708, "The server's second switch"},
        {1062709, "Drag to give points"},
        {1062710, "East"},
        {1062711, "South"},
        {1062712, "West"},
        {1062713, "North"},
        {1062764, "Show every seat's score"},
        {1062765, "Pick a seat to assign"},
        {1062766, "Pick a player to remove"},
        {1062767, "Shuffle the tiles"},
        {1062768, "Reset the table"},
        {1062769, "Roll the dice"},
        {1062770, "Wall break"},
    };
    return TextRecords(TEXTS);
}

} // namespace datakit
