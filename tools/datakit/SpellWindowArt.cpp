#include "datakit/SpellWindowArt.h"

#include "datakit/ArtEncoders.h"
#include "datakit/GumpArtData.h"
#include "datakit/TypeFonts.h"

#include <cstdlib>
#include <map>
#include <string>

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

// An open book: two pages of a middle tone with a faint grain, on which both the dark headings
// and the light spell names read, a fold down the middle and a cover edge whose colour follows
// the id, so that the kinds of book differ; the corners stay transparent.
Image BookSpread(int w, int h, int id)
{
    Image image{w, h, {}};
    const uint16_t cover = SpellArtRgb(8 + id % 5 * 3, 4 + id % 3 * 3, 4 + id % 7 * 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
            const bool edge = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            const bool fold = std::abs(x - w / 2) <= 1;
            uint16_t c = (x * 7 + y * 13) % 17 == 0 ? SpellArtRgb(19, 16, 11) : SpellArtRgb(20, 17, 12);
            if (fold)
                c = SpellArtRgb(12, 10, 7);
            if (edge)
                c = cover;
            image.pixels.push_back(corner ? uint16_t(0) : c);
        }
    return image;
}

// The written book's spread: two plain light pages, a little darker towards the fold, inside a
// leather edge, so that the dark red ink of its lines and the near-black page numbers read. The
// corners stay transparent.
Image PaperSpread(int w, int h)
{
    Image image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool corner = (x < 2 || x >= w - 2) && (y < 2 || y >= h - 2);
            const bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            const int fromFold = std::abs(x - w / 2);
            uint16_t c = SpellArtRgb(29, 27, 21);
            if (fromFold <= 1)
                c = SpellArtRgb(17, 14, 10);
            else if (fromFold <= 8)
                c = SpellArtRgb(29 - (9 - fromFold) / 2, 27 - (9 - fromFold) / 2, 21 - (9 - fromFold) / 2);
            if (edge)
                c = SpellArtRgb(12, 7, 4);
            image.pixels.push_back(corner ? uint16_t(0) : c);
        }
    return image;
}

// A page corner of the written book: the page's paper folded over, with the way it turns.
Image PageCorner(int size, const char* sign)
{
    Image image = PaintImage(size, size, [size](int x, int y) {
        const bool outline = x == 0 || y == 0 || x == size - 1 || y == size - 1;
        return outline ? SpellArtRgb(17, 14, 10) : SpellArtRgb(25, 22, 16);
    });
    LabelLook(image, sign, SpellArtRgb(14, 4, 4));
    return image;
}

Image IconBoxPiece(int w, int h, int id, bool)
{
    return IconBox(w, h, id);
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
    // The written book: the open spread and its two page-turn corners.
    art[510] = PaperSpread(400, 230);
    art[511] = PageCorner(24, "<");
    art[512] = PageCorner(24, ">");
    static constexpr SizedArt sizedArts[] = {
        // The object picker's background, the text picker's boxes and buttons (its frame is the
        // framework's nine pieces).
        {2320, 300, 130, 2320},
    };
    AddSized(art, sizedArts, IconBoxPiece);
    for (int id : {5002, 5003})
        art[id] = IconBox(18, 18, id);
    for (int id : {5200, 5201, 5042, 5043})
        art[id] = IconBox(60, 24, id);
    // The spellbooks: open and minimised pictures of the three kinds, corners, circle tabs and
    // the remembered spell's bookmarks.
    for (int id : {2220, 11008, 11009})
        art[id] = BookSpread(380, 220, id);
    for (int id : {2234, 11011, 11012})
        art[id] = IconBox(44, 40, id);
    for (int id : {2235, 2236})
        art[id] = IconBox(22, 22, id);
    for (int id = 2225; id <= 2232; ++id) {
        art[id] = IconBox(26, 14, id);
        LabelLook(art[id], std::to_string(id - 2224), SpellArtRgb(31, 31, 24));
    }
    // The page corners turn back and on.
    LabelLook(art[2235], "<", SpellArtRgb(31, 31, 24));
    LabelLook(art[2236], ">", SpellArtRgb(31, 31, 24));
    // The text picker's Cancel and OK, each with its pressed look.
    LabelButton(art, 5200, 5201, -1, "Cancel");
    LabelButton(art, 5042, 5043, -1, "OK");
    // The fighting style window: background, minimised picture and buttons (as wide as their
    // places allow, for their words); its slider thumb
    // (2117, 2118) is the amount window's, which the game windows' art draws.
    static constexpr SizedArt sizedArts2[] = {
        {2110, 290, 210, 2110},
        {2131, 40, 40, 2131},
    };
    AddSized(art, sizedArts2, IconBoxPiece);
    for (int id : {2111, 2112, 2113, 2114, 2115, 2116})
        art[id] = IconBox(60, 24, id);
    for (int id = 2119; id <= 2130; ++id)
        art[id] = IconBox(58, 22, id);
    // The two modes (the second one sets its values with the sliders) and the window's commands,
    // each as normal, pressed and hovered.
    static constexpr struct {
        int first;
        const char* word;
    } fightingButtons[] = {{2111, "Custom"}, {2114, "Basic"}, {2119, "Cancel"},
                           {2122, "Apply"},  {2125, "Basic"}, {2128, "OK"}};
    for (const auto& b : fightingButtons)
        LabelButton(art, b.first, b.first + 1, b.first + 2, b.word);
    // The combat ability book, open and minimised.
    art[11010] = BookSpread(380, 220, 11010);
    art[11013] = IconBox(44, 40, 11013);
    for (int id = 2221; id <= 2224; ++id)
        art[id] = IconBox(12, 30, id);
    return art;
}

// The spells of the three books: 1-64 in eight circles, 101-116 and 201-210.
constexpr const char* BOOK_SPELLS[64] = {"Clumsy",
                                         "Create Food",
                                         "Feeblemind",
                                         "Heal",
                                         "Magic Arrow",
                                         "Night Sight",
                                         "Reactive Armor",
                                         "Weaken",
                                         "Agility",
                                         "Cunning",
                                         "Cure",
                                         "Harm",
                                         "Magic Trap",
                                         "Magic Untrap",
                                         "Protection",
                                         "Strength",
                                         "Bless",
                                         "Fireball",
                                         "Magic Lock",
                                         "Poison",
                                         "Telekinesis",
                                         "Teleport",
                                         "Unlock",
                                         "Wall of Stone",
                                         "Arch Cure",
                                         "Arch Protection",
                                         "Curse",
                                         "Fire Field",
                                         "Greater Heal",
                                         "Lightning",
                                         "Mana Drain",
                                         "Recall",
                                         "Blade Spirits",
                                         "Dispel Field",
                                         "Incognito",
                                         "Magic Reflection",
                                         "Mind Blast",
                                         "Paralyze",
                                         "Poison Field",
                                         "Summ. Creature",
                                         "Dispel",
                                         "Energy Bolt",
                                         "Explosion",
                                         "Invisibility",
                                         "Mark",
                                         "Mass Curse",
                                         "Paralyze Field",
                                         "Reveal",
                                         "Chain Lightning",
                                         "Energy Field",
                                         "Flame Strike",
                                         "Gate Travel",
                                         "Mana Vampire",
                                         "Mass Dispel",
                                         "Meteor Swarm",
                                         "Polymorph",
                                         "Earthquake",
                                         "Energy Vortex",
                                         "Resurrection",
                                         "Air Elemental",
                                         "Summon Daemon",
                                         "Earth Elemental",
                                         "Fire Elemental",
                                         "Water Elemental"};
constexpr const char* SECOND_BOOK_SPELLS[16] = {
    "Animate Dead",     "Blood Oath",      "Corpse Skin", "Curse Weapon",  "Evil Omen", "Horrific Beast",
    "Lich Form",        "Mind Rot",        "Pain Spike",  "Poison Strike", "Strangle",  "Summon Familiar",
    "Vampiric Embrace", "Vengeful Spirit", "Wither",      "Wraith Form"};
constexpr const char* THIRD_BOOK_SPELLS[10] = {
    "Cleanse by Fire", "Close Wounds", "Consecrate Weapon", "Dispel Evil",  "Divine Fury",
    "Enemy of One",    "Holy Light",   "Noble Sacrifice",   "Remove Curse", "Sacred Journey"};
constexpr const char* ABILITIES[13] = {"Armor Ignore",    "Bleed Attack", "Concussion Blow", "Crushing Blow",
                                       "Disarm",          "Dismount",     "Double Strike",   "Infecting",
                                       "Mortal Strike",   "Moving Shot",  "Paralyzing Blow", "Shadow Strike",
                                       "Whirlwind Attack"};
constexpr const char* CIRCLES[8] = {"first", "second", "third",   "fourth",
                                    "fifth", "sixth",  "seventh", "eighth"};

} // namespace

std::vector<TextRecord> SpellWindowTexts()
{
    // A spell's name (its icon's label) and the tooltip a spellbook shows over it, by the text ids
    // the client keys to each book's spells; an ability's name (its icon's tooltip) and the text
    // of its page in the ability book.
    std::vector<TextRecord> texts;
    const auto spell = [&](int number, uint32_t nameBase, const std::string& name, const std::string& about) {
        texts.push_back({nameBase + uint32_t(number), name});
        texts.push_back({1061289u + uint32_t(number), name + ": " + about});
    };
    for (int i = 0; i < 64; ++i)
        spell(i + 1, 3002010, BOOK_SPELLS[i], std::string("a spell of the ") + CIRCLES[i / 8] + " circle.");
    for (int i = 0; i < 16; ++i)
        spell(101 + i, 1060408, SECOND_BOOK_SPELLS[i], "a spell of the second book.");
    for (int i = 0; i < 10; ++i)
        spell(201 + i, 1060384, THIRD_BOOK_SPELLS[i], "a spell of the third book.");
    for (int i = 0; i < 13; ++i) {
        texts.push_back({1028838u + uint32_t(i), ABILITIES[i]});
        texts.push_back({1061693u + uint32_t(i),
                         std::string(ABILITIES[i]) + ": a special move of the weapon in your hands."});
    }
    return texts;
}

void AddSpellWindowArt(Installation& inst)
{
    AddGumpArt(inst, BuildSpellWindowArt());
}

} // namespace datakit
