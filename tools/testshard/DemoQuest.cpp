/*
 * Builds the question window as a layout string plus a separate list of texts, and turns the
 * button id of the reply into the healer's line. The layout names its texts by their index in
 * Lines(), so the two must change together. Nothing here keeps state between calls.
 */
#include "testshard/DemoQuest.h"

#include "testshard/TestShard.h"

namespace testshard::demo::quest {

namespace {

// The kit's art: the framed slate window, and the Yes and No buttons with their pressed looks.
constexpr int FRAME_ART = 5054, YES_ART = 2074, NO_ART = 2071;
// The silver hue, which texts on the slate stand out in.
constexpr int TITLE_HUE = 1153;

} // namespace

std::string Layout()
{
    // The pressed look is the art number after the normal one: YES_ART 2074 gives 2075. The "1 0"
    // makes the button send its id as a reply rather than turn a page.
    const auto button = [](Place at, int art, uint32_t id) {
        return "{button " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(art) +
               " " + std::to_string(art + 1) + " 1 0 " + std::to_string(id) + "}";
    };
    // The title uses text 0 and the body text 1; the body ends at 46 + 108 = 154, above the
    // buttons at 166.
    return "{page 0}{resizepic 0 0 " + std::to_string(FRAME_ART) + " " + std::to_string(WIDTH) + " " +
           std::to_string(HEIGHT) + "}{text 24 18 " + std::to_string(TITLE_HUE) +
           " 0}{htmlgump 20 46 280 108 1 1 0}" + button(YES_AT, YES_ART, YES) + button(NO_AT, NO_ART, NO);
}

std::vector<std::u16string> Lines()
{
    return {u"Orrin the Healer asks",
            u"A swamp troll lurks in the field by the pond and frightens everyone who passes. "
            u"Will you drive it off?"};
}

std::vector<uint8_t> QuestionMessage(uint32_t giver)
{
    const std::string layout = Layout();
    std::vector<uint8_t> p;
    AppendBe32(p, giver);
    AppendBe32(p, GUMP_ID);
    AppendBe32(p, 120);
    AppendBe32(p, 80);
    AppendBe16(p, uint16_t(layout.size()));
    p.insert(p.end(), layout.begin(), layout.end());
    const std::vector<std::u16string> lines = Lines();
    AppendBe16(p, uint16_t(lines.size()));
    for (const std::u16string& line : lines) {
        // The length counts UTF-16 units, not bytes, and no terminator follows.
        AppendBe16(p, uint16_t(line.size()));
        for (char16_t u : line)
            AppendBe16(p, u);
    }
    return VariableMessage(0xB0, p);
}

std::u16string Answer(uint32_t button)
{
    if (button == YES)
        return u"Bless you! Put yourself in war mode and double-click the troll; should you fall, come back "
               u"to me.";
    if (button == NO)
        return u"Another time, then. The troll will wait.";
    return u"Think it over, and come back when you are ready.";
}

} // namespace testshard::demo::quest
