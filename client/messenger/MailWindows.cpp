/*
 * Ties the mail windows together: a slot for each kind of open window, the texts they share, and
 * the steps for reading and deleting mail. RequestFullMessage opens the wanted window at once when
 * the body is loaded; otherwise it records the wish and asks the service, and OpenRequestedMessage
 * acts on that record later. Store records are copied out under MailboxLock, and commands to the
 * service go out after the lock is released.
 */
#include "messenger/MailWindows.h"

#include "csocket/ProtocolSettings.h"
#include "gumps/DesktopLayout.h"
#include "gumps/GumpManager.h"
#include "messenger/AddressListBox.h"
#include "messenger/HTMLMessageBox.h"
#include "messenger/Messenger.h"

#include <string>

namespace mailwindows {

State& state()
{
    static State s;
    return s;
}

namespace {

// A window queued for deletion is as good as closed: a new one of its kind may open meanwhile.
template <typename T> T* Open(const KeptPtr<T>& kept)
{
    T* window = kept.get();
    return window && !CGumpManager::IsPendingDelete(window) ? window : nullptr;
}

std::u16string Widen(const std::string& text)
{
    std::u16string out;
    // Going through unsigned char keeps high bytes in the range 128 to 255: byte 0xE9 becomes unit
    // 0x00E9, where a signed char would give 0xFFE9.
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

} // namespace

MailboxGump* Mailbox()
{
    return Open(state().mailbox);
}

AddressBookGump* AddressBook()
{
    return Open(state().addressBook);
}

AddressPickerGump* Picker()
{
    return Open(state().picker);
}

ComposeMessageGump* Compose()
{
    return Open(state().compose);
}

ReadMessageGump* Read()
{
    return Open(state().read);
}

std::u16string AddressLine(const AddressEntry& entry)
{
    return u"<" + entry.address + u"> \"" + entry.name + u"\" (" + entry.idText + u")";
}

std::u16string RecipientText(const AddressEntry* entry)
{
    if (!entry)
        return u"[Click here to select recipient.]";
    // The first unit is compared as a raw value, not as a digit. Units 1 to 5 mark a group, as in
    // MailboxStore::ParseAddressLine, while the character '1' is 49 and so gets its id shown.
    if (!entry->idText.empty() && entry->idText[0] > 5)
        return entry->name + u" (" + entry->idText + u")";
    return entry->name;
}

std::u16string SenderText(bool account)
{
    MessengerServices& services = messenger::Services();
    if (account)
        return Widen(services.accountName());
    const std::string shard = services.shardName();
    return Widen(services.characterName() + " of " + (shard.empty() ? "Nowhere" : shard));
}

std::u16string OwnAddress()
{
    return u"<" + Widen(std::to_string(messenger::Services().playerSerial())) + u"@" +
           Widen(NetSettings::state().messengerMailHost) + u">";
}

// Both comparisons are exact, letter case included. The lock ends with the call, so the index
// holds only until the address list next changes.
int FindAddress(const std::u16string& address, const std::u16string* name)
{
    MailboxLock lock;
    for (int i = 0; i < MailboxStore::AddressCount(); ++i) {
        const AddressEntry& entry = *MailboxStore::Address(i);
        if (entry.address == address && (!name || entry.name == *name))
            return i;
    }
    return -1;
}

void Confirm(HTMLGump* window, int command, const std::u16string& text)
{
    constexpr int w = 260, h = 190;
    // In a window of 400 by 400 the box stands at (70, 105), from 200 - 130 and 200 - 95.
    new HTMLMessageBox(window, window->width / 2 - w / 2, window->height / 2 - h / 2, w, h, command, text,
                       false);
}

// The id and sender are copied first because the header goes away with the delete. The lock is
// released in between since FindAddress and the store's delete calls take it themselves. An index
// with no message changes nothing.
void DeleteMessageAt(int index, bool card)
{
    int32_t id = 0;
    std::u16string fromAddress;
    {
        MailboxLock lock;
        const MessageHeader* header = MailboxStore::Message(index);
        if (!header)
            return;
        id = header->messageId;
        fromAddress = header->fromAddress;
    }
    if (card) {
        // When the sender has no address-book entry, nothing is sent and only the local message
        // goes.
        const int entry = FindAddress(fromAddress, nullptr);
        if (entry >= 0) {
            std::u16string line;
            {
                MailboxLock lock;
                // The line has to be built before DeleteAddress destroys the entry it is made
                // from.
                line = AddressLine(*MailboxStore::Address(entry));
            }
            MessengerSendWideText(MSG_CMD_DELETE_CARD, line);
            MailboxStore::DeleteAddress(entry);
        }
    } else {
        MessengerSendText(MSG_CMD_DELETE_MESSAGE, std::to_string(id));
    }
    MailboxStore::DeleteMessage(index);
    RefreshMessengerWindows();
}

namespace {

// The three numbers at the end of the compose call are recipient, answered message and forwarded
// message, with -1 for none. Any other action opens nothing.
void OpenFor(int action, int index, CGump* owner, int x, int y, int w, int h)
{
    if (action == PENDING_READ)
        new ReadMessageGump(owner, x, y, w, h, index);
    else if (action == PENDING_REPLY)
        new ComposeMessageGump(owner, x, y, w, h, -1, index, -1);
    else if (action == PENDING_FORWARD)
        new ComposeMessageGump(owner, x, y, w, h, -1, -1, index);
}

} // namespace

void RequestFullMessage(int action, int index, HTMLGump* asker, bool fromReadWindow)
{
    int32_t id = 0;
    bool loaded = false;
    {
        MailboxLock lock;
        const MessageHeader* header = MailboxStore::Message(index);
        if (!header || !asker)
            return;
        id = header->messageId;
        loaded = header->bodyLoaded;
    }
    // The windows open at fixed places with their owner's size, not beside the asking window.
    if (loaded) {
        // A read window belongs to the mailbox whichever window asked, so without an open mailbox
        // it is not opened; a reply or forward belongs to the asking window.
        if (action == PENDING_READ) {
            MailboxGump* mailbox = Mailbox();
            if (mailbox)
                OpenFor(action, index, mailbox, 0, 0, mailbox->width, mailbox->height);
        } else {
            OpenFor(action, index, asker, 5, 5, asker->width, asker->height);
        }
        return;
    }
    messenger::State& s = messenger::state();
    // Recorded before the command goes out, since the answer is matched to nothing but this
    // record. There is room for one wish: a later request replaces an earlier one.
    s.pendingAction = action;
    s.pendingInMailbox = !fromReadWindow;
    s.pendingInReadWindow = fromReadWindow;
    MessengerSendText(MSG_CMD_READ, std::to_string(id));
}

void OpenRequestedMessage(int index)
{
    const messenger::State& s = messenger::state();
    HTMLGump* owner = nullptr;
    // With neither flag set, or with the asking window closed meanwhile, there is no owner and the
    // body opens nothing. A plain read asked for by the read window opens nothing either.
    if (s.pendingInMailbox)
        owner = Mailbox();
    else if (s.pendingInReadWindow && s.pendingAction != PENDING_READ)
        owner = Read();
    if (owner)
        OpenFor(s.pendingAction, index, owner, 0, 0, owner->width, owner->height);
}

void RelayoutAll()
{
    for (HTMLGump* window : {static_cast<HTMLGump*>(Mailbox()), static_cast<HTMLGump*>(Compose()),
                             static_cast<HTMLGump*>(Read())})
        if (window)
            window->Relayout(window->width, window->height);
    if (AddressBookGump* book = AddressBook())
        book->addressList->Rebuild();
    if (AddressPickerGump* picker = Picker())
        picker->addressList->Rebuild();
}

} // namespace mailwindows

void OpenMailbox()
{
    // Sent even when the mailbox is already open, so raising it also asks for a fresh list.
    MessengerSendText(MSG_CMD_LIST, "");
    if (MailboxGump* open = mailwindows::Mailbox()) {
        if (open->IsMinimized()) {
            open->Restore();
            open->currentFrame = 0;
        }
        open->BringToFront(false);
        return;
    }
    const DesktopLayout::SavedRect& saved = DesktopLayout::state().mailbox;
    if (saved.x == -1) {
        new MailboxGump(MailboxGump::DEFAULT_X, MailboxGump::DEFAULT_Y, MailboxGump::DEFAULT_SIZE,
                        MailboxGump::DEFAULT_SIZE);
        return;
    }
    auto* mailbox = new MailboxGump(saved.x, saved.y, saved.width, saved.height);
    if (saved.minimised) {
        mailbox->Minimize();
        // The frame follows the minimised state by hand: 1 here, and back to 0 when the open
        // window is restored above.
        mailbox->currentFrame = 1;
    }
}
