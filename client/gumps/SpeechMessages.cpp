/*
 * Decodes 8-bit and localized speech messages and routes each line to a bark over its speaker, to
 * the system text or onward to the Unicode display. Each handler reads the common header, any
 * extra fields and the name, then checks message.Failed() once before using them. 8-bit speech
 * ends in ShowAsciiSpeech; the two localized forms look up a text by id, fill in its arguments and
 * pass the result to ShowUnicodeSpeech.
 */
#include "gumps/SpeechMessages.h"

#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "core/UnicodeString.h"
#include "core/VTReport.h"
#include "gumps/BarkGump.h"
#include "gumps/GumpEvents.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "gumps/TextFilters.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeSpeech.h"
#include "net/PacketManager.h"
#include "net/PacketReader.h"
#include "render/WorldFrame.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t NAME_FIELD = 30;

// The fields every speech message starts with.
struct SpeechHeader {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint8_t type = 0;
    uint16_t hue = 0;
    uint16_t font = 0;
};

void ReadSpeechHeader(PacketReader& m, SpeechHeader& h)
{
    // The results go unchecked here; the handlers rely on message.Failed() after their last fixed
    // field. The order and widths are the wire layout, 11 bytes in all.
    m.GetLong(h.serial);
    m.GetShort(h.graphic);
    m.GetByte(h.type);
    m.GetShort(h.hue);
    m.GetShort(h.font);
}

// A NUL-padded name field, cut at 29 characters.
std::string ReadSpeakerName(PacketReader& m)
{
    const uint8_t* field = nullptr;
    // The whole 30-byte field is consumed whatever the name's length, so the reader stands at the
    // text that follows.
    if (!m.GetBytes(field, NAME_FIELD))
        return {};
    const char* p = reinterpret_cast<const char*>(field);
    // The last byte is never looked at, so a field without a NUL still gives at most 29
    // characters.
    return std::string(p, strnlen(p, NAME_FIELD - 1));
}

// 8-bit text to its NUL, to the end of the message, or to `limit` bytes.
std::string ReadSpeechText(PacketReader& m, size_t limit)
{
    const uint32_t n = m.Remaining();
    const uint8_t* raw = nullptr;
    if (!m.GetBytes(raw, n) || !raw)
        return {};
    const char* p = reinterpret_cast<const char*>(raw);
    return std::string(p, std::min(strnlen(p, n), limit));
}

// UTF-16 units of the chosen byte order to the first 0 unit, the end of the message or `limit`.
std::u16string ReadSpeechArguments(const uint8_t* raw, uint32_t bytes, size_t limit, bool bigEndian)
{
    std::u16string text;
    // An odd last byte is ignored, and raw is not touched when fewer than 2 bytes are given. The
    // bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian.
    for (uint32_t i = 0; i + 1 < bytes && text.size() < limit; i += 2) {
        const char16_t u = bigEndian ? static_cast<char16_t>((raw[i] << 8) | raw[i + 1])
                                     : static_cast<char16_t>(raw[i] | (raw[i + 1] << 8));
        if (u == 0)
            break;
        text.push_back(u);
    }
    return text;
}

bool AsciiSpeechMuted()
{
    return WorldFrame::DeadScreenCounter() != 0;
}

void AsciiSystemLine(uint16_t hue, uint16_t font, const std::string& text)
{
    TextManager::SystemMessage(hue, font, text.c_str());
}

// The localized text of `id` with its tokens filled, cut to the longest line shown.
std::u16string LocalizedLine(uint32_t id, const std::u16string& arguments)
{
    UnicodeString text;
    LanguageManager::getString(text, id);
    // Without arguments the text stays exactly as the language manager returned it.
    if (!arguments.empty())
        LanguageManager::formatWithArguments(text, arguments.c_str(), id);
    const char16_t* buffer = text.GetBuffer();
    std::u16string line = buffer ? buffer : u"";
    if (line.size() > MAX_LOCALIZED_UNITS)
        line.resize(MAX_LOCALIZED_UNITS);
    return line;
}

} // namespace

void ShowAsciiSpeech(uint32_t serial, uint16_t graphic, int type, uint16_t hue, uint16_t font,
                     const char* name, const std::string* text)
{
    // Raised ahead of every check, so subscribers also get lines that are then muted, ignored or
    // of an unhandled type, with the text still unfiltered and null strings turned into empty
    // ones.
    GumpEvents::Services().asciiSpeech({serial, graphic, type, hue, font}, name ? name : "",
                                       text ? *text : "");
    if (!name || !text || AsciiSpeechMuted())
        return;
    // The filter works on a copy; the caller's text is const.
    std::string line = *text;
    if (Options::state().ObscenityFilter)
        FilterObsceneText(line);

    // System lines need no object and return before the ignore list is asked. Without a serial
    // "Hello" shows as "[System]: Hello", otherwise the sender's name takes the place of the tag.
    if (type == SPEECH_SYSTEM) {
        const std::string shown =
            serial == SPEECH_NO_SERIAL ? "[System]: " + line : std::string(name) + ": " + line;
        AsciiSystemLine(hue, font, shown);
        return;
    }
    // Types outside this set, other than label and replace, are dropped without a report.
    const bool regular = type == SPEECH_REGULAR || type == SPEECH_EMOTE || type == 3 || type == 4 ||
                         type == SPEECH_WHISPER || type == SPEECH_YELL || type == SPEECH_KEPT_LABEL;
    if (!regular && type != SPEECH_LABEL && type != SPEECH_REPLACE)
        return;
    CObj* object = serial == SPEECH_NO_SERIAL ? nullptr : CObjectManager::GetObjBySerial(serial);
    if (object && WordLists::IsIgnored(serial))
        return;
    // With no object to carry a bark, the line goes to the system text, without the speaker's
    // name.
    if (!object) {
        AsciiSystemLine(hue, font, line);
        return;
    }
    if (type == SPEECH_LABEL) {
        // SetNamePrefix is static and names no object, so it has to come directly before the call
        // that creates the bark; all three branches keep this order.
        CBarkGump::SetNamePrefix(BARK_PREFIX_LOOK, name);
        object->AddBark(line, hue, font, CGumpManager::FindParentGump(object), false);
    } else if (type == SPEECH_REPLACE) {
        CBarkGump::SetNamePrefix(BARK_PREFIX_NAME, name);
        object->ReplaceBark(line, hue, font, nullptr);
    } else {
        CBarkGump::SetNamePrefix(BARK_PREFIX_NAME, name);
        // Only SPEECH_KEPT_LABEL passes true here; other regular types pass false.
        object->AddBark(line, hue, font, nullptr, type == SPEECH_KEPT_LABEL);
    }
}

void HandleAsciiSpeech(PacketReader& message)
{
    SpeechHeader h;
    ReadSpeechHeader(message, h);
    const std::string name = ReadSpeakerName(message);
    // The header and name need 41 bytes. The text after them may be missing, which gives an empty
    // line and not a dropped message.
    if (message.Failed()) {
        VTReport::warning("HandleAsciiSpeech: message of %u bytes is too short, dropped.\n",
                          message.Length());
        return;
    }
    const std::string text = ReadSpeechText(message, MAX_ASCII_SPEECH);
    ShowAsciiSpeech(h.serial, h.graphic, h.type, h.hue, h.font, name.c_str(), &text);
}

void HandleLocalizedMessage(PacketReader& message)
{
    SpeechHeader h;
    uint32_t textId = 0;
    ReadSpeechHeader(message, h);
    message.GetLong(textId);
    const std::string name = ReadSpeakerName(message);
    if (message.Failed()) {
        VTReport::warning("HandleLocalizedMessage: message of %u bytes is too short, dropped.\n",
                          message.Length());
        return;
    }
    // Caps the arguments at 1024 bytes, the size of 512 units, before they are requested from the
    // reader.
    const uint32_t bytes = std::min<uint32_t>(message.Remaining(), MAX_LOCALIZED_ARGUMENT_UNITS * 2);
    const uint8_t* raw = nullptr;
    message.GetBytes(raw, bytes);
    // This message carries its arguments in little-endian order, unlike the affix message below,
    // which passes true.
    const std::u16string arguments = ReadSpeechArguments(raw, bytes, MAX_LOCALIZED_ARGUMENT_UNITS, false);
    const std::u16string line = LocalizedLine(textId, arguments);
    ShowUnicodeSpeech(h.serial, h.graphic, h.type, h.hue, h.font,
                      LanguageManager::getUserLanguageCodeString(), name.c_str(), &line);
}

void HandleLocalizedAffix(PacketReader& message)
{
    SpeechHeader h;
    uint32_t textId = 0;
    uint8_t flags = 0;
    ReadSpeechHeader(message, h);
    message.GetLong(textId);
    message.GetByte(flags);
    const std::string name = ReadSpeakerName(message);
    if (message.Failed()) {
        VTReport::warning("HandleLocalizedAffix: message of %u bytes is too short, dropped.\n",
                          message.Length());
        return;
    }
    // The affix runs to its NUL; the arguments follow it, to their 0 unit or the message's end.
    const uint32_t rest = message.Remaining();
    const uint8_t* raw = nullptr;
    message.GetBytes(raw, rest);
    const char* p = reinterpret_cast<const char*>(raw);
    const size_t affixLength = raw ? strnlen(p, rest) : 0;
    const std::string affix(p ? p : "", affixLength);
    // Steps over the affix's NUL. With 9 bytes "abc", NUL and 5 more, affixLength is 3, after is
    // 4, and the 5 bytes left give at most 2 units. Without a NUL, after equals rest and there are
    // no arguments.
    const uint32_t after = affixLength < rest ? static_cast<uint32_t>(affixLength + 1) : rest;
    const std::u16string arguments =
        raw ? ReadSpeechArguments(raw + after, rest - after, MAX_LOCALIZED_ARGUMENT_UNITS, true)
            : std::u16string();

    // Values 0 to 5 are accepted. Bit 0 puts the affix in front, so 1, 3 and 5 prepend and 0, 2
    // and 4 append.
    if (flags > 5)
        return;
    UnicodeString text;
    LanguageManager::getString(text, textId);
    LanguageManager::formatWithArguments(text, arguments.c_str(), textId);
    // Joined after the arguments are filled in, so tokens inside the affix are left as they are.
    UnicodeString wideAffix(affix.c_str());
    if (flags & 1)
        text.Prepend(wideAffix);
    else
        text += wideAffix;
    const char16_t* buffer = text.GetBuffer();
    std::u16string line = buffer ? buffer : u"";
    // The cut covers text and affix together, so a long text can lose part or all of an appended
    // affix.
    if (line.size() > MAX_LOCALIZED_UNITS)
        line.resize(MAX_LOCALIZED_UNITS);
    // Values 2 and 3 show the line under serial 0 in place of the sender's; a 3 therefore both
    // prepends the affix and drops the serial.
    const uint32_t serial = (flags == 2 || flags == 3) ? 0 : h.serial;
    ShowUnicodeSpeech(serial, h.graphic, h.type, h.hue, h.font, LanguageManager::getUserLanguageCodeString(),
                      name.c_str(), &line);
}

void RegisterSpeechHandlers()
{
    PacketManager::SetHandler(0x1C, HandleAsciiSpeech);
    PacketManager::SetHandler(0xAE, HandleUnicodeSpeech);
    PacketManager::SetHandler(0xC1, HandleLocalizedMessage);
    PacketManager::SetHandler(0xCC, HandleLocalizedAffix);
}
