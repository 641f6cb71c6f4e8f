#include "datakit/SpellWindowArt.h"

#include "datakit/ArtEncoders.h"

#include <map>

namespace datakit {

namespace {

uint16_t SpellArtRgb(int r, int g, int b)
{
    return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}

// A box with a light border and a diagonal mark whose colour follows the id, so two icons never
// look alike; the corners stay transparent.
Image IconBox(int w, int h, int id)
{
    Image image{w, h, {}};
    const uint16_t fill = SpellArtRgb(4 + id % 7 * 3, 4 + id / 7 % 7 * 3, 8 + id % 5 * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            uint16_t c = border ? SpellArtRgb(28, 28, 24) : fill;
            if (!border && (x + y + id) % 9 == 0)
                c = SpellArtRgb(31, 31, 0);
            image.pixels.push_back(corner ? uint16_t(0) : c);
        }
    return image;
}

std::map<int, Image> BuildSpellWindowArt()
{
    std::map<int, Image> art;
    // Spell icons of the three kinds. 2241 is also the skill icon's size art and stays that one.
    for (int spell = 1; spell <= 64; ++spell)
        if (spell + 2239 != 2241)
            art[spell + 2239] = IconBox(40, 40, spell);
    for (int spell = 101; spell <= 116; ++spell)
        art[spell + 20379] = IconBox(40, 40, spell);
    for (int spell = 201; spell <= 210; ++spell)
        art[spell + 20535] = IconBox(40, 40, spell);
    // Weapon ability icons.
    for (int ability = 1; ability <= 13; ++ability)
        art[20991 + ability] = IconBox(36, 36, 300 + ability);
    return art;
}

} // namespace

void AddSpellWindowArt(Installation& inst)
{
    for (const auto& [id, image] : BuildSpellWindowArt()) {
        const GumpRecord r = EncodeGumpArt(image);
        inst.addRecord(11, 12, id, r.bytes, static_cast<int32_t>(r.extra));
    }
}

} // namespace datakit
