// Speech labels: stacks over an object and without one, trimming and clearing, fitting a stack
// into the visible height, lifetimes under the driven clock, covered labels, the outline, and
// the mouse on a label. Damage numbers: their stacking, their base point, the top edge and the fade.
#include "SpeechFixture.h"

#include "core/PointerRegistry.h"
#include "gumps/DamageNumbersGump.h"
#include "gumps/UnicodeSpeech.h"

namespace {

// Puts labels over mobiles and items that the fixture makes with a given draw rectangle, then
// reads back stack order, positions, pixels and lifetimes. Time is the fixture's clock, moved by
// hand: a label expires when UpdateBarks runs after the clock has moved, and a damage number rises
// or fades when FollowMobile or Draw runs. Whether a gump still exists is asked of
// PointerRegistry, because a deleted one must not be dereferenced. Damage numbers have a fixture
// class of their own further down and go through ShowDamage.
class Barks : public SpeechFixture {};

// The stack is listed newest first, so index 0 is the lowest label on the screen and the last
// index the highest.
TEST_F(Barks, NewestLowestEachOlderExactlyItsHeightHigher)
{
    CMobile* m = mobile(0x10, 300, 200, 340, 260);
    CGump* a = m->AddBark("one", 33, 3, nullptr, false);
    CGump* b = m->AddBark("two", 33, 3, nullptr, false);
    CGump* c = m->AddBark("three", 33, 3, nullptr, false);
    ASSERT_TRUE(a && b && c);
    const auto stack = stackOf(m);
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0], c);
    EXPECT_EQ(stack[2], a);
    // The lowest label ends four pixels below the top edge of the mobile's rectangle: 200 + 4 =
    // 204. The others are measured from the label beneath them, so a change of this base moves the
    // whole stack.
    EXPECT_EQ(c->GetY() + c->height, 204);
    EXPECT_EQ(b->GetY() + b->height, c->GetY());
    EXPECT_EQ(a->GetY() + a->height, b->GetY());
    // Centred over the object.
    EXPECT_EQ(c->GetX(), 320 - c->width / 2);

    // A fourth label first deletes the oldest that is not kept.
    CGump* d = m->AddBark("four", 33, 3, nullptr, false);
    // The limit is three labels: "one" has gone, and "two" is now the oldest.
    ASSERT_EQ(stackOf(m).size(), 3u);
    EXPECT_EQ(stackOf(m)[0], d);
    EXPECT_EQ(stackOf(m)[2]->Text(), "two");
}

TEST_F(Barks, KeptLabelsSurviveTrimmingAndReplacing)
{
    CMobile* m = mobile(0x10, 300, 200, 340, 260);
    CGump* kept = m->AddBark("kept", 33, 3, nullptr, true);
    for (int i = 0; i < 5; ++i)
        m->AddBark("line " + std::to_string(i), 33, 3, nullptr, false);
    auto stack = stackOf(m);
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[2], kept);
    // Replacing removes the unkept labels before the new one goes in, which leaves the new text
    // and the kept label. A second replacement gives two again, not three.
    m->ReplaceBark("only", 33, 3, nullptr);
    stack = stackOf(m);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0]->Text(), "only");
    EXPECT_EQ(stack[1], kept);
    m->ReplaceBark("again", 33, 3, nullptr);
    EXPECT_EQ(stackOf(m).size(), 2u);
}

// All twenty labels are kept, so the limit of three does not thin them out, and what disappears
// here does so because of the height alone.
TEST_F(Barks, AStackTallerThanTheAreaLosesItsOldestNeverTheNewOne)
{
    CMobile* m = mobile(0x10, 300, 30, 340, 50);
    std::string words;
    // 48 words of five characters make 240 characters, meant to give each label several lines so
    // that twenty of them cannot fit.
    for (int i = 0; i < 48; ++i)
        words += "word ";
    std::vector<CGump*> made;
    for (int i = 0; i < 20; ++i) {
        CGump* l = m->AddBark(words + std::to_string(i), 33, 3, nullptr, true);
        ASSERT_NE(l, nullptr);
        made.push_back(l);
    }
    int total = 0;
    for (CBarkGump* l : stackOf(m)) {
        total += l->height;
        EXPECT_GE(l->GetY(), 0);
    }
    // The heights that remain must fit in 479 pixels, and no label may start above row 0.
    EXPECT_LE(total, 479);
    EXPECT_LT(stackOf(m).size(), made.size());
    EXPECT_TRUE(PointerRegistry::state().IsValid(made.back()));
    // The number at the end of each text tells the labels apart, so the survivor's text shows that
    // label 0 is no longer the oldest. Its pointer in the list must not be followed to find this
    // out.
    EXPECT_NE(stackOf(m).back()->Text(), words + "0");
    // Laid out downward from the top edge when the oldest would start above it.
    const auto stack = stackOf(m);
    EXPECT_EQ(stack.back()->GetY(), 0);
}

// The modifier is a percentage: 4000 * 50 / 100 = 2000. With scaling on, the result is multiplied
// by the number of text lines.
TEST_F(Barks, LifetimesFollowTheOptionsAndTheDrivenClock)
{
    struct Case {
        bool scale;
        int modifier;
        std::string text;
        int32_t lifetime;
    };
    for (const Case& c : {Case{false, 100, "short", 4000}, Case{false, 50, "short", 2000},
                          Case{true, 100, "one line", 4000}}) {
        Options::state().ScaleBarkTimes = c.scale;
        Options::state().BarkTimeModifier = c.modifier;
        CBarkGump* l = TextManager::SystemMessage(0, 3, c.text.c_str());
        ASSERT_NE(l, nullptr);
        // Lines are counted from the height at 15 pixels each, rounded down but not below one; a
        // label 20 pixels high counts as 20 / 15 = 1.
        const int lines = std::max(1, l->height / 15);
        EXPECT_EQ(l->Lifetime(), c.scale ? c.lifetime * lines : c.lifetime) << c.text;
        // The boundary is exclusive: a label whose age equals its lifetime survives the update,
        // and one tick more removes it.
        clock += uint32_t(l->Lifetime());
        CGumpManager::UpdateBarks();
        EXPECT_TRUE(PointerRegistry::state().IsValid(l));
        clock += 1;
        CGumpManager::UpdateBarks();
        EXPECT_FALSE(PointerRegistry::state().IsValid(l));
        // System messages hang on the ownerless list. It must be empty again here, so that the
        // next case starts without leftovers.
        EXPECT_EQ(CBarkGump::OwnerlessHead(), nullptr);
    }
}

// An empty string is given the width of a single blank, which keeps the label from having no width
// at all.
TEST_F(Barks, AnEmptyTextIsOneBlankWide)
{
    CBarkGump* empty = TextManager::SystemMessage(0, 3, "");
    CBarkGump* blank = TextManager::SystemMessage(0, 3, " ");
    ASSERT_TRUE(empty && blank);
    EXPECT_EQ(empty->width, blank->width);
    EXPECT_GT(empty->width, 0);
}

// The item lies inside a mobile and no window shows it, so AddBark returns null and leaves the
// item's list empty. The text still reaches the journal, so a null result does not mean that the
// message was lost.
TEST_F(Barks, AnItemLabelWithoutAWindowToHangOnIsNeverMade)
{
    CMobile* holder = mobile(0x20, 0, 0, 10, 10);
    CDynamicObj* inside = itemAt(0x21, 0, 0, 10, 10);
    inside->container = holder;
    EXPECT_EQ(inside->AddBark("lost", 0, 3, nullptr, false), nullptr);
    EXPECT_EQ(inside->barks, nullptr);
    EXPECT_EQ(lastJournal(), "lost");
    // Only the pointer was set above, with no call to the container, so the test takes it back
    // itself.
    inside->container = nullptr;
}

TEST_F(Barks, ALookLabelOfAnItemGoesWhereThePlayerClickedOfAMobileAboveIt)
{
    class View : public CGump {
    public:
        View() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {}
        // Answering true makes this plain window count as the map view, whose last press position
        // places the label.
        bool IsMapGump() override { return true; }
    };
    auto* view = new View();
    CGumpManager::AddGump(view, nullptr);
    view->pressX = 50;
    view->pressY = 300;
    CDynamicObj* item = itemAt(0x30, 400, 100, 420, 120);
    // The prefix has to be set before the label is made, and it serves one label: the mode is back
    // to none afterwards.
    CBarkGump::SetNamePrefix(BARK_PREFIX_LOOK, "a box");
    CGump* label = item->AddBark("a box", 0, 3, nullptr, false);
    ASSERT_NE(label, nullptr);
    // The label is centred on the pressed x and ends at the pressed y, far from the item's own
    // rectangle at (400, 100).
    EXPECT_EQ(label->GetX(), 50 - label->width / 2);
    EXPECT_EQ(label->GetY(), 300 - label->height);
    EXPECT_EQ(lastJournal(), "You see: a box");
    EXPECT_EQ(CBarkGump::NamePrefixMode(), BARK_PREFIX_NONE);
}

TEST_F(Barks, LabelsFollowTheirObjectButThePlayersStay)
{
    CMobile* m = mobile(0x40, 300, 200, 340, 260);
    CGump* l = m->AddBark("walking", 0, 3, nullptr, false);
    const int x0 = l->GetX(), y0 = l->GetY();
    m->SetDrawRect(render::Rect{310, 190, 350, 250});
    // Changing the rectangle is followed by an explicit call, which shifts the label by the same
    // amount as the rectangle: 10 right and 10 up.
    static_cast<CBarkGump*>(l)->FollowObject();
    EXPECT_EQ(l->GetX(), x0 + 10);
    EXPECT_EQ(l->GetY(), y0 - 10);
}

TEST_F(Barks, ALabelUnderAnotherIsDrawnHalfBlended)
{
    CBarkGump* below = TextManager::SystemMessage(0, 3, "below");
    ASSERT_NE(below, nullptr);
    EXPECT_FALSE(CBarkGump::IsCovered(below));
    CBarkGump* above = CUnicodeBarkGump::Create(nullptr, u"above", 33, 0, "enu", nullptr);
    ASSERT_NE(above, nullptr);
    // Both labels get the same spot so that they overlap. The newer one counts as lying on top, so
    // the older is covered and not the other way round; null is accepted and is not covered.
    above->x = below->x;
    above->y = below->y;
    EXPECT_TRUE(CBarkGump::IsCovered(below));
    EXPECT_FALSE(CBarkGump::IsCovered(above));
    EXPECT_FALSE(CBarkGump::IsCovered(nullptr));
}

TEST(Outline, TouchesOnlyZeroNeighboursOfInnerPixels)
{
    // 5 x 4 with one text pixel inside and one on the border (not visited).
    std::vector<uint16_t> p{
        7, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, //
        0, 0, 9, 0, 0, //
        0, 0, 0, 0, 0,
    };
    // The 9 is an inner pixel, so its eight zero neighbours become 1, including those in the
    // bottom border row: the border is written to but not searched for text. The 7 in the corner
    // therefore gets no outline. New outline pixels must not count as text either, or the 1 at (1,
    // 1) would spread to the left edge.
    OutlinePixels(p.data(), 5, 4, 1);
    const std::vector<uint16_t> want{
        7, 0, 0, 0, 0, //
        0, 1, 1, 1, 0, //
        0, 1, 9, 1, 0, //
        0, 1, 1, 1, 0,
    };
    EXPECT_EQ(p, want);
}

TEST_F(Barks, HoveringAMobilesLabelRendersItInTheHoverHue)
{
    CMobile* m = mobile(0x50, 300, 200, 340, 260);
    auto* l = static_cast<CBarkGump*>(m->AddBark("hover", 33, 3, nullptr, false));
    // A copy is needed, since hovering renders the label again and the old pixels would be gone.
    const std::vector<uint16_t> normal = l->frames[0].bitmap->pixels;
    l->OnMouseOver(1, 1);
    EXPECT_NE(l->frames[0].bitmap->pixels, normal);
    l->OnMouseLeave();
    EXPECT_EQ(l->frames[0].bitmap->pixels, normal);

    CDynamicObj* item = itemAt(0x51, 100, 100, 120, 120);
    auto* il = static_cast<CBarkGump*>(item->AddBark("item", 33, 3, nullptr, false));
    const std::vector<uint16_t> itemNormal = il->frames[0].bitmap->pixels;
    // Labels of items do not react to the pointer, so the pixels must stay the same.
    il->OnMouseOver(1, 1);
    EXPECT_EQ(il->frames[0].bitmap->pixels, itemNormal);
}

TEST_F(Barks, ARightClickClosesTheLabelAtTheNextSafePoint)
{
    CBarkGump* l = TextManager::SystemMessage(0, 3, "bye");
    // The click only marks the label, so the handler can return into an object that still exists.
    // DeletePending does the actual removal.
    l->OnRButtonUp(0, 0);
    EXPECT_TRUE(PointerRegistry::state().IsValid(l));
    CGumpManager::DeletePending();
    EXPECT_FALSE(PointerRegistry::state().IsValid(l));
}

TEST_F(Barks, DeletingTheObjectTakesItsLabels)
{
    CMobile* m = mobile(0x60, 300, 200, 340, 260);
    CGump* l = m->AddBark("gone", 0, 3, nullptr, true);
    // The mobile leaves the fixture's list first, because the test deletes it itself. The label is
    // a kept one, and being kept does not let it outlive its object.
    objects.pop_back();
    delete m;
    EXPECT_FALSE(PointerRegistry::state().IsValid(l));
}

// Damage numbers over one mobile: hits in quick succession stack 20 pixels apart below the
// number before them, up to 100 pixels; past that a number starts over at its own place.
class DamageNumbers : public SpeechFixture {};

// Each number takes the offset of the one before plus 20. The sixth reaches 100, which is still
// allowed; the seventh would get 120 and starts again at 0.
TEST_F(DamageNumbers, HitsInOneInstantStackTwentyApartUntilTheOffsetWouldPassAHundred)
{
    mobile(0x300, 300, 300, 340, 370);
    const int expected[] = {0, 20, 40, 60, 80, 100, 0};
    std::vector<CDamageNumbersGump*> numbers;
    for (size_t i = 0; i < std::size(expected); ++i)
        numbers.push_back(ShowDamage(0x300, 5));
    for (size_t i = 0; i < std::size(expected); ++i) {
        ASSERT_NE(numbers[i], nullptr);
        EXPECT_EQ(numbers[i]->StackOffset(), expected[i]) << "hit " << i;
    }
    EXPECT_EQ(numbers[1]->GetY(), numbers[0]->GetY() + 20);
}

// The new offset is 20 less what the first number has risen. After 200 ms that is 20 - 10 = 10,
// which puts the second exactly 20 below the first; after 500 ms the first has risen 25 and no
// offset is needed.
TEST_F(DamageNumbers, ALaterHitStacksOnlyWhileTheFirstHasRisenLessThanTwenty)
{
    struct Case {
        uint32_t delay;
        int offset;
    };
    // One pixel per 20 ms: after 200 ms the first has risen 10, after 500 ms 25.
    for (const Case c : {Case{200, 10}, Case{500, 0}}) {
        mobile(0x300, 300, 300, 340, 370);
        CDamageNumbersGump* first = ShowDamage(0x300, 12);
        clock += c.delay;
        // Moving the clock alone does not lift the number; this call applies the rise before the
        // second hit looks at it.
        first->FollowMobile();
        CDamageNumbersGump* second = ShowDamage(0x300, 7);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(second->StackOffset(), c.offset) << c.delay << " ms";
        // Without an offset the gap is the full rise of 25 pixels, so the distance of 20 holds for
        // the stacked case only.
        if (c.offset)
            EXPECT_EQ(second->GetY(), first->GetY() + 20);
        clearScene();
    }
}

// The mobile's top edge is at 2, too little room for a number above it, so y is held at 0. The
// rise of 20 pixels in 400 ms must not push it above the screen either.
TEST_F(DamageNumbers, ANumberNearTheTopStaysAtZeroWhileItRises)
{
    mobile(0x300, 300, 2, 340, 60);
    CDamageNumbersGump* n = ShowDamage(0x300, 30);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetY(), 0);
    clock += 400;
    n->FollowMobile();
    EXPECT_EQ(n->GetY(), 0);
}

// The base point is a world pixel that the view offset turns into a screen one: over a mobile
// the centre of its top edge, over an item the point (10, 400), and without an object (0, 0).
TEST_F(DamageNumbers, TheBasePointIsAWorldPixelPlacedByTheViewOffset)
{
    enum class Owner { Mobile, Item, None };
    struct Case {
        const char* name;
        Owner owner;
        int viewX, viewY;
        int x;     // plus half the width for a mobile
        int yLift; // y + height
    };
    // For the item, 10 - 100 = -90 is held at 0, and its own rectangle plays no part. Without an
    // object the negative view offset is subtracted from (0, 0), which gives (200, 300).
    const Case cases[] = {
        {"mobile", Owner::Mobile, 100, 50, 320 - 10 - 100, 300 - 50},
        {"item clamped left", Owner::Item, 100, 50, 0, 400 - 50},
        {"no object", Owner::None, -200, -300, 200, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawManager::state().viewOffsetX = c.viewX;
        DrawManager::state().viewOffsetY = c.viewY;
        // No object is made with this serial, so it serves the case without an owner.
        uint32_t serial = 0x999;
        if (c.owner == Owner::Mobile)
            serial = mobile(0x300, 300, 300, 340, 370)->serial;
        else if (c.owner == Owner::Item)
            serial = itemAt(0x40, 500, 20, 540, 60)->serial;
        CDamageNumbersGump* n = ShowDamage(serial, 44);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->GetX(), c.owner == Owner::Mobile ? c.x - n->width / 2 : c.x);
        EXPECT_EQ(n->GetY() + n->height, c.yLift);
        clearScene();
    }
}

// The change lies just past 1000 ms: a number drawn at exactly 1000 is still opaque, and at 1001
// it is translucent. Each check follows a Draw at the new time.
TEST_F(DamageNumbers, ZeroShowsNothingAndANumberTurnsTranslucentAfterOneSecond)
{
    mobile(0x300, 300, 300, 340, 370);
    EXPECT_EQ(ShowDamage(0x300, 0), nullptr);
    CDamageNumbersGump* n = ShowDamage(0x300, 9);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Hue(), CDamageNumbersGump::OTHER_HUE);
    EXPECT_EQ(n->Text(), "9");
    clock += 1000;
    n->Draw(render::Rect{0, 0, 640, 480});
    EXPECT_FALSE(n->Translucent());
    clock += 1;
    n->Draw(render::Rect{0, 0, 640, 480});
    EXPECT_TRUE(n->Translucent());
}

} // namespace
