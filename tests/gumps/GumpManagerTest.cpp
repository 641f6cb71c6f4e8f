// The gump base and manager: stacking and raising, hit lookup through children, group tags and
// transparency, modal and focus rules, deletion inside handlers and list walks, minimising to the
// icon grid, keeping on screen, opening by gump id and the container tables.
#include "GumpFixture.h"

#include "config/ConfigOptions.h"
#include "core/PointerRegistry.h"
#include "datakit/GumpArtData.h"
#include "world/Mobile.h"

#include <cstring>
#include <fstream>

namespace {

using Ids = datakit::FrameworkGumpIds;

// Cases here start from an empty window list, since the fixture starts the gump manager before
// each one and shuts it down after. The cases therefore allocate gumps with plain new and delete
// only those whose removal is being checked or has to happen early.
class GumpStack : public GumpFixture {};

// AddGump links at the head, so adding a, b, c gives the list c, b, a, and a hit search goes from
// the head down. The point (60, 60) lies in both a (0 to 99) and b (50 to 149), and b answers
// because it is nearer the head.
TEST_F(GumpStack, TheHeadIsHitFirstAndRaisingReordersTheList)
{
    auto* a = new ProbeGump(0, 0, 100, 100, "a");
    auto* b = new ProbeGump(50, 50, 100, 100, "b");
    auto* c = new ProbeGump(300, 300, 50, 50, "c");
    CGumpManager::AddGump(a, nullptr);
    CGumpManager::AddGump(b, nullptr);
    CGumpManager::AddGump(c, nullptr);
    EXPECT_EQ(CGumpManager::Head(), c);
    EXPECT_EQ(CGumpManager::Tail(), a);
    EXPECT_EQ(CGumpManager::GetGumpAt(60, 60, nullptr, false), b);
    EXPECT_EQ(CGumpManager::GetGumpAt(10, 10, nullptr, false), a);
    // The third argument is a gump to pass over, which lets a caller ask what lies under a window:
    // with b left out, a answers at the same point.
    EXPECT_EQ(CGumpManager::GetGumpAt(60, 60, b, false), a);
    EXPECT_EQ(CGumpManager::GetGumpAt(250, 250, nullptr, false), nullptr);

    // Raising relinks a gump without disturbing the order of the rest: c, b, a becomes a, c, b.
    // The next and prev links are checked as well as the ends, since a half-finished relink could
    // leave Head and Tail right and the middle wrong.
    a->BringToFront(false);
    EXPECT_EQ(CGumpManager::Head(), a);
    EXPECT_EQ(CGumpManager::Tail(), b);
    EXPECT_EQ(CGumpManager::GetGumpAt(60, 60, nullptr, false), a);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->prev, a);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->next, nullptr);

    // Hidden gumps are not hit; the one below answers.
    a->visible = false;
    EXPECT_EQ(CGumpManager::GetGumpAt(60, 60, nullptr, false), b);
    // The gump was named "c", so the search by name ignores case.
    EXPECT_EQ(CGumpManager::FindGumpByName("C"), c);
    EXPECT_EQ(CGumpManager::FindGumpByName("nothing"), nullptr);
    // Deleting a linked gump takes it out of the list. As b was the tail, c must become the new
    // tail and its next must be null, or a later walk would run into freed memory.
    delete b;
    EXPECT_EQ(CGumpManager::Tail(), c);
    EXPECT_EQ(c->next, nullptr);
}

// After the first two calls the list is b, a. Adding a again must unlink it first and give a, b;
// linking it a second time without that would leave a loop or a stale tail.
TEST_F(GumpStack, RegisteringTwiceMovesTheGumpInsteadOfLinkingItTwice)
{
    auto* a = new ProbeGump(0, 0, 10, 10, "a");
    auto* b = new ProbeGump(0, 0, 10, 10, "b");
    CGumpManager::AddGump(a, nullptr);
    CGumpManager::AddGump(b, nullptr);
    CGumpManager::AddGump(a, nullptr);
    EXPECT_EQ(CGumpManager::Head(), a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(CGumpManager::Tail(), b);
}

// One row of the group rule. As the cases show, a child with tag 0 is hit under a parent of either
// tag, while a child with another tag needs the same tag on its parent: 2 under 2 is hit, 2 under
// 0 or 3 is not.
struct GroupCase {
    uint8_t parentTag;
    uint8_t childTag;
    bool childVisible;
    bool childHit;
};

class GroupTags : public GumpFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupTags, AChildIsHitOnlyWhenVisibleAndInItsParentsGroup)
{
    const GroupCase& c = GetParam();
    auto* parent = new ProbeGump(100, 100, 200, 200, "parent");
    auto* child = new ProbeGump(20, 30, 50, 50, "child");
    CGumpManager::AddGump(parent, nullptr);
    CGumpManager::AddGump(child, parent);
    parent->groupTag = c.parentTag;
    child->groupTag = c.childTag;
    child->visible = c.childVisible;
    // The child's corner is on screen at (120, 130), so this point is (5, 5) inside the child and
    // (25, 35) inside the parent. When the child is ruled out the parent answers, so a miss shows
    // up as the parent and not as null.
    CGump* hit = CGumpManager::GetGumpAt(125, 135, nullptr, false);
    EXPECT_EQ(hit, c.childHit ? static_cast<CGump*>(child) : parent);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupTags,
                         ::testing::Values(GroupCase{0, 0, true, true}, GroupCase{0, 2, true, false},
                                           GroupCase{2, 2, true, true}, GroupCase{3, 2, true, false},
                                           GroupCase{2, 0, true, true}, GroupCase{0, 0, false, false}));

TEST_F(GumpStack, TransparentPixelsMissAndRowsAreReadWithThePitch)
{
    // 13 wide: rows are padded to 16 pixels.
    auto* g = new CGump(200, 100, nullptr, nullptr, 1, 13, 5);
    ASSERT_EQ(g->pitch, 16);
    render::Bitmap16* frame = g->MakeFrame(0, g->pitch, 5);
    // The single coloured pixel sits at index 3 * 16 + 12 = 60 of the frame. Read with the width
    // of 13 in place of the pitch, that index would fall in row 4, column 8, so a mix-up of the
    // two fails the checks below.
    frame->at(12, 3) = 0x7C00;
    CGumpManager::AddGump(g, nullptr);
    EXPECT_TRUE(g->HitTest(12, 3));
    EXPECT_FALSE(g->HitTest(11, 3));
    EXPECT_FALSE(g->HitTest(13, 3)); // in the padding
    // With the gump at (200, 100), its pixel (12, 3) is screen pixel (212, 103).
    EXPECT_EQ(CGumpManager::GetGumpAt(212, 103, nullptr, false), g);
    EXPECT_EQ(CGumpManager::GetGumpAt(211, 103, nullptr, false), nullptr);
    // The pixel that is hit is the pixel that is drawn.
    std::vector<uint16_t> seen;
    // The picture is copied at the moment of presentation, through the hook that the shell calls
    // from PresentFrame. picture() undoes the ring offset, so the copy can be indexed as row * 640
    // + column.
    shell.onPresent = [&] { seen = shell.picture(); };
    drawFrame();
    // An empty copy means that no frame was presented. The case has to stop here, because the
    // lines below index into the vector.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[103 * 640 + 212], 0x7C00);
    EXPECT_EQ(seen[103 * 640 + 211], 0);
}

// The modal gump and its children stay reachable and everything else answers null, even the view
// that covers the whole screen. The button is a child of the box, with its corner on screen at
// (210, 210), so (215, 215) still finds it.
TEST_F(GumpStack, AModalGumpLeavesEveryOtherGumpUnhittable)
{
    auto* view = new ProbeGump(0, 0, 640, 480, "view");
    auto* box = new ProbeGump(200, 200, 100, 60, "box");
    auto* button = new ProbeGump(10, 10, 20, 20, "button");
    CGumpManager::AddGump(view, nullptr);
    CGumpManager::AddGump(box, nullptr);
    CGumpManager::AddGump(button, box);
    CGumpManager::SetModal(box);
    EXPECT_EQ(CGumpManager::GetGumpAt(5, 5, nullptr, false), nullptr);
    EXPECT_EQ(CGumpManager::GetGumpAt(250, 250, nullptr, false), box);
    EXPECT_EQ(CGumpManager::GetGumpAt(215, 215, nullptr, false), button);
    // Deleting the modal gump must also clear the modal pointer. Otherwise the manager would go on
    // blocking the view on behalf of a window that no longer exists.
    delete box;
    EXPECT_EQ(CGumpManager::GetModal(), nullptr);
    EXPECT_EQ(CGumpManager::GetGumpAt(5, 5, nullptr, false), view);
}

TEST_F(GumpStack, GameAreaRelativeChainsAddTheOffsetOnce)
{
    class AreaGump : public ProbeGump {
    public:
        AreaGump() : ProbeGump(10, 10, 100, 100, "area") {}
        // Only the outer gump declares itself relative to the game area; the inner one gets the
        // offset through its parent.
        bool IsGameAreaRelative() override { return true; }
    };
    shell.areaX = 100;
    shell.areaY = 50;
    auto* outer = new AreaGump;
    auto* inner = new ProbeGump(5, 5, 20, 20, "inner");
    CGumpManager::AddGump(outer, nullptr);
    CGumpManager::AddGump(inner, outer);
    int x = 0, y = 0;
    // The local origin becomes x = 5 + 10 + 100 = 115 and y = 5 + 10 + 50 = 65: both gump
    // positions plus the area offset, counted once. The same variables then go back through the
    // inverse, which must return (0, 0).
    inner->GumpToScreenCoords(x, y);
    EXPECT_EQ(x, 115);
    EXPECT_EQ(y, 65);
    inner->ScreenToGumpCoords(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(CGumpManager::GetGumpAt(120, 70, nullptr, false), inner);
}

TEST_F(GumpStack, FocusCommitsTheOldGumpUnlessTheRaisedWindowHoldsIt)
{
    auto* window = new ProbeGump(0, 0, 200, 200, "window");
    auto* field = new ProbeGump(10, 10, 50, 20, "field");
    auto* other = new ProbeGump(300, 0, 100, 100, "other");
    CGumpManager::AddGump(window, nullptr);
    CGumpManager::AddGump(field, window);
    CGumpManager::AddGump(other, nullptr);
    CGumpManager::SetFocus(field);
    // Giving the focus to the gump that already has it is not a change, so nothing is committed.
    CGumpManager::SetFocus(field);
    EXPECT_EQ(field->commits, 0);
    // The focused field is a child of the raised window, so the focus stays where it is.
    window->BringToFront(false);
    EXPECT_EQ(CGumpManager::GetFocus(), field);
    // With true, raising leaves the focus alone; with false, as in the next call, raising a window
    // that does not hold the focused gump takes the focus away and commits the field once.
    other->BringToFront(true);
    EXPECT_EQ(CGumpManager::GetFocus(), field);
    other->BringToFront(false);
    EXPECT_EQ(CGumpManager::GetFocus(), nullptr);
    EXPECT_EQ(field->commits, 1);
    CGumpManager::SetFocus(field);
    CGumpManager::SetFocus(other);
    EXPECT_EQ(field->commits, 2);
    // Closing the window takes the focus with it.
    CGumpManager::SetFocus(field);
    // The window deletes its child field, so the focus pointer must be cleared with it or it would
    // be left pointing at freed memory.
    delete window;
    EXPECT_EQ(CGumpManager::GetFocus(), nullptr);
}

// A window that closes itself from inside its own handler and keeps using its members after.
class SelfClosingGump : public ProbeGump {
public:
    SelfClosingGump() : ProbeGump(0, 0, 100, 100, "self closing") {}
    void OnLButtonUp(int, int) override
    {
        // This call only queues the gump. The line after it writes to a member, which is valid
        // just because the object outlives its own handler.
        CloseGumpCallback(this);
        events.push_back("still here");
    }
};

// Closing works in two stages. The request marks the gump as pending, releases the capture held by
// its child and hides it from hit lookup; the next Update frees the gump together with its
// children.
TEST_F(GumpStack, AGumpClosedInsideItsOwnHandlerGoesAtTheNextSafePoint)
{
    auto* g = new SelfClosingGump;
    auto* child = new ProbeGump(10, 10, 10, 10, "child");
    CGumpManager::AddGump(g, nullptr);
    CGumpManager::AddGump(child, g);
    CGumpManager::SetCapture(child);
    g->OnLButtonUp(5, 5);
    // Reading the events after the close request relies on the gump still being allocated.
    ASSERT_EQ(g->events.back(), "still here");
    EXPECT_TRUE(CGumpManager::IsPendingDelete(g));
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
    // Closing: neither hit nor drawn, but alive until the safe point.
    EXPECT_EQ(CGumpManager::GetGumpAt(50, 50, nullptr, false), nullptr);
    // The child asking too, and the parent asking again, queue nothing twice.
    CloseGumpCallback(child);
    CloseGumpCallback(g);
    // Update is the safe point. From here on g and child are only compared by address through the
    // registry and must not be dereferenced.
    CGumpManager::Update();
    EXPECT_FALSE(PointerRegistry::state().IsValid(g));
    EXPECT_FALSE(PointerRegistry::state().IsValid(child));
    EXPECT_EQ(CGumpManager::Head(), nullptr);
    EXPECT_FALSE(CGumpManager::IsPendingDelete(g));
}

// The last gump added is at the head, so the walk meets top, self, victim, bottom. The loop must
// survive the removal of a gump further on as well as of the one it is visiting, and still reach
// bottom exactly once.
TEST_F(GumpStack, DeletionsInsideTheUpdateLoopSkipNothingAndVisitNothingTwice)
{
    auto* bottom = new ProbeGump(0, 0, 10, 10, "bottom");
    auto* victim = new ProbeGump(0, 0, 10, 10, "victim");
    auto* selfDeleting = new ProbeGump(0, 0, 10, 10, "self");
    auto* top = new ProbeGump(0, 0, 10, 10, "top");
    for (CGump* g : {static_cast<CGump*>(bottom), static_cast<CGump*>(victim),
                     static_cast<CGump*>(selfDeleting), static_cast<CGump*>(top)})
        CGumpManager::AddGump(g, nullptr);
    // top deletes the gump two below it; "self" deletes itself; both from inside the loop.
    top->onUpdate = [victim] { delete victim; };
    selfDeleting->onUpdate = [selfDeleting] { delete selfDeleting; };
    CGumpManager::Update();
    EXPECT_EQ(top->updates, 1);
    EXPECT_EQ(bottom->updates, 1);
    EXPECT_EQ(CGumpManager::Head(), top);
    EXPECT_EQ(top->next, bottom);
    // The hook must go before the second pass, since it would delete the already freed victim
    // again.
    top->onUpdate = nullptr;
    CGumpManager::Update();
    EXPECT_EQ(top->updates, 2);
    EXPECT_EQ(bottom->updates, 2);
}

TEST_F(GumpStack, CloseAllSparesWindowsThatAreNotDisposable)
{
    class KeptGump : public ProbeGump {
    public:
        KeptGump() : ProbeGump(0, 0, 10, 10, "kept") {}
        // This predicate is what CloseAllGumps respects. The kept gump is added between two
        // ordinary ones, so its neighbours on both sides are removed and its next link has to end
        // up null.
        bool IsDisposable() override { return false; }
    };
    auto* kept = new KeptGump;
    CGumpManager::AddGump(new ProbeGump(0, 0, 10, 10), nullptr);
    CGumpManager::AddGump(kept, nullptr);
    CGumpManager::AddGump(new ProbeGump(0, 0, 10, 10), nullptr);
    CGumpManager::CloseAllGumps();
    EXPECT_EQ(CGumpManager::Head(), kept);
    EXPECT_EQ(kept->next, nullptr);
}

// Cells are handed out down a column first: the first is at (16, 16), the next in the column 64
// lower at y = 80, and the next column 96 to the right at x = 112.
TEST_F(GumpStack, MinimisedGumpsFillTheIconGridColumnByColumn)
{
    Options::state().AutoArrangeMinimized = 1;
    std::vector<CGump*> gumps;
    for (int i = 0; i < 40; ++i) {
        auto* g = new ProbeGump(300, 200, 150, 100);
        g->minWidth = 80;
        g->minHeight = 40;
        CGumpManager::AddGump(g, nullptr);
        gumps.push_back(g);
    }
    gumps[0]->Minimize();
    gumps[1]->Minimize();
    EXPECT_EQ(gumps[0]->GetX(), 16);
    EXPECT_EQ(gumps[0]->GetY(), 16);
    EXPECT_EQ(gumps[1]->GetY(), 80);
    EXPECT_TRUE(gumps[0]->IsMinimized());
    // Restoring brings back the position from before minimising and frees the cell, which is why
    // gump 2 then gets (16, 16) although gump 1 still holds the second cell.
    gumps[0]->Restore();
    EXPECT_FALSE(gumps[0]->IsMinimized());
    EXPECT_EQ(gumps[0]->GetX(), 300);
    EXPECT_EQ(gumps[0]->GetY(), 200);
    gumps[2]->Minimize();
    EXPECT_EQ(gumps[2]->GetX(), 16);
    EXPECT_EQ(gumps[2]->GetY(), 16);
    // Six rows a column on a 480-line screen: the seventh gump starts the second column.
    for (int i = 3; i < 8; ++i)
        gumps[size_t(i)]->Minimize();
    // Gumps 1 to 7 are minimised now and gump 0 is not. Gump 2 took the first cell, 1 has the
    // second, and 3 to 6 fill the rest of the column, so 7 is the seventh.
    EXPECT_EQ(gumps[7]->GetX(), 112);
    EXPECT_EQ(gumps[7]->GetY(), 16);
    // 36 cells on 640 x 480; a gump minimised when all are taken stays where it is.
    for (int i = 8; i < 38; ++i)
        gumps[size_t(i)]->Minimize();
    // Gumps 1 to 36 take the 36 cells, so gump 37 is the first to find none and keeps its starting
    // position.
    EXPECT_EQ(gumps[37]->GetX(), 300);
    EXPECT_EQ(gumps[37]->GetY(), 200);
}

// A move by (dx, dy) from (100, 100) and the position it must end at. The name becomes part of the
// test's name, so it must be unique and hold no spaces or punctuation.
struct MoveCase {
    const char* name;
    int width, height, dx, dy;
    int x, y;
};

class KeepOnScreen : public GumpFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(KeepOnScreen, MovesLeaveAtLeastFiftyPixelsOrTheWholeGumpOnScreen)
{
    const MoveCase& c = GetParam();
    auto* g = new ProbeGump(100, 100, c.width, c.height);
    auto* child = new ProbeGump(5, 5, 10, 10);
    CGumpManager::AddGump(g, nullptr);
    CGumpManager::AddGump(child, g);
    g->MoveBy(c.dx, c.dy, true, nullptr, true);
    EXPECT_EQ(g->GetX(), c.x);
    EXPECT_EQ(g->GetY(), c.y);
    // A child's position is relative to its parent, so moving the parent must not change it.
    EXPECT_EQ(child->GetX(), 5);
}

// On the 640 x 480 screen the 100 x 80 gump keeps 50 pixels in view: x runs from 50 - 100 = -50 to
// 640 - 50 = 590, and y from 50 - 80 = -30 to 480 - 50 = 430. The 30 x 20 gump is smaller than
// that margin and stays whole, between (0, 0) and (640 - 30, 480 - 20) = (610, 460).
INSTANTIATE_TEST_SUITE_P(Cases, KeepOnScreen,
                         ::testing::Values(MoveCase{"inside", 100, 80, 20, -30, 120, 70},
                                           MoveCase{"farRight", 100, 80, 1000, 0, 590, 100},
                                           MoveCase{"farLeft", 100, 80, -1000, 0, -50, 100},
                                           MoveCase{"farDown", 100, 80, 0, 1000, 100, 430},
                                           MoveCase{"farUp", 100, 80, 0, -1000, 100, -30},
                                           MoveCase{"smallFarRightDown", 30, 20, 1000, 1000, 610, 460},
                                           MoveCase{"smallFarLeftUp", 30, 20, -1000, -1000, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window that answers one kind predicate, for the sizes ClampToScreen keeps on the screen.
class KindProbe : public ProbeGump {
public:
    // The member pointer is never called. Each override compares it with its own predicate, so one
    // class can stand in for each kind in turn.
    KindProbe(bool (CGump::*kind)(), int w, int h) : ProbeGump(600, 450, w, h), m_kind(kind) {}
    bool IsOptionsGump() override { return m_kind == &CGump::IsOptionsGump; }
    bool IsPartyGump() override { return m_kind == &CGump::IsPartyGump; }
    bool IsHueGump() override { return m_kind == &CGump::IsHueGump; }
    bool IsChatGump() override { return m_kind == &CGump::IsChatGump; }
    bool IsContextHelp() override { return m_kind == &CGump::IsContextHelp; }
    bool IsNewItemPropGump() override { return m_kind == &CGump::IsNewItemPropGump; }
    bool IsBBGump() override { return m_kind == &CGump::IsBBGump; }

private:
    bool (CGump::*m_kind)();
};

TEST_F(GumpStack, ClampToScreenKeepsTheWholeWindowBySizeOfItsKind)
{
    // Some kinds are clamped by a fixed size and not by the probe's own 70 x 70. Options ends at
    // (140, 80), which leaves 500 x 400 to the screen's corner, and hue at (350, 310), which
    // leaves 290 x 170. The item properties and board windows use their real size: 640 - 70 = 570
    // and 480 - 70 = 410. The text kind has no override in KindProbe, and that window stays at
    // (600, 450) although it reaches past the edge.
    const struct {
        const char* name;
        bool (CGump::*kind)();
        int x, y; // where a window at (600, 450) on the 640 x 480 screen is kept
    } cases[] = {
        {"options", &CGump::IsOptionsGump, 140, 80}, {"party", &CGump::IsPartyGump, 140, 80},
        {"hue", &CGump::IsHueGump, 350, 310},        {"chat", &CGump::IsChatGump, 340, 280},
        {"help", &CGump::IsContextHelp, 240, 180},   {"itemProps", &CGump::IsNewItemPropGump, 570, 410},
        {"board", &CGump::IsBBGump, 570, 410},       {"artless", &CGump::IsTextGump, 600, 450},
    };
    for (const auto& c : cases) {
        auto* g = new KindProbe(c.kind, 70, 70);
        CGumpManager::AddGump(g, nullptr);
        g->ClampToScreen();
        EXPECT_EQ(g->GetX(), c.x) << c.name;
        EXPECT_EQ(g->GetY(), c.y) << c.name;
        delete g;
    }
}

// A disposable window of one kind, for the close-all variants.
class ObjectWindowProbe : public ProbeGump {
public:
    // As with KindProbe, the pointer is only compared, so the window answers true to the predicate
    // it was built with.
    explicit ObjectWindowProbe(bool (CGump::*kind)()) : ProbeGump(0, 0, 10, 10), m_kind(kind) {}
    bool IsContainerGump() override { return m_kind == &CGump::IsContainerGump; }
    bool IsBookGump() override { return m_kind == &CGump::IsBookGump; }
    bool IsSpellbookGump() override { return m_kind == &CGump::IsSpellbookGump; }
    bool IsAbilityBook() override { return m_kind == &CGump::IsAbilityBook; }
    bool IsShopGump() override { return m_kind == &CGump::IsShopGump; }
    bool IsBillGump() override { return m_kind == &CGump::IsBillGump; }
    bool IsPaperdoll() override { return m_kind == &CGump::IsPaperdoll; }
    bool IsSkillGump() override { return m_kind == &CGump::IsSkillGump; }
    bool IsStatusGump() override { return m_kind == &CGump::IsStatusGump; }
    bool IsTradeGump() override { return m_kind == &CGump::IsTradeGump; }
    bool IsGenericGump() override { return m_kind == &CGump::IsGenericGump; }
    bool IsRadarGump() override { return m_kind == &CGump::IsRadarGump; }
    bool IsTextGump() override { return m_kind == &CGump::IsTextGump; }

private:
    bool (CGump::*m_kind)();
};

TEST_F(GumpStack, ClosingTheObjectWindowsClosesEveryBookAndSparesTheRest)
{
    const struct {
        const char* name;
        bool (CGump::*kind)();
        bool closed;
    } cases[] = {
        {"container", &CGump::IsContainerGump, true}, {"book", &CGump::IsBookGump, true},
        {"spellbook", &CGump::IsSpellbookGump, true}, {"abilityBook", &CGump::IsAbilityBook, true},
        {"shop", &CGump::IsShopGump, true},           {"bill", &CGump::IsBillGump, true},
        {"paperdoll", &CGump::IsPaperdoll, true},     {"skills", &CGump::IsSkillGump, true},
        {"status", &CGump::IsStatusGump, true},       {"trade", &CGump::IsTradeGump, true},
        {"generic", &CGump::IsGenericGump, true},     {"radar", &CGump::IsRadarGump, false},
        {"journal", &CGump::IsTextGump, false},
    };
    // These pointers read null once their gump is gone, so the loop after the close can ask about
    // each window without touching freed memory. They are filled in the order of the cases, and
    // the shared index depends on that.
    std::vector<KeptPtr<CGump>> windows;
    for (const auto& c : cases) {
        auto* g = new ObjectWindowProbe(c.kind);
        CGumpManager::AddGump(g, nullptr);
        windows.emplace_back(g);
    }
    CGumpManager::CloseObjectGumps();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(windows[i].get() == nullptr, cases[i].closed) << cases[i].name;
    // The spared windows are deleted here. For the closed ones get() is null, and deleting null
    // does nothing.
    for (KeptPtr<CGump>& g : windows)
        delete g.get();
}

// A window the server closed goes at the next safe point; an open message for its object that
// arrives before then must make a new window, not bring the dying one forward.
TEST_F(GumpStack, AnObjectWindowWaitingForDeletionIsNotFoundForItsObject)
{
    // The two flags choose which kind of window the lookup wants for the object. The container row
    // leaves both false.
    const struct {
        const char* name;
        bool (CGump::*kind)();
        bool wantPaperdoll, wantStatus;
    } cases[] = {
        {"paperdoll", &CGump::IsPaperdoll, true, false},
        {"status", &CGump::IsStatusGump, false, true},
        {"container", &CGump::IsContainerGump, false, false},
    };
    for (const auto& c : cases) {
        auto* mobile = new CMobile(0x00001234, 400, 0);
        auto* window = new ObjectWindowProbe(c.kind);
        window->owner = mobile;
        CGumpManager::AddGump(window, nullptr);
        // The head is read again on each call, so the same search can run before and after the
        // window is marked for deletion.
        const auto find = [&] {
            return CGumpManager::FindObjectGump(mobile, c.wantPaperdoll, false, CGumpManager::Head(),
                                                c.wantStatus);
        };
        EXPECT_EQ(find(), window) << c.name;
        CGumpManager::DeleteLater(window);
        EXPECT_EQ(find(), nullptr) << c.name;
        // Update frees the window before the mobile is deleted, because the window's owner still
        // points at the mobile.
        CGumpManager::Update();
        delete mobile;
    }
}

TEST_F(GumpStack, AChildMovedOnItsOwnIsKeptOnItsParentNotHeldToTheScreensSize)
{
    auto* big = new ProbeGump(0, -100, 700, 700);
    auto* child = new ProbeGump(500, 600, 40, 20);
    CGumpManager::AddGump(big, nullptr);
    CGumpManager::AddGump(child, big);
    child->MoveBy(0, 0, true, nullptr, true);
    EXPECT_EQ(child->GetX(), 500);
    EXPECT_EQ(child->GetY(), 600) << "below the screen's 480 lines, on a parent that reaches further";
    // The target (1500, -400) is brought back into the 700 x 700 parent: x to 700 - 40 = 660 and y
    // to 0.
    child->MoveBy(1000, -1000, true, nullptr, true);
    EXPECT_EQ(child->GetX(), 660);
    EXPECT_EQ(child->GetY(), 0);
}

// The paperdoll's buttons name themselves in every look; its body offers no tooltip.
TEST_F(GumpStack, ThePaperdollsArtTooltipsNameItsButtons)
{
    // Several art numbers share one text, such as 2006 and 2008 for Options. A number without a
    // button, such as 2030 between two that have one, gives an empty text and not its neighbour's.
    const struct {
        int art;
        std::u16string text;
    } cases[] = {
        {2000, u""},       {2006, u"Options"}, {2008, u"Options"}, {2009, u"Log Out"}, {2012, u"Journal"},
        {2015, u"Skills"}, {2018, u"Chat"},    {2021, u"Peace"},   {2024, u"War"},     {2027, u"Status"},
        {2029, u"Status"}, {2030, u""},        {2031, u"Help"},    {2033, u"Help"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTooltipText(c.art), c.text) << c.art;
}

TEST_F(GumpStack, TooltipTextsComeFromTheArtSectionsTheTooltipSectionAndTheTextIds)
{
    // A number is looked up by its distance from the start of a section: 1015 - 1010 gives entry
    // 5, and 100002 - 100000 gives entry 2 of the tooltips. Numbers below zero, past the end of a
    // section or without a text give an empty string.
    const struct {
        int number;
        std::u16string text;
    } cases[] = {
        {-5, u""},
        {3, u"Art 3"},        // gt_0000
        {1015, u"Frame 5"},   // gt_1010 entry 5
        {2310, u"Option 0"},  // gt_2310
        {5007, u"Book 7"},    // gt_5000 entry 7
        {5008, u""},          // past gt_5000's eight entries, and no other section has it
        {5403, u"Menu 3"},    // gt_5400
        {100002, u"Help"},    // the tooltips section
        {100003, u""},        // past it
        {500000, u"Welcome"}, // a text id
        {600123, u""},        // a missing text id, asked quietly
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTooltipText(c.number), c.text) << c.number;

    auto* g = new CGump(0, 0, nullptr, nullptr, 1, 10, 10);
    CGumpManager::AddGump(g, nullptr);
    // The string starts filled to show that GetTooltip clears it when the gump has neither an art
    // nor a tooltip of its own.
    std::u16string text = u"stale";
    g->GetTooltip(text, 0, 0);
    EXPECT_TRUE(text.empty());
    g->artId = 2310;
    g->GetTooltip(text, 0, 0);
    EXPECT_EQ(text, u"Option 0");
    // The art number set above is still in place, so this shows that a tooltip id takes precedence
    // over the art.
    g->tooltipId = 100000;
    g->GetTooltip(text, 0, 0);
    EXPECT_EQ(text, u"Close");
}

TEST_F(GumpStack, OpenGumpMakesAPlainArtWindowOrRefusesWhatItCannotMake)
{
    CGump* g = CGumpManager::OpenGump(nullptr, Ids::YESNO_BACKGROUND, nullptr, false, false);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(CGumpManager::Head(), g);
    // The new window is placed against the right edge, at x = 640 - 180 = 460. GetSize packs the
    // width into the high 16 bits and the height into the low 16.
    EXPECT_EQ(g->GetX(), 640 - 180);
    EXPECT_EQ(g->GetY(), 0);
    EXPECT_EQ(g->GetSize(), (180 << 16) | 110);
    EXPECT_EQ(CGumpManager::GetGumpAt(640 - 90, 50, nullptr, false), g);

    // A refusal of this sort returns null and leaves a report but shows no message box. The text
    // is read straight after the call, because lastText gives only the latest report.
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 48, nullptr, false, false), nullptr);
    EXPECT_NE(std::string(VTReport::lastText()).find("pObj==NULL"), std::string::npos);
    // With both of the options window's arts the factory is asked for the window (it has none
    // here); an edit server deleting the second art makes the refusal.
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 5000, nullptr, false, false), nullptr);
    EXPECT_NE(std::string(VTReport::lastText()).find("no window of gump id 5000"), std::string::npos);
    EXPECT_TRUE(shell.boxes.empty());
    const uint8_t editServer[4] = {127, 0, 0, 1};
    std::memcpy(Options::state().EditServerAddress, editServer, 4);
    ASSERT_TRUE(CDHDCache::AddVersionedItem(11, 12, 5001, 0, nullptr, 0));
    // Art looked up by the calls above may still be held, so it is dropped to make the next lookup
    // see the deletion.
    render::ForgetAllArt();
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 5000, nullptr, false, false), nullptr);
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0], "Missing ClientCfg GUMP art!");
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, 60, nullptr, true, false), nullptr);
    // The window opened first is still the head, so none of the refused calls left anything in the
    // list.
    EXPECT_EQ(CGumpManager::Head(), g);
}

TEST_F(GumpStack, ContainerTables)
{
    // Graphics are matched exactly: 2448 has art of its own, while its neighbour 2449 and the
    // unlisted 1 fall back to art 9.
    const struct {
        int graphic, art;
    } ids[] = {{2448, 65}, {3645, 68},    {2605, 81},  {2617, 72}, {2714, 77}, {4013, 2350},
               {6871, 62}, {9755, 10851}, {16057, 76}, {1, 9},     {2449, 9}};
    for (const auto& c : ids)
        EXPECT_EQ(GetContainerGumpId(c.graphic), c.art) << c.graphic;
    // Art without an entry, such as 12345, gets the 200 x 200 area at the origin. The edges are
    // compared one by one so that a failure tells which is wrong.
    const struct {
        int art;
        render::Rect area;
    } areas[] = {{9, {20, 85, 124, 196}},
                 {74, {18, 105, 162, 178}},
                 {81, {16, 10, 154, 94}},
                 {10851, {60, 33, 460, 348}},
                 {12345, {0, 0, 200, 200}}};
    for (const auto& c : areas) {
        render::Rect r;
        ContainerAreaTable(c.art, r);
        EXPECT_EQ(r.left, c.area.left) << c.art;
        EXPECT_EQ(r.top, c.area.top) << c.art;
        EXPECT_EQ(r.right, c.area.right) << c.art;
        EXPECT_EQ(r.bottom, c.area.bottom) << c.art;
    }
}

// A 24-bit bottom-up BMP of w x h pixels given as 5-5-5 colours (0 written as black).
void WriteBmp(const std::string& path, int w, int h, const std::vector<uint16_t>& pixels)
{
    // BMP rows are padded to a multiple of 4 bytes: 6 pixels take 18 bytes and (18 + 3) & ~3 gives
    // 20. The zero fill of the buffer supplies the padding and the header fields that are not
    // written below.
    const int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> out(54 + size_t(stride) * h, 0);
    // Writes the low byte first whatever the host's byte order, as the format requires. A size of
    // 114 becomes the bytes 114, 0, 0, 0.
    auto le32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = uint8_t(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    le32(2, uint32_t(out.size()));
    // Pixel data starts after the 14-byte file header and the 40-byte info header, hence 54.
    le32(10, 54);
    le32(14, 40);
    le32(18, uint32_t(w));
    le32(22, uint32_t(h));
    out[26] = 1;
    out[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint16_t p = pixels[size_t(y) * w + x];
            // A positive height means that the bottom row is stored first, so row y goes to stored
            // row h - 1 - y. With h = 3 and a stride of 20, the top row starts at 54 + 40 = 94.
            uint8_t* px = &out[54 + size_t(stride) * (h - 1 - y) + size_t(x) * 3];
            // Bytes go blue, green, red, each widened from 5 to 8 bits by a shift. The colour
            // 0x1234 has blue 20, green 17 and red 4, written as 160, 136 and 32, and shifting
            // back by 3 recovers it exactly.
            px[0] = uint8_t((p & 31) << 3);
            px[1] = uint8_t(((p >> 5) & 31) << 3);
            px[2] = uint8_t(((p >> 10) & 31) << 3);
        }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

TEST_F(GumpStack, CompareWithBitmapChecksEveryNonBlackPixel)
{
    auto* g = new ColourGump(0, 0, 6, 3, 0x1234);
    CGumpManager::AddGump(g, nullptr);
    std::vector<uint16_t> picture(18, 0x1234);
    picture[8] = picture[9] = 0; // the hole, black in the file: not compared
    // Index 7 is row 1, column 1, where the gump does have colour. Black in the file skips that
    // pixel too, so the comparison still succeeds.
    picture[7] = 0;
    const std::string path = root + "/gump.bmp";
    WriteBmp(path, 6, 3, picture);
    EXPECT_TRUE(g->CompareWithBitmap(path.c_str()));
    // One step of blue, 21 against 20, is enough to fail: the comparison has no tolerance.
    picture[2] = 0x1235;
    WriteBmp(path, 6, 3, picture);
    EXPECT_FALSE(g->CompareWithBitmap(path.c_str()));
    // The colour matches throughout, so only the extra row can cause the refusal.
    WriteBmp(path, 6, 4, std::vector<uint16_t>(24, 0x1234));
    EXPECT_FALSE(g->CompareWithBitmap(path.c_str()));
    // Opening the stream empties the earlier file. What is left has the right first two bytes but
    // is far shorter than the headers, and it must give false, as must the missing file below.
    std::ofstream(path, std::ios::binary) << "BM short";
    EXPECT_FALSE(g->CompareWithBitmap(path.c_str()));
    EXPECT_FALSE(g->CompareWithBitmap((root + "/missing.bmp").c_str()));
}

} // namespace
