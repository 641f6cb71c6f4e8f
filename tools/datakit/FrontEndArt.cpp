#include "datakit/FrontEndArt.h"

#include "datakit/GumpArtData.h"
#include "datakit/TypeFonts.h"

#include <cstdlib>
#include <map>

namespace datakit {

// Named, not anonymous: the kit is compiled in unity batches and its files share short helper names.
namespace frontend_art {

// A box with a horizontal arrow head cut out of its fill (pointing right or left).
Image ArrowBox(int size, bool right, uint16_t fill, uint16_t head, bool sunken)
{
    Image box = BevelImage(size, size, fill, sunken);
    for (int y = 4; y < size - 4; ++y) {
        const int reach = (size / 2 - 4) - std::abs(y - size / 2);
        for (int i = 0; i <= reach + 4 && i < size - 8; ++i) {
            const int x = right ? 6 + i : size - 7 - i;
            if (i <= reach * 2)
                box.pixels[size_t(y) * size + size_t(x)] = head;
        }
    }
    return box;
}

// Three looks of one button: normal, hover (lighter) and pressed (sunken).
void AddButton(std::map<int, Image>& art, int first, int w, int h, int r, int g, int b)
{
    art[first] = BevelImage(w, h, KitColour(r, g, b));
    art[first + 1] = BevelImage(w, h, KitColour(r + 5, g + 5, b + 5));
    art[first + 2] = BevelImage(w, h, KitColour(r - 3, g - 3, b - 3), true);
}

std::map<int, Image> BuildArt()
{
    std::map<int, Image> art;
    // Main menu: the tiled ground, the backdrop with a see-through middle and the title strip.
    art[3604] = PaintImage(32, 32, [](int x, int y) {
        return ((x / 8 + y / 8) % 2) ? KitColour(3, 6, 9) : KitColour(4, 8, 12);
    });
    art[5500] = PaintImage(640, 480, [](int x, int y) {
        const bool inside = x >= 120 && x < 600 && y >= 100 && y < 470;
        if (inside)
            return uint16_t(0);
        return KitColour(2 + y / 40, 4 + y / 60, 10 + (x / 80) % 4);
    });
    art[5536] = PaintImage(640, 36, [](int x, int y) {
        return (y == 0 || y == 35) ? KitColour(30, 24, 6) : KitColour(14 + (x / 64) % 3, 10, 4);
    });
    // The character selection's own art id: never drawn, but the screen takes the pointer where
    // the art has a pixel, so it covers the screen.
    art[1100] = BevelImage(640, 480, KitColour(3, 3, 5));
    // The account screen's title picture.
    art[1418] = PaintImage(160, 70, [](int x, int y) {
        const bool border = x < 3 || y < 3 || x >= 157 || y >= 67;
        return border ? KitColour(31, 26, 8) : KitColour(8 + y / 14, 6 + y / 20, 2);
    });
    // Corner buttons: account page, registration, support, intro movie, credits; quit; rating.
    // They stay narrow: the creation screens' panels begin a little right of them.
    AddButton(art, 5519, 64, 22, 8, 12, 22);
    AddButton(art, 5522, 64, 22, 8, 20, 10);
    AddButton(art, 5525, 64, 22, 20, 10, 8);
    AddButton(art, 5510, 64, 20, 18, 8, 20);
    AddButton(art, 5507, 64, 20, 18, 18, 8);
    AddButton(art, 5513, 70, 24, 24, 6, 6);
    art[9013] = BevelImage(60, 44, KitColour(10, 10, 12));
    // Navigation arrows: back (left) and OK (right).
    for (int i = 0; i < 3; ++i) {
        art[5537 + i] = ArrowBox(24, false, KitColour(20 + i * 3, 10, 4), KitColour(31, 31, 31), i == 2);
        art[5540 + i] = ArrowBox(24, true, KitColour(4, 18 + i * 3, 6), KitColour(31, 31, 31), i == 2);
    }
    // The choice list (its scroll arrows and thumb are the framework's): track top, markers, sort buttons.
    static constexpr BevelArt boxes[] = {
        {257, 16, 6, 10, 10, 12},
        {2360, 10, 10, 31, 12, 12},
        {2361, 10, 10, 12, 31, 12},
        {2362, 10, 10, 12, 12, 31},
    };
    AddBevels(art, boxes);
    AddButton(art, 2363, 100, 20, 14, 8, 8);
    AddButton(art, 2366, 100, 20, 8, 14, 8);
    AddButton(art, 2369, 100, 20, 8, 8, 14);
    // Swap hover and pressed: the sort buttons keep hover at + 2 and pressed at + 1.
    std::swap(art[2364], art[2365]);
    std::swap(art[2367], art[2368]);
    std::swap(art[2370], art[2371]);
    // The server list's picture behind the last-server button, and the button.
    art[1417] = BevelImage(300, 50, KitColour(10, 8, 6), true);
    AddButton(art, 5608, 70, 20, 22, 16, 4);
    // Character selection: delete and new character.
    AddButton(art, 5530, 90, 24, 22, 6, 6);
    AddButton(art, 5533, 90, 24, 6, 16, 22);
    // The play dialog: background, field looks, OK and cancel.
    static constexpr BevelArt boxes2[] = {
        {1140, 300, 230, 10, 8, 5},
        {1141, 180, 24, 18, 16, 12, true},
        {1142, 180, 24, 22, 20, 14, true},
        {1143, 180, 24, 26, 24, 16, true},
    };
    AddBevels(art, boxes2);
    // A see-through corner, so the dialog's pixel hit test has a hole to miss.
    Image& play = art[1140];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4 - y; ++x)
            play.pixels[size_t(y) * size_t(play.width) + size_t(x)] = 0;
    for (int i = 0; i < 3; ++i) {
        art[1144 + i] = BevelImage(60, 22, KitColour(22 + i * 2, 6, 6), i == 1);
        art[1147 + i] = BevelImage(60, 22, KitColour(6, 20 + i * 2, 6), i == 1);
    }
    LabelButton(art, 5519, 5521, 5520, "Account");
    LabelButton(art, 5522, 5524, 5523, "Register");
    LabelButton(art, 5525, 5527, 5526, "Support");
    LabelButton(art, 5510, 5512, 5511, "Intro");
    LabelButton(art, 5507, 5509, 5508, "Credits");
    LabelButton(art, 5513, 5515, 5514, "Quit");
    LabelButton(art, 9013, -1, -1, "Rating");
    LabelButton(art, 2363, 2364, 2365, "Time Zone");
    LabelButton(art, 2366, 2367, 2368, "Fullness");
    LabelButton(art, 2369, 2370, 2371, "Ping");
    LabelButton(art, 5608, 5610, 5609, "Last Shard");
    LabelButton(art, 5530, 5532, 5531, "Delete");
    LabelButton(art, 5533, 5535, 5534, "New");
    LabelButton(art, 1144, 1145, 1146, "Cancel");
    LabelButton(art, 1147, 1148, 1149, "OK");
    DrawLabelCentred(art[1418], 0, "Veltora Online", 0, 0, 160, 70, KitColour(31, 26, 12));
    return art;
}

const std::map<int, Image>& Art()
{
    static const std::map<int, Image> art = BuildArt();
    return art;
}

} // namespace frontend_art

Image FrontEndGumpPicture(int gumpId)
{
    return PictureIn(frontend_art::Art(), gumpId);
}

void AddFrontEndGumpArt(Installation& inst)
{
    AddGumpArt(inst, frontend_art::Art());
}

} // namespace datakit
