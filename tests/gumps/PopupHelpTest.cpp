// The popup help window: the language default, persistent and sticky windows, and its pane; and
// the Unicode notice box, which a right click, Esc or closing all windows leaves open.
#include "GumpFixture.h"

#include "gumps/DesktopLayout.h"
#include "gumps/HTMLBox.h"
#include "gumps/HelpTextGump.h"
#include "gumps/UnicodeYesNoGump.h"

#include <algorithm>

namespace {

// Drives the server help window through ShowServerHelpText and the option flags that decide
// whether, where and how often it opens, and then the Unicode notice box. The fixture holds the
// shared state: it resets the help state around a test and keeps a copy of the options, from which
// four help settings are put back. The tests set those options first, because the show call and
// the language default read them. Windows go through CGumpManager, so a test flushes pending
// deletions before it looks up which window is left.
class PopupHelp : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        ResetServerHelp();
        saved = Options::state();
    }
    void TearDown() override
    {
        ResetServerHelp();
        Options::State& o = Options::state();
        o.PopupHelpEnabled = saved.PopupHelpEnabled;
        o.PopupHelpConfigured = saved.PopupHelpConfigured;
        o.PopupHelpSticky = saved.PopupHelpSticky;
        o.PopupHelpPersistant = saved.PopupHelpPersistant;
        GumpFixture::TearDown();
    }
    // The client as started on a desktop in that locale (empty: none).
    void startIn(const std::string& locale)
    {
        LanguageManager::reset();
        // The lookup stands in for the process environment: it answers for LANG alone, and an
        // empty locale gives null, as an unset variable would. The string is captured by value, so
        // the pointer returned points into the lambda's own copy.
        LanguageManager::startup([locale](const char* name) -> const char* {
            return std::string(name) == "LANG" && !locale.empty() ? locale.c_str() : nullptr;
        });
    }
    Options::State saved;
};

struct LanguageCase {
    const char* locale;
    bool configured;
    int enabledBefore;
    int enabledAfter;
};

class PopupHelpLanguage : public PopupHelp, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(PopupHelpLanguage, TheLanguageDecidesUnlessTheConfigurationDid)
{
    const LanguageCase& c = GetParam();
    startIn(c.locale);
    // Both options are set before the call because SetDefaultServerHelp reads the one and may
    // overwrite the other.
    Options::state().PopupHelpConfigured = c.configured;
    Options::state().PopupHelpEnabled = static_cast<uint8_t>(c.enabledBefore);
    SetDefaultServerHelp();
    EXPECT_EQ(Options::state().PopupHelpEnabled, c.enabledAfter);
    // The check runs once.
    Options::state().PopupHelpEnabled = 7;
    // 7 is neither of the values the default writes, so a second run would show. This tells
    // something in the unconfigured cases; with the configuration set, even a first run leaves the
    // value alone.
    SetDefaultServerHelp();
    EXPECT_EQ(Options::state().PopupHelpEnabled, 7);
}

// Unconfigured, the locale overrules the value before: none turns 1 into 0, German turns 0 into 1.
// Configured, 1 and 0 stay as they were.
INSTANTIATE_TEST_SUITE_P(Languages, PopupHelpLanguage,
                         ::testing::Values(LanguageCase{"", false, 1, 0},
                                           LanguageCase{"de_DE.UTF-8", false, 0, 1},
                                           LanguageCase{"", true, 1, 1},
                                           LanguageCase{"de_DE.UTF-8", true, 0, 0}));

struct WindowCase {
    const char* name;
    bool persistent, sticky;
    int secondX, secondY; // where the second text's window is
    bool firstKept;
};

class PopupHelpWindows : public PopupHelp, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(PopupHelpWindows, ASecondTextIsDroppedOrReplacesTheFirst)
{
    const WindowCase& c = GetParam();
    // Marked as configured so that the language default leaves the enabled flag at 1; without this
    // the English default would show no window.
    Options::state().PopupHelpConfigured = true;
    Options::state().PopupHelpEnabled = 1;
    Options::state().PopupHelpPersistant = c.persistent;
    Options::state().PopupHelpSticky = c.sticky;
    shell.pointerX = 300;
    shell.pointerY = 200;
    ShowServerHelpText(u"first");
    auto* first = static_cast<HelpTextGump*>(CGumpManager::GetHelpTextGump());
    ASSERT_NE(first, nullptr);
    // A window that is not sticky opens 80 left of and 50 above the pointer: 300 - 80 = 220, 200 -
    // 50 = 150. A sticky one not yet dragged opens at the pointer itself.
    EXPECT_EQ(first->x, c.sticky ? 300 : 220);
    EXPECT_EQ(first->y, c.sticky ? 200 : 150);
    // The player drags it by its pane, 10 right and 20 down.
    first->pane->OnLButtonDown(20, 20);
    first->pane->OnMouseDrag(30, 40);
    first->pane->OnLButtonUp(30, 40);
    shell.pointerX = 400;
    shell.pointerY = 300;
    ShowServerHelpText(u"second");
    // A replaced window goes with the pending deletions, so the lookup after this finds the one
    // that stays.
    CGumpManager::DeletePending();
    CGump* now = CGumpManager::GetHelpTextGump();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now == first, c.firstKept);
    EXPECT_EQ(now->x, c.secondX);
    EXPECT_EQ(now->y, c.secondY);
}

// Persistent keeps the first window where the drag left it: 220 + 10, 150 + 20. Replaced follows
// the new pointer: 400 - 80, 300 - 50. Sticky opens a new window at the dragged place: 300 + 10,
// 200 + 20. The names become part of the test names, hence underscores and no spaces.
INSTANTIATE_TEST_SUITE_P(Options, PopupHelpWindows,
                         ::testing::Values(WindowCase{"persistent", true, false, 230, 170, true},
                                           WindowCase{"replaced_at_pointer", false, false, 320, 250, false},
                                           WindowCase{"sticky_where_dragged", false, true, 310, 220, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The place a sticky window opens at is the layout's help position: written with the layout and
// read back from it in the next session.
TEST_F(PopupHelp, TheStickyPlaceIsSavedAndRestoredWithTheLayout)
{
    Options::state().PopupHelpConfigured = true;
    Options::state().PopupHelpEnabled = 1;
    Options::state().PopupHelpPersistant = 0;
    Options::state().PopupHelpSticky = 1;
    shell.pointerX = 300;
    shell.pointerY = 200;
    ShowServerHelpText(u"first");
    auto* window = static_cast<HelpTextGump*>(CGumpManager::GetHelpTextGump());
    ASSERT_NE(window, nullptr);
    window->pane->OnLButtonDown(20, 20);
    window->pane->OnMouseDrag(45, 35);
    window->pane->OnLButtonUp(45, 35);
    const DesktopFile saved = DesktopLayout::CollectDesktop();
    const auto help = std::find_if(saved.records.begin(), saved.records.end(),
                                   [](const DesktopRecord& d) { return d.kind == DSK_HELPTEXT; });
    ASSERT_NE(help, saved.records.end());
    // The drag from 20,20 to 45,35 moves the window by 25 and 15 from 300,200.
    EXPECT_EQ(help->x, 325);
    EXPECT_EQ(help->y, 215);

    // The next session: nothing dragged yet, the layout names the place.
    CGumpManager::CloseAllGumps();
    CGumpManager::DeletePending();
    // Without this the place dragged to above, 325,215, could stand in for the one the layout
    // names.
    ResetServerHelp();
    DesktopLayout::Reset();
    DesktopFile next;
    next.hasSerial = true;
    DesktopRecord place;
    place.kind = DSK_HELPTEXT;
    place.x = 40;
    place.y = 50;
    next.records.push_back(place);
    ASSERT_TRUE(DesktopLayout::LoadDesktop(next));
    ShowServerHelpText(u"second");
    CGump* reopened = CGumpManager::GetHelpTextGump();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->x, 40);
    EXPECT_EQ(reopened->y, 50);
    DesktopLayout::Reset();
}

TEST_F(PopupHelp, AnEnglishClientShowsNoHelpWithoutTheKey)
{
    // No option is set here, so the language default decides and the text is dropped.
    ShowServerHelpText(u"text");
    EXPECT_EQ(CGumpManager::GetHelpTextGump(), nullptr);
}

TEST_F(PopupHelp, ALongTextScrollsInsideTheSmallWindow)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"word ";
    auto* g = new HelpTextGump(10, 10, HelpTextGump::WIDTH, HelpTextGump::HEIGHT, text);
    EXPECT_GT(g->pane->scrollRange, 0);
    EXPECT_EQ(g->pane->scrollPos, 0);
    EXPECT_LT(g->scrollBar->x, g->pane->x);
    g->ScrollStep(1, nullptr);
    // One step moves the pane's text by 18.
    EXPECT_EQ(g->pane->scrollPos, 18);
    EXPECT_FALSE(ChatGetHelpTextFont());
}

TEST_F(PopupHelp, TheNoticeBoxStaysOpenUntilItsButton)
{
    auto* notice = new CUnicodeYesNoGump(u"<B>notice</B>", CloseGumpCallback, nullptr);
    CGumpManager::AddGump(notice, nullptr);
    EXPECT_EQ(notice->x, 120);
    EXPECT_EQ(notice->y, 90);
    ASSERT_NE(notice->box, nullptr);
    EXPECT_EQ(notice->box->x, 25);
    EXPECT_EQ(notice->box->width, 350);
    notice->OnRButtonUp(5, 5);
    notice->OnEscape();
    CGumpManager::CloseAllGumps();
    // Flushed before the check, so that a close merely queued by the three calls above would show
    // as a missing window.
    CGumpManager::DeletePending();
    EXPECT_NE(CGumpManager::FindGumpByName("YesNo gump"), nullptr);
    EXPECT_EQ(CYesNoGump::Current(), nullptr);
    notice->yesButton->OnLButtonDown(1, 1);
    notice->yesButton->OnLButtonUp(1, 1);
    CGumpManager::DeletePending();
    // Looked up by name, since the pointer is no longer valid once the button's close has been
    // carried out.
    EXPECT_EQ(CGumpManager::FindGumpByName("YesNo gump"), nullptr);
}

} // namespace
