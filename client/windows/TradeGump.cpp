/*
 * Builds and runs the window for an item exchange between the player and one other mobile. The
 * constructor paints the background and both names into one frame bitmap and hangs two container
 * panes and two toggle boxes on the window as children. Input then becomes requests: OnControl
 * sends the wanted accept state and OnRButtonUp sends a cancel, while SetAcceptStates is the way a
 * state reaches the boxes for good. Container, pane, window and partner hold pointers to one
 * another, so the destructor undoes those links in a fixed order.
 */
#include "windows/TradeGump.h"

#include "config/ConfigFile.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/ToggleControlGump.h"
#include "net/ConnectionManager.h"
#include "net/PacketBuffer.h"
#include "net/WindowBuilders.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "windows/ContainerGump.h"
#include "windows/FightingGump.h"
#include "windows/GameWindowUtil.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace trade_detail {

constexpr int OWN_PANE_X = 46, OWN_PANE_Y = 88;
constexpr int OTHER_PANE_X = 192, OTHER_PANE_Y = 71;
constexpr int OWN_BOX_X = 52, OWN_BOX_Y = 29;
constexpr int OTHER_BOX_X = 266, OTHER_BOX_Y = 160;
constexpr int OWN_NAME_X = 84, OWN_NAME_Y = 40;
// The right edge that the partner's name ends at, where the player's own name is placed by its
// left edge.
constexpr int OTHER_NAME_RIGHT = 260, OTHER_NAME_Y = 170;

// The third measure of a text in the name font: the baseline below the text's top.
int Baseline(const char* text)
{
    int w = 0, h = 0, third = 0;
    render::FontManager::CalcInfo(CTradeGump::NAME_FONT, text, &w, &h, &third);
    return third;
}

} // namespace trade_detail

CTradeGump::CTradeGump(CMobile* partnerMobile, uint32_t ownContainer, uint32_t otherContainer,
                       const std::string& name)
{
    using namespace trade_detail;
    this->name = "trade gump";
    partner = partnerMobile;
    // The name field of the message is 30 bytes; a longer text comes only from a caller's mistake.
    partnerName = name.substr(0, std::min(name.size(), NAME_CHARS));
    ownContainerSerial = ownContainer;
    // The back link goes to the newest window: if the partner already pointed at another trade
    // window, that one loses the link, which is why the destructor compares before clearing it.
    if (partner)
        partner->tradeGump = this;
    render::GumpArt::GetSize(BACKGROUND_ART, width, height);
    pitch = width;
    // Art of size 0 still gets a frame of at least 1 by 1 pixel, so the bitmap is never asked for
    // with an empty side.
    if (render::Bitmap16* frame = MakeFrame(0, std::max(width, 1), std::max(height, 1)))
        ArtToBitmap(BACKGROUND_ART, 0, 0, *frame);

    // Either pane may come back null, so later code tests the pane before using it.
    ownPane = MakePane(ownContainer, OWN_PANE_X, OWN_PANE_Y, true);
    otherPane = MakePane(otherContainer, OTHER_PANE_X, OTHER_PANE_Y, false);

    ownBox = new CToggleControlGump(OWN_BOX_X, OWN_BOX_Y, 0, BOX_ART, BOX_CHECKED_ART, NAME_FONT, NAME_HUE,
                                    "", false, BOX_ART, BOX_CHECKED_ART);
    ownBox->hoverUncheckedArt = BOX_ART + 1;
    ownBox->hoverCheckedArt = BOX_CHECKED_ART + 1;
    CGumpManager::AddGump(ownBox, this);
    // The other party's box shows what the server says and nothing else.
    otherBox = new CToggleControlGump(OTHER_BOX_X, OTHER_BOX_Y, 0, BOX_ART, BOX_CHECKED_ART, NAME_FONT,
                                      NAME_HUE, "", false, BOX_ART, BOX_CHECKED_ART);
    otherBox->disabled = true;
    otherBox->Redraw();
    CGumpManager::AddGump(otherBox, this);
    // The names go into the frame's pixels, over the background drawn above; drawn before it, they
    // would be painted over.
    DrawNames();
}

CTradeGump::~CTradeGump()
{
    for (KeptPtr<CContainerGump>* pane : {&ownPane, &otherPane}) {
        // The member is emptied before the pane is deleted, so nothing that runs during the delete
        // can reach a half-destroyed pane through this window.
        CContainerGump* window = *pane;
        *pane = nullptr;
        if (!window)
            continue;
        // Read while the pane still exists, since the container is needed after the delete.
        CContainerObj* container = window->Container();
        delete window;
        // The trade container only ever lived for this trade.
        if (container && gamewin::Live(container)) {
            // The container's link to the deleted pane is cut before the release, so whatever else
            // still holds the container finds no dangling window.
            container->containerGump = nullptr;
            container->Release();
        }
    }
    if (partner && partner->tradeGump == this)
        partner->tradeGump = nullptr;
    partner = nullptr;
}

// Looks the container up by serial and wraps it in a child pane. Serial 0, an unknown serial, an
// object that is no container and a mobile all give null, and the window then opens without that
// pane.
CContainerGump* CTradeGump::MakePane(uint32_t serial, int px, int py, bool own)
{
    CDynamicObj* obj = serial ? CObjectManager::GetObjBySerial(serial) : nullptr;
    if (!obj || !obj->IsContainer() || obj->IsMobile())
        return nullptr;
    int w = 0, h = 0;
    render::GumpArt::GetSize(PANE_ART, w, h);
    auto* pane = new CContainerGump(px, py, this, obj, 1, w, h, PANE_ART);
    // Both trade fields are set before the pane joins the gump list; Of depends on the first to
    // get from a container to this window.
    pane->tradeWindow = this;
    pane->ownTradePane = own;
    CGumpManager::AddGump(pane, this);
    return pane;
}

// Writes straight into frame 0, so it does nothing when the frame could not be made. The player's
// name hangs on the baseline of the fixed sample "Aq", which keeps its height the same whatever
// letters it has.
void CTradeGump::DrawNames()
{
    using namespace trade_detail;
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame || frame->pixels.empty())
        return;
    const render::Rect clip{0, 0, frame->width, frame->height};
    const std::string& own = LoginConfig::state().CharacterName;
    if (!own.empty())
        render::FontManager::Drawstring(OWN_NAME_X, Baseline("Aq") + OWN_NAME_Y, NAME_FONT, NAME_HUE,
                                        own.c_str(), frame->pixels.data(), frame->width, clip);
    if (!partnerName.empty()) {
        int w = 0, h = 0, third = 0;
        render::FontManager::CalcInfo(NAME_FONT, partnerName.c_str(), &w, &h, &third);
        // Subtracting the measured width aligns the name to the right: a name 60 pixels wide
        // starts at 200 and ends at 260.
        render::FontManager::Drawstring(OTHER_NAME_RIGHT - w, third + OTHER_NAME_Y, NAME_FONT, NAME_HUE,
                                        partnerName.c_str(), frame->pixels.data(), frame->width, clip);
    }
}

// Follows container to pane to window, and checks the kind at each hop before the cast. An
// ordinary container open in its own window has no trade window behind it and gives null.
CTradeGump* CTradeGump::Of(CContainerObj* container)
{
    if (!container || !gamewin::Live(container))
        return nullptr;
    CGump* pane = container->containerGump;
    if (!pane || !pane->IsContainerGump())
        return nullptr;
    CGump* window = static_cast<CContainerGump*>(pane)->tradeWindow;
    if (!window || !window->IsTradeGump())
        return nullptr;
    return static_cast<CTradeGump*>(window);
}

CContainerGump* CTradeGump::OwnPane() const
{
    return ownPane.get();
}

CContainerGump* CTradeGump::OtherPane() const
{
    return otherPane.get();
}

// Writes the flags directly instead of going through OnControl, so applying a state sends no
// request back.
void CTradeGump::SetAcceptStates(bool own, bool other)
{
    for (auto [box, state] : {std::pair{ownBox, own}, std::pair{otherBox, other}})
        if (box) {
            box->checked = state;
            box->Redraw();
        }
}

void CTradeGump::Draw(const render::Rect& dirty)
{
    DrawWindowFrame(this, dirty);
}

bool CTradeGump::HitTest(int px, int py)
{
    return WindowPixelHitTest(this, px, py);
}

// The box has already flipped when this runs, so its flag is the state the player wants. A click
// on a clear box reads as wanted = true, the box is put back to clear, and the message carries 1;
// the tick appears once SetAcceptStates is called.
void CTradeGump::OnControl(CGump* child)
{
    if (!child || child != ownBox)
        return;
    // The box only asks: it shows the new state when the server confirms it.
    const bool wanted = ownBox->checked;
    ownBox->checked = !wanted;
    ownBox->Redraw();
    CContainerGump* pane = OwnPane();
    // Without a pane, its container or a connection there is nothing to ask, and the box simply
    // stays as it was.
    if (!pane || !pane->Container() || !GetCurrentGameSocket())
        return;
    PacketBuffer buffer(32);
    BuildTradeAction(buffer, 2, ownContainerSerial, wanted ? 1 : 0, 0);
    SendPacket(buffer);
}

void CTradeGump::OnLButtonDown(int, int)
{
    BringToFront(false);
}

// With a container in the player's pane the window stays open and action 1 asks for the cancel.
// Without one there is no trade to cancel, so the window is queued for deletion, not deleted while
// its own handler is running.
void CTradeGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CContainerGump* pane = OwnPane();
    if (pane && pane->Container()) {
        // The trade ends when the server closes it.
        if (GetCurrentGameSocket()) {
            PacketBuffer buffer(32);
            BuildTradeAction(buffer, 1, ownContainerSerial, 0, 0);
            SendPacket(buffer);
        }
        return;
    }
    CGumpManager::DeleteLater(this);
}
