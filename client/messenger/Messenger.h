// The messenger's text protocol: numbered outgoing command lines, the dispatch of incoming lines
// and the help mail. Lines are UTF-16 little-endian, ended by a zero unit, on the messenger
// connection (GMSSock.h).
#pragma once

#include "core/ServiceSlot.h"

#include <cstdint>
#include <ctime>
#include <string>

class CGump;

enum MessengerCommand {
    MSG_CMD_ECHO = 0, // any number outside 1-15
    MSG_CMD_PAGE = 1,
    MSG_CMD_ADDRESS_BOOK = 2,
    MSG_CMD_ADD_ADDRESS = 3,
    MSG_CMD_DELETE_ADDRESS = 4,
    MSG_CMD_DELETE_CARD = 5,
    MSG_CMD_READ = 6,
    MSG_CMD_SEND_MAIL = 7,
    MSG_CMD_DELETE_MESSAGE = 8,
    MSG_CMD_LIST = 9,
    MSG_CMD_GM_JOIN = 10,
    MSG_CMD_GM_LEAVE = 11,
    MSG_CMD_GM_LINE = 12,
    MSG_CMD_MAILBOX_CLOSED = 13,
    MSG_CMD_MARK_READ = 14,
    MSG_CMD_QUERY = 15,
};

// What a requested full message is for: read, reply or forward.
enum PendingMessageActionValue { PENDING_READ = '1', PENDING_REPLY = 7, PENDING_FORWARD = 10 };

// What the protocol and the messenger windows need of the game, the clock, sound and the resize
// outline. The shell installs its own; the defaults read the real clock and game connection, show
// system messages through the text layer, play no sound, open no outline, and reach the messenger
// windows themselves (tests put recorders in their place).
class MessengerServices {
public:
    virtual ~MessengerServices() = default;
    virtual std::time_t now() { return std::time(nullptr); }
    // A game connection with an open handle and a known player serial.
    virtual bool inGame();
    virtual void systemMessage(const std::u16string& text, int hue, int font);
    // The mail host and account facts of the help mail.
    virtual uint32_t playerSerial();
    virtual std::string accountName() { return {}; }
    virtual std::string characterName() { return {}; }
    virtual std::string shardName() { return {}; }
    // Paperdolls show the unread-mail state.
    virtual void redrawPaperdolls() {}
    virtual void playSound(int /*soundId*/) {}
    // The white outline that gives `window` a new size through its OnResize.
    virtual void openResizeOutline(CGump* /*window*/, int /*minW*/, int /*minH*/, int /*maxW*/, int /*maxH*/)
    {
    }

    // The messenger windows.
    virtual bool pageWindowOpen();
    virtual void showPage(const std::u16string& page);
    virtual bool gmChatOpen();
    virtual void gmChatEnded();
    virtual void gmChatRequested();
    virtual void gmChatLine(const std::u16string& line);
    virtual bool mailboxOpen();
    virtual void messageBodyArrived(int index);
    virtual void relayoutMailWindows();
    // A help mail that the player is to edit before sending.
    virtual void presetCompose(bool editTo, bool editSubject, bool editBody, const std::u16string& address,
                               const std::u16string& name, const std::u16string& subject,
                               const std::u16string& body, const std::u16string& title,
                               const std::u16string& senderId, bool sign);
};

namespace messenger {

struct State {
    ServiceSlot<MessengerServices> services;
    int32_t gmChatId = 0;
    std::u16string gmChatPeerName;
    int pendingAction = PENDING_READ;
    bool pendingInMailbox = false;
    bool pendingInReadWindow = false;
};
State& state();
MessengerServices& Services();
void SetServices(MessengerServices* services);

} // namespace messenger

// Compose caps what one line may carry; a longer argument is cut.
inline constexpr size_t MESSENGER_COMPOSE_UNITS = 32000;
// A received line without its terminator within this many units is dropped.
inline constexpr size_t MESSENGER_MAX_LINE_UNITS = 30001;
// The GM's name keeps at most this many units.
inline constexpr size_t GM_NAME_UNITS = 499;

// Appends the command's line (prefix, argument, CR LF) to `buffer`; nothing for a null buffer.
void MessengerCompose(std::u16string* buffer, int number, const std::u16string& argument);
// Queues a command line on the messenger socket; the 8-bit form widens each byte. Return the
// bytes queued (0 without a socket or when the send buffer is full).
uint32_t MessengerSendText(int number, const std::string& text);
uint32_t MessengerSendWideText(int number, const std::u16string& text);
// One received line: `size` bytes, UTF-16 little-endian, its terminator included.
void MessengerReceive(const uint8_t* bytes, size_t size);

// The help mail the game server asks for. Any edit flag opens a compose window instead of sending.
// An empty `senderId` means the player's serial; `sign` names the account as the sender.
void MessengerSendMail(bool editTo, bool editSubject, bool editBody, const std::u16string& address,
                       const std::u16string& name, const std::u16string& subject, const std::u16string& body,
                       const std::u16string& title, const std::u16string& senderId, bool sign);
// The 0xBF 0x03 form: four zero-padded 8-bit fields.
void MessengerHelpMail(const std::string& address, const std::string& name, const std::string& subject,
                       const std::string& body);
