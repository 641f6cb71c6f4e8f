#include "datakit/OptionsData.h"

#include "datakit/GumpArtData.h"
#include "datakit/LanguageFormats.h"
#include "datakit/TypeFonts.h"

#include <map>

namespace datakit {

namespace options_data {

// A tab: a rounded block whose colour follows the tab, lighter when selected, with the tab's
// word running up it as on a book's spine.
Image TabImage(int tab, const char* word, bool selected)
{
    const int light = selected ? 10 : 0;
    const uint16_t fill = KitColour(8 + light + tab, 6 + light + 2 * (tab % 3), 14 + light - tab);
    Image image = PaintImage(40, 60, [&](int x, int y) -> uint16_t {
        const bool corner = (x < 3 || x > 36) && (y < 3 || y > 56);
        if (corner)
            return 0;
        if (x == 0 || y == 0 || x == 39 || y == 59)
            return KitColour(28, 28, 24);
        return fill;
    });
    Image spine = PaintImage(58, 38, [](int, int) { return uint16_t(0); });
    LabelLook(spine, word, selected ? KitColour(31, 31, 16) : KitColour(30, 29, 24));
    for (int y = 0; y < spine.height; ++y)
        for (int x = 0; x < spine.width; ++x)
            if (const uint16_t p = spine.at(x, y))
                image.pixels[size_t(1 + spine.width - 1 - x) * 40 + size_t(1 + y)] = p;
    return image;
}

// A radio mark: a ring, filled when chosen.
Image RadioImage(bool chosen)
{
    return PaintImage(18, 18, [&](int x, int y) -> uint16_t {
        const int dx = 2 * x - 17, dy = 2 * y - 17, d = dx * dx + dy * dy;
        if (d > 17 * 17)
            return 0;
        if (d > 13 * 13)
            return KitColour(4, 4, 10);
        return chosen && d < 8 * 8 ? KitColour(4, 4, 24) : KitColour(28, 28, 26);
    });
}

// An edit list's background: ruled lines a row apart; the filled look is a shade darker.
Image ListImage(bool filled)
{
    return PaintImage(166, 96, [&](int x, int y) -> uint16_t {
        if (x == 0 || y == 0 || x == 165 || y == 95)
            return KitColour(10, 8, 4);
        if (y % 17 == 2 && x > 6 && x < 150)
            return KitColour(18, 14, 8);
        return filled ? KitColour(24, 22, 16) : KitColour(28, 26, 20);
    });
}

std::map<int, Image> BuildOptionsArt()
{
    std::map<int, Image> art;
    // Tab buttons (selected, normal). The selected looks of Chat, Help and Macros (225, 227, 236)
    // are also the item-property window's minimised icons; they are drawn as the tabs, which the
    // player meets in every game, while that window needs a server feature the demo leaves off.
    static constexpr struct {
        int tab, selected, normal;
        const char* word;
    } tabs[] = {{0, 217, 218, "General"},   {1, 219, 220, "Sound"},  {3, 223, 224, "Display"},
                {4, 236, 237, "Macros"},    {5, 225, 226, "Chat"},   {6, 227, 228, "Help"},
                {7, 229, 230, "Interface"}, {8, 231, 232, "Combat"}, {9, 234, 235, "Filters"}};
    for (const auto& t : tabs) {
        art[t.selected] = TabImage(t.tab, t.word, true);
        art[t.normal] = TabImage(t.tab, t.word, false);
    }
    art[208] = RadioImage(false);
    art[209] = RadioImage(true);
    // The colour row's swatch: a frame whose transparent middle the row fills with its colour.
    art[212] = PaintImage(14, 14, [](int x, int y) -> uint16_t {
        return x < 2 || y < 2 || x > 11 || y > 11 ? KitColour(28, 28, 28) : 0;
    });
    // Command buttons: Cancel 241-243, Apply 238-240, Default 244-246 (OK keeps 247-249).
    for (int i = 0; i < 3; ++i) {
        art[241 + i] = BevelImage(80, 22, KitColour(20 + 3 * i, 6, 6), i == 0);
        art[238 + i] = BevelImage(80, 22, KitColour(6, 20 + 3 * i, 6), i == 2);
        art[244 + i] = BevelImage(80, 22, KitColour(6, 6, 20 + 3 * i), i == 0);
    }
    LabelButton(art, 243, 241, 242, "Cancel");
    LabelButton(art, 239, 240, 238, "Apply");
    LabelButton(art, 246, 244, 245, "Default");
    // The pages' check boxes: off, on, hover.
    art[2151] = BevelImage(16, 16, KitColour(26, 26, 26), true);
    art[2153] = PaintImage(16, 16, [](int x, int y) -> uint16_t {
        return x == y || x == 15 - y ? KitColour(2, 2, 16) : KitColour(26, 26, 26);
    });
    static constexpr BevelArt boxes[] = {
        {2154, 16, 16, 31, 31, 20, true},
        // The two arts whose presence lets the gump manager open the options window. 5000 also lies
        // past the gump index's first chunk, so the record cache reads that index in two chunks.
        {5000, 32, 32, 20, 12, 24},
        {5001, 32, 32, 12, 20, 24},
    };
    AddBevels(art, boxes);
    art[2433] = ListImage(false);
    art[2434] = ListImage(true);
    // The password page's back button and the macro page's add, delete, previous, next and the
    // change-password button: three looks each.
    for (int i = 0; i < 3; ++i)
        art[2453 + i] = BevelImage(48, 20, KitColour(16 + 4 * i, 16, 4), i == 1);
    for (int b = 0; b < 5; ++b)
        for (int i = 0; i < 3; ++i)
            art[2460 + 3 * b + i] = BevelImage(48, 20, KitColour(4 + 5 * b, 12 + 4 * i, 20 - 3 * b), i == 1);
    LabelButton(art, 2455, 2454, 2453, "Back");
    const char* const macroWords[] = {"Add", "Delete", "Previous", "Next", "Password"};
    for (int b = 0; b < 5; ++b)
        LabelButton(art, 2460 + 3 * b, 2461 + 3 * b, 2462 + 3 * b, macroWords[b]);
    return art;
}

const std::map<int, Image>& Art()
{
    static const std::map<int, Image> art = BuildOptionsArt();
    return art;
}

} // namespace options_data

std::vector<std::u16string> OptionsSectionEntries()
{
    static constexpr const char16_t* TEXTS[] = {
        u"Some of your changes take effect when you next start the game.",
        u"##",
        u"#TAB0",
        u"General",
        u"How the game behaves while you play.",
        u"Always run",
        u"#CHECKBOX %AlwaysRun",
        u"Show tooltips",
        u"#CHECKBOX %UseToolTips",
        u"Tooltip delay in milliseconds",
        u"#SLIDER %ToolTipPreDelay [0-5000]",
        u"Tooltip font",
        u"#UNIFONT %ToolTipFont",
        u"Game area size",
        u"#RADIO %GamePlayWindowSize [640x480|800x600]",
        u"##",
        u"#TAB1",
        u"Sound",
        u"Sound effects and music.",
        u"Play sound effects",
        u"#CHECKBOX %Sound",
        u"Sound volume",
        u"#SLIDER %SoundVol [0-255]",
        u"Play music",
        u"#CHECKBOX %Music",
        u"Music volume",
        u"#SLIDER %MusicVol [0-255]",
        u"Footstep sounds",
        u"#CHECKBOX %Footsteps",
        u"##",
        u"#TAB3",
        u"Display",
        u"How the world and its texts look.",
        u"Use 5-6-5 colour (after a restart)",
        u"#CHECKBOX %Use565$",
        u"Dark nights",
        u"#CHECKBOX %DarkNights",
        u"Tooltip text colour",
        u"#COLOR %ToolTipTextColor",
        u"Party message colour",
        u"#HUE %PartyMessageColor",
        u"##",
        u"#TAB4",
        u"Macros",
        u"Keys that run a list of actions.",
        u"Key",
        u"#DUMMY",
        u"Shift",
        u"#DUMMY",
        u"Alt",
        u"#DUMMY",
        u"Ctrl",
        u"#DUMMY",
        u"Actions",
        u"#DUMMY",
        u"##",
        u"#TAB5",
        u"Chat",
        u"The chat window's font and colours.",
        u"Chat font",
        u"#UNIFONT %ChatFontNumber",
        u"Chat text colour",
        u"#COLOR %ChatColorText",
        u"##",
        u"#TAB6",
        u"Help",
        u"Popup help over the windows.",
        u"Popup help",
        u"#CHECKBOX %PopupHelpEnabled",
        u"Popup help delay",
        u"#SLIDER %PopupHelpPreDelay [0-5000]",
        u"##",
        u"#TAB7",
        u"Interface",
        u"Where windows open.",
        u"Offset new windows",
        u"#CHECKBOX %OffsetGumps",
        u"Arrange minimised windows",
        u"#CHECKBOX %AutoArrangeMinimized",
        u"##",
        u"#TAB8",
        u"Combat",
        u"Fighting and notoriety.",
        u"Hold Tab for combat",
        u"#CHECKBOX %HoldTabForCombat",
        u"Ask before attacking the innocent",
        u"#CHECKBOX %NotorietyQuery",
        u"##",
        u"#TAB9",
        u"Filters",
        u"Words and players you do not want to see.",
        u"Obscenity filter",
        u"#DUMMY",
        u"Ignore list",
        u"#DUMMY",
        u"Filter password",
        u"#DUMMY",
        u"#END",
    };
    return Utf16Texts(TEXTS);
}

void AddOptionsDemoData(Installation& inst)
{
    SectionDescription options;
    options.name = "options";
    options.texts = OptionsSectionEntries();
    inst.addFile("options.enu", SectionFile(options));
    AddGumpArt(inst, options_data::Art());
}

Image OptionsGumpPicture(int gumpId)
{
    return PictureIn(options_data::Art(), gumpId);
}

} // namespace datakit
