/*
 * Shows a foldable bar of command buttons and carries out their commands. The constructor paints
 * an open and a folded frame, adds the toggle and the buttons as children, and registers the bar
 * in a shared state from which ContextHelpButton() finds its button. The button callbacks either
 * open a window locally or send a request to the server. The toggle's checked flag alone decides
 * the folding, and both Draw() and HitTest() read it afresh to pick the frame.
 */
#include "windows/MenuBarGump.h"

#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputWindow.h"
#include "gumps/ToggleControlGump.h"
#include "net/LoginBuilders.h"
#include "net/MessageBuilders.h"
#include "net/WorldHandlerUtil.h"
#include "render/ArtLookup.h"
#include "windows/GameWindowServices.h"
#include "world/Mobile.h"

namespace menubar_detail {

constexpr int RADAR_GUMP_ID = 5010;
constexpr int JOURNAL_GUMP_ID = 7;

struct MenuBarState {
    KeptPtr<MenuBarGump> bar;
    KeptPtr<CTextButtonGump> contextHelp;
};

MenuBarState& state()
{
    static MenuBarState s;
    return s;
}

int MenuArtWidth(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return w;
}

void SendUse(uint32_t serial)
{
    PacketBuffer buffer(8);
    BuildDoubleClick(buffer, serial);
    SendPacket(buffer);
}

void OpenRadar(CGump*)
{
    CGumpManager::OpenGump(nullptr, RADAR_GUMP_ID, nullptr, false, false);
}

void OpenOwnPaperdoll(CGump*)
{
    RequestOwnPaperdoll();
}

void OpenBackpack(CGump*)
{
    const CPlayerMobile* player = worldmsg::Player();
    if (!player)
        return;
    const CObj* pack = player->layers[CMobile::LAYER_BACKPACK];
    // The serial is read through CDynamicObj, so the kind of object must be checked before the
    // cast.
    if (pack && pack->IsDynamic())
        SendUse(static_cast<const CDynamicObj*>(pack)->serial);
}

void OpenJournal(CGump*)
{
    CGumpManager::OpenGump(nullptr, JOURNAL_GUMP_ID, nullptr, false, false);
}

void OpenSkills(CGump*)
{
    const CPlayerMobile* player = worldmsg::Player();
    if (!player)
        return;
    PacketBuffer buffer(16);
    BuildMobileQuery(buffer, 5, player->serial);
    SendPacket(buffer);
    // The request opens no window itself; this flag marks that the reply should.
    WorldMessages::state().openSkillWindowOnReply = true;
}

void AskForHelp(CGump*)
{
    SendHelpRequest();
}

void OpenContextHelp(CGump*)
{
    GameWindows::Services().openContextHelp();
}

// The button uses one art number for all its looks, hover included, and becomes a child of the
// bar. It is returned so that the caller can set its text.
CTextButtonGump* MenuButton(MenuBarGump* bar, int x, int art, ButtonCallback action)
{
    auto* b = new CTextButtonGump(x, 1, 0, CButtonGump::PUSH, 0, action, art, art, 0);
    b->hoverArt = art;
    CGumpManager::AddGump(b, bar);
    return b;
}

} // namespace menubar_detail

using namespace menubar_detail;

MenuBarGump::MenuBarGump()
{
    name = "menubar";
    menubar_detail::state().bar = this;
    x = normalX = minimizedX = 0;
    y = normalY = minimizedY = 0;
    width = WIDTH;
    height = HEIGHT;
    pitch = WIDTH;
    frames.resize(2);
    if (render::Bitmap16* open = MakeFrame(0, WIDTH, HEIGHT))
        DrawNinePieceFrame(FRAME_ART, *open, true);
    if (render::Bitmap16* folded = MakeFrame(1, FOLDED_WIDTH, HEIGHT))
        DrawNinePieceFrame(FRAME_ART, *folded, true);

    toggle = new CToggleControlGump(5, 3, 0, TOGGLE_OFF_ART, TOGGLE_ON_ART, 1, 902, "", true, TOGGLE_OFF_ART,
                                    TOGGLE_ON_ART);
    CGumpManager::AddGump(toggle, this);
    // The buttons sit side by side from x 30, right after the folded width. With a = 100 and b =
    // 60 they start at 30, 130, 190, 250, 310 and 410, and the last at 3 * 170 = 510, which equals
    // 3a + 3b + 30.
    const int a = MenuArtWidth(WIDE_BUTTON_ART), b = MenuArtWidth(NARROW_BUTTON_ART);
    MenuButton(this, 30, WIDE_BUTTON_ART, OpenRadar)->SetTextId(3000430);
    MenuButton(this, a + 30, NARROW_BUTTON_ART, OpenOwnPaperdoll)->SetTextId(3001020);
    MenuButton(this, a + b + 30, NARROW_BUTTON_ART, OpenBackpack)->SetTextId(3000431);
    MenuButton(this, a + 2 * b + 30, NARROW_BUTTON_ART, OpenJournal)->SetTextId(3000129);
    MenuButton(this, a + 3 * b + 30, WIDE_BUTTON_ART, OpenSkills)->SetTextId(3000130);
    MenuButton(this, 2 * a + 3 * b + 30, WIDE_BUTTON_ART, AskForHelp)->SetTextId(3000134);
    menubar_detail::state().contextHelp =
        MenuButton(this, 3 * (a + b + 10), WIDE_BUTTON_ART, OpenContextHelp);
    menubar_detail::state().contextHelp->SetText(u"< ? >");
    CGumpManager::AddGump(this, nullptr);
}

MenuBarGump::~MenuBarGump()
{
    // The shared state is cleared only by the bar registered in it, so destroying an older bar
    // leaves a newer one's entry alone.
    if (menubar_detail::state().bar == this)
        menubar_detail::state() = MenuBarState{};
}

CTextButtonGump* MenuBarGump::ContextHelpButton()
{
    MenuBarState& s = menubar_detail::state();
    return s.bar ? s.contextHelp.get() : nullptr;
}

// Unchecked means folded. Without a toggle the bar counts as open, since nothing could unfold it.
bool MenuBarGump::Folded() const
{
    return toggle && !toggle->checked;
}

void MenuBarGump::Draw(const render::Rect& dirty)
{
    // Visibility is set on every draw, so the bar hides itself outside the world and comes back
    // without any other call.
    if (!Shell().InWorld()) {
        visible = false;
        return;
    }
    visible = true;
    if (closing)
        return;
    currentFrame = Folded() ? 1 : 0;
    // The width follows the frame, so a folded bar measures 30 pixels and not 610.
    width = Folded() ? FOLDED_WIDTH : WIDTH;
    int sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    if (const render::Bitmap16* bitmap = frames[size_t(currentFrame)].bitmap.get())
        GumpDraw::BitmapToScreen(render::SpanCopyTransparent, *bitmap, sx, sy, dirty);
    for (CGump* child = lastChild; child; child = child->prev)
        if (!Folded() || child == toggle)
            child->Draw(dirty);
}

bool MenuBarGump::HitTest(int px, int py)
{
    if (!visible || closing)
        return false;
    // The toggle may have changed since the last draw, so the frame is chosen again before its
    // pixels are tested. Pixels of value 0 let the click through, and the bounds check must come
    // before at().
    currentFrame = Folded() ? 1 : 0;
    return InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

void MenuBarGump::OnLButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
}

void MenuBarGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    // Deletion is left to the manager because this handler is still running on the bar.
    CGumpManager::DeleteLater(this);
}

void RequestOwnPaperdoll()
{
    // The serial from login serves until the player object exists. The top bit is added to
    // whichever is used: 0x00001234 is sent as 0x80001234.
    uint32_t serial = CObjectManager::state().loginPlayerSerial;
    if (const CPlayerMobile* player = worldmsg::Player())
        serial = player->serial;
    PacketBuffer buffer(8);
    BuildDoubleClick(buffer, serial | 0x80000000u);
    SendPacket(buffer);
}
