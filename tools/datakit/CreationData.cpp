#include "datakit/CreationData.h"

#include "datakit/GumpArtData.h"
#include "datakit/TypeFonts.h"

#include <algorithm>
#include <map>
#include <vector>

namespace datakit {

namespace creation_data {

uint16_t Grey(int level)
{
    return KitColour(level, level, level);
}

// A figure piece: a filled box in greys with a darker rim, transparent around it.
Image Piece(int w, int h, int x0, int y0, int pw, int ph, int level)
{
    return PaintImage(w, h, [=](int x, int y) {
        if (x < x0 || y < y0 || x >= x0 + pw || y >= y0 + ph)
            return uint16_t(0);
        const bool rim = x == x0 || y == y0 || x == x0 + pw - 1 || y == y0 + ph - 1;
        return Grey(rim ? level / 2 : level);
    });
}

void AddNine(std::map<int, Image>& art, int base, uint16_t corner, uint16_t edge, uint16_t centre)
{
    for (int i = 0; i < 9; ++i) {
        const bool isCorner = i == 0 || i == 2 || i == 6 || i == 8;
        art[base + i] = BevelImage(isCorner ? 10 : (i == 4 ? 20 : 10), isCorner ? 10 : (i == 4 ? 20 : 10),
                                   isCorner ? corner : (i == 4 ? centre : edge));
    }
}

std::map<int, Image> BuildArt()
{
    std::map<int, Image> art;
    // The slider: left end, middle piece, right end, thumb.
    static constexpr BevelArt boxes[] = {
        {213, 8, 14, 10, 10, 14, true},
        {214, 30, 14, 6, 6, 10, true},
        {215, 8, 14, 10, 10, 14, true},
        {216, 12, 14, 28, 22, 6},
        // The drop-down icon of the style fields.
        {253, 16, 16, 20, 20, 26},
        // Profession window: title strip, its label (the press area of "one level up").
        {1419, 220, 40, 12, 8, 4},
        {5545, 180, 24, 20, 14, 6},
        {5546, 150, 20, 26, 18, 6},
        // The Advanced icon, normal and pressed (the other professions' icons follow the table).
        {5504, 50, 50, 24, 24, 8},
        {5506, 50, 50, 24, 24, 8, true},
        // Appearance screen: its own art id (never drawn: the screen takes the pointer where the art
        // has a pixel, so it covers the screen) and top pieces; its frame and sex buttons follow.
        {1260, 640, 480, 4, 4, 4},
        {1800, 160, 20, 10, 6, 12},
        {1802, 6, 24, 14, 8, 16},
        {1804, 6, 24, 14, 8, 16},
    };
    AddBevels(art, boxes);
    // The tab above the name says what the field is for, in the smallest label font: it ends
    // above the name's first row (the field's top, 10 rows below the tab's, plus the field's
    // margin). The name's rule: the client writes the name on the field's top rows, so the bar
    // runs under the name, at the posts' lower end, rather than through it.
    int tabFont = 0;
    for (int font = 1; font < DEMO_BITMAP_FONTS; ++font)
        if (LabelHeight(font) < LabelHeight(tabFont))
            tabFont = font;
    const int tabHeight = std::min(std::max(10, LabelHeight(tabFont)), 12);
    art[1801] = BevelImage(80, tabHeight, KitColour(14, 8, 16));
    DrawLabelCentred(art[1801], tabFont, "Name", 0, 0, 80, tabHeight, KitColour(31, 30, 24));
    Image rule{210, 24, std::vector<uint16_t>(210 * 24, 0)};
    const Image bar = BevelImage(210, 6, KitColour(14, 8, 16));
    std::copy(bar.pixels.begin(), bar.pixels.end(),
              rule.pixels.begin() + (rule.height - bar.height) * rule.width);
    art[1803] = std::move(rule);
    // Profession icons: normal and pressed of each.
    for (int i = 0; i < 8; ++i) {
        art[DemoProfessions::FIRST_ICON + 2 * i] = BevelImage(50, 50, KitColour(6 + 3 * i, 12, 20 - 2 * i));
        art[DemoProfessions::FIRST_ICON + 2 * i + 1] =
            BevelImage(50, 50, KitColour(6 + 3 * i, 12, 20 - 2 * i), true);
    }
    // Each icon carries the initial of the profession the professions file gives it, large, so
    // that the icon says whose it is beside its name; the Advanced icon carries its own.
    static constexpr struct {
        int icon;
        const char* initial;
    } initials[] = {{5591, "W"}, {5593, "M"}, {5595, "C"}, {5597, "S"}, {5599, "T"}, {5504, "A"}};
    for (const auto& mark : initials) {
        const int pressed = mark.icon == 5504 ? 5506 : mark.icon + 1;
        DrawLabelCentred(art[mark.icon], 0, mark.initial, 0, 0, 50, 50, KitColour(31, 30, 24));
        DrawLabelCentred(art[pressed], 0, mark.initial, 1, 1, 50, 50, KitColour(26, 25, 20));
    }
    AddNine(art, 3600, KitColour(24, 18, 4), KitColour(14, 10, 4), KitColour(4, 6, 10));
    for (int i = 0; i < 3; ++i) {
        art[1805 + i] = BevelImage(40, 30, KitColour(24 + 2 * i, 8, 16), i == 2);
        art[1808 + i] = BevelImage(40, 30, KitColour(8, 12, 24 + 2 * i), i == 2);
    }
    // The sex toggle shows the sex chosen: male normal, hover, pressed; then female.
    LabelButton(art, 1808, 1810, 1809, "Male");
    LabelButton(art, 1805, 1807, 1806, "Female");
    // The figure: body, underclothes, pants, shirt (male, female), hair and beards.
    art[1889] = Piece(160, 300, 50, 10, 60, 280, 24);
    art[1888] = Piece(160, 300, 55, 10, 50, 280, 26);
    art[1890] = Piece(160, 300, 60, 150, 40, 20, 30);
    art[1891] = Piece(160, 300, 60, 110, 40, 50, 30);
    art[1848] = Piece(160, 300, 52, 160, 56, 110, 18);
    art[1892] = Piece(160, 300, 50, 160, 60, 90, 18);
    art[1849] = Piece(160, 300, 44, 60, 72, 100, 20);
    art[1812] = Piece(160, 300, 48, 60, 64, 100, 20);
    const int hairArts[] = {1875, 1876, 1879, 1877, 1871, 1874, 1873, 1880, 1870, 1847,
                            1842, 1845, 1843, 1844, 1840, 1839, 1846, 1836, 1841};
    int n = 0;
    for (int id : hairArts) {
        art[id] = Piece(160, 300, 56 + n % 4, 2, 48 - n % 4, 14 + 2 * (n % 9), 22);
        ++n;
    }
    for (int id = 1881; id <= 1887; ++id)
        art[id] = Piece(160, 300, 64, 34, 32, 8 + 2 * (id - 1881), 22);
    // Starting-city map and its markers.
    art[5528] = PaintImage(380, 400, [](int x, int y) {
        const bool water = (x / 40 + y / 50) % 5 == 0;
        return water ? KitColour(4, 8, 20) : KitColour(8 + (x / 60) % 3, 14, 6);
    });
    static constexpr BevelArt boxes4[] = {
        {1209, 10, 10, 20, 4, 4},
        {1210, 10, 10, 31, 26, 4},
    };
    AddBevels(art, boxes4);
    // The credits backdrop.
    art[1280] = PaintImage(640, 480, [](int x, int y) { return KitColour(2, 2, 4 + (x + y) / 120); });
    return art;
}

const std::map<int, Image>& Art()
{
    static const std::map<int, Image> art = BuildArt();
    return art;
}

} // namespace creation_data

std::string ProfessionsText()
{
    // Values and icons follow DemoProfessions; the crafters' category lists its children.
    return "# Professions of a new character\r\n"
           "Begin\r\n"
           "\tName\twarrior\r\n"
           "\tTrueName\t\"Warrior\"\r\n"
           "\tDesc\t1\r\n"
           "\tTopLevel\ttrue\r\n"
           "\tGump\t5591\r\n"
           "\tType\tProfession\r\n"
           "\tNameId\t1061171\r\n"
           "\tDescId\t1061181\r\n"
           "\tSkill\tSwordsmanship\t50\r\n"
           "\tSkill\tTactics\t30\r\n"
           "\tSkill\tHealing\t20\r\n"
           "\tStat\tStr\t45\r\n"
           "\tStat\tDex\t25\r\n"
           "\tStat\tInt\t10\r\n"
           "End\r\n"
           "Begin\r\n"
           "\tName\tmage\r\n"
           "\tTrueName\t\"Mage\"\r\n"
           "\tDesc\t2\r\n"
           "\tTopLevel\ttrue\r\n"
           "\tGump\t5593\r\n"
           "\tNameId\t1061172\r\n"
           "\tDescId\t1061182\r\n"
           "\tSkill\tMagery\t50\r\n"
           "\tSkill\tMeditation\t30\r\n"
           "\tSkill\tAlchemy\t20\r\n"
           "\tStat\tStr\t10\r\n"
           "\tStat\tDex\t20\r\n"
           "\tStat\tInt\t50\r\n"
           "End\r\n"
           "Begin\r\n"
           "\tName\tcrafters\r\n"
           "\tTrueName\t\"Crafters\"\r\n"
           "\tDesc\t3\r\n"
           "\tTopLevel\ttrue\r\n"
           "\tType\tCategory\r\n"
           "\tGump\t5595\r\n"
           "\tNameId\t1061173\r\n"
           "\tDescId\t1061183\r\n"
           "\tChildren\tsmith, tinker\r\n"
           "End\r\n"
           "Begin\r\n"
           "\tName\tsmith\r\n"
           "\tTrueName\t\"Smith\"\r\n"
           "\tDesc\t6\r\n"
           "\tGump\t5597\r\n"
           "\tNameId\t1061176\r\n"
           "\tDescId\t1061186\r\n"
           "\tSkill\tBlacksmith\t50\r\n"
           "\tSkill\tMining\t30\r\n"
           "\tSkill\tArmsLore\t20\r\n"
           "\tStat\tStr\t50\r\n"
           "\tStat\tDex\t20\r\n"
           "\tStat\tInt\t10\r\n"
           "End\r\n"
           "Begin\r\n"
           "\tName\ttinker\r\n"
           "\tTrueName\t\"Tinker\"\r\n"
           "\tDesc\t7\r\n"
           "\tGump\t5599\r\n"
           "\tNameId\t1061177\r\n"
           "\tDescId\t1061187\r\n"
           "\tSkill\tTinkering\t50\r\n"
           "\tSkill\tCarpentry\t30\r\n"
           "\tSkill\tLumberjacking\t20\r\n"
           "\tStat\tStr\t25\r\n"
           "\tStat\tDex\t40\r\n"
           "\tStat\tInt\t15\r\n"
           "End\r\n";
}

const std::vector<std::string>& DemoCityNames()
{
    static const std::vector<std::string> names = {"Northmoor", "Veldt",    "Ashford", "Corwen",   "Lowmere",
                                                   "Saltreach", "Greyfold", "Tarn",    "Brackwell"};
    return names;
}

std::vector<std::u16string> CityTextEntries()
{
    // A leading block before the first city's, then one block per city, the last two of two
    // paragraphs each.
    std::vector<std::u16string> entries = {u"The cities of the realm.", u".END"};
    int k = 0;
    for (const std::string& name : DemoCityNames()) {
        entries.push_back(std::u16string(name.begin(), name.end()) + u" lies by the road.");
        if (k >= 7)
            entries.push_back(u"Its market opens at dawn.");
        entries.push_back(u".END");
        ++k;
    }
    return entries;
}

std::string CreditsText()
{
    return "! song 3 song 5\n"
           "! defaultcolor #E0E0C0 defaultfont 1\n"
           "Veltora Online\n"
           "! color #FF4000\n"
           "Made by its players\n"
           "\n"
           "Thank you for playing\n";
}

std::vector<TextRecord> CreationTexts()
{
    using P = DemoProfessions;
    static constexpr TextEntry TEXTS[] = {
        {uint32_t(P::FIRST_CAPTION + P::WARRIOR), "Warrior"},
        {uint32_t(P::FIRST_CAPTION + P::MAGE), "Mage"},
        {uint32_t(P::FIRST_CAPTION + P::CRAFTERS), "Crafters"},
        {uint32_t(P::FIRST_CAPTION + P::SMITH), "Smith"},
        {uint32_t(P::FIRST_CAPTION + P::TINKER), "Tinker"},
        {uint32_t(P::FIRST_DESCRIPTION + P::WARRIOR), "A fighter with sword and shield."},
        {uint32_t(P::FIRST_DESCRIPTION + P::MAGE), "A student of the arcane."},
        {uint32_t(P::FIRST_DESCRIPTION + P::CRAFTERS), "Makers of things."},
        {uint32_t(P::FIRST_DESCRIPTION + P::SMITH), "Works metal at the forge."},
        {uint32_t(P::FIRST_DESCRIPTION + P::TINKER), "Builds small devices."},
        {P::GENERAL_DESCRIPTION, "Choose a profession for your character."},
        {P::ADVANCED_DESCRIPTION, "Choose skills and statistics yourself."},
        {P::LOCKED_PROFESSION, "This profession is not available yet."},
    };
    return TextRecords(TEXTS);
}

void AddCreationDemoData(Installation& inst)
{
    inst.addTextFile("prof.txt", ProfessionsText());
    inst.addTextFile("credits.dat", CreditsText());
    SectionDescription professn;
    professn.name = "professn";
    professn.texts = {u"Advanced"};
    inst.addFile("professn.enu", SectionFile(professn));
    SectionDescription citytext;
    citytext.name = "citytext";
    citytext.texts = CityTextEntries();
    inst.addFile("citytext.enu", SectionFile(citytext));
    // Ids the kit already draws for other windows keep their pictures.
    const auto* existing = inst.records(12);
    for (const auto& [id, image] : creation_data::Art()) {
        if (existing && existing->count(id))
            continue;
        const GumpRecord r = EncodeGumpArt(image);
        inst.addRecord(11, 12, id, r.bytes, static_cast<int32_t>(r.extra));
    }
}

Image CreationGumpPicture(int gumpId)
{
    return PictureIn(creation_data::Art(), gumpId);
}

} // namespace datakit
