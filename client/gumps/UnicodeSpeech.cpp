/*
 * Turns speech messages into lines on the screen and the player's lines into messages.
 * HandleUnicodeSpeech parses the incoming bytes and passes them to ShowUnicodeSpeech, which
 * announces, filters and routes the line to a label or the system text. Outgoing text enters at
 * QueueOrSendSpeech, which queues it or hands it to SendUnicodeSpeech; that picks the emote,
 * keyword or plain form and sends the built packet. The limiter, the queue, the keyword table and
 * the sending all sit behind Speech().
 */
#include "core/ServiceSlot.h"
#include "gumps/UnicodeSpeech.h"

#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "core/VTReport.h"
#include "gumps/BarkGump.h"
#include "gumps/GumpEvents.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "gumps/TextFilters.h"
#include "gumps/TranslationServer.h"
#include "net/PacketBuffer.h"
#include "net/PacketReader.h"
#include "render/WorldFrame.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr uint8_t SPEECH_REQUEST = 0xAD;
constexpr int SPEAKER_NAME_FIELD = 30;
constexpr uint16_t DEFAULT_SPEECH_FONT = 3;

namespace unicodespeech {

struct State {
    ServiceSlot<SpeechServices, NullSpeechServices> installed;
};

State& state()
{
    static State s;
    return s;
}

} // namespace unicodespeech

// The character's speech or emote hue, and the font that goes with it.
void SpeechHueAndFont(bool emote, uint16_t& hue, uint16_t& font)
{
    const int slot = CharData::CurrentSlot();
    hue = static_cast<uint16_t>(emote ? CharData::state().EmoteHue[slot] : CharData::state().SpeechHue[slot]);
    font = DEFAULT_SPEECH_FONT;
}

void PutSpeechHeader(PacketBuffer& out, int type, uint16_t hue, uint16_t font, const char* language)
{
    PacketStart(out, SPEECH_REQUEST);
    PutByte(out, static_cast<uint8_t>(type));
    PutShort(out, hue);
    PutShort(out, font);
    // Two bytes between the font and the language code carry nothing.
    PutShort(out, 0);
    // The field takes exactly 4 bytes: at most 3 letters are copied and zeros fill the rest, so
    // "en" travels as e, n, 0, 0 and a null code as four zeros.
    char code[4] = {};
    std::snprintf(code, sizeof code, "%.3s", language ? language : "");
    PutBytes(out, code, 4);
}

void PutSpeechText(PacketBuffer& out, const std::u16string& text)
{
    for (char16_t u : text)
        PutShort(out, u);
    PutShort(out, 0);
}

std::u16string SpeechUpToNul(const std::u16string& text)
{
    return text.substr(0, text.find(u'\0'));
}

bool IsKeywordSeparator(unsigned char c)
{
    // The test for 128 comes first, so the bytes of a multi-byte UTF-8 character count as part of
    // a word and never end one.
    return c < 128 && (std::isspace(c) || std::ispunct(c));
}

bool UnicodeSpeechMuted()
{
    return WorldFrame::DeadScreenCounter() != 0;
}

} // namespace

SpeechServices& Speech()
{
    return unicodespeech::state().installed.get();
}

void InstallSpeechServices(SpeechServices* services)
{
    unicodespeech::state().installed.install(services);
}

void NullSpeechServices::Send(const PacketBuffer& message)
{
    SendPacket(message);
}

const char* SpeechLanguageCode()
{
    const char* code = LanguageTranslationServer::getUserLanguageCode();
    if (code && code[0])
        return code;
    code = LanguageManager::getUserLanguageCodeString();
    return code && code[0] ? code : "enu";
}

// --- UTF-8 -------------------------------------------------------------------------------------

size_t Utf16ToUtf8(std::string* out, const char16_t* units, size_t count)
{
    // The count runs even when out is null, so a caller can ask for the size alone. A unit takes 1
    // to 3 bytes: U+00E9 gives C3 A9, and U+20AC gives E2 82 AC.
    size_t bytes = 0;
    if (out)
        out->clear();
    for (size_t i = 0; units && i < count; ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            bytes += 1;
            if (out)
                out->push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            bytes += 2;
            if (out) {
                out->push_back(static_cast<char>(0xC0 | (u >> 6)));
                out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
            }
        } else {
            bytes += 3;
            if (out) {
                out->push_back(static_cast<char>(0xE0 | (u >> 12)));
                out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
                out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
            }
        }
    }
    return bytes;
}

// --- keywords ----------------------------------------------------------------------------------

bool MatchKeywordWord(const std::string& lowerText, const std::string& keyword)
{
    if (keyword.size() < 2)
        return false;
    const std::string middle = keyword.substr(1, keyword.size() - 2);
    if (middle.empty())
        return false;
    // After a hit that isn't a whole word the search resumes one character on: for "*bank*" in
    // "banker bank" the hit at 0 fails on the 'e', and the one at 7 matches.
    for (size_t at = lowerText.find(middle); at != std::string::npos; at = lowerText.find(middle, at + 1)) {
        const bool startOk = at == 0 || IsKeywordSeparator(static_cast<unsigned char>(lowerText[at - 1]));
        const size_t end = at + middle.size();
        const bool endOk =
            end == lowerText.size() || IsKeywordSeparator(static_cast<unsigned char>(lowerText[end]));
        if (startOk && endOk)
            return true;
    }
    return false;
}

std::vector<uint16_t> FindSpeechKeywords(const std::string& lowerText,
                                         const std::vector<SpeechKeyword>& table)
{
    std::vector<uint16_t> ids;
    for (const SpeechKeyword& entry : table) {
        const std::string& k = entry.text;
        if (k.empty() || k.size() > MAX_KEYWORD_LENGTH || entry.id > MAX_KEYWORD_ID)
            continue;
        // The number of stars picks the test: none wants the whole line, one in front the line's
        // end, one behind its beginning, two a whole word; three or more never match. Comparison
        // is exact, so table entries have to be in lower case.
        const auto stars = std::count(k.begin(), k.end(), '*');
        bool match = false;
        if (stars == 0) {
            match = lowerText == k;
        } else if (stars == 1 && k.front() == '*') {
            const std::string tail = k.substr(1);
            // The size test comes first, because the unsigned subtraction would wrap for a line
            // shorter than the tail. A lone "*" has an empty tail and matches every line.
            match = lowerText.size() >= tail.size() &&
                    lowerText.compare(lowerText.size() - tail.size(), tail.size(), tail) == 0;
        } else if (stars == 1) {
            // The star is taken to be the last character, as the table writes it.
            const std::string head = k.substr(0, k.size() - 1);
            match = lowerText.compare(0, head.size(), head) == 0;
        } else if (stars == 2) {
            match = MatchKeywordWord(lowerText, k);
        }
        if (match)
            ids.push_back(entry.id);
    }
    // unique removes only neighbouring repeats, so the ids have to be sorted first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::vector<uint8_t> PackKeywordBlock(const std::vector<uint16_t>& ids)
{
    const size_t n = ids.size();
    // The n + 1 values take 12n + 12 bits, rounded up to whole bytes: 2 bytes for no ids, 3 for
    // one, 5 for two.
    std::vector<uint8_t> block((12 * n + 16) / 8, 0);
    size_t pos = 0;
    for (size_t i = 0; i <= n; ++i) {
        const uint16_t v = static_cast<uint16_t>((i == 0 ? n : ids[i - 1]) & 0x0FFF);
        // Two values share three bytes. An even one fills a byte and the upper half of the next,
        // where pos then stays; the odd one must OR its top 4 bits into that byte. For the single
        // id 0x123 the count writes 00 10, then the id makes it 00 11 23.
        if (i % 2 == 0) {
            block[pos] = static_cast<uint8_t>(v >> 4);
            block[pos + 1] = static_cast<uint8_t>((v & 0x0F) << 4);
            pos += 1;
        } else {
            block[pos] |= static_cast<uint8_t>(v >> 8);
            block[pos + 1] = static_cast<uint8_t>(v & 0xFF);
            pos += 2;
        }
    }
    return block;
}

// --- building 0xAD -----------------------------------------------------------------------------

void BuildEmoteSpeech(PacketBuffer& out, const std::u16string& text, uint16_t hue, uint16_t font,
                      const char* language)
{
    PutSpeechHeader(out, SPEECH_EMOTE, hue, font, language);
    // The text is cut at its NUL before the stars go on; otherwise the closing star could stand
    // behind the NUL.
    PutSpeechText(out, u"*" + SpeechUpToNul(text) + u"*");
}

void BuildPlainSpeech(PacketBuffer& out, const std::u16string& text, int type, uint16_t hue, uint16_t font,
                      const char* language)
{
    PutSpeechHeader(out, type, hue, font, language);
    PutSpeechText(out, SpeechUpToNul(text));
}

void BuildKeywordSpeech(PacketBuffer& out, const std::u16string& text, int type, uint16_t hue, uint16_t font,
                        const char* language, const std::vector<uint16_t>& ids)
{
    // The two top bits mark the keyword form, so type 9 goes out as 0xC9. SendKeywordSpeech masks
    // them off again when it picks the hue.
    PutSpeechHeader(out, type | 0xC0, hue, font, language);
    const std::vector<uint8_t> block = PackKeywordBlock(ids);
    PutBytes(out, block.data(), block.size());
    const std::u16string units = SpeechUpToNul(text);
    std::string utf8;
    Utf16ToUtf8(&utf8, units.data(), units.size());
    PutBytes(out, utf8.c_str(), utf8.size() + 1);
}

// --- sending -----------------------------------------------------------------------------------

int SendKeywordSpeech(const std::u16string& text, int type)
{
    const std::u16string units = SpeechUpToNul(text);
    std::string lower;
    Utf16ToUtf8(&lower, units.data(), units.size());
    // Only the copy used for matching is lowered; the message carries the text as typed. Bytes of
    // multi-byte characters are 0x80 or more, so the A to Z test leaves them whole.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    const std::vector<uint16_t> ids = FindSpeechKeywords(lower, Speech().Keywords());
    if (ids.empty())
        return 0;
    uint16_t hue = 0, font = 0;
    SpeechHueAndFont((type & 0x3F) == SPEECH_EMOTE, hue, font);
    PacketBuffer out;
    BuildKeywordSpeech(out, units, type, hue, font, SpeechLanguageCode(), ids);
    Speech().Send(out);
    return static_cast<int>(ids.size() + 1);
}

void SendUnicodeSpeech(const std::u16string& text, int type)
{
    uint16_t hue = 0, font = 0;
    PacketBuffer out;
    if (type == SPEECH_EMOTE) {
        SpeechHueAndFont(true, hue, font);
        BuildEmoteSpeech(out, text, hue, font, SpeechLanguageCode());
        Speech().Send(out);
        return;
    }
    if (SendKeywordSpeech(text, type) > 0)
        return;
    SpeechHueAndFont(false, hue, font);
    BuildPlainSpeech(out, text, type, hue, font, SpeechLanguageCode());
    Speech().Send(out);
}

void QueueOrSendSpeech(const std::u16string& text, int type)
{
    // The cut comes first so that the speech count covers just the units that are sent. A queued
    // line is not counted here.
    const std::u16string line = SpeechUpToNul(text);
    if (Speech().CanSpeak()) {
        SendUnicodeSpeech(line, type);
        Speech().AddSpeechCount(static_cast<int>(line.size()));
    } else {
        Speech().ShowSpamNotice();
        Speech().QueueUnicodeSpeech(line, type);
    }
}

// --- showing -----------------------------------------------------------------------------------

void FilterUnicodeSpeech(std::u16string& text)
{
    // The 8-bit copy holds one character per unit, a space for each non-ASCII one, so an index
    // means the same place in both. FilterObsceneText therefore has to keep the length. Only
    // changed characters are written back.
    std::string ascii(text.size(), ' ');
    for (size_t i = 0; i < text.size(); ++i)
        ascii[i] = text[i] < 128 ? static_cast<char>(text[i]) : ' ';
    const std::string before = ascii;
    FilterObsceneText(ascii);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] < 128 && ascii[i] != before[i])
            text[i] = static_cast<unsigned char>(ascii[i]);
    FilterObsceneTextUnicode(text);
}

void ShowUnicodeSpeech(uint32_t serial, uint16_t graphic, int type, uint16_t hue, uint16_t font,
                       const char* language, const char* name, const std::u16string* text)
{
    const SpeechEventFields fields{serial, graphic, type, hue, font};
    std::string utf8;
    if (text) {
        const std::u16string whole = SpeechUpToNul(*text);
        Utf16ToUtf8(&utf8, whole.data(), whole.size());
    }
    // The event is raised before the checks below, so listeners also get lines that are muted,
    // ignored or of a type not shown, and get them unfiltered.
    GumpEvents::Services().unicodeSpeechShown(fields, name ? name : "", utf8);
    if (!name || !text || UnicodeSpeechMuted())
        return;
    std::u16string line = SpeechUpToNul(*text);
    if (Options::state().ObscenityFilter)
        FilterUnicodeSpeech(line);

    const int kind = type & 0xFF;
    const bool regular = kind == SPEECH_REGULAR || kind == SPEECH_EMOTE || kind == 3 || kind == 4 ||
                         kind == SPEECH_WHISPER || kind == SPEECH_YELL;
    if (!regular && kind != SPEECH_LABEL && kind != SPEECH_REPLACE)
        return;
    CObj* object = serial == SPEECH_NO_SERIAL ? nullptr : CObjectManager::GetObjBySerial(serial);
    // A speaker whose object isn't found gets a system line. This comes before the ignore list,
    // which is therefore not consulted for it.
    if (!object) {
        UnicodeSystemMessage(hue, font, line, language);
        return;
    }
    if (WordLists::IsIgnored(serial))
        return;
    if (kind == SPEECH_LABEL) {
        CBarkGump::SetNamePrefix(BARK_PREFIX_LOOK, name);
        AddUnicodeBark(object, line, hue, font, language, CGumpManager::FindParentGump(object));
    } else if (kind == SPEECH_REPLACE) {
        CBarkGump::SetNamePrefix(BARK_PREFIX_NAME, name);
        ReplaceUnicodeBark(object, line, hue, font, language, nullptr);
    } else {
        CBarkGump::SetNamePrefix(BARK_PREFIX_NAME, name);
        // Offered to the translation service first; its answer shows the line later.
        if (LanguageTranslationServer::Automatic() &&
            LanguageTranslationServer::setSourceLanguage(language) &&
            LanguageTranslationServer::request(nullptr, line.c_str(), OnBarkTranslated, object, serial) != -1)
            return;
        // Reached when automatic translation is off, when the language needs none, or when the
        // request was refused with -1, so the line is not lost.
        AddUnicodeBark(object, line, hue, font, language, nullptr);
    }
}

void HandleUnicodeSpeech(PacketReader& message)
{
    uint32_t serial = 0;
    uint16_t graphic = 0, hue = 0, font = 0;
    uint8_t type = 0;
    const uint8_t* language = nullptr;
    const uint8_t* nameField = nullptr;
    message.GetLong(serial);
    message.GetShort(graphic);
    message.GetByte(type);
    message.GetShort(hue);
    message.GetShort(font);
    message.GetBytes(language, 4);
    message.GetBytes(nameField, SPEAKER_NAME_FIELD);
    // One check covers the seven reads above, 45 bytes in all; language and nameField must not be
    // used before it.
    if (message.Failed()) {
        VTReport::warning("HandleUnicodeSpeech: message of %u bytes is too short, dropped.\n",
                          message.Length());
        return;
    }
    char code[4] = {};
    std::memcpy(code, language, 3);
    // Copying 29 of the 30 bytes leaves the last at 0, so a full field still ends in a NUL; code
    // does the same with 3 of 4.
    char name[SPEAKER_NAME_FIELD] = {};
    std::memcpy(name, nameField, SPEAKER_NAME_FIELD - 1);

    // The text runs to its 0 unit, to the end of the message, or to the longest text taken.
    const uint32_t units = std::min<uint32_t>(message.Remaining() / 2, MAX_SPEECH_UNITS);
    const uint8_t* raw = nullptr;
    message.GetBytes(raw, units * 2);
    std::u16string text;
    for (uint32_t i = 0; raw && i < units; ++i) {
        // Units come high byte first: 20 AC gives U+20AC. An odd last byte is left out by the
        // halving above.
        const char16_t u = static_cast<char16_t>((raw[2 * i] << 8) | raw[2 * i + 1]);
        if (u == 0)
            break;
        text.push_back(u);
    }
    ShowUnicodeSpeech(serial, graphic, type, hue, font, code, name, &text);
    // Raised after the line has been handled, whether or not it was shown.
    GumpEvents::Services().unicodeSpeechReceived({serial, graphic, type, hue, font}, code, name);
}
