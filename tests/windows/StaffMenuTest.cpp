// The staff's command menu on the page-call window: the "&" marks of its texts, the menu opened
// by the right button with its submenus and separators, picked with the mouse or by the marked
// letters, and what each path sends; closing it without a pick sends nothing.
#include "windows/WindowFixture.h"

#include "net/StaffMessages.h"
#include "testshard/PeripheryFixtures.h"
#include "windows/PopupListGump.h"
#include "windows/StaffQueue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace ts = testshard;

// 0x777 is 1911 in decimal, the form in which the staff commands carry it, so the tests look for
// "=go #1911".
constexpr uint32_t CALLER = 0x00000777;

// The expected letter is in lower case whatever case the text has, and 0 where the text marks
// none.
struct MarkCase {
    const char* text;
    const char* shown;
    char letter;
};

class MenuMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MenuMarks, TheMarkIsHiddenAndNamesTheLetter)
{
    const MarkCase& c = GetParam();
    EXPECT_EQ(CPopupListGump::ShownText(c.text), c.shown);
    EXPECT_EQ(CPopupListGump::Mnemonic(c.text), c.letter);
}

// The letter is the one behind the mark, not the first of the text: "Macroer - &Not Macroing"
// answers to n, not m. A doubled mark shows one "&" and names no letter, and a mark with nothing
// behind it is dropped.
INSTANTIATE_TEST_SUITE_P(Marks, MenuMarks,
                         ::testing::Values(MarkCase{"&Find Player", "Find Player", 'f'},
                                           MarkCase{"Improper H&ousing", "Improper Housing", 'o'},
                                           MarkCase{"Macroer - &Not Macroing", "Macroer - Not Macroing", 'n'},
                                           MarkCase{"Salt && Pepper", "Salt & Pepper", 0},
                                           MarkCase{"Goto Scene", "Goto Scene", 0},
                                           MarkCase{"Dangling&", "Dangling", 0}));

class StaffMenuTest : public WindowFixture {
protected:
    // The queue's state outlives a test, so it is reset before the services are pointed at its
    // messages. The page is then opened by delivering a call, the way the client gets one, and the
    // last sent() drops what that produced, so each test sees its own messages from the start.
    void SetUp() override
    {
        WindowFixture::SetUp();
        StaffQueue::state() = StaffQueue::State{};
        StaffMessages::SetServices(&StaffQueue::state().messages);
        ts::PageCallFixture c;
        c.callId = 42;
        c.customerSerial = CALLER;
        c.name = "Ann";
        c.sameShard = true;
        c.tag = "ABC";
        c.text = u"Stuck";
        deliver(ts::PageCallMessage(c));
        page = StaffQueue::state().pageWindow;
        ASSERT_NE(page, nullptr);
        sent();
    }
    // The services and the page pointer are cleared before the base fixture goes down, so that the
    // shared state does not carry this test's window into the next one.
    void TearDown() override
    {
        StaffMessages::SetServices(nullptr);
        StaffQueue::state().pageWindow = nullptr;
        WindowFixture::TearDown();
    }

    // The right button on the page, as the mouse manager hands it over.
    CPopupListGump* openMenu()
    {
        // The pointer is in screen coordinates and the button press in the page's own. With the
        // page at (10, 10), its point (30, 40) is the screen's (40, 50).
        shell.pointerX = 40;
        shell.pointerY = 50;
        CGumpManager::SetCapture(page);
        page->OnRButtonDown(30, 40);
        return CPopupListGump::Current();
    }
    // A click on a row whose shown text is `text`, in the menu (level 0) or its submenu (1).
    static void clickRow(CPopupListGump& menu, int level, const std::string& text)
    {
        // Rows are tried from the top until RowRect gives an empty rectangle, whose right edge of
        // 0 means there is no such row; 32 merely bounds the loop. A text that is not found fails
        // the test instead of passing unnoticed.
        for (int row = 0; row < 32; ++row) {
            const render::Rect r = menu.RowRect(level, row);
            if (r.right == 0)
                break;
            // RowAt has to lead back to the same level and row, so the point that is clicked is
            // one the menu itself resolves to this row, not just one inside its rectangle.
            int hitLevel = -1, hitRow = -1;
            if (menu.RowAt(r.left + 3, r.top + 2, hitLevel, hitRow) && hitLevel == level && hitRow == row &&
                rowText(level, row, menu) == text) {
                // The pointer moves onto the row before the button goes down, as it would with a
                // real mouse.
                menu.OnMouseDrag(r.left + 3, r.top + 2);
                menu.OnLButtonDown(r.left + 3, r.top + 2);
                return;
            }
        }
        ADD_FAILURE() << "no row " << text;
    }
    // The menu's items are built anew and indexed by row, separators included. Level 1 needs an
    // open submenu: OpenSubmenu() is used as an index, and it is -1 while none is open.
    static std::string rowText(int level, int row, const CPopupListGump& menu)
    {
        const std::vector<PopupListItem> items = StaffQueue::MenuItems();
        if (level == 0)
            return size_t(row) < items.size() ? CPopupListGump::ShownText(items[size_t(row)].text) : "";
        const std::vector<PopupListItem>& sub = items[size_t(menu.OpenSubmenu())].submenu;
        return size_t(row) < sub.size() ? CPopupListGump::ShownText(sub[size_t(row)].text) : "";
    }
    // Each character is widened to a zero byte and itself, as speech carries it: "=go" becomes 00
    // 3D 00 67 00 6F. The text may stand anywhere in a message.
    static bool speaks(const std::vector<Bytes>& messages, const std::string& text)
    {
        Bytes wide;
        for (char c : text) {
            wide.push_back(0);
            wide.push_back(uint8_t(c));
        }
        return std::any_of(messages.begin(), messages.end(), [&](const Bytes& m) {
            return std::search(m.begin(), m.end(), wide.begin(), wide.end()) != m.end();
        });
    }

    // The window that SetUp's call opened. Comparing it with the queue's pageWindow tells whether
    // that page is still the one shown.
    CPageCallBox* page = nullptr;
};

TEST_F(StaffMenuTest, TheMenuOpensAtThePointerWithItsSubmenusAndSeparators)
{
    CPopupListGump* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(std::pair(menu->x, menu->y), std::pair(40, 50));
    EXPECT_EQ(CGumpManager::GetCapture(), menu);
    const std::vector<PopupListItem> items = StaffQueue::MenuItems();
    std::vector<std::string> top;
    // Separators take up rows of their own, so Player is row 0, Done row 2 and Close row 4. The
    // submenu numbers expected in these tests count the same way.
    for (const PopupListItem& item : items)
        top.push_back(item.separator ? "-" : item.text);
    EXPECT_EQ(top, (std::vector<std::string>{"&Player", "-", "&Done", "-", "&Close"}));
    EXPECT_EQ(items[2].submenu.size(), 15u) << "thirteen resolutions, a separator and the escalation";
    EXPECT_TRUE(items[2].submenu[13].separator);
    EXPECT_EQ(items[2].submenu[14].id, StaffQueue::ESCALATE);
    EXPECT_EQ(menu->OpenSubmenu(), -1);
    // A row with a submenu only opens it; nothing goes out until a row inside is picked.
    clickRow(*menu, 0, "Player");
    EXPECT_EQ(menu->OpenSubmenu(), 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(StaffMenuTest, APlayerCommandByMouseLeavesThePageOpen)
{
    CPopupListGump* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The submenu has to be opened first, as its rows exist only while it is open.
    clickRow(*menu, 0, "Player");
    clickRow(*menu, 1, "Find Player");
    // Closed windows are removed by DeletePending, so it runs before the test looks at what is
    // left.
    CGumpManager::DeletePending();
    EXPECT_EQ(CPopupListGump::Current(), nullptr);
    EXPECT_TRUE(speaks(sentWithId(0xAD), "=go #1911"));
    EXPECT_EQ(StaffQueue::state().pageWindow, page);
}

TEST_F(StaffMenuTest, AResolutionByItsLettersClosesTheCall)
{
    CPopupListGump* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The first letter opens the Done submenu, and the second is then looked up among that
    // submenu's rows. The capital S shows that the case of the typed key does not matter.
    menu->OnKey('d');
    EXPECT_EQ(menu->OpenSubmenu(), 2);
    menu->OnKey('S');
    CGumpManager::DeletePending();
    const std::vector<Bytes> out = sent();
    // A text command is its id, a two-byte length with the high byte first, a type, the text and a
    // closing zero. The length counts the whole message, here 6, and is filled in once the bytes
    // are there.
    Bytes resolve{0x12, 0, 0, 0xDB, '2', 0};
    resolve[2] = uint8_t(resolve.size());
    // The resolution is searched for among the messages, because closing a call sends others
    // beside it.
    EXPECT_NE(std::find(out.begin(), out.end(), resolve), out.end());
    EXPECT_EQ(StaffQueue::state().pageWindow, nullptr);
}

TEST_F(StaffMenuTest, TheKeysWalkTheRowsAndEscapeStepsBack)
{
    CPopupListGump* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->OnKey(GUMP_KEY_DOWN); // &Player
    menu->OnKey(GUMP_KEY_DOWN); // over the separator to &Done
    menu->OnKey(GUMP_KEY_RIGHT);
    EXPECT_EQ(menu->OpenSubmenu(), 2);
    menu->OnKey(27);
    EXPECT_EQ(menu->OpenSubmenu(), -1) << "Escape closes the submenu first";
    // The selection is still on Done after Escape, so one Down passes the separator at row 3 and
    // lands on Close at row 4.
    menu->OnKey(GUMP_KEY_DOWN); // &Close
    menu->OnKey(13);
    CGumpManager::DeletePending();
    EXPECT_EQ(StaffQueue::state().pageWindow, nullptr);
    EXPECT_TRUE(sent().empty()) << "Close only forgets the window";
}

TEST_F(StaffMenuTest, AClickOutsideOrEscapeClosesItWithNothingSent)
{
    // Both ways run on the same page: closing the menu leaves the page as it was, so the second
    // round can open the menu again.
    for (bool byKey : {false, true}) {
        CPopupListGump* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        if (byKey)
            menu->OnKey(27);
        else
            menu->OnLButtonDown(menu->width + 50, menu->height + 50);
        CGumpManager::DeletePending();
        EXPECT_EQ(CPopupListGump::Current(), nullptr);
        // The menu may be deleted by now, so its pointer is compared and not followed.
        EXPECT_NE(CGumpManager::GetCapture(), menu);
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(StaffQueue::state().pageWindow, page);
    }
}

} // namespace
