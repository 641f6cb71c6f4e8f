/*
 * Takes an object from hover or click to an open property window and back to its icon. ShowFor
 * receives the request; a hover is first parked in the shared State, and Update sends it through
 * ShowFor again once its delay is over. Refresh then has Open read the property cache for State's
 * current serial, measure the text, place the window and redraw it. The static functions reach the
 * window through Find, so it must be on the gump list before they can act on it. Mode and saved
 * position live in State and outlast the window.
 */
#include "windows/NewItemPropGump.h"

#include "config/ConfigOptions.h"
#include "core/UnicodeString.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/HTMLBox.h"
#include "gumps/PressCount.h"
#include "gumps/UnicodeSpeech.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/ObjectDraw.h"
#include "world/FeatureFlags.h"
#include "world/ItemPropManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace {

constexpr uint32_t PROP_BOX_FLAGS = HTMLBOX_NO_FRAME | HTMLBOX_READ_ONLY | HTMLBOX_NO_SCROLL_BAR;
constexpr int PROP_TEXT_COLOUR = 0x7FFF;
// Indexed by Mode, and SetMode also writes these strings as the value of the saved option, so
// their order must match the enum and a changed spelling changes what is stored.
constexpr const char* MODE_TEXTS[CNewItemPropGump::MODES] = {"At Icon", "Always Up", "Follow Mouse",
                                                             "Single Click"};

bool PropFeatureOn()
{
    return ClientFeatureFlags::ItemPropertiesOn();
}

// The buffer can be null, and building a std::u16string from a null pointer is undefined, so null
// becomes an empty string here.
std::u16string PropWindowText(const UnicodeString& text)
{
    return text.GetBuffer() ? text.GetBuffer() : u"";
}

// The speech's own encoder, a unit at a time, cut to the event's limit.
std::string PropUtf8(const std::u16string& text)
{
    std::string out;
    Utf16ToUtf8(&out, text.data(), text.size());
    // The limit counts bytes of UTF-8, not characters, so text outside ASCII reaches it sooner.
    if (out.size() > CNewItemPropGump::EVENT_TEXT_LIMIT)
        out.resize(CNewItemPropGump::EVENT_TEXT_LIMIT);
    return out;
}

// Lays the text out in a throwaway document with the same flags as the window's two boxes, so the
// size found fits what they will draw. Lines can run up to MEASURE_WIDTH before they wrap.
void PropMeasure(const std::u16string& text, int& w, int& h)
{
    HTMLDocument document(text, PROP_BOX_FLAGS, PROP_TEXT_COLOUR);
    w = h = 0;
    document.Measure(CNewItemPropGump::MEASURE_WIDTH, &w, &h, 0, 0, false);
}

// Gives the tick at which a single-click window may close: with 3 property lines that is 3000 + 3
// * 500 = 4500 ms from now. A negative count is raised to 0 first, because cast to unsigned it
// would become a huge time.
uint32_t DisplayTime(uint32_t serial)
{
    return GetTime() + CNewItemPropGump::SINGLE_CLICK_MS +
           CNewItemPropGump::PER_LINE_MS *
               static_cast<uint32_t>(std::max(0, CItemPropManager::GetPropertyCount(serial)));
}

void PropCloseButton(CGump* g)
{
    // The callback receives a plain CGump, so its kind is checked before the cast.
    if (g && g->IsNewItemPropGump())
        static_cast<CNewItemPropGump*>(g)->MinimizeToIcon();
}

render::Pixel TitleColour(uint32_t serial)
{
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    // Objects that are gone or are not mobiles share the colour that the switch gives to hues it
    // does not list.
    if (!obj || !obj->IsMobile())
        return 0x7FE0;
    switch (GetNotorietyHue(static_cast<const CMobile*>(static_cast<CObj*>(obj)))) {
    case 34:
        return 0x5C00;
    case 63:
        return 0x03E0;
    case 89:
        return 0x03FF;
    case 144:
        return 0x7DE0;
    case 946:
        return 0x5AD6;
    default:
        return 0x7FE0;
    }
}

} // namespace

void NullItemPropWindowServices::lastPressPoint(int& x, int& y)
{
    Shell().GetPointerPos(x, y);
}

// A function-local static is built on the first call, so the state exists for whichever caller
// comes first.
CNewItemPropGump::State& CNewItemPropGump::state()
{
    static State s;
    return s;
}

void CNewItemPropGump::Reset()
{
    State& s = state();
    s.mode = FOLLOW_MOUSE;
    // A place this far out is not meant to be used as it stands: the constructor clamps it to the
    // screen and stores the clamped result back.
    s.savedX = s.savedY = 2000;
    s.current = s.pending = 0;
    s.pendingSet = false;
    s.pendingTick = s.displayUntil = 0;
    s.fullName = true;
}

void CNewItemPropGump::SetServices(ItemPropWindowServices* services)
{
    state().services.install(services);
}

ItemPropWindowServices& CNewItemPropGump::Services()
{
    return state().services.get();
}

const char* CNewItemPropGump::ModeText(int mode)
{
    // A mode out of range reads as the first text, which agrees with SetMode turning such a mode
    // into AT_ICON.
    return MODE_TEXTS[mode >= 0 && mode < MODES ? mode : 0];
}

int CNewItemPropGump::IconArt(int mode)
{
    // AT_ICON and ALWAYS_UP share one picture, as does a value outside the enum.
    return mode == FOLLOW_MOUSE ? ICON_ART_FOLLOW : mode == SINGLE_CLICK ? ICON_ART_SINGLE : ICON_ART_AT_ICON;
}

// Walks the gump list and passes over a window that is already closing, so ShowFor can build a new
// one while the old one is still listed.
CNewItemPropGump* CNewItemPropGump::Find()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (!g->closing && g->IsNewItemPropGump())
            return static_cast<CNewItemPropGump*>(g);
    return nullptr;
}

// --- the window -----------------------------------------------------------------------------------

CNewItemPropGump::CNewItemPropGump(int wx, int wy)
{
    name = "new item Prop gump";
    width = pitch = OPEN_WIDTH;
    height = OPEN_HEIGHT;
    // Frame 0 holds the open window and frame 1 the icon; Redraw picks between them through
    // currentFrame, and HitTest reads frame 1 directly.
    frames.resize(2);
    MakeFrame(0, width, height);
    int iw = 0, ih = 0;
    render::GumpArt::GetSize(ICON_ART_AT_ICON, iw, ih);
    MakeFrame(1, std::max(1, iw), std::max(1, ih));
    titleBox = new HTMLBox(this, 1, PROP_BOX_FLAGS, 0, true);
    bodyBox = new HTMLBox(this, 2, PROP_BOX_FLAGS, 0, true);
    titleBox->visible = bodyBox->visible = false;
    closeButton =
        new CButtonGump(width - 21, 0, 0, CButtonGump::PUSH, 0, PropCloseButton, CLOSE_ART, CLOSE_ART + 1, 0);
    CGumpManager::AddGump(closeButton, this);
    minimised = true;
    currentFrame = 1;
    // The window is born as an icon, and its size has to be the icon's before ClampToScreen works
    // out where it fits.
    TakeIconSize();
    State& s = state();
    // The pair -1, -1 asks for the saved place. The clamped result is saved again, so the icon
    // returns to where it was really shown; a place given outright is clamped but not saved.
    if (wx == -1 && wy == -1) {
        x = s.savedX;
        y = s.savedY;
        ClampToScreen();
        s.savedX = x;
        s.savedY = y;
    } else {
        x = wx;
        y = wy;
        ClampToScreen();
    }
    CGumpManager::AddGump(this, nullptr);
    // Refresh looks the window up with Find, so this has to follow AddGump. ALWAYS_UP has no icon
    // stage to wait in and opens at once.
    if (s.mode == ALWAYS_UP)
        Refresh(false);
    if (!PropFeatureOn())
        visible = false;
    Redraw();
}

CNewItemPropGump::~CNewItemPropGump()
{
    if (icon) {
        // The icon's back pointer is cut before it is queued for deletion, so its destructor does
        // not reach into a window that is gone.
        icon->ownerWindow = nullptr;
        CGumpManager::DeleteLater(icon);
    }
    icon = nullptr;
}

// Both sides are kept at 1 or more, so missing art still gives the window a usable size.
void CNewItemPropGump::TakeIconSize()
{
    int iw = 0, ih = 0;
    render::GumpArt::GetSize(IconArt(state().mode), iw, ih);
    width = pitch = std::max(1, iw);
    height = std::max(1, ih);
}

void CNewItemPropGump::Redraw()
{
    const int mode = state().mode;
    // The icon has its own frame and no children to show, so the text boxes are left alone and
    // just the close button is switched off.
    if (minimised) {
        currentFrame = 1;
        const int art = IconArt(mode);
        int iw = 0, ih = 0;
        render::GumpArt::GetSize(art, iw, ih);
        render::Bitmap16* frame = MakeFrame(1, std::max(1, iw), std::max(1, ih));
        ArtToBitmap(art, 0, 0, *frame);
        if (closeButton)
            closeButton->visible = false;
        return;
    }
    currentFrame = 0;
    render::Bitmap16* frame = MakeFrame(0, width, height);
    // The compact modes have no border: a 20-pixel title band is tiled first, and the rest only if
    // there are properties. The other modes get a strip above and below and a 4-pixel edge at each
    // side.
    if (mode == FOLLOW_MOUSE || mode == SINGLE_CLICK) {
        TileGumpArtRect(0, 0, width, 20, BACKGROUND_ART, *frame, false);
        if (hasBody)
            TileGumpArtRect(0, 20, width, height - 20, BACKGROUND_ART, *frame, false);
    } else {
        TileGumpArtRect(4, 20, width - 8, height - 24, BACKGROUND_ART, *frame, false);
        TileGumpArtRect(0, 0, width, 20, STRIP_ART, *frame, false);
        TileGumpArtRect(4, height - 4, width - 8, 4, STRIP_ART, *frame, false);
        TileGumpArtRect(0, 20, 4, height - 20, EDGE_ART, *frame, false);
        TileGumpArtRect(width - 4, 20, 4, height - 20, EDGE_ART, *frame, false);
    }
    if (titleBox)
        titleBox->SetText(title, TitleColour(state().current));
    if (bodyBox)
        bodyBox->SetText(body, PROP_TEXT_COLOUR);
    if (closeButton)
        closeButton->visible = mode == ALWAYS_UP && PropFeatureOn();
}

// Fills the window from the cache for State's current serial and turns it from icon into open
// window. With keepPosition the text and size change but the place stays, which suits a refresh
// under the reader's eyes.
void CNewItemPropGump::Open(bool keepPosition)
{
    State& s = state();
    const int mode = s.mode;
    UnicodeString text;
    CItemPropManager::GetNameText(text, s.current, true, s.fullName);
    title = text.IsEmpty() ? u"..." : PropWindowText(text);
    CDynamicObj* obj = CObjectManager::GetObjBySerial(s.current);
    // This text stands when the object is no longer known. It does not count as a body, so the
    // compact modes leave the body box hidden.
    body = u"No Data";
    hasBody = false;
    const bool compact = mode == FOLLOW_MOUSE || mode == SINGLE_CLICK;
    if (obj) {
        UnicodeString props;
        CItemPropManager::GetPropertiesText(props, s.current, true, compact);
        body = PropWindowText(props);
        hasBody = !body.empty();
    }

    // Measured as laid out, without the centring.
    UnicodeString plainTitle, plainBody;
    CItemPropManager::GetNameText(plainTitle, s.current, false, s.fullName);
    if (obj)
        CItemPropManager::GetPropertiesText(plainBody, s.current, false, compact);
    else
        plainBody = u"No Data";
    int titleW = 0, titleH = 0, bodyW = 0, bodyH = 0;
    if (hasBody || mode == AT_ICON || mode == ALWAYS_UP)
        PropMeasure(plainTitle.IsEmpty() ? u"..." : PropWindowText(plainTitle), titleW, titleH);
    PropMeasure(PropWindowText(plainBody), bodyW, bodyH);
    // Suppose the wider text is 150 and both heights add up to 40. Then contentW is 170, and the
    // window becomes 170 by 62 in a compact mode, 178 by 64 in AT_ICON, and 278 by 144 in
    // ALWAYS_UP, where the minimum of 270 by 120 applies before the border is added.
    const int contentW = std::max(titleW, bodyW) + 20;
    const int contentH = titleH + bodyH;
    int w = contentW, h = contentH + 22;
    if (mode == ALWAYS_UP) {
        w = std::max(contentW, OPEN_WIDTH) + 8;
        h = std::max(contentH, OPEN_HEIGHT) + 24;
    } else if (mode == AT_ICON) {
        w = contentW + 8;
        h = contentH + 24;
    }
    // The separate icon takes the place the window has had as an icon, so it must be made before
    // minimised is cleared and before x and y move to the pointer.
    if (compact && Options::state().ItemPropsIcon && !icon && minimised) {
        icon = new CItemPropertiesIconGump(x, y, this);
        CGumpManager::AddGump(icon, nullptr);
    }
    minimised = false;
    width = pitch = w;
    height = h;

    if (!keepPosition) {
        if (mode == AT_ICON || mode == ALWAYS_UP) {
            x = s.savedX;
            y = s.savedY;
        } else {
            int ax = 0, ay = 0;
            if (mode == FOLLOW_MOUSE)
                Shell().GetPointerPos(ax, ay);
            else
                Services().lastPressPoint(ax, ay);
            // The first choice is left of the point and below it. If clamping pushed the window
            // back over the point, it goes to the other side: with ax = 100 and w = 200, x starts
            // at -110, and any clamped value above -100 is replaced by 110. The height works the
            // same way, moving the window above the point.
            x = ax - w - 10;
            y = ay + 10;
            ClampToScreen();
            if (x > ax - w)
                x = ax + 10;
            if (y < ay + 10)
                y = ay - h;
        }
        // A flipped window can stick out on the far side, so the place is clamped once more.
        ClampToScreen();
    }
    titleBox->SetRect(4, 4, w - 8, 24);
    titleBox->visible = true;
    bodyBox->SetRect(4, 20, w - 8, h - 24);
    bodyBox->visible = (hasBody || mode == AT_ICON || mode == ALWAYS_UP) && h - 24 > 0;
    visible = PropFeatureOn();
    closeButton->x = w - 21;
    Redraw();
}

// Puts the window back at the saved place in icon form. minimised is set before SetMode runs:
// SetMode calls this method for a window that is still open, and the flag sends it down its icon
// branch instead.
void CNewItemPropGump::MinimizeToIcon()
{
    State& s = state();
    minimised = true;
    titleBox->visible = bodyBox->visible = false;
    if (s.mode == ALWAYS_UP)
        SetMode(FOLLOW_MOUSE, true);
    TakeIconSize();
    // Read after SetMode, which may just have stored a companion icon's place as the saved one.
    x = s.savedX;
    y = s.savedY;
    ClampToScreen();
    Redraw();
}

void CNewItemPropGump::Draw(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    BlitCurrentBitmap(dirty);
    if (minimised)
        return;
    for (CGump* child = lastChild; child; child = child->prev)
        if (child->visible)
            child->Draw(dirty);
}

bool CNewItemPropGump::HitTest(int px, int py)
{
    if (!visible)
        return false;
    // Zero pixels of the icon do not take the mouse, so a click beside its drawn shape goes past
    // it.
    if (minimised) {
        const render::Bitmap16* frame = frames.size() > 1 ? frames[1].bitmap.get() : nullptr;
        return frame && frame->contains(px, py) && frame->at(px, py) != 0;
    }
    // In the other modes an open window answers false, so presses reach what lies beneath.
    return state().mode == ALWAYS_UP && px >= 0 && py >= 0 && px < width && py < height;
}

void CNewItemPropGump::OnLButtonDown(int px, int py)
{
    // Capture keeps the drag and the release coming here when the pointer outruns the small icon.
    CGumpManager::SetCapture(this);
    buttonDown = true;
    dragged = false;
    pressX = px;
    pressY = py;
    CountPressWithinDoubleClickTime(clickState, clickTime, DoubleClickEnd::AtTheLatest);
}

void CNewItemPropGump::OnMouseDrag(int px, int py)
{
    if (!buttonDown)
        return;
    // A move of up to 4 pixels each way still counts as a click; 5 starts the drag. Once it has
    // started, the threshold no longer applies, so the window also follows small moves back.
    if (!dragged && std::abs(px - pressX) <= DRAG_THRESHOLD && std::abs(py - pressY) <= DRAG_THRESHOLD)
        return;
    dragged = true;
    clickState = 0;
    int nx = x + px - pressX, ny = y + py - pressY;
    // At least 50 pixels stay within reach on either axis: a window 270 wide may go left to -220.
    // std::clamp needs its low bound no higher than its high one, which holds while the window's
    // and the screen's sizes add up to 100 or more.
    nx = std::clamp(nx, KEEP_ON_SCREEN - width, CGumpManager::ScreenWidth() - KEEP_ON_SCREEN);
    ny = std::clamp(ny, KEEP_ON_SCREEN - height, CGumpManager::ScreenHeight() - KEEP_ON_SCREEN);
    MoveTo(nx, ny, true, nullptr, false);
    state().savedX = x;
    state().savedY = y;
}

void CNewItemPropGump::OnLButtonUp(int, int)
{
    buttonDown = false;
    CGumpManager::ReleaseCaptureOf(this);
    // The end of a drag must not count towards a double click, so it leaves before the count is
    // read.
    if (dragged) {
        dragged = false;
        return;
    }
    if (clickState == 2) {
        clickState = 0;
        // The modulo wraps the last mode to the first: 3 + 1 gives 0.
        SetMode((state().mode + 1) % MODES, true);
    }
}

void CNewItemPropGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    if (!minimised)
        MinimizeToIcon();
}

void CNewItemPropGump::Update()
{
    State& s = state();
    const bool compact = s.mode == FOLLOW_MOUSE || s.mode == SINGLE_CLICK;
    // The window shows only while the feature is on: it can go off under an open window (the
    // direct-server address cleared, another shard's character list).
    if (minimised && compact && !Options::state().ItemPropsIcon)
        visible = false;
    else
        visible = PropFeatureOn();
    // In SINGLE_CLICK the clock closes the window. In the other modes it releases a parked hover,
    // which ShowFor lets through this time because serial and tick now match.
    if (s.mode == SINGLE_CLICK) {
        // The signed difference survives the tick counter wrapping: with displayUntil at
        // 0xFFFFFFF0 and the clock at 5 it is 21, so the time counts as over.
        if (static_cast<int32_t>(GetTime() - s.displayUntil) >= 0)
            Hide();
    } else if (s.pendingSet && static_cast<int32_t>(GetTime() - s.pendingTick) >= 0) {
        ShowFor(s.pending, false, true);
    }
}

// --- the module operations ------------------------------------------------------------------------

void CNewItemPropGump::ShowFor(uint32_t serial, bool fromSingleClick, bool fullName)
{
    if (!PropFeatureOn())
        return;
    State& s = state();
    s.fullName = fullName;
    const uint32_t now = GetTime();
    if (fromSingleClick) {
        if (s.mode != SINGLE_CLICK)
            return;
    } else if (s.mode == SINGLE_CLICK) {
        return;
    } else if (s.mode != ALWAYS_UP) {
        // The first hover over a serial notes it and leaves; a hover over another serial starts
        // the wait afresh. Noted at tick 1000, it is due at 1400: a call at 1200 is turned away,
        // and the next from Update at 1400 or later goes on.
        if (!s.pendingSet || serial != s.pending) {
            s.pending = serial;
            s.pendingSet = true;
            s.pendingTick = now + HOVER_DELAY_MS;
            return;
        }
        if (static_cast<int32_t>(now - s.pendingTick) < 0)
            return;
    }
    if (s.mode == SINGLE_CLICK) {
        // The serial under the press wins over the one passed in; 0 means there is none, and the
        // argument stands.
        if (const uint32_t pressed = Services().lastPressSerial())
            serial = pressed;
        if (CItemPropManager::IsStale(serial))
            CItemPropManager::QueueRequest(serial);
    }
    CNewItemPropGump* window = Find();
    // With the object gone or a button held, a hover leaves pendingSet on, so Update tries again
    // on later ticks. ALWAYS_UP goes on if its window is missing or still an icon, and then opens
    // even with no object; once open it keeps its last text.
    if (!CObjectManager::GetObjBySerial(serial) || Services().mouseButtonHeld()) {
        if (s.mode != ALWAYS_UP || (window && !window->minimised))
            return;
    }
    if (!window)
        window = new CNewItemPropGump(-1, -1);
    window->BringToFront(false);
    // Refresh and Open take the serial from State, so it is set before they run.
    s.current = serial;
    Refresh(false);
    if (s.mode == SINGLE_CLICK)
        s.displayUntil = DisplayTime(serial);
    s.pendingSet = false;
    Services().automationEvent(30, PropUtf8(window->title), PropUtf8(window->body));
}

void CNewItemPropGump::Hide()
{
    State& s = state();
    // Cleared ahead of the time check, so a hover is dropped even when a single-click window still
    // has time left.
    s.pendingSet = false;
    if (s.mode == SINGLE_CLICK && static_cast<int32_t>(GetTime() - s.displayUntil) < 0)
        return;
    CNewItemPropGump* window = Find();
    if (window && !window->minimised && s.mode != ALWAYS_UP) {
        window->minimised = true;
        window->titleBox->visible = window->bodyBox->visible = false;
        window->TakeIconSize();
        window->x = s.savedX;
        window->y = s.savedY;
        s.current = 0;
        // The window stays listed as an icon and is shown only if the option and the feature allow
        // it; a later ShowFor reuses it.
        window->visible = Options::state().ItemPropsIcon && PropFeatureOn();
        window->Redraw();
    }
    if (window && window->icon) {
        // The companion icon's last place becomes the saved one, and the window moves there as it
        // takes the icon's role back.
        s.savedX = window->icon->x;
        s.savedY = window->icon->y;
        window->x = s.savedX;
        window->y = s.savedY;
        window->icon->ownerWindow = nullptr;
        CGumpManager::DeleteLater(window->icon);
        window->icon = nullptr;
    }
    s.pending = 0;
}

void CNewItemPropGump::Refresh(bool keepPosition)
{
    State& s = state();
    if (s.mode == SINGLE_CLICK)
        s.displayUntil = DisplayTime(s.current);
    CNewItemPropGump* window = Find();
    // An icon is not opened by a refresh that keeps the position; with keepPosition false the same
    // call opens it.
    if (!window || (window->minimised && keepPosition))
        return;
    window->Open(keepPosition);
}

// Switches mode, saves it on request and brings window and icon into line. The mode is set before
// anything else is called, since ShowFor, MinimizeToIcon and the icon size read it from State.
void CNewItemPropGump::SetMode(int mode, bool save)
{
    State& s = state();
    static bool saving = false;
    // A call that arrives while the option is being written returns at once, so storing the mode
    // cannot start a second switch inside the first.
    if (saving)
        return;
    if (mode < 0 || mode >= MODES)
        mode = AT_ICON;
    s.mode = mode;
    if (mode == SINGLE_CLICK)
        CItemPropManager::StaleAllPending();
    else
        CItemPropManager::RequestAllStale();
    if (save) {
        saving = true;
        SetSavedRadioConfigOption("ItemPropsMode", ModeText(mode));
        saving = false;
    }
    CNewItemPropGump* window = Find();
    if (!window)
        return;
    // The companion icon belongs to the mode being left. Its place is kept, and Open makes a new
    // one if the next mode wants it.
    if (window->icon) {
        s.savedX = window->icon->x;
        s.savedY = window->icon->y;
        window->icon->ownerWindow = nullptr;
        CGumpManager::DeleteLater(window->icon);
        window->icon = nullptr;
    }
    if (mode == ALWAYS_UP) {
        s.pendingTick = GetTime();
        s.pendingSet = true;
        s.pending = s.current;
        // ALWAYS_UP skips the hover wait, so this opens the window straight away, even if current
        // is 0 and there is nothing to describe yet.
        ShowFor(s.current, false, true);
    } else if (window->minimised) {
        window->TakeIconSize();
        window->Redraw();
    } else {
        window->MinimizeToIcon();
    }
    if (mode == AT_ICON)
        s.current = 0;
}

void CNewItemPropGump::GetSavedPosition(int& px, int& py)
{
    CNewItemPropGump* window = Find();
    if (!window) {
        px = 0;
        py = 30;
        return;
    }
    const int mode = state().mode;
    // In the compact modes an open window sits beside the pointer, so the companion icon's place
    // is the lasting one.
    if ((mode == FOLLOW_MOUSE || mode == SINGLE_CLICK) && window->icon) {
        px = window->icon->x;
        py = window->icon->y;
    } else {
        px = window->x;
        py = window->y;
    }
}

// --- the companion icon ---------------------------------------------------------------------------

CItemPropertiesIconGump::CItemPropertiesIconGump(int ix, int iy, CNewItemPropGump* owner)
    : CIconGump(ix, iy), ownerWindow(owner)
{
    name = "ItemPropertiesIcon gump";
    // An icon is made in the two compact modes, so everything but FOLLOW_MOUSE takes the
    // single-click picture.
    const int art = CNewItemPropGump::state().mode == CNewItemPropGump::FOLLOW_MOUSE
                        ? CNewItemPropGump::ICON_ART_FOLLOW
                        : CNewItemPropGump::ICON_ART_SINGLE;
    render::GumpArt::GetSize(art, width, height);
    pitch = width;
    render::Bitmap16* frame = MakeFrame(0, std::max(1, width), std::max(1, height));
    ArtToBitmap(art, 0, 0, *frame);
}

CItemPropertiesIconGump::~CItemPropertiesIconGump()
{
    // The window's pointer is cleared only if it still names this icon; it may have moved on to a
    // newer one.
    if (ownerWindow && ownerWindow->icon == this)
        ownerWindow->icon = nullptr;
}

void CItemPropertiesIconGump::OnLButtonDown(int px, int py)
{
    CIconGump::OnLButtonDown(px, py);
    dragged = false;
}

void CItemPropertiesIconGump::OnMouseDrag(int px, int py)
{
    if (!dragging)
        return;
    if (!dragged && std::abs(px - grabX) <= CNewItemPropGump::DRAG_THRESHOLD &&
        std::abs(py - grabY) <= CNewItemPropGump::DRAG_THRESHOLD)
        return;
    // A drag is no click: its release steps no mode.
    dragged = true;
    clickState = 0;
    CIconGump::OnMouseDrag(px, py);
    // Read again after the base class has handled the move, so a place is saved only if the drag
    // is still running.
    if (dragging) {
        CNewItemPropGump::state().savedX = x;
        CNewItemPropGump::state().savedY = y;
    }
}

void CItemPropertiesIconGump::Action()
{
    // SetMode cuts ownerWindow and queues this icon for deletion, so nothing here may rely on the
    // owner afterwards.
    CNewItemPropGump::SetMode((CNewItemPropGump::state().mode + 1) % CNewItemPropGump::MODES, true);
}
