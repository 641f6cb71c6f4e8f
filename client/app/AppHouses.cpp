#include "app/AppHouses.h"

#include "app/MouseManager.h"
#include "core/ExitHandlers.h"
#include "gumps/BarkGump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/MapGump.h"
#include "gumps/TextManager.h"
#include "net/ConnectionManager.h"
#include "net/LoginBuilders.h"
#include "net/PacketBuffer.h"
#include "net/TypedCommand.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "windows/HouseComponentsGump.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/PlacementPreview.h"

namespace {

namespace houseservices {

struct HouseServicesState {
    AppHouseDesignerServices designer;
    AppWorldFrameServices frame;
};

HouseServicesState& houseServices()
{
    static HouseServicesState s;
    return s;
}

} // namespace houseservices

// The pointer in the world view's own coordinates, the ones the view's picking works in: the view
// stands where the game area does, which the player can move inside a larger window.
void PointerInWorldView(int& x, int& y)
{
    MouseManager::GetPointerPos(x, y);
    if (CMapGump* view = CMapGump::Current())
        view->ScreenToGumpCoords(x, y);
}

} // namespace

void AppHouseDesignerServices::sendCommand(uint16_t sub, const std::vector<uint32_t>& args)
{
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    // Each argument typed as a 32-bit integer, as the builder writes one.
    std::vector<uint8_t> typed;
    for (uint32_t v : args)
        typed.insert(typed.end(),
                     {TYPED_INTEGER, static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                      static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    PacketBuffer buffer(16 + typed.size());
    BuildTypedCommand(buffer, player ? player->serial : 0, sub, typed.data(), typed.size());
    SendPacket(buffer);
}

void AppHouseDesignerServices::systemMessage(const char* text, int hue, int font)
{
    TextManager::SystemMessage(hue, font, text);
}

void AppHouseDesignerServices::openDesignWindow(int x, int y)
{
    new CHouseComponentsGump(x, y);
}

void AppHouseDesignerServices::closeDesignWindow()
{
    if (CHouseComponentsGump* window = CHouseComponentsGump::Current())
        CGumpManager::DeleteLater(window);
}

void AppHouseDesignerServices::redrawDesignWindow()
{
    if (CHouseComponentsGump* window = CHouseComponentsGump::Current())
        window->RedrawFrame();
}

void AppHouseDesignerServices::showPartInWindow(int tile, int kind, int category, int key, bool alternate)
{
    if (CHouseComponentsGump* window = CHouseComponentsGump::Current())
        window->ShowPart(tile, kind, category, key, alternate);
}

void HouseDesignerTarget(CObj* clicked)
{
    HouseDesigner::Get().OnTarget(clicked);
}

void AppHouseDesignerServices::beginTargeting()
{
    Shell().BeginTargeting(HouseDesignerTarget);
}

void AppHouseDesignerServices::endTargeting()
{
    Shell().EndTargeting();
}

bool AppHouseDesignerServices::pointerCell(int yOffset, int& x, int& y)
{
    int px = 0, py = 0;
    PointerInWorldView(px, py);
    MouseManager::GetWorldPosAt(px, py + yOffset, x, y);
    return x >= 0;
}

CObj* AppHouseDesignerServices::objectAtPointer()
{
    int px = 0, py = 0;
    PointerInWorldView(px, py);
    CDrawItem* item = DrawManager::GetDrawItemAtScreenLoc(px, py, true);
    return item && item->IsObject() ? static_cast<CObj*>(item) : nullptr;
}

bool AppWorldFrameServices::connected()
{
    return GetCurrentGameSocket() != nullptr;
}

void AppWorldFrameServices::showDeathLabel()
{
    CBarkGump* label = CBarkGump::Create(nullptr, "You are dead.", 0, 3, nullptr, false);
    if (label)
        label->SetPlaced(render::GraphicManager::GetScreenWidth() / 2 - label->width / 2,
                         render::GraphicManager::GetScreenHeight() / 2 - label->height / 2);
}

void AppWorldFrameServices::sendDeathStatus()
{
    PacketBuffer buffer(8);
    BuildDeathStatus(buffer, 2);
    SendPacket(buffer);
}

bool AppWorldFrameServices::previewActive()
{
    return PlacementPreview::IsActive();
}

void AppWorldFrameServices::showPreviewAtPointer()
{
    int px = 0, py = 0, cellX = -1, cellY = -1;
    MouseManager::GetPointerPos(px, py);
    // Ghosts stand under a pointer over the world itself; over a window they would show through
    // its open parts at a cell the player cannot see the pointer on.
    CGump* under = CGumpManager::GetGumpAt(px, py, nullptr, false);
    if (!under || !under->IsMapGump())
        return;
    // The cell is looked for where the view's own clicks look, so a ghost stands where a click
    // would place it.
    under->ScreenToGumpCoords(px, py);
    // A placing tool of the house designer looks for the cell on the storey being built.
    HouseDesigner& designer = HouseDesigner::Get();
    const int mode = designer.Mode();
    if (mode == HouseDesigner::PLACE || mode == HouseDesigner::PLACE_WALL ||
        mode == HouseDesigner::STAIRCASE || mode == HouseDesigner::STAIR_PIECE)
        py += designer.GetViewZOffset();
    MouseManager::GetWorldPosAt(px, py, cellX, cellY);
    if (cellX >= 0)
        PlacementPreview::ShowAt(cellX, cellY);
}

void AppWorldFrameServices::deletePreviewGhosts()
{
    PlacementPreview::DeleteGhosts();
}

void InstallHouseServices()
{
    HouseDesigner::SetServices(&houseservices::houseServices().designer);
    WorldFrame::SetServices(&houseservices::houseServices().frame);
    ExitHandlers::Register("house services", [] {
        WorldFrame::SetServices(nullptr);
        HouseDesigner::SetServices(nullptr);
    });
}
