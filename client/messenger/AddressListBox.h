// The address windows' list of the address book: one row per entry ("Ann (77)", a group entry by
// its name alone); a press selects the entry.
#pragma once

#include "core/KeptPtr.h"
#include "messenger/MailListPane.h"

#include <string>
#include <vector>

class AddressListBox;
struct AddressEntry;
class HTMLBox;

class AddressRowGump : public MailRowGump {
public:
    AddressRowGump(AddressListBox* pane, int index, bool selected, int x, int y, int w);

    int entryIndex = 0;
    bool selected = false;
    KeptPtr<HTMLBox> box;

protected:
    void Pressed(MailListPane& pane) override;
};

class AddressListBox : public MailListPane {
public:
    // `flag` is kept for the window that made the pane.
    AddressListBox(CGump* parentWindow, int id, bool flag);

    void Layout(int px, int py, int w, int h) { LayoutPane(px, py, w, h); }
    void Rebuild() override;
    void BuildRows();
    void OnAddressPressed(int index);

    // The row text of an entry.
    static std::u16string RowText(const AddressEntry& entry);

    int selected = -1;
    bool flag = false;
    std::vector<KeptPtr<AddressRowGump>> rows;
};
