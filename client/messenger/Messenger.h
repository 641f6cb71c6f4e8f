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

// What the protocol and the messenger windows need of the shell: the clock, the account, the
// paperdolls, sound and the resize outline.
class MessengerServices {
public:
    virtual ~MessengerServices() = default;
    virtual std::time_t now() = 0;
    // A game connection with an open handle and a known player serial.
    virtual bool inGame() = 0;
    // A system line: 8-bit text in a bitmap font, or UTF-16 text in a Unicode font.
    virtual void systemMessage(const std::string& text, int hue, int font) = 0;
    virtual void unicodeSystemMessage(const std::u16string& text, int hue, int font) = 0;
    // The account facts of the help mail.
    virtual uint32_t playerSerial() = 0;
    virtual std::string accountName() = 0;
    virtual std::string characterName() = 0;
    virtual std::string shardName() = 0;
    // Paperdolls show the unread-mail state.
    virtual void redrawPaperdolls() = 0;
    virtual void playSound(int /*soundId*/) = 0;
    // The white outline that gives `window` a new size through its OnResize.
    virtual void openResizeOutline(CGump* /*window*/, int /*minW*/, int /*minH*/, int /*maxW*/,
                                   int /*maxH*/) = 0;
    // The outline of one of the window's panes, `width` x `height` at the window's corner; it
    // reports to OnResize in pane mode (tag 1).
    virtual void openPaneResizeOutline(CGump* /*window*/, int /*width*/, int /*height*/, int /*minW*/,
                                       int /*minH*/, int /*maxW*/, int /*maxH*/) = 0;

    // The messenger windows (MessengerWindows below answers for them in the running client).
    virtual bool pageWindowOpen() = 0;
    virtual void showPage(const std::u16string& page) = 0;
    virtual bool gmChatOpen() = 0;
    virtual void gmChatEnded() = 0;
    virtual void gmChatRequested() = 0;
    virtual void gmChatLine(const std::u16string& line) = 0;
    virtual bool mailboxOpen() = 0;
    virtual void messageBodyArrived(int index) = 0;
    virtual void relayoutMailWindows() = 0;
    // A help mail that the player is to edit before sending.
    virtual void presetCompose(bool editTo, bool editSubject, bool editBody, const std::u16string& address,
                               const std::u16string& name, const std::u16string& subject,
                               const std::u16string& body, const std::u16string& title,
                               const std::u16string& senderId, bool sign) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets. The real clock and
// game connection, system messages through the text layer, and the messenger's own windows.
class NullMessengerServices : public MessengerServices {
public:
    std::time_t now() override { return std::time(nullptr); }
    bool inGame() override;
    void systemMessage(const std::string& text, int hue, int font) override;
    void unicodeSystemMessage(const std::u16string& text, int hue, int font) override;
    uint32_t playerSerial() override;
    bool pageWindowOpen() override;
    void showPage(const std::u16string& page) override;
    bool gmChatOpen() override;
    void gmChatEnded() override;
    void gmChatRequested() override;
    void gmChatLine(const std::u16string& line) override;
    bool mailboxOpen() override;
    void messageBodyArrived(int index) override;
    void relayoutMailWindows() override;
    void presetCompose(bool editTo, bool editSubject, bool editBody, const std::u16string& address,
                       const std::u16string& name, const std::u16string& subject, const std::u16string& body,
                       const std::u16string& title, const std::u16string& senderId, bool sign) override;
    std::string accountName() override { return {}; }
    std::string characterName() override { return {}; }
    std::string shardName() override { return {}; }
    void redrawPaperdolls() override {}
    void playSound(int /*soundId*/) override {}
    void openResizeOutline(CGump* /*window*/, int /*minW*/, int /*minH*/, int /*maxW*/, int /*maxH*/) override
    {
    }
    void openPaneResizeOutline(CGump* /*window*/, int /*width*/, int /*height*/, int /*minW*/, int /*minH*/,
                               int /*maxW*/, int /*maxH*/) override
    {
    }
};

namespace messenger {

struct State {
    ServiceSlot<MessengerServices, NullMessengerServices> services;
    int32_t gmChatId = 0;
    std::u16string gmChatPeerName;
    int pendingAction = PENDING_READ;
    bool pendingInMailbox = false;
    bool pendingInReadWindow = false;
};
State& state();
MessengerServices& Services();
void SetServices(MessengerServices* services);

// A game connection with an open handle and a known player serial.
bool InGame();
// The player's serial, the sender of the help mail.
uint32_t PlayerSerial();
void SystemMessage(const std::string& text, int hue, int font);
void UnicodeSystemMessage(const std::u16string& text, int hue, int font);

} // namespace messenger

// What the protocol asks of the page, GM chat and mail windows, answered by those windows.
namespace MessengerWindows {

bool PageWindowOpen();
void ShowPage(const std::u16string& page);
bool GMChatOpen();
void GMChatEnded();
void GMChatRequested();
void GMChatLine(const std::u16string& line);
bool MailboxOpen();
void MessageBodyArrived(int index);
void RelayoutMailWindows();
// A help mail that the player is to edit before sending.
void PresetCompose(bool editTo, bool editSubject, bool editBody, const std::u16string& address,
                   const std::u16string& name, const std::u16string& subject, const std::u16string& body,
                   const std::u16string& title, const std::u16string& senderId, bool sign);

} // namespace MessengerWindows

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
// A null `senderId` means the player's serial (an empty one stays empty: the server's help mail
// names its sender itself, even as nothing); `sign` names the account as the sender.
void MessengerSendMail(bool editTo, bool editSubject, bool editBody, const std::u16string& address,
                       const std::u16string& name, const std::u16string& subject, const std::u16string& body,
                       const std::u16string& title, const std::u16string* senderId, bool sign);
// The 0xBF 0x03 form: four zero-padded 8-bit fields.
void MessengerHelpMail(const std::string& address, const std::string& name, const std::string& subject,
                       const std::string& body);
