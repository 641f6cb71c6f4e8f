// Unicode speech: what is said around the player (message 0xAE, and the localized texts that end
// here) shown by type as speech labels or system lines, and what the player says (message 0xAD)
// in its three forms: the emote wrapped in '*', the keyword form (the ids of the speech keywords
// found in the line, packed as 12-bit values, then the line in UTF-8) and the plain UTF-16 form.
#pragma once

#include "config/PlayerFiles.h"
#include "gumps/SpeechServices.h"

#include <cstdint>
#include <string>
#include <vector>

class PacketBuffer;
class PacketReader;

// Speech types.
constexpr int SPEECH_REGULAR = 0;
constexpr int SPEECH_SYSTEM = 1;
constexpr int SPEECH_EMOTE = 2;
constexpr int SPEECH_LABEL = 6;
constexpr int SPEECH_REPLACE = 7;
constexpr int SPEECH_WHISPER = 8;
constexpr int SPEECH_YELL = 9;
constexpr int SPEECH_KEPT_LABEL = 10;
constexpr uint32_t SPEECH_NO_SERIAL = 0xFFFFFFFF;
// Longest text taken from a 0xAE message.
constexpr size_t MAX_SPEECH_UNITS = 2048;
// Keywords are matched in a work area of this many characters; longer ones never match.
constexpr size_t MAX_KEYWORD_LENGTH = 255;
// Keyword ids travel as 12-bit values; larger ones are never sent.
constexpr uint16_t MAX_KEYWORD_ID = 0x0FFF;

// The handler of 0xAE.
void HandleUnicodeSpeech(PacketReader& message);
// One line of speech from the server (also the end of the localized texts). `name` and `text`
// are the speaker's name and the line; a null text shows nothing.
void ShowUnicodeSpeech(uint32_t serial, uint16_t graphic, int type, uint16_t hue, uint16_t font,
                       const char* language, const char* name, const std::u16string* text);
// The obscene-word filter of incoming speech: the 8-bit filter over the ASCII part, then the
// UTF-16 filter over the whole text.
void FilterUnicodeSpeech(std::u16string& text);
// The character's speech or emote hue, and the font that goes with it.
void SpeechHueAndFont(bool emote, uint16_t& hue, uint16_t& font);

// UTF-8 of `count` units into `out` (when not null; a NUL follows). Returns the bytes the
// encoding takes, without the NUL.
size_t Utf16ToUtf8(std::string* out, const char16_t* units, size_t count);
inline size_t EncodeUtf8(std::string* out, const char16_t* units, size_t count)
{
    return Utf16ToUtf8(out, units, count);
}

// The keyword ids a line of lower-case UTF-8 holds, ascending and without repeats.
std::vector<uint16_t> FindSpeechKeywords(const std::string& lowerText,
                                         const std::vector<SpeechKeyword>& table);
// A keyword with '*' at each end matches when its middle stands in the text as a whole word.
bool MatchKeywordWord(const std::string& lowerText, const std::string& keyword);
// The block of 12-bit values: the count, then the ids; (12 n + 16) / 8 bytes.
std::vector<uint8_t> PackKeywordBlock(const std::vector<uint16_t>& ids);

// 0xAD in its three forms, into `out`.
void BuildEmoteSpeech(PacketBuffer& out, const std::u16string& text, uint16_t hue, uint16_t font,
                      const char* language);
void BuildPlainSpeech(PacketBuffer& out, const std::u16string& text, int type, uint16_t hue, uint16_t font,
                      const char* language);
void BuildKeywordSpeech(PacketBuffer& out, const std::u16string& text, int type, uint16_t hue, uint16_t font,
                        const char* language, const std::vector<uint16_t>& ids);

// The player's speech: through the spam limiter, or at once. Types as above; the hue and font
// are the character's speech or emote settings.
void QueueOrSendSpeech(const std::u16string& text, int type);
void SendUnicodeSpeech(const std::u16string& text, int type);
// The keyword form when the line holds a keyword: the number of 12-bit values sent (count plus
// ids), 0 when no keyword matched and nothing was sent.
int SendKeywordSpeech(const std::u16string& text, int type);

// The language code of outgoing speech: the user language, "enu" before it is known.
const char* SpeechLanguageCode();
