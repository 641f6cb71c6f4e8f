// Windows that keep a window or a world object across calls, when that object goes without telling
// them and a new one is made in its memory: the item pool hands a freed slot to the next item at
// once, and the address-reuse switch makes the window allocations do the same. The window must
// take the newcomer for nothing, not for the object it kept.
#include "windows/WindowFixture.h"

#include "core/PointerRegistry.h"
#include "gumps/HTMLBox.h"
#include "gumps/InputControlGump.h"
#include "testshard/GameWindowFixtures.h"
#include "testshard/PeripheryFixtures.h"
#include "windows/BBMsgGump.h"
#include "windows/BookGump.h"
#include "windows/StaffQueue.h"
#include "windows/StatusGump.h"

#include <gtest/gtest.h>

namespace windowlifetime_test {

using W = datakit::DemoWorld;
using Ids = datakit::GameWindowGumpIds;

// Each case notes the old object's address, frees it, makes a new object and asserts that it has
// the same address. Without that assertion a case could pass simply because the stale pointer led
// to unused memory.
class WindowLifetime : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        reuseWas = PointerRegistry::AddressReuse();
        PointerRegistry::SetAddressReuse(true);
    }
    void TearDown() override
    {
        // The base deletes the remaining windows first, so the whole case runs under one setting.
        // The switch is static and would otherwise carry over into later tests.
        WindowFixture::TearDown();
        PointerRegistry::SetAddressReuse(reuseWas);
    }
    // The server takes an object away (0x1D).
    void removeObject(uint32_t serial) { deliver(worldtest::Msg(0x1D).u32(serial).Fixed()); }

    bool reuseWas = false;
};

TEST_F(WindowLifetime, AnItemGoneBeforeTheSecondClickIsNotUsedThroughTheItemInItsPlace)
{
    CContainerObj* bagObject = bag(0x70, 2480);
    CContainerGump* window = openContainer(bagObject, Ids::BAG);
    CDynamicObj* glass = contained(0x80, W::GLASS, bagObject->serial, 100, 100, 1);
    const void* slot = glass;
    // The point has to be taken while the glass exists, since it is worked out from the item's
    // picture and position. From the removal on, only the address kept in `slot` may be used, for
    // comparison.
    const Point at = opaquePoint(glass);
    window->OnLButtonDown(at.x, at.y);
    window->OnLButtonUp(at.x, at.y);
    // One full click is done and the second press is held, so the item goes between that press and
    // the release that would complete the double click.
    window->OnLButtonDown(at.x, at.y);
    removeObject(itemSerial(0x80));
    CDynamicObj* newcomer = item(0x90, W::ALE, PX + 2, PY);
    ASSERT_EQ(static_cast<const void*>(newcomer), slot) << "the pool gave the freed slot to the next item";
    // Clearing here leaves only what the last release asks for to be counted.
    input.sent.clear();
    window->OnLButtonUp(at.x, at.y);
    EXPECT_TRUE(input.sent.empty()) << "the double click ends on an item that is gone";
}

TEST_F(WindowLifetime, TheTextOfABookThatWentIsNotWrittenIntoTheItemInItsPlace)
{
    constexpr uint32_t BOOK = 0x40000900;
    CObjectManager::HandleMove(BOOK, 0x0FF0, 0, 1, PX, PY, 0, 0, 0, 0);
    const void* slot = CObjectManager::GetObjBySerial(BOOK);
    deliver(testshard::BookHeaderMessage(BOOK, true, true, 4, "Title", "Me"));
    CBookGump* window = CBookGump::FindFor(CObjectManager::GetObjBySerial(BOOK));
    ASSERT_TRUE(window);
    // The title is edited while the book still exists, so the window has a change waiting to be
    // sent when it closes.
    window->titleField->SetText(u"Changed");
    window->OnControl(window->titleField);
    removeObject(BOOK);
    CDynamicObj* newcomer = item(0x901, W::ALE, PX + 2, PY);
    ASSERT_EQ(static_cast<const void*>(newcomer), slot) << "the pool gave the freed slot to the next item";
    // Called only for its side effect: it moves the mark past all that is queued so far, so the
    // later check sees just what closing the window sends.
    sent();
    window->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    EXPECT_TRUE(sent().empty()) << "the new title goes to no other object";
}

TEST_F(WindowLifetime, APostWrittenForABoardThatWentIsNotSentToTheContainerInItsPlace)
{
    constexpr uint32_t BOARD = 0x40000B01;
    auto* board = new CContainerObj(BOARD, W::CRATE, 0, true);
    board->PlaceInWorld(PX + 1, PY, 0);
    const void* slot = board;
    CBBMsgGump* composer = CBBMsgGump::OpenComposer(board, 0, u"For sale");
    ASSERT_TRUE(composer);
    removeObject(BOARD);
    // The crate is made as the same class as the board, so it asks for a block of the same size
    // and can get the freed one.
    CContainerObj* crate = bag(0x950, W::CRATE);
    ASSERT_EQ(static_cast<const void*>(crate), slot) << "the crate took the board's block";
    sent();
    composer->Post();
    PacketBuffer expected;
    // The post still goes out, exactly once, but with zero where the crate's serial would show
    // that the stale pointer had been followed.
    BuildBoardPost(expected, 0, 0, u"For sale", {});
    EXPECT_EQ(sentWithId(0x71), std::vector<Bytes>{built(expected)}) << "the post names no other object";
}

TEST_F(WindowLifetime, AStaffCallAfterThePageWindowWentOpensANewOneAndLeavesTheBoxInItsPlace)
{
    testshard::PageCallFixture call;
    call.callId = 42;
    call.customerSerial = 0x777;
    call.name = "Ann";
    call.text = u"Help me";
    deliver(testshard::PageCallMessage(call));
    CPageCallBox* page = StaffQueue::state().pageWindow;
    ASSERT_TRUE(page);
    const void* slot = page;
    // Leaving the world closes every window; the queue is not told.
    delete page;
    auto* box = new HTMLBox(nullptr, 0, HTMLBOX_READ_ONLY, 0, false);
    CGumpManager::AddGump(box, nullptr);
    ASSERT_EQ(static_cast<const void*>(box), slot) << "the box took the page window's block";
    // The text is a marker: if the queue wrote the call through its old pointer, it would be
    // replaced.
    box->SetText(u"mine", 0);

    deliver(testshard::PageCallMessage(call));
    EXPECT_EQ(box->Text(), u"mine");
    CPageCallBox* shown = StaffQueue::state().pageWindow;
    ASSERT_TRUE(shown);
    // The box still occupies the old block, so a window really made anew must have another
    // address.
    EXPECT_NE(static_cast<const void*>(shown), slot);
    EXPECT_NE(shown->Text().find(u"Help me"), std::u16string::npos);
    // The queue's state is static. Left alone, it would take this case's call and a pointer to a
    // window about to be deleted into the next case.
    StaffQueue::state().pageWindow = nullptr;
    StaffQueue::state().current = StaffCall{};
    StaffQueue::state().markedCustomer = StaffCall::OFFLINE;
}

TEST_F(WindowLifetime, ABarDroppedAfterItsSnapTargetClosedJoinsNoGroup)
{
    CStatusGump* a = StatusWindows::Open(mobileAt(0x530), true);
    CStatusGump* b = StatusWindows::Open(mobileAt(0x531, 2), true);
    a->MoveTo(100, 100, true, nullptr, false);
    b->MoveTo(300, 300, true, nullptr, false);
    b->OnLButtonDown(10, 10);
    // Measured from the press at (10, 10), the drag takes b from (300, 300) to (90 + a's width,
    // 104). Its left edge then overlaps a's right edge by 10 pixels and its top is 4 below a's,
    // near enough to make a the snap target.
    b->OnMouseDrag(10 + (100 + a->width - 10) - 300, 10 + (104 - 300));
    ASSERT_EQ(b->snapTarget, a);
    const void* slot = a;
    messages.closeWindows(WindowKind::Status, 0x530);
    // Closing only marks the window, so the pending deletion is run here to free a's block while b
    // is still being dragged.
    CGumpManager::DeletePending();
    CStatusGump* c = StatusWindows::Open(mobileAt(0x532, 3), true);
    ASSERT_EQ(static_cast<const void*>(c), slot) << "the new bar took the closed one's block";
    c->MoveTo(500, 20, true, nullptr, false);
    b->OnLButtonUp(0, 0);
    // A bar in no group is its own head. Had the release joined b to the kept address, c would
    // have gained a neighbour and the two would share a head.
    EXPECT_EQ(b->GroupHead(), b);
    EXPECT_EQ(c->GroupHead(), c);
    EXPECT_EQ(c->right, nullptr);
}

} // namespace windowlifetime_test
