/*
 * Edits the line the player types and decides where it goes when Enter is pressed. OnKeyDown
 * handles walking and recall while the line is empty; OnChar edits the text, picks the mode from
 * leading characters and calls Enter for a finished line. Enter gives a pending server prompt
 * precedence, then routes by mode to party commands, client commands or speech. The line is held
 * as UTF-16 throughout and narrowed when the Unicode option is off or a command is parsed. Changes
 * reach the screen through Redraw, which creates the picture gump on first use. The enabled flag,
 * the current window and the pending prompt are static, so they outlive any one window.
 */
#include "gumps/InputWindow.h"

#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "core/PointerRegistry.h"
#include "core/VTReport.h"
#include "gumps/BarkGump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputGump.h"
#include "gumps/SpeechServices.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeSpeech.h"
#include "net/MessageBuilders.h"
#include "platform/Events.h"
#include "platform/VirtualKeys.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <cstring>

// A prompt is remembered here until a reply is sent or ForgetPrompt drops it. The serial and id
// are echoed in the reply, and promptUnicode selects which of the two reply packets is built.
struct CInputWindow::State {
    CInputWindow* current = nullptr;
    bool enabled = false;
    bool promptPending = false;
    bool promptUnicode = false;
    uint32_t promptSerial = 0;
    uint32_t promptId = 0;
};

CInputWindow::State& CInputWindow::state()
{
    static State s;
    return s;
}

namespace {

// The slash commands; the line acts on types 220-236, the other names are passed on as text.
struct SlashCommand {
    int type;
    const char* name;
};
// Searches stop at the null name, so that row must stay last. FindCommandWord returns a row's
// position while RunPartyCommand uses its type: "rem" is position 13 but type 220. Reordering rows
// changes the positions, not the types.
constexpr SlashCommand SLASH_COMMANDS[] = {
    {216, "con"},
    {217, "sw"},
    {218, "next"},
    {219, "done"},
    {238, "dis"},
    {10, "who"},
    {11, "where"},
    {20, "query"},
    {201, "fullscreen"},
    {199, "action"},
    {202, "helpme"},
    {203, "version"},
    {204, "a"},
    {220, "rem"},
    {221, "add"},
    {222, "quit"},
    {223, "accept"},
    {224, "decline"},
    {225, " "},
    {226, "list"},
    {227, "t1"},
    {228, "t2"},
    {229, "t3"},
    {230, "t4"},
    {231, "t5"},
    {232, "t6"},
    {233, "t7"},
    {234, "t8"},
    {235, "t9"},
    {236, "t10"},
    {237, "transworld"},
    {240, "exportcliloctiledata"},
    {241, "exporttiledataadvanced"},
    {242, "exporthousedesign"},
    {243, "importhousedesign"},
    {244, "count"},
    {-1, nullptr},
};

constexpr int COMMAND_HUE = 995;
constexpr int PARTY_HUE = 1153;
constexpr uint8_t NEXT_COMMAND = 0xDA;

// The navigation keys and the direction each walks.
struct WalkKey {
    uint32_t vk;
    int direction;
};
// Directions run clockwise from Up = 0, so the diagonals on Page Up, Page Down, End and Home are
// the odd numbers.
constexpr WalkKey WALK_KEYS[] = {{platform::VK_PRIOR, 1}, {platform::VK_NEXT, 3}, {platform::VK_END, 5},
                                 {platform::VK_HOME, 7},  {platform::VK_LEFT, 6}, {platform::VK_UP, 0},
                                 {platform::VK_RIGHT, 2}, {platform::VK_DOWN, 4}};

constexpr uint32_t VK_F4 = 0x73;
constexpr uint32_t VK_Q = 0x51;

std::u16string LineWiden(const std::string& text)
{
    std::u16string out;
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

// Units of 128 and above are dropped, not replaced, so the result can be shorter than the line.
std::string LineAscii(const std::u16string& text)
{
    std::string out;
    for (char16_t u : text)
        if (u < 128)
            out.push_back(static_cast<char>(u));
    return out;
}

// "t" or "T" and a number 1-9 (1-10 with `allowTen`): the number, and where the text after it
// starts. 0 when the line is no such command. The number is read whole, so "t12" names no member
// rather than the first.
int LineTellNumber(const std::string& text, bool allowTen, size_t& textStart)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i >= text.size() || (text[i] != 't' && text[i] != 'T'))
        return 0;
    ++i;
    size_t end = i;
    while (end < text.size() && text[end] == ' ')
        ++end;
    int n = 0;
    const size_t digits = end;
    // Capping at 100 keeps a long run of digits from overflowing while still leaving it out of
    // range.
    for (; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end)
        n = std::min(n * 10 + (text[end] - '0'), 100);
    if (end == digits || n < 1 || n > (allowTen ? 10 : 9))
        return 0;
    textStart = end;
    return n;
}

void LineSend(const PacketBuffer& m)
{
    Speech().Send(m);
}

// The stored player pointer is checked against the registry before use, so callers must handle
// null as "no player".
CPlayerMobile* LinePlayer()
{
    CPlayerMobile* p = CObjectManager::state().lists.player;
    return p && PointerRegistry::state().IsValid(p) ? p : nullptr;
}

} // namespace

// Lowers A-Z only and returns where the rest begins, skipping exactly one blank after the word.
// "Con  Abc" gives "con" and 4, so the rest is " Abc" with its case and second blank kept. With
// nothing after the word the result is the source's size, which substr accepts and turns into an
// empty string.
size_t ReadLowerWord(const std::string& source, std::string& word)
{
    size_t i = 0;
    while (i < source.size() && source[i] == ' ')
        ++i;
    word.clear();
    while (i < source.size() && source[i] != ' ') {
        const char c = source[i++];
        word.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return i < source.size() ? i + 1 : i;
}

void SendHelpRequest()
{
    PacketBuffer m;
    BuildHelpRequest(m, 0, "");
    LineSend(m);
}

CInputGump* CInputWindow::Picture() const
{
    return inputGump;
}

CInputWindow::CInputWindow()
{
    VTReport::print("CInputWindow::CInputWindow(): begin.\n");
    state().current = this;
}

CInputWindow::~CInputWindow()
{
    // The check keeps the destruction of an older window from unregistering a newer one that has
    // since become current.
    if (state().current == this)
        state().current = nullptr;
}

int CInputWindow::FindCommandWord(const char* word)
{
    if (!word)
        return -1;
    int position = 0;
    for (const SlashCommand* row = SLASH_COMMANDS; row->name; ++row, ++position)
        if (strcasecmp(row->name, word) == 0)
            return position;
    return -1;
}

CInputWindow* CInputWindow::Current()
{
    return state().current;
}

void CInputWindow::SetEnabled(bool on)
{
    state().enabled = on;
}

bool CInputWindow::IsEnabled()
{
    return state().enabled;
}

void CInputWindow::SetPromptPending(uint32_t serial, uint32_t promptId, bool unicode)
{
    State& s = state();
    s.promptPending = true;
    s.promptSerial = serial;
    s.promptId = promptId;
    if (unicode)
        s.promptUnicode = true;
}

// Drops the prompt without sending anything, so the next finished line is treated according to its
// mode again.
void CInputWindow::ForgetPrompt()
{
    State& s = state();
    s.promptPending = false;
    s.promptUnicode = false;
    s.promptSerial = 0;
    s.promptId = 0;
}

bool CInputWindow::HasPrompt() const
{
    return state().promptPending;
}

bool CInputWindow::Unicode() const
{
    return Options::state().UnicodeSpeech != 0;
}

bool CInputWindow::PlayerIsCommandBody() const
{
    const CPlayerMobile* p = LinePlayer();
    return p && p->graphic == COMMAND_BODY;
}

// With Unicode speech on, non-ASCII units disappear; with it off, each unit keeps its low byte, so
// characters 128-255 survive.
std::string CInputWindow::AsciiLine() const
{
    if (Unicode())
        return LineAscii(line);
    std::string out;
    for (char16_t u : line)
        out.push_back(static_cast<char>(u & 0xFF));
    return out;
}

void CInputWindow::SetMode(int newMode)
{
    mode = newMode;
}

// Cuts the text to MAX_LINE but neither redraws nor changes the mode; the caller does that when it
// is wanted.
void CInputWindow::SetText(const std::u16string& text)
{
    line = text.substr(0, MAX_LINE);
}

void CInputWindow::Clear()
{
    line.clear();
}

// --- keys --------------------------------------------------------------------------------------

bool CInputWindow::OnKeyDown(uint32_t vk, uint32_t keyData, bool ctrlDown)
{
    // Alt+F4 and Alt+Tab are tested first, so they get the same answer whether or not the line is
    // enabled, a modal gump is open or text has been typed.
    if ((keyData & platform::KEYF_ALT_DOWN) && (vk == VK_F4 || vk == platform::VK_TAB))
        return false;
    // Past this point the line is empty, so the navigation keys walk only when nothing is being
    // typed, and Ctrl+Q cannot overwrite a line in progress.
    if (!state().enabled || CGumpManager::GetModal() || !line.empty())
        return true;
    for (const WalkKey& k : WALK_KEYS)
        if (k.vk == vk) {
            WalkQueue::StepFromKey(k.direction, keyData);
            return true;
        }
    if (ctrlDown && vk == VK_Q) {
        line = lastLine;
        mode = lastMode;
        Redraw();
        // Makes OnChar discard the next character it receives while enabled, whatever it is, so
        // the recalled line is not altered by it.
        skipNext = true;
        return true;
    }
    return false;
}

// The width test measures the line as it stands, without the new character, so the last accepted
// glyph may carry it past MAX_LINE_WIDTH. A character the font cannot draw is refused.
bool CInputWindow::CanAdd(char16_t c) const
{
    const size_t limit = mode == PARTY ? MAX_PARTY_LINE : MAX_LINE;
    if (line.size() >= limit)
        return false;
    if (Unicode()) {
        const int saved = render::UnicodeGetFont();
        render::UnicodeSetFont(Options::state().BarkFontNumber);
        int w = 0, h = 0, third = 0;
        render::UnicodeCalcInfo(line.c_str(), &w, &h, &third);
        const bool ok = w < MAX_LINE_WIDTH && render::UnicodeHasGlyph(c);
        render::UnicodeSetFont(saved);
        return ok;
    }
    if (c > 0xFF)
        return false;
    const std::string narrow = AsciiLine();
    int w = 0, h = 0, ascent = 0;
    render::FontManager::CalcInfo(LINE_FONT, narrow.c_str(), &w, &h, &ascent);
    return w < MAX_LINE_WIDTH && render::FontManager::CharExists(LINE_FONT, static_cast<unsigned char>(c));
}

void CInputWindow::OnChar(int code)
{
    if (!state().enabled)
        return;
    if (skipNext) {
        skipNext = false;
        return;
    }
    if (code < 0 || code > 0xFFFF)
        return;
    const char16_t c = static_cast<char16_t>(code);
    // Erasing the last character returns the mode to SAY, except in party mode. There the empty
    // "Party: " line stays, and a further Backspace leaves the mode.
    if (c == 8) {
        if (!line.empty()) {
            line.pop_back();
            if (line.empty() && mode != PARTY)
                mode = SAY;
        } else if (mode == PARTY) {
            mode = SAY;
        }
        Redraw();
        return;
    }
    if (c == '\r' || c == '\n') {
        // An empty line never reaches Enter: a pending prompt stays pending, and the previous
        // recall line is kept. The mode still goes back to SAY.
        if (!line.empty())
            Enter();
        mode = SAY;
        Redraw();
        return;
    }
    // A lone prefix character followed by a blank selects a mode, and both are swallowed: "!" then
    // a blank leaves an empty line in YELL. This has to come before the general insertion, or the
    // blank would be added to the text.
    if (c == ' ' && line.size() == 1) {
        const char16_t first = line[0];
        const int newMode = first == '!'    ? YELL
                            : first == '\'' ? SAY
                            : first == ':'  ? EMOTE
                            : first == ';'  ? WHISPER
                                            : -1;
        if (newMode >= 0) {
            line.clear();
            mode = newMode;
            Redraw();
            return;
        }
    }
    // These keys switch mode only on an empty line. Without the command body, '.' and '=' fall
    // through and are typed as text.
    if ((c == '.' || c == '=') && line.empty() && PlayerIsCommandBody()) {
        mode = COMMAND;
        Redraw();
        return;
    }
    if (c == '/' && line.empty()) {
        mode = PARTY;
        Redraw();
        return;
    }
    if (c < 0x20 && c != ' ')
        return;
    // Each pending count swallows one '+' or '-'. Other characters pass and leave the count as it
    // is.
    if (ignoreCount > 0 && (c == '+' || c == '-')) {
        --ignoreCount;
        return;
    }
    if (!CanAdd(c))
        return;
    line.push_back(c);
    Redraw();
}

void CInputWindow::Enter()
{
    // Saved before anything is sent, because the prompt replies clear the line and reset the mode.
    // Ctrl+Q restores exactly this pair, including lines that answered a prompt.
    lastLine = line;
    lastMode = mode;
    State& s = state();
    if (s.promptPending) {
        if (Unicode())
            ReplyToPromptUnicode(1, line);
        else
            ReplyToPrompt(1, AsciiLine());
        Clear();
        return;
    }
    if (mode == PARTY) {
        RunPartyCommand();
    } else if (mode == COMMAND) {
        // The client's own words are tried first. Other text goes out as regular speech with "="
        // in front, and only when the player has the command body; otherwise nothing is sent.
        if (!RunClientCommand() && PlayerIsCommandBody()) {
            if (Unicode())
                QueueOrSendSpeech(u"=" + line, SPEECH_REGULAR);
            else
                QueueOrSendSpeechAscii("=" + AsciiLine(), SPEECH_REGULAR);
        }
    } else if (Unicode()) {
        QueueOrSendSpeech(line, mode);
    } else {
        QueueOrSendSpeechAscii(AsciiLine(), mode);
    }
    Clear();
}

// --- prompts -----------------------------------------------------------------------------------

void CInputWindow::ReplyToPrompt(uint32_t type, const std::string& text)
{
    State& s = state();
    PacketBuffer m;
    if (s.promptUnicode) {
        // Widened by zero extension, as every 8-bit text of the client is.
        BuildUnicodePromptReply(m, s.promptSerial, s.promptId, type, SpeechLanguageCode(),
                                LineWiden(text.substr(0, 255)));
        s.promptUnicode = false;
    } else {
        BuildPromptReply(m, s.promptSerial, s.promptId, type, text);
    }
    LineSend(m);
    s.promptPending = false;
    Clear();
    mode = SAY;
    Redraw();
}

// Enter passes the window's own line by reference, so text must be copied into the packet before
// Clear empties it. An 8-bit prompt loses the non-ASCII units of the reply.
void CInputWindow::ReplyToPromptUnicode(uint32_t type, const std::u16string& text)
{
    State& s = state();
    PacketBuffer m;
    if (s.promptUnicode) {
        BuildUnicodePromptReply(m, s.promptSerial, s.promptId, type, SpeechLanguageCode(), text);
        s.promptUnicode = false;
    } else {
        BuildPromptReply(m, s.promptSerial, s.promptId, type, LineAscii(text));
    }
    LineSend(m);
    s.promptPending = false;
    Clear();
    SetMode(SAY);
    Redraw();
}

// --- commands ----------------------------------------------------------------------------------

bool CInputWindow::RunClientCommand()
{
    const std::string text = AsciiLine();
    std::string word;
    const size_t rest = ReadLowerWord(text, word);
    const std::string argument = text.substr(rest);
    if (word == "next") {
        PacketBuffer m;
        BuildTextCommand(m, NEXT_COMMAND, argument);
        LineSend(m);
    } else if (word == "con") {
        Speech().SwitchToShardByName(argument);
    } else if (word == "dis") {
        Speech().RequestPreferredShardConnect();
    } else if (word == "sw") {
        Speech().SwitchToServer(-1);
    } else {
        return false;
    }
    return true;
}

bool CInputWindow::RunPartyCommand()
{
    const std::string text = AsciiLine();
    std::string command;
    const size_t rest = ReadLowerWord(text, command);
    std::string argument = text.substr(rest);
    size_t tellText = 0;
    // "t10" names the tenth member, as the line showed it while it was typed ("Tell [...]"); read
    // as "t1" it would send "0 ..." to the first member instead.
    const int tell = LineTellNumber(text, true, tellText);
    // Normalises "T 3 hi" and "t3hi" to "t3", so the table search below finds them although their
    // first words are "t" and "t3hi".
    if (tell > 0)
        command = "t" + std::to_string(tell);
    const uint32_t playerSerial = LinePlayer() ? LinePlayer()->serial : 0;
    SpeechServices& sv = Speech();

    int type = -1;
    for (const SlashCommand* row = SLASH_COMMANDS; row->name; ++row)
        if (command == row->name) {
            type = row->type;
            break;
        }
    // Other names in the table, such as "who", fall through and are treated as ordinary party
    // text.
    if (type >= 220 && type <= 236) {
        if (echo) {
            const std::string label = command + " " + argument;
            TextManager::SystemMessage(0, 3, label.c_str());
        }
        const bool member = sv.IsPartyMember(playerSerial);
        switch (type) {
        case 220:
            if (member)
                sv.SendPartyRemoveMember(0);
            else
                TextManager::SystemMessage(0, 3, "You are not in a party.");
            break;
        case 221:
            if (!Shell().IsTargeting())
                sv.SendPartyAddMember(0);
            break;
        case 222:
            sv.SendPartyRemoveMember(playerSerial);
            break;
        case 223:
            if (sv.HasPartyInvitation())
                sv.SendPartyAccept();
            else
                TextManager::SystemMessage(0, 3,
                                           member ? "You have already joined the party."
                                                  : "No one has invited you to be in a party.");
            // The invitation is used up whether or not there was one to answer, so a second accept
            // reports that none is open.
            sv.ForgetPartyInvitation();
            break;
        case 224:
            if (sv.HasPartyInvitation())
                sv.SendPartyDecline();
            else
                TextManager::SystemMessage(
                    0, 3,
                    member ? "Too late to decline, you are already in the party. Try /quit."
                           : "No one has invited you to be in a party.");
            sv.ForgetPartyInvitation();
            break;
        case 225:
        case 226:
            break;
        default: {
            // t1-t10: the text after the command's letters and the blanks between them; the blank
            // after the number stays part of the text.
            const int slot = type - 226;
            size_t at = 0;
            LineTellNumber(text, slot == 10, at);
            const std::string message = text.substr(at);
            const uint32_t target = sv.PartyRosterMember(slot);
            // A member writing to another slot sends a private message, and an empty slot sends
            // nothing. Writing to oneself, or without being in a party, prints a local note
            // instead.
            if (member && target != playerSerial) {
                if (target != 0)
                    sv.SendPartyPrivateMessage(target, LineWiden(message));
            } else {
                CBarkGump::SetNamePrefix(BARK_PREFIX_NONE, "");
                const std::string note = "Note to self: " + message;
                TextManager::SystemMessage(0, 3, note.c_str());
            }
            break;
        }
        }
        return true;
    }
    if (sv.IsPartyMember(playerSerial)) {
        sv.SendPartyMessage(Unicode() ? line : LineWiden(AsciiLine()));
    } else {
        const std::string note = "Note to self: " + text;
        TextManager::SystemMessage(0, 3, note.c_str());
    }
    // False means the line was taken as plain party text, or as a note when there is no party; by
    // now it has already been dealt with.
    return false;
}

// --- the picture -------------------------------------------------------------------------------

void CInputWindow::RedrawLine()
{
    if (state().enabled)
        Redraw();
}

void CInputWindow::Redraw()
{
    const bool unicode = Unicode();
    std::u16string shown;
    int hue = 0;
    const int slot = CharData::CurrentSlot();
    const int speechHue = CharData::state().SpeechHue[slot];
    const int emoteHue = CharData::state().EmoteHue[slot];
    switch (mode) {
    case EMOTE:
        shown = u"Emote: ";
        hue = emoteHue;
        break;
    case COMMAND:
        shown = u"C: ";
        hue = COMMAND_HUE;
        break;
    case WHISPER:
        shown = u"Whisper: ";
        hue = speechHue;
        break;
    case YELL:
        shown = u"Yell: ";
        hue = speechHue;
        break;
    case PARTY: {
        hue = PARTY_HUE;
        size_t at = 0;
        // The number is read again on each redraw, so the label follows the typing: "t1" shows the
        // first member's name and adding "0" switches to the tenth. "t12" falls back to the
        // "Party: " label.
        const int n = LineTellNumber(AsciiLine(), true, at);
        if (n > 0) {
            // The text after the number in the line's own units.
            std::u16string rest = line.size() >= at ? line.substr(at) : std::u16string();
            // Blanks after the number are removed from the picture only; the message that is sent
            // keeps them.
            while (!rest.empty() && rest[0] == u' ')
                rest.erase(0, 1);
            shown = u"Tell [" + LineWiden(Speech().PartyMemberName(n)) + u"]: ";
            shown += rest;
        } else {
            shown = u"Party: " + line;
        }
        break;
    }
    default:
        hue = speechHue;
        break;
    }
    // The party branch has already added its text, either without the tell prefix or as the whole
    // line.
    if (mode != PARTY)
        shown += line;
    // The trailing underscore is the caret, shown while no gump holds the keyboard focus.
    if (!CGumpManager::GetFocus())
        shown += u'_';

    // The same gump can draw both text kinds, so switching the Unicode option between redraws
    // needs no new picture.
    if (unicode) {
        if (!inputGump)
            inputGump = new CInputGump(shown, hue);
        else
            inputGump->RedrawUnicode(shown, hue);
    } else {
        std::string narrow;
        for (char16_t u : shown)
            narrow.push_back(static_cast<char>(u & 0xFF));
        if (!inputGump)
            inputGump = new CInputGump(narrow, hue, LINE_FONT);
        else
            inputGump->Redraw(narrow, hue, LINE_FONT);
    }
}
