#include "gumps/GumpManager.h"

#include "app/DisplaySurfaces.h"
#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "gumps/Gump.h"

#include <algorithm>

CGump* CGumpManager::focusGump = nullptr;
CGump* CGumpManager::modalGump = nullptr;
CGump* CGumpManager::helpTextGump = nullptr;
CGump* CGumpManager::mouseonGump = nullptr;

namespace {
std::vector<CGump*> g_gumps; // top first
int g_lastOpenRequest = -1;
} // namespace

void CGumpManager::startup()
{
    VTReport::print("CGumpManager::startup: begin.\n");
    g_gumps.clear();
    focusGump = modalGump = helpTextGump = mouseonGump = nullptr;
}

void CGumpManager::shutdown()
{
    VTReport::print("CGumpManager::shutdown: begin.\n");
    // Each destructor takes its gump off the list.
    while (!g_gumps.empty())
        delete g_gumps.front();
    focusGump = modalGump = helpTextGump = mouseonGump = nullptr;
}

void CGumpManager::AddGump(CGump* gump, CGump* parent)
{
    if (!gump)
        return;
    if (parent) {
        gump->parent = parent;
        return;
    }
    RemoveGump(gump);
    g_gumps.insert(g_gumps.begin(), gump);
}

void CGumpManager::RemoveGump(CGump* gump)
{
    g_gumps.erase(std::remove(g_gumps.begin(), g_gumps.end(), gump), g_gumps.end());
    for (CGump** role : {&focusGump, &modalGump, &helpTextGump, &mouseonGump})
        if (*role == gump || (*role && (*role)->parent == gump))
            *role = nullptr;
}

void CGumpManager::BringToFront(CGump* gump)
{
    auto it = std::find(g_gumps.begin(), g_gumps.end(), gump);
    if (it != g_gumps.end())
        std::rotate(g_gumps.begin(), it, it + 1);
}

const std::vector<CGump*>& CGumpManager::Gumps()
{
    return g_gumps;
}

CGump* CGumpManager::GetGumpAt(int x, int y, const CGump* excluded, bool barkFilter)
{
    for (CGump* gump : g_gumps) {
        if (gump == excluded || !gump->HitTest(x, y))
            continue;
        if (barkFilter && gump->IsBarkGump() && !gump->IsItemPropGump())
            continue;
        int gx = 0, gy = 0;
        gump->ScreenToGumpCoords(x, y, gx, gy);
        CGump* child = gump->GetChildAt(gx, gy);
        return child ? child : gump;
    }
    return nullptr;
}

void CGumpManager::Update()
{
    // A gump may close itself in its update; walk a copy and skip the ones that went.
    const std::vector<CGump*> gumps = g_gumps;
    for (CGump* gump : gumps)
        if (std::find(g_gumps.begin(), g_gumps.end(), gump) != g_gumps.end())
            gump->Update();
}

void CGumpManager::DrawAllGumps(int, int, int, int, bool present)
{
    for (auto it = g_gumps.rbegin(); it != g_gumps.rend(); ++it)
        if ((*it)->visible)
            (*it)->Draw();
    if (present)
        PresentFrame();
}

void CGumpManager::ResetGumpDC()
{
    ReleaseBackBuffer();
    CreateBackBuffer();
}

void CGumpManager::SaveDesktop()
{
    SaveConfigOptions();
}

CGump* CGumpManager::OpenGump(void*, int gumpId)
{
    g_lastOpenRequest = gumpId;
    VTReport::message("CGumpManager::OpenGump: no window of id %d is available.\n", gumpId);
    return nullptr;
}

int CGumpManager::LastOpenRequest()
{
    return g_lastOpenRequest;
}
