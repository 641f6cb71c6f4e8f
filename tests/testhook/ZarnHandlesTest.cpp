/*
 * Checks how windows, objects, buffers and macros are named to the peer by 32-bit handles, and
 * that a handle stops resolving once the thing behind it is gone. A handle has its kind in the top
 * byte, and a lookup for another kind refuses it. The tests take handles, then delete, reuse, free
 * or shorten what they name and look the old handles up again. Macros come from FakeMacros, which
 * a test changes while handles are still held.
 */
#include "world/ObjectFixture.h"

#include "gumps/Gump.h"
#include "testhook/ZarnClient.h"
#include "testhook/ZarnHandles.h"
#include "world/ObjectPools.h"

#include <gtest/gtest.h>

namespace {

// A macro list of the given action counts, as the shell would show it to the hook.
class FakeMacros : public NullZarnClientServices {
public:
    size_t macroCount() override { return actions.size(); }
    // An index past the end gives null here and a count of 0 below, so a shortened list can still
    // be asked about a macro it no longer holds.
    const void* macroAt(size_t index) override { return index < actions.size() ? &actions[index] : nullptr; }
    size_t macroActionCount(size_t index) override { return index < actions.size() ? actions[index] : 0; }
    // One entry for each macro, its value being the number of actions: {0, 3} is an empty macro
    // followed by one with three actions.
    std::vector<size_t> actions;
};

class ZarnHandlesTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        ZarnClient::SetServices(&macros);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. The services pointer must be cleared because
        // macros dies with this fixture.
        ZarnHandles::Detach();
        ZarnClient::SetServices(nullptr);
        ObjectFixture::TearDown();
    }
    FakeMacros macros;
};

TEST_F(ZarnHandlesTest, AWindowKeepsOneHandleUntilItIsDeleted)
{
    CGump* window = new CGump();
    const uint32_t handle = ZarnHandles::ForWindow(window);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(ZarnHandles::Kind(handle), uint32_t(ZarnKind::Window));
    EXPECT_EQ(ZarnHandles::ForWindow(window), handle);
    EXPECT_EQ(ZarnHandles::Window(handle), window);
    // A window where an object is needed.
    EXPECT_EQ(ZarnHandles::Object(handle), nullptr);
    // The test tells ZarnHandles nothing about the deletion; deleting the window must drop its
    // entry by itself, back to a count of 0.
    delete window;
    EXPECT_EQ(ZarnHandles::Window(handle), nullptr);
    EXPECT_EQ(ZarnHandles::Count(), 0u);
}

TEST_F(ZarnHandlesTest, AReusedPooledObjectIsANewObjectWithANewHandle)
{
    CDynamicObj* first = NewDynamicObj(0x40000100, 0x0EED, 0);
    const uint32_t handle = ZarnHandles::ForObject(first);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(ZarnHandles::Object(handle), first);
    ReleaseDynamicObj(first);
    CDynamicObj* second = NewDynamicObj(0x40000101, 0x0EED, 0);
    // The pool hands the freed slot out again, so only the handle tells the two apart.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(ZarnHandles::Object(handle), nullptr);
    const uint32_t again = ZarnHandles::ForObject(second);
    EXPECT_NE(again, handle);
    EXPECT_EQ(ZarnHandles::Object(again), second);
    ReleaseDynamicObj(second);
    EXPECT_EQ(ZarnHandles::Object(again), nullptr);
}

TEST_F(ZarnHandlesTest, ForgedAndZeroHandlesResolveToNothing)
{
    CGump* window = new CGump();
    const uint32_t handle = ZarnHandles::ForWindow(window);
    // Zero, the number after the live handle, the live number under two other kinds, and all bits
    // set. The middle two show that a matching number is not enough: the kind must match too.
    for (uint32_t forged : {0u, handle + 1, (handle & 0xFFFFFF) | uint32_t(ZarnKind::Object) << 24,
                            (handle & 0xFFFFFF) | 0x7F000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(ZarnHandles::Window(forged), nullptr) << std::hex << forged;
        EXPECT_EQ(ZarnHandles::Object(forged), nullptr) << std::hex << forged;
        EXPECT_EQ(ZarnHandles::Buffer(forged), nullptr) << std::hex << forged;
        size_t a = 0, b = 0;
        EXPECT_FALSE(ZarnHandles::Action(forged, a, b)) << std::hex << forged;
    }
    EXPECT_EQ(ZarnHandles::ForWindow(nullptr), 0u);
    delete window;
}

TEST_F(ZarnHandlesTest, BuffersAreHeldWithinTheirCaps)
{
    // A size of 0 and a size one byte over the cap are refused with handle 0, not cut down to fit.
    EXPECT_EQ(ZarnHandles::NewBuffer(0), 0u);
    EXPECT_EQ(ZarnHandles::NewBuffer(ZarnHandles::MAX_BUFFER_BYTES + 1), 0u);
    const uint32_t small = ZarnHandles::NewBuffer(5);
    ASSERT_NE(small, 0u);
    ASSERT_NE(ZarnHandles::Buffer(small), nullptr);
    EXPECT_EQ(ZarnHandles::Buffer(small)->size(), 5u);
    // The total cap: as many full buffers as fit, then a refusal.
    size_t held = 5;
    std::vector<uint32_t> big;
    for (;;) {
        const uint32_t h = ZarnHandles::NewBuffer(ZarnHandles::MAX_BUFFER_BYTES);
        if (!h)
            break;
        big.push_back(h);
        held += ZarnHandles::MAX_BUFFER_BYTES;
        // This also ends the loop if the total cap is never applied.
        ASSERT_LE(held, ZarnHandles::MAX_BUFFER_TOTAL);
    }
    // The refusal did not come too early: one more full buffer would have gone over the total.
    EXPECT_GT(held + ZarnHandles::MAX_BUFFER_BYTES, ZarnHandles::MAX_BUFFER_TOTAL);
    // A buffer can be freed once, and its bytes then count as free again, which makes room for one
    // more full buffer.
    EXPECT_TRUE(ZarnHandles::FreeBuffer(big.back()));
    EXPECT_FALSE(ZarnHandles::FreeBuffer(big.back()));
    EXPECT_NE(ZarnHandles::NewBuffer(ZarnHandles::MAX_BUFFER_BYTES), 0u);
    EXPECT_FALSE(ZarnHandles::FreeBuffer(0));
}

TEST_F(ZarnHandlesTest, MacroActionsHaveConsecutiveHandlesAndGoWithTheirList)
{
    macros.actions = {0, 3};
    const uint32_t macroHandle = ZarnHandles::ForMacro(1);
    ASSERT_NE(macroHandle, 0u);
    // Both start at 9, a value no lookup here should give, so the results below must have been
    // written by the calls.
    size_t index = 9, action = 9;
    EXPECT_TRUE(ZarnHandles::MacroOf(macroHandle, index));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(ZarnHandles::ForMacroActions(0), 0u);
    const uint32_t first = ZarnHandles::ForMacroActions(1);
    ASSERT_NE(first, 0u);
    // The peer can reach action i by adding i to the first handle, without asking for each one.
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(ZarnHandles::Action(first + uint32_t(i), index, action));
        EXPECT_EQ(index, 1u);
        EXPECT_EQ(action, i);
    }
    EXPECT_FALSE(ZarnHandles::MacroOf(first, index));
    // A shorter list: the second macro and its actions are gone.
    macros.actions = {0};
    // No call announces the shorter list, so the lookups have to notice it from the services'
    // present counts.
    EXPECT_FALSE(ZarnHandles::MacroOf(macroHandle, index));
    EXPECT_FALSE(ZarnHandles::Action(first, index, action));
    EXPECT_EQ(ZarnHandles::ForMacro(1), 0u);
}

} // namespace
