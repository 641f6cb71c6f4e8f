// The option variables and the six option tables (switches, restart switches, colours, integers,
// fonts, choices). Each option is one module-level variable that the configuration reader and the
// options window write and the code that uses it reads directly (Options::Sound, Options::
// ChatColorText, ...). The tables give the options window its lookups by key and the savers the
// list of what to write.
#pragma once

#include "config/OptionList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Options {

constexpr size_t CHOICE_LENGTH = 512;

#define VT_DECLARE_BYTE(var, key, def) extern uint8_t var;
#define VT_DECLARE_INT(var, key, def) extern int32_t var;
#define VT_DECLARE_COLOR(var, key, def, hue) extern int32_t var;
#define VT_DECLARE_CHOICE(var, key, def) extern char var[CHOICE_LENGTH];
#define VT_DECLARE_CFG_BYTE(var, def) extern uint8_t var;
#define VT_DECLARE_CFG_INT(var, def) extern int32_t var;
VT_SWITCH_OPTIONS(VT_DECLARE_BYTE)
VT_RESTART_OPTIONS(VT_DECLARE_BYTE)
VT_COLOR_OPTIONS(VT_DECLARE_COLOR)
VT_INT_OPTIONS(VT_DECLARE_INT)
VT_FONT_OPTIONS(VT_DECLARE_INT)
VT_CHOICE_OPTIONS(VT_DECLARE_CHOICE)
VT_CONFIG_SWITCHES(VT_DECLARE_CFG_BYTE)
VT_CONFIG_NUMBERS(VT_DECLARE_CFG_INT)
#undef VT_DECLARE_BYTE
#undef VT_DECLARE_INT
#undef VT_DECLARE_COLOR
#undef VT_DECLARE_CHOICE
#undef VT_DECLARE_CFG_BYTE
#undef VT_DECLARE_CFG_INT

// Settings of the configuration file that are not plain switches or numbers.
enum HdConfig { CacheConfig = 0, MaxHD = 1 };
extern int hdConfig;
extern std::string CdRomDataPath;
extern std::string LoginServerFile; // default "login.cfg"
extern std::string JournalSaveFile;
extern int32_t CircleTransPosX, CircleTransPosY;
extern uint8_t GDIFullScreenWasSet; // "GDIFullScreen" was read explicitly
extern uint8_t NextLoginKey;
extern int32_t HighlightRgb[6]; // the six highlight colours as 15-bit colours (bit 0 set)
extern std::string OrderCache;
extern std::string TranslationServerTranslatorName;
extern std::string TranslationServerSystranNFWMarker;
extern std::string TranslationServerSystranTopicalGlossaries;
extern std::string TranslationServerSystranDocumentType;
extern uint8_t TranslationServerAddress[4];
extern uint16_t TranslationServerPort;
extern uint8_t EditServerAddress[4]; // non-zero: the direct-server mode is on
extern uint16_t EditServerPort;
extern uint8_t UserCentralAddress[4];
extern uint16_t UserCentralPort;

// Resets every variable to its built-in default (tests and a fresh start).
void ResetToDefaults();

} // namespace Options

// Effects of setting an option that reach into other subsystems (display, sound, popup help,
// transparency circle, house cache, item-property windows). Those subsystems install their
// functions here; unset ones are skipped.
struct OptionHooks {
    std::function<void(bool on)> setFullScreen;
    std::function<void(bool on)> enableSound;
    std::function<void(bool on)> enableMusic;
    std::function<void(int volume)> setSoundVolume;
    std::function<void(int volume)> setMusicVolume;
    std::function<void()> popupHelpChanged; // state copies of popup help must be re-read
    std::function<void(int radius)> setCircleTransRadius;
    std::function<void()> resizeHouseCache;
    std::function<void(int width, int height)> setScreenSize;
    std::function<void(int mode)> setItemPropsMode;
    std::function<void(bool on)> setColorOutOfRange;
    std::function<void(bool on)> enableTranslation;
    std::function<void()> resetPixelConstants555;
};
OptionHooks& GetOptionHooks();

// The restart-needed flag that the options window's apply reads.
extern bool g_RestartNeeded;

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

class UnicodeString;
// The 8-bit key of a UTF-16 option key from the options window (the low byte of every unit).
std::string OptionKey(const UnicodeString& key);

// True for the option block separator and for lines whose key names a table row or one of the
// per-character hue keys.
bool IsOptionLine(std::string_view line);
extern const char* const OPTION_SEPARATOR;

// The option block as the savers write it: separator, switches, changed restart switches,
// colours, integers, fonts and choices. `skipRememberPW` leaves out the "RememberAcctPW" row.
std::string BuildOptionBlock(bool skipRememberPW);

// Rewrites the option block of a configuration text: the lines that are not option lines stay in
// order (trailing empty lines dropped, lines starting with the password keys dropped when
// `dropPasswordLines`), then the new block.
std::string RewriteOptionBlock(const std::string& oldText, bool dropPasswordLines, bool skipRememberPW);

// Saves every option: the main "vt.cfg", the character data, the per-character "vt.cfg".
void SaveConfigOptions();
// The main "vt.cfg" part of it; false when the file could not be read or written.
bool SaveConfigOptionsOldWay();
