/*
 * Runs the chat window: server messages become lines, users and conference rows, and typed text,
 * menu picks and prompt answers go back as packets. The two packet handlers find the window
 * through one shared pointer, which the constructor sets and the destructor clears. Menu rows
 * carry command text that is placed in the input box; once entered, its command word is swapped
 * for a one-letter code and sent. Positions derive from the window size and two pane sizes, so a
 * change to any of these needs both layout methods run again, as OnResize does.
 */
#include "messenger/ChatGump.h"

#include "messenger/ChatDialog.h"

#include "config/ConfigOptions.h"
#include "core/PointerRegistry.h"
#include "core/UnicodeUtils.h"
#include "core/VTReport.h"
#include "gumps/ButtonGump.h"
#include "gumps/DesktopLayout.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/GumpText.h"
#include "gumps/LanguageManager.h"
#include "gumps/PressCount.h"
#include "gumps/TranslationServer.h"
#include "messenger/ChatForeignLines.h"
#include "messenger/Messenger.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "net/PacketReader.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"

#include <algorithm>
#include <cstring>

namespace chat_detail {

// Holds the window that incoming messages act on. A newer window takes the place over, and the
// older one's destructor then leaves it alone.
struct State {
    KeptPtr<ChatGump> current;
};

State& state()
{
    static State s;
    return s;
}

} // namespace chat_detail

namespace {

int ArtW(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return w;
}

int ArtH(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return h;
}

// Reads one big-endian UTF-16 string ended by 0; units past the cut are read and dropped.
std::u16string ReadWide(PacketReader& r)
{
    std::u16string out;
    uint16_t unit = 0;
    // The read also ends when the packet runs out, so a string without its closing 0 yields what
    // was there. Reading on past the cut keeps the next string aligned.
    while (r.GetShort(unit) && unit != 0)
        if (out.size() < CHAT_TEXT_UNITS)
            out.push_back(unit);
    return out;
}

// The parent is looked up in the registry before the virtual call, so a button whose window has
// gone does nothing.
void ButtonAction(CGump* parent, int id)
{
    if (parent && PointerRegistry::state().IsValid(parent))
        parent->OnButton(id);
}

// The callback receives the parent but no id, so the id is built into the function's type, one
// instance per button.
template <int ID> void ChatButton(CGump* parent)
{
    ButtonAction(parent, ID);
}

enum ChatButtonId {
    CONFERENCE_MENU = 0,
    COMMAND_MENU = 1,
    CLOSE = 2,
    MINIMISE = 3,
    WINDOW_RESIZE = 4,
    PANE_RESIZE = 5
};

// The command words the typed text is tried against, in order, with their codes.
struct CommandWord {
    int text;
    char16_t code;
};
// The first match wins, so the order matters when one word begins like another. Several texts may
// share a code, as 89, 92 and 93 do.
constexpr CommandWord COMMAND_WORDS[] = {
    {65, u'b'}, {66, u'c'}, {67, u'd'}, {68, u'e'}, {69, u'f'}, {70, u'g'}, {71, u'h'},
    {72, u'i'}, {73, u'j'}, {74, u'k'}, {75, u'l'}, {76, u'm'}, {77, u'n'}, {78, u'o'},
    {79, u'p'}, {80, u'q'}, {81, u'r'}, {82, u's'}, {83, u't'}, {84, u'u'}, {85, u'v'},
    {86, u'w'}, {87, u'x'}, {88, u'y'}, {89, u'z'}, {92, u'z'}, {93, u'z'}, {90, u'A'},
};

// Display and command texts of the ten command menu rows.
constexpr int COMMAND_ROWS[10][2] = {{3, 68}, {4, 71},  {5, 84},  {6, 83},  {7, 80},
                                     {9, 72}, {10, 73}, {11, 75}, {12, 76}, {14, 85}};

bool InGameConnection()
{
    return GetCurrentGameSocket() != nullptr;
}

} // namespace

std::u16string GetChatText(int number)
{
    return GumpSectionString("chat", number);
}

// Replaces %1 with the first string and % plus any other character with the second; a lone % at
// the end is dropped. Inserted text is not scanned again, so a % typed by a player stays as it is.
// The name range has an inclusive end: "%1: %2" with "Ann" and "hi" gives "Ann: hi", start 0 and
// end 2. Both are -1 when the name is empty or %1 does not occur.
std::u16string ExpandChatText(const std::u16string& text, const std::u16string& first,
                              const std::u16string& second, int* nameStart, int* nameEnd)
{
    std::u16string out;
    int start = -1, end = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 >= text.size())
            break;
        if (text[++i] == u'1') {
            if (!first.empty()) {
                start = static_cast<int>(out.size());
                end = start + static_cast<int>(first.size()) - 1;
            }
            out += first;
        } else {
            out += second;
        }
    }
    if (nameStart)
        *nameStart = start;
    if (nameEnd)
        *nameEnd = end;
    return out;
}

// The pair is name colour first, text colour second, while AddLine takes the text colour first.
// Callers have to swap them.
std::pair<int, int> ChatModeColours(int mode)
{
    const auto& o = Options::state();
    switch (mode) {
    case 1:
    case 3:
        return {o.ChatColorOpsName, o.ChatColorOpsText};
    case 2:
        return {o.ChatColorMutedName, o.ChatColorMutedText};
    case 4:
        return {o.ChatColorSelfName, o.ChatColorSelfText};
    case 5:
        return {o.ChatColorSystemMessage, o.ChatColorSystemMessage};
    default:
        return {o.ChatColorName, o.ChatColorText};
    }
}

// Takes the mode as a digit character, not as the number ChatModeColours expects; both use the
// operator colour for 1 and 3 and the muted colour for 2.
int ChatUserColour(char16_t first)
{
    const auto& o = Options::state();
    return first == u'1' || first == u'3' ? o.ChatColorOpsName
           : first == u'2'                ? o.ChatColorMutedName
                                          : o.ChatColorName;
}

// The name field has a fixed length: shorter names are filled with zeros, longer ones are cut at
// CHAT_NAME_UNITS, and one more zero unit follows in either case.
void BuildOpenChatRequest(PacketBuffer& b, const std::u16string& name)
{
    PacketStart(b, 0xB5);
    PutByte(b, 0);
    for (size_t i = 0; i < CHAT_NAME_UNITS; ++i)
        PutShort(b, i < name.size() ? name[i] : 0);
    PutShort(b, 0);
}

// The first unit of the text is the command code that callers put in front, such as the 'a' of
// OnTextEntered. Without a game connection the text is dropped silently.
void SendChatText(const std::u16string& text)
{
    if (!InGameConnection())
        return;
    PacketBuffer b;
    PacketStart(b, 0xB3);
    char code[4] = {};
    // At most three characters are copied into a zeroed array of four, so the fourth byte stays 0
    // and the field has its full length even for a shorter code.
    std::strncpy(code, LanguageManager::getUserLanguageCodeString(), 3);
    PutBytes(b, code, 4);
    for (size_t i = 0; i < text.size() && i < CHAT_TEXT_UNITS; ++i)
        PutShort(b, text[i]);
    PutShort(b, 0);
    SendPacket(b);
}

void HandleChatMessage(PacketReader& r)
{
    uint16_t number = 0;
    const uint8_t* language = nullptr;
    if (!r.GetShort(number) || !r.GetBytes(language, 4))
        return;
    // The tag is rebuilt with a 0 in the fourth place, so it can be passed on as a C string
    // whatever the packet held there.
    char tag[4] = {static_cast<char>(language[0]), static_cast<char>(language[1]),
                   static_cast<char>(language[2]), 0};
    const std::u16string first = ReadWide(r);
    const std::u16string second = ReadWide(r);
    ChatGump* chat = ChatGump::Current();
    // Messages 1003 and 1005 are handled before the check for an open window, since the first asks
    // for a chat name without one and the second creates it.
    if (number == 1003) {
        const std::u16string* none = nullptr;
        new ChatDialog(nullptr, -1, GetChatText(16), GetChatText(17), none);
        return;
    }
    if (number == 1005) {
        // Where the player left it, when the saved layout knows; else at the origin.
        // A copy: the new window writes its panes back into the layout.
        const DesktopLayout::SavedRect saved = DesktopLayout::state().chat;
        if (saved.x == -1 || saved.width <= 0 || saved.height <= 0) {
            new ChatGump(0, 0, 640, 480, first);
            return;
        }
        // The constructor lays the window out with the default pane sizes, so OnResize must run
        // again once the saved ones are in place; it also writes them back to the layout record.
        // Minimising comes last, after the open window has its size and place.
        auto* opened = new ChatGump(saved.x, saved.y, saved.width, saved.height, first);
        opened->userListWidth = saved.panel1;
        opened->inputHeight = saved.panel2;
        opened->OnResize(opened->width, opened->height, 0);
        opened->ClampToScreen();
        if (saved.minimised)
            opened->MinimizeReleasingKeys();
        return;
    }
    if (!chat)
        return;
    // Messages 37 to 39 carry a mode digit in front of the sender's name: "1Ann" becomes mode 1
    // and "Ann". An empty first string gives mode 0, which takes the default colours.
    const bool withMode = number >= 37 && number <= 39;
    const int mode = withMode && !first.empty() ? first[0] - u'0' : 0;
    const std::u16string rest = withMode && !first.empty() ? first.substr(1) : first;
    if ((number >= 1 && number <= 36 && number != 3) || number == 40 || number == 41) {
        chat->AddSystemLine(number, first, second);
    } else if (number == 3) {
        chat->AddSystemLine(number, first, second);
        chat->RemoveUser(first);
    } else if (number == 37 || number == 38 || number == 39) {
        // The mark is set before the line is added and is drawn just once, until a restore clears
        // it.
        if (number == 39 && chat->IsMinimized() && !chat->marked)
            chat->Mark();
        chat->AddMessageLine(number, mode, rest, second, tag);
    } else if (number == 1000) {
        chat->AddConference(first, !second.empty() && second[0] == u'1');
    } else if (number == 1001) {
        chat->RemoveConference(first);
    } else if (number == 1004) {
        CGumpManager::DeleteLater(chat);
    } else if (number == 1006) {
        // The mode stays a character here, so "2Ann" passes '2' on with the name "Ann". An empty
        // string gives mode 0 and an empty name.
        chat->AddUser(first.empty() ? 0 : first[0], first.empty() ? first : first.substr(1));
    } else if (number == 1007) {
        chat->RemoveUser(first);
    } else if (number == 1008) {
        chat->ClearUsers();
        chat->SetConferenceHeader(GetChatText(1));
    } else if (number == 1009) {
        // The joined conference is shown in the header and also announced in the text pane; number
        // 75 leads to text 95 through the offset in AddSystemLine.
        chat->SetConferenceHeader(first);
        chat->AddSystemLine(75, first, u"");
    } else {
        chat->chatText->AddLine(u"Error", Options::state().ChatColorText, Options::state().ChatColorName, -1,
                                -1, nullptr);
    }
}

void HandleChatText(PacketReader& r)
{
    const uint8_t* language = nullptr;
    uint16_t kind = 0;
    // The language bytes are read just to step over them; the line is added without a language
    // tag.
    if (!r.GetBytes(language, 4) || !r.GetShort(kind))
        return;
    const std::u16string text = ReadWide(r);
    ChatGump* chat = ChatGump::Current();
    if (!chat)
        return;
    const auto [name, colour] = ChatModeColours(kind);
    chat->chatText->AddLine(text, colour, name, -1, -1, nullptr);
}

void RegisterChatHandlers()
{
    PacketManager::SetHandler(0xB2, HandleChatMessage);
    PacketManager::SetHandler(0xB3, HandleChatText);
}

ChatGump* ChatGump::Current()
{
    return chat_detail::state().current;
}

ChatGump::ChatGump(int px, int py, int w, int h, const std::u16string& own) : ownName(own)
{
    name = "ChatGump";
    StartAt(px, py);
    width = w;
    height = h;
    pitch = w;
    frames.resize(2);
    // From here on the packet handlers act on this window.
    chat_detail::state().current = this;
    CGumpManager::AddGump(this, nullptr);

    // Row 0 is the entry that asks for a new conference. It has no command, and the methods that
    // search for conferences start at row 1 so that they leave it in place.
    conferenceMenu.push_back({GetChatText(0), {}});
    for (const auto& row : COMMAND_ROWS)
        commandMenu.push_back({GetChatText(row[0]), GetChatText(row[1])});

    // The count must match the piece table in LayoutBorders, which places the borders by index.
    for (int i = 0; i < 9; ++i)
        borders.emplace_back(new ChatBorder(this));
    const auto button = [this](ButtonCallback callback, int art, int pressedArt) {
        auto* b = new CButtonGump(0, 0, 0, CButtonGump::PUSH, 0, callback, art, pressedArt, 0);
        CGumpManager::AddGump(b, this);
        return b;
    };
    minimiseButton = button(ChatButton<MINIMISE>, MINIMISE_ART, MINIMISE_ART + 1);
    closeButton = button(ChatButton<CLOSE>, CLOSE_ART, CLOSE_ART + 1);
    conferenceButton = button(ChatButton<CONFERENCE_MENU>, MENU_BUTTON_ART, MENU_BUTTON_ART + 1);
    commandButton = button(ChatButton<COMMAND_MENU>, MENU_BUTTON_ART, MENU_BUTTON_ART + 1);
    // The resize grips have one picture, pressed or not.
    windowResize = button(ChatButton<WINDOW_RESIZE>, RESIZE_ART, RESIZE_ART);
    paneResize = button(ChatButton<PANE_RESIZE>, RESIZE_ART, RESIZE_ART);
    textScroll = new ChatScrollBar(this);
    userScroll = new ChatScrollBar(this);
    const auto& o = Options::state();
    // The number before the background colour is the box's tag. OnScrollBar relies on 2 for the
    // chat text and 4 for the user list, so those two must change together with it.
    conferenceHeader = new ChatTextBox(this, false, false, 1, 0, o.ChatColorConferenceMenuBackground);
    commandHeader = new ChatTextBox(this, false, false, 1, 1, o.ChatColorCommandMenuBackground);
    chatText = new ChatTextBox(this, true, false, MAX_TEXT_LINES, 2, o.ChatColorTextBackground);
    input = new ChatTextBox(this, true, false, MAX_INPUT_LINES, 3, o.ChatColorInputBackground);
    userList = new ChatTextBox(this, false, true, MAX_USERS, 4, o.ChatColorUserListBackground);
    // Frame 1 is the minimised picture, which Draw and HitTest also use. The sizes are held to at
    // least 1, so art that reports no size still asks for a bitmap of one pixel.
    if (render::Bitmap16* minimised =
            MakeFrame(1, std::max(ArtW(MINIMISED_ART), 1), std::max(ArtH(MINIMISED_ART), 1)))
        ArtToBitmap(MINIMISED_ART, 0, 0, *minimised);
    // Both layouts use the borders, buttons, scroll bars and boxes built above, so they cannot run
    // any earlier.
    LayoutBorders();
    LayoutControls();
    KeepPanes();
    conferenceHeader->AddLine(GetChatText(1), o.ChatColorMenuOption, 0, -1, -1, nullptr);
    commandHeader->AddLine(GetChatText(2), o.ChatColorMenuOption, 0, -1, -1, nullptr);
    chatText->AddLine(GetChatText(94), o.ChatColorSystemMessage, 0, -1, -1, nullptr);
    // The keys stay where they were: the server opens the window (also from the saved desktop at
    // login), and the player's next words belong to the world until a click in the window.
    input->AddLine(u"", o.ChatColorInput, 0, -1, -1, nullptr);
}

ChatGump::~ChatGump()
{
    // Cleared only when it still names this window; a newer one may have registered itself in the
    // meantime.
    if (chat_detail::state().current == this)
        chat_detail::state().current = nullptr;
    // Prompts go with their owner, and must not report to a window that is half gone.
    for (CGump* child = firstChild; child; child = child->next)
        if (auto* prompt = dynamic_cast<ChatDialog*>(child))
            prompt->owner = nullptr;
    // Leaving the chat is told only from the world over a live game connection.
    if (Shell().InWorld() && InGameConnection())
        SendChatText(u"X");
}

int ChatGump::GetMainPaneWidth() const
{
    // The user list's width is what is stored, so the main pane takes up any change of the
    // window's width. With a width of 200 and a list of 180 the pane is 34, not 20.
    return std::max(width - userListWidth, 34);
}

int ChatGump::GetMainPaneHeight() const
{
    return std::max(height - inputHeight, 90);
}

void ChatGump::LayoutBorders()
{
    // The upright pieces sit between the top and bottom borders: with a height of 480 and a border
    // height of 5, the sides start at 5 and are 470 long. The piece at PW divides the main pane
    // from the user list.
    const int W = width, H = height, PW = GetMainPaneWidth(), PH = GetMainPaneHeight();
    const int BH = ArtH(BORDER_H_ART), BV = ArtW(BORDER_V_ART), MH = ArtH(MENU_BUTTON_ART);
    const struct {
        bool vertical;
        int art, x, y, length;
    } pieces[9] = {
        {false, BORDER_H_ART, 0, 0, W},
        {false, BORDER_H_ART, 0, H - BH, W},
        {false, BORDER_H_ART, BV, BH + MH, W - 2 * BV},
        {false, BORDER_H_ART, BV, PH, PW - BV},
        {true, BORDER_V_ART, 0, BH, H - 2 * BH},
        {true, BORDER_V_ART, W - BV, BH, H - 2 * BH},
        {true, BORDER_V_ART, PW, BH, H - 2 * BH},
        {true, MENU_BORDER_ART, BV, BH, MH},
        {true, MENU_BORDER_ART, PW + BV, BH, MH},
    };
    for (int i = 0; i < 9; ++i)
        borders[static_cast<size_t>(i)]->Place(pieces[i].vertical, pieces[i].art, pieces[i].x, pieces[i].y,
                                               pieces[i].length);
}

void ChatGump::LayoutControls()
{
    const int W = width, H = height, PW = GetMainPaneWidth(), PH = GetMainPaneHeight();
    const int BH = ArtH(BORDER_H_ART), BV = ArtW(BORDER_V_ART), MW = ArtW(MENU_BUTTON_ART),
              MH = ArtH(MENU_BUTTON_ART);
    const auto place = [](CGump* g, int px, int py) {
        g->x = g->normalX = px;
        g->y = g->normalY = py;
    };
    place(windowResize, W - windowResize->width - BV, H - windowResize->height - BH);
    place(paneResize, PW - paneResize->width, PH - paneResize->height);
    place(closeButton, W - closeButton->width - BV, BH);
    // Placed from the close button's x, so the close button has to be placed before it.
    place(minimiseButton, closeButton->x - minimiseButton->width, BH);
    place(conferenceButton, BV, BH);
    place(commandButton, PW + BV, BH);
    textScroll->Place(BV, 2 * BH + MH, PH - 2 * BH - MH);
    userScroll->Place(PW + BV, 2 * BH + MH, H - 3 * BH - MH);
    conferenceHeader->Place(BV + MW, BH, PW - MW - BV, MH);
    // The width runs from the header's left edge to the minimise button. For example, with W 640,
    // BV 5, PW 480, MW 20 and buttons 15 wide, the header starts at 505 and is 100 wide, ending at
    // 605, where the minimise button begins.
    commandHeader->Place(PW + MW + BV, BH, W - 2 * BV - closeButton->width - minimiseButton->width - PW - MW,
                         MH);
    chatText->Place(BV + MW, MH + 2 * BH, PW - MW - BV, PH - 2 * BH - MH);
    input->Place(BV, PH + BH, PW - BV, H - 2 * BH - PH);
    userList->Place(PW + MW + BV, 2 * BH + MH, W - 2 * BV - PW - MW, H - 3 * BH - MH);
    // Every layout puts the user list back to scroll position 0, so a resize does so as well.
    userList->SetScrollPos(0);
    for (ChatDropList* list : {conferenceList, commandList})
        if (list)
            list->FitHeightToParent();
}

void ChatGump::OnResize(int w, int h, int paneMode)
{
    // In pane mode w and h are the new size of the main pane and the window keeps its own. The
    // stored values are the remainders: a 640 wide window with w 450 gives a user list of 180 + 10
    // = 190, from which GetMainPaneWidth gets 450 again.
    if (paneMode) {
        userListWidth = width - w;
        inputHeight = height - h;
    } else {
        width = w;
        height = h;
        pitch = w;
    }
    LayoutBorders();
    LayoutControls();
    KeepPanes();
}

// Writes just the two pane sizes into the layout record; HandleChatMessage reads them back when
// the window is next opened.
void ChatGump::KeepPanes()
{
    DesktopLayout::SavedRect& saved = DesktopLayout::state().chat;
    saved.panel1 = userListWidth;
    saved.panel2 = inputHeight;
}

void ChatGump::PaintMinimised()
{
    if (frames.size() > 1 && frames[1].bitmap) {
        // Mark draws over the picture without clearing it, so the bitmap must be emptied here for
        // the mark to go.
        ClearBitmap(*frames[1].bitmap);
        ArtToBitmap(MINIMISED_ART, 0, 0, *frames[1].bitmap);
    }
}

void ChatGump::Mark()
{
    marked = true;
    if (frames.size() > 1 && frames[1].bitmap)
        ArtToBitmap(MARK_ART, 0, 0, *frames[1].bitmap);
}

void ChatGump::Draw(const render::Rect& dirty)
{
    // Open, only the children draw; minimised, only the minimised picture.
    DrawFrameThenChildren(this, IsMinimized() ? 1 : 0, dirty, !IsMinimized());
}

// Updates the row when the name is already listed, so repeated messages add no duplicates. The
// command is text 65, the name in quotes and one closing character, which is a blank for a
// conference with a password and '$' for one without; only that last character changes on an
// update.
void ChatGump::AddConference(const std::u16string& conference, bool hasPassword)
{
    const char16_t last = hasPassword ? u' ' : u'$';
    for (size_t i = 1; i < conferenceMenu.size(); ++i)
        if (conferenceMenu[i].display == conference) {
            if (!conferenceMenu[i].command.empty())
                conferenceMenu[i].command.back() = last;
            return;
        }
    conferenceMenu.push_back({conference, GetChatText(65) + u"\"" + conference + u"\"" + last});
}

void ChatGump::RemoveConference(const std::u16string& conference)
{
    for (size_t i = 1; i < conferenceMenu.size(); ++i)
        if (conferenceMenu[i].display == conference) {
            conferenceMenu.erase(conferenceMenu.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void ChatGump::AddSystemLine(int number, const std::u16string& first, const std::u16string& second)
{
    const int colour = Options::state().ChatColorSystemMessage;
    // Message numbers sit 20 below their texts, so message 3 shows text 23.
    chatText->AddLine(ExpandChatText(GetChatText(number + 20), first, second), colour, colour, -1, -1,
                      nullptr);
}

void ChatGump::AddMessageLine(int number, int mode, const std::u16string& sender, const std::u16string& text,
                              const char* language)
{
    // The player's own lines get the self colours whatever mode the server sent.
    if (sender == ownName)
        mode = 4;
    int start = -1, end = -1;
    // A line the service takes shows when its translation comes.
    if (LanguageTranslationServer::Automatic() && RequestChatTranslation(chatText, language, sender, text))
        return;
    // Reached when automatic translation is off or the service refused the line. The name's range
    // is collected here so that the name can have a colour of its own within the line.
    const std::u16string line = ExpandChatText(GetChatText(number + 20), sender, text, &start, &end);
    const auto [nameColour, textColour] = ChatModeColours(mode);
    chatText->AddLine(line, textColour, nameColour, start, end, language);
}

void ChatGump::AddUser(int mode, const std::u16string& user)
{
    userList->SetEntryInfo(user, ChatUserColour(static_cast<char16_t>(mode)), 0, -1, -1, nullptr);
}

void ChatGump::RemoveUser(const std::u16string& user)
{
    userList->RemoveEntry(user);
}

void ChatGump::ClearUsers()
{
    userList->ClearEntries();
}

void ChatGump::SetConferenceHeader(const std::u16string& text)
{
    conferenceHeader->AddLine(text, Options::state().ChatColorMenuOption, 0, -1, -1, nullptr);
}

// The list opens just below the menu button row, and its height is fitted after it has been
// positioned. The choice comes back to OnChildEvent as display text, not as a row index.
ChatDropList* ChatGump::OpenMenu(const std::vector<ChatMenuRow>& rows, int background, int atX)
{
    std::vector<ChatDropItem> items;
    for (size_t i = 0; i < rows.size(); ++i)
        items.push_back({rows[i].display, static_cast<int>(i)});
    auto* list = new ChatDropList(this, items, background);
    list->x = list->normalX = atX;
    list->y = list->normalY = ArtH(MENU_BUTTON_ART) + ArtH(BORDER_H_ART);
    list->FitHeightToParent();
    return list;
}

void ChatGump::ToggleConferenceMenu()
{
    if (conferenceList) {
        CGumpManager::DeleteLater(conferenceList);
        // Deletion is deferred, so the pointer is cleared at once; another toggle before the list
        // is gone then opens a new one instead of deleting the old one twice.
        conferenceList = nullptr;
        return;
    }
    conferenceList = OpenMenu(conferenceMenu, Options::state().ChatColorConferenceMenuBackground, 0);
}

void ChatGump::ToggleCommandMenu()
{
    if (commandList) {
        CGumpManager::DeleteLater(commandList);
        commandList = nullptr;
        return;
    }
    commandList = OpenMenu(commandMenu, Options::state().ChatColorCommandMenuBackground, GetMainPaneWidth());
}

void ChatGump::FocusInput()
{
    CGumpManager::SetFocus(input);
}

// Receives picks from both menus and the user list, told apart by the child pointer. A menu pick
// either fills the input box or opens a prompt, and the menu is closed in both cases, even when no
// row matches.
void ChatGump::OnChildEvent(const std::u16string& value, CGump* child)
{
    const auto pick = [&](std::vector<ChatMenuRow>& rows) -> int {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].display == value)
                return static_cast<int>(i);
        return -1;
    };
    if (conferenceList && child == conferenceList) {
        const int row = pick(conferenceMenu);
        if (row == 0) {
            const std::u16string password = GetChatText(20);
            new ChatDialog(this, -1, GetChatText(18), GetChatText(19), &password);
        } else if (row > 0) {
            input->SetText(conferenceMenu[static_cast<size_t>(row)].command);
        }
        CGumpManager::DeleteLater(conferenceList);
        conferenceList = nullptr;
        // Row 0 has opened a prompt, so the focus is not pulled to the input box; the other rows
        // leave a command there to be finished or sent.
        if (row > 0)
            FocusInput();
    } else if (commandList && child == commandList) {
        const int row = pick(commandMenu);
        // A closing '$' marks a command that needs no argument.
        const bool complete = row >= 0 && !commandMenu[static_cast<size_t>(row)].command.empty() &&
                              commandMenu[static_cast<size_t>(row)].command.back() == u'$';
        if (complete) {
            input->SetText(commandMenu[static_cast<size_t>(row)].command);
        } else if (row >= 0) {
            // A command that needs an argument asks for it; the title counts such rows above it.
            int k = 0;
            for (int i = 0; i < row; ++i)
                k += commandMenu[static_cast<size_t>(i)].command.empty() ||
                     commandMenu[static_cast<size_t>(i)].command.back() != u'$';
            // The row is packed into an odd request number, which keeps it apart from the -1 of
            // the conference prompt: row 3 becomes 7, and OnDialogConfirmed gets 3 back from (7 -
            // 1) / 2.
            new ChatDialog(this, 2 * row + 1, GetChatText(96 + k), u"", nullptr);
        }
        CGumpManager::DeleteLater(commandList);
        commandList = nullptr;
        if (complete)
            FocusInput();
    } else if (child == userList) {
        // An empty input gets text 68, the same command as the first command row, with the user's
        // name and a blank. Otherwise just the name is added to what is already typed.
        if (input->GetText().empty())
            input->SetText(GetChatText(68) + value + u" ");
        else
            input->AppendText(value);
        FocusInput();
    }
}

void ChatGump::OnDialogConfirmed(ChatDialog* dialog, const std::u16string& first,
                                 const std::u16string& second)
{
    // The conference prompt sends straight away, without passing through the input box: "Inn" with
    // the password "pw" goes out as cInn{pw}, and without a password as cInn.
    if (dialog->request == -1) {
        SendChatText(u"c" + first + (second.empty() ? std::u16string() : u"{" + second + u"}"));
        return;
    }
    const size_t row = static_cast<size_t>(dialog->request - 1) / 2;
    // The row comes from the prompt's request number, so it is checked against the menu before it
    // is used as an index.
    if (row >= commandMenu.size())
        return;
    // The first row ends in a blank, like a click on a user, so more text can follow; the others
    // are closed with '$'.
    input->SetText(commandMenu[row].command + first + (row == 0 ? u" " : u"$"));
}

int ChatGump::OnTextEntered(const std::u16string& text, CGump* source)
{
    // Plain talk goes out under 'a'. Text from any source other than the input box skips the word
    // search and keeps this code.
    char16_t code = u'a';
    std::u16string rest = text;
    if (source == input) {
        for (const CommandWord& word : COMMAND_WORDS) {
            const std::u16string w = GetChatText(word.text);
            if (w.empty())
                continue;
            // The last unit of the stored text is left out of the comparison. A word of six units
            // is matched on five without regard to case, and one blank after it is dropped, so
            // what follows the code starts with the argument.
            const size_t n = w.size() - 1;
            if (text.size() < n)
                continue;
            bool same = true;
            for (size_t i = 0; i < n && same; ++i)
                same = UnicodeToLowerChar(text[i]) == UnicodeToLowerChar(w[i]);
            if (!same)
                continue;
            code = word.code;
            rest = text.substr(n);
            if (!rest.empty() && rest[0] == u' ')
                rest.erase(0, 1);
            break;
        }
    }
    SendChatText(code + rest);
    return 1;
}

// Covers lists that are deleted by another route than the toggles and picks, so neither pointer is
// left pointing to a dead list.
void ChatGump::OnChildDeleted(CGump* child)
{
    if (child == conferenceList)
        conferenceList = nullptr;
    if (child == commandList)
        commandList = nullptr;
}

// Passes a text box's position on to its scroll bar; ScrollTo and ScrollStep carry the opposite
// direction, from bar to box.
void ChatGump::OnScrollBar(int position, int range, int tag)
{
    if (tag == 2)
        textScroll->SetScrollPos(position, range);
    else if (tag == 4)
        userScroll->SetScrollPos(position, range);
}

void ChatGump::ScrollTo(int position, int range, CGump* child)
{
    if (child == textScroll)
        chatText->ScrollTo(position, range, child);
    else if (child == userScroll)
        userList->ScrollTo(position, range, child);
}

void ChatGump::ScrollStep(int down, CGump* child)
{
    if (child == textScroll)
        chatText->ScrollLine(down != 0);
    else if (child == userScroll)
        userList->ScrollLine(down != 0);
}

bool ChatGump::HitTest(int px, int py)
{
    if (!IsMinimized())
        return HitsAChild(px, py);
    // The bounds test must come before the pixel is read. Pixels of value 0 do not count as part
    // of the window, so clicks there miss it.
    const render::Bitmap16* picture = frames.size() > 1 ? frames[1].bitmap.get() : nullptr;
    return visible && !closing && picture && picture->contains(px, py) &&
           picture->pixels[size_t(py) * size_t(picture->width) + size_t(px)] != 0;
}

CGump* ChatGump::GetGumpAt(int px, int py, CGump* excluded)
{
    if (!IsMinimized())
        return CGump::GetGumpAt(px, py, excluded);
    return HitTest(px, py) ? this : nullptr;
}

void ChatGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    pressed = true;
    pressX = px;
    pressY = py;
    // The count is kept in clickState: 2 on release restores the window, and any value but 0 holds
    // back a drag.
    if (IsMinimized())
        CountPressWithinDoubleClickTime(clickState, clickTime);
}

void ChatGump::OnMouseDrag(int px, int py)
{
    if (!pressed)
        return;
    // A minimised window moves once its press is no double click.
    if (IsMinimized() && clickState != 0)
        return;
    MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void ChatGump::OnHoverTick()
{
    // A single press expires after the double-click time, which frees OnMouseDrag to move the
    // minimised window.
    if (clickState == 1 && TickDiff(GetTime(), clickTime) > Shell().DoubleClickTime())
        clickState = 0;
}

void ChatGump::OnLButtonUp(int px, int py)
{
    pressed = false;
    CGumpManager::ReleaseCaptureOf(this);
    if (IsMinimized()) {
        // Restoring also drops the mark, and the picture is repainted so that the next minimise
        // starts without it.
        if (clickState == 2) {
            clickState = 0;
            Restore();
            marked = false;
            PaintMinimised();
        }
        return;
    }
    const int MW = ArtW(MENU_BUTTON_ART), MH = ArtH(MENU_BUTTON_ART);
    const auto inMenuRegion = [&](const ChatTextBox* header) {
        // The menus also open from a strip at the left of each header, 10 pixels narrower than the
        // menu button: 10 pixels for a button 20 wide.
        return px >= header->x && px < header->x + MW - 10 && py >= header->y && py < header->y + MH;
    };
    if (inMenuRegion(conferenceHeader))
        ToggleConferenceMenu();
    else if (inMenuRegion(commandHeader))
        ToggleCommandMenu();
    else
        FocusInput();
    // With automatic translation on, lines were already offered as they arrived, so a click offers
    // one only when it is off.
    if (!LanguageTranslationServer::Automatic())
        OfferChatLineUnderPointer(chatText);
}

void ChatGump::OnKey(int key)
{
    input->OnKey(key);
}

void ChatGump::OnButton(int id)
{
    switch (id) {
    case CONFERENCE_MENU:
        ToggleConferenceMenu();
        break;
    case COMMAND_MENU:
        ToggleCommandMenu();
        break;
    case CLOSE:
        CGumpManager::DeleteLater(this);
        break;
    case MINIMISE:
        MinimizeReleasingKeys();
        break;
    case WINDOW_RESIZE:
        // The last two values are the room from the window's corner to the screen's far edges: at
        // x 200 on a screen 1024 wide, 824.
        messenger::Services().openResizeOutline(this, 93, 98, CGumpManager::ScreenWidth() - x,
                                                CGumpManager::ScreenHeight() - y);
        break;
    case PANE_RESIZE:
        // The current pane size goes in with 5 and 4 added, and the last pair follows the window:
        // 580 and 472 for a window of 640 by 480.
        messenger::Services().openPaneResizeOutline(this, GetMainPaneWidth() + 5, GetMainPaneHeight() + 4, 39,
                                                    80, width - 60, height - 8);
        break;
    default:
        break;
    }
}
