// The server-gump scenario: a window of the shard's own design with every element kind (frames,
// tiled and hued pictures, item pictures, texts, radios in two groups, check boxes, text entries,
// an HTML box, reply and page buttons, the virtue picture), a second one made with "noclose", the
// close request for either, and a help text. The ids and texts are here so that a test can hold
// the client's element tree and its replies against the script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard::servergump {

constexpr uint32_t SERIAL = 0x00000501;
constexpr uint32_t GUMP_ID = 0x00C0FFEE;
constexpr uint32_t NOCLOSE_GUMP_ID = 0x00C0FFEF;
constexpr int32_t X = 150, Y = 80;
// The reply button, the page button's target page, the switches and the entries.
constexpr uint32_t REPLY_BUTTON = 1;
constexpr int NEXT_PAGE = 2;
constexpr uint32_t RADIOS[2][2] = {{101, 102}, {201, 202}}; // checked at first: 101 and 202
constexpr uint32_t CHECK_BOXES[2] = {301, 302};             // states 5 and 0
constexpr uint16_t LONG_ENTRY = 401, SHORT_ENTRY = 402;
constexpr size_t LONG_ENTRY_UNITS = 300;
const std::u16string SHORT_ENTRY_TEXT = u"ab";
// The virtue picture's art and hue, and the help text's object.
constexpr int VIRTUE_ART = 2071;
constexpr uint32_t HELP_OBJECT = 0x40000510;
const std::u16string HELP_TEXT = u"A barrel of the finest ale";

// Gump points inside the elements a test clicks.
struct Point {
    int x, y;
};
constexpr Point RADIO_102{45, 95}, CHECK_BOX_302{175, 95}, SHORT_ENTRY_AT{30, 145}, REPLY_AT{30, 225},
    PAGE_AT{110, 225}, VIRTUE_AT{75, 55};

std::string Layout();
std::vector<std::u16string> Lines();
// 0xB0 of the main gump, and of the small gump made with "noclose".
std::vector<uint8_t> ServerGumpMessage();
std::vector<uint8_t> NoCloseGumpMessage();
// 0xBF 0x04: the server closes every gump of an id with a button.
std::vector<uint8_t> CloseRequest(uint32_t gumpId, uint32_t button);
// 0xB7 for HELP_OBJECT.
std::vector<uint8_t> HelpTextMessage();
// 0xB1 as the client must send it.
std::vector<uint8_t> ExpectedReply(uint32_t serial, uint32_t gumpId, uint32_t button,
                                   const std::vector<uint32_t>& switches,
                                   const std::vector<std::pair<uint16_t, std::u16string>>& entries);

} // namespace testshard::servergump
