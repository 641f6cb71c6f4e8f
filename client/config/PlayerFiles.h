// The player-side files: the character data (speech and emote hues per character slot), the
// ignore and obscene-word lists, the speech keywords, the new-name check and the paths of the
// installation folders. Files the client rewrites live in the user folder; the installation's
// copies, when present, are only read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CharData {

constexpr int SLOTS = 5;
constexpr int32_t DEFAULT_SPEECH_HUE = 690;
constexpr int32_t DEFAULT_EMOTE_HUE = 549;

struct State {
    int32_t SpeechHue[SLOTS] = {DEFAULT_SPEECH_HUE, DEFAULT_SPEECH_HUE, DEFAULT_SPEECH_HUE,
                                DEFAULT_SPEECH_HUE, DEFAULT_SPEECH_HUE};
    int32_t EmoteHue[SLOTS] = {DEFAULT_EMOTE_HUE, DEFAULT_EMOTE_HUE, DEFAULT_EMOTE_HUE, DEFAULT_EMOTE_HUE,
                               DEFAULT_EMOTE_HUE};
};
State& state();

// The selected slot (LoginConfig::state().CurrentCharSlot), always 0-4.
int CurrentSlot();

// "chardata.ksd": the character's own copy when a character is chosen, else the common one.
bool Load();
bool Save();

} // namespace CharData

bool IsNamePunctuation(char c);
bool IsInvalidNameChar(char c);
// 0 when a new character may take `name`, 1 when it is refused.
int ValidateName(const char* name);
// Position of the first match of `pattern` in `text`, ignoring case; -1 when there is none.
int BoyerMooreFindNoCase(std::string_view pattern, std::string_view text);

namespace WordLists {

constexpr size_t MAX_OBSCENE_WORDS = 80;
constexpr size_t MAX_WORD_LENGTH = 29;
constexpr size_t MAX_IGNORED = 20;
constexpr size_t IGNORE_NAME_LENGTH = 30;
// Every stored unit of "vtbscene.lst" is shifted by this much so the file does not read as text.
constexpr uint16_t STORED_UNIT_SHIFT = 0x0123;

struct IgnoreEntry {
    std::string name;
    uint32_t serial = 0;
};

struct State {
    std::vector<std::u16string> ObsceneWords;
    std::vector<IgnoreEntry> Ignored;
};
State& state();

void LoadWordLists();
// 0: "vtbscene.lst", 1: "ignore.lst".
bool SaveWordList(int which);
bool IsIgnored(uint32_t serial);

} // namespace WordLists

struct SpeechKeyword {
    std::string text;
    uint16_t id;
};
// "speech.ksd": records of a big-endian id, a big-endian length and the text. A truncated record
// ends the table with a warning.
std::vector<SpeechKeyword> LoadSpeechKeywords();
std::vector<SpeechKeyword> ParseSpeechKeywords(const uint8_t* data, size_t size);

// Installation folder + name ("./" + name without one); the medium's folder + name, or the bare
// name when there is no medium folder.
std::string get_HDpath(const char* name);
std::string get_CDpath(const char* name);
