/*
 * Parses a profile message into a scroll-shaped window, lets the player read, scroll, resize and
 * edit it, and builds the messages that ask for or update a profile. HandleProfile reads the
 * fields and creates the window, which adds itself to the gump manager from its constructor. Frame
 * 0 holds the bare background, frame 1 the minimised picture and frame 2 the page with the texts.
 * Input handlers change the text, caret, scroll or size and then call Repaint, which rebuilds
 * frame 2 for Draw and HitTest. A changed text is sent only from the destructor.
 */
#include "windows/ProfileGump.h"
#include "windows/ResizeGump.h"

#include "config/ConfigOptions.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/ThumbGump.h"
#include "net/PacketBuffer.h"
#include "net/PacketReader.h"
#include "net/WorldHandlerUtil.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"
#include "windows/FightingGump.h"
#include "windows/GameWindowServices.h"

#include <algorithm>

using render::Bitmap16;
using render::Rect;

namespace profilegump_detail {

constexpr render::Pixel TITLE_COLOUR = 0x0860;
constexpr int TEXT_X = 40;

int ProfileArtWidth(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return w;
}

int ProfileArtHeight(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return h;
}

// A horizontal strip: left art, the middle art tiled, the right art.
void DrawStrip(Bitmap16& bitmap, int first, int x, int y, int width, int middleDrop)
{
    const int leftW = ProfileArtWidth(first), rightW = ProfileArtWidth(first + 2),
              midW = ProfileArtWidth(first + 1);
    ArtToBitmap(first, x, y, bitmap);
    const int end = x + width - rightW;
    // A middle art of width 0 would never advance the loop, so it is skipped. The band clips the
    // last tile where the right art begins: x 40, width 200 and a right art 20 wide end the tiling
    // at 220.
    if (midW > 0) {
        const Rect band{x + leftW, 0, end, bitmap.height};
        for (int at = x + leftW; at < end; at += midW)
            ArtToBitmapClipped(first + 1, band, at, y + middleDrop, bitmap);
    }
    ArtToBitmap(first + 2, end, y, bitmap);
}

int WrappedHeight(const std::u16string& text, int width)
{
    if (text.empty())
        return 0;
    int widest = 0, height = 0, third = 0;
    render::UnicodeCalcInfoWrap(text.c_str(), width, &widest, &height, &third);
    return height;
}

render::Pixel OptionColour(int value)
{
    // Keeps the low 15 bits, so a stored 0xFFFF becomes 0x7FFF.
    return static_cast<render::Pixel>(value & 0x7FFF);
}

// The Unicode font 1 for the repaint, the previous one after.
class ProfileFontScope {
public:
    ProfileFontScope() : m_font(render::UnicodeGetFont()) { render::UnicodeSetFont(1); }
    ~ProfileFontScope() { render::UnicodeSetFont(m_font); }
    // A copy would put the old font back a second time, possibly in the middle of another scope.
    ProfileFontScope(const ProfileFontScope&) = delete;
    ProfileFontScope& operator=(const ProfileFontScope&) = delete;

private:
    int m_font;
};

void ProfileMinimize(CGump* parent)
{
    if (parent)
        parent->Minimize();
}

void ProfileResize(CGump* parent)
{
    if (!parent)
        return;
    // The same width is passed twice, leaving only the height to vary. Its upper figure stops 20
    // pixels short of the screen's bottom: a window at y 90 on a screen 600 high gets 490.
    CResizeGump::Open(parent, parent->width, CProfileGump::MIN_HEIGHT, parent->width,
                      CGumpManager::ScreenHeight() - parent->y - 20);
}

// A UTF-16 text of big-endian units up to its terminator: at most `keep` are kept, the rest up to
// the terminator read and dropped.
std::u16string ReadProfileText(PacketReader& r, size_t keep)
{
    std::u16string out;
    uint16_t unit = 0;
    // Units past the limit must still be read, or the next text would start in the middle of this
    // one. A failed read also ends the loop, so a message cut short yields what arrived.
    while (r.GetShort(unit) && unit != 0)
        if (out.size() < keep)
            out.push_back(static_cast<char16_t>(unit));
    return out;
}

} // namespace profilegump_detail

using namespace profilegump_detail;

// The received copies are taken from the already shortened texts, so cutting a long text to
// MAX_TEXT does not count as an edit when the window closes. This relies on textA and textB being
// declared before them in the class.
CProfileGump::CProfileGump(const std::u16string& title_, const std::u16string& a, const std::u16string& b,
                           bool editable_, uint32_t serial_)
    : editable(editable_), serial(serial_), title(title_.substr(0, MAX_TEXT)), textA(a.substr(0, MAX_TEXT)),
      textB(b.substr(0, MAX_TEXT)), receivedA(textA), receivedB(textB)
{
    name = "profile gump";
    artId = BACKGROUND_ART;
    // Where it is made is also where it minimises when no icon cell is taken for it.
    StartAt(170, 90);
    width = ProfileArtWidth(BACKGROUND_ART);
    height = 300;
    // Rounds the row length up to a multiple of 8: a width of 250 gives 256.
    pitch = (width + 7) & ~7;
    frames.resize(2);
    int mw = 0, mh = 0;
    render::GumpArt::GetSize(MINIMIZED_ART, mw, mh);
    if (Bitmap16* mini = MakeFrame(1, mw, mh))
        ArtToBitmap(MINIMIZED_ART, 0, 0, *mini);

    thumb = new CThumbGump(256, 72, true, height - ProfileArtHeight(RESIZE_ART) - 56, this, THUMB_ART);
    CGumpManager::AddGump(thumb, this);
    auto* minimize =
        new CButtonGump(137, 0, 0, CButtonGump::PUSH, 0, ProfileMinimize, MINIMIZE_ART, MINIMIZE_ART, 0);
    CGumpManager::AddGump(minimize, this);
    auto* resize = new CButtonGump(137, height - ProfileArtHeight(RESIZE_ART) - 3, 0, CButtonGump::PUSH, 0,
                                   ProfileResize, RESIZE_ART, RESIZE_ART, 0);
    resize->hoverArt = RESIZE_ART + 1;
    CGumpManager::AddGump(resize, this);
    caret = static_cast<int>(EditedText().size());
    // The background has to exist before Repaint, because PaintOnce copies frame 0 and gives up
    // without it.
    BuildBackground();
    Repaint();
    CGumpManager::AddGump(this, nullptr);
}

CProfileGump::~CProfileGump()
{
    // Without a game connection SendPacket drops the update.
    if (editable && textB != receivedB) {
        // Two bytes for each character and 16 for the fields before them: 10 characters ask for
        // 36.
        PacketBuffer buffer(static_cast<uint32_t>(16 + 2 * textB.size()));
        BuildProfileUpdate(buffer, serial, textB);
        SendPacket(buffer);
    }
}

void CProfileGump::BuildBackground()
{
    // The frame is pitch pixels wide, not width. PaintOnce gives the page the same size and takes
    // its stride from there.
    Bitmap16* frame = MakeFrame(0, pitch, height);
    if (!frame)
        return;
    DrawThreePieceFrame(BACKGROUND_ART, 1, *frame, ProfileArtHeight(MINIMIZE_ART) - 1,
                        ProfileArtHeight(RESIZE_ART));
}

void CProfileGump::Repaint()
{
    // Both measuring and drawing depend on the current font, so the scope covers all the passes.
    ProfileFontScope font;
    // Each pass that moves the scroll settles it; a few passes always do.
    for (int pass = 0; pass < 4 && !PaintOnce(); ++pass) {
    }
}

// Lays the page out from top to bottom, with each position following from the height of the text
// above it. It returns true when a frame is absent too, since another pass could not help.
bool CProfileGump::PaintOnce()
{
    if (frames.size() < 3)
        frames.resize(3);
    Bitmap16* background = frames[0].bitmap.get();
    if (!background)
        return true;
    // Frame 2 is the painted page: the background with the texts over it.
    Bitmap16* page = MakeFrame(2, background->width, background->height);
    if (!page)
        return true;
    // Copying the whole background also wipes the texts of an earlier pass. Both frames have the
    // same size, so the pixel count stays right.
    page->pixels = background->pixels;
    // The texts stay inside the scroll's paper: left of the thumb's track, above the handle.
    const Rect clip{TEXT_X, 56, width - 50, height - 70};
    const render::Pixel colourA = OptionColour(Options::state().ProfileColor1);
    const render::Pixel colourB = OptionColour(Options::state().ProfileColor2);
    render::Pixel* px = page->pixels.data();
    const int stride = page->width;

    render::UnicodeDrawStringWrap(px, width - 160, stride, title.c_str(), 90, 56 - scroll, TITLE_COLOUR, clip,
                                  false);
    // The scroll is taken off here and everything below is placed from stripY, so it all moves
    // together. A title 18 high with a scroll of 10 puts the strip at 38 and text B at 82.
    const int stripY = WrappedHeight(title, width - 160) - scroll + 30;
    DrawStrip(*page, 92, TEXT_X, stripY, width - 85, 0);

    const int wrap = width - 90;
    const bool editingB = editing && editable;
    const int textBY = stripY + 44;
    // The caret mark goes into a copy, so it never reaches the text that is sent. The caret is
    // limited to the length because an insert past the end would throw.
    std::u16string shownB = textB;
    if (editingB)
        shownB.insert(std::min<size_t>(static_cast<size_t>(caret), shownB.size()), u"_");
    render::UnicodeDrawStringWrap(px, wrap, stride, shownB.c_str(), TEXT_X, textBY, colourB, clip, false);
    int bottom = textBY + WrappedHeight(shownB, wrap);
    // Keeps the end of the edited text in view. At height 300 the clip ends at 230, so a bottom of
    // 260 adds 30 to the scroll, and the next pass finds the bottom at 230 and goes on.
    if (editingB && bottom > clip.bottom) {
        scroll += bottom - clip.bottom;
        return false;
    }
    if (!textA.empty()) {
        DrawStrip(*page, 95, TEXT_X, bottom, width - 85, 9);
        const int textAY = bottom + 26;
        std::u16string shownA = textA;
        const bool editingA = editing && !editable;
        if (editingA)
            shownA.insert(std::min<size_t>(static_cast<size_t>(caret), shownA.size()), u"_");
        render::UnicodeDrawStringWrap(px, wrap, stride, shownA.c_str(), TEXT_X, textAY, colourA, clip, false);
        bottom = textAY + WrappedHeight(shownA, wrap);
    }
    // The bottom already has the scroll taken off, so it is added back to get a range that does
    // not depend on the current position: bottom 350, scroll 50 and height 300 give 180.
    scrollRange = std::max(0, bottom + scroll - height + 80);
    // After text is deleted or the window grows, the scroll can lie past the new end. The page was
    // drawn with the old value, hence another pass.
    if (scroll > scrollRange) {
        scroll = scrollRange;
        return false;
    }
    return true;
}

// The repaint removes the caret mark, which is drawn only while editing.
void CProfileGump::OnLoseFocus()
{
    editing = false;
    Repaint();
}

void CProfileGump::Draw(const Rect& dirty)
{
    DrawFrameThenChildren(this, IsMinimized() ? 1 : 2, dirty, !IsMinimized());
}

bool CProfileGump::HitTest(int px, int py)
{
    if (!visible || closing || px < 0 || py < 0)
        return false;
    // Tests the same frame that Draw shows. A pixel of 0 counts as empty, so clicks there miss the
    // window unless a child is under the point.
    const size_t shown = IsMinimized() ? 1 : 2;
    const Bitmap16* bitmap = shown < frames.size() ? frames[shown].bitmap.get() : nullptr;
    if (bitmap && px < bitmap->width && py < bitmap->height && bitmap->at(px, py) != 0)
        return true;
    // The minimise button stands above the scroll, where the page is empty: as in the journal,
    // a child under the point is reason enough.
    return !IsMinimized() && ChildrenHitTest(this, px, py);
}

void CProfileGump::OnLButtonDown(int px, int py)
{
    dragging = true;
    pressX = px;
    pressY = py;
    BringToFront(false);
    // 1 marks a first press and 2 a second one. OnLButtonUp acts on the 2, while OnHoverTick and
    // OnMouseLeave let a lone 1 lapse.
    clickState = clickState == 1 ? 2 : 1;
    clickTime = GetTime();
}

void CProfileGump::OnMouseDrag(int px, int py)
{
    // The points are relative to the window, so the press point stays fixed during the drag:
    // pressed at 20 and now at 25, the window moves by 5 and the pointer is at 20 again.
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CProfileGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
    // The second click of a pair restores a minimised window and returns early, so it never starts
    // an edit.
    if (clickState == 2) {
        clickState = 0;
        if (IsMinimized())
            Restore();
        return;
    }
    if (!IsMinimized() && editable && !editing) {
        // The old focus is committed before editing is set, because a commit reaching this window
        // runs OnLoseFocus, which clears the flag.
        CGumpManager::CommitFocus();
        CGumpManager::SetFocus(this);
        editing = true;
        caret = static_cast<int>(EditedText().size());
        Repaint();
    }
}

// No hover tick ends a first click once the pointer is off the window: leaving ends it, so a press
// on coming back is a first one again.
void CProfileGump::OnMouseLeave()
{
    if (clickState == 1)
        clickState = 0;
    CGump::OnMouseLeave();
}

void CProfileGump::OnHoverTick()
{
    if (clickState == 1 && GetTime() - clickTime > Shell().DoubleClickTime())
        clickState = 0;
}

void CProfileGump::OnRButtonUp(int, int)
{
    // The capture is given up before the window goes. Deletion is deferred, so the object is still
    // valid while this handler returns; a changed text is sent when the destructor runs.
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CProfileGump::OnScroll(int position, int range, CGump*)
{
    // Scales the thumb's position to the page: 50 of 100 with a scrollRange of 180 gives 90. The
    // 64-bit product cannot overflow, and a range of 0 gives 0 instead of dividing by it.
    const int next = range > 0 ? static_cast<int>(static_cast<int64_t>(position) * scrollRange / range) : 0;
    if (next == scroll)
        return;
    scroll = next;
    Repaint();
}

void CProfileGump::OnResize(int newWidth, int newHeight, int)
{
    // Children past the middle follow the right or bottom edge, and the others stay put. The
    // halves are measured on the old size, so width and height may change only after the loop.
    const int dw = newWidth - width, dh = newHeight - height;
    for (CGump* child = firstChild; child; child = child->next) {
        const int mx = child->x > width / 2 ? dw : 0;
        const int my = child->y > height / 2 ? dh : 0;
        if (mx || my)
            child->MoveBy(mx, my, true, nullptr, false);
    }
    if (thumb) {
        thumb->maxY += dh;
        thumb->maxX += dw;
    }
    width = std::max(newWidth, 1);
    height = std::max(newHeight, MIN_HEIGHT);
    pitch = (width + 7) & ~7;
    BuildBackground();
    Repaint();
}

void CProfileGump::OnKey(int key)
{
    if (!editing)
        return;
    std::u16string& text = EditedText();
    // The edits below index the text by the caret, so it is first brought within 0 and the length.
    caret = std::clamp(caret, 0, static_cast<int>(text.size()));
    switch (key) {
    case 8:
        if (caret > 0) {
            --caret;
            text.erase(static_cast<size_t>(caret), 1);
        }
        break;
    case GUMP_KEY_DELETE:
        if (caret < static_cast<int>(text.size()))
            text.erase(static_cast<size_t>(caret), 1);
        break;
    case GUMP_KEY_HOME:
    case GUMP_KEY_UP:
        caret = 0;
        break;
    case GUMP_KEY_END:
    case GUMP_KEY_DOWN:
        caret = static_cast<int>(text.size());
        break;
    case GUMP_KEY_LEFT:
        caret = std::max(caret - 1, 0);
        break;
    case GUMP_KEY_RIGHT:
        caret = std::min(caret + 1, static_cast<int>(text.size()));
        break;
    // Escape ends the edit by giving up the focus and keeps the typed text. The repaint comes from
    // OnLoseFocus.
    case 27:
        CGumpManager::CommitFocus();
        return;
    case 9:
        return;
    default: {
        // The length is tested before the insert, so a text of 510 characters still takes one more
        // and one of 511 takes none.
        if (key < 0 || key >= GUMP_KEY_VIRTUAL_BASE || text.size() > EDIT_LIMIT)
            return;
        // The glyph check asks the current font, so it must be the one the page is drawn with.
        // Enter (13) skips the check and is stored as a character.
        ProfileFontScope font;
        if (key != 13 && !render::UnicodeHasGlyph(static_cast<char16_t>(key)))
            return;
        text.insert(static_cast<size_t>(caret), 1, static_cast<char16_t>(key));
        ++caret;
        break;
    }
    }
    Repaint();
}

// --- the message ---------------------------------------------------------------------------------

CProfileGump* FindProfileGump(uint32_t serial)
{
    // A closing window is passed over, so a profile asked for again at that moment gets a new one.
    // The kind is checked before the cast.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsProfileGump() && !g->closing && static_cast<CProfileGump*>(g)->serial == serial)
            return static_cast<CProfileGump*>(g);
    return nullptr;
}

void HandleProfile(PacketReader& r)
{
    uint32_t serial = 0;
    if (!r.GetLong(serial))
        return;
    std::u16string title;
    uint8_t byte = 0;
    // As with the texts, title bytes over the limit are read and dropped to keep the reader in
    // step.
    while (r.GetByte(byte) && byte != 0)
        if (title.size() < CProfileGump::MAX_TEXT)
            title.push_back(static_cast<char16_t>(byte));
    const std::u16string textA = ReadProfileText(r, CProfileGump::MAX_TEXT);
    const std::u16string textB = ReadProfileText(r, CProfileGump::MAX_TEXT);
    // An open window keeps its own texts and the ones just read are discarded, so an edit in
    // progress is not overwritten.
    if (CProfileGump* open = FindProfileGump(serial)) {
        open->ClampToScreen();
        return;
    }
    // The pointer can be dropped because the constructor hands the window to the manager. Only the
    // player's own serial makes it editable.
    new CProfileGump(title, textA, textB, worldmsg::IsPlayerSerial(serial), serial);
}

void BuildProfileRequest(PacketBuffer& buffer, uint32_t serial)
{
    buffer.Start(0xB8);
    buffer.PutByte(0);
    buffer.PutLong(serial);
}

void BuildProfileUpdate(PacketBuffer& buffer, uint32_t serial, const std::u16string& text)
{
    // The count written and the loop share this limit, so the count always matches the characters
    // that follow.
    const size_t n = std::min(text.size(), CProfileGump::MAX_TEXT);
    buffer.Start(0xB8);
    buffer.PutByte(1);
    buffer.PutLong(serial);
    buffer.PutShort(1);
    buffer.PutShort(static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i)
        buffer.PutShort(static_cast<uint16_t>(text[i]));
}

void RequestProfile(uint32_t serial)
{
    PacketBuffer buffer(16);
    BuildProfileRequest(buffer, serial);
    SendPacket(buffer);
}
