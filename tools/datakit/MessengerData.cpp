#include "datakit/MessengerData.h"

#include "datakit/ArtEncoders.h"
#include "datakit/GumpArtData.h"
#include "datakit/TypeFonts.h"

#include <map>

namespace datakit {

std::string HelpIndexText()
{
    return "# topic\ttitle\tkeywords\tbody\trelated...\n"
           "10\t3011000\t3011001\t3011002\t20\t30\n"
           "20\t3011003\t3011004\t3011005\n"
           "@30\t3011006\t3011007\t3011008\t10\n"
           "40\t3011009\t3011010\t3011011\t99\r\n"
           "143\t3011012\t3011013\t3011014\n"
           "0\t1\t2\t3\t10\n";
}

std::vector<TextRecord> MessengerTexts()
{
    static constexpr TextEntry TEXTS[] = {
        {3010000, "Context Help"},
        {3010002, "Back"},
        {3010003, "Index"},
        {3010004, "Recent"},
        {3010005, "Search"},
        {3010007, "Related"},
        {3010011, "No topics found."},
        {3011000, "Walking"},
        {3011001, "move run feet"},
        {3011002, "Click where you want to go."},
        {3011003, "Fighting"},
        {3011004, "war combat"},
        {3011005, "Press the war button, then double-click your foe."},
        {3011006, "Secret houses"},
        {3011007, "hidden"},
        {3011008, "Some houses are not listed. Walking finds them."},
        {3011009, "Lost topics"},
        {3011010, "broken"},
        {3011011, "This topic names a related topic that does not exist."},
        {3011012, "House design"},
        {3011013, "build house"},
        {3011014, "Place floors, walls and stairs, then commit the design."},
    };
    return TextRecords(TEXTS);
}

std::vector<std::u16string> ChatSectionTexts()
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < 100; ++i) {
        const std::string n = "chat " + std::to_string(i);
        texts.emplace_back(n.begin(), n.end());
    }
    const std::pair<int, const char16_t*> named[] = {
        {0, u"New conference"},
        {1, u"No conference"},
        {2, u"Commands"},
        {3, u"Whisper"},
        {4, u"Ignore"},
        {5, u"List conferences"},
        {6, u"Show users"},
        {7, u"Private off"},
        {9, u"Kick"},
        {10, u"Ban"},
        {11, u"Leave chat"},
        {12, u"Mute"},
        {14, u"Help"},
        {16, u"Chat name"},
        {17, u"Name:"},
        {18, u"New conference"},
        {19, u"Name:"},
        {20, u"Password:"},
        {21, u"%1 joined the conference."},
        {23, u"%1 left the conference."},
        {57, u"%1: %2"},
        {58, u"%1 whispers: %2"},
        {59, u"%1 emotes %2"},
        {65, u"/join "},
        {66, u"/create "},
        {67, u"/leave$"},
        {68, u"/msg "},
        {71, u"/ignore "},
        {72, u"/kick "},
        {73, u"/ban "},
        {75, u"/quit$"},
        {76, u"/mute "},
        {80, u"/private$"},
        {83, u"/users$"},
        {84, u"/list$"},
        {85, u"/help$"},
        {94, u"Welcome to the chat."},
        {95, u"You are in %1%2."},
        {96, u"Whom to whisper?"},
        {97, u"Whom to ignore?"},
    };
    for (const auto& [number, text] : named)
        texts[static_cast<size_t>(number)] = text;
    return texts;
}

namespace {

// The chat windows' buttons and the minimised chat window's pictures (with and without the mark of
// a message that came while minimised).
std::map<int, Image> BuildChatArt()
{
    std::map<int, Image> art;
    static constexpr BevelArt boxes[] = {
        {2703, 12, 12, 16, 16, 20},
        {2708, 16, 16, 26, 6, 6},
        {2709, 16, 16, 18, 4, 4, true},
        // The chat questions' OK, wide enough for its word.
        {2714, 22, 16, 4, 16, 4},
        {2715, 22, 16, 3, 12, 3, true},
        {2642, 40, 30, 8, 12, 22},
        {2643, 40, 30, 26, 20, 4},
        // The messenger windows' minimised pictures (with and without unread mail) and the window
        // buttons no other window draws: normal, pressed and under the mouse.
        {4000, 36, 28, 28, 24, 4},
        {4001, 36, 28, 6, 14, 24},
    };
    AddBevels(art, boxes);
    // Each of these buttons is normal, under the mouse, pressed in that order of ids, so the third
    // is the sunken one.
    // (The delete-card button, 4002-4004, is drawn with the party's buttons, whose loot toggle
    // shares its art.)
    // "Forward" needs a wider button than the other words.
    for (int first : {4005, 4011, 4020, 4023, 4026}) {
        const int tint = (first / 3) % 5, width = first == 4005 ? 52 : 40;
        for (int i = 0; i < 3; ++i)
            art[first + i] =
                BevelImage(width, 20, KitColour(6 + 4 * tint, 10 + 3 * i, 24 - 4 * tint), i == 2);
    }
    static constexpr struct {
        int first;
        const char* word;
    } words[] = {{4005, "Forward"}, {4011, "New"}, {4020, "Cancel"}, {4023, "OK"}, {4026, "Edit"}};
    for (const auto& w : words)
        LabelButton(art, w.first, w.first + 2, w.first + 1, w.word);
    // The chat windows' close button, which is also the chat questions' cancel.
    LabelButton(art, 2708, 2709, -1, "X");
    LabelButton(art, 2714, 2715, -1, "OK");
    return art;
}

} // namespace

void AddMessengerDemoData(Installation& inst)
{
    const std::string index = HelpIndexText();
    inst.addFile("helpindx.dat", Bytes(index.begin(), index.end()));
    AddGumpArt(inst, BuildChatArt());
}

} // namespace datakit
