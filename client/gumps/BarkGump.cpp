/*
 * Makes the text labels that hang over objects or, without an owner, near the bottom of the
 * screen, and keeps them placed, drawn and clickable. A Create function journals the text, links
 * the label into its owner's stack through Settle, measures and draws a bitmap, then calls Finish
 * to set position and lifetime and to register it. Each stack is a doubly linked list whose newest
 * label is held by the owner, or by the module state when there is no owner. PlaceSpeechLabels
 * then moves labels with their objects before fitting each stack again. The destructor unlinks a
 * label and may refit the stack, so code that deletes a whole stack sets the shared bulkDelete
 * flag first.
 */
#include "gumps/BarkGump.h"

#include "config/ConfigOptions.h"
#include "core/PointerRegistry.h"
#include "core/VTReport.h"
#include "gumps/DamageNumbersGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpEvents.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/GumpText.h"
#include "gumps/LanguageManager.h"
#include "gumps/PressCount.h"
#include "gumps/SpeechServices.h"
#include "gumps/TextManager.h"
#include "gumps/TranslationServer.h"
#include "platform/Clock.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"
#include "world/Mobile.h"
#include "world/ObjectLabels.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

using render::Pixel;
using render::Rect;

namespace {

namespace bark {

struct State {
    std::string name;
    int prefixMode = BARK_PREFIX_NONE;
    // Set while a stack fit deletes labels: their destructors must not fit the stack again.
    bool bulkDelete = false;
    // Newest label of the ownerless stack, the counterpart of an object's own barks pointer.
    KeptPtr<CBarkGump> ownerlessHead;
};

State& state()
{
    static State s;
    return s;
}

} // namespace bark

// Asks the registry before anyone follows the pointer; null counts as not alive.
bool Alive(const ValidatedObject* p)
{
    return p && PointerRegistry::state().IsValid(p);
}

CBarkGump* NewestOf(CObj* owner)
{
    // The down-cast is unchecked, so an object's barks pointer must only ever hold a CBarkGump,
    // which is what SetNewest stores. A null owner selects the ownerless stack.
    return owner ? static_cast<CBarkGump*>(static_cast<CGump*>(owner->barks)) : bark::state().ownerlessHead;
}

void SetNewest(CObj* owner, CBarkGump* label)
{
    if (owner)
        owner->barks = static_cast<CGump*>(label);
    else
        bark::state().ownerlessHead = label;
}

// The point above an object that its labels hang from.
void AnchorAbove(CObj* object, bool withFrameAdjust, int& x, int& y)
{
    // Centred on the object and 4 pixels below its top edge: a rectangle from x 100 to 144 with
    // top 200 gives the anchor (122, 204). Finish puts the label's bottom edge on this point.
    const Rect r = object->ScreenRect();
    x = (r.left + r.right) / 2;
    y = r.top + 4;
    (void)withFrameAdjust;
}

bool HasParent(CObj* object)
{
    // IsDynamic has to be tested before the cast, because container is a member of CDynamicObj.
    return object && object->IsDynamic() && static_cast<CDynamicObj*>(object)->container != nullptr;
}

CGump* FindWorldView()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsMapGump())
            return g;
    return nullptr;
}

int OwnerlessBottom(int margin)
{
    // The smaller of the two heights is used, so the line stays visible in both: heights 480 and
    // 600 with margin 45 give 435.
    return std::min(render::GraphicManager::GetScreenHeight(), CGumpManager::ScreenHeight()) - margin;
}

Pixel LabelColour(int hue)
{
    // Hue numbers name hue-table entry number - 1; the framework's look-up bounds it.
    return GumpHueColour(hue, 30);
}

std::u16string Widen(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    // Going through unsigned char stops a signed char from sign-extending: byte 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

void JournalLine(const std::string& line, int hue)
{
    TextManager::AddJournalEntryAscii(line.substr(0, CBarkGump::MAX_JOURNAL_BYTES), hue);
}

void JournalLine(const std::u16string& line, int hue)
{
    TextManager::AddJournalEntry(line.substr(0, CBarkGump::MAX_JOURNAL_UNITS), hue);
}

// Journals a new label's text behind the prefix the speech handler asked for, and resets the
// prefix for the next label. True for a look label ("You see: ").
template <class Text> Text FromAscii(const std::string& ascii)
{
    Text out;
    for (char c : ascii)
        out.push_back(static_cast<unsigned char>(c));
    // Used with both string types, so JournalLabelLine can build its prefix in the same type as
    // the label's text.
    return out;
}

// The journal line (prefix and text) goes to `shown` when given.
template <class Text> bool JournalLabelLine(const Text& text, int hue, Text* shown = nullptr)
{
    bark::State& s = bark::state();
    Text line;
    if (s.prefixMode == BARK_PREFIX_NAME)
        line = FromAscii<Text>(s.name + ": ");
    else if (s.prefixMode == BARK_PREFIX_LOOK)
        line = FromAscii<Text>("You see: ");
    // Must be read before SetNamePrefix below resets the mode.
    const bool look = s.prefixMode == BARK_PREFIX_LOOK;
    line += text;
    JournalLine(line, hue);
    if (shown)
        *shown = std::move(line);
    // The prefix serves one label only; left in place, it would also appear before the next,
    // unrelated line.
    CBarkGump::SetNamePrefix(BARK_PREFIX_NONE, "");
    return look;
}

} // namespace

// --- module state ------------------------------------------------------------------------------

void CBarkGump::SetNamePrefix(int mode, const char* name)
{
    bark::State& s = bark::state();
    s.prefixMode = mode;
    // strnlen caps the copy at MAX_NAME (29) bytes and doesn't need a terminator within them. A
    // null name becomes an empty string.
    s.name = name ? std::string(name, strnlen(name, MAX_NAME)) : std::string();
}

int CBarkGump::NamePrefixMode()
{
    return bark::state().prefixMode;
}

CBarkGump* CBarkGump::OwnerlessHead()
{
    return bark::state().ownerlessHead;
}

// --- construction ------------------------------------------------------------------------------

CBarkGump::CBarkGump(CObj* owner, int textHue, int textFont, CGump* attachedWindow, bool keepFlag)
    : keep(keepFlag), attached(attachedWindow), barkOwner(owner), hue(textHue), font(textFont)
{
    name = "bark gump";
    // One empty frame, so that Create can fill frames[0].bitmap later; until then the drawing code
    // finds a null bitmap and returns.
    frames.resize(1);
}

CObj* CBarkGump::BarkOwner() const
{
    return barkOwner;
}

bool CBarkGump::Place(int wrapWidth)
{
    (void)wrapWidth;
    CObj* owner = barkOwner;
    // Linking comes before any check that can fail. When Place answers false the label is already
    // the newest of its stack, and deleting it lets the destructor put the older one back.
    older = NewestOf(owner);
    if (older)
        older->newer = this;
    SetNewest(owner, this);
    if (!owner)
        return true;
    // An item inside a container has no place of its own in the world, so its label hangs at the
    // last press point of the window that shows it. Without such a window the label is refused.
    if (HasParent(owner)) {
        CGump* window = CGumpManager::FindParentGump(owner);
        if (!window)
            return false;
        int wx = 0, wy = 0;
        window->GumpToScreenCoords(wx, wy);
        anchorX = x = wx + window->pressX;
        anchorY = y = wy + window->pressY;
        return true;
    }
    AnchorAbove(owner, owner->IsMobile(), anchorX, anchorY);
    x = anchorX;
    y = anchorY;
    // A look label for a plain object appears where the world view was pressed. The anchor stays
    // the object's, so FollowObject, which applies only the anchor's movement, keeps this offset.
    if (lookLabel && !owner->IsMobile() && !owner->IsCorpse())
        if (CGump* view = FindWorldView()) {
            x = view->pressX;
            y = view->pressY;
        }
    return true;
}

bool CBarkGump::Settle(int ownerlessMargin)
{
    if (!Place(OWNED_WRAP_WIDTH))
        return false;
    if (!barkOwner) {
        x = 0;
        // At this point y is the label's bottom edge; Finish subtracts the height. With a bottom
        // line of 435, a label 15 high starts at 420.
        y = OwnerlessBottom(ownerlessMargin);
    }
    return true;
}

void CBarkGump::Limits(int& right, int& bottom)
{
    // Both limits are the last visible pixel, not the size: a width of 640 gives 639.
    if (IsGameAreaRelative()) {
        right = render::GraphicManager::GetScreenWidth() - 1;
        bottom = render::GraphicManager::GetScreenHeight() - 1;
    } else {
        right = CGumpManager::ScreenWidth() - 1;
        bottom = CGumpManager::ScreenHeight() - 1;
    }
}

void CBarkGump::Clamp()
{
    int right = 0, bottom = 0;
    Limits(right, bottom);
    // Starts from the wanted place, not the current one, so a label pushed in at an edge returns
    // once there is room. With right 639, width 100 and placedX 600, x becomes 539 while placedX
    // stays 600.
    x = placedX;
    if (x + width > right)
        x = right - width;
    // Tested after the right edge, so a label wider than the screen keeps its left side, where the
    // text begins.
    if (x < 0)
        x = 0;
    y = placedY;
    if (y + height > bottom)
        y = bottom - height;
    if (y < 0)
        y = 0;
}

void CBarkGump::SetPlaced(int px, int py)
{
    placedX = px;
    placedY = py;
    Clamp();
}

void CBarkGump::Finish(int w, int h, int lines)
{
    width = w;
    height = h;
    pitch = w;
    // Until now x was the anchor's centre for an owned label; ownerless labels stay at the left
    // edge.
    if (barkOwner)
        x -= w / 2;
    placedX = x;
    y -= h;
    placedY = y;
    Clamp();

    int right = 0, bottom = 0;
    Limits(right, bottom);
    // Every older label moves up by the new one's height. With an anchor at 200, a new label 30
    // high is placed at 170, and an older one 15 high goes from 185 to 155, ending just where the
    // new one starts.
    for (CBarkGump* l = older; l; l = l->older) {
        l->placedY -= h;
        l->y = std::max(l->placedY, 0);
        if (l->y + l->height > bottom + 1)
            l->y = bottom - l->height + 1;
    }
    // Needs width, height and placedY of the new label, so it comes after they are set. It may
    // delete older labels, but not this one.
    FitStackOnScreen(this);

    startTime = GetTime();
    const Options::State& o = Options::state();
    // A label shorter than one line still lives for one line's time: it must be readable.
    const int64_t units = o.ScaleBarkTimes ? std::max(lines, 1) : 1;
    // BarkTimeModifier is a percentage: 100 with three lines gives 12000 ms, 50 gives 6000. The
    // 64-bit product avoids overflow before the division by 100.
    lifetime = static_cast<int32_t>(int64_t(o.BarkTimeModifier) * units * MS_PER_LINE / 100);
    CGumpManager::AddGump(this, nullptr);
    const char* code = LanguageManager::getUserLanguageCodeString();
    // Three letters and the terminator fill the four-byte field exactly.
    if (code && code[0])
        std::snprintf(language, sizeof language, "%.3s", code);
}

CBarkGump* CBarkGump::Create(CObj* owner, const std::string& labelText, int textHue, int textFont,
                             CGump* attachedWindow, bool keepFlag)
{
    // An owner that is no longer alive is treated as no owner, so its text still shows in the
    // ownerless stack.
    if (owner && !Alive(owner))
        owner = nullptr;
    auto* label = new CBarkGump(owner, textHue, textFont, attachedWindow, keepFlag);
    // Cut at the first NUL, because the font calls take a C string and would stop there; journal
    // and picture then hold the same text.
    label->text = labelText.substr(0, labelText.find('\0'));

    std::string journalLine;
    // Runs before Settle because Place reads lookLabel. It also means the line reaches the journal
    // even if the label is then refused.
    label->lookLabel = JournalLabelLine(label->text, textHue, &journalLine);
    if (!label->Settle(45)) {
        delete label;
        return nullptr;
    }
    const int wrap = owner ? OWNED_WRAP_WIDTH : OWNERLESS_WRAP_WIDTH;
    // Empty text is measured and drawn as one blank, and the sizes are raised to at least 1, so
    // the bitmap is never empty.
    const char* measured = label->text.empty() ? " " : label->text.c_str();
    int w = 0, h = 0, ascent = 0;
    render::FontManager::CalcInfoWrap(textFont, measured, wrap, &w, &h, &ascent, 0);
    w = std::max(w, 1);
    h = std::max(h, 1);
    label->frames[0].bitmap = std::make_unique<render::Bitmap16>(w, h);
    render::Bitmap16& bmp = *label->frames[0].bitmap;
    render::FontManager::DrawstringBuf(0, 0, textFont, textHue, measured, wrap, bmp.pixels.data(), w,
                                       {0, 0, w, h}, 0, 0, false);
    // Whole lines by integer division: a height of 45 gives 3, and one of 10 gives 0, which Finish
    // counts as one line.
    label->Finish(w, h, h / LINE_HEIGHT);
    GumpEvents::Services().labelCreated(label, journalLine, attachedWindow, owner);
    return label;
}

CUnicodeBarkGump::CUnicodeBarkGump(CObj* owner, int textHue, int textFont, CGump* attachedWindow)
    : CBarkGump(owner, textHue, textFont, attachedWindow, false)
{
    name = "unicode bark gump";
}

namespace {

// Measures and draws in the labels' Unicode font, putting the selected font back afterwards.
class BarkFontScope {
public:
    BarkFontScope() : m_saved(render::UnicodeGetFont())
    {
        // The selected font is shared by all Unicode drawing, so the scope must enclose every
        // measuring or drawing call and end before other code draws.
        render::UnicodeSetFont(Options::state().BarkFontNumber);
    }
    ~BarkFontScope() { render::UnicodeSetFont(m_saved); }
    BarkFontScope(const BarkFontScope&) = delete;
    BarkFontScope& operator=(const BarkFontScope&) = delete;

private:
    int m_saved;
};

void DrawUnicodeLabel(render::Bitmap16& bmp, const std::u16string& text, int wrap, int hue)
{
    BarkFontScope scope;
    const std::u16string shown = text.empty() ? u" " : text;
    // Drawn one pixel in from the top left, which leaves the border free for the outline. Create
    // adds 2 to both sizes for the same reason.
    render::UnicodeDrawStringWrap(bmp.pixels.data(), wrap, bmp.width, shown.c_str(), 1, 1, LabelColour(hue),
                                  {0, 0, bmp.width, bmp.height}, false);
    // Colour 1 serves as the outline because 0 would be transparent.
    OutlinePixels(bmp.pixels.data(), bmp.width, bmp.height, 1);
}

} // namespace

CUnicodeBarkGump* CUnicodeBarkGump::Create(CObj* owner, const std::u16string& labelText, int textHue,
                                           int textFont, const char* code, CGump* attachedWindow)
{
    if (owner && !Alive(owner))
        owner = nullptr;
    auto* label = new CUnicodeBarkGump(owner, textHue, textFont, attachedWindow);
    label->unicodeText = labelText.substr(0, labelText.find(u'\0'));

    label->lookLabel = JournalLabelLine(label->unicodeText, textHue);
    if (!label->Settle(48)) {
        delete label;
        return nullptr;
    }
    const int wrap = owner ? OWNED_WRAP_WIDTH : OWNERLESS_WRAP_WIDTH;
    int w = 0, h = 0, third = 0;
    {
        // The inner block ends the font scope right after measuring; DrawUnicodeLabel opens its
        // own.
        BarkFontScope scope;
        const std::u16string measured = label->unicodeText.empty() ? u" " : label->unicodeText;
        render::UnicodeCalcInfoWrap(measured.c_str(), wrap, &w, &h, &third);
    }
    w = std::max(w, 0) + 2;
    h = std::max(h, 0) + 2;
    label->frames[0].bitmap = std::make_unique<render::Bitmap16>(w, h);
    DrawUnicodeLabel(*label->frames[0].bitmap, label->unicodeText, wrap, textHue);
    // The label keeps the language it was spoken in; labels of the client's own speak the user's.
    label->Finish(w, h, h / LINE_HEIGHT);
    // Must follow Finish, which writes the user's language into the same field.
    if (code && code[0])
        std::snprintf(label->language, sizeof label->language, "%.3s", code);
    else
        std::snprintf(label->language, sizeof label->language, "enu");
    return label;
}

// --- destruction -------------------------------------------------------------------------------

CBarkGump::~CBarkGump()
{
    CObj* owner = BarkOwner();
    // Only the newest label is held by a head pointer, so the head moves on only when this label
    // is the newest; for the rest, joining the neighbours is enough.
    if (owner && NewestOf(owner) == this)
        SetNewest(owner, older);
    else if (bark::state().ownerlessHead == this)
        bark::state().ownerlessHead = older;
    if (older)
        older->newer = newer;
    if (newer)
        newer->older = older;
    older = newer = nullptr;

    // Skipped in bulk deletion, where refitting would touch labels about to go, and during
    // teardown. Ownerless stacks are not refitted here.
    if (!bark::state().bulkDelete && !CGumpManager::InTeardown() && owner && NewestOf(owner)) {
        // Following comes first because it resets y from placedY; the fit must have the last word
        // on y.
        for (CBarkGump* l = NewestOf(owner); l; l = l->older)
            l->FollowObject();
        FitStackOnScreen(NewestOf(owner));
    }
}

// --- stacks ------------------------------------------------------------------------------------

void CBarkGump::FitStackOnScreen(CBarkGump* label)
{
    if (!Alive(label))
        return;
    // Any member of the stack may be passed in: the two walks add up all heights and find both
    // ends.
    int total = label->height;
    CBarkGump* newest = label;
    for (CBarkGump* l = label->newer; l; l = l->newer) {
        total += l->height;
        newest = l;
    }
    CBarkGump* oldest = label;
    for (CBarkGump* l = label->older; l; l = l->older) {
        total += l->height;
        oldest = l;
    }
    int right = 0, bottom = 0;
    label->Limits(right, bottom);

    // Never the label being fitted: the caller goes on using it.
    while (total > bottom && oldest != label) {
        // Taken before the delete, since the oldest label is gone afterwards. Its destructor
        // clears the older link of this neighbour, which then becomes the oldest.
        CBarkGump* next = oldest->newer;
        total -= oldest->height;
        bark::state().bulkDelete = true;
        delete oldest;
        bark::state().bulkDelete = false;
        oldest = next;
    }
    // The stack sticks out at the top, so it is laid out downwards from 0: heights 15, 30 and 15
    // give y 0, 15 and 45. Only y changes; placedY keeps the wanted place for when the object
    // moves back.
    if (oldest->placedY < 0) {
        oldest->y = 0;
        for (CBarkGump* l = oldest->newer; l; l = l->newer)
            l->y = l->older->y + l->older->height;
    } else if (newest->placedY + newest->height > bottom + 1) {
        // The bottom limit is inclusive, hence the + 1: with bottom 479, a label 15 high starts at
        // 465 and covers rows 465 to 479.
        newest->y = bottom - newest->height + 1;
        for (CBarkGump* l = newest->older; l; l = l->older)
            l->y = l->newer->y - l->height;
    }
}

bool CBarkGump::IsCovered(CBarkGump* label)
{
    if (!label) {
        VTReport::error("IsCovered: pBark == NULL\n");
        return false;
    }
    const Rect mine{label->x, label->y, label->x + label->width, label->y + label->height};
    // Walking prev leads towards the head of the list, where the gumps drawn above this one are.
    for (CGump* g = label->prev; g; g = g->prev) {
        if (!g->IsBark() || g->closing)
            continue;
        const Rect other{g->x, g->y, g->x + g->width, g->y + g->height};
        if (RectsIntersect(mine, other))
            return true;
    }
    return false;
}

bool CBarkGump::IsGameAreaRelative()
{
    return !HasParent(BarkOwner());
}

void CBarkGump::FollowObject()
{
    CObj* owner = BarkOwner();
    if (!owner || owner->IsPlayer() || HasParent(owner))
        return;
    int nx = 0, ny = 0;
    AnchorAbove(owner, false, nx, ny);
    // Applies the anchor's movement rather than a new position, which keeps the label's height in
    // the stack and its centring: an anchor going from 300 to 310 takes placedX from 250 to 260.
    placedX += nx - anchorX;
    placedY += ny - anchorY;
    anchorX = nx;
    anchorY = ny;
    Clamp();
}

// --- drawing -----------------------------------------------------------------------------------

void DrawLabelPicture(CGump* gump, bool translucent, const Rect& dirty)
{
    if (!gump->visible || gump->closing || gump->frames.empty() || !gump->frames[0].bitmap)
        return;
    int sx = 0, sy = 0;
    gump->GumpToScreenCoords(sx, sy);
    const render::Bitmap16& bmp = *gump->frames[0].bitmap;
    const Rect r{sx, sy, sx + bmp.width, sy + bmp.height};
    if (!RectsIntersect(r, dirty))
        return;
    // Only the part shared with the dirty rectangle is copied.
    Rect inter;
    RectIntersection(r, dirty, inter);
    render::SpanFunc span = render::SpanCopyTransparent;
    if (translucent)
        span = Options::state().Use565 ? SpanBlendHalf565 : render::SpanBlendHalf;
    GumpDraw::BitmapToScreen(span, bmp, sx, sy, inter);
}

void CBarkGump::Draw(const Rect& dirty)
{
    DrawLabelPicture(this, IsCovered(this), dirty);
}

void CBarkGump::RenderText(int textHue)
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& bmp = *frames[0].bitmap;
    // The wrap width must match the one used when the bitmap was measured, or the new lines would
    // not fall on the old ones.
    const int wrap = BarkOwner() ? OWNED_WRAP_WIDTH : OWNERLESS_WRAP_WIDTH;
    render::FontManager::DrawstringBuf(0, 0, font, textHue, text.empty() ? " " : text.c_str(), wrap,
                                       bmp.pixels.data(), bmp.width, {0, 0, bmp.width, bmp.height}, 0, 0,
                                       false);
}

void CUnicodeBarkGump::RenderText(int textHue)
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    const int wrap = BarkOwner() ? OWNED_WRAP_WIDTH : OWNERLESS_WRAP_WIDTH;
    // Draws over the existing picture without clearing it. The outline pass fills only 0 pixels,
    // so the letters keep the new colour.
    DrawUnicodeLabel(*frames[0].bitmap, unicodeText, wrap, textHue);
}

void OutlinePixels(Pixel* pixels, int width, int height, Pixel colour)
{
    // The eight neighbours clockwise from the one above; DX and DY are read in pairs, so they must
    // keep the same order.
    static constexpr int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    if (!pixels)
        return;
    // Leaving out the border keeps every neighbour index inside the bitmap.
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            const Pixel p = pixels[y * width + x];
            if (p == 0 || p == colour)
                continue;
            for (int k = 0; k < 8; ++k) {
                Pixel& n = pixels[(y + DY[k]) * width + x + DX[k]];
                if (n == 0)
                    n = colour;
            }
        }
}

void SpanBlendHalf565(Pixel* dst, const Pixel* src, int count)
{
    // Halving moves the lowest bit of red and of green into the field below; the mask 0x7BEF
    // clears those bits. Red 0xF800 with blue 0x001F gives 0x7800 + 0x000F = 0x780F. Two masked
    // halves cannot overflow 16 bits.
    for (int i = 0; i < count; ++i)
        if (src[i])
            dst[i] = static_cast<Pixel>((((dst[i] >> 1) & 0x7BEF) + ((src[i] >> 1) & 0x7BEF)) | 1);
}

void BlitRowsTranslucent(int rows, int width, Pixel* dst, const Pixel* src, int dstPitch, int srcPitch)
{
    // Both pitches count pixels, not bytes, and may differ from the width.
    for (int r = 0; r < rows; ++r)
        render::SpanBlendHalf(dst + ptrdiff_t(r) * dstPitch, src + ptrdiff_t(r) * srcPitch, width);
}

// --- the mouse -----------------------------------------------------------------------------------

void CBarkGump::OnMouseOver(int, int)
{
    // At the head of the list nothing comes before the label, so IsCovered finds no overlap and it
    // is drawn opaque.
    if (CGumpManager::Head() != this)
        BringToFront(false);
    if (CGumpManager::IsClickableBark(this) && !IsItemPropGump())
        RenderText(HOVER_HUE);
}

void CBarkGump::OnMouseLeave()
{
    // Also drops a single click that is still waiting, since OnHoverTick acts only on state 1.
    clickState = 0;
    if (CGumpManager::IsClickableBark(this) && !IsItemPropGump())
        RenderText(hue);
}

void CBarkGump::OnLButtonDown(int px, int py)
{
    pressX = px;
    pressY = py;
    buttonDown = true;
    CountPress(clickState, clickTime);
}

void CBarkGump::OnHoverTick()
{
    // A single press is acted on only once a second one can no longer make it a double click. With
    // a limit of 500 ms, a press at 1000 is handled at the first tick after 1500.
    if (clickState != 1 || GetTime() - clickTime <= Shell().DoubleClickTime())
        return;
    clickState = 0;
    // Still pressed after the wait: this is a hold, and the flag makes the coming release do
    // nothing but end it.
    if (buttonDown)
        held = true;
    else
        SingleClick();
}

void CBarkGump::OnLButtonUp(int, int)
{
    buttonDown = false;
    if (held) {
        held = false;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        CObj* owner = BarkOwner();
        if (owner && (owner->IsMobile() || owner->IsCorpse()))
            Speech().DoubleClickObject(owner);
    }
    CGumpManager::ReleaseCaptureOf(this);
}

void CBarkGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    // Deletion is deferred because this handler is still running on the label.
    CGumpManager::DeleteLater(this);
}

void CBarkGump::SingleClick()
{
    CObj* owner = BarkOwner();
    if (owner && (owner->IsMobile() || owner->IsCorpse()) && Shell().IsTargeting()) {
        const int mode = Speech().TargetMode();
        // The question is asked only about mobiles and depends on the target mode: in mode 1
        // unless IsNotInnocent holds, in mode 2 unless IsNotHostile holds.
        const bool asks =
            Options::state().NotorietyQuery && Speech().UsesNotorietyQuery() && owner->IsMobile() &&
            ((mode == 1 && !Speech().IsNotInnocent(owner)) || (mode == 2 && !Speech().IsNotHostile(owner)));
        if (asks) {
            // Targeting ends before the question is shown, and the return below skips both the
            // targeting and the translation request.
            Shell().EndTargeting();
            Speech().ClearTargetMode();
            Shell().SetPointerCursor(0);
            Speech().ConfirmCriminalAction(static_cast<CDynamicObj*>(owner)->serial);
            return;
        }
        Speech().TargetObject(owner);
    }
    if (LanguageTranslationServer::OnDemand() && LanguageTranslationServer::setSourceLanguage(language)) {
        // Serial 0 stands for a label without a dynamic owner; OnBarkTranslated drops an answer
        // that carries it.
        const uint32_t serial = owner && owner->IsDynamic() ? static_cast<CDynamicObj*>(owner)->serial : 0;
        const std::u16string shown =
            IsAsciiBark() ? Widen(text) : static_cast<CUnicodeBarkGump*>(this)->UnicodeText();
        LanguageTranslationServer::request(nullptr, shown.c_str(), OnBarkTranslated, owner, serial);
    }
}

// --- every frame ---------------------------------------------------------------------------------

void PlaceSpeechLabels()
{
    // Collected first because fitting deletes labels, which would break a walk along the live
    // list.
    std::vector<KeptPtr<CGump>> found;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsBark() || g->IsDamageNumbers())
            found.emplace_back(g);
    // A fit may delete labels further on in the list; each one is checked before it is used.
    for (CGump* g : found) {
        if (!g || g->closing)
            continue;
        if (g->IsDamageNumbers())
            static_cast<CDamageNumbersGump*>(g)->FollowMobile();
        else
            static_cast<CBarkGump*>(g)->FollowObject();
    }
    // A second pass, so every label has moved before any stack is measured. Only a label with
    // nothing newer starts a fit, which handles each stack once and protects its newest member.
    for (CGump* g : found)
        if (g && !g->closing && g->IsBark() && !static_cast<CBarkGump*>(g)->Newer())
            CBarkGump::FitStackOnScreen(static_cast<CBarkGump*>(g));
}

void DeleteWorldAndSystemLabels()
{
    // No stack is fitted again on the way: every stack goes whole.
    bark::state().bulkDelete = true;
    // Each delete makes the destructor move the head on to the next older label, which is what
    // ends the inner loop.
    for (CObj* obj = CObjectManager::state().lists.worldObjects.head; obj; obj = obj->nextObj)
        while (CBarkGump* label = NewestOf(obj))
            delete label;
    while (CBarkGump* label = NewestOf(nullptr))
        delete label;
    bark::state().bulkDelete = false;
}

// --- the label operations ------------------------------------------------------------------------

CUnicodeBarkGump* AddUnicodeBark(CObj* object, const std::u16string& text, int hue, int font,
                                 const char* language, CGump* attached)
{
    // Here the object is used before Create checks it, so it must be null or alive.
    if (object)
        object->TrimBarks();
    return CUnicodeBarkGump::Create(object, text, hue, font, language, attached);
}

CUnicodeBarkGump* ReplaceUnicodeBark(CObj* object, const std::u16string& text, int hue, int font,
                                     const char* language, CGump* attached)
{
    if (object)
        object->ClearBarks();
    return CUnicodeBarkGump::Create(object, text, hue, font, language, attached);
}

CUnicodeBarkGump* UnicodeSystemMessage(int hue, int font, const std::u16string& text, const char* language)
{
    // Clears a prefix left over from an earlier speaker, so the system line is journaled as it
    // stands.
    CBarkGump::SetNamePrefix(BARK_PREFIX_NONE, "");
    return CUnicodeBarkGump::Create(nullptr, text, hue, font, language, nullptr);
}

void OnBarkTranslated(void*, uint32_t serial, const char16_t*, const char16_t* translated)
{
    if (serial == 0 || !translated)
        return;
    // The answer comes later, when the object may be gone, so it is looked up again by serial
    // rather than kept as a pointer.
    CObj* object = CObjectManager::GetObjBySerial(serial);
    if (!object)
        return;
    // The translation is a further label in the same stack, drawn in the hover hue; the original
    // stays.
    CUnicodeBarkGump::Create(object, translated, CBarkGump::HOVER_HUE, Options::state().BarkFontNumber,
                             LanguageManager::getUserLanguageCodeString(), nullptr);
}

namespace {

class BarkLabels : public ObjectLabelServices {
public:
    int LabelCount(const CObj* object) override
    {
        int n = 0;
        for (CBarkGump* l = NewestOf(const_cast<CObj*>(object)); l; l = l->Older())
            ++n;
        return n;
    }
    bool DeleteOldestUnkept(CObj* object) override
    {
        CBarkGump* victim = nullptr;
        // The walk runs from newest to oldest and overwrites the victim, so the last unkept label
        // found is the oldest. With unkept A, unkept B and kept C in that order, B goes.
        for (CBarkGump* l = NewestOf(object); l; l = l->Older())
            if (!l->GetKeepFlag())
                victim = l;
        if (!victim)
            return false;
        delete victim;
        return true;
    }
    void DeleteUnkept(CObj* object) override
    {
        // Every round deletes one label outside bulk mode, so the rest of an owned stack is fitted
        // again each time.
        while (DeleteOldestUnkept(object)) {
        }
    }
    void DeleteAll(CObj* object) override
    {
        bark::state().bulkDelete = true;
        while (CBarkGump* l = NewestOf(object))
            delete l;
        bark::state().bulkDelete = false;
    }
    CGump* MakeLabel(CObj* object, const std::string& text, uint16_t hue, uint16_t font, CGump* follow,
                     bool kept) override
    {
        return CBarkGump::Create(object, text, hue, font, follow, kept);
    }
    std::u16string LocalizedText(uint32_t id) override { return GumpLocalizedText(id, true); }
};

BarkLabels& barkLabels()
{
    // Lives until the program ends, so the address given to ObjectLabels stays valid until
    // UninstallBarkLabels replaces it with null.
    static BarkLabels labels;
    return labels;
}

} // namespace

void InstallBarkLabels()
{
    ObjectLabels::SetServices(&barkLabels());
}

void UninstallBarkLabels()
{
    ObjectLabels::SetServices(nullptr);
}
