// What the bulletin board tests share, over a fixture's windows or the shard's: the message views
// that are open, and a click (press and release) at a point of a window.
#pragma once

#include "gumps/GumpManager.h"
#include "windows/BBMsgGump.h"

#include <vector>

namespace boardtest {

// The open message views and composers, top window first.
inline std::vector<CBBMsgGump*> Views()
{
    std::vector<CBBMsgGump*> out;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsBBMsgGump() && !g->closing)
            out.push_back(static_cast<CBBMsgGump*>(g));
    return out;
}

inline void Click(CGump* g, int px, int py)
{
    g->OnLButtonDown(px, py);
    g->OnLButtonUp(px, py);
}

} // namespace boardtest
