/*
 * Opens, lays out and drags the popup window for a server's help text. ShowServerHelpText is the
 * way in: it settles the on/off default, deals with a window that is already open, then builds a
 * new one at the pointer. The constructor adds the text and places borders, scroll bar and pane
 * while the help font is on. A drag writes the window's place into the desktop layout, from which
 * the next sticky window takes it.
 */
#include "gumps/HelpTextGump.h"

#include "config/ConfigOptions.h"
#include "gumps/DesktopLayout.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/LanguageManager.h"
#include "render/ArtLookup.h"

#include <strings.h>

namespace {

namespace helptext {

struct State {
    bool defaultsChecked = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace helptext

constexpr int BORDER_H_ART = 2700;
constexpr int BORDER_V_ART = 2701;
constexpr int HELP_SCROLL_ART = 252;

// The pane's measuring and drawing use the popup help font while this scope lasts.
class HelpFontScope {
public:
    HelpFontScope() { ChatSetHelpTextFont(true); }
    // Switches the font off instead of restoring an earlier setting, so an inner scope would end
    // the help font for an outer one too.
    ~HelpFontScope() { ChatSetHelpTextFont(false); }
    HelpFontScope(const HelpFontScope&) = delete;
    HelpFontScope& operator=(const HelpFontScope&) = delete;
};

} // namespace

void SetDefaultServerHelp()
{
    helptext::State& s = helptext::state();
    if (s.defaultsChecked)
        return;
    // Set before the configuration test, so a call that leaves the choice to the configuration
    // also counts as the one check.
    s.defaultsChecked = true;
    if (!LanguageManager::isStarted())
        LanguageManager::startup();
    Options::State& o = Options::state();
    if (o.PopupHelpConfigured)
        return;
    const char* language = LanguageManager::getLanguageName();
    // A null name turns help on. The comparison ignores case, so "English" and "ENGLISH" both give
    // 0.
    o.PopupHelpEnabled = language && strcasecmp(language, "english") == 0 ? 0 : 1;
}

void ResetServerHelp()
{
    helptext::state() = helptext::State{};
    DesktopLayout::State& place = DesktopLayout::state();
    place.helpX = place.helpY = 0;
    place.helpPlaceKnown = false;
}

void ShowServerHelpText(const std::u16string& text)
{
    SetDefaultServerHelp();
    const Options::State& o = Options::state();
    if (!o.PopupHelpEnabled)
        return;
    if (CGump* open = CGumpManager::GetHelpTextGump()) {
        if (o.PopupHelpPersistant)
            return;
        // The old window may be the one under the pointer that is handling input now.
        CGumpManager::SetHelpTextGump(nullptr);
        CGumpManager::DeleteLater(open);
    }
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    auto* gump = new HelpTextGump(px, py, HelpTextGump::WIDTH, HelpTextGump::HEIGHT, text);
    CGumpManager::SetHelpTextGump(gump);
    // Centres the window on the pointer: at (400, 300) the shift of -80, -50 gives (320, 250). A
    // sticky window skips this, since the shift would displace the remembered place.
    if (!o.PopupHelpSticky)
        gump->MoveBy(-HelpTextGump::WIDTH / 2, -HelpTextGump::HEIGHT / 2, true, nullptr, false);
}

HelpTextGump::HelpTextGump(int px, int py, int w, int h, const std::u16string& text)
{
    name = "HelpTextGump";
    x = normalX = px;
    y = normalY = py;
    width = w;
    height = h;
    pane = new ChatTextBox(this, true, false, 1, 0, 0);
    scrollBar = new ChatScrollBar(this);
    top = new ChatBorder(this);
    bottom = new ChatBorder(this);
    left = new ChatBorder(this);
    right = new ChatBorder(this);
    int bw = 0, bh = 0, vw = 0, vh = 0, sw = 0, sh = 0;
    render::GumpArt::GetSize(BORDER_H_ART, bw, bh);
    render::GumpArt::GetSize(BORDER_V_ART, vw, vh);
    render::GumpArt::GetSize(HELP_SCROLL_ART, sw, sh);
    {
        HelpFontScope font;
        pane->AddLine(text, Options::state().PopupHelpTextColor, 0, -1, -1, nullptr);
        top->Place(false, BORDER_H_ART, 0, 0, w);
        bottom->Place(false, BORDER_H_ART, 0, h - bh, w);
        // The side borders run between the top and bottom ones: with bh 4 and h 100 they start at
        // 4 and are 92 high.
        left->Place(true, BORDER_V_ART, 0, bh, h - 2 * bh);
        right->Place(true, BORDER_V_ART, w - vw, bh, h - 2 * bh);
        scrollBar->Place(vw, bh, h - 2 * bh);
        pane->Place(vw + sw, bh, w - 2 * vw - sw, h - 2 * bh);
        pane->SetScrollPos(0);
    }
    CGumpManager::AddGump(this, nullptr);
    const DesktopLayout::State& place = DesktopLayout::state();
    if (Options::state().PopupHelpSticky && place.helpPlaceKnown)
        MoveTo(place.helpX, place.helpY, true, nullptr, false);
}

void HelpTextGump::Draw(const render::Rect& dirty)
{
    DrawChildrenOnly(dirty);
}

bool HelpTextGump::HitTest(int px, int py)
{
    return HitsAChild(px, py);
}

void HelpTextGump::OnLButtonDown(int px, int py)
{
    dragging = true;
    pressX = px;
    pressY = py;
}

void HelpTextGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void HelpTextGump::OnMouseDrag(int px, int py)
{
    if (!dragging)
        return;
    // The press point stays fixed during a drag, so this relies on px and py being relative to the
    // window: pressed at 10 and now at 14, it moves by 4 and the pointer is at 10 again.
    MoveBy(px - pressX, py - pressY, true, nullptr, true);
    DesktopLayout::State& place = DesktopLayout::state();
    place.helpPlaceKnown = true;
    place.helpX = x;
    place.helpY = y;
}

void HelpTextGump::OnScrollBar(int position, int range, int)
{
    // The pane is created before the scroll bar, so a report arriving in between finds no bar yet.
    if (scrollBar)
        scrollBar->SetScrollPos(position, range);
}

void HelpTextGump::ScrollTo(int position, int range, CGump* child)
{
    HelpFontScope font;
    pane->ScrollTo(position, range, child);
}

void HelpTextGump::ScrollStep(int direction, CGump*)
{
    HelpFontScope font;
    pane->ScrollLine(direction != 0);
}
