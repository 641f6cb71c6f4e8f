/*
 * Runs the mailbox window: it turns button presses on the selected messages into requests,
 * confirmations and new windows. A delete takes two steps, since OnWindowButton only puts up a
 * question and the confirmed command comes back through OnKeyCommand, which looks at the selection
 * again before it acts. The list pane holds the selection and the store holds the messages, so an
 * index is checked against the store before use. Closing the window also closes the other mail
 * windows and forgets a pending request.
 */
#include "messenger/MailWindows.h"

#include "gumps/GumpManager.h"
#include "messenger/MessageListBox.h"
#include "messenger/Messenger.h"

#include <algorithm>
#include <string>

namespace mailboxgump_detail {

// Run when a mailbox opens and when it closes, so that a body arriving late does not open a window
// for a request made before.
void ClearPending()
{
    messenger::State& s = messenger::state();
    s.pendingAction = 0;
    s.pendingInMailbox = false;
    s.pendingInReadWindow = false;
}

struct Selected {
    int32_t id = 0;
    std::u16string fromName, fromAddress;
};

bool SelectedAt(int index, Selected& out)
{
    MailboxLock lock;
    const MessageHeader* header = MailboxStore::Message(index);
    if (!header)
        return false;
    // The fields are copied because the header pointer is good only while the lock is held and the
    // record exists.
    out = {header->messageId, header->fromName, header->fromAddress};
    return true;
}

} // namespace mailboxgump_detail

using namespace mailboxgump_detail;

MailboxGump::MailboxGump(int px, int py, int w, int h) : HTMLGump(0)
{
    name = "MailboxGump";
    if (MailboxGump* open = mailwindows::Mailbox())
        CGumpManager::DeleteLater(open);
    // The new window takes the slot at once, while the old one is only queued; the old one's
    // destructor then finds another window in the slot and leaves it alone.
    mailwindows::state().mailbox = this;
    // The desktop layout saves the mailbox's place through its slot.
    CGumpManager::SetSlot(GumpSlot::Mailbox, this);
    ClearPending();
    minimumWidth = 400;
    minimumHeight = 300;
    Place(px, py, w, h, nullptr);
    SetTitle(u"Messages", true);
    messagePane = messageList = new MessageListBox(this, 0);
    AddWindowButton(HTMLBUTTON_MINIMISE, 0);
    AddWindowButton(HTMLBUTTON_CLOSE, 0);
    AddWindowButton(HTMLBUTTON_RESIZE, 0);
    AddWindowButton(HTMLBUTTON_NEW_MESSAGE, 1);
    AddWindowButton(HTMLBUTTON_REPLY, 6);
    AddWindowButton(HTMLBUTTON_DELETE_CARD, 7);
    AddWindowButton(HTMLBUTTON_FORWARD, 8);
    AddWindowButton(HTMLBUTTON_DELETE, 9);
    AddWindowButton(HTMLBUTTON_ADDRESS_BOOK, 5);
    Relayout(0, 0);
    messenger::Services().playSound(RESTORE_SOUND);
}

MailboxGump::~MailboxGump()
{
    mailwindows::State& s = mailwindows::state();
    if (s.mailbox == this)
        s.mailbox = nullptr;
    // The accessors give null for windows already queued for deletion, so none is queued twice
    // from here.
    for (HTMLGump* window :
         {static_cast<HTMLGump*>(mailwindows::Compose()), static_cast<HTMLGump*>(mailwindows::Read()),
          static_cast<HTMLGump*>(mailwindows::AddressBook()), static_cast<HTMLGump*>(mailwindows::Picker())})
        if (window)
            CGumpManager::DeleteLater(window);
    ClearPending();
    MessengerSendText(MSG_CMD_MAILBOX_CLOSED, "");
}

int MailboxGump::SelectedMessage() const
{
    if (!messageList)
        return -1;
    MailboxLock lock;
    // The store's lookup turns both an empty selection and an index past the end into -1, so the
    // other methods need to test only for a negative value.
    return MailboxStore::Message(messageList->selFirst) ? messageList->selFirst : -1;
}

void MailboxGump::OnWindowButton(int kind)
{
    const int selected = SelectedMessage();
    const bool several = messageList && messageList->selFirst != messageList->selLast;
    switch (kind) {
    case HTMLBUTTON_REPLY:
    case HTMLBUTTON_FORWARD:
    case MAIL_CMD_OPEN:
        // The reply and forward buttons carry the same numbers as the pending actions and pass
        // straight through; only the open command needs translating. With nothing selected, the
        // request finds no message and ends there.
        mailwindows::RequestFullMessage(kind == MAIL_CMD_OPEN ? PENDING_READ : kind, selected, this, false);
        break;
    case HTMLBUTTON_NEW_MESSAGE:
        new ComposeMessageGump(this, 5, 5, width, height, -1, -1, -1);
        break;
    case HTMLBUTTON_ADDRESS_BOOK:
        // A mailbox of 400 by 400 opens the book at (100, 100) with a size of 200 by 200.
        new AddressBookGump(this, width / 4, height / 4, width / 2, height / 2);
        break;
    case HTMLBUTTON_DELETE:
        if (selected < 0)
            break;
        if (several)
            mailwindows::Confirm(this, MAIL_CMD_DELETE_MANY,
                                 u"Are you sure you want to delete these messages?");
        else
            mailwindows::Confirm(this, MAIL_CMD_DELETE, u"Are you sure you want to delete this message?");
        break;
    case HTMLBUTTON_DELETE_CARD: {
        Selected message;
        if (!SelectedAt(selected, message))
            break;
        if (several)
            mailwindows::Confirm(this, MAIL_CMD_DELETE_MANY_CARDS,
                                 u"This will permanently delete all of these greeting cards"
                                 u". Are you sure you want to do this?");
        else
            mailwindows::Confirm(this, MAIL_CMD_DELETE_CARD,
                                 u"This will permanently delete the greeting card you gave " +
                                     message.fromName + u". Are you sure you want to do this?");
        break;
    }
    default:
        break;
    }
}

void MailboxGump::DeleteRange(bool cards)
{
    // The selection may run upwards, so its lower end is worked out. From 5 to 3 gives first 3 and
    // count 3, and deleting three times at index 3 removes the old rows 3, 4 and 5. Both numbers
    // are fixed before the loop because each delete refreshes the windows.
    const int first = std::min(messageList->selFirst, messageList->selLast);
    const int count = std::abs(messageList->selLast - messageList->selFirst) + 1;
    if (first < 0)
        return;
    // Each delete moves the rest up: the range goes by deleting at its first index.
    for (int i = 0; i < count; ++i)
        mailwindows::DeleteMessageAt(first, cards);
    if (cards)
        MessengerSendText(MSG_CMD_LIST, "");
}

bool MailboxGump::OnKeyCommand(int command, const std::u16string&, int)
{
    const int selected = SelectedMessage();
    switch (command) {
    case MAIL_CMD_DELETE:
        if (selected >= 0)
            mailwindows::DeleteMessageAt(selected, false);
        break;
    case MAIL_CMD_DELETE_MANY:
        DeleteRange(false);
        break;
    case MAIL_CMD_DELETE_CARD:
        if (selected >= 0) {
            mailwindows::DeleteMessageAt(selected, true);
            // Deleting a card removes the message only here, not at the service, so the list is
            // asked for again.
            MessengerSendText(MSG_CMD_LIST, "");
        }
        break;
    case MAIL_CMD_DELETE_MANY_CARDS:
        DeleteRange(true);
        break;
    default:
        // Commands not handled here still count as taken, but skip the layout below.
        return true;
    }
    Relayout(width, height);
    return true;
}

void MailboxGump::RefreshButtons()
{
    // There is one compose window at most, and reply and forward use it too, so all three buttons
    // wait until it is closed.
    const bool composing = mailwindows::Compose() != nullptr;
    const bool selected = SelectedMessage() >= 0;
    EnableWindowButton(HTMLBUTTON_REPLY, !composing && selected);
    EnableWindowButton(HTMLBUTTON_FORWARD, !composing && selected);
    EnableWindowButton(HTMLBUTTON_DELETE, selected);
    EnableWindowButton(HTMLBUTTON_DELETE_CARD, selected);
    EnableWindowButton(HTMLBUTTON_NEW_MESSAGE, !composing);
}
