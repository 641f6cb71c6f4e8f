/*
 * Carries the messenger's line protocol in both directions. Outgoing text gets a command prefix
 * and a line end in MessengerCompose and is queued on the messenger socket. MessengerReceive
 * decodes one incoming line, picks a handler by the letter after the slash, and passes the rest to
 * the mailbox store or to the installed MessengerServices, through which the windows and system
 * messages are reached. Services must therefore be installed before a line is received or a mail
 * is sent.
 */
#include "messenger/Messenger.h"

#include "core/UnicodeUtils.h"
#include "core/VTReport.h"
#include "csocket/ProtocolSettings.h"
#include "gumps/BarkGump.h"
#include "gumps/TextManager.h"
#include "messenger/GMSSock.h"
#include "messenger/MailboxStore.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace messenger {

// The static local is built on the first call, so code that runs during start-up can use the state
// regardless of the order in which files are initialised.
State& state()
{
    static State s;
    return s;
}

MessengerServices& Services()
{
    return state().services.get();
}

void SetServices(MessengerServices* services)
{
    state().services.install(services);
}

} // namespace messenger

bool messenger::InGame()
{
    CGameSock* game = GetCurrentGameSocket();
    // The serial stays 0 until the game server sends it: no mobile has serial 0, so the login
    // server's connection and the character list do not count as the game yet.
    const uint32_t serial = PlayerSerial();
    // The signed cast rejects serials from 0x80000000 up, so a value such as 0xFFFFFFFF does not
    // count as being in the game.
    return game && game->IsOpen() && serial != 0 && static_cast<int32_t>(serial) >= 0;
}

uint32_t messenger::PlayerSerial()
{
    return CObjectManager::state().loginPlayerSerial;
}

void messenger::SystemMessage(const std::string& text, int hue, int font)
{
    TextManager::SystemMessage(hue, font, text.c_str());
}

// The leading :: in the call is needed: inside this function the plain name would find the
// function itself and hide the global one.
void messenger::UnicodeSystemMessage(const std::u16string& text, int hue, int font)
{
    ::UnicodeSystemMessage(hue, font, text, "ENU");
}

namespace {

// The number is the index into the table, so the order of the entries is part of the protocol: 2
// gives "/b ", 15 gives "/q ". Numbers outside 1 to 15 fall back to "ECHO: ".
const char16_t* Prefix(int number)
{
    static const char16_t* const PREFIXES[] = {u"ECHO: ", u"/g ",    u"/b ", u"/a ", u"/d ", u"/v ",
                                               u"/r ",    u"/x\r\n", u"/o ", u"/s ", u"/i ", u"/e ",
                                               u"/m ",    u"/y ",    u"/j ", u"/q "};
    return number >= 1 && number <= 15 ? PREFIXES[number] : PREFIXES[0];
}

// Goes through unsigned char so that a byte such as 0xE9 becomes 0x00E9; where char is signed, a
// direct conversion would give 0xFFE9.
std::u16string WidenBytes(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

// Ignores case and looks at the first two units only; the size check keeps shorter lines from
// being indexed.
bool IsCommand(const std::u16string& line, char16_t letter)
{
    return line.size() >= 2 && line[0] == u'/' && UnicodeToLowerChar(line[1]) == UnicodeToLowerChar(letter);
}

// "/i": the chat id at the start, the GM's name after the first blank that follows it.
void GMChatRequest(const std::u16string& argument)
{
    messenger::State& s = messenger::state();
    MessengerServices& services = messenger::Services();
    // A request that comes in during an open chat is dropped before the stored id and name are
    // touched, so the running chat keeps its own.
    if (services.gmChatOpen())
        return;
    s.gmChatId = UnicodeAtoi(argument.c_str());
    // For "12 Helper" the id is 12, the scan stops at position 2 and the name is "Helper". With
    // digits only, the scan ends at the end of the text and the name is empty.
    const size_t pos = std::min(argument.find_first_not_of(u"0123456789+-"), argument.size());
    const size_t blank = argument.find(u' ', pos);
    s.gmChatPeerName =
        blank == std::u16string::npos ? std::u16string() : argument.substr(blank + 1, GM_NAME_UNITS);
    // The callback takes no arguments, so id and name have to be in the state before it runs.
    services.gmChatRequested();
}

void BodyArrived(const std::u16string& argument)
{
    MessengerServices& services = messenger::Services();
    if (!services.mailboxOpen())
        return;
    // The store matches the body to its header; -1 means that no header took it, and then no
    // window is told.
    const int index = MailboxStore::StoreMessageBody(argument);
    if (index >= 0)
        services.messageBodyArrived(index);
}

} // namespace

// Appends one line to the buffer and leaves what is already there. The three commands without an
// argument ignore the one given, which is why callers can pass an empty text for them.
void MessengerCompose(std::u16string* buffer, int number, const std::u16string& argument)
{
    if (!buffer)
        return;
    const std::u16string prefix = Prefix(number);
    const bool withArgument =
        number != MSG_CMD_ADDRESS_BOOK && number != MSG_CMD_LIST && number != MSG_CMD_MAILBOX_CLOSED;
    // Keeps two units back for the closing line end, so an overlong argument loses its tail but
    // the line is still terminated.
    const size_t room = MESSENGER_COMPOSE_UNITS - prefix.size() - 2;
    buffer->append(prefix);
    if (withArgument)
        buffer->append(argument, 0, std::min(argument.size(), room));
    buffer->append(u"\r\n");
}

uint32_t MessengerSendWideText(int number, const std::u16string& text)
{
    CGMSSock* socket = GetMessengerSocket();
    if (!socket)
        return 0;
    // Set only once a socket is known to exist, so the mailbox does not claim to wait for a
    // request that was not queued. The "/s" reply ends the waiting.
    if (number == MSG_CMD_LIST)
        MailboxStore::state().mailboxState = MAILBOX_WAITING;
    std::u16string line;
    MessengerCompose(&line, number, text);
    return socket->Queue(line);
}

uint32_t MessengerSendText(int number, const std::string& text)
{
    return MessengerSendWideText(number, WidenBytes(text));
}

// Reads little-endian 16-bit units up to the first zero unit, so the bytes 2F 00 become "/"; an
// odd last byte is ignored. The zero must come within the limit, which leaves at most
// MESSENGER_MAX_LINE_UNITS - 1 units of text. Empty input has no end either and is dropped.
void MessengerReceive(const uint8_t* bytes, size_t size)
{
    std::u16string line;
    bool ended = false;
    for (size_t i = 0; i + 1 < size && line.size() < MESSENGER_MAX_LINE_UNITS; i += 2) {
        const char16_t c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (c == 0) {
            ended = true;
            break;
        }
        line.push_back(c);
    }
    if (!ended) {
        VTReport::warning("MessengerReceive: a line without its end within %zu units is dropped.\n",
                          MESSENGER_MAX_LINE_UNITS);
        return;
    }
    MessengerServices& services = messenger::Services();
    // Skips the slash, the letter and the two units after it. Lines of four units or fewer give an
    // empty argument.
    const std::u16string argument = line.size() > 4 ? line.substr(4) : std::u16string();
    if (IsCommand(line, u'h')) {
        if (services.pageWindowOpen())
            services.showPage(argument);
    } else if (IsCommand(line, u'f')) {
        if (services.pageWindowOpen())
            services.showPage(u"Cannot load the requested page.");
    } else if (IsCommand(line, u'e')) {
        if (services.gmChatOpen())
            services.gmChatEnded();
    } else if (IsCommand(line, u'i')) {
        GMChatRequest(argument);
    } else if (IsCommand(line, u'm')) {
        if (services.gmChatOpen())
            services.gmChatLine(line);
    } else if (IsCommand(line, u'p')) {
        // The notice carries no messages itself; it makes the client ask for the whole list again,
        // and the "/s" reply then replaces the stored one.
        MailboxStore::state().mailboxState = MAILBOX_WAITING;
        MessengerSendText(MSG_CMD_LIST, "");
    } else if (IsCommand(line, u'b')) {
        MailboxStore::ResetAddressList();
        MailboxStore::ParseAddressList(argument);
    } else if (IsCommand(line, u's')) {
        MailboxStore::ResetMessageList();
        MailboxStore::ParseMessageList(argument);
        // The state must change before the refresh, because the message pane chooses between a
        // status line and its rows by this value and would otherwise still show the waiting text.
        MailboxStore::state().mailboxState = MAILBOX_RECEIVED;
        RefreshMessengerWindows();
        if (MailboxStore::CountUnread() > 0)
            services.systemMessage("You have a new message.", 0, 3);
    } else if (IsCommand(line, u'K')) {
        // Only the first line is shown, and its text starts at unit 3, not 4: "/K Hello" gives
        // "Hello". Without a line end the whole text is taken.
        const size_t end = line.find_first_of(u"\r\n", 1);
        const std::u16string text = line.substr(0, end);
        services.unicodeSystemMessage(text.size() > 3 ? text.substr(3) : std::u16string(), 43, 3);
    } else if (IsCommand(line, u'r')) {
        BodyArrived(argument);
    }
}

void MessengerSendMail(bool editTo, bool editSubject, bool editBody, const std::u16string& address,
                       const std::u16string& name, const std::u16string& subject, const std::u16string& body,
                       const std::u16string& title, const std::u16string* senderId, bool sign)
{
    MessengerServices& services = messenger::Services();
    // A single editable field is enough to open the compose window instead of sending. The title
    // is used only on this path, and a missing sender id is passed on as empty text.
    if (editTo || editSubject || editBody) {
        services.presetCompose(editTo, editSubject, editBody, address, name, subject, body, title,
                               senderId ? *senderId : std::u16string(), sign);
        return;
    }
    // The part before the @ is the given sender id or else the player's serial; the quoted name is
    // chosen separately by sign, as the account name or as character and shard.
    const std::u16string sender = senderId ? *senderId : WidenBytes(std::to_string(services.playerSerial()));
    std::u16string senderName;
    if (sign) {
        senderName = WidenBytes(services.accountName());
    } else {
        const std::string shard = services.shardName();
        senderName = WidenBytes(services.characterName() + " of " + (shard.empty() ? "Nowhere" : shard));
    }
    std::u16string mail = u"To: <" + address + u"> \"" + name + u"\" (dummy)\r\n";
    mail += u"From: <" + sender + u"@" + WidenBytes(NetSettings::state().messengerMailHost) + u"> \"" +
            senderName + u"\"\r\n";
    // The empty line separates the headers from the body. As the body comes last, it is the first
    // to be shortened when MessengerCompose cuts an overlong mail.
    mail += u"Subject: " + subject + u"\r\n\r\n" + body;
    MessengerSendWideText(MSG_CMD_SEND_MAIL, mail);
}

// With all three edit flags off the mail goes out at once. The recipient's address also serves as
// the sender id, so the From line carries it instead of the player's serial.
void MessengerHelpMail(const std::string& address, const std::string& name, const std::string& subject,
                       const std::string& body)
{
    const std::u16string to = WidenBytes(address);
    MessengerSendMail(false, false, false, to, WidenBytes(name), WidenBytes(subject), WidenBytes(body),
                      u"Help Email", &to, false);
}
