/*
 * Builds both speech messages on a shared 11-byte header, after which each adds its own name and
 * text fields before VariableMessage frames the result.
 */
#include "testshard/SpeechFixtures.h"

#include "testshard/TestShard.h"

namespace testshard {

namespace {

// Serial, body, type, hue and font: the fields both messages start with.
std::vector<uint8_t> SpeechHeader(uint32_t serial, uint8_t type)
{
    std::vector<uint8_t> p;
    AppendBe32(p, serial);
    AppendBe16(p, 0x0190);
    p.push_back(type);
    AppendBe16(p, 0x0022);
    AppendBe16(p, 0x0003);
    return p;
}

} // namespace

std::vector<uint8_t> AsciiSpeechMessage(uint32_t serial, uint8_t type, const std::string& name,
                                        const std::string& text)
{
    std::vector<uint8_t> p = SpeechHeader(serial, type);
    // The fixed width puts the text at offset 44 of the whole message, whatever the name's length.
    AppendText(p, name, 30);
    p.insert(p.end(), text.begin(), text.end());
    p.push_back(0);
    return VariableMessage(0x1C, p);
}

std::vector<uint8_t> UnicodeSpeechMessage(uint32_t serial, uint8_t type, const std::string& name,
                                          const std::string& language, const std::u16string& text,
                                          bool terminated)
{
    std::vector<uint8_t> p = SpeechHeader(serial, type);
    // Four bytes hold a three-letter code and its NUL. The language precedes the name here, so the
    // text starts at offset 48.
    AppendText(p, language, 4);
    AppendText(p, name, 30);
    for (char16_t u : text)
        AppendBe16(p, u);
    if (terminated)
        AppendBe16(p, 0);
    return VariableMessage(0xAE, p);
}

} // namespace testshard
