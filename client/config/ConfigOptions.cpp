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

namespace {
void clearPendingRestartValues();
} // namespace

namespace Options {

#define VT_DEFINE_BYTE(var, key, def) uint8_t var = def;
#define VT_DEFINE_INT(var, key, def) int32_t var = def;
#define VT_DEFINE_COLOR(var, key, def, hue) int32_t var = def;
#define VT_DEFINE_CHOICE(var, key, def) char var[CHOICE_LENGTH] = def;
#define VT_DEFINE_CFG_BYTE(var, def) uint8_t var = def;
#define VT_DEFINE_CFG_INT(var, def) int32_t var = def;
VT_SWITCH_OPTIONS(VT_DEFINE_BYTE)
VT_RESTART_OPTIONS(VT_DEFINE_BYTE)
VT_COLOR_OPTIONS(VT_DEFINE_COLOR)
VT_INT_OPTIONS(VT_DEFINE_INT)
VT_FONT_OPTIONS(VT_DEFINE_INT)
VT_CHOICE_OPTIONS(VT_DEFINE_CHOICE)
VT_CONFIG_SWITCHES(VT_DEFINE_CFG_BYTE)
VT_CONFIG_NUMBERS(VT_DEFINE_CFG_INT)

int hdConfig = CacheConfig;
std::string CdRomDataPath;
std::string LoginServerFile = "login.cfg";
std::string JournalSaveFile;
int32_t CircleTransPosX = 0, CircleTransPosY = 0;
uint8_t GDIFullScreenWasSet = 0;
uint8_t NextLoginKey = 0;
int32_t HighlightRgb[6] = {};
std::string OrderCache;
std::string TranslationServerTranslatorName;
std::string TranslationServerSystranNFWMarker;
std::string TranslationServerSystranTopicalGlossaries;
std::string TranslationServerSystranDocumentType;
uint8_t TranslationServerAddress[4] = {127, 0, 0, 1};
uint16_t TranslationServerPort = 28888;
uint8_t EditServerAddress[4] = {};
uint16_t EditServerPort = 0;
uint8_t UserCentralAddress[4] = {};
uint16_t UserCentralPort = 0;

void ResetToDefaults()
{
#define VT_RESET_VALUE(var, key, def) var = def;
#define VT_RESET_COLOR(var, key, def, hue) var = def;
#define VT_RESET_CHOICE(var, key, def) std::snprintf(var, CHOICE_LENGTH, "%s", def);
#define VT_RESET_CFG(var, def) var = def;
    VT_SWITCH_OPTIONS(VT_RESET_VALUE)
    VT_RESTART_OPTIONS(VT_RESET_VALUE)
    VT_COLOR_OPTIONS(VT_RESET_COLOR)
    VT_INT_OPTIONS(VT_RESET_VALUE)
    VT_FONT_OPTIONS(VT_RESET_VALUE)
    VT_CHOICE_OPTIONS(VT_RESET_CHOICE)
    VT_CONFIG_SWITCHES(VT_RESET_CFG)
    VT_CONFIG_NUMBERS(VT_RESET_CFG)
    hdConfig = CacheConfig;
    CdRomDataPath.clear();
    LoginServerFile = "login.cfg";
    JournalSaveFile.clear();
    CircleTransPosX = CircleTransPosY = 0;
    GDIFullScreenWasSet = 0;
    NextLoginKey = 0;
    std::memset(HighlightRgb, 0, sizeof HighlightRgb);
    OrderCache.clear();
    TranslationServerTranslatorName.clear();
    TranslationServerSystranNFWMarker.clear();
    TranslationServerSystranTopicalGlossaries.clear();
    TranslationServerSystranDocumentType.clear();
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(TranslationServerAddress, loopback, 4);
    TranslationServerPort = 28888;
    std::memset(EditServerAddress, 0, 4);
    EditServerPort = 0;
    std::memset(UserCentralAddress, 0, 4);
    UserCentralPort = 0;
    clearPendingRestartValues();
}

} // namespace Options

bool g_RestartNeeded = false;

const char* const OPTION_SEPARATOR = ";------------------------------";

OptionHooks& GetOptionHooks()
{
    static OptionHooks hooks;
    return hooks;
}

namespace {

struct SwitchRow {
    const char* key;
    uint8_t* var;
    uint8_t def;
};
struct RestartRow {
    const char* key;
    uint8_t* var;
    uint8_t pending;
    uint8_t pendingValue;
    uint8_t def;
};
struct ColorRow {
    const char* key;
    int32_t* var;
    int32_t def;
    uint8_t isHue;
};
struct IntRow {
    const char* key;
    int32_t* var;
    int32_t def;
};
struct ChoiceRow {
    const char* key;
    char* var;
    const char* def;
};

#define VT_SWITCH_ROW(var, key, def) {key, &Options::var, def},
#define VT_RESTART_ROW(var, key, def) {key, &Options::var, 0, 0, def},
#define VT_COLOR_ROW(var, key, def, hue) {key, &Options::var, def, hue},
#define VT_INT_ROW(var, key, def) {key, &Options::var, def},
#define VT_CHOICE_ROW(var, key, def) {key, Options::var, def},

SwitchRow g_switches[] = {VT_SWITCH_OPTIONS(VT_SWITCH_ROW)};
RestartRow g_restarts[] = {VT_RESTART_OPTIONS(VT_RESTART_ROW)};
ColorRow g_colors[] = {VT_COLOR_OPTIONS(VT_COLOR_ROW)};
IntRow g_ints[] = {VT_INT_OPTIONS(VT_INT_ROW)};
IntRow g_fonts[] = {VT_FONT_OPTIONS(VT_INT_ROW)};
ChoiceRow g_choices[] = {VT_CHOICE_OPTIONS(VT_CHOICE_ROW)};

bool keyIs(std::string_view key, const char* text)
{
    return key.size() == std::strlen(text) && strncasecmp(key.data(), text, key.size()) == 0;
}

template <typename Row, size_t N> Row* findRow(Row (&table)[N], std::string_view key)
{
    for (Row& r : table)
        if (keyIs(key, r.key))
            return &r;
    return nullptr;
}

RestartRow* findRestartKey(std::string_view key)
{
    if (key.empty() || key.back() != '$')
        return nullptr;
    return findRow(g_restarts, key.substr(0, key.size() - 1));
}

void clearPendingRestartValues()
{
    for (RestartRow& r : g_restarts)
        r.pending = r.pendingValue = 0;
    g_RestartNeeded = false;
}

uint8_t effective(const RestartRow& r)
{
    return r.pending ? r.pendingValue : *r.var;
}

int32_t& currentSpeechHue()
{
    return CharData::SpeechHue[CharData::CurrentSlot()];
}

int32_t& currentEmoteHue()
{
    return CharData::EmoteHue[CharData::CurrentSlot()];
}

} // namespace

std::string OptionKey(const UnicodeString& key)
{
    std::string out;
    for (int i = 0; i < key.GetLength(); ++i)
        out += static_cast<char>(key[i] & 0xFF);
    return out;
}

bool IsBoolOption(std::string_view key)
{
    return findRow(g_switches, key) || findRestartKey(key);
}

uint8_t GetBoolOption(std::string_view key)
{
    if (SwitchRow* r = findRow(g_switches, key))
        return *r->var;
    if (RestartRow* r = findRestartKey(key))
        return effective(*r);
    return 0;
}

uint8_t GetBoolOptionDefault(std::string_view key)
{
    if (SwitchRow* r = findRow(g_switches, key))
        return r->def;
    if (RestartRow* r = findRestartKey(key))
        return r->def;
    return 0;
}

void SetBoolOption(std::string_view key, uint8_t value)
{
    OptionHooks& h = GetOptionHooks();
    if (keyIs(key, "FullScreen") && h.setFullScreen)
        h.setFullScreen(value != 0);
    if ((keyIs(key, "Sound")) && h.enableSound)
        h.enableSound(value != 0);
    if ((keyIs(key, "Music")) && h.enableMusic)
        h.enableMusic(value != 0);
    if (SwitchRow* r = findRow(g_switches, key)) {
        *r->var = value;
        if ((keyIs(key, "PopupHelpEnabled") || keyIs(key, "PopupHelpSticky") ||
             keyIs(key, "PopupHelpPersistant")) &&
            h.popupHelpChanged)
            h.popupHelpChanged();
        return;
    }
    if (RestartRow* r = findRestartKey(key)) {
        if (value != effective(*r))
            g_RestartNeeded = true;
        r->pending = 1;
        r->pendingValue = value;
    }
}

bool IsColorOption(std::string_view key)
{
    return findRow(g_colors, key) || keyIs(key, "%SpeechHue") || keyIs(key, "%EmoteHue") ||
           keyIs(key, "%PartyMessageColor");
}

int32_t GetColorOption(std::string_view key)
{
    if (keyIs(key, "%SpeechHue"))
        return currentSpeechHue();
    if (keyIs(key, "%EmoteHue"))
        return currentEmoteHue();
    if (keyIs(key, "%PartyMessageColor"))
        return Options::PartyMessageColor;
    if (ColorRow* r = findRow(g_colors, key))
        return *r->var;
    return 0;
}

int32_t GetColorOptionDefault(std::string_view key)
{
    if (keyIs(key, "%SpeechHue") || keyIs(key, "%EmoteHue")) {
        static std::mt19937 rng(std::random_device{}());
        return std::uniform_int_distribution<int32_t>(1, 1000)(rng);
    }
    if (ColorRow* r = findRow(g_colors, key))
        return r->def;
    return 0;
}

void SetColorOption(std::string_view key, int32_t value)
{
    OptionHooks& h = GetOptionHooks();
    if (keyIs(key, "PopupHelpTextColor") && h.popupHelpChanged) {
        Options::PopupHelpTextColor = value;
        h.popupHelpChanged();
    }
    if (keyIs(key, "%PartyMessageColor")) {
        Options::PartyMessageColor = value;
        return;
    }
    if (ColorRow* r = findRow(g_colors, key)) {
        *r->var = value;
        return;
    }
    if (keyIs(key, "%SpeechHue"))
        currentSpeechHue() = value;
    else if (keyIs(key, "%EmoteHue"))
        currentEmoteHue() = value;
}

int32_t GetIntOption(std::string_view key)
{
    IntRow* r = findRow(g_ints, key);
    return r ? *r->var : 0;
}

int32_t GetIntOptionDefault(std::string_view key)
{
    IntRow* r = findRow(g_ints, key);
    return r ? r->def : 0;
}

void SetIntOption(std::string_view key, int32_t value)
{
    OptionHooks& h = GetOptionHooks();
    if (keyIs(key, "CircleTransRadius") && h.setCircleTransRadius)
        h.setCircleTransRadius(value);
    if (keyIs(key, "SoundVol") && h.setSoundVolume)
        h.setSoundVolume(value);
    if (keyIs(key, "MusicVol") && h.setMusicVolume)
        h.setMusicVolume(value);
    IntRow* r = findRow(g_ints, key);
    if (!r)
        return;
    *r->var = value;
    if (keyIs(key, "PopupHelpPreDelay") && h.popupHelpChanged)
        h.popupHelpChanged();
    if (keyIs(key, "HouseCacheSize") && h.resizeHouseCache)
        h.resizeHouseCache();
}

int32_t GetFontOption(std::string_view key)
{
    IntRow* r = findRow(g_fonts, key);
    return r ? *r->var : 0;
}

int32_t GetFontOptionDefault(std::string_view key)
{
    IntRow* r = findRow(g_fonts, key);
    return r ? r->def : 0;
}

void SetFontOption(std::string_view key, int32_t value)
{
    IntRow* r = findRow(g_fonts, key);
    if (!r)
        return;
    *r->var = value;
    if ((keyIs(key, "PopupHelpTextFont") || keyIs(key, "ToolTipFont")) && GetOptionHooks().popupHelpChanged)
        GetOptionHooks().popupHelpChanged();
}

std::string GetChoiceOption(std::string_view key)
{
    ChoiceRow* r = findRow(g_choices, key);
    return r ? std::string(r->var) : std::string();
}

std::string GetChoiceOptionDefault(std::string_view key)
{
    ChoiceRow* r = findRow(g_choices, key);
    return r ? std::string(r->def) : std::string();
}

void SetSavedRadioConfigOption(std::string_view key, std::string_view value)
{
    OptionHooks& h = GetOptionHooks();
    std::string v(value.substr(0, Options::CHOICE_LENGTH - 1));
    bool resolutionChanged = false;
    if (keyIs(key, "GamePlayWindowSize")) {
        int w = 0, ht = 0;
        std::sscanf(v.c_str(), "%dx%d", &w, &ht);
        bool large = w == 800 && ht == 600;
        if (h.setScreenSize)
            h.setScreenSize(large ? 800 : 640, large ? 600 : 480);
    } else if (keyIs(key, "FullScreenRes")) {
        resolutionChanged = strcasecmp(v.c_str(), Options::FullScreenRes) != 0;
    } else if (keyIs(key, "ItemPropsMode")) {
        const char* modes[] = {"At Icon", "Always Up", "Follow Mouse", "Single Click"};
        for (int i = 0; i < 4; ++i)
            if (strncasecmp(v.c_str(), modes[i], std::strlen(modes[i])) == 0 && h.setItemPropsMode)
                h.setItemPropsMode(i);
    }
    ChoiceRow* r = findRow(g_choices, key);
    if (!r)
        return;
    std::snprintf(r->var, Options::CHOICE_LENGTH, "%s", v.c_str());
    if (resolutionChanged && Options::FullScreen && h.setFullScreen) {
        h.setFullScreen(false);
        h.setFullScreen(true);
    }
    if (strcasecmp(Options::FullScreenRes, "640x480") == 0 &&
        strcasecmp(Options::GamePlayWindowSize, "800x600") == 0) {
        VTReport::warning("SetSavedRadioConfigOption: cannot set 'GamePlayWindowSize' to '800x600' unless "
                          "'FullScreenRes' is at least '800x600'. Setting 'FullScreenRes=800x600'\n");
        SetSavedRadioConfigOption("FullScreenRes", "800x600");
    }
}

bool IsOptionLine(std::string_view line)
{
    if (line == OPTION_SEPARATOR)
        return true;
    std::string key, value;
    SplitConfigLine(line, key, value);
    if (key.empty())
        return false;
    return findRow(g_switches, key) || findRow(g_restarts, key) || findRow(g_colors, key) ||
           findRow(g_ints, key) || findRow(g_fonts, key) || findRow(g_choices, key) ||
           keyIs(key, "%SpeechHue") || keyIs(key, "%EmoteHue") || keyIs(key, "%PartyMessageColor");
}

std::string BuildOptionBlock(bool skipRememberPW)
{
    std::string out = std::string(OPTION_SEPARATOR) + "\r\n";
    char line[700];
    for (const SwitchRow& r : g_switches) {
        if (skipRememberPW && keyIs(r.key, "RememberAcctPW"))
            continue;
        std::snprintf(line, sizeof line, "%s=%s\r\n", r.key, *r.var ? "on" : "off");
        out += line;
    }
    for (const RestartRow& r : g_restarts) {
        if (effective(r) == r.def)
            continue;
        std::snprintf(line, sizeof line, "%s=%s\r\n", r.key, effective(r) ? "on" : "off");
        out += line;
    }
    for (const ColorRow& r : g_colors) {
        if (*r.var == r.def)
            continue;
        int32_t v = *r.var;
        if (r.isHue)
            std::snprintf(line, sizeof line, "%s=%d\r\n", r.key, v);
        else
            std::snprintf(line, sizeof line, "%s=#%02x%02x%02x\r\n", r.key, (v >> 7) & 0xF8, (v >> 2) & 0xF8,
                          (v & 0x1F) << 3);
        out += line;
    }
    for (const IntRow& r : g_ints)
        if (*r.var != r.def) {
            std::snprintf(line, sizeof line, "%s=%d\r\n", r.key, *r.var);
            out += line;
        }
    for (const IntRow& r : g_fonts)
        if (*r.var != r.def) {
            std::snprintf(line, sizeof line, "%s=%d\r\n", r.key, *r.var);
            out += line;
        }
    for (const ChoiceRow& r : g_choices)
        if (std::strcmp(r.var, r.def) != 0) {
            std::snprintf(line, sizeof line, "%s=%s\r\n", r.key, r.var);
            out += line;
        }
    return out;
}

std::string RewriteOptionBlock(const std::string& oldText, bool dropPasswordLines, bool skipRememberPW)
{
    std::vector<std::string> kept;
    for (std::string& l : SplitConfigText(oldText))
        if (!IsOptionLine(l))
            kept.push_back(std::move(l));
    while (!kept.empty() && kept.back().empty())
        kept.pop_back();
    std::string out;
    for (const std::string& l : kept) {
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
    if (!LoadConfigText(MainConfigPath(), "vt.cfg", text))
        return false;
    bool forget = !Options::RememberAcctPW;
    return WriteFileAtomic(MainConfigPath(), RewriteOptionBlock(text, forget, forget), 0600);
}

void SaveConfigOptions()
{
    VTReport::print("SaveConfigOptionsOldWay Start ---.\n");
    SaveConfigOptionsOldWay();
    VTReport::print("SaveConfigOptionsOldWay End ---.\n");
    VTReport::print("SaveConfigOptions: save character specific info.\n");
    CharData::Save();
    VTReport::print("SaveConfigOptions: saved character specific info.\n");
    if (!LoginConfig::HasCharacter()) {
        VTReport::print("Servername or CApp::name no good, returning.\n");
        return;
    }
    std::string path = CharacterConfigPath();
    std::string text;
    if (!ReadWholeFile(path, text))
        return;
    VTReport::print("SaveConfigOptions: strip any trailing empty lines.\n");
    WriteFileAtomic(path, RewriteOptionBlock(text, true, true), 0600);
}
