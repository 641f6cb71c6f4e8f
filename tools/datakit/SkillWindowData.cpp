/*
 * Builds what the skill windows read: one record per skill, a group file, and window pictures
 * painted as plain bordered boxes. The pictures collect in a map keyed by gump id, which goes into
 * the installation in one step at the end. Arrows, grips and minimise marks are drawn onto
 * pictures already in that map, so each box has to be added before its mark. The group file is
 * returned as bytes and is not added to the installation here.
 */
#include "datakit/SkillWindowData.h"

#include "datakit/ArtEncoders.h"
#include "datakit/GumpArtData.h"
#include "datakit/TypeFonts.h"

#include <map>

namespace datakit {

namespace {

// A name's position is its skill number and its record's index, so reordering renames skills. The
// length 52 is repeated in DemoSkillName and AddSkillWindowData and must change with it.
constexpr const char* SKILL_NAMES[52] = {
    "Alchemy",      "Anatomy",    "Animal Lore",   "Appraising",  "Armsmithing",   "Parrying",
    "Begging",      "Smithing",   "Fletching",     "Peacemaking", "Camping",       "Carpentry",
    "Cartography",  "Cooking",    "Detection",     "Discordance", "Evaluation",    "Healing",
    "Fishing",      "Forensics",  "Herding",       "Hiding",      "Provocation",   "Inscription",
    "Lockpicking",  "Magery",     "Resistance",    "Tactics",     "Snooping",      "Musicianship",
    "Poisoning",    "Archery",    "Spirit Lore",   "Stealing",    "Tailoring",     "Taming",
    "Tasting",      "Tinkering",  "Tracking",      "Veterinary",  "Swordsmanship", "Mace Fighting",
    "Fencing",      "Wrestling",  "Lumberjacking", "Mining",      "Meditation",    "Stealth",
    "Trap Removal", "Necromancy", "Focus",         "Chivalry",
};

constexpr uint16_t SkillArtRgb(int r, int g, int b)
{
    // Each channel is masked to 5 bits, so a value above 31 wraps (32 becomes 0) instead of
    // spilling into its neighbour; bit 15 stays clear.
    return static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
}

Image SkillArtBox(int w, int h, uint16_t fill)
{
    return PaintImage(w, h, [=](int x, int y) {
        return (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? SkillArtRgb(28, 28, 28) : fill;
    });
}

// Fits SkillArtBox to the callback AddSized takes; the flag makes no difference to the picture.
Image SkillArtBoxPiece(int w, int h, int fill, bool)
{
    return SkillArtBox(w, h, static_cast<uint16_t>(fill));
}

// Fills nine ids from base: piece 4, the centre, is the tint crossed by a dark diagonal every
// fifth pixel, the others are boxes. Each box adds its number to the tint's red, so they can be
// told apart. The sum is not masked: the tint's red must be at most 23, since piece 8 adds 8.
void SkillArtNine(std::map<int, Image>& art, int base, int piece, uint16_t tint)
{
    for (int i = 0; i < 9; ++i)
        art[base + i] =
            i == 4 ? PaintImage(piece, piece,
                                [=](int x, int y) { return (x + y) % 5 ? tint : SkillArtRgb(4, 4, 4); })
                   : SkillArtBox(piece, piece, static_cast<uint16_t>(tint + SkillArtRgb(i, 0, 0)));
}

std::map<int, Image> BuildSkillWindowArt()
{
    std::map<int, Image> art;
    // Skill icon: the size art and its frame.
    art[2241] = SkillArtBox(60, 40, SkillArtRgb(12, 12, 4));
    SkillArtNine(art, 9400, 6, SkillArtRgb(4, 10, 16));
    // Skills window: background three pieces, minimised picture, buttons, ornaments.
    art[8000] = SkillArtBox(320, 40, SkillArtRgb(18, 14, 8));
    // The colour depends on x alone, so copies stacked on one another join without a line.
    art[8001] = PaintImage(320, 20, [](int x, int) {
        return x < 2 || x > 317 ? SkillArtRgb(28, 28, 28) : SkillArtRgb(20, 16, 10);
    });
    static constexpr SizedArt sizedArts[] = {
        {8002, 320, 40, SkillArtRgb(18, 14, 8)},
        {2105, 60, 20, SkillArtRgb(10, 16, 10)},
        {2084, 14, 12, SkillArtRgb(24, 10, 10)},
        {2085, 14, 12, SkillArtRgb(10, 10, 24)},
    };
    // This has to come before the arrow marks below, which are drawn into 2084 and 2085.
    AddSized(art, sizedArts, SkillArtBoxPiece);
    // A triangle pointing right: column 0 is filled over all 10 rows, column 9 only in rows 4 and
    // 5. The next picture swaps x and y and so points down.
    art[2086] = PaintImage(
        10, 10, [](int x, int y) { return y >= x / 2 && y < 10 - x / 2 ? SkillArtRgb(30, 30, 0) : 0; });
    art[2087] = PaintImage(
        10, 10, [](int x, int y) { return x >= y / 2 && x < 10 - y / 2 ? SkillArtRgb(30, 30, 0) : 0; });
    art[2088] = SkillArtBox(12, 14, SkillArtRgb(24, 20, 4));
    // The message window's scroll arrows and the thumb shared by the board, the message and the shop.
    MarkArrow(art[2084], true, SkillArtRgb(31, 31, 26));
    MarkArrow(art[2085], false, SkillArtRgb(31, 31, 26));
    MarkGrip(art[2088], SkillArtRgb(10, 8, 2));
    art[2091] = PaintImage(180, 2, [](int, int) { return SkillArtRgb(26, 22, 12); });
    art[2100] = SkillArtBox(40, 14, SkillArtRgb(16, 8, 20));
    // Six lit columns and two empty ones, so copies side by side form a dashed line.
    art[2101] = PaintImage(8, 2, [](int x, int) { return x < 6 ? SkillArtRgb(26, 22, 12) : 0; });
    static constexpr SizedArt sizedArts2[] = {
        {2102, 100, 12, SkillArtRgb(16, 8, 20)},
        {2103, 10, 10, SkillArtRgb(4, 24, 4)},
        {2104, 10, 10, SkillArtRgb(12, 31, 12)},
    };
    AddSized(art, sizedArts2, SkillArtBoxPiece);
    // The group dialog: frame, field and buttons. The field is a bar of three pieces (left, middle,
    // right), in focus another three.
    SkillArtNine(art, 5100, 8, SkillArtRgb(6, 8, 12));
    static constexpr SizedArt sizedArts3[] = {
        {5210, 6, 22, SkillArtRgb(18, 18, 14)}, {5211, 8, 22, SkillArtRgb(18, 18, 14)},
        {5212, 6, 22, SkillArtRgb(18, 18, 14)}, {5213, 6, 22, SkillArtRgb(24, 24, 18)},
        {5214, 8, 22, SkillArtRgb(24, 24, 18)}, {5215, 6, 22, SkillArtRgb(24, 24, 18)},
        {5050, 40, 18, SkillArtRgb(4, 20, 4)},  {5051, 40, 18, SkillArtRgb(2, 12, 2)},
        {5052, 40, 18, SkillArtRgb(20, 4, 4)},  {5053, 40, 18, SkillArtRgb(12, 2, 2)},
    };
    AddSized(art, sizedArts3, SkillArtBoxPiece);
    // Item-property window: close button, strips. Its icons (225, 227, 236) are the options
    // window's selected tabs.
    static constexpr SizedArt sizedArts4[] = {
        {2710, 16, 16, SkillArtRgb(24, 4, 4)},
        {2711, 16, 16, SkillArtRgb(14, 2, 2)},
    };
    AddSized(art, sizedArts4, SkillArtBoxPiece);
    // The same button minimises the chat windows, and the item-property window's "close" minimises
    // it too.
    MarkMinimise(art[2710], SkillArtRgb(31, 30, 24));
    MarkMinimise(art[2711], SkillArtRgb(25, 24, 20), 1);
    art[9203] = PaintImage(4, 4, [](int, int) { return SkillArtRgb(20, 16, 4); });
    art[9204] = PaintImage(4, 4, [](int, int) { return SkillArtRgb(28, 22, 6); });
    return art;
}

} // namespace

std::string DemoSkillName(int skill)
{
    // A number outside 0 to 51 gives an empty name rather than reading past the table.
    return skill >= 0 && skill < 52 ? SKILL_NAMES[skill] : "";
}

uint8_t DemoSkillUseFlags(int skill)
{
    // Every third skill can be used; every seventh has the wide click area as well.
    uint8_t flags = skill % 3 == 0 ? 0x01 : 0x00;
    // The two bits are independent: skill 3 gets 1, skill 7 gets 2, and skills 0 and 21 get 3.
    if (skill % 7 == 0)
        flags |= 0x02;
    return flags;
}

// The count is written as given, not taken from or checked against the names, so the caller must
// keep them in step. The wide form puts a marker of all ones before the count and takes 34 bytes a
// name instead of 17.
Bytes SkillGroupsFile(int32_t count, const std::vector<std::string>& names,
                      const std::vector<int32_t>& groupOf, bool wide)
{
    Bytes out;
    if (wide)
        PutLE32(out, 0xFFFFFFFFu);
    PutLE32(out, static_cast<uint32_t>(count));
    for (const std::string& name : names)
        for (int i = 0; i < 17; ++i) {
            // Stopping at 16 characters keeps the 17th place zero, so even a cut name is
            // terminated; "Magery" is followed by 11 zeros.
            const uint8_t c = i < static_cast<int>(name.size()) && i < 16 ? static_cast<uint8_t>(name[i]) : 0;
            if (wide)
                PutLE16(out, c);
            else
                out.push_back(c);
        }
    for (int32_t g : groupOf)
        PutLE32(out, static_cast<uint32_t>(g));
    return out;
}

void AddSkillWindowData(Installation& inst)
{
    for (int skill = 0; skill < 52; ++skill) {
        // A record is the flag byte, the name and a closing zero, so its length varies: skill 0,
        // "Alchemy", takes 1 + 7 + 1 = 9 bytes.
        Bytes record{DemoSkillUseFlags(skill)};
        for (char c : DemoSkillName(skill))
            record.push_back(static_cast<uint8_t>(c));
        record.push_back(0);
        inst.addRecord(15, 16, skill, record);
    }
    AddGumpArt(inst, BuildSkillWindowArt());
}

} // namespace datakit
