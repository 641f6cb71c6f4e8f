/*
 * Keeps a doubly linked list of mark nodes and the link back from a marked mobile to its node.
 * Removal clears that back link and redraws the mobile before the node is unlinked and deleted, so
 * no mobile keeps a pointer to a freed node.
 */
#include "world/FeatureFlags.h"

#include "world/Mobile.h"

namespace {

namespace marklist {

struct State {
    MobileMarkNode* markHead = nullptr;
    MobileMarkNode* markTail = nullptr;
};

State& state()
{
    static State s;
    return s;
}

} // namespace marklist

// The mobile forgets its node and is drawn again without its mark.
void forget(MobileMarkNode* node)
{
    if (node->mobile) {
        node->mobile->markNode = nullptr;
        node->mobile->DirtyRect();
    }
}

void unlink(MobileMarkNode* node)
{
    // A node with no neighbour on one side is that end of the list, so the head or tail moves
    // instead; unlinking the sole node leaves both null.
    marklist::State& s = marklist::state();
    (node->prev ? node->prev->next : s.markHead) = node->next;
    (node->next ? node->next->prev : s.markTail) = node->prev;
    node->next = node->prev = nullptr;
}

} // namespace

void MobileMarkList::Init()
{
    marklist::State& s = marklist::state();
    s.markHead = s.markTail = nullptr;
}

MobileMarkNode* MobileMarkList::Find(const CMobile* mobile)
{
    for (MobileMarkNode* node = marklist::state().markHead; node; node = node->next)
        if (node->mobile == mobile)
            return node;
    return nullptr;
}

void MobileMarkList::Remove(MobileMarkNode* node)
{
    if (!node)
        return;
    forget(node);
    unlink(node);
    delete node;
}

void MobileMarkList::FreeAll()
{
    while (MobileMarkNode* node = marklist::state().markHead) {
        forget(node);
        unlink(node);
        delete node;
    }
}
