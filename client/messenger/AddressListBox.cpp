#include "messenger/AddressListBox.h"

#include "gumps/GumpManager.h"
#include "gumps/HTMLBox.h"
#include "messenger/MailboxStore.h"

#include <algorithm>

namespace addresslist_detail {

constexpr int ROW_BOX_X = 2;

} // namespace addresslist_detail

using namespace addresslist_detail;

AddressRowGump::AddressRowGump(AddressListBox* pane, int index, bool selected_)
    : entryIndex(index), selected(selected_)
{
    name = "AddressRowGump";
    CGumpManager::AddGump(this, pane);
}

void AddressRowGump::OnLButtonDown(int px, int py)
{
    CGump* pane = parent;
    const int index = entryIndex;
    ChatWidget::OnLButtonDown(px, py);
    if (pane && pane->IsMessengerListBox())
        static_cast<AddressListBox*>(pane)->OnAddressPressed(index);
}

AddressListBox::AddressListBox(CGump* parentWindow, int id, bool flag_)
    : MailListPane(parentWindow, id), flag(flag_)
{
    name = "AddressListBox";
}

std::u16string AddressListBox::RowText(const AddressEntry& entry)
{
    if (entry.idText.empty() || entry.group)
        return entry.name;
    return entry.name + u" (" + entry.idText + u")";
}

void AddressListBox::Rebuild()
{
    DrawBackground();
    BuildRows();
    TellScrollBar();
}

void AddressListBox::BuildRows()
{
    MailboxLock lock;
    for (AddressRowGump* row : rows)
        DropRow(row);
    rows.clear();
    const int rowWidth = inner.right - inner.left;
    const int count = std::min(MailboxStore::AddressCount(), MAX_ROWS);
    for (int j = 0; j < count; ++j) {
        const int top = inner.top - scrollOffset + ROW_HEIGHT * j;
        if (top < inner.top || top + ROW_HEIGHT > inner.bottom)
            continue;
        auto* row = new AddressRowGump(this, j, j == selected);
        row->x = row->normalX = inner.left;
        row->y = row->normalY = top;
        row->width = rowWidth;
        row->height = ROW_HEIGHT;
        row->box = MakeRowBox(row, ROW_BOX_FLAGS, RowText(*MailboxStore::Address(j)), row->selected,
                              ROW_BOX_X, rowWidth - ROW_BOX_X);
        rows.push_back(row);
    }
    scrollRange = ScrollRangeFor(count, inner.bottom - inner.top);
}

void AddressListBox::OnAddressPressed(int index)
{
    selected = index;
    Rebuild();
}
