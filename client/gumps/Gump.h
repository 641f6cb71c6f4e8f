// CGump: the base of every window, control and on-screen overlay. A gump owns its picture frames,
// sits in a sibling list (the manager's top-level list or its parent's child list, topmost first)
// and owns its children. It answers a fixed virtual interface: drawing and hit testing, the mouse,
// key and control notifications, and the kind predicates through which every question about the
// kind of a window is asked (there is no run-time type information).
//
// Lifetime: a gump is made with new, registered with CGumpManager::AddGump and closed by deleting
// it; its destructor leaves every role it held (capture, focus, mouse-over, the manager's loop
// cursors) and deletes its children. A gump that must close from inside one of its own handlers,
// or that a child closes, goes through CGumpManager::DeleteLater instead, so that no caller still
// on the stack runs on freed memory. Holders of a gump pointer check it with
// VALIDATE_RAW_POINTER before use.
#pragma once

#include "core/KeptPtr.h"
#include "core/PointerRegistry.h"
#include "render/Bitmap16.h"
#include "render/Pixel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class CInputControlGump;
class CMobile;
class CObj;

// Key codes from this one on carry a virtual key (0xE000 + key) instead of a character.
constexpr int GUMP_KEY_VIRTUAL_BASE = 0xE000;
constexpr int GUMP_KEY_END = 0xE023;
constexpr int GUMP_KEY_HOME = 0xE024;
constexpr int GUMP_KEY_LEFT = 0xE025;
constexpr int GUMP_KEY_UP = 0xE026;
constexpr int GUMP_KEY_RIGHT = 0xE027;
constexpr int GUMP_KEY_DOWN = 0xE028;
constexpr int GUMP_KEY_DELETE = 0xE02E;

// No tooltip set: the art id stands for the gump.
constexpr int GUMP_NO_TOOLTIP = -123;
constexpr int HOUSE_DESIGN_COMMANDS = 26;

// The kind predicates, with the base answer. Only the classes named beside each in the window
// kinds' own files answer otherwise.
#define VT_GUMP_KINDS(X)                                                                                     \
    X(IsGenericGump, false)                                                                                  \
    X(IsMapGump, false)                                                                                      \
    X(IsGameAreaEdge, false)                                                                                 \
    X(IsInputGump, false)                                                                                    \
    X(IsPaperdoll, false)                                                                                    \
    X(IsPartyGump, false)                                                                                    \
    X(IsContextHelp, false)                                                                                  \
    X(IsTransparent, true) /* colour 0 is see-through and misses hits */                                     \
    X(IsDisposable, true)  /* closed by the close-all operations */                                          \
    X(IsBark, false)                                                                                         \
    X(IsDamageNumbers, false)                                                                                \
    X(IsDragGump, false)                                                                                     \
    X(IsChatGump, false)                                                                                     \
    X(IsGMChatGump, false)                                                                                   \
    X(IsGMChatPart, false)                                                                                   \
    X(IsMessengerWindow, false)                                                                              \
    X(IsMessengerListBox, false)                                                                             \
    X(IsChatWidget, false)                                                                                   \
    X(IsContainerGump, false)                                                                                \
    X(IsTextGump, false)                                                                                     \
    X(IsThumb, false)                                                                                        \
    X(IsStackGump, false)                                                                                    \
    X(IsShopGump, false)                                                                                     \
    X(IsBillGump, false)                                                                                     \
    X(IsButton, false)                                                                                       \
    X(IsStatusGump, false)                                                                                   \
    X(IsTargetGump, false)                                                                                   \
    X(IsSkillGump, false)                                                                                    \
    X(IsCourseGump, false)                                                                                   \
    X(IsCharCreation, false)                                                                                 \
    X(IsConfigGump, false)                                                                                   \
    X(IsOptionsGump, false)                                                                                  \
    X(IsToggleControl, false)                                                                                \
    X(IsInputControl, false)                                                                                 \
    X(IsUnicodeInputControl, false)                                                                          \
    X(IsBookGump, false)                                                                                     \
    X(IsSpellbookGump, false)                                                                                \
    X(IsAbilityBook, false)                                                                                  \
    X(IsMacroCmdGump, false)                                                                                 \
    X(IsBBGump, false)                                                                                       \
    X(IsBBLineGump, false)                                                                                   \
    X(IsBBMsgGump, false)                                                                                    \
    X(IsFightingGump, false)                                                                                 \
    X(IsMissileGump, false)                                                                                  \
    X(IsNeverRaised, false) /* BringToFront refuses it */                                                    \
    X(IsSignGump, false)                                                                                     \
    X(IsHueGump, false)                                                                                      \
    X(IsEditList, false)                                                                                     \
    X(IsUnicodeEditList, false)                                                                              \
    X(IsSpellIcon, false)                                                                                    \
    X(IsSkillIcon, false)                                                                                    \
    X(IsAbilityIcon, false)                                                                                  \
    X(IsWaitingGump, false)                                                                                  \
    X(IsRadarGump, false)                                                                                    \
    X(IsTradeGump, false)                                                                                    \
    X(IsTooltip, false)                                                                                      \
    X(IsProfileGump, false)                                                                                  \
    X(IsEscalateGump, false)                                                                                 \
    X(IsPointerGump, false)                                                                                  \
    X(IsSkillStateButton, false)                                                                             \
    X(IsItemPropGump, false)                                                                                 \
    X(IsHouseComponentsGump, false)                                                                          \
    X(IsNewItemPropGump, false)                                                                              \
    X(IsListBox, false)                                                                                      \
    X(IsMahjongBoard, false)                                                                                 \
    X(IsMahjongText, false)                                                                                  \
    X(IsAcctLogin, false)

// One picture of a gump; the tag is the owner's own label.
struct GumpFrame {
    uint32_t tag = 0;
    std::unique_ptr<render::Bitmap16> bitmap;
};

class CGump : public ValidatedObject {
public:
    // The full form. The parent argument is not used here; AddGump links the gump.
    CGump(int x, int y, CGump* parent, CObj* owner, int frameCount, int width, int height);
    // Everything cleared; the derived constructor sets size and frames.
    CGump();
    virtual ~CGump();
    CGump(const CGump&) = delete;
    CGump& operator=(const CGump&) = delete;

    // --- the virtual interface ---------------------------------------------------------------
    virtual void BringToFront(bool keepFocus);
    // The deepest visible child under a point in this gump's coordinates, this gump when none,
    // null when the point misses the gump.
    virtual CGump* GetGumpAt(int x, int y, CGump* excluded);
    // Frame 0's pixels, null without a bitmap.
    virtual render::Pixel* GetPixels();
    virtual void SaveUnder(const render::Rect& dirty);
    virtual void Draw(const render::Rect& dirty);
    virtual bool HitTest(int x, int y);
    // Mouse input with the pointer in this gump's coordinates. The base releases a capture this
    // gump holds when a button comes up, so that a window without handlers of its own never keeps
    // every later click; a class that must keep the capture past a release overrides them.
    virtual void OnLButtonDown(int, int) {}
    virtual void OnLButtonUp(int x, int y);
    virtual void OnRButtonDown(int, int) {}
    virtual void OnRButtonUp(int x, int y);
    virtual void OnMouseOver(int x, int y);
    // The default cursor again, and the item-property window shown for what the pointer rested on
    // inside this gump hides.
    virtual void OnMouseLeave();
    virtual void OnMouseDrag(int, int) {}
    virtual void OnHoverTick() {}
    // Scroll reports of a child thumb: its position and range along its track.
    virtual void OnScroll(int, int, CGump*) {}
    virtual void OnScrollEnd(int, int, CGump*) {}
    virtual void OnResize(int, int, int) {}
    virtual void OnHelpRequest(int, int) {}
    // A character code, or GUMP_KEY_VIRTUAL_BASE plus a virtual key; 8, 9, 13, 27 are Backspace,
    // Tab, Enter and Esc.
    virtual void OnKey(int) {}
    virtual void OnNotify(void*) {}
    // A child control changed its state or content.
    virtual void OnControl(CGump*) {}
    virtual void OnTab() {}
    virtual void OnEnter() {}
    virtual void OnEscape() {}
    virtual void OnInputFocus(CGump*) {}
    virtual void OnInputDoubleClick(CGump*) {}
    // Per fast step.
    virtual void Update() {}
    virtual void OnPopupClosed() {}
    virtual bool OnCommand(int, int, int) { return true; }
    virtual void OnDropDown(CGump*) {}
    // The tooltip text at a point; empty for none.
    virtual void GetTooltip(std::u16string& out, int x, int y);
    virtual void OnButton(int) {}
    virtual bool AcceptsDrop() { return false; }
    virtual bool IsGameAreaRelative() { return false; }
    // The house design window's commands, 0 to HOUSE_DESIGN_COMMANDS - 1.
    virtual void OnHouseDesignCommand(int) {}
    virtual void OnRestoreFromMinimized() {}
#define VT_DECLARE_GUMP_KIND(name, answer)                                                                   \
    virtual bool name()                                                                                      \
    {                                                                                                        \
        return answer;                                                                                       \
    }
    VT_GUMP_KINDS(VT_DECLARE_GUMP_KIND)
#undef VT_DECLARE_GUMP_KIND

    // Operations added after the base interface by the classes that need them.
    // The 8-bit text field itself, null for every other gump: the screens that answer
    // IsInputControl because they take a field's keys (the character creation and profession
    // windows) have no field text to repaint or fill.
    virtual CInputControlGump* AsInputControl()
    {
        return nullptr;
    }
    // The options window's hot-key field takes raw key presses.
    virtual bool IsHotKeyField()
    {
        return false;
    }
    // The object the window shows, null when it shows none or its object went: the owner, or for
    // a window that keeps its object apart from the owner (a vendor window's vendor), that object.
    virtual const CObj* ShownObject() const;
    // The serial of the item under a point (container windows), 0 when none.
    virtual uint32_t GetItemSerialAt(int, int)
    {
        return 0;
    }
    // The page of the parent a button belongs to (0 the normal form, 1 the minimised one).
    virtual int GetButtonPage()
    {
        return 0;
    }
    // The window a speech label is attached to, null for none.
    virtual CGump* AttachedWindow()
    {
        return nullptr;
    }
    // A paperdoll window: its mobile, the layer under a point (-1 for none; `forDrop` asks for
    // the layer a dropped item lands on) and the layer it marks for a worn item dragged over it
    // (-1 for none).
    virtual CMobile* PaperdollMobile()
    {
        return nullptr;
    }
    virtual int LayerAt(int, int, int /*forDrop*/)
    {
        return -1;
    }
    virtual void SetHighlightedLayer(int) {}
    // A container window places the held item dropped at a point; true when a drop went out.
    virtual bool DropItem(int, int)
    {
        return false;
    }
    // A waiting box drops its reference to a window that goes away.
    virtual void ForgetReferenceTo(CGump*) {}
    // The focus left this gump: it finishes its edit (CGumpManager::CommitFocus).
    virtual void OnFocusCommitted() {}
    // A speech label whose time is up at `now` (milliseconds).
    virtual bool BarkExpired(uint32_t)
    {
        return false;
    }
    // A status window that heads a group of bars: the x of the group's leftmost and rightmost
    // bars and the y of its topmost and bottommost, which a move keeps on the screen. False for
    // any other window.
    virtual bool VisibleBarParts(int&, int&, int&, int&)
    {
        return false;
    }

    // --- non-virtual operations --------------------------------------------------------------
    // Adds (subtracts) the positions of the gump and its ancestors, and once the game-area
    // offset when any of them is game-area relative. Stops at a broken link with what it has.
    void GumpToScreenCoords(int& x, int& y);
    void ScreenToGumpCoords(int& x, int& y);
    // `rect` (may be null) collects the screen area the move touched when moveSelf is clear.
    void MoveBy(int dx, int dy, bool moveSelf, render::Rect* rect, bool keepOnScreen);
    void MoveTo(int newX, int newY, bool moveSelf, render::Rect* rect, bool keepOnScreen);
    void ClampToParent();
    void ClampToScreen();
    void PlaceBesideGameView();
    // Its corner at the pointer, kept on the screen.
    void PlaceAtMouse();
    // For a window placed after the base constructor: its current, normal and minimised positions
    // all start at (px, py), as the base constructor's would, so that a window minimised without an
    // icon cell stays where it was made instead of going to the top left corner.
    void StartAt(int px, int py);
    void Minimize();
    // Minimises the window; keys held by it or by a control inside it go back to the world
    // first, since a control off the screen would swallow them unseen.
    void MinimizeReleasingKeys();
    void MinimizeClearingFrame2();
    // Whether `g` is this window or lies inside it.
    bool Holds(const CGump* g) const;
    void Restore();
    bool IsMinimized() const
    {
        return currentPage != 0;
    }

    int GetX() const
    {
        return x;
    }
    int GetY() const
    {
        return y;
    }
    // Width in the high 16 bits, height in the low.
    int GetSize() const
    {
        return (width << 16) | (height & 0xFFFF);
    }
    render::Rect GetRect() const
    {
        return {x, y, width, height};
    }
    const char* GetName() const
    {
        return name;
    }
    // Frame 0 against a 24-bit BMP file: every non-black file pixel must equal the gump's pixel
    // widened to 8 bits per channel.
    bool CompareWithBitmap(const char* fileName);

    // The current frame's bitmap, null when there is none.
    render::Bitmap16* CurrentBitmap();
    // The current frame copied to the gump's screen place, colour 0 transparent (the controls
    // that render into their own bitmap draw this way), and whether a point lies on that bitmap.
    void BlitCurrentBitmap(const render::Rect& dirty);
    bool InsideCurrentBitmap(int x, int y);
    // Makes frame `index` a zeroed bitmap of pitch x height.
    render::Bitmap16* MakeFrame(int index, int frameWidth, int frameHeight);

    // --- fields ------------------------------------------------------------------------------
    const char* name = "normal gump";
    int pressedButtonId = 0;
    int auxWord = 0;
    int currentFrame = 0;
    int pitch = 0;
    int width = 0, height = 0;
    int minWidth = 0, minHeight = 0;
    int x = 0, y = 0;
    KeptPtr<CObj> owner;
    uint32_t ownerSerial = 0;
    std::vector<GumpFrame> frames;
    // The lists' own links (see the top of this file).
    CGump* next = nullptr;       // kept raw: the destructor unlinks the gump
    CGump* prev = nullptr;       // kept raw: the destructor unlinks the gump
    CGump* firstChild = nullptr; // kept raw: the child's destructor unlinks it
    CGump* parent = nullptr;     // kept raw: the parent deletes its children first
    CGump* lastChild = nullptr;  // kept raw: the child's destructor unlinks it
    int artId = -1;
    uint8_t groupTag = 0;
    bool backgroundSaved = false;
    int currentPage = 0;
    bool visible = true;
    int pressX = 0, pressY = 0;
    int normalX = 0, normalY = 0;
    int minimizedX = 0, minimizedY = 0;
    int cellX = 0, cellY = 0;
    int tooltipId = GUMP_NO_TOOLTIP;
    bool noHitTest = false;
    // Set while the gump waits in the manager's deletion queue: it is neither drawn nor hit.
    bool closing = false;
};

// Rectangles with exclusive right and bottom.
bool RectsIntersect(const render::Rect& a, const render::Rect& b);
// Only meaningful for intersecting rectangles.
void RectIntersection(const render::Rect& a, const render::Rect& b, render::Rect& out);
// An all-zero `a` becomes `b`; otherwise `a` grows to cover `b`. Null leaves `a` as it is.
void RectUnion(render::Rect* a, const render::Rect* b);
void CopyRowsTransparent(int rows, int width, render::Pixel* dst, const render::Pixel* src, int dstPitch,
                         int srcPitch);
// A vertical frame of a top piece, `middleCount` middle pieces repeated down and a bottom piece.
void DrawThreePieceFrame(int firstArt, int middleCount, render::Bitmap16& bitmap, int topY, int bottomMargin);

// The gumps of a sibling list from `first` along the `next` links (GumpWalk::Down) or along the
// `prev` links (GumpWalk::Up), each taken as a handle before the first is visited. A visit may
// delete or add windows: a gump deleted by an earlier visit is skipped (even when a new one took
// its address), one that has left the list is skipped, and one added is not visited. A visit that
// returns false ends the walk.
enum class GumpWalk { Down, Up };
std::vector<KeptPtr<CGump>> SnapshotGumps(CGump* first, GumpWalk direction);
template <class Visit> void ForEachGump(CGump* first, GumpWalk direction, Visit&& visit)
{
    if (!first)
        return;
    CGump* const parent = first->parent;
    for (const KeptPtr<CGump>& handle : SnapshotGumps(first, direction)) {
        CGump* g = handle.get();
        if (!g || g->parent != parent)
            continue;
        if constexpr (std::is_same_v<decltype(visit(g)), bool>) {
            if (!visit(g))
                return;
        } else {
            visit(g);
        }
    }
}

// The shared handler bodies windows use for their own operations.
void DeleteSelfHandler(CGump* gump);
void RaiseHandler(CGump* gump);
void ReleaseCaptureHandler(CGump* gump);
// The callback of every "close" and "no" button: the button's window goes away after the press.
void CloseGumpCallback(CGump* gump);
// The picture of frame 0 at the gump's screen place, then the children over the part that met
// the dirty rectangle.
void DrawBitmapBlit(CGump* gump, const render::Rect& dirty);
// Frame `index` (where it has a picture) at the gump's screen place, then, with `withChildren`,
// the children over it; nothing for a hidden or closing gump.
void DrawFrameThenChildren(CGump* gump, size_t index, const render::Rect& dirty, bool withChildren = true);
