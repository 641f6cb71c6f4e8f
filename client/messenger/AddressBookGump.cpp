/*
 * Two windows over the same address list: the book, which writes to, deletes and edits entries,
 * and the picker, which hands a chosen index to its owner. Both work on the list's selected index
 * and look the entry up anew for each action. Deleting and editing take two steps: OnWindowButton
 * opens a window that is given a command, and OnKeyCommand does the work when that command
 * arrives. The current book and picker are recorded in mailwindows::state().
 */
#include "messenger/MailWindows.h"

#include "gumps/GumpManager.h"
#include "messenger/AddressListBox.h"
#include "messenger/HTMLMessageBox.h"
#include "messenger/Messenger.h"

namespace addressbook_detail {

constexpr int EDIT_W = 250, EDIT_H = 150;

// A copy of the selected entry, false when none is selected.
bool SelectedEntry(const AddressListBox* list, AddressEntry& out)
{
    // The entry is copied under the lock, so callers can use it after the lock is gone. When the
    // result is false, out is left as it was.
    MailboxLock lock;
    const AddressEntry* entry = list ? MailboxStore::Address(list->selected) : nullptr;
    if (!entry)
        return false;
    out = *entry;
    return true;
}

} // namespace addressbook_detail

using namespace addressbook_detail;

// Leaves Relayout to the derived constructors, which call it once their own buttons are added.
AddressWindowGump::AddressWindowGump(int px, int py, int w, int h, int minimumH) : HTMLGump(0)
{
    minimumWidth = 400;
    minimumHeight = minimumH;
    Place(px, py, w, h, nullptr);
    SetTitle(u"Addresses", true);
    addressPane = addressList = new AddressListBox(this, 0, false);
    AddWindowButton(HTMLBUTTON_CLOSE, 0);
    AddWindowButton(HTMLBUTTON_RESIZE, 0);
}

AddressBookGump::AddressBookGump(CGump*, int px, int py, int w, int h) : AddressWindowGump(px, py, w, h, 400)
{
    name = "AddressBookGump";
    // A second book replaces the first. The old one is deleted later, when the state already names
    // the new one, which is why the destructor clears the entry only if it still points to itself.
    if (AddressBookGump* open = mailwindows::AddressBook())
        CGumpManager::DeleteLater(open);
    mailwindows::state().addressBook = this;
    AddWindowButton(HTMLBUTTON_SEND, 1);
    AddWindowButton(HTMLBUTTON_DELETE_CARD, 2);
    AddWindowButton(HTMLBUTTON_EDIT_DESCRIPTION, 5);
    Relayout(0, 0);
}

AddressBookGump::~AddressBookGump()
{
    if (mailwindows::state().addressBook == this)
        mailwindows::state().addressBook = nullptr;
}

void AddressBookGump::OnWindowButton(int kind)
{
    AddressEntry entry;
    if (!SelectedEntry(addressList, entry))
        return;
    switch (kind) {
    case HTMLBUTTON_SEND:
        new ComposeMessageGump(this, 5, 5, width, height, addressList->selected, -1, -1);
        break;
    case HTMLBUTTON_DELETE_CARD:
        // Nothing is deleted yet; this asks, and the deletion waits in OnKeyCommand.
        mailwindows::Confirm(this, MAIL_CMD_DELETE_CARD,
                             u"This will permanently delete the greeting card you gave " +
                                 mailwindows::RecipientText(&entry) + u". Are you sure you want to do this?");
        break;
    case HTMLBUTTON_EDIT_DESCRIPTION:
        // Centred in the window: at a width of 400 the box starts at x 75.
        new EditDescriptionGump(this, width / 2 - EDIT_W / 2, height / 2 - EDIT_H / 2, EDIT_W, EDIT_H,
                                MAIL_CMD_EDIT_DESCRIPTION, entry.name, entry.idText);
        break;
    default:
        break;
    }
}

// Returns true on every path, also when nothing is selected or the command is unknown. The
// selection is read again because it may have changed since the button was pressed.
bool AddressBookGump::OnKeyCommand(int command, const std::u16string& text, int)
{
    AddressEntry entry;
    if (!SelectedEntry(addressList, entry))
        return true;
    if (command == MAIL_CMD_DELETE_CARD) {
        // The line sent is made from the copy, as the stored entry is gone after the next call.
        MessengerSendWideText(MSG_CMD_DELETE_CARD, mailwindows::AddressLine(entry));
        MailboxStore::DeleteAddress(addressList->selected);
        MessengerSendText(MSG_CMD_LIST, "");
    } else if (command == MAIL_CMD_EDIT_DESCRIPTION) {
        {
            // The lock ended when SelectedEntry returned, so the entry is looked up again and may
            // be missing. This block ends before the message is sent, which therefore uses the
            // refreshed copy without holding the lock.
            MailboxLock lock;
            AddressEntry* stored = MailboxStore::Address(addressList->selected);
            if (!stored)
                return true;
            // Longer text is cut to MAIL_FIELD_UNITS UTF-16 units.
            stored->idText = text.substr(0, MAIL_FIELD_UNITS);
            entry = *stored;
        }
        MessengerSendWideText(MSG_CMD_ADD_ADDRESS,
                              mailwindows::OwnAddress() + u" " + mailwindows::AddressLine(entry));
    } else {
        return true;
    }
    Relayout(width, height);
    return true;
}

void AddressBookGump::RefreshButtons()
{
    AddressEntry entry;
    const bool selected = SelectedEntry(addressList, entry);
    // One message is composed at a time, so sending is off while a compose window is open. Group
    // entries can be written to but not deleted or described.
    EnableWindowButton(HTMLBUTTON_SEND, selected && !mailwindows::Compose());
    EnableWindowButton(HTMLBUTTON_DELETE_CARD, selected && !entry.group);
    EnableWindowButton(HTMLBUTTON_EDIT_DESCRIPTION, selected && !entry.group);
}

AddressPickerGump::AddressPickerGump(CGump* owner, int px, int py, int w, int h)
    : AddressWindowGump(px, py, w, h, 200), ownerWindow(owner)
{
    name = "AddressPickerGump";
    if (AddressPickerGump* open = mailwindows::Picker())
        CGumpManager::DeleteLater(open);
    mailwindows::state().picker = this;
    AddWindowButton(HTMLBUTTON_CONFIRM, 1);
    AddWindowButton(HTMLBUTTON_CANCEL, 5);
    Relayout(0, 0);
}

AddressPickerGump::~AddressPickerGump()
{
    if (mailwindows::state().picker == this)
        mailwindows::state().picker = nullptr;
}

void AddressPickerGump::OnWindowButton(int kind)
{
    if (kind == HTMLBUTTON_CONFIRM) {
        // OK hands the owner a chosen entry, and closes the picker with or without one.
        AddressEntry entry;
        // The owner gets the index, not the entry. If the report returns false the picker stays
        // open for another choice; with nothing selected no report is made.
        if (SelectedEntry(addressList, entry) &&
            !ReportKeyCommand(ownerWindow, MAIL_CMD_RECIPIENT, {}, addressList->selected))
            return;
        CGumpManager::DeleteLater(this);
    } else if (kind == HTMLBUTTON_CANCEL) {
        CGumpManager::DeleteLater(this);
    }
}
