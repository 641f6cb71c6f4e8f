/*
 * Builds the mail compose window for new messages, replies, forwards and preset letters, and turns
 * its contents into the text sent to the messenger. The four-size constructor takes over the
 * shared compose slot and places the window; the longer constructors delegate to it, then fill in
 * headers, boxes and buttons and finish with Relayout. Earlier messages and the chosen recipient
 * are held as copies, taken under the mailbox lock. Send goes through CanSend and MailText, while
 * discarding and choosing a recipient arrive as commands in OnKeyCommand.
 */
#include "messenger/MailWindows.h"

#include "gumps/GumpManager.h"
#include "gumps/HTMLBox.h"
#include "gumps/HTMLDocument.h"
#include "messenger/Messenger.h"

namespace compose_detail {

constexpr uint32_t RECIPIENT_BOX_FLAGS = 823;
constexpr uint32_t SUBJECT_BOX_FLAGS = 309, READ_ONLY_SUBJECT_BOX_FLAGS = 311;
constexpr uint32_t NO_LINKS = 64;
constexpr uint32_t READ_ONLY_BODY_BOX_FLAGS = 2;

struct Earlier {
    bool found = false;
    int32_t id = 0;
    std::u16string toName, fromName, fromAddress, subject, body;
};

// The fields are copied while the lock is held, so the constructor can go on using them after it
// is released without a pointer into the store. When the store yields no message, found stays
// false and the id stays 0.
Earlier EarlierMessage(int index)
{
    MailboxLock lock;
    Earlier out;
    if (const MessageHeader* h = MailboxStore::Message(index))
        out = {true, h->messageId, h->toName, h->fromName, h->fromAddress, h->subject, h->body};
    return out;
}

HTMLBox* MakeBox(HTMLGump* window, int id, uint32_t flags, int tab, const std::u16string& text,
                 bool placeholder)
{
    auto* box = new HTMLBox(window, id, flags, tab, true);
    box->SetText(text, 1);
    box->placeholder = placeholder;
    return box;
}

} // namespace compose_detail

using namespace compose_detail;

ComposeMessageGump::ComposeMessageGump(CGump*, int px, int py, int w, int h) : HTMLGump(0)
{
    name = "ComposeMessageGump";
    // A compose window that is already open gives way to this one. The slot is overwritten right
    // after, so the old window's destructor finds another pointer there and leaves it alone.
    if (ComposeMessageGump* open = mailwindows::Compose())
        CGumpManager::DeleteLater(open);
    mailwindows::state().compose = this;
    minimumWidth = 450;
    minimumHeight = 300;
    Place(px, py, w, h, nullptr);
    // The other windows' buttons depend on an open compose window.
    mailwindows::RelayoutAll();
}

ComposeMessageGump::ComposeMessageGump(CGump* owner, int px, int py, int w, int h, int recipientEntry,
                                       int replyIndex, int forwardIndex)
    : ComposeMessageGump(owner, px, py, w, h)
{
    // A reply wins when both indices are given: reply 3 with forward 5 reads message 3. If that
    // message is not found, reply and forward both end up false and the window is a plain new
    // message.
    const int earlierIndex = replyIndex >= 0 ? replyIndex : forwardIndex;
    const Earlier earlier = EarlierMessage(earlierIndex);
    reply = replyIndex >= 0 && earlier.found;
    const bool forward = !reply && forwardIndex >= 0 && earlier.found;
    int entry = recipientEntry;
    // A reply ignores the entry passed in and looks up the earlier sender instead.
    if (reply)
        entry = mailwindows::FindAddress(earlier.fromAddress, &earlier.fromName);
    // This comes before the headers, because the To text and Sender() both read the recipient.
    ChooseRecipient(entry);

    SetTitle(reply ? u"Reply To Message" : forward ? u"Forward Message" : u"Send Message", true);
    SetHeader(HTMLHEADER_SUBJECT, true, {});
    if (reply) {
        SetHeader(HTMLHEADER_TO, true, mailwindows::RecipientText(recipient ? &*recipient : nullptr));
    } else {
        SetHeader(HTMLHEADER_TO, true, {});
        recipientBox = MakeBox(this, MAIL_CMD_RECIPIENT, RECIPIENT_BOX_FLAGS, 0,
                               mailwindows::RecipientText(recipient ? &*recipient : nullptr), false);
    }
    SetHeader(HTMLHEADER_FROM, true, Sender());
    if (reply)
        subjectBox = MakeBox(this, 0, SUBJECT_BOX_FLAGS, 1, u"Re: " + earlier.subject, false);
    else if (forward)
        subjectBox = MakeBox(this, 0, SUBJECT_BOX_FLAGS, 1, u"Fwd: " + earlier.subject, false);
    else
        subjectBox = MakeBox(this, 0, SUBJECT_BOX_FLAGS, 1, SUBJECT_PLACEHOLDER, true);
    if (reply || forward) {
        // The earlier body sits in a BQ block after the prompt. While quote is set, MailText adds
        // the document's later runs to the mail in BQ tags of their own.
        const std::u16string text = u"[Enter message body here.]\n\n<BQ>" + earlier.body + u"\n</BQ>";
        bodyBox = MakeBox(this, 0, earlier.toName.empty() ? NO_LINKS : 0, 0, text, true);
        quote = true;
    } else {
        bodyBox = MakeBox(this, 0, NO_LINKS, 0, BODY_PLACEHOLDER, true);
    }

    AddWindowButton(HTMLBUTTON_MINIMISE, 0);
    AddWindowButton(HTMLBUTTON_CLOSE, 0);
    AddWindowButton(HTMLBUTTON_RESIZE, 0);
    if (reply) {
        AddWindowButton(HTMLBUTTON_TOGGLE, 1);
        AddWindowButton(HTMLBUTTON_SEND, 4);
        SetStatusText(u"Include Original Message");
    } else {
        AddWindowButton(HTMLBUTTON_SEND, 1);
    }
    AddWindowButton(HTMLBUTTON_CANCEL, 5);
    Relayout(0, 0);

    // The message is looked up again under a new lock, since the first was released and the entry
    // may have gone since. The inner block drops the lock before the messenger is told and the
    // windows are refreshed; the id sent is the copied one.
    if (reply || forward) {
        {
            MailboxLock lock;
            if (MessageHeader* h = MailboxStore::Message(earlierIndex))
                h->readState = 1;
        }
        MessengerSendText(MSG_CMD_MARK_READ, std::to_string(earlier.id) + " 1");
        RefreshMessengerWindows();
    }
}

ComposeMessageGump::~ComposeMessageGump()
{
    mailwindows::State& s = mailwindows::state();
    // Only the current holder empties the slot; a newer compose window may already have taken it.
    if (s.compose == this)
        s.compose = nullptr;
    if (AddressPickerGump* picker = mailwindows::Picker())
        CGumpManager::DeleteLater(picker);
    // The other windows' buttons come back.
    mailwindows::RelayoutAll();
}

void ComposeMessageGump::ChooseRecipient(int entryIndex)
{
    // The entry is copied, so later changes to the address book do not reach this window. An index
    // without an entry leaves the earlier choice standing.
    MailboxLock lock;
    if (const AddressEntry* entry = MailboxStore::Address(entryIndex))
        recipient = *entry;
}

std::u16string ComposeMessageGump::Sender() const
{
    // A group recipient has the same effect as signWithAccount, so the From header must be set
    // again whenever the recipient changes.
    return mailwindows::SenderText(signWithAccount || (recipient && recipient->group));
}

bool ComposeMessageGump::CanSend() const
{
    // A fixed recipient counts without an address entry. The subject plays no part in the
    // decision.
    if (!fixedRecipient && !recipient)
        return false;
    return bodyBox && bodyBox->Text() != BODY_PLACEHOLDER;
}

std::u16string ComposeMessageGump::MailText() const
{
    // The mail is a To, a From and a Subject line, each ended by CR LF, then an empty line and the
    // body. A subject still equal to the placeholder is sent empty.
    std::u16string mail;
    if (fixedRecipient)
        mail = u"To: <" + fixedAddress + u"> \"" + fixedName + u"\" (dummy)\r\n";
    else if (recipient)
        mail = u"To: " + mailwindows::AddressLine(*recipient) + u"\r\n";
    mail += u"From: " + mailwindows::OwnAddress() + u" \"" + Sender() + u"\"\r\n";
    const std::u16string subject = subjectBox ? subjectBox->Text() : std::u16string();
    mail += u"Subject: " + (subject == SUBJECT_PLACEHOLDER ? std::u16string() : subject) + u"\r\n\r\n";
    mail += bodyBox ? bodyBox->Text() : std::u16string();
    // Run 0 is left out here and each later run gets its own BQ block: with three runs, runs 1 and
    // 2 make two blocks.
    if (quote && bodyBox && bodyBox->document)
        for (size_t i = 1; i < bodyBox->document->runs.size(); ++i)
            mail += u"<BQ>" + bodyBox->document->runs[i].text + u"\n</BQ>";
    return mail;
}

void ComposeMessageGump::OnWindowButton(int kind)
{
    switch (kind) {
    case HTMLBUTTON_SEND:
        // Tested here as well as in RefreshButtons, so a send command does not rely on the
        // button's state being up to date.
        if (!CanSend())
            break;
        MessengerSendWideText(MSG_CMD_SEND_MAIL, MailText());
        CGumpManager::DeleteLater(this);
        break;
    case HTMLBUTTON_CANCEL:
        // This only asks; the window goes when MAIL_CMD_DISCARD reaches OnKeyCommand.
        mailwindows::Confirm(this, MAIL_CMD_DISCARD,
                             u"You have not sent this message. Are you sure you want to discard it?");
        break;
    case HTMLBUTTON_TOGGLE:
        if (!reply || !bodyBox)
            break;
        // Switching the quote off both hides it and keeps it out of MailText. The document has its
        // own copy of the flags, which must follow the box's before the redraw.
        quote = !quote;
        if (quote)
            bodyBox->flags &= ~HIDE_QUOTES;
        else
            bodyBox->flags |= HIDE_QUOTES;
        if (bodyBox->document)
            bodyBox->document->flags = bodyBox->flags;
        bodyBox->Redraw();
        Relayout(width, height);
        break;
    case MAIL_CMD_RECIPIENT:
        // Replies and fixed recipients have no recipient box, so no picker opens for them. The
        // picker takes the middle half of the window: 600 x 400 gives 300 x 200 at 150, 100.
        if (recipientBox)
            new AddressPickerGump(this, width / 4, height / 4, width / 2, height / 2);
        break;
    default:
        break;
    }
}

bool ComposeMessageGump::OnKeyCommand(int command, const std::u16string&, int index)
{
    // False is returned only here, where the window has been handed over for deletion.
    if (command == MAIL_CMD_DISCARD) {
        CGumpManager::DeleteLater(this);
        return false;
    }
    if (command == MAIL_CMD_RECIPIENT) {
        ChooseRecipient(index);
        SetHeader(HTMLHEADER_FROM, true, Sender());
        if (recipientBox)
            recipientBox->SetText(mailwindows::RecipientText(recipient ? &*recipient : nullptr), 1);
        Relayout(width, height);
    }
    return true;
}

void ComposeMessageGump::RefreshButtons()
{
    EnableWindowButton(HTMLBUTTON_SEND, CanSend());
}

void ComposeMessageGump::OnKey(int key)
{
    // Key 9 moves the focus to the body and goes no further; without a body box the base window
    // gets it.
    if (key == 9 && bodyBox) {
        bodyBox->TakeFocus();
        return;
    }
    HTMLGump::OnKey(key);
}

void ComposeMessageGump::OnWindowPressed()
{
    // Pressing this window must not leave an open picker behind it.
    if (AddressPickerGump* picker = mailwindows::Picker())
        picker->BringToFront(false);
}

PresetComposeGump::PresetComposeGump(CGump* owner, int px, int py, int w, int h, bool recipientEditable,
                                     const std::u16string& address, const std::u16string& toName, bool sign,
                                     bool subjectEditable, const std::u16string& subject, bool bodyEditable,
                                     const std::u16string& body, const std::u16string& windowTitle)
    : ComposeMessageGump(owner, px, py, w, h)
{
    name = "PresetComposeGump";
    // Set before the From header is filled, because Sender() reads it.
    signWithAccount = sign;
    fixedRecipient = !recipientEditable;
    SetTitle(windowTitle.empty() ? u"Send Message" : windowTitle, true);
    // Fixed names are cut to MAIL_FIELD_UNITS and shown as header text. With an editable recipient
    // the given address and name are not used: the box starts at NO_RECIPIENT, and sending waits
    // until an entry is chosen.
    if (fixedRecipient) {
        fixedAddress = address.substr(0, MAIL_FIELD_UNITS);
        fixedName = toName.substr(0, MAIL_FIELD_UNITS);
        SetHeader(HTMLHEADER_TO, true, fixedName);
    } else {
        SetHeader(HTMLHEADER_TO, true, {});
        recipientBox = MakeBox(this, MAIL_CMD_RECIPIENT, RECIPIENT_BOX_FLAGS, 0, NO_RECIPIENT, false);
    }
    SetHeader(HTMLHEADER_FROM, true, Sender());
    SetHeader(HTMLHEADER_SUBJECT, true, {});
    // An empty subject or body is shown as its placeholder and marked as one, which is how
    // MailText and CanSend recognise text that was not filled in.
    subjectBox = MakeBox(this, 0, subjectEditable ? SUBJECT_BOX_FLAGS : READ_ONLY_SUBJECT_BOX_FLAGS, 1,
                         subject.empty() ? std::u16string(SUBJECT_PLACEHOLDER) : subject, subject.empty());
    bodyBox = MakeBox(this, 0, bodyEditable ? 0 : READ_ONLY_BODY_BOX_FLAGS, 0,
                      body.empty() ? std::u16string(BODY_PLACEHOLDER) : body, body.empty());
    AddWindowButton(HTMLBUTTON_MINIMISE, 0);
    AddWindowButton(HTMLBUTTON_CLOSE, 0);
    AddWindowButton(HTMLBUTTON_RESIZE, 0);
    AddWindowButton(HTMLBUTTON_SEND, 1);
    AddWindowButton(HTMLBUTTON_CANCEL, 5);
    Relayout(0, 0);
}
