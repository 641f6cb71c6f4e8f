/*
 * Turns the stored message headers into the rows of the mailbox pane. Rebuild is the central path:
 * it redraws the background and lets DrawHeading either show a one-line status with no rows or go
 * on to BuildRows, which discards the old rows and makes new ones for what is scrolled into view.
 * A press on a row goes through Pressed to the pane, which changes selFirst and selLast and
 * rebuilds, or asks the window to open the message. The selection pair alone decides which group
 * is open.
 */
#include "messenger/MessageListBox.h"

#include "gumps/GumpShell.h"
#include "gumps/HTMLBox.h"
#include "messenger/GMSSock.h"
#include "messenger/MailboxStore.h"
#include "messenger/MessengerText.h"
#include "render/UnicodeFont.h"

#include <algorithm>
#include <string>

namespace messagelist_detail {

constexpr int GROUP_BOX_X = 15;
// Added for message rows only, not for the column titles. With the default from column their text
// starts 30 from the row's left edge, 15 further in than the group line above them.
constexpr int FROM_COLUMN_INDENT = 30;
constexpr render::Pixel UNAVAILABLE_COLOUR = 0x3C00;
constexpr render::Pixel HEADING_COLOUR = 0x3DEF;
constexpr uint32_t STATE_STYLE = 4;
constexpr uint32_t TITLE_STYLE = 0x24;
constexpr size_t TITLE_UNITS = 66;

std::u16string Number(int n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Fills a title up to TITLE_UNITS with blanks, so "From" gains 62 of them; the max keeps a longer
// title from being cut.
std::u16string Padded(const char16_t* title)
{
    std::u16string text(title);
    text.resize(std::max(text.size(), TITLE_UNITS), u' ');
    return text;
}

// A new group begins where the correspondent changes: the to name, or with no to names the from name.
bool StartsGroup(const MessageHeader& previous, const MessageHeader& header)
{
    if (header.toName != previous.toName)
        return true;
    return header.toName.empty() && header.fromName != previous.fromName;
}

std::u16string GroupText(int count, const MessageHeader& first)
{
    if (!first.toName.empty())
        return Number(count) + (count == 1 ? u" Message for " : u" Messages for ") + first.toName;
    return Number(count) + (count == 1 ? u" Message from " : u" Messages from ") + first.fromName;
}

} // namespace messagelist_detail

using namespace messagelist_detail;

MessageRowGump::MessageRowGump(MessageListBox* pane, int index, bool selected_, int px, int py, int w)
    : MailRowGump(pane, "MessageRowGump", px, py, w), messageIndex(index), selected(selected_)
{
}

// The cast holds because the constructor accepts nothing but a MessageListBox. The index is passed
// by value, since the press can end in a rebuild that drops this very row.
void MessageRowGump::Pressed(MailListPane& pane)
{
    static_cast<MessageListBox&>(pane).OnMessagePressed(messageIndex);
}

MessageGroupRowGump::MessageGroupRowGump(MessageListBox* pane, int first, bool expanded_, int px, int py,
                                         int w)
    : MailRowGump(pane, "MessageGroupRowGump", px, py, w), firstIndex(first), expanded(expanded_)
{
}

void MessageGroupRowGump::Pressed(MailListPane& pane)
{
    static_cast<MessageListBox&>(pane).OnGroupPressed(firstIndex, expanded);
}

MessageListBox::MessageListBox(CGump* parentWindow, int id) : MailListPane(parentWindow, id)
{
    name = "MessageListBox";
}

// Works out the columns from right to left: the date takes the width of a sample date at the right
// edge, the subject starts halfway between the left edge and the date. With inner 10 to 410 and a
// date width of 80, the date starts at 330 and the subject at 170.
void MessageListBox::Layout(int px, int py, int w, int h, int fromColumn, int subjectColumn, int dateColumn)
{
    PlaceInParent(px, py, w, h);
    int dateWidth = 0;
    {
        MessengerTextScope style(2);
        dateWidth = render::UnicodeStringWidth(u"12/30/99    ");
    }
    fromX = fromColumn >= 0 ? fromColumn : inner.left;
    subjectX = subjectColumn >= 0 ? subjectColumn : (inner.left + inner.right - dateWidth) / 2;
    dateX = dateColumn >= 0 ? dateColumn : inner.right - dateWidth;
    // In a pane narrower than the date text the defaults turn negative; they are pinned to 1 and 2
    // so that the subject still starts left of the date.
    if (subjectX < 0)
        subjectX = 1;
    if (dateX < 0)
        dateX = 2;
    Rebuild();
}

void MessageListBox::Rebuild()
{
    DrawBackground();
    // A lost connection overrides whatever state the last reply left, so the check must come
    // before DrawHeading reads the state.
    const CGMSSock* socket = GetMessengerSocket();
    if (!socket || !socket->Connected())
        MailboxStore::state().mailboxState = MAILBOX_UNAVAILABLE;
    DrawHeading();
    TellScrollBar();
}

void MessageListBox::DrawHeading()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    render::Pixel* pixels = bitmap->pixels.data();
    const render::Rect clip{inner.left, inner.top, inner.right, inner.top + ROW_HEIGHT};
    const int textX = fromX + 2;
    // The text style lasts only as long as the scope object inside the lambda, so it does not leak
    // into the rows built later.
    auto stateLine = [&](const char16_t* text, render::Pixel colour) {
        MessengerTextScope style(STATE_STYLE);
        render::UnicodeDrawString(pixels, bitmap->width, text, textX, inner.top, colour, clip);
    };
    const int32_t mailboxState = MailboxStore::state().mailboxState;
    if (mailboxState == MAILBOX_UNAVAILABLE) {
        ClearRows();
        stateLine(u"Veltora Messenger not available", UNAVAILABLE_COLOUR);
        return;
    }
    if (mailboxState == MAILBOX_WAITING || mailboxState == MAILBOX_PROCESSING) {
        ClearRows();
        stateLine(mailboxState == MAILBOX_WAITING ? u"Waiting for messages..." : u"Processing...",
                  HEADING_COLOUR);
        return;
    }
    int count = 0;
    {
        // The lock is released before drawing; this count only picks the heading, and BuildRows
        // takes the lock again and reads its own count.
        MailboxLock lock;
        count = MailboxStore::MessageCount();
    }
    if (count == 0) {
        stateLine(u"You have no messages.", 1);
    } else {
        MessengerTextScope style(TITLE_STYLE);
        render::UnicodeDrawString(pixels, bitmap->width, Padded(u"From").c_str(), fromX + 2, inner.top,
                                  HEADING_COLOUR, clip);
        render::UnicodeDrawString(pixels, bitmap->width, Padded(u"Subject").c_str(), subjectX + 2, inner.top,
                                  HEADING_COLOUR, clip);
        render::UnicodeDrawString(pixels, bitmap->width, Padded(u"Date").c_str(), dateX + 2, inner.top,
                                  HEADING_COLOUR, clip);
    }
    BuildRows();
}

// Each row is handed to DropRow while the lists still hold it; emptying the lists first would lose
// the rows that have to be dropped.
void MessageListBox::ClearRows()
{
    for (const auto& row : groupsBefore)
        DropRow(row);
    for (const auto& row : messageRows)
        DropRow(row);
    for (const auto& row : groupsAfter)
        DropRow(row);
    groupsBefore.clear();
    messageRows.clear();
    groupsAfter.clear();
}

// Walks the whole list once, holding the lock because it keeps references into the store. Rows
// outside the view are not created, but they still advance the cursor and the row count, so
// positions and the scroll range stay right.
void MessageListBox::BuildRows()
{
    MailboxLock lock;
    ClearRows();
    const int rowWidth = inner.right - inner.left;
    // The first row lies one row height below the top, under the heading, and moves up by the
    // scroll offset.
    int cursor = inner.top - scrollOffset + ROW_HEIGHT;
    int rows = 0;
    // A row counts only when it fits completely between the heading and the bottom edge; a partly
    // covered one is left out.
    const auto visible = [&] {
        return cursor >= inner.top + ROW_HEIGHT && cursor + ROW_HEIGHT <= inner.bottom;
    };
    const int count = MailboxStore::MessageCount();
    bool passedExpanded = false;
    int groupStart = 0;
    // k is one past the group being gathered, and k == count closes the last group. With
    // correspondents A, A, B the groups are closed at k = 2 (messages 0 and 1) and k = 3 (message
    // 2). An empty list skips the loop.
    for (int k = 1; k <= count; ++k) {
        if (k < count && !StartsGroup(*MailboxStore::Message(k - 1), *MailboxStore::Message(k)))
            continue;
        const int n = k - groupStart;
        // Only the group that holds selFirst opens, even if the range reaches into the next one;
        // -1 lies in no group, so everything stays closed.
        const bool expanded = selFirst >= groupStart && selFirst < k;
        if (visible()) {
            bool unread = false;
            for (int i = groupStart; i < k; ++i)
                unread = unread || MailboxStore::Message(i)->readState == 0;
            // The open group's own line still goes into groupsBefore, because passedExpanded is
            // set only after it has been placed.
            auto& table = passedExpanded ? groupsAfter : groupsBefore;
            if (static_cast<int>(table.size()) < MAX_ROWS) {
                auto* row = new MessageGroupRowGump(this, groupStart, expanded, inner.left, cursor, rowWidth);
                row->box = MakeRowBox(row, unread ? UNREAD_ROW_BOX_FLAGS : ROW_BOX_FLAGS,
                                      GroupText(n, *MailboxStore::Message(groupStart)), false, GROUP_BOX_X,
                                      rowWidth - GROUP_BOX_X - 2);
                table.emplace_back(row);
            }
        }
        cursor += ROW_HEIGHT;
        ++rows;
        if (expanded) {
            passedExpanded = true;
            // Columns are relative to the row, and each box ends 2 short of the next column: from
            // at 30 and subject at 150 give a from box 118 wide.
            const int from = fromX - inner.left + FROM_COLUMN_INDENT;
            const int subject = subjectX - inner.left;
            const int date = dateX - inner.left;
            for (int i = groupStart; i < k; ++i) {
                if (visible() && static_cast<int>(messageRows.size()) < MAX_ROWS) {
                    const MessageHeader& header = *MailboxStore::Message(i);
                    const bool selected =
                        i >= std::min(selFirst, selLast) && i <= std::max(selFirst, selLast);
                    const uint32_t flags = header.readState == 0 ? UNREAD_ROW_BOX_FLAGS : ROW_BOX_FLAGS;
                    auto* row = new MessageRowGump(this, i, selected, inner.left, cursor, rowWidth);
                    row->columns[0] = from;
                    row->columns[1] = subject;
                    row->columns[2] = date;
                    row->boxes[0] =
                        MakeRowBox(row, flags, header.fromName, selected, from, subject - from - 2);
                    row->boxes[1] =
                        MakeRowBox(row, flags, header.subject, selected, subject, date - subject - 2);
                    row->boxes[2] =
                        MakeRowBox(row, flags, header.dateText, selected, date, rowWidth - date - 2);
                    messageRows.emplace_back(row);
                }
                cursor += ROW_HEIGHT;
                ++rows;
            }
        }
        groupStart = k;
    }
    // The extra row accounts for the heading, which takes up space in the same height.
    scrollRange = ScrollRangeFor(rows + 1, inner.bottom - inner.top);
}

// Shift stretches the selection only without Ctrl or Alt; any other press selects one message, or
// opens it if it is already the sole selection. In a range of 4 to 7, a plain press on 4 therefore
// narrows the selection to 4 instead of opening it.
void MessageListBox::OnMessagePressed(int index)
{
    const platform::Modifiers keys = Shell().KeyModifiers();
    if (keys.ctrl || keys.alt || !keys.shift) {
        if (selFirst == index && selLast == index) {
            if (HTMLGump* window = Window())
                window->OnButton(OPEN_COMMAND);
            return;
        }
        selFirst = selLast = index;
    } else {
        int count = 0;
        {
            MailboxLock lock;
            count = MailboxStore::MessageCount();
        }
        // Without a selection there is nothing to stretch from, and the index may be stale if the
        // list shrank after the row was built.
        if (selFirst < 0 || index < 0 || index >= count)
            return;
        // The lower end is the anchor, and the pair stays in ascending order. From 4, Shift on 7
        // gives 4 to 7; Shift on 2 then gives 2 to 4, dropping 5 to 7.
        const int first = selFirst;
        if (index < first) {
            selFirst = index;
            selLast = first;
        } else {
            selLast = index;
        }
    }
    Rebuild();
}

void MessageListBox::OnGroupPressed(int firstIndex, bool wasExpanded)
{
    // Clearing the selection is what closes the group, as BuildRows opens a group only around
    // selFirst. Pressing a closed group selects its first message, which opens it and closes the
    // other.
    if (wasExpanded) {
        selFirst = selLast = -1;
    } else if (selFirst == firstIndex && selLast == firstIndex) {
        if (HTMLGump* window = Window())
            window->OnButton(OPEN_COMMAND);
        return;
    } else {
        selFirst = selLast = firstIndex;
    }
    Rebuild();
}
