// The amount window: typed amounts against the pile's size, the slider, and the lift that OK or
// Enter sends (nothing for an empty amount); a pile lifted from a container opens it.
#include "WindowFixture.h"

#include "gumps/ThumbGump.h"
#include "windows/StackGump.h"

namespace {

using W = datakit::DemoWorld;

class StackGumpTest : public WindowFixture {
protected:
    CStackGump* open(CDynamicObj* pile)
    {
        auto* g = new CStackGump(100, 100, pile);
        CGumpManager::AddGump(g, nullptr);
        return g;
    }
};

TEST_F(StackGumpTest, TypedKeysAreKeptWithinThePile)
{
    struct Case {
        const char* name;
        const char* keys; // '\b' for Backspace
        const char* text;
        uint32_t amount;
    } cases[] = {
        {"untouched: the whole pile", "", "25", 25},
        {"the first key empties the text", "7", "7", 7},
        {"a leading 0 is ignored", "07", "7", 7},
        {"a number above the pile keeps the digits before it", "26", "2", 2},
        {"up to the pile", "25", "25", 25},
        {"Backspace takes the last digit", "21\b", "2", 2},
        {"Backspace on nothing leaves nothing", "\b\b", "", 0},
    };
    for (const Case& c : cases) {
        CStackGump* g = open(item(0x60, W::ALE, PX + 1, PY, 0, 25));
        for (const char* k = c.keys; *k; ++k)
            g->OnKey(*k == '\b' ? 8 : *k);
        EXPECT_EQ(g->text, c.text) << c.name;
        EXPECT_EQ(g->amount, c.amount) << c.name;
        delete g;
    }
}

// Opened by its gump id, the amount window stands 50 left of and 37 above the pointer (not past
// the screen's left and top edges).
TEST_F(StackGumpTest, ByItsGumpIdItOpensBesideThePointer)
{
    const struct {
        int px, py, x, y;
    } cases[] = {{300, 200, 250, 163}, {20, 10, 0, 0}};
    uint32_t n = 0x61;
    for (const auto& c : cases) {
        shell.pointerX = c.px;
        shell.pointerY = c.py;
        CGump* g = CGumpManager::OpenGump(item(n++, W::ALE, PX + 1, PY, 0, 25), 49, nullptr, false, false);
        ASSERT_TRUE(g && g->IsStackGump());
        EXPECT_EQ(g->GetX(), c.x) << c.px << "," << c.py;
        EXPECT_EQ(g->GetY(), c.y) << c.px << "," << c.py;
        delete g;
    }
}

TEST_F(StackGumpTest, EnterLiftsTheChosenAmountAndAnEmptyAmountLiftsNothing)
{
    CDynamicObj* pile = item(0x60, W::ALE, PX + 1, PY, 0, 25);
    const uint32_t serial = pile->serial;
    CStackGump* g = open(pile);
    g->OnKey('1');
    g->OnKey('2');
    g->OnKey(13);
    CGumpManager::DeletePending();
    EXPECT_EQ(input.sent, std::vector<Bytes>{liftMessage(serial, 12)});
    EXPECT_FALSE(PointerRegistry::state().IsValid(g));

    input.sent.clear();
    CObjectManager::state().held = {};
    pile = item(0x61, W::ALE, PX + 1, PY, 0, 25);
    g = open(pile);
    g->OnKey(8);
    g->OnKey(13);
    CGumpManager::DeletePending();
    EXPECT_TRUE(input.sent.empty());
    EXPECT_EQ(pile->stackGump, nullptr);
}

TEST_F(StackGumpTest, TheSliderSetsTheAmountByItsShareOfTheTrack)
{
    CStackGump* g = open(item(0x60, W::ALE, PX + 1, PY, 0, 25));
    g->OnScroll(50, 100, g->slider);
    EXPECT_EQ(g->amount, 12u);
    g->OnScroll(100, 100, g->slider);
    EXPECT_EQ(g->amount, 25u);
    EXPECT_EQ(g->text, "25");
    g->OnScroll(10, 0, g->slider); // a track of no length changes nothing
    EXPECT_EQ(g->amount, 25u);
}

TEST_F(StackGumpTest, LiftingAPileFromAContainerAsksForTheAmount)
{
    CContainerObj* c = bag(0x70, 2480);
    CContainerGump* window = openContainer(c, datakit::GameWindowGumpIds::BAG);
    CDynamicObj* pile = contained(0x80, W::ALE, c->serial, 100, 100, 6);
    const Point at = opaquePoint(pile);
    window->OnLButtonDown(at.x, at.y);
    window->OnMouseDrag(at.x + 10, at.y);
    EXPECT_TRUE(input.sent.empty());
    ASSERT_NE(pile->stackGump, nullptr);
    EXPECT_TRUE(pile->stackGump->IsStackGump());
    EXPECT_EQ(static_cast<CStackGump*>(pile->stackGump.get())->amount, 6u);
}

// The lift is still under way when the amount window opens: it takes the capture and rides on the
// pointer by its centre until the button comes up, then stays where it was let go.
TEST_F(StackGumpTest, TheWindowOfALiftRidesOnThePointerByItsCentre)
{
    CContainerObj* c = bag(0x71, 2480);
    CContainerGump* window = openContainer(c, datakit::GameWindowGumpIds::BAG);
    CDynamicObj* pile = contained(0x81, W::ALE, c->serial, 100, 100, 6);
    const Point at = opaquePoint(pile);
    window->OnLButtonDown(at.x, at.y);
    window->OnMouseDrag(at.x + 10, at.y);
    ASSERT_NE(pile->stackGump, nullptr);
    CGump* amount = pile->stackGump.get();
    ASSERT_EQ(CGumpManager::GetCapture(), amount);

    auto pointerAt = [&](int px, int py) {
        int gx = px, gy = py;
        amount->ScreenToGumpCoords(gx, gy);
        CGumpManager::GetCapture()->OnMouseDrag(gx, gy);
    };
    pointerAt(400, 300);
    EXPECT_EQ(amount->GetX(), 400 - amount->width / 2);
    EXPECT_EQ(amount->GetY(), 300 - amount->height / 2);

    amount->OnLButtonUp(amount->width / 2, amount->height / 2);
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
    amount->OnMouseDrag(0, 0);
    EXPECT_EQ(amount->GetX(), 400 - amount->width / 2);
}

} // namespace
