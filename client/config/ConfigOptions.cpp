/*
 * Reads and changes the client's options by key text and writes them back as a block of lines at
 * the end of the configuration files. Constant tables link each key to a member of Options::State
 * and to its default; the getters, the setters and the block writer all work from these tables.
 * Setters also tell the installed OptionServices about changes that must take effect at once,
 * while a restart switch, addressed with a trailing '$', is only noted as pending.
 * SaveConfigOptions first rewrites the main file, then saves the character data, then rewrites the
 * character's copy. State is shared and used here without locking.
 */
#include "config/ConfigOptions.h"

#include "config/ConfigFile.h"
#include "config/PlayerFiles.h"
#include "core/SafeFile.h"
#include "core/UnicodeString.h"
#include "core/VTReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <strings.h>
#include <vector>

namespace Options {

// Defaulted outside the class, the constructor counts as user-provided, so State{} does not zero
// the object first. A plain member gets its starting value from its own initializer or stays
// undefined.
State::State() = default;

// Puts the options back to their built-in values and drops pending restart choices, but keeps the
// installed services, which belong to the running program and not to the settings.
void ResetToDefaults()
{
    // Must be read before the assignment below, which overwrites the whole state, this pointer
    // included.
    OptionServices* services = state().services;
    state() = State{};
    state().services = services;
}

} // namespace Options

void SetOptionServices(OptionServices* services)
{
    // Only the pointer is kept, so the object must live until another one, or null, is installed.
    Options::state().services = services;
}

// Gives callers an object in every case, so setters need no null test; with nothing installed, a
// shared NullOptionServices stands in.
OptionServices& GetOptionServices()
{
    static NullOptionServices none;
    OptionServices* installed = Options::state().services;
    return installed ? *installed : none;
}

namespace {

using Options::State;

// One row of an option table: its key, the option it names and the built-in default.
template <typename Member, typename Default = Member> struct OptionRow {
    const char* key;
    // A pointer to member, not an address: it is joined with a State object at each use, so the
    // tables can be constant and still reach the current state.
    Member State::*var;
    // Has its own type because a choice is stored in a char array while its default is a string
    // literal.
    Default def;
    uint8_t isHue = 0; // colour rows: a hue number, written as a number rather than "#RRGGBB"
};
using SwitchRow = OptionRow<uint8_t>;
using ColorRow = OptionRow<int32_t>;
using IntRow = OptionRow<int32_t>;
using ChoiceRow = OptionRow<char[Options::CHOICE_LENGTH], const char*>;

// The option lists name the member first, but the row starts with the key, so the macros swap the
// two.
#define VT_SWITCH_ROW(var, key, def) {key, &State::var, def},
#define VT_COLOR_ROW(var, key, def, hue) {key, &State::var, def, hue},
#define VT_INT_ROW(var, key, def) {key, &State::var, def},
#define VT_CHOICE_ROW(var, key, def) {key, &State::var, def},

constexpr SwitchRow SWITCHES[] = {VT_SWITCH_OPTIONS(VT_SWITCH_ROW)};
// Restart switches: the row's position is its entry in State::pendingRestarts.
constexpr SwitchRow RESTARTS[] = {VT_RESTART_OPTIONS(VT_SWITCH_ROW)};
constexpr ColorRow COLORS[] = {VT_COLOR_OPTIONS(VT_COLOR_ROW)};
constexpr IntRow INTS[] = {VT_INT_OPTIONS(VT_INT_ROW)};
constexpr IntRow FONTS[] = {VT_FONT_OPTIONS(VT_INT_ROW)};
constexpr ChoiceRow CHOICES[] = {VT_CHOICE_OPTIONS(VT_CHOICE_ROW)};

// Compares the length first, because a string_view need not end in a NUL and a prefix must not
// match: "Sound" has 5 characters and "SoundVol" 8, so they differ before any text is compared.
bool keyIs(std::string_view key, const char* text)
{
    return key.size() == std::strlen(text) && strncasecmp(key.data(), text, key.size()) == 0;
}

// Returns a pointer into the table itself, not to a copy; pendingOf relies on that. The first
// match wins, so a key listed twice would never reach its second row.
template <typename Row, size_t N> const Row* findRow(const Row (&table)[N], std::string_view key)
{
    for (const Row& r : table)
        if (keyIs(key, r.key))
            return &r;
    return nullptr;
}

// Finds a restart switch by its key with '$' at the end. Without the '$' the result is null even
// when the name is in RESTARTS.
const SwitchRow* findRestartKey(std::string_view key)
{
    // The empty test must come first, since back() on an empty view is undefined.
    if (key.empty() || key.back() != '$')
        return nullptr;
    return findRow(RESTARTS, key.substr(0, key.size() - 1));
}

Options::PendingRestart& pendingOf(const SwitchRow& r)
{
    // The distance from the start of RESTARTS is the index, so r must be a reference to a table
    // element; a copied row would give a meaningless index.
    return Options::state().pendingRestarts[&r - RESTARTS];
}

// The value the switch will have after a restart: the pending choice if there is one, else the
// value in use now.
uint8_t effective(const SwitchRow& r)
{
    const Options::PendingRestart& p = pendingOf(r);
    return p.pending ? p.value : Options::state().*r.var;
}

// What every table answers alike: the current value of a key's option, its default, and
// storing a new value. A key in no row gives the empty value and stores nothing.
template <typename Value, typename Row, size_t N>
Value optionValue(const Row (&table)[N], std::string_view key)
{
    const Row* r = findRow(table, key);
    // Value() is 0 for numbers and an empty string for choices, so a caller cannot tell an unknown
    // key from an option that holds that value.
    return r ? Value(Options::state().*r->var) : Value();
}

template <typename Value, typename Row, size_t N>
Value optionDefault(const Row (&table)[N], std::string_view key)
{
    const Row* r = findRow(table, key);
    return r ? Value(r->def) : Value();
}

void assignOption(uint8_t& option, uint8_t value)
{
    option = value;
}

void assignOption(int32_t& option, int32_t value)
{
    option = value;
}

void assignOption(char (&option)[Options::CHOICE_LENGTH], const std::string& value)
{
    // Cuts the text to CHOICE_LENGTH - 1 characters and always ends it with a NUL, so later string
    // calls on the option stay inside the array.
    std::snprintf(option, Options::CHOICE_LENGTH, "%s", value.c_str());
}

// The overload of assignOption follows from the member's type. The result says whether the key was
// in this table, and setters use it to go on to another table or to stop.
template <typename Row, size_t N, typename Value>
bool storeOption(const Row (&table)[N], std::string_view key, const Value& value)
{
    const Row* r = findRow(table, key);
    if (r)
        assignOption(Options::state().*r->var, value);
    return r != nullptr;
}

// Returns a reference into the character data, so the setter assigns through it. Speech and emote
// hues belong to the current slot and not to Options::State.
int32_t& currentSpeechHue()
{
    return CharData::state().SpeechHue[CharData::CurrentSlot()];
}

int32_t& currentEmoteHue()
{
    return CharData::state().EmoteHue[CharData::CurrentSlot()];
}

} // namespace

void GameAreaSizeOf(const char* text, int& width, int& height)
{
    // Starting from zero makes unreadable text fall into the small size. Only 800 by 600 gives the
    // large one; "1024x768" also ends as 640 by 480.
    int w = 0, h = 0;
    std::sscanf(text, "%dx%d", &w, &h);
    const bool large = w == 800 && h == 600;
    width = large ? 800 : 640;
    height = large ? 600 : 480;
}

int ItemPropsModeOf(const char* text)
{
    const char* const modes[] = {"At Icon", "Always Up", "Follow Mouse", "Single Click"};
    for (int i = 0; i < 4; ++i)
        if (strncasecmp(text, modes[i], std::strlen(modes[i])) == 0)
            return i;
    return -1;
}

std::string OptionKey(const UnicodeString& key)
{
    std::string out;
    // Keeps the low byte of each character, which leaves ASCII keys unchanged; a character above
    // 255 loses its upper part.
    for (int i = 0; i < key.GetLength(); ++i)
        out += static_cast<char>(key[i] & 0xFF);
    return out;
}

bool IsBoolOption(std::string_view key)
{
    return findRow(SWITCHES, key) || findRestartKey(key);
}

uint8_t GetBoolOption(std::string_view key)
{
    // A key with '$' answers with the pending choice, so an options window shows what the user
    // picked, not what is running.
    if (const SwitchRow* r = findRestartKey(key))
        return effective(*r);
    return optionValue<uint8_t>(SWITCHES, key);
}

uint8_t GetBoolOptionDefault(std::string_view key)
{
    if (const SwitchRow* r = findRestartKey(key))
        return r->def;
    return optionDefault<uint8_t>(SWITCHES, key);
}

void SetBoolOption(std::string_view key, uint8_t value)
{
    // The three calls below run before the value is stored, so a service that reads the option
    // during the call still sees the old value.
    OptionServices& services = GetOptionServices();
    if (keyIs(key, "FullScreen"))
        services.setFullScreen(value != 0);
    if (keyIs(key, "Sound"))
        services.enableSound(value != 0);
    if (keyIs(key, "Music"))
        services.enableMusic(value != 0);
    // popupHelpChanged comes after the store, since it passes no value and its receiver has to
    // find the new one in the state.
    if (storeOption(SWITCHES, key, value)) {
        if (keyIs(key, "PopupHelpEnabled") || keyIs(key, "PopupHelpSticky") ||
            keyIs(key, "PopupHelpPersistant"))
            services.popupHelpChanged();
        return;
    }
    if (const SwitchRow* r = findRestartKey(key)) {
        // Compare before the next statement replaces the pending value. The flag is only raised
        // here: switching from on to off and back to on leaves it set.
        if (value != effective(*r))
            Options::state().RestartNeeded = true;
        // The live option stays as it is; the choice reaches the file through effective() in
        // BuildOptionBlock.
        pendingOf(*r) = {1, value};
    }
}

bool IsColorOption(std::string_view key)
{
    return findRow(COLORS, key) || keyIs(key, "%SpeechHue") || keyIs(key, "%EmoteHue") ||
           keyIs(key, "%PartyMessageColor");
}

int32_t GetColorOption(std::string_view key)
{
    if (keyIs(key, "%SpeechHue"))
        return currentSpeechHue();
    if (keyIs(key, "%EmoteHue"))
        return currentEmoteHue();
    if (keyIs(key, "%PartyMessageColor"))
        return Options::state().PartyMessageColor;
    return optionValue<int32_t>(COLORS, key);
}

int32_t GetColorOptionDefault(std::string_view key)
{
    // These two have no fixed default: each call draws a new hue from 1 to 1000, both included. Do
    // not compare a current hue with this result to see whether it was changed.
    if (keyIs(key, "%SpeechHue") || keyIs(key, "%EmoteHue")) {
        static std::mt19937 rng(std::random_device{}());
        return std::uniform_int_distribution<int32_t>(1, 1000)(rng);
    }
    return optionDefault<int32_t>(COLORS, key);
}

void SetColorOption(std::string_view key, int32_t value)
{
    Options::State& o = Options::state();
    if (keyIs(key, "PopupHelpTextColor")) {
        o.PopupHelpTextColor = value;
        // Stored directly first so that the service finds the new colour. There is no return here,
        // so the table store below also runs for this key.
        GetOptionServices().popupHelpChanged();
    }
    if (keyIs(key, "%PartyMessageColor")) {
        o.PartyMessageColor = value;
        return;
    }
    if (storeOption(COLORS, key, value))
        return;
    if (keyIs(key, "%SpeechHue"))
        currentSpeechHue() = value;
    else if (keyIs(key, "%EmoteHue"))
        currentEmoteHue() = value;
}

int32_t GetIntOption(std::string_view key)
{
    return optionValue<int32_t>(INTS, key);
}

int32_t GetIntOptionDefault(std::string_view key)
{
    return optionDefault<int32_t>(INTS, key);
}

void SetIntOption(std::string_view key, int32_t value)
{
    OptionServices& services = GetOptionServices();
    if (keyIs(key, "CircleTransRadius"))
        services.setCircleTransRadius(value);
    if (keyIs(key, "SoundVol"))
        services.setSoundVolume(value);
    if (keyIs(key, "MusicVol"))
        services.setMusicVolume(value);
    // The circle, sound and music services above have been told by now, whether or not the key has
    // a row. The two notices below carry no value and so must wait until the store is done.
    if (!storeOption(INTS, key, value))
        return;
    if (keyIs(key, "PopupHelpPreDelay"))
        services.popupHelpChanged();
    if (keyIs(key, "HouseCacheSize"))
        services.resizeHouseCache();
}

int32_t GetFontOption(std::string_view key)
{
    return optionValue<int32_t>(FONTS, key);
}

int32_t GetFontOptionDefault(std::string_view key)
{
    return optionDefault<int32_t>(FONTS, key);
}

void SetFontOption(std::string_view key, int32_t value)
{
    // The order inside the condition matters: the store runs first, and the notice follows only if
    // the key was found. The tooltip font uses the same notice as the popup help font.
    if (storeOption(FONTS, key, value) && (keyIs(key, "PopupHelpTextFont") || keyIs(key, "ToolTipFont")))
        GetOptionServices().popupHelpChanged();
}

std::string GetChoiceOption(std::string_view key)
{
    return optionValue<std::string>(CHOICES, key);
}

std::string GetChoiceOptionDefault(std::string_view key)
{
    return optionDefault<std::string>(CHOICES, key);
}

void SetSavedRadioConfigOption(std::string_view key, std::string_view value)
{
    Options::State& o = Options::state();
    OptionServices& services = GetOptionServices();
    // Cut to the length that the option can hold, so the comparison below and the stored text
    // agree. A shorter value is taken whole.
    std::string v(value.substr(0, Options::CHOICE_LENGTH - 1));
    bool resolutionChanged = false;
    if (keyIs(key, "GamePlayWindowSize")) {
        int width, height;
        GameAreaSizeOf(v.c_str(), width, height);
        services.setScreenSize(width, height);
    } else if (keyIs(key, "FullScreenRes")) {
        // Has to be worked out before the store, while FullScreenRes still holds the old text.
        resolutionChanged = strcasecmp(v.c_str(), o.FullScreenRes) != 0;
    } else if (keyIs(key, "ItemPropsMode")) {
        // Text that names no mode gives -1 and is not passed to the service, though the store
        // below still keeps it.
        if (int mode = ItemPropsModeOf(v.c_str()); mode >= 0)
            services.setItemPropsMode(mode);
    }
    if (!storeOption(CHOICES, key, v))
        return;
    // Leaving full screen and entering it again makes the new resolution take effect; in a window
    // there is nothing to switch, so the value is just stored.
    if (resolutionChanged && o.FullScreen) {
        services.setFullScreen(false);
        services.setFullScreen(true);
    }
    // Checked after every stored choice, because either key can create the bad pair. Setting
    // FullScreenRes to 640x480 while the play window is 800x600 therefore ends with 800x600.
    if (strcasecmp(o.FullScreenRes, "640x480") == 0 && strcasecmp(o.GamePlayWindowSize, "800x600") == 0) {
        VTReport::warning("SetSavedRadioConfigOption: cannot set 'GamePlayWindowSize' to '800x600' unless "
                          "'FullScreenRes' is at least '800x600'. Setting 'FullScreenRes=800x600'\n");
        // The nested call goes one level deep: with FullScreenRes at 800x600 the condition above
        // is false the second time.
        SetSavedRadioConfigOption("FullScreenRes", "800x600");
    }
}

// Tells whether a line belongs to the option block, by its key alone; value and place in the file
// do not count. RewriteOptionBlock removes such lines because the new block replaces them.
bool IsOptionLine(std::string_view line)
{
    if (line == OPTION_SEPARATOR)
        return true;
    std::string key, value;
    SplitConfigLine(line, key, value);
    if (key.empty())
        return false;
    // RESTARTS is searched without the '$', which is how BuildOptionBlock writes these keys.
    // Leaving a table out here would keep its old lines and add new ones at each save.
    return findRow(SWITCHES, key) || findRow(RESTARTS, key) || findRow(COLORS, key) || findRow(INTS, key) ||
           findRow(FONTS, key) || findRow(CHOICES, key) || keyIs(key, "%SpeechHue") ||
           keyIs(key, "%EmoteHue") || keyIs(key, "%PartyMessageColor");
}

std::string BuildOptionBlock(bool skipRememberPW)
{
    const Options::State& o = Options::state();
    std::string out = std::string(OPTION_SEPARATOR) + "\r\n";
    char line[700];
    // Plain switches are written even at their default; the loops below write only what differs,
    // so an option set back to its default simply disappears from the file.
    for (const SwitchRow& r : SWITCHES) {
        if (skipRememberPW && keyIs(r.key, "RememberAcctPW"))
            continue;
        std::snprintf(line, sizeof line, "%s=%s\r\n", r.key, o.*r.var ? "on" : "off");
        out += line;
    }
    for (const SwitchRow& r : RESTARTS) {
        // Uses the pending choice, not the running value; this is how a restart switch survives
        // until the next start.
        if (effective(r) == r.def)
            continue;
        std::snprintf(line, sizeof line, "%s=%s\r\n", r.key, effective(r) ? "on" : "off");
        out += line;
    }
    for (const ColorRow& r : COLORS) {
        if (o.*r.var == r.def)
            continue;
        int32_t v = o.*r.var;
        // Other colours hold five bits each for red, green and blue, and the shifts move each part
        // to the top of a byte. For example 0x7C00 gives (0x7C00 >> 7) & 0xF8 = 0xF8 for red and 0
        // for the rest, written as "#f80000"; 0x7FFF gives "#f8f8f8".
        if (r.isHue)
            std::snprintf(line, sizeof line, "%s=%d\r\n", r.key, v);
        else
            std::snprintf(line, sizeof line, "%s=#%02x%02x%02x\r\n", r.key, (v >> 7) & 0xF8, (v >> 2) & 0xF8,
                          (v & 0x1F) << 3);
        out += line;
    }
    for (const IntRow& r : INTS)
        if (o.*r.var != r.def) {
            std::snprintf(line, sizeof line, "%s=%d\r\n", r.key, o.*r.var);
            out += line;
        }
    for (const IntRow& r : FONTS)
        if (o.*r.var != r.def) {
            std::snprintf(line, sizeof line, "%s=%d\r\n", r.key, o.*r.var);
            out += line;
        }
    for (const ChoiceRow& r : CHOICES)
        if (std::strcmp(o.*r.var, r.def) != 0) {
            std::snprintf(line, sizeof line, "%s=%s\r\n", r.key, o.*r.var);
            out += line;
        }
    return out;
}

// Keeps the lines that are not options, in their order, and puts a fresh block after them. Option
// lines found anywhere in the old text move into that block.
std::string RewriteOptionBlock(const std::string& oldText, bool dropPasswordLines, bool skipRememberPW)
{
    std::vector<std::string> kept;
    for (std::string& l : SplitConfigText(oldText))
        if (!IsOptionLine(l) && !IsClearPasswordLine(l))
            kept.push_back(std::move(l));
    // Without this, empty lines left at the end of the old text would stand between the kept lines
    // and the block.
    while (!kept.empty() && kept.back().empty())
        kept.pop_back();
    std::string out;
    for (const std::string& l : kept) {
        // rfind with position 0 can match only at the start of a line, so this is a prefix test;
        // the same word later in a line does not drop it.
        if (dropPasswordLines && (l.rfind("AcctPassword", 0) == 0 || l.rfind("RememberAcctPW", 0) == 0 ||
                                  l.rfind("NumPassTries", 0) == 0))
            continue;
        out += l + "\r\n";
    }
    return out + BuildOptionBlock(skipRememberPW);
}

bool SaveConfigOptionsOldWay()
{
    std::string text;
    // Stop when the user's file cannot be read. Going on with empty text would replace it with the
    // option block and lose the other lines.
    if (!LoadConfigText(MainConfigPath(), "vt.cfg", text))
        return false;
    // Used for both arguments: when the password is not remembered, the old password lines go and
    // the new block has no RememberAcctPW line either.
    bool forget = !Options::state().RememberAcctPW;
    return WriteFileAtomic(MainConfigPath(), RewriteOptionBlock(text, forget, forget), 0600);
}

// The results of the writes are not passed on, and a failed main file does not keep the
// character's files from being saved.
void SaveConfigOptions()
{
    VTReport::print("SaveConfigOptionsOldWay Start ---.\n");
    SaveConfigOptionsOldWay();
    VTReport::print("SaveConfigOptionsOldWay End ---.\n");
    VTReport::print("SaveConfigOptions: save character specific info.\n");
    CharData::Save();
    VTReport::print("SaveConfigOptions: saved character specific info.\n");
    // With no shard or character name there is no character path, so the work ends with the main
    // file and the character data.
    if (!LoginConfig::HasCharacter()) {
        VTReport::print("Servername or CApp::name no good, returning.\n");
        return;
    }
    std::string path = CharacterConfigPath();
    std::string text;
    // A copy that cannot be read is left alone, and a missing one is not created here.
    if (!ReadWholeFile(path, text))
        return;
    VTReport::print("SaveConfigOptions: strip any trailing empty lines.\n");
    // Both arguments are true whatever RememberAcctPW says, so account password lines never stay
    // in a character's copy.
    WriteFileAtomic(path, RewriteOptionBlock(text, true, true), 0600);
}
