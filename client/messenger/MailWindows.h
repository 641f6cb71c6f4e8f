// The messenger's mail windows on the HTML window base: the mailbox with its message list, the
// address book and the address picker, the compose window (new message, reply, forward), the
// preset compose window of the help mail, and the read window. Each kind is open at most once;
// the mailbox holds the others, and closing it closes them all. They read the mailbox store and
// talk to the service with the messenger's command lines. The windows one of them opens are
// top-level at places taken from the opener's size alone (a compose window at (5, 5), a book or a
// picker at a quarter of the opener's width and height), wherever the opener stands.
#pragma once

#include "core/KeptPtr.h"
#include "messenger/HTMLGump.h"
#include "messenger/MailboxStore.h"

#include <optional>
#include <string>

class AddressListBox;
class MessageListBox;

// The window buttons' commands the mail windows confirm, and what the panes and boxes report.
enum MailCommand {
    MAIL_CMD_DISCARD = 4,
    MAIL_CMD_DELETE = 8,
    MAIL_CMD_DELETE_CARD = 9,
    MAIL_CMD_EDIT_DESCRIPTION = 11,
    MAIL_CMD_DELETE_MANY = 47,
    MAIL_CMD_DELETE_MANY_CARDS = 48,
    MAIL_CMD_OPEN = 49,
    MAIL_CMD_RECIPIENT = 50,
};

class MailboxGump : public HTMLGump {
public:
    static constexpr int DEFAULT_X = 120, DEFAULT_Y = 90, DEFAULT_SIZE = 400;

    MailboxGump(int x, int y, int width, int height);
    ~MailboxGump() override;

    void OnWindowButton(int kind) override;
    bool OnKeyCommand(int command, const std::u16string& text, int index) override;
    void RefreshButtons() override;

    // The first selected message, -1 when none is selected or it is past the end of the list.
    int SelectedMessage() const;

    KeptPtr<MessageListBox> messageList;

private:
    void DeleteRange(bool cards);
};

// What the address book and the address picker share: the address list in a titled window.
class AddressWindowGump : public HTMLGump {
public:
    KeptPtr<AddressListBox> addressList;

protected:
    AddressWindowGump(int x, int y, int width, int height, int minimumHeight);
};

class AddressBookGump : public AddressWindowGump {
public:
    AddressBookGump(CGump* owner, int x, int y, int width, int height);
    ~AddressBookGump() override;

    void OnWindowButton(int kind) override;
    bool OnKeyCommand(int command, const std::u16string& text, int index) override;
    void RefreshButtons() override;
};

class AddressPickerGump : public AddressWindowGump {
public:
    AddressPickerGump(CGump* owner, int x, int y, int width, int height);
    ~AddressPickerGump() override;

    void OnWindowButton(int kind) override;

    KeptPtr<CGump> ownerWindow;
};

class ComposeMessageGump : public HTMLGump {
public:
    static constexpr const char16_t* SUBJECT_PLACEHOLDER = u"[Enter message subject here.]";
    static constexpr const char16_t* BODY_PLACEHOLDER = u"[Enter message body here.]\n";
    static constexpr const char16_t* NO_RECIPIENT = u"[Click here to select recipient.]";
    static constexpr uint32_t HIDE_QUOTES = 0x400;

    // -1 for none: the recipient entry, the message answered, the message forwarded.
    ComposeMessageGump(CGump* owner, int x, int y, int width, int height, int recipientEntry, int replyIndex,
                       int forwardIndex);
    ~ComposeMessageGump() override;

    void OnWindowButton(int kind) override;
    bool OnKeyCommand(int command, const std::u16string& text, int index) override;
    void RefreshButtons() override;
    void OnKey(int key) override;
    void OnWindowPressed() override;

    bool CanSend() const;
    // The text of command 7 for what the window holds now.
    std::u16string MailText() const;

    // The chosen recipient (a copy: the address book may change while the window is open).
    std::optional<AddressEntry> recipient;
    // The preset window's fixed recipient.
    bool fixedRecipient = false;
    std::u16string fixedAddress, fixedName;
    bool signWithAccount = false;
    bool quote = false;
    bool reply = false;

protected:
    // What both compose kinds do first: the one compose window, placed, the others laid out again.
    ComposeMessageGump(CGump* owner, int x, int y, int width, int height);
    void ChooseRecipient(int entryIndex);
    std::u16string Sender() const;
};

class PresetComposeGump : public ComposeMessageGump {
public:
    PresetComposeGump(CGump* owner, int x, int y, int width, int height, bool recipientEditable,
                      const std::u16string& address, const std::u16string& name, bool signWithAccount,
                      bool subjectEditable, const std::u16string& subject, bool bodyEditable,
                      const std::u16string& body, const std::u16string& title);
};

class ReadMessageGump : public HTMLGump {
public:
    ReadMessageGump(CGump* owner, int x, int y, int width, int height, int messageIndex);
    ~ReadMessageGump() override;

    void OnWindowButton(int kind) override;
    bool OnKeyCommand(int command, const std::u16string& text, int index) override;
    void RefreshButtons() override;

    // The message by its id: deletes elsewhere move its index. -1 when it is gone.
    int MessageIndex() const;

    int32_t messageId = 0;
};

namespace mailwindows {

struct State {
    KeptPtr<MailboxGump> mailbox;
    KeptPtr<AddressBookGump> addressBook;
    KeptPtr<AddressPickerGump> picker;
    KeptPtr<ComposeMessageGump> compose;
    KeptPtr<ReadMessageGump> read;
};
State& state();

// The open windows, null when closed.
MailboxGump* Mailbox();
AddressBookGump* AddressBook();
AddressPickerGump* Picker();
ComposeMessageGump* Compose();
ReadMessageGump* Read();

// "<address> "name" (id text)": an entry as the service takes it.
std::u16string AddressLine(const AddressEntry& entry);
// The name, with " (id text)" unless the entry is a group; the prompt when there is none.
std::u16string RecipientText(const AddressEntry* entry);
// Who signs: the account for a group recipient or when asked, else the character and shard.
std::u16string SenderText(bool account);
// "<serial@mail host>" of the player.
std::u16string OwnAddress();
// The first address-book entry with this address (and name, when given), -1 when none.
int FindAddress(const std::u16string& address, const std::u16string* name);

// A confirmation box in the middle of the window; its confirm reports the command to the window.
void Confirm(HTMLGump* window, int command, const std::u16string& text);
// Deletes the message here and at the service; with `card` instead the sender's address-book
// entry there (the greeting card the player gave) and the message only here.
void DeleteMessageAt(int index, bool card);
// Reply (7), forward (10) or read (49) the message: at once when its body is here, else once the
// service sends it; `fromReadWindow` tells which window asked.
void RequestFullMessage(int action, int index, HTMLGump* asker, bool fromReadWindow);
// A body the service sent: opens what was asked for it.
void OpenRequestedMessage(int index);
// The mailbox, compose and read windows laid out again; the address panes rebuilt.
void RelayoutAll();

} // namespace mailwindows

// Asks for the message list and brings the mailbox forward, or opens it at its saved place.
void OpenMailbox();
