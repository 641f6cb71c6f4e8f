// The item-property windows over the demo world: the property window's timing per mode on a driven
// clock, where it takes the mouse, its mode stepping and saved position, and the inline label's
// text rules (ten entries, arguments, the abort marker, text blocks) and its refusal to hang on an
// item whose container has no window.
#include "gumps/WorldGumpFixture.h"

#include "core/UnicodeString.h"
#include "datakit/LanguageFormats.h"
#include "gumps/BarkGump.h"
#include "gumps/HTMLBox.h"
#include "gumps/TextManager.h"
#include "render/UnicodeFont.h"
#include "windows/ItemPropGump.h"
#include "windows/NewItemPropGump.h"
#include "world/ItemPropManager.h"

#include <algorithm>

namespace {

using IPM = CItemPropManager;

// Answers the property window's questions about the last press from plain fields, so a test
// decides which object counts as pressed by setting serial. Until then the serial is 0, and the
// point stays at (300, 200).
class PressServices : public NullItemPropWindowServices {
public:
    uint32_t lastPressSerial() override { return serial; }
    void lastPressPoint(int& px, int& py) override
    {
        px = x;
        py = y;
    }
    uint32_t serial = 0;
    int x = 300, y = 200;
};

// Puts two items beside the player: a, an ale with four property lines, and b, a crate with two.
// The property cache, the window state and the feature flags are static and outlive a test, so
// both SetUp and TearDown clear them.
class ItemPropWindows : public WorldGumpFixture {
protected:
    void SetUp() override
    {
        WorldGumpFixture::SetUp();
        makePlayer(datakit::DemoWorld::CENTRE_X, datakit::DemoWorld::CENTRE_Y, 0);
        ClientFeatureFlags::state().itemProperties = 1;
        IPM::state().cache.clear();
        IPM::state().pending.clear();
        CNewItemPropGump::Reset();
        CNewItemPropGump::SetServices(&press);
        TextManager::shutdown();
        a = item(0x100, datakit::DemoWorld::ALE, datakit::DemoWorld::CENTRE_X + 1,
                 datakit::DemoWorld::CENTRE_Y);
        b = item(0x101, datakit::DemoWorld::CRATE, datakit::DemoWorld::CENTRE_X + 2,
                 datakit::DemoWorld::CENTRE_Y);
        // The line counts differ on purpose of the timing rows: the 5000 ms single-click row
        // relies on a having four lines.
        store(itemSerial(0x100), 4);
        store(itemSerial(0x101), 2);
    }
    void TearDown() override
    {
        // The services pointer leads into this fixture object, so it has to be taken back before
        // the fixture is destroyed.
        CNewItemPropGump::SetServices(nullptr);
        CNewItemPropGump::Reset();
        IPM::state().cache.clear();
        IPM::state().pending.clear();
        ClientFeatureFlags::Reset();
        TextManager::shutdown();
        WorldGumpFixture::TearDown();
    }
    // Fills the cache the way a finished request would: forget the old lines, add one per call,
    // then mark the request done. With lines = 4 the text ids are 500000 to 500003.
    static void store(uint32_t serial, int lines)
    {
        IPM::Forget(serial);
        for (int i = 0; i < lines; ++i)
            IPM::StoreProperties(serial, 1, 500000 + uint32_t(i), nullptr);
        IPM::RequestDone(serial);
    }
    // Moves the clock in 50 ms steps and updates the window after each, so a deadline is noticed
    // in the step that reaches it. A time that is no multiple of 50 is rounded up: 60 advances the
    // clock by 100. Zero does nothing.
    void tick(int ms)
    {
        for (int t = 0; t < ms; t += 50) {
            GumpServicesScope::clock += 50;
            // Looked up afresh in each step rather than held, because a window may be absent or
            // may go away between updates.
            if (CNewItemPropGump* w = CNewItemPropGump::Find())
                w->Update();
        }
    }
    // The serial the open window shows, 0 while it is closed.
    uint32_t shown()
    {
        // A minimised window counts as closed just like an absent one, and current is not
        // consulted in either case.
        CNewItemPropGump* w = CNewItemPropGump::Find();
        return w && !w->minimised ? CNewItemPropGump::state().current : 0;
    }

    PressServices press;
    CDynamicObj* a = nullptr;
    CDynamicObj* b = nullptr;
};

// One step of a timing script: hover over a (or b), leave, click a, or let time pass; then what
// the window shows.
struct PropStep {
    char what; // 'a', 'b' hover; 'l' leave; 'c' click on a; 't' time
    // Read by the 't' steps alone; the other steps take no time and carry 0.
    int ms;
    char expect; // 'a', 'b' shown, '-' closed
};

// The modes are written as numbers here: 0 is At Icon, 1 Always Up, 2 Follow Mouse and 3 Single
// Click. The steps run in order on one window, so what a step expects depends on those before it.
struct TimingCase {
    // Becomes part of the test's name, so it must be unique in the table and hold letters, digits
    // and underscores only.
    const char* label;
    int mode;
    std::vector<PropStep> steps;
};

class PropWindowTiming : public ItemPropWindows, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(PropWindowTiming, OpensAndClosesOnTheDrivenClock)
{
    CNewItemPropGump::SetMode(GetParam().mode, false);
    // The pointer is not kept; from here on the window is reached through Find, which the next
    // line checks.
    new CNewItemPropGump(-1, -1);
    ASSERT_NE(CNewItemPropGump::Find(), nullptr);
    press.serial = itemSerial(0x100);
    int step = 0;
    for (const PropStep& s : GetParam().steps) {
        // A hover and a click make the same call and differ in its second argument, true for the
        // click. A letter not listed falls through to the default and passes time.
        switch (s.what) {
        case 'a':
            CNewItemPropGump::ShowFor(itemSerial(0x100), false, true);
            break;
        case 'b':
            CNewItemPropGump::ShowFor(itemSerial(0x101), false, true);
            break;
        case 'l':
            CNewItemPropGump::Hide();
            break;
        case 'c':
            CNewItemPropGump::ShowFor(itemSerial(0x100), true, true);
            break;
        default:
            tick(s.ms);
        }
        // '-' becomes 0, the value shown() gives for a closed window.
        const uint32_t want = s.expect == 'a' ? itemSerial(0x100) : s.expect == 'b' ? itemSerial(0x101) : 0;
        EXPECT_EQ(shown(), want) << "step " << step;
        ++step;
    }
}

// The hover delay is 400 ms: still closed at 350, open 50 later. Going from a to b after 200 ms
// starts it again, so b is closed 350 ms after its own hover and opens at 400. Hovering a again
// after 200 ms does not, so a opens after 200 more. In Single Click 500 ms of hovering open
// nothing; the click opens at once, leaving does not close, and the window goes at 4950 + 50 =
// 5000 ms. Leaving at 300 ms cancels the pending opening.
INSTANTIATE_TEST_SUITE_P(
    Modes, PropWindowTiming,
    ::testing::Values(
        TimingCase{
            "follow_mouse_after_400ms", 2, {{'a', 0, '-'}, {'t', 350, '-'}, {'t', 50, 'a'}, {'l', 0, '-'}}},
        TimingCase{"at_icon_restarts_for_another_serial",
                   0,
                   {{'a', 0, '-'}, {'t', 200, '-'}, {'b', 0, '-'}, {'t', 350, '-'}, {'t', 50, 'b'}}},
        TimingCase{"at_icon_same_serial_keeps_the_first_tick",
                   0,
                   {{'a', 0, '-'}, {'t', 200, '-'}, {'a', 0, '-'}, {'t', 200, 'a'}}},
        TimingCase{"always_up_at_once_and_stays", 1, {{'a', 0, 'a'}, {'l', 0, 'a'}, {'b', 0, 'b'}}},
        TimingCase{
            "single_click_four_lines_5000ms",
            3,
            {{'a', 0, '-'}, {'t', 500, '-'}, {'c', 0, 'a'}, {'l', 0, 'a'}, {'t', 4950, 'a'}, {'t', 50, '-'}}},
        TimingCase{"hover_leaving_before_the_delay",
                   2,
                   {{'a', 0, '-'}, {'t', 300, '-'}, {'l', 0, '-'}, {'t', 500, '-'}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ItemPropWindows, OnlyTheAlwaysUpWindowTakesTheMouse)
{
    for (int mode : {0, 1, 2, 3}) {
        CNewItemPropGump::SetMode(mode, false);
        auto* w = new CNewItemPropGump(-1, -1);
        press.serial = itemSerial(0x100);
        // Single Click needs the click argument to open, so mode 3 passes true where the others
        // pass a hover.
        CNewItemPropGump::ShowFor(itemSerial(0x100), mode == 3, true);
        tick(400);
        // Repeats the hover once the 400 ms have passed. The serial is the same, so the delay is
        // not started again.
        CNewItemPropGump::ShowFor(itemSerial(0x100), mode == 3, true);
        ASSERT_FALSE(w->minimised) << mode;
        // The centre is tried, a point well inside the window, so a refusal comes from the mode
        // and not from missing the window.
        EXPECT_EQ(w->HitTest(w->width / 2, w->height / 2), mode == 1) << mode;
        // The window is removed before the next mode builds its own, so Find never has two to
        // choose from.
        delete w;
    }
}

TEST_F(ItemPropWindows, FourDoubleClicksOnTheIconComeBackToTheStartingModeAndSaveEach)
{
    CNewItemPropGump::SetMode(CNewItemPropGump::FOLLOW_MOUSE, false);
    auto* w = new CNewItemPropGump(-1, -1);
    std::vector<std::string> saved;
    for (int i = 0; i < 4; ++i) {
        auto* icon = new CItemPropertiesIconGump(40, 40, w);
        CGumpManager::AddGump(icon, nullptr);
        // Two presses and releases at one point, with the clock standing still between them, make
        // the double click that steps the mode.
        icon->OnLButtonDown(2, 2);
        icon->OnLButtonUp(2, 2);
        icon->OnLButtonDown(2, 2);
        icon->OnLButtonUp(2, 2);
        // Read within the loop, so the option is seen to be written at each step and not just at
        // the end.
        saved.push_back(Options::state().ItemPropsMode);
        // DeleteLater only queues the icon; DeletePending carries it out, so the next round starts
        // with a fresh icon and no half-finished click.
        CGumpManager::DeleteLater(icon);
        CGumpManager::DeletePending();
    }
    // The mode goes up by one and wraps after 3: from Follow Mouse (2) to 3, 0, 1 and back to 2.
    EXPECT_EQ(saved, (std::vector<std::string>{"Single Click", "At Icon", "Always Up", "Follow Mouse"}));
    EXPECT_EQ(CNewItemPropGump::state().mode, CNewItemPropGump::FOLLOW_MOUSE);
}

// The window and its companion icon move alike: only a press that goes more than 4 pixels is a
// drag, the place it leaves them at is the saved position, and its release steps no mode.
struct PropDrag {
    const char* label;
    bool icon;
    // How far the drag goes to the right, in pixels; the vertical position never changes.
    int dx;
    bool moves;
};

class PropWindowDrag : public ItemPropWindows, public ::testing::WithParamInterface<PropDrag> {};

TEST_P(PropWindowDrag, MovesOnlyPastFourPixelsAndKeepsThePlace)
{
    const PropDrag& row = GetParam();
    CNewItemPropGump::SetMode(CNewItemPropGump::FOLLOW_MOUSE, false);
    auto* w = new CNewItemPropGump(200, 150);
    // Window and icon are driven through the same base-class calls, so one body covers both kinds
    // of row.
    CGump* target = w;
    if (row.icon) {
        // The window has to know the icon as its own, and the icon has to be in the gump list.
        w->icon = new CItemPropertiesIconGump(40, 40, w);
        CGumpManager::AddGump(w->icon, nullptr);
        target = w->icon;
    }
    const int startX = target->x, startY = target->y;
    // The press is at 5, so dx = 3 drags to 8 and stays a click, while dx = 6 drags to 11 and
    // passes the limit of 4.
    target->OnLButtonDown(5, 5);
    target->OnMouseDrag(5 + row.dx, 5);
    target->OnLButtonUp(5 + row.dx, 5);
    EXPECT_EQ(target->x != startX, row.moves);
    EXPECT_EQ(target->y, startY);
    if (row.moves) {
        // The saved position must be the target's own, which for the icon rows is the icon's place
        // and not the window's.
        EXPECT_EQ(CNewItemPropGump::state().savedX, target->x);
        EXPECT_EQ(CNewItemPropGump::state().savedY, target->y);
    }
    EXPECT_EQ(CNewItemPropGump::state().mode, CNewItemPropGump::FOLLOW_MOUSE);
    delete w;
    // Carries out deletions still queued after the window is gone, so no icon is left for the next
    // row.
    CGumpManager::DeletePending();
}

// Distances on either side of the limit, once for the window and once for its icon.
INSTANTIATE_TEST_SUITE_P(Targets, PropWindowDrag,
                         ::testing::Values(PropDrag{"window_3", false, 3, false},
                                           PropDrag{"window_6", false, 6, true},
                                           PropDrag{"icon_3", true, 3, false},
                                           PropDrag{"icon_6", true, 6, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ItemPropWindows, TheSavedPositionIsTheIconsWhileOneStandsInForTheWindow)
{
    int x = -1, y = -1;
    // Without a window the saved place itself is returned, (0, 30) after a reset. Starting x and y
    // at -1 shows that both are written.
    CNewItemPropGump::GetSavedPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 30);
    CNewItemPropGump::SetMode(CNewItemPropGump::AT_ICON, false);
    auto* w = new CNewItemPropGump(-1, -1);
    // The first place is off screen and comes back by the clamp.
    EXPECT_EQ(w->x, shell.width - w->width);
    EXPECT_EQ(w->y, shell.height - w->height);
    // A window without an icon reports its own, already clamped place.
    CNewItemPropGump::GetSavedPosition(x, y);
    EXPECT_EQ(x, w->x);
    EXPECT_EQ(y, w->y);

    CNewItemPropGump::SetMode(CNewItemPropGump::SINGLE_CLICK, false);
    // The icon's place differs from the window's, so the answer tells which of the two was asked.
    w->icon = new CItemPropertiesIconGump(123, 45, w);
    CGumpManager::AddGump(w->icon, nullptr);
    CNewItemPropGump::GetSavedPosition(x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
    // The icon goes with its window.
    ValidatedObject* icon = w->icon;
    // The icon's address was copied first because w cannot be read after this. The registry then
    // tells whether that address still belongs to a live object.
    delete w;
    CGumpManager::DeletePending();
    EXPECT_FALSE(PointerRegistry::state().IsValid(icon));
}

// The window is one of the disposable ones: the close-all command takes it (the next hover makes
// it again), while the close on death spares it by name.
TEST_F(ItemPropWindows, CloseAllTakesTheWindowAndTheCloseOnDeathSparesIt)
{
    CNewItemPropGump::SetMode(CNewItemPropGump::ALWAYS_UP, false);
    CNewItemPropGump::ShowFor(itemSerial(0x100), false, true);
    ASSERT_NE(CNewItemPropGump::Find(), nullptr);
    CGumpManager::CloseTransientGumps();
    // Closing may only queue a window, so the queue is emptied before looking; otherwise a window
    // about to go would pass as spared.
    CGumpManager::DeletePending();
    EXPECT_NE(CNewItemPropGump::Find(), nullptr);
    CGumpManager::CloseAllGumps();
    CGumpManager::DeletePending();
    EXPECT_EQ(CNewItemPropGump::Find(), nullptr);
    // No window exists now, so this call has to create one, and Always Up shows it without a
    // delay.
    CNewItemPropGump::ShowFor(itemSerial(0x101), false, true);
    EXPECT_EQ(shown(), itemSerial(0x101));
}

TEST_F(ItemPropWindows, NothingShowsWithoutTheFeature)
{
    ClientFeatureFlags::state().itemProperties = 0;
    // Always Up would open on the first hover, so an absent window here is due to the feature and
    // not to a delay still running.
    CNewItemPropGump::SetMode(CNewItemPropGump::ALWAYS_UP, false);
    CNewItemPropGump::ShowFor(itemSerial(0x100), false, true);
    EXPECT_EQ(CNewItemPropGump::Find(), nullptr);
}

// Another shard's character list, or the direct-server address cleared, takes the feature away
// under a window already showing an object; the window goes with it and comes back with it.
TEST_F(ItemPropWindows, TheWindowFollowsTheFeatureGoingOffAndOn)
{
    for (int mode :
         {CNewItemPropGump::AT_ICON, CNewItemPropGump::ALWAYS_UP, CNewItemPropGump::FOLLOW_MOUSE}) {
        SCOPED_TRACE(mode);
        CNewItemPropGump::SetMode(mode, false);
        new CNewItemPropGump(-1, -1);
        CNewItemPropGump::ShowFor(itemSerial(0x100), false, true);
        // Well past the 400 ms delay, so the window is open in the two modes that wait as well.
        tick(1000);
        ASSERT_EQ(shown(), itemSerial(0x100));
        // The same window object is followed throughout: losing the feature hides it and does not
        // delete it, so w stays valid.
        CNewItemPropGump* w = CNewItemPropGump::Find();
        EXPECT_TRUE(w->visible);
        ClientFeatureFlags::state().itemProperties = 0;
        // The flag is noticed by the window's Update, so a step of the clock is needed after each
        // change.
        tick(50);
        EXPECT_FALSE(w->visible);
        ClientFeatureFlags::state().itemProperties = 1;
        tick(50);
        EXPECT_TRUE(w->visible);
        delete w;
        // Clears the shared window state, so the next mode starts without this one's object or
        // timing.
        CNewItemPropGump::Reset();
    }
}

// --- the inline label ---------------------------------------------------------------------------

struct LabelCase {
    const char* label;
    std::vector<ItemPropertyEntry> entries;
    // False stands for a list cut off by the abort marker.
    bool valid;
    // The expected body as 8-bit text; WidenBytes turns it into the label's 16-bit characters
    // before comparing.
    std::string body;
};

class PropLabelText : public ItemPropWindows, public ::testing::WithParamInterface<LabelCase> {};

// Keeps the low byte of each character, which is enough for the plain ASCII titles compared here;
// anything above 255 would be cut.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// Each byte of 8-bit text is the character of that number.
std::u16string WidenBytes(const std::string& text)
{
    std::u16string out;
    // The loop variable must be unsigned: where char is signed, byte 0xE9 would widen to 0xFFE9
    // instead of 0x00E9.
    for (unsigned char c : text)
        out.push_back(c);
    return out;
}

TEST_P(PropLabelText, FollowsTheEntryRules)
{
    CItemPropGump* label =
        ShowItemPropertyLabel(a, datakit::DemoTextIds::GREETING, GetParam().entries, GetParam().valid);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Narrow(label->title), "Welcome");
    EXPECT_EQ(label->body, WidenBytes(GetParam().body));
    // The title reaches the journal in the label's hue.
    const auto& journal = TextManager::Journal();
    // Stops here on an empty journal, since front() must not be called on one.
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(Narrow(journal.front().unicodeText), "Welcome");
    EXPECT_EQ(journal.front().hue, CItemPropGump::TEXT_HUE);
    // The lifetime is the same for each row, from an empty body to ten entries.
    EXPECT_EQ(label->Lifetime(), 4000);
}

constexpr uint32_t BLOCK = ItemPropertyEntry::TEXT_BLOCK;

// Makes n entries with one shared argument, their text ids running through five menu words and
// starting over. Entry 5 is "Open" again, as is entry 10.
std::vector<ItemPropertyEntry> PropertyEntries(int n, uint16_t argument)
{
    std::vector<ItemPropertyEntry> out;
    for (int i = 0; i < n; ++i)
        out.push_back({datakit::DemoTextIds::FIRST_MENU_ENTRY + uint32_t(i % 5), argument, ""});
    return out;
}

// Entries stand in brackets, joined by slashes, and a text block goes before them as "Text: ".
// Argument 0xFFFF means none, while 0 is a real value and prints as "Buy: 0". Of eleven entries
// the last would be a third "Open", so a body ending in "Bank" shows that it was dropped. An empty
// block leaves the body empty, without even the "Text: " prefix.
INSTANTIATE_TEST_SUITE_P(
    Entries, PropLabelText,
    ::testing::Values(LabelCase{"eleven_entries_show_ten", PropertyEntries(11, 0xFFFF), true,
                                "[Open/Buy/Sell/Train/Bank/Open/Buy/Sell/Train/Bank]"},
                      LabelCase{"argument_none_and_zero",
                                {{datakit::DemoTextIds::FIRST_MENU_ENTRY, 0xFFFF, ""},
                                 {datakit::DemoTextIds::FIRST_MENU_ENTRY + 1, 0, ""}},
                                true,
                                "[Open/Buy: 0]"},
                      LabelCase{"abort_before_any_entry", {}, false, "[Unidentified]"},
                      LabelCase{"empty_text_block", {{BLOCK, 0, ""}}, true, ""},
                      LabelCase{"text_block_then_entry",
                                {{BLOCK, 0, "hello"}, {datakit::DemoTextIds::FIRST_MENU_ENTRY + 2, 7, ""}},
                                true,
                                "Text: hello [Sell: 7]"},
                      // Text id 0 is an entry like any other: it neither passes for a text block
                      // nor clears the one before it.
                      LabelCase{"text_id_zero_is_an_entry",
                                {{BLOCK, 0, "hello"}, {0, 7, ""}},
                                true,
                                "Text: hello [: 7]"},
                      LabelCase{"text_block_bytes_above_127", {{BLOCK, 0, "caf\xE9"}}, true, "Text: caf\xE9 "}),
    [](const auto& info) { return std::string(info.param.label); });

// The label draws its text with the in-line colour codes on, and only while it draws.
TEST_F(ItemPropWindows, ALabelColoursItsTextByTheInlineCodes)
{
    // The colour switch is global, so it has to be off beforehand for the check at the end to mean
    // anything.
    ASSERT_FALSE(render::UnicodeGetColorCodes());
    CItemPropGump* label =
        ShowItemPropertyLabel(a, datakit::DemoTextIds::GREETING, {{BLOCK, 0, "^Mab^n cd"}}, true);
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->frames.empty());
    const render::Bitmap16& picture = *label->frames[0].bitmap;
    const auto count = [&](render::Pixel colour) {
        return std::count(picture.pixels.begin(), picture.pixels.end(), colour);
    };
    // Pixels are 5 bits per channel: 0x7C00 has just the red bits set and 0x7FFF all fifteen.
    // Asking for more than none keeps the check independent of the glyph shapes.
    EXPECT_GT(count(0x7C00), 0) << "the text after ^M is red";
    EXPECT_GT(count(0x7FFF), 0) << "the text after ^n is white again";
    EXPECT_FALSE(render::UnicodeGetColorCodes());
}

TEST_F(ItemPropWindows, ALabelReplacesTheObjectsOlderOneAndNeverHangsOnAClosedContainer)
{
    CItemPropGump* first =
        ShowItemPropertyLabel(a, datakit::DemoTextIds::GREETING, PropertyEntries(1, 5), true);
    ASSERT_NE(first, nullptr);
    CItemPropGump* second =
        ShowItemPropertyLabel(a, datakit::DemoTextIds::GREETING, PropertyEntries(2, 5), true);
    ASSERT_NE(second, nullptr);
    // The new label is the object's only one, whatever address it was given (the older one's
    // memory is free for it).
    int labels = 0;
    // Counts over the whole gump list, so an older label left there would be found even if the
    // object no longer pointed to it.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        labels += g->IsItemPropGump() ? 1 : 0;
    EXPECT_EQ(labels, 1);
    // The first label had one entry and this one has two, so the count tells the new content from
    // the old.
    EXPECT_EQ(second->entries.size(), 2u);
    EXPECT_EQ(static_cast<CGump*>(a->barks), second);
    EXPECT_EQ(second->Older(), nullptr) << "the object's chain forgot the older label";

    // The ale lies in crate b, for which this test opens no window, so a label would have nothing
    // to hang on.
    CDynamicObj* inside = contained(0x200, datakit::DemoWorld::ALE, itemSerial(0x101));
    ASSERT_NE(inside, nullptr);
    // The earlier labels have already written to the journal, so the check compares with this
    // count and not with zero.
    const size_t journalBefore = TextManager::Journal().size();
    EXPECT_EQ(ShowItemPropertyLabel(inside, datakit::DemoTextIds::GREETING, PropertyEntries(1, 5), true),
              nullptr);
    // The refusal must leave no trace: nothing attached to the object, no journal line and no
    // stray label in the gump list.
    EXPECT_EQ(inside->barks, nullptr);
    EXPECT_EQ(TextManager::Journal().size(), journalBefore);
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        EXPECT_FALSE(g->IsItemPropGump() && g != second);
}

} // namespace
