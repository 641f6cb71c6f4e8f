/*
 * Builds chat and help messages as byte vectors. The variable-length ones gather their fields in
 * wire order in a payload and hand it with the id to VariableMessage; the open-chat request has a
 * fixed size and is written whole, id included.
 */
#include "testshard/ChatFixtures.h"

#include "testshard/TestShard.h"

namespace testshard {

namespace {

// The fixed 4 bytes give what follows a constant place: client::ChatText reads the text of a 0xB3
// request at 7, right after this code.
void AppendLanguage(std::vector<uint8_t>& to, const std::string& language)
{
    AppendText(to, language, 4);
}

} // namespace

std::vector<uint8_t> ChatCommandMessage(uint16_t number, const std::string& language,
                                        const std::u16string& first, const std::u16string& second)
{
    std::vector<uint8_t> payload;
    AppendBe16(payload, number);
    AppendLanguage(payload, language);
    AppendWide(payload, first);
    AppendWide(payload, second);
    return VariableMessage(0xB2, payload);
}

std::vector<uint8_t> ChatTextMessage(const std::string& language, uint16_t kind, const std::u16string& text)
{
    std::vector<uint8_t> payload;
    AppendLanguage(payload, language);
    // The kind puts the text two bytes further on than in ChatTextRequest.
    AppendBe16(payload, kind);
    AppendWide(payload, text);
    return VariableMessage(0xB3, payload);
}

std::vector<uint8_t> ChatTextRequest(const std::string& language, const std::u16string& text)
{
    std::vector<uint8_t> payload;
    AppendLanguage(payload, language);
    AppendWide(payload, text);
    return VariableMessage(0xB3, payload);
}

std::vector<uint8_t> OpenChatRequest(const std::u16string& name)
{
    std::vector<uint8_t> m{0xB5, 0};
    for (size_t i = 0; i < 30; ++i)
        AppendBe16(m, i < name.size() ? name[i] : 0);
    // Ends a name that fills all 30 units, and completes 2 + 60 + 2 = 64 bytes.
    AppendBe16(m, 0);
    return m;
}

std::vector<uint8_t> HelpMailMessage(const std::string& address, const std::string& name,
                                     const std::string& subject, const std::string& body)
{
    std::vector<uint8_t> payload;
    AppendBe16(payload, 0x03);
    AppendText(payload, address, 32);
    AppendText(payload, name, 32);
    AppendText(payload, subject, 32);
    AppendText(payload, body, 128);
    return VariableMessage(0xBF, payload);
}

} // namespace testshard
