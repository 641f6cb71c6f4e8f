/*
 * Lists the address book as row windows, made just for the entries that fit the visible area. A
 * press goes from the row to OnAddressPressed, which stores the index and rebuilds everything; the
 * rows are throwaway, while selected and the scroll offset carry over.
 */
#include "messenger/AddressListBox.h"

#include "gumps/HTMLBox.h"
#include "messenger/MailboxStore.h"

#include <algorithm>

namespace addresslist_detail {

constexpr int ROW_BOX_X = 2;

} // namespace addresslist_detail

using namespace addresslist_detail;

AddressRowGump::AddressRowGump(AddressListBox* pane, int index, bool selected_, int px, int py, int w)
    : MailRowGump(pane, "AddressRowGump", px, py, w), entryIndex(index), selected(selected_)
{
}

void AddressRowGump::Pressed(MailListPane& pane)
{
    // This row is itself dropped during the call, so nothing of it should be used afterwards.
    static_cast<AddressListBox&>(pane).OnAddressPressed(entryIndex);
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
    // Comes after BuildRows, which works out the scroll range.
    TellScrollBar();
}

void AddressListBox::BuildRows()
{
    // Held from the count to the last row, so that an index below the count still has its entry
    // when it is dereferenced.
    MailboxLock lock;
    for (const KeptPtr<AddressRowGump>& row : rows)
        DropRow(row);
    rows.clear();
    const int rowWidth = inner.right - inner.left;
    const int count = std::min(MailboxStore::AddressCount(), MAX_ROWS);
    for (int j = 0; j < count; ++j) {
        const int top = inner.top - scrollOffset + ROW_HEIGHT * j;
        // Rows cut by either edge are left out whole. With rows 20 high, a top of 10 and an offset
        // of 30, row 1 would start at 0 and is skipped; row 2 starts at 20.
        if (top < inner.top || top + ROW_HEIGHT > inner.bottom)
            continue;
        auto* row = new AddressRowGump(this, j, j == selected, inner.left, top, rowWidth);
        row->box = MakeRowBox(row, ROW_BOX_FLAGS, RowText(*MailboxStore::Address(j)), row->selected,
                              ROW_BOX_X, rowWidth - ROW_BOX_X);
        rows.emplace_back(row);
    }
    scrollRange = ScrollRangeFor(count, inner.bottom - inner.top);
}

void AddressListBox::OnAddressPressed(int index)
{
    selected = index;
    Rebuild();
}
