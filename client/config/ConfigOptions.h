// The options and the six option tables (switches, restart switches, colours, integers, fonts,
// choices). Every option is a member of the one options state that the configuration reader and
// the options window write and the code that uses it reads directly (Options::state().Sound,
// Options::state().ChatColorText, ...). The tables give the options window its lookups by key
// and the savers the list of what to write.
#pragma once

#include "config/OptionList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Effects of setting an option that reach into the subsystems above the configuration (display,
// sound, popup help, transparency circle, house cache, item-property windows). The shell installs
// its implementation at start-up; the base one does nothing, so the configuration reads and
// writes options alone (tests, tools).
class OptionServices {
public:
    virtual ~OptionServices() = default;

    virtual void setFullScreen(bool /*on*/) = 0;
    virtual void enableSound(bool /*on*/) = 0;
    virtual void enableMusic(bool /*on*/) = 0;
    virtual void setSoundVolume(int /*volume*/) = 0;
    virtual void setMusicVolume(int /*volume*/) = 0;
    // Copies of the popup-help options kept elsewhere must be read again.
    virtual void popupHelpChanged() = 0;
    virtual void setCircleTransRadius(int /*radius*/) = 0;
    virtual void setCircleTransCentre(int /*x*/, int /*y*/) = 0;
    virtual void resizeHouseCache() = 0;
    virtual void setScreenSize(int /*width*/, int /*height*/) = 0;
    virtual void setItemPropsMode(int /*mode*/) = 0;
    virtual void setColorOutOfRange(bool /*on*/) = 0;
    virtual void enableTranslation(bool /*on*/) = 0;
    virtual void resetPixelConstants555() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullOptionServices : public OptionServices {
public:
    void setFullScreen(bool /*on*/) override {}
    void enableSound(bool /*on*/) override {}
    void enableMusic(bool /*on*/) override {}
    void setSoundVolume(int /*volume*/) override {}
    void setMusicVolume(int /*volume*/) override {}
    void popupHelpChanged() override {}
    void setCircleTransRadius(int /*radius*/) override {}
    void setCircleTransCentre(int /*x*/, int /*y*/) override {}
    void resizeHouseCache() override {}
    void setScreenSize(int /*width*/, int /*height*/) override {}
    void setItemPropsMode(int /*mode*/) override {}
    void setColorOutOfRange(bool /*on*/) override {}
    void enableTranslation(bool /*on*/) override {}
    void resetPixelConstants555() override {}
};

namespace Options {

constexpr size_t CHOICE_LENGTH = 512;

// Settings of the configuration file that are not plain switches or numbers.
enum HdConfig { CacheConfig = 0, MaxHD = 1 };

// A restart switch that the options window set: the value waits for the next run.
struct PendingRestart {
    uint8_t pending = 0;
    uint8_t value = 0;
};

#define VT_COUNT_OPTION(...) +1
constexpr size_t RESTART_OPTION_COUNT = 0 VT_RESTART_OPTIONS(VT_COUNT_OPTION);
#undef VT_COUNT_OPTION

// Every option of this run at its built-in default until the configuration is read.
struct State {
    // Defined once in the library: the defaults take kilobytes of code, which every file that
    // reads an option would otherwise compile and instrument again.
    State();

#define VT_STATE_BYTE(var, key, def) uint8_t var = def;
#define VT_STATE_INT(var, key, def) int32_t var = def;
#define VT_STATE_COLOR(var, key, def, hue) int32_t var = def;
#define VT_STATE_CHOICE(var, key, def) char var[CHOICE_LENGTH] = def;
#define VT_STATE_CFG_BYTE(var, def) uint8_t var = def;
#define VT_STATE_CFG_INT(var, def) int32_t var = def;
    VT_SWITCH_OPTIONS(VT_STATE_BYTE)
    VT_RESTART_OPTIONS(VT_STATE_BYTE)
    VT_COLOR_OPTIONS(VT_STATE_COLOR)
    VT_INT_OPTIONS(VT_STATE_INT)
    VT_FONT_OPTIONS(VT_STATE_INT)
    VT_CHOICE_OPTIONS(VT_STATE_CHOICE)
    VT_CONFIG_SWITCHES(VT_STATE_CFG_BYTE)
    VT_CONFIG_NUMBERS(VT_STATE_CFG_INT)
#undef VT_STATE_BYTE
#undef VT_STATE_INT
#undef VT_STATE_COLOR
#undef VT_STATE_CHOICE
#undef VT_STATE_CFG_BYTE
#undef VT_STATE_CFG_INT

    int hdConfig = CacheConfig;
    // The file named "PopupHelpEnabled": the language default of popup help then stays out.
    bool PopupHelpConfigured = false;
    std::string CdRomDataPath;
    std::string LoginServerFile = "login.cfg";
    std::string JournalSaveFile;
    int32_t CircleTransPosX = 0, CircleTransPosY = 0;
    uint8_t GDIFullScreenWasSet = 0; // "GDIFullScreen" was read explicitly
    uint8_t NextLoginKey = 0;
    int32_t HighlightRgb[6] = {}; // the six highlight colours as 15-bit colours (bit 0 set)
    std::string OrderCache;
    std::string TranslationServerTranslatorName;
    std::string TranslationServerSystranNFWMarker;
    std::string TranslationServerSystranTopicalGlossaries;
    std::string TranslationServerSystranDocumentType;
    uint8_t TranslationServerAddress[4] = {127, 0, 0, 1};
    uint16_t TranslationServerPort = 28888;
    uint8_t EditServerAddress[4] = {}; // non-zero: the direct-server mode is on
    uint16_t EditServerPort = 0;
    uint8_t UserCentralAddress[4] = {};
    uint16_t UserCentralPort = 0;

    // In the order of VT_RESTART_OPTIONS.
    PendingRestart pendingRestarts[RESTART_OPTION_COUNT];
    // A restart switch was given a new value; the options window's apply reads and clears it.
    bool RestartNeeded = false;

    // What the shell installed (SetOptionServices); kept across ResetToDefaults.
    OptionServices* services = nullptr;
};

// Defined here so that the drawing code's reads of an option stay cheap.
inline State& state()
{
    static State options;
    return options;
}

// Resets every option to its built-in default (tests and a fresh start); the installed services
// stay.
void ResetToDefaults();

} // namespace Options

// Null restores the do-nothing services.
void SetOptionServices(OptionServices* services);
OptionServices& GetOptionServices();

// Lookups by key (ignoring case); the options window converts its UTF-16 keys with OptionKey.
bool IsBoolOption(std::string_view key);
uint8_t GetBoolOption(std::string_view key);
uint8_t GetBoolOptionDefault(std::string_view key);
void SetBoolOption(std::string_view key, uint8_t value);
bool IsColorOption(std::string_view key);
int32_t GetColorOption(std::string_view key);
int32_t GetColorOptionDefault(std::string_view key);
void SetColorOption(std::string_view key, int32_t value);
int32_t GetIntOption(std::string_view key);
int32_t GetIntOptionDefault(std::string_view key);
void SetIntOption(std::string_view key, int32_t value);
int32_t GetFontOption(std::string_view key);
int32_t GetFontOptionDefault(std::string_view key);
void SetFontOption(std::string_view key, int32_t value);
std::string GetChoiceOption(std::string_view key);
std::string GetChoiceOptionDefault(std::string_view key);
void SetSavedRadioConfigOption(std::string_view key, std::string_view value);

// What the reader and the options window both make of a choice text: the game-area size of a
// "GamePlayWindowSize" text (800 x 600 for "800x600", else 640 x 480), and the item-property
// window mode (0-3) an "ItemPropsMode" text begins with, or -1.
void GameAreaSizeOf(const char* text, int& width, int& height);
int ItemPropsModeOf(const char* text);

class UnicodeString;
// The 8-bit key of a UTF-16 option key from the options window (the low byte of every unit).
std::string OptionKey(const UnicodeString& key);

// True for the option block separator and for lines whose key names a table row or one of the
// per-character hue keys.
bool IsOptionLine(std::string_view line);
inline constexpr const char* OPTION_SEPARATOR = ";------------------------------";

// The option block as the savers write it: separator, switches, changed restart switches,
// colours, integers, fonts and choices. `skipRememberPW` leaves out the "RememberAcctPW" row.
std::string BuildOptionBlock(bool skipRememberPW);

// Rewrites the option block of a configuration text: the lines that are not option lines stay in
// order (trailing empty lines and password lines in clear dropped, lines starting with the
// remembered-password keys dropped when `dropPasswordLines`), then the new block.
std::string RewriteOptionBlock(const std::string& oldText, bool dropPasswordLines, bool skipRememberPW);

// Saves every option: the main "vt.cfg", the character data, the per-character "vt.cfg".
void SaveConfigOptions();
// The main "vt.cfg" part of it; false when the file could not be read or written.
bool SaveConfigOptionsOldWay();
