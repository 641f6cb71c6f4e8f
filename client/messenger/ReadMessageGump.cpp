/*
 * Shows one stored mail in a window of its own, from which the player can reply to it, forward it
 * or delete it. The constructor replaces a read window that is already open, copies the message
 * out of the mailbox store, marks it read and sends that to the server. After that the window
 * holds on to the message's id and looks up its index again whenever a button or command needs it.
 * Deleting asks first, and OnKeyCommand carries out the confirmed command and closes the window.
 */
#include "messenger/MailWindows.h"

#include "gumps/GumpManager.h"
#include "gumps/HTMLBox.h"
#include "messenger/Messenger.h"

#include <string>

namespace readmessage_detail {

constexpr uint32_t BODY_FLAGS = 2, ADDRESSED_BODY_FLAGS = 66;

} // namespace readmessage_detail

using namespace readmessage_detail;

ReadMessageGump::ReadMessageGump(CGump*, int px, int py, int w, int h, int index) : HTMLGump(0)
{
    name = "ReadMessageGump";
    if (ReadMessageGump* open = mailwindows::Read())
        CGumpManager::DeleteLater(open);
    mailwindows::state().read = this;
    messenger::state().pendingInReadWindow = false;
    minimumWidth = 450;
    minimumHeight = 300;
    Place(px, py, w, h, nullptr);
    SetTitle(u"Read Message", true);
    // A copy, because the stored entry may be used only under the lock, which ends before the
    // headers and body are filled in.
    MessageHeader message;
    {
        MailboxLock lock;
        if (MessageHeader* stored = MailboxStore::Message(index)) {
            stored->readState = 1;
            message = *stored;
        }
    }
    messageId = message.messageId;
    const std::string account = messenger::Services().accountName();
    // A message without a recipient name shows the player's account name instead.
    SetHeader(HTMLHEADER_TO, true,
              message.toName.empty() ? std::u16string(account.begin(), account.end()) : message.toName);
    SetHeader(HTMLHEADER_FROM, true, message.fromName);
    SetHeader(HTMLHEADER_DATE, true, message.dateText);
    SetHeader(HTMLHEADER_SUBJECT, true, message.subject);
    bodyBox = new HTMLBox(this, 0, message.toName.empty() ? BODY_FLAGS : ADDRESSED_BODY_FLAGS, 0, true);
    bodyBox->placeholder = false;
    bodyBox->SetText(message.body, 1);
    AddWindowButton(HTMLBUTTON_MINIMISE, 0);
    AddWindowButton(HTMLBUTTON_CLOSE, 0);
    AddWindowButton(HTMLBUTTON_RESIZE, 0);
    AddWindowButton(HTMLBUTTON_REPLY, 1);
    AddWindowButton(HTMLBUTTON_FORWARD, 3);
    AddWindowButton(HTMLBUTTON_DELETE, 4);
    AddWindowButton(HTMLBUTTON_DELETE_CARD, 5);
    Relayout(0, 0);
    if (messageId != 0) {
        // Message id 42 goes out as "42 1"; an id of 0 sends nothing.
        MessengerSendText(MSG_CMD_MARK_READ, std::to_string(messageId) + " 1");
        RefreshMessengerWindows();
    }
}

ReadMessageGump::~ReadMessageGump()
{
    // A replaced window is destroyed after its successor has registered itself, so the slot is
    // cleared only if it still points here.
    if (mailwindows::state().read == this)
        mailwindows::state().read = nullptr;
    messenger::state().pendingInReadWindow = false;
}

int ReadMessageGump::MessageIndex() const
{
    // Held over the whole search, so the count and the entries belong to the same state of the
    // store.
    MailboxLock lock;
    for (int i = 0; i < MailboxStore::MessageCount(); ++i)
        if (MailboxStore::Message(i)->messageId == messageId)
            return i;
    return -1;
}

void ReadMessageGump::OnWindowButton(int kind)
{
    // Returns -1 once the message has left the store, and the button then does nothing.
    const int index = MessageIndex();
    if (index < 0)
        return;
    switch (kind) {
    case HTMLBUTTON_REPLY:
    case HTMLBUTTON_FORWARD:
        mailwindows::RequestFullMessage(kind, index, this, true);
        break;
    case HTMLBUTTON_DELETE:
        mailwindows::Confirm(this, MAIL_CMD_DELETE, u"Are you sure you want to delete this message?");
        break;
    case HTMLBUTTON_DELETE_CARD:
        mailwindows::Confirm(this, MAIL_CMD_DELETE_CARD,
                             u"This will permanently delete the greeting card you gave " +
                                 headerValue[HTMLHEADER_FROM] + u". Are you sure you want to do this?");
        break;
    default:
        break;
    }
}

bool ReadMessageGump::OnKeyCommand(int command, const std::u16string&, int)
{
    if (command != MAIL_CMD_DELETE && command != MAIL_CMD_DELETE_CARD)
        return true;
    const int index = MessageIndex();
    // If the message is already gone, the deletion is skipped but the window still closes.
    if (index >= 0) {
        mailwindows::DeleteMessageAt(index, command == MAIL_CMD_DELETE_CARD);
        if (command == MAIL_CMD_DELETE_CARD)
            MessengerSendText(MSG_CMD_LIST, "");
    }
    if (MailboxGump* mailbox = mailwindows::Mailbox())
        mailbox->Relayout(mailbox->width, mailbox->height);
    CGumpManager::DeleteLater(this);
    return false;
}

void ReadMessageGump::RefreshButtons()
{
    // Reply and forward stay disabled while a compose window is open.
    const bool composing = mailwindows::Compose() != nullptr;
    EnableWindowButton(HTMLBUTTON_REPLY, !composing);
    EnableWindowButton(HTMLBUTTON_FORWARD, !composing);
}
