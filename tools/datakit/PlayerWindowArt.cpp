#include "datakit/PlayerWindowArt.h"

#include "datakit/ArtEncoders.h"
#include "datakit/GumpArtData.h"
#include "datakit/TypeFonts.h"

#include <map>
#include <span>

namespace datakit {

namespace {

constexpr uint16_t WindowRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}

// A box with a one-pixel border of its own colour; `hole` leaves the inside transparent.
Image FramedBox(int w, int h, uint16_t fill, uint16_t border, bool hole = false)
{
    Image image{w, h, {}};
    image.pixels.reserve(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            image.pixels.push_back(edge ? border : hole ? uint16_t(0) : fill);
        }
    return image;
}

// A table of framed boxes, drawn by one loop.
struct FramedArt {
    int id;
    int w, h;
    uint16_t fill, border;
    bool hole = false;
};

void AddFramed(std::map<int, Image>& art, std::span<const FramedArt> boxes)
{
    for (const FramedArt& box : boxes)
        art[box.id] = FramedBox(box.w, box.h, box.fill, box.border, box.hole);
}

// Grey from dark on the left to light on the right: the hue span maps each red level to its own
// colour of the hue, so a hued ramp shows the hue's whole row.
Image GreyRamp(int w, int h)
{
    Image image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int level = 8 + (x * 23) / (w > 1 ? w - 1 : 1);
            image.pixels.push_back(WindowRgb(level, level, level));
        }
    return image;
}

std::map<int, Image> BuildPlayerWindowArt()
{
    std::map<int, Image> art;
    constexpr uint16_t border = WindowRgb(28, 26, 20);
    // Status: the big window, the small bars, their fills and buttons.
    static constexpr FramedArt framedArts[] = {
        {10860, 416, 180, WindowRgb(10, 8, 5), border},
        {2051, 150, 52, WindowRgb(6, 10, 6), border},
        {2055, 150, 52, WindowRgb(16, 4, 4), border},
        {2052, 150, 60, WindowRgb(16, 16, 16), WindowRgb(26, 26, 26)},
        {2053, 109, 11, WindowRgb(3, 3, 3), WindowRgb(12, 12, 12)},
        {2054, 109, 11, WindowRgb(4, 8, 28), WindowRgb(8, 14, 31)},
        {2056, 109, 11, WindowRgb(4, 26, 4), WindowRgb(8, 31, 8)},
        {2057, 109, 11, WindowRgb(26, 26, 4), WindowRgb(31, 31, 8)},
        {40, 109, 11, WindowRgb(2, 2, 6), WindowRgb(10, 10, 14)},
    };
    AddFramed(art, framedArts);
    // The big status window's captions, each ending a little left of the value it names and
    // standing on the same baseline.
    static constexpr struct {
        int valueX, valueY;
        const char* caption;
    } captions[] = {{88, 87, "Str"},    {88, 115, "Dex"},   {88, 143, "Int"},   {148, 76, "Hits"},
                    {148, 104, "Stam"}, {148, 132, "Mana"}, {220, 87, "Cap"},   {220, 115, "Luck"},
                    {217, 132, "Wt"},   {280, 87, "Dmg"},   {280, 115, "Gold"}, {285, 143, "Pets"},
                    {348, 84, "Phys"},  {348, 101, "Fire"}, {348, 116, "Cold"}, {348, 129, "Pois"},
                    {348, 143, "Nrg"}};
    for (const auto& c : captions)
        DrawLabel(art[10860], 4, c.caption, c.valueX - 4 - LabelWidth(4, c.caption),
                  c.valueY - LabelBaseline(4), WindowRgb(26, 22, 12));
    art[41] = GreyRamp(109, 11);
    static constexpr FramedArt framedArts2[] = {
        {2092, 12, 12, WindowRgb(20, 20, 20), WindowRgb(31, 0, 0), true},
        // The target bar.
        {4200, 40, 8, WindowRgb(12, 12, 12), WindowRgb(24, 24, 24)},
    };
    AddFramed(art, framedArts2);
    art[4201] = GreyRamp(34, 8);
    // The party manifest.
    static constexpr FramedArt framedArts3[] = {
        {202, 20, 20, WindowRgb(8, 8, 8), border},
        {203, 20, 20, WindowRgb(8, 8, 8), border},
    };
    AddFramed(art, framedArts3);
    for (int i = 0; i < 3; ++i) {
        const int light = 12 + 6 * i;
        art[4029 + i] = FramedBox(20, 20, WindowRgb(4, light, 4), border);
        art[4017 + i] = FramedBox(20, 20, WindowRgb(light, 4, 4), border);
        art[4014 + i] = FramedBox(20, 20, WindowRgb(light, light, 4), border);
        art[4008 + i] = FramedBox(20, 20, WindowRgb(4, 4, light), border);
        art[247 + i] = FramedBox(40, 20, WindowRgb(light, 4, light), border);
        art[4002 + i] = FramedBox(20, 20, WindowRgb(light - 6, light - 6, light - 6), border);
    }
    LabelButton(art, 249, 248, 247, "OK");
    // The party's and the mail windows' small square buttons have their words beside them (or no
    // room for one), so each carries a sign of what it does: send or tell, reply or leave, delete
    // or kick, add. The grey one is both the mail's delete-card button and the party's loot toggle
    // when off (its on look is the add button's hover look), so its "-" reads as "remove" there
    // and as the opposite of "+" here.
    static constexpr struct {
        int normal;
        const char* sign;
    } signs[] = {{4029, ">"}, {4014, "<"}, {4017, "X"}, {4008, "+"}, {4002, "-"}};
    for (const auto& s : signs)
        LabelButton(art, s.normal, s.normal + 2, s.normal + 1, s.sign);
    static constexpr FramedArt framedArts4[] = {
        // The profile's minimised picture, thumb and strips; its scroll and tabs are the scroll
        // windows' (ScrollWindowArt.h).
        {2516, 60, 40, WindowRgb(24, 22, 16), WindowRgb(14, 10, 6)},
        {31, 14, 20, WindowRgb(18, 12, 4), border},
    };
    AddFramed(art, framedArts4);
    MarkGrip(art[31], WindowRgb(30, 26, 14));
    for (int first : {92, 95}) {
        art[first] = FramedBox(10, 10, WindowRgb(12, 6, 2), border);
        art[first + 1] = FramedBox(20, 6, WindowRgb(16, 10, 4), WindowRgb(16, 10, 4));
        art[first + 2] = FramedBox(10, 10, WindowRgb(12, 6, 2), border);
    }
    return art;
}

} // namespace

void AddPlayerWindowArt(Installation& inst)
{
    AddGumpArt(inst, BuildPlayerWindowArt());
}

std::vector<TextRecord> PlayerWindowTexts()
{
    std::vector<TextRecord> texts{{3000430, "Map"},     {3001020, "Paperdoll"}, {3000431, "Backpack"},
                                  {3000129, "Journal"}, {3000130, "Skills"},    {3000134, "Help"}};
    static const char* const TIPS[17] = {"Strength", "Dexterity", "Intelligence", "Hit Points", "Stamina",
                                         "Mana",     "Stat Cap",  "Luck",         "Weight",     "Damage",
                                         "Gold",     "Followers", "Physical",     "Fire",       "Cold",
                                         "Poison",   "Energy"};
    for (uint32_t i = 0; i < 17; ++i)
        texts.push_back({1061146 + i, TIPS[i]});
    return texts;
}

} // namespace datakit
