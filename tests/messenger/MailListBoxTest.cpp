// The mail list panes: the heading line, grouping by correspondent, the opened group, selection
// with Shift ranges, the press that opens, scrolling in whole rows, and the address rows.
#include "MailWindowsTestSupport.h"

#include "messenger/AddressListBox.h"
#include "messenger/MessageListBox.h"

#include <algorithm>
#include <map>

using namespace mailtest;

namespace {

// A bare messenger window around one pane; it writes down the button commands it gets.
class PaneWindow : public HTMLGump {
public:
    // One of the two pane pointers stays null, so a case reads just the pane it asked for. The
    // size is set before the pane is made, and Relayout runs last, when both are there to lay out.
    PaneWindow(int h, bool addresses) : HTMLGump(0)
    {
        Place(10, 20, 400, h, nullptr);
        if (addresses)
            addressPane = addressList = new AddressListBox(this, 0, false);
        else
            messagePane = messageList = new MessageListBox(this, 0);
        Relayout(0, 0);
    }
    void OnWindowButton(int kind) override { commands.push_back(kind); }

    MessageListBox* messageList = nullptr;
    AddressListBox* addressList = nullptr;
    std::vector<int> commands;
};

class MailPanes : public MailFixture {
protected:
    // The rows top to bottom as texts: "[n Messages from X]" for a group ("+" when opened), the
    // from column for a message ("*" when selected).
    static std::vector<std::string> Rows(const MessageListBox& pane)
    {
        // The pane keeps its rows in three tables, so the order on screen is put together from
        // their heights. With y first in the pair the sort goes from top to bottom.
        std::vector<std::pair<int, std::string>> rows;
        for (auto* table : {&pane.groupsBefore, &pane.groupsAfter})
            for (const MessageGroupRowGump* g : *table)
                rows.emplace_back(g->y, "[" + TextOf(g->box) + (g->expanded ? "]+" : "]"));
        for (const MessageRowGump* m : pane.messageRows)
            rows.emplace_back(m->y, TextOf(m->boxes[0]) + (m->selected ? "*" : ""));
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row.second);
        return out;
    }
    // Finds a row by the message's index in the store, not by its place in the pane. The result is
    // null when the message has no row at the moment, for example because its group is closed.
    static MessageRowGump* MessageRow(const MessageListBox& pane, int index)
    {
        for (MessageRowGump* m : pane.messageRows)
            if (m->messageIndex == index)
                return m;
        return nullptr;
    }
};

TEST_F(MailPanes, HeadersAreGroupedByCorrespondentAndTheSelectedGroupOpens)
{
    // The messages of Di and Ed share the group Guild and so make one row; the others are grouped
    // by sender. The 0 marks Cy's message as unread, which the emphasis check below needs.
    SetMail({{"Bo", "a"},
             {"Bo", "b"},
             {"Bo", "c"},
             {"Bo", "d"},
             {"Cy", "e", 0},
             {"Di", "f", 1, "Guild"},
             {"Ed", "g", 1, "Guild"}});
    auto* window = new PaneWindow(400, false);
    MessageListBox& pane = *window->messageList;
    EXPECT_EQ(Rows(pane), (std::vector<std::string>{"[4 Messages from Bo]", "[1 Message from Cy]",
                                                    "[2 Messages for Guild]"}));
    // An unread message gives its group the emphasis.
    EXPECT_EQ(pane.groupsBefore[0]->box->flags, MailListPane::ROW_BOX_FLAGS);
    EXPECT_EQ(pane.groupsBefore[1]->box->flags, MailListPane::UNREAD_ROW_BOX_FLAGS);

    // A press on a closed group selects its first message, and the group of the selected message
    // is the one shown open: message 0 becomes both ends of the range.
    Press(pane.groupsBefore[0]);
    EXPECT_EQ(pane.selFirst, 0);
    EXPECT_EQ(pane.selLast, 0);
    EXPECT_EQ(Rows(pane), (std::vector<std::string>{"[4 Messages from Bo]+", "Bo*", "Bo", "Bo", "Bo",
                                                    "[1 Message from Cy]", "[2 Messages for Guild]"}));
    // The opened group itself is the last entry of the first table, so with Bo open that table has
    // one row, and Cy and Guild make the two of the second.
    EXPECT_EQ(pane.groupsBefore.size(), 1u) << "groups after the opened one go to their own table";
    EXPECT_EQ(pane.groupsAfter.size(), 2u);
    const MessageRowGump* row = MessageRow(pane, 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(TextOf(row->boxes[1]), "b");
    EXPECT_EQ(TextOf(row->boxes[2]), "1/5/03");
    // The columns are measured in the pane and the boxes in their row, hence the left edge of the
    // inner area is taken off. The sender is moved in by 30 more pixels under its group.
    EXPECT_EQ(row->boxes[0]->x, pane.fromX - pane.inner.left + 30);
    EXPECT_EQ(row->boxes[1]->x, pane.subjectX - pane.inner.left);
    EXPECT_EQ(row->boxes[2]->x + row->boxes[2]->width, row->width - 2);

    // A press on the opened group closes it again.
    CGumpManager::DeletePending();
    // The first press rebuilt the pane, so the group row is fetched from the table again; a
    // pointer kept from before could name a deleted row.
    Press(pane.groupsBefore[0]);
    EXPECT_EQ(pane.selFirst, -1);
    EXPECT_EQ(Rows(pane), (std::vector<std::string>{"[4 Messages from Bo]", "[1 Message from Cy]",
                                                    "[2 Messages for Guild]"}));
}

TEST_F(MailPanes, TheHeadingFollowsTheMailboxState)
{
    auto* window = new PaneWindow(300, false);
    MessageListBox& pane = *window->messageList;
    EXPECT_TRUE(Rows(pane).empty());
    EXPECT_EQ(pane.scrollRange, 1) << "an empty received list";

    SetMail({{"Bo", "a"}});
    MailboxStore::state().mailboxState = MAILBOX_WAITING;
    pane.Rebuild();
    EXPECT_TRUE(Rows(pane).empty()) << "no rows while the list is on its way";
    MailboxStore::state().mailboxState = 7; // any other state counts as a received list
    pane.Rebuild();
    EXPECT_EQ(Rows(pane), std::vector<std::string>{"[1 Message from Bo]"});

    // Without a connected service the pane says so and shows nothing of the store.
    GetMessengerSocket()->Close();
    // Rebuild looks at the connection itself: it replaces the 7 left in the state with the
    // unavailable value and makes no rows.
    pane.Rebuild();
    EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_UNAVAILABLE);
    EXPECT_TRUE(Rows(pane).empty());
}

// The state line or the column titles are drawn in the heading row, from the from column on, in
// the colour that tells the state; the column titles start at each of the three columns.
TEST_F(MailPanes, TheHeadingLineIsDrawnInItsRowAndColour)
{
    struct Case {
        const char* what;
        int32_t state;
        bool mail;
        render::Pixel colour;
        bool titles;
    } cases[] = {
        {"waiting", MAILBOX_WAITING, true, 0x3DEF, false},
        {"processing", MAILBOX_PROCESSING, true, 0x3DEF, false},
        {"no messages", MAILBOX_RECEIVED, false, 1, false},
        {"column titles", MAILBOX_RECEIVED, true, 0x3DEF, true},
        {"not available", MAILBOX_UNAVAILABLE, true, 0x3C00, false},
    };
    auto* window = new PaneWindow(300, false);
    MessageListBox& pane = *window->messageList;
    for (const Case& c : cases) {
        if (c.mail)
            SetMail({{"Bo", "a"}});
        else
            SetMail({});
        // The socket stays closed from here on, and a rebuild without a connection turns the state
        // into unavailable, so this case has to be the last of the table.
        if (c.state == MAILBOX_UNAVAILABLE)
            GetMessengerSocket()->Close();
        MailboxStore::state().mailboxState = c.state;
        pane.Rebuild();
        const render::Bitmap16& picture = *pane.frames[0].bitmap;
        int left = picture.width, strays = 0;
        std::vector<std::pair<int, int>> inked;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const render::Pixel p = picture.pixels[size_t(y) * picture.width + x];
                // Pixels in none of the three text colours are taken as background. One in a text
                // colour other than the expected one goes on to the next test and is counted as a
                // stray.
                if (p != 0x3DEF && p != 0x3C00 && p != 1)
                    continue;
                if (p != c.colour || y < pane.inner.top || y >= pane.inner.top + 18 ||
                    x >= pane.inner.right) {
                    ++strays;
                    continue;
                }
                left = std::min(left, x);
                inked.emplace_back(x, y);
            }
        EXPECT_FALSE(inked.empty()) << c.what;
        EXPECT_EQ(strays, 0) << c.what << ": text outside the heading row or in another colour";
        EXPECT_GE(left, pane.fromX + 2) << c.what;
        EXPECT_LE(left, pane.fromX + 4) << c.what;
        if (c.titles) {
            // The titles are underlined across their padding (the row with the most ink); a letter
            // shows above that line.
            std::map<int, int> perRow;
            for (const auto& [x, y] : inked)
                ++perRow[y];
            const int underline =
                std::max_element(perRow.begin(), perRow.end(), [](const auto& a, const auto& b) {
                    return a.second < b.second;
                })->first;
            // Four pixels are searched, from column + 2 to column + 5, and just above the
            // underline, since y grows downwards. Without that limit the line itself, which also
            // runs under the padding, would pass for a letter.
            const auto letterAt = [&](int column) {
                return std::any_of(inked.begin(), inked.end(), [&](const std::pair<int, int>& at) {
                    return at.second < underline && at.first >= column + 2 && at.first < column + 6;
                });
            };
            EXPECT_TRUE(letterAt(pane.subjectX)) << "the Subject title starts at its column";
            EXPECT_TRUE(letterAt(pane.dateX)) << "the Date title starts at its column";
        }
    }
}

TEST_F(MailPanes, ShiftStretchesTheSelectionFromItsFirstMessage)
{
    // The modifiers are in the order Ctrl, Shift, Alt. The first end of the selection is the fixed
    // one for a Shift press: with 1 to 3 selected, a press on 2 gives 1 to 2; with 2 to 4
    // selected, a press on 0 gives 0 to 2.
    struct Case {
        const char* what;
        int first, last; // the selection before
        platform::Modifiers keys;
        int pressed;
        int wantFirst, wantLast;
    } cases[] = {
        {"a plain press selects one", 2, 2, {}, 4, 4, 4},
        {"Shift below the first", 2, 2, {false, true, false}, 4, 2, 4},
        {"Shift above the first", 3, 3, {false, true, false}, 1, 1, 3},
        {"Shift grows from the first, not the last", 1, 3, {false, true, false}, 2, 1, 2},
        {"Shift above a range", 2, 4, {false, true, false}, 0, 0, 2},
        {"Ctrl with Shift is a plain press", 1, 3, {true, true, false}, 2, 2, 2},
        {"Alt with Shift is a plain press", 1, 3, {false, true, true}, 2, 2, 2},
    };
    SetMail({{"Bo", "a"}, {"Bo", "b"}, {"Bo", "c"}, {"Bo", "d"}, {"Bo", "e"}});
    auto* window = new PaneWindow(400, false);
    MessageListBox& pane = *window->messageList;
    for (const Case& c : cases) {
        pane.selFirst = c.first;
        pane.selLast = c.last;
        pane.Rebuild();
        CGumpManager::DeletePending();
        shell.modifiers = c.keys;
        Press(MessageRow(pane, c.pressed));
        EXPECT_EQ(pane.selFirst, c.wantFirst) << c.what;
        EXPECT_EQ(pane.selLast, c.wantLast) << c.what;
        for (const MessageRowGump* row : pane.messageRows) {
            const bool in = row->messageIndex >= c.wantFirst && row->messageIndex <= c.wantLast;
            EXPECT_EQ(row->selected, in) << c.what << ", row " << row->messageIndex;
            EXPECT_EQ(row->boxes[1]->highlight, in) << c.what << ", row " << row->messageIndex;
        }
    }
    // A press inside a wider selection narrows it to one message and does not open it: in the last
    // two cases message 2 was already selected as part of 1 to 3.
    EXPECT_TRUE(window->commands.empty());
}

TEST_F(MailPanes, APressOnWhatIsSelectedAsksTheWindowToOpenIt)
{
    SetMail({{"Bo", "a"}, {"Bo", "b"}, {"Cy", "c"}});
    auto* window = new PaneWindow(400, false);
    MessageListBox& pane = *window->messageList;
    pane.selFirst = pane.selLast = 1;
    pane.Rebuild();
    Press(MessageRow(pane, 1));
    EXPECT_EQ(window->commands, std::vector<int>{MessageListBox::OPEN_COMMAND});

    // A Shift press without a selection changes nothing.
    pane.selFirst = pane.selLast = -1;
    pane.Rebuild();
    Press(pane.groupsBefore[0]);
    CGumpManager::DeletePending();
    // The group press selected message 0 and made the rows. Clearing the selection without a
    // rebuild leaves Shift no first message to stretch from, so the handler is called directly for
    // message 1.
    pane.selFirst = pane.selLast = -1;
    shell.modifiers = {false, true, false};
    pane.OnMessagePressed(1);
    EXPECT_EQ(pane.selFirst, -1);
    // A selection past the end of a shorter list opens nothing.
    pane.selFirst = pane.selLast = 9;
    // Index 9 names none of the three messages, so no group is opened and both group rows stay in
    // the first table.
    pane.Rebuild();
    EXPECT_TRUE(pane.messageRows.empty());
    EXPECT_EQ(pane.groupsBefore.size(), 2u);
    EXPECT_EQ(window->commands.size(), 1u);
}

// The range is the number of rows that do not fit, times 18, and at least 1. Only whole rows count
// as fitting: 100 pixels hold 5, so 6 rows give 18 and 10 rows give 90. With 5 rows in 90 pixels
// the difference is 0 and the result 1.
TEST(MailListPaneRange, WholeRowsAndAtLeastOne)
{
    struct Case {
        int rows, innerHeight, range;
    } cases[] = {
        {0, 100, 1}, {5, 90, 1}, {6, 90, 18}, {6, 100, 18}, {10, 100, 90}, {10, 90, 90}, {11, 91, 108},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailListPane::ScrollRangeFor(c.rows, c.innerHeight), c.range)
            << c.rows << " rows in " << c.innerHeight;
}

TEST_F(MailPanes, ALongListScrollsInWholeRows)
{
    std::vector<Mail> mail;
    static const char* const names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
                                        "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"};
    for (const char* name : names)
        mail.push_back({name, "s"});
    SetMail(mail);
    auto* window = new PaneWindow(300, false);
    MessageListBox& pane = *window->messageList;
    const int innerHeight = pane.inner.bottom - pane.inner.top;
    // Twenty groups and the heading.
    EXPECT_EQ(pane.scrollRange, MailListPane::ScrollRangeFor(21, innerHeight));
    // This also rules out the smallest range of 1, which a list that fits would have.
    EXPECT_EQ(pane.scrollRange % 18, 0);
    const size_t shown = Rows(pane).size();
    EXPECT_LT(shown, 20u) << "only the rows that fit are made";
    EXPECT_EQ(Rows(pane).front(), "[1 Message from A]");

    // The first argument is the direction, 1 for down and 0 for up, and a step is one row. The
    // second step up below starts at 0 already.
    pane.ScrollStep(1, nullptr);
    EXPECT_EQ(pane.scrollOffset, 18);
    EXPECT_EQ(Rows(pane).front(), "[1 Message from B]");
    pane.ScrollStep(0, nullptr);
    pane.ScrollStep(0, nullptr);
    EXPECT_EQ(pane.scrollOffset, 0) << "held at the top";

    // The thumb half way down the track: half the range, cut to a whole row.
    pane.ScrollTo(50, 100, nullptr);
    // The division by 18 drops the part of a row: a range of 90 would give 45, then 2 whole rows,
    // then an offset of 36.
    EXPECT_EQ(pane.scrollOffset, pane.scrollRange / 2 / 18 * 18);
    pane.ScrollTo(100, 100, nullptr);
    EXPECT_EQ(pane.scrollOffset, pane.scrollRange);
    pane.ScrollStep(1, nullptr);
    EXPECT_EQ(pane.scrollOffset, pane.scrollRange) << "held at the bottom";
    EXPECT_EQ(Rows(pane).back(), "[1 Message from T]");
    pane.ScrollTo(10, 0, nullptr);
    EXPECT_EQ(pane.scrollOffset, pane.scrollRange) << "an empty track moves nothing";
    for (const auto* table : {&pane.groupsBefore, &pane.groupsAfter})
        for (const MessageGroupRowGump* row : *table) {
            EXPECT_GE(row->y, pane.inner.top + 18);
            EXPECT_LE(row->y + 18, pane.inner.bottom);
        }
}

TEST_F(MailPanes, AddressRowsShowNameAndIdAndSelectOnAPress)
{
    // An id is shown in brackets after the name, except when it is empty or the control character
    // 1 that marks a group.
    SetAddresses({{"Staff", "\1"}, {"Ann", "77"}, {"Bo", ""}, {"Cy", "guild hall"}});
    auto* window = new PaneWindow(300, true);
    AddressListBox& pane = *window->addressList;
    std::vector<std::string> texts;
    for (const AddressRowGump* row : pane.rows)
        texts.push_back(TextOf(row->box));
    EXPECT_EQ(texts, (std::vector<std::string>{"Staff", "Ann (77)", "Bo", "Cy (guild hall)"}));
    EXPECT_EQ(pane.scrollRange, 1);
    EXPECT_EQ(pane.selected, -1);

    Press(pane.rows[1]);
    EXPECT_EQ(pane.selected, 1);
    ASSERT_EQ(pane.rows.size(), 4u);
    EXPECT_TRUE(pane.rows[1]->selected);
    EXPECT_TRUE(pane.rows[1]->box->highlight);
    EXPECT_FALSE(pane.rows[0]->selected);
    EXPECT_TRUE(window->commands.empty());
}

TEST_F(MailPanes, ALongAddressBookScrollsAndStopsAtFiveHundredRows)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Counting from 1000 keeps the names at five characters and in order, so the row number can be
    // read from the name: the 500th is N1499.
    for (int i = 0; i < 520; ++i)
        entries.emplace_back("N" + std::to_string(1000 + i), "");
    SetAddresses(entries);
    auto* window = new PaneWindow(300, true);
    AddressListBox& pane = *window->addressList;
    const int innerHeight = pane.inner.bottom - pane.inner.top;
    // No row is added for a heading here, unlike in the message pane, where twenty groups counted
    // as 21.
    EXPECT_EQ(pane.scrollRange, MailListPane::ScrollRangeFor(500, innerHeight));
    EXPECT_EQ(TextOf(pane.rows.front()->box), "N1000");
    pane.ScrollTo(100, 100, nullptr);
    ASSERT_FALSE(pane.rows.empty());
    EXPECT_EQ(TextOf(pane.rows.back()->box), "N1499");
    EXPECT_LE(pane.rows.back()->y + 18, pane.inner.bottom);
}

} // namespace
