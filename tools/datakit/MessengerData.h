// The help system's data: the help index ("helpindx.dat") and the texts its topics and the help
// window name. Five topics: two listed with related topics, one unlisted, one whose related id no
// line defines, and the house design topic the game opens by number.
#pragma once

#include "datakit/Installation.h"
#include "datakit/LanguageFormats.h"

#include <string>
#include <vector>

namespace datakit {

struct HelpIds {
    static constexpr uint32_t WALKING = 10, FIGHTING = 20, SECRET = 30, BROKEN = 40, HOUSE_DESIGN = 143;
    // Title, keywords and body of topic k (in the order above) are FIRST_TEXT + 3k, + 1 and + 2.
    static constexpr uint32_t FIRST_TEXT = 3011000;
};

std::string HelpIndexText();
// The "chat" section's texts by number: menu rows and headers, the command words (a trailing blank
// asks for an argument, a trailing '$' makes the command complete), system and message lines.
std::vector<std::u16string> ChatSectionTexts();
// The help window's own texts (3010000-3010011) and the topics' texts.
std::vector<TextRecord> MessengerTexts();
void AddMessengerDemoData(Installation& inst);

} // namespace datakit
