#include "world/FeatureFlags.h"

#include "world/Mobile.h"

namespace {

MobileMarkNode* g_markHead = nullptr;
MobileMarkNode* g_markTail = nullptr;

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
    (node->prev ? node->prev->next : g_markHead) = node->next;
    (node->next ? node->next->prev : g_markTail) = node->prev;
    node->next = node->prev = nullptr;
}

} // namespace

void MobileMarkList::Init()
{
    g_markHead = g_markTail = nullptr;
}

MobileMarkNode* MobileMarkList::Find(const CMobile* mobile)
{
    for (MobileMarkNode* node = g_markHead; node; node = node->next)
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
    while (MobileMarkNode* node = g_markHead) {
        forget(node);
        unlink(node);
        delete node;
    }
}
