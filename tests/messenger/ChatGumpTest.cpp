// The chat window and its messages: the server's chat commands and texts against the window, what
// the player's typing sends, the chat texts' expansion and the sender colours.
#include "gumps/GumpFixture.h"

#include "config/ConfigOptions.h"
#include "gumps/ButtonGump.h"
#include "gumps/DesktopLayout.h"
#include "messenger/ChatDialog.h"
#include "messenger/ChatGump.h"
#include "messenger/GMChatGump.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketReader.h"
#include "net/SentMessages.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each row gives a format, two arguments, the expected text and where the first argument landed in
// it. `%1` takes the first argument; `%2`, `%3`, `%%` and `%x` take the second, and a lone `%` at
// the end is dropped.
TEST(ExpandChatText, ArgumentsAndTheNameRange)
{
    // `start` and `end` are the first and last unit of the inserted name, both inclusive: "Anna"
    // after "<" covers 1 to 4. Both are -1 when the text has no `%1` or the name is empty.
    struct Case {
        const char16_t* text;
        const char16_t* first;
        const char16_t* second;
        const char16_t* result;
        int start, end;
    } cases[] = {
        {u"%1: %2", u"Bo", u"hi", u"Bo: hi", 0, 1},
        {u"<%1> %3 %% %x", u"Anna", u"t", u"<Anna> t t t", 1, 4},
        {u"cut at %", u"Bo", u"x", u"cut at ", -1, -1},
        {u"%1 alone", u"", u"x", u" alone", -1, -1},
        {u"", u"Bo", u"x", u"", -1, -1},
    };
    for (const Case& c : cases) {
        // Starting at 7, a value no case expects, shows that the function writes -1 itself when
        // there is no name range.
        int start = 7, end = 7;
        EXPECT_EQ(ExpandChatText(c.text, c.first, c.second, &start, &end), c.result);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

// `ChatModeColours` takes the mode as a number and returns the name colour first, then the text
// colour. `ChatUserColour` takes the digit character from the server's text and returns the name
// colour alone.
TEST(ChatModeColours, EachSenderMode)
{
    const auto& o = Options::state();
    const std::pair<int, int> ops{o.ChatColorOpsName, o.ChatColorOpsText};
    const std::pair<int, int> normal{o.ChatColorName, o.ChatColorText};
    EXPECT_EQ(ChatModeColours(1), ops);
    EXPECT_EQ(ChatModeColours(3), ops);
    // The casts make this a pair of ints like `ops` and `normal`, whatever type the option fields
    // have.
    EXPECT_EQ(ChatModeColours(2), std::make_pair(int(o.ChatColorMutedName), int(o.ChatColorMutedText)));
    EXPECT_EQ(ChatModeColours(4), std::make_pair(int(o.ChatColorSelfName), int(o.ChatColorSelfText)));
    EXPECT_EQ(ChatModeColours(5),
              std::make_pair(int(o.ChatColorSystemMessage), int(o.ChatColorSystemMessage)));
    // 0 and 6 lie just outside the modes 1 to 5 that have a case of their own, and both fall back
    // to the normal colours.
    EXPECT_EQ(ChatModeColours(0), normal);
    EXPECT_EQ(ChatModeColours(6), normal);
    EXPECT_EQ(ChatUserColour(u'3'), o.ChatColorOpsName);
    EXPECT_EQ(ChatUserColour(u'2'), o.ChatColorMutedName);
    EXPECT_EQ(ChatUserColour(u'0'), o.ChatColorName);
}

// The request has a fixed size: the id 0xB5, a zero byte, 30 name units with the high byte first
// in bytes 2 to 61, and a closing zero unit in bytes 62 and 63.
TEST(BuildOpenChatRequest, AlwaysSixtyFourBytes)
{
    // The three names cover an empty field, one padded with zeros, and one of 40 units that must
    // be cut to 30 without making the message longer.
    for (const std::u16string& name : {std::u16string(), std::u16string(u"Anna"), std::u16string(40, u'n')}) {
        PacketBuffer b;
        BuildOpenChatRequest(b, name);
        ASSERT_EQ(b.Length(), 64u);
        EXPECT_EQ(b.Data()[0], 0xB5);
        EXPECT_EQ(b.Data()[1], 0);
        for (size_t i = 0; i < 30; ++i) {
            const char16_t unit = i < name.size() ? name[i] : 0;
            EXPECT_EQ(b.Data()[2 + 2 * i], unit >> 8);
            EXPECT_EQ(b.Data()[3 + 2 * i], unit & 0xFF);
        }
        // This unit stays zero even when the name fills all 30 places, so the 40-unit name must
        // not spill into it.
        EXPECT_EQ(b.Data()[62], 0);
        EXPECT_EQ(b.Data()[63], 0);
    }
}

// `Command` feeds a hand-built server message straight to the chat handler, the tests then inspect
// the window it changed, and `SentTexts` reads what the window queued on the socket. No network
// peer is involved.
class ChatGumpTest : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        // The fixture owns this socket. It has to be the current one before a test runs, because
        // the chat code sends through the current game socket.
        socket = new CGameSock();
        socket->SetGameMode(true);
        SetCurrentGameSocket(socket);
    }
    void TearDown() override
    {
        // Deleting a chat window can send the leave command, so windows go while the socket is
        // still set. The socket is then unset before it is deleted, so that the current pointer
        // never refers to freed memory.
        CGumpManager::DeletePending();
        GumpFixture::TearDown();
        SetCurrentGameSocket(nullptr);
        delete socket;
    }

    // A case of where the saved desktop layout puts the window (none: the default rect).
    struct LayoutCase {
        const char* name;
        DesktopLayout::SavedRect saved;
    };
    // The server opens the window over a desktop layout that saved `saved` for it.
    static ChatGump* openWithLayout(const DesktopLayout::SavedRect& saved)
    {
        // The layout has to be in place before the opening command, which is when the window reads
        // it. It is global state, so callers save the old value and put it back.
        DesktopLayout::state().chat = saved;
        Command(1005, u"Anna");
        return ChatGump::Current();
    }

    // Layout: id, two length bytes, two bytes of command number, a four-byte language, then both
    // strings as zero-terminated units, high byte first. `Command(37, u"0Bo", u"hi")` makes 9 + 8
    // + 6 = 23 bytes.
    static void Command(int number, const std::u16string& first, const std::u16string& second = u"")
    {
        Bytes m{0xB2, 0,   0, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number), 'e',
                'n',  'u', 0};
        for (const std::u16string* s : {&first, &second}) {
            for (char16_t c : *s) {
                m.push_back(static_cast<uint8_t>(c >> 8));
                m.push_back(static_cast<uint8_t>(c));
            }
            // The terminator is written for an empty string too, so the handler finds two strings
            // in every message built here.
            m.insert(m.end(), {0, 0});
        }
        // The length counts the whole message, id included, so it can only be filled in once both
        // strings are appended.
        m[1] = static_cast<uint8_t>(m.size() >> 8);
        m[2] = static_cast<uint8_t>(m.size());
        PacketReader r(m.data(), static_cast<uint32_t>(m.size()));
        HandleChatMessage(r);
    }

    static std::vector<std::u16string> Texts(const ChatTextBox* box)
    {
        std::vector<std::u16string> out;
        for (const ChatLine& line : box->Lines())
            out.push_back(line.text);
        return out;
    }

    // The 0xB3 texts sent since the last call.
    std::vector<std::u16string> SentTexts()
    {
        std::vector<std::u16string> out;
        for (const Bytes& m : SentMessages(*socket, sentBefore)) {
            // Other messages, such as the 0xB5 request to enter the chat, are skipped here but
            // still count as read.
            if (m[0] != 0xB3)
                continue;
            std::u16string text;
            // The text follows seven bytes of id, length and language. Zero units are left out,
            // which removes the terminator, and the bound keeps the loop from reading half a unit
            // at the end.
            for (size_t i = 7; i + 1 < m.size(); i += 2)
                if (const char16_t c = static_cast<char16_t>(m[i] << 8 | m[i + 1]))
                    text.push_back(c);
            out.push_back(text);
        }
        return out;
    }

    // The newest prompt window under `parent` (the desktop when null).
    static ChatDialog* Prompt(CGump* parent)
    {
        ChatDialog* found = nullptr;
        // The walk goes on to the last match instead of stopping at the first, and it looks only
        // at direct children of `parent`, not deeper.
        for (CGump* g = parent ? parent->firstChild : CGumpManager::Head(); g; g = g->next)
            if (auto* d = dynamic_cast<ChatDialog*>(g))
                found = d;
        return found;
    }
    // `second` is ignored when the dialog has a single field. Pending deletions run before this
    // returns, so the dialog pointer must not be used afterwards.
    static void Confirm(ChatDialog* dialog, const std::u16string& first, const std::u16string& second = u"")
    {
        dialog->firstInput->SetText(first);
        if (dialog->secondInput)
            dialog->secondInput->SetText(second);
        dialog->OnButton(ChatDialog::OK);
        CGumpManager::DeletePending();
    }

    CGameSock* socket = nullptr;
    // Read position in the socket's sent messages, shared by `SentTexts` and direct calls of
    // `SentMessages`: what one of them has returned, the next does not return again.
    uint32_t sentBefore = 0;
};

// A chat line (37) and a conference entry (1000) need a window and are dropped without one. 1005
// creates the window and takes its first string as the player's own name.
TEST_F(ChatGumpTest, CommandsWithoutAWindowAreIgnoredButTheOpening)
{
    Command(37, u"0Bo", u"hi");
    Command(1000, u"Lobby", u"1");
    EXPECT_EQ(ChatGump::Current(), nullptr);
    Command(1005, u"Anna");
    ChatGump* chat = ChatGump::Current();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->ownName, u"Anna");
    EXPECT_EQ(chat->width, 640);
    EXPECT_EQ(Texts(chat->chatText), std::vector<std::u16string>{u"Welcome to the chat."});
    EXPECT_EQ(Texts(chat->conferenceHeader), std::vector<std::u16string>{u"No conference"});
}

// The commands build on each other in one window, so the expected lines, rows and indices depend
// on the order in which they are sent.
TEST_F(ChatGumpTest, ServerCommandsChangeTheWindow)
{
    Command(1005, u"Anna");
    ChatGump* chat = ChatGump::Current();
    ASSERT_NE(chat, nullptr);
    Command(1, u"Bo", u"x");
    // In 37 and 38 the first string starts with the sender's mode digit: "1Bo" is mode 1 and the
    // name "Bo". Command 1 above takes the bare name.
    Command(37, u"1Bo", u"hello");
    Command(38, u"0Anna", u"mine");
    // These three numbers each add the line "Error" and leave the window open.
    Command(0, u"", u"");
    Command(1002, u"", u"");
    Command(42, u"", u"");
    const auto lines = Texts(chat->chatText);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"Welcome to the chat.", u"Bo joined the conference.",
                                                  u"Bo: hello", u"Anna whispers: mine", u"Error", u"Error",
                                                  u"Error"}));
    const auto& o = Options::state();
    // Index 2 is "Bo: hello", after the welcome and the joining line. Its mode 1 selects the ops
    // colours, and the name range 0 to 1 covers "Bo".
    auto line = std::next(chat->chatText->Lines().begin(), 2);
    EXPECT_EQ(line->colour, o.ChatColorOpsText);
    EXPECT_EQ(line->selColour, o.ChatColorOpsName);
    EXPECT_EQ(line->selStart, 0);
    EXPECT_EQ(line->selEnd, 1);
    ++line;
    EXPECT_EQ(line->colour, o.ChatColorSelfText) << "the own name gets the self colours whatever the digit";
    EXPECT_EQ(line->selColour, o.ChatColorSelfName);

    // Row 0 of the menu is fixed, so conferences start at index 1. The second "Lobby" updates its
    // existing row instead of adding one, giving 1 + 2 = 3 rows. The flag "0" ends the command
    // with `$`, "1" with a space.
    Command(1000, u"Lobby", u"1");
    Command(1000, u"Quiet", u"0");
    Command(1000, u"Lobby", u"0");
    ASSERT_EQ(chat->conferenceMenu.size(), 3u);
    EXPECT_EQ(chat->conferenceMenu[1].command, u"/join \"Lobby\"$");
    EXPECT_EQ(chat->conferenceMenu[2].command, u"/join \"Quiet\"$");
    Command(1000, u"Lobby", u"1");
    EXPECT_EQ(chat->conferenceMenu[1].command, u"/join \"Lobby\" ") << "only the last unit changes";
    // Removal goes by name, and "Quiet" moves up from index 2 to 1.
    Command(1001, u"Lobby");
    ASSERT_EQ(chat->conferenceMenu.size(), 2u);
    EXPECT_EQ(chat->conferenceMenu[1].display, u"Quiet");

    // Here too the leading digit is cut from the name and picks its colour, while 1007 removes a
    // user by the bare name.
    Command(1006, u"3Cy");
    Command(1006, u"0Di");
    EXPECT_EQ(Texts(chat->userList), (std::vector<std::u16string>{u"Cy", u"Di"}));
    EXPECT_EQ(chat->userList->Lines().front().colour, o.ChatColorOpsName);
    Command(1007, u"Cy");
    EXPECT_EQ(Texts(chat->userList), std::vector<std::u16string>{u"Di"});
    Command(1009, u"Lobby");
    EXPECT_EQ(Texts(chat->conferenceHeader), std::vector<std::u16string>{u"Lobby"});
    EXPECT_EQ(Texts(chat->chatText).back(), u"You are in Lobby.");
    Command(1008, u"");
    EXPECT_TRUE(chat->userList->Lines().empty());
    EXPECT_EQ(Texts(chat->conferenceHeader), std::vector<std::u16string>{u"No conference"});
    // Pending deletions have to run before the check, since a closed window may still be queued.
    Command(1004, u"");
    CGumpManager::DeletePending();
    EXPECT_EQ(ChatGump::Current(), nullptr);
}

// The command word becomes one letter in front of the rest: "/msg Bo hi" is sent as "eBo hi". Case
// does not matter, nor does a missing space, as in "/msgBo". Text without a command word gets `a`.
TEST_F(ChatGumpTest, TypedTextLosesItsCommandWord)
{
    Command(1005, u"Anna");
    ChatGump* chat = ChatGump::Current();
    ASSERT_NE(chat, nullptr);
    for (const char16_t* typed : {u"/msg Bo hi", u"/msgBo", u"/JOIN Lobby", u"hello", u"/list"})
        EXPECT_EQ(chat->OnTextEntered(typed, chat->input), 1);
    // Text reported by a child other than the input line is not searched for a command word, so
    // "/msg Bo" goes out whole behind an `a`.
    chat->OnTextEntered(u"/msg Bo", chat->chatText);
    EXPECT_EQ(SentTexts(),
              (std::vector<std::u16string>{u"eBo hi", u"eBo", u"bLobby", u"ahello", u"u", u"a/msg Bo"}));
}

TEST_F(ChatGumpTest, PromptsAskForNamesAndArguments)
{
    // The chat name prompt works without a chat window and asks the server to enter the chat.
    Command(1003, u"");
    ChatDialog* name = Prompt(nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->secondInput, nullptr);
    Confirm(name, u"Anna");
    // Read directly, because `SentTexts` would drop this 0xB5 message. Byte 3 is the low byte of
    // the first name unit.
    auto sent = SentMessages(*socket, sentBefore);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 64u);
    EXPECT_EQ(sent[0][0], 0xB5);
    EXPECT_EQ(sent[0][3], 'A');

    Command(1005, u"Anna");
    ChatGump* chat = ChatGump::Current();
    ASSERT_NE(chat, nullptr);
    chat->ToggleConferenceMenu();
    ASSERT_NE(chat->conferenceList, nullptr);
    // A pick reaches the window as an event carrying the row's display text. Row 0 opens a prompt
    // with two fields, and the conference is requested only when that is confirmed.
    chat->OnChildEvent(chat->conferenceMenu[0].display, chat->conferenceList);
    ChatDialog* conference = Prompt(chat);
    ASSERT_NE(conference, nullptr);
    ASSERT_NE(conference->secondInput, nullptr);
    EXPECT_TRUE(SentTexts().empty()) << "picking the row sends nothing by itself";
    Confirm(conference, u"Lobby");
    chat->ToggleConferenceMenu();
    chat->OnChildEvent(chat->conferenceMenu[0].display, chat->conferenceList);
    // A filled second field is added in braces, giving "cDen{pw}"; left empty, as for "Lobby", it
    // adds nothing.
    Confirm(Prompt(chat), u"Den", u"pw");
    chat->ToggleConferenceMenu();
    chat->OnChildEvent(chat->conferenceMenu[0].display, chat->conferenceList);
    ASSERT_NE(Prompt(chat), nullptr);
    // A right click on the prompt cancels it.
    Prompt(chat)->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    EXPECT_EQ(SentTexts(), (std::vector<std::u16string>{u"cLobby", u"cDen{pw}"}))
        << "a cancelled prompt sends nothing";

    // Command rows: a complete one is sent at once, the others ask for their argument.
    chat->ToggleCommandMenu();
    // Row 2 needs no argument and sends `u`, the same as typing "/list". Row 1 asks for a name
    // first and then sends "hCy".
    chat->OnChildEvent(chat->commandMenu[2].display, chat->commandList);
    chat->ToggleCommandMenu();
    chat->OnChildEvent(chat->commandMenu[1].display, chat->commandList);
    ChatDialog* argument = Prompt(chat);
    ASSERT_NE(argument, nullptr);
    EXPECT_EQ(argument->request, 3);
    EXPECT_EQ(argument->title->GetText(), u"Whom to ignore?");
    Confirm(argument, u"Cy");
    chat->ToggleCommandMenu();
    chat->OnChildEvent(chat->commandMenu[0].display, chat->commandList);
    Confirm(Prompt(chat), u"Bo");
    EXPECT_EQ(chat->input->GetText(), u"/msg Bo ") << "row 0 waits for the message";
    EXPECT_EQ(SentTexts(), (std::vector<std::u16string>{u"u", u"hCy"}));

    // The input line is emptied because a pick in the user list depends on it: an empty line
    // becomes "/msg Di ", while a line with text just gets the name appended.
    chat->input->SetText(u"");
    chat->OnChildEvent(u"Di", chat->userList);
    EXPECT_EQ(chat->input->GetText(), u"/msg Di ");
    chat->OnChildEvent(u"Ed", chat->userList);
    EXPECT_EQ(chat->input->GetText(), u"/msg Di Ed");
}

// The leave command `X` comes from the window's destructor, so it is sent however the window goes,
// but only while `shell.inWorld` is set.
TEST_F(ChatGumpTest, ClosingSendsTheLeaveCommandOnlyInTheWorld)
{
    Command(1005, u"Anna");
    delete ChatGump::Current();
    EXPECT_TRUE(SentTexts().empty());
    shell.inWorld = true;
    Command(1005, u"Anna");
    delete ChatGump::Current();
    EXPECT_EQ(SentTexts(), std::vector<std::u16string>{u"X"});
}

TEST_F(ChatGumpTest, EachButtonShowsItsOwnPicturesReleasedAndPressed)
{
    Command(1005, u"Anna");
    ChatGump* chat = ChatGump::Current();
    ASSERT_NE(chat, nullptr);
    // Created directly rather than by a server message, so the test deletes it itself.
    auto* gm = new GMChatGump(0, 0, 640, 480, 12, u"Anna");
    struct Row {
        const char* name;
        const CButtonGump* button;
        int art, pressedArt;
    } rows[] = {
        {"chat close", chat->closeButton, 2708, 2709},
        {"chat minimise", chat->minimiseButton, 2710, 2711},
        {"conference menu", chat->conferenceButton, 252, 253},
        {"command menu", chat->commandButton, 252, 253},
        {"window resize", chat->windowResize, 2703, 2703},
        {"pane resize", chat->paneResize, 2703, 2703},
        {"GM chat close", gm->closeButton, 2708, 2709},
        {"GM chat minimise", gm->minimiseButton, 2710, 2711},
        {"GM chat resize", gm->resizeButton, 2703, 2703},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.button, nullptr);
        EXPECT_EQ(row.button->artId, row.art);
        EXPECT_EQ(row.button->pressedArt, row.pressedArt);
    }
    delete gm;
}

// A press on a minimised chat window may be the first click of the double click that restores
// it: the picture stays put until that click has expired, and only then follows the pointer.
TEST_F(ChatGumpTest, AMinimisedWindowMovesOnlyOnceItsFirstClickHasExpired)
{
    Command(1005, u"Anna");
    ChatGump* chat = ChatGump::Current();
    ASSERT_NE(chat, nullptr);
    auto* gm = new GMChatGump(0, 0, 640, 480, 12, u"Anna");
    for (CGump* window : {static_cast<CGump*>(chat), static_cast<CGump*>(gm)}) {
        SCOPED_TRACE(window->name);
        window->Minimize();
        ASSERT_TRUE(window->IsMinimized());
        // Taken after minimising, since that may itself move the window.
        const int x0 = window->x, y0 = window->y;
        window->OnLButtonDown(5, 5);
        window->OnMouseDrag(25, 15);
        EXPECT_EQ(std::vector<int>({window->x, window->y}), std::vector<int>({x0, y0}))
            << "moved during a possible double click";
        // Advances the test clock past the double click time; the hover tick then lets the window
        // notice it. The same drag, ignored before, now moves the window by 25 - 5 = 20 and 15 - 5
        // = 10.
        clock += 600;
        window->OnHoverTick();
        window->OnMouseDrag(25, 15);
        EXPECT_EQ(std::vector<int>({window->x, window->y}), std::vector<int>({x0 + 20, y0 + 10}));
        window->OnLButtonUp(25, 15);
        EXPECT_TRUE(window->IsMinimized()) << "a drag is no double click";
    }
    delete gm;
}

// A minimised window shows no input line: the keys it held go back to the world, whether the
// player minimised it or the saved layout opened it minimised, so that walking, speaking and
// macros answer again at once.
TEST_F(ChatGumpTest, MinimisingHandsTheKeysBackToTheWorld)
{
    const DesktopLayout::SavedRect before = DesktopLayout::state().chat;
    const LayoutCase cases[] = {
        {"the minimise button", {}},
        {"a layout saved minimised", {.x = 0, .y = 480, .width = 640, .height = 260, .minimised = true}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChatGump* chat = openWithLayout(c.saved);
        ASSERT_NE(chat, nullptr);
        // A window opened minimised has no input line to click, so only the first case takes the
        // keys before giving them up.
        if (!c.saved.minimised) {
            // A click in the window hands the keys to its input line.
            chat->OnLButtonUp(chat->input->x + 4, chat->input->y + 4);
            ASSERT_EQ(CGumpManager::GetFocus(), chat->input);
            chat->minimiseButton->callback(chat);
        }
        EXPECT_TRUE(chat->IsMinimized());
        EXPECT_EQ(CGumpManager::GetFocus(), nullptr);
        delete chat;
    }
    DesktopLayout::state().chat = before;
}

// The server opens the window, fresh or where the saved desktop had it: the keys the player was
// typing into the world stay there until a click in the window.
TEST_F(ChatGumpTest, OpeningLeavesTheKeysWhereTheyWere)
{
    const DesktopLayout::SavedRect before = DesktopLayout::state().chat;
    const LayoutCase cases[] = {
        {"no saved place", {}},
        {"a saved place", {.x = 20, .y = 30, .width = 500, .height = 300}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChatGump* chat = openWithLayout(c.saved);
        ASSERT_NE(chat, nullptr);
        // No focused control means that the keys go to the world.
        EXPECT_EQ(CGumpManager::GetFocus(), nullptr);
        chat->OnLButtonUp(chat->input->x + 4, chat->input->y + 4);
        EXPECT_EQ(CGumpManager::GetFocus(), chat->input) << "a click in the window takes them";
        delete chat;
    }
    DesktopLayout::state().chat = before;
}

// The GM chat window hides its input line the same way when minimised: the keys its input line
// took with a click in the window go back to the world.
TEST_F(ChatGumpTest, MinimisingTheGMChatHandsTheKeysBackToTheWorld)
{
    auto* gm = new GMChatGump(0, 0, 640, 480, 12, u"Anna");
    // The click lands in the text pane, not on the input line, and still gives the input line the
    // keys.
    gm->OnLButtonDown(gm->chatText->x + 5, gm->chatText->y + 5);
    gm->OnLButtonUp(gm->chatText->x + 5, gm->chatText->y + 5);
    ASSERT_EQ(CGumpManager::GetFocus(), gm->input) << "a click in the window gives it the keys";
    gm->minimiseButton->OnLButtonDown(1, 1);
    gm->minimiseButton->OnLButtonUp(1, 1);
    EXPECT_TRUE(gm->IsMinimized());
    EXPECT_EQ(CGumpManager::GetFocus(), nullptr);
    delete gm;
}

TEST_F(ChatGumpTest, LayoutFollowsTheWindowAndPaneSizes)
{
    Command(1005, u"Anna");
    ChatGump* chat = ChatGump::Current();
    ASSERT_NE(chat, nullptr);
    // The user list takes the difference of 640 - 440 = 200 pixels. After the resize to 300 it
    // keeps that width, leaving 300 - 200 = 100 for the main pane.
    EXPECT_EQ(chat->GetMainPaneWidth(), 440);
    EXPECT_EQ(chat->GetMainPaneHeight(), 360);
    chat->OnResize(300, 200, 0);
    EXPECT_EQ(chat->GetMainPaneWidth(), 100);
    EXPECT_EQ(chat->GetMainPaneHeight(), 90) << "the main pane keeps at least 90 pixels";
    chat->OnResize(250, 150, 1);
    EXPECT_EQ(chat->userListWidth, 50);
    EXPECT_EQ(chat->inputHeight, 50);
    EXPECT_EQ(chat->input->y + chat->input->height, chat->borders[1]->y)
        << "the input line ends at the bottom border";
}

} // namespace
