// The messenger's local mailbox: the message headers (with the bodies fetched so far) and the
// address book, parsed from the UTF-16 payloads of the messenger connection and kept sorted for the
// mailbox windows. Nothing of it is ever written to disk; logout and re-login empty it.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Every text field of a header or an address entry holds at most this many units.
inline constexpr int MAIL_FIELD_UNITS = 255;

struct MessageHeader {
    std::u16string toName, toAddress, fromName, fromAddress, subject;
    // Month/day/two-digit year ("1/5/03"); empty when the message had no usable date.
    std::u16string dateText;
    // Sorts the headers of one correspondent by age; 0 without a usable date.
    int32_t timeKey = 0;
    int32_t messageId = 0;
    bool bodyLoaded = false;
    std::u16string body;
    // 0 unread.
    int32_t readState = 0;
};

struct AddressEntry {
    std::u16string address, name, idText;
    // Group entries (id text beginning with a unit 1 to 5) sort before all others.
    bool group = false;
};

// What the mailbox was last told by the messenger.
enum MailboxStateValue : int32_t {
    MAILBOX_UNAVAILABLE = 0,
    MAILBOX_WAITING = 1,
    MAILBOX_RECEIVED = 2,
    MAILBOX_PROCESSING = 3,
};

class MailboxStore {
public:
    // A table holds at most this many records; the rest of a longer list is dropped.
    static constexpr int MAX_RECORDS = 1999;

    struct State {
        std::vector<std::unique_ptr<MessageHeader>> messages;
        std::vector<std::unique_ptr<AddressEntry>> addresses;
        int32_t mailboxState = MAILBOX_UNAVAILABLE;
        bool newAddress = false;
        // The windows walk the tables while the receive path may change them; recursive because
        // a parse calls the pane rebuilds, which take it again.
        std::recursive_mutex lock;
    };
    static State& state();

    // The payload of a message-list reply; the caller resets the list first.
    static void ParseMessageList(const std::u16string& text);
    // One header block starting at `pos` (after its id line); returns the position after it.
    static size_t ParseMessageHeader(const std::u16string& text, size_t pos, int32_t messageId);
    // A message-body reply: the index of the header that took it, or -1.
    static int StoreMessageBody(const std::u16string& text);
    // Returns the count before the call; an index out of range changes nothing.
    static int DeleteMessage(int index);
    static void DeleteAllMessages();
    static int CountUnread();
    static void ResetMessageList();

    static void ParseAddressList(const std::u16string& text);
    static void ParseAddressLine(const std::u16string& line);
    static void DeleteAddress(int index);
    static void DeleteAllAddresses();
    static void ResetAddressList();

    // Readers for the windows; call them while holding MailboxLock.
    static int MessageCount();
    static MessageHeader* Message(int index);
    static int AddressCount();
    static AddressEntry* Address(int index);
};

// Held around every walk of the mailbox tables.
class MailboxLock {
public:
    MailboxLock() : m_guard(MailboxStore::state().lock) {}

private:
    std::lock_guard<std::recursive_mutex> m_guard;
};

// Reads a mail date ("Wed, Jan 15 10:00:00 2003 EST") into `out` as local time of the moment it
// names, treating the local zone as universal time. 0 success, -1 no record or no text, -2 bad
// format, -3 and -4 the calendar conversions failed.
int ParseMailDate(std::tm* out, const char* text);

// The part of `line` between `open` and its closing character (")" for "(", ">" for "<", "}" for
// "{", "]" for "[", else `open` itself), within the line and at most capacity - 1 units; empty
// when the line does not hold `open`.
std::u16string ExtractDelimited(const std::u16string& line, char16_t open, int capacity);

// Every window that shows the mailbox is brought up to date.
void RefreshMessengerWindows();
