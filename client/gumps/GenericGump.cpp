// A server gump's life after its layout was read: painting the shown elements into the picture,
// the mouse and keyboard, pages and switches, and the reply.
#include "gumps/GenericGump.h"

#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "gumps/BarkGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/GumpText.h"
#include "gumps/HTMLBox.h"
#include "gumps/ServerGumpMessages.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/HueManager.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace generic_gump_draw {

using render::Bitmap16;
using render::Pixel;

constexpr int CURSOR_NORMAL = 17;
constexpr Pixel LABEL_BORDER = 0x7FC0;
// Not 0, because CopyScratch takes 0 for a bare pixel and would drop the outline.
constexpr Pixel OUTLINE_COLOUR = 1;
constexpr int TEXT_COLOUR_INDEX = 30;

struct VirtueRow {
    int art;
    int hues[3];
};
// The row's index goes into the label text number in LabelTextNumber, and so does the position of
// the hue within it, so neither rows nor hues can be reordered freely.
constexpr VirtueRow VIRTUE_ROWS[8] = {
    {108, {1153, 2403, 2405}}, {110, {1546, 1551, 42}}, {105, {2212, 2215, 52}}, {111, {2405, 2301, 1152}},
    {112, {234, 2117, 32}},    {107, {17, 617, 317}},   {109, {2209, 2211, 66}}, {106, {1347, 1351, 97}},
};

Pixel DisplayColour(Pixel c)
{
    return Options::state().Use565 ? render::To565(c) : c;
}

// The text colour of a hue row: its 31st colour (rows counted from 0, held inside the table).
Pixel TextColour(int hueRow)
{
    return render::HueRow(hueRow)[TEXT_COLOUR_INDEX];
}

// Holds the server gump font for one scope. The member initializer saves the old text state before
// the constructor body changes it, and the destructor puts it back. Measuring and drawing must
// both happen while one is alive, or the widths would not match the drawn text.
struct ServerGumpFont {
    render::UnicodeTextState saved = render::UnicodeGetTextState();
    ServerGumpFont()
    {
        render::UnicodeSetFont(SERVER_GUMP_FONT);
        render::UnicodeSetStyle(0);
    }
    ~ServerGumpFont() { render::UnicodeSetTextState(saved); }
};

// The part of the element's rectangle inside the picture.
bool ClipToPicture(const GumpElement& e, const Bitmap16& picture, render::Rect& out)
{
    // An element at x = -5 with width 20 gives the columns 0 to 14. False means nothing is
    // visible, and callers then leave the rectangle unused.
    out.left = std::max(e.x, 0);
    out.top = std::max(e.y, 0);
    out.right = std::min(e.x + e.width, static_cast<int>(picture.width));
    out.bottom = std::min(e.y + e.height, static_cast<int>(picture.height));
    return out.right > out.left && out.bottom > out.top;
}

// Copies the non-zero pixels of a scratch picture of the element's size onto the gump picture.
void CopyScratch(const GumpElement& e, const Bitmap16& scratch, Bitmap16& picture, bool convert)
{
    render::Rect r;
    if (!ClipToPicture(e, picture, r))
        return;
    for (int py = r.top; py < r.bottom; ++py)
        for (int px = r.left; px < r.right; ++px) {
            // The scratch picture is read relative to the element's corner, so an element at x =
            // -5 starts with scratch column 5 at picture column 0. The scratch must therefore
            // cover the element's full size, not just the visible part.
            const Pixel p = scratch.at(px - e.x, py - e.y);
            if (p)
                picture.at(px, py) = convert ? DisplayColour(p) : p;
        }
}

void DrawGumpArtAt(int art, int hue, int x, int y, Bitmap16& picture)
{
    const render::Rect clip{0, 0, picture.width, picture.height};
    // Element hues count from 1, with 0 for none, while the renderer's rows count from 0: hue 1
    // selects row 0. The current hue is shared by all drawing, so it is restored afterwards.
    if (hue > 0) {
        const int saved = render::GetCurrentHue();
        render::SetCurrentHue(hue - 1);
        render::GumpArt::DrawClipped(render::SpanHue, art, clip, x, y, picture.pixels.data(), picture.width,
                                     picture.height);
        render::SetCurrentHue(saved);
    } else {
        render::GumpArt::DrawClipped(render::SpanCopyTransparent, art, clip, x, y, picture.pixels.data(),
                                     picture.width, picture.height);
    }
}

void DrawTile(const GumpElement& e, Bitmap16& picture)
{
    // Item art follows the land art in one numbering, so an item id is shifted by the number of
    // land ids.
    const render::ArtImage* image = render::GetArtItem(e.art + render::LAND_ART_IDS);
    if (!image || e.width <= 0 || e.height <= 0)
        return;
    Bitmap16 scratch(static_cast<uint16_t>(e.width), static_cast<uint16_t>(e.height));
    // The run drawing writes to a shared draw target. It is pointed at the scratch picture here,
    // and both target and hue have to be restored before leaving, or later drawing would go into
    // freed memory.
    const int savedHue = render::GetCurrentHue();
    render::Pixel* savedTarget = render::GetDrawTargetPixels();
    const int savedPitch = render::GetDrawTargetPitch();
    render::SetDrawTarget(scratch.pixels.data(), scratch.width);
    render::SpanFunc span = render::SpanCopy;
    if (e.hue > 0) {
        render::SetCurrentHue(e.hue - 1);
        span = render::RunHue;
    }
    render::DrawArtRuns(span, image, render::Rect{0, 0, scratch.width, scratch.height}, 0, 0);
    render::SetDrawTarget(savedTarget, savedPitch);
    render::SetCurrentHue(savedHue);
    CopyScratch(e, scratch, picture, true);
}

// Text, croppedtext, a text entry and the virtue label: the text at (1, 1) of a scratch picture in
// the hue's text colour, outlined.
void DrawTextElement(const GumpElement& e, bool focused, Bitmap16& picture)
{
    // Also stops a virtue label that VirtueGumpItem::Left has emptied, since that sets both sizes
    // to 0.
    if (e.width <= 0 || e.height <= 0)
        return;
    Bitmap16 scratch(static_cast<uint16_t>(e.width), static_cast<uint16_t>(e.height));
    ServerGumpFont font;
    // In text elements `art` holds the hue row of the text and not a picture number;
    // VirtueGumpItem::Entered fills it that way.
    const Pixel colour = TextColour(e.art);
    const render::Rect clip{0, 0, scratch.width, scratch.height};
    if (e.kind == GumpElementKind::CroppedText) {
        std::u16string shown = e.text;
        // Text that is too wide gives up its end for three dots. The prefix is measured again for
        // each added character, because glyph widths differ.
        if (render::UnicodeStringWidth(shown.c_str()) > e.width) {
            const int dots = render::UnicodeStringWidth(u"...");
            size_t i = 0;
            while (i < shown.size() &&
                   render::UnicodeStringWidthN(static_cast<int>(i), shown.c_str()) + dots < e.width)
                ++i;
            shown = shown.substr(0, i) + u"...";
        }
        render::UnicodeDrawString(scratch.pixels.data(), scratch.width, shown.c_str(), 1, 1, colour, clip);
    } else {
        // The underscore marks the focused entry and exists only in this drawn copy; the element's
        // own text, which goes into the reply, never holds it.
        const std::u16string shown = focused ? e.text + u"_" : e.text;
        render::UnicodeDrawStringWrap(scratch.pixels.data(), e.width, scratch.width, shown.c_str(), 1, 1,
                                      colour, clip, false);
    }
    OutlinePixels(scratch.pixels.data(), scratch.width, scratch.height, OUTLINE_COLOUR);
    const bool use565 = Options::state().Use565;
    // In 565 mode the label skips this branch and is copied below as outlined text, without border
    // or darkened ground.
    if (e.labelStyle == 1 && !use565) {
        render::Rect r;
        if (!ClipToPicture(e, picture, r))
            return;
        // The text, then the border over it, then everything the text leaves bare darkened to
        // half, the border's bare pixels too.
        for (int py = r.top; py < r.bottom; ++py)
            for (int px = r.left; px < r.right; ++px) {
                const int sx = px - e.x, sy = py - e.y;
                const Pixel p = scratch.at(sx, sy);
                Pixel& out = picture.at(px, py);
                if (p)
                    out = p;
                if (sx == 0 || sy == 0 || sx == e.width - 1 || sy == e.height - 1)
                    out = LABEL_BORDER;
                if (!p)
                    out = render::HalfBright(out);
            }
        return;
    }
    CopyScratch(e, scratch, picture, true);
}

void DrawFrameElement(const GumpElement& e, Bitmap16& picture)
{
    if (e.width <= 0 || e.height <= 0)
        return;
    Bitmap16 scratch(static_cast<uint16_t>(e.width), static_cast<uint16_t>(e.height));
    // Ornaments are off because Layout repaints the frame after each typed character or button
    // press, and randomly placed ones would jump about. Painting into a scratch picture lets
    // earlier elements show wherever the frame art leaves zero pixels.
    DrawNinePieceFrame(e.art, scratch, true);
    CopyScratch(e, scratch, picture, false);
}

void DrawCheckerTrans(const GumpElement& e, Bitmap16& picture)
{
    render::Rect r;
    if (!ClipToPicture(e, picture, r))
        return;
    // The pattern counts from the element's corner, so it does not depend on where the element
    // stands. It clears only what was painted before it; elements later in the list stay whole.
    for (int py = r.top; py < r.bottom; ++py)
        for (int px = r.left; px < r.right; ++px)
            if (((px - e.x) + (py - e.y)) % 2 == 0)
                picture.at(px, py) = 0;
}

// Page 0 is shown whatever page its container is on. With the container on page 2, elements of
// pages 0 and 2 show. The page belongs to the direct container, so nested groups switch
// independently of the gump.
bool ElementShown(const GumpElement& e, int containerPage)
{
    return e.page == 0 || e.page == containerPage;
}

// The tooltip of the deepest shown element of a subtree that lies under the point and has one;
// a group lies under it where one of its shown children does.
int TooltipAt(GumpElement& e, int px, int py)
{
    // Last to first, because later children are painted over earlier ones.
    for (auto it = e.children.rbegin(); it != e.children.rend(); ++it)
        if (ElementShown(**it, e.childPage))
            if (const int found = TooltipAt(**it, px, py); found != GUMP_NO_TOOLTIP)
                return found;
    return e.tooltip != GUMP_NO_TOOLTIP && e.HitTest(px, py) ? e.tooltip : GUMP_NO_TOOLTIP;
}

} // namespace generic_gump_draw

namespace ggd = generic_gump_draw;

// --- elements ----------------------------------------------------------------------------------

GumpElement::GumpElement(GumpElementKind kind_, int page_, int group_)
    : page(page_), group(group_), kind(kind_)
{
}

void GumpElement::Draw(GenericGump& gump, render::Bitmap16& picture)
{
    render::Rect r;
    // The cost is the visible area plus the full size, as scratch pictures are made at full size.
    // A 100 x 100 element that is half visible costs 5000 + 10000. An element wholly outside the
    // picture costs nothing.
    const int64_t area = ggd::ClipToPicture(*this, picture, r)
                             ? int64_t(r.right - r.left) * (r.bottom - r.top) + int64_t(width) * height
                             : 0;
    // An element over the budget is left out with its children, but it uses none of the budget, so
    // a smaller one later may still be painted. The warning comes once per gump, although Layout
    // refills the budget each time.
    if (area > gump.drawBudget) {
        if (!gump.reportedBudget)
            VTReport::warning("GenericGump: gump %u paints more than its share; the rest is left out.\n",
                              gump.gumpId);
        gump.reportedBudget = true;
        return;
    }
    gump.drawBudget -= area;
    // `state` means held down for a button, chosen for a check box or radio, and focused for a
    // text entry.
    switch (kind) {
    case GumpElementKind::Picture:
        ggd::DrawGumpArtAt(art, hue, x, y, picture);
        break;
    case GumpElementKind::Button:
        ggd::DrawGumpArtAt(state ? art2 : art, 0, x, y, picture);
        break;
    case GumpElementKind::CheckBox:
    case GumpElementKind::Radio:
        ggd::DrawGumpArtAt(state ? art2 : art, 0, x, y, picture);
        break;
    case GumpElementKind::TilePicture:
        ggd::DrawTile(*this, picture);
        break;
    case GumpElementKind::Frame:
        ggd::DrawFrameElement(*this, picture);
        break;
    case GumpElementKind::Text:
    case GumpElementKind::TextEntry:
    case GumpElementKind::CroppedText:
        ggd::DrawTextElement(*this, kind == GumpElementKind::TextEntry && state, picture);
        break;
    case GumpElementKind::CheckerTrans:
        ggd::DrawCheckerTrans(*this, picture);
        break;
    case GumpElementKind::TiledPicture:
        TileGumpArtRect(x, y, width, height, art, picture, false);
        break;
    // A group has no picture of its own, and an HTML element's text is shown by its box, a child
    // gump that is drawn separately.
    case GumpElementKind::Group:
    case GumpElementKind::Html:
        break;
    }
    for (const auto& c : children)
        if (ggd::ElementShown(*c, childPage) && !c->IsHTML())
            c->Draw(gump, picture);
}

// Answers with the deepest shown element, trying the one painted last first. Children use the
// gump's coordinates, so the point is passed down unchanged. A group answers only through its
// children, which leaves its empty places open.
GumpElement* GumpElement::HitTest(int px, int py)
{
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (ggd::ElementShown(**it, childPage))
            if (GumpElement* hit = (*it)->HitTest(px, py))
                return hit;
    if (kind != GumpElementKind::Group && Contains(px, py))
        return this;
    return nullptr;
}

bool HtmlGumpElement::LiveBox() const
{
    return box.get() != nullptr;
}

GumpElement* HtmlGumpElement::HitTest(int px, int py)
{
    if (!LiveBox() || !box->visible || !Contains(px, py))
        return nullptr;
    // The box expects a point relative to its own corner. The answer is the element and not the
    // box, as callers work with elements.
    return box->HitTest(px - box->x, py - box->y) ? this : nullptr;
}

// True ends the search in OnLButtonDown, false passes the press on to the next element. A button
// shows its down art at once, while check boxes and radios change only on release, so the player
// can still move off them.
bool GumpElement::Press(GenericGump& gump, int, int)
{
    switch (kind) {
    case GumpElementKind::Button:
        gump.pressed = this;
        state = true;
        gump.Layout();
        return true;
    case GumpElementKind::CheckBox:
    case GumpElementKind::Radio:
        gump.pressed = this;
        return true;
    case GumpElementKind::TextEntry:
        // OnFocusCommitted clears `focused`, so the earlier focus has to be committed before the
        // new entry is stored; the other order could wipe it out again.
        CGumpManager::CommitFocus();
        CGumpManager::SetFocus(&gump);
        gump.focused = this;
        state = true;
        gump.Layout();
        return true;
    default:
        return false;
    }
}

bool GumpElement::Release(GenericGump& gump, int px, int py)
{
    // Only the element the press went to acts on the release.
    if (gump.pressed != this)
        return false;
    // Cleared before anything else, so OnLButtonUp does not treat the button as still held when
    // this returns.
    gump.pressed = nullptr;
    const bool inside = Contains(px, py);
    switch (kind) {
    case GumpElementKind::Button:
        state = false;
        // A reply wins over a page change when both flags are set, and it needs no repaint because
        // the gump is closing.
        if (inside && (buttonFlags & GUMP_BUTTON_REPLY)) {
            gump.Close(id);
            return true;
        }
        // Inside a group the button turns only that group's page; at the top level it turns the
        // gump's.
        if (inside && (buttonFlags & GUMP_BUTTON_PAGE))
            gump.SetPageOf(parent, value);
        gump.Layout();
        return true;
    case GumpElementKind::CheckBox:
        if (inside) {
            state = !state;
            gump.Layout();
        }
        return true;
    case GumpElementKind::Radio:
        // A radio that is already on stays on. Otherwise all radios directly in the same container
        // go off before this one goes on, on whatever page they are.
        if (inside && !state) {
            for (const auto& sibling : parent ? parent->children : gump.elements)
                if (sibling->kind == GumpElementKind::Radio)
                    sibling->state = false;
            state = true;
            gump.Layout();
        }
        return true;
    default:
        return false;
    }
}

// Keeps one hover mark per element, with hoverX of -1 for none. Negative coordinates say that the
// pointer is elsewhere. Within the subtree, Left runs for the old element before Entered runs for
// the new one, and Entered runs only once while the pointer stays.
void GumpElement::Hover(GenericGump& gump, int px, int py)
{
    GumpElement* under = px < 0 && py < 0 ? nullptr : HitTest(px, py);
    // Depth-first over the subtree, which the reader keeps shallow.
    std::vector<GumpElement*> stack{this};
    while (!stack.empty()) {
        GumpElement* e = stack.back();
        stack.pop_back();
        if (e != under && e->hoverX != -1) {
            e->hoverX = e->hoverY = -1;
            e->Left(gump);
        }
        for (const auto& c : e->children)
            stack.push_back(c.get());
    }
    if (under) {
        const bool entered = under->hoverX == -1;
        under->hoverX = px;
        under->hoverY = py;
        if (entered)
            under->Entered(gump);
    }
}

void GumpElement::Activate(int buttonId, GenericGump& gump)
{
    if (kind == GumpElementKind::Button && (buttonFlags & GUMP_BUTTON_REPLY))
        gump.Close(buttonId);
}

// Art 105 is row 2, and hue 2212 is its first hue, so the number is the base + 2 + 8 * 1, which is
// base + 10. An unknown art gives 0, which Entered shows as INVALID.
int VirtueGumpItem::LabelTextNumber(int art, int hue)
{
    for (int row = 0; row < 8; ++row) {
        if (ggd::VIRTUE_ROWS[row].art != art)
            continue;
        // A virtue shown in none of its three hues is named by its row's text alone.
        for (int k = 0; k < 3; ++k)
            if (ggd::VIRTUE_ROWS[row].hues[k] == hue)
                return VIRTUE_LABEL_TEXT_BASE + row + 8 * (k + 1);
        return VIRTUE_LABEL_TEXT_BASE + row;
    }
    return 0;
}

void VirtueGumpItem::Entered(GenericGump& gump)
{
    const int number = LabelTextNumber(art, hue);
    const std::u16string text =
        number ? u" " + GumpLocalizedText(static_cast<uint32_t>(number), false) : u"INVALID";
    if (!label) {
        // Made on the first hover and then reused. The gump owns the label while this item keeps a
        // plain pointer, which stays good when the list grows because the list holds pointers.
        // Page 0 shows it on every page.
        auto made = std::make_unique<GumpElement>(GumpElementKind::Text, 0, 0);
        made->labelStyle = 1;
        label = made.get();
        gump.AppendLabel(std::move(made));
    }
    int tw = 0, th = 0;
    {
        ggd::ServerGumpFont font;
        render::UnicodeCalcInfo(text.c_str(), &tw, &th, nullptr);
    }
    label->text = text;
    // The margins leave room for border and outline. The label is centred on (155, 165): 60 wide
    // and 20 high puts its corner at (125, 155).
    label->width = std::min(tw + 8, ServerGumpLimits::MAX_SIZE);
    label->height = th + 4;
    label->x = 155 - label->width / 2;
    label->y = 165 - label->height / 2;
    label->art = hue;
    gump.Layout();
}

void VirtueGumpItem::Left(GenericGump& gump)
{
    if (!label)
        return;
    // The label stays in the gump's list for the next hover; with no size it is not painted.
    label->text.clear();
    label->width = label->height = 0;
    gump.Layout();
}

bool VirtueGumpItem::Press(GenericGump& gump, int, int)
{
    const uint32_t now = GetTime();
    // The second press within the double-click time sends the packet and clears the mark, so a
    // third quick press starts a new pair. With a limit of 500, presses at 1000 and 1400 send, and
    // one at 1800 only counts as a first. A press that comes too late becomes the new first.
    if (pressed && TickDiff(now, lastPress) <= static_cast<uint32_t>(Shell().DoubleClickTime())) {
        pressed = false;
        // The serial from the login serves until the player's mobile exists.
        uint32_t player = CObjectManager::state().loginPlayerSerial;
        if (const CPlayerMobile* p = CObjectManager::state().lists.player)
            player = p->serial;
        PacketBuffer buffer;
        PacketStart(buffer, 0xB1);
        PutLong(buffer, player);
        PutLong(buffer, VIRTUE_GUMP_ID);
        // The fields follow the order BuildReply uses, with the art number in the button's place.
        PutLong(buffer, static_cast<uint32_t>(art));
        ServerGumpServices::Get().Send(buffer);
        (void)gump;
    } else {
        pressed = true;
        lastPress = now;
    }
    return true;
}

// --- the gump ----------------------------------------------------------------------------------

GenericGump::GenericGump(int x_, int y_, const std::string& layout, const std::vector<std::u16string>& lines,
                         uint32_t serial_, uint32_t gumpId_)
    : serial(serial_), gumpId(gumpId_)
{
    name = "generic gump";
    x = normalX = std::clamp(x_, ServerGumpLimits::MIN_COORD, ServerGumpLimits::MAX_COORD);
    y = normalY = std::clamp(y_, ServerGumpLimits::MIN_COORD, ServerGumpLimits::MAX_COORD);
    width = height = pitch = 1;
    // A 1 x 1 picture exists while the layout is read; Layout replaces it once the elements can be
    // measured. The gump is registered only after that, with its size and picture ready.
    MakeFrame(0, 1, 1);
    ReadLayout(layout, lines);
    Layout();
    CGumpManager::AddGump(this, nullptr);
    ServerGumpServices::Get().GumpOpened(this, layout);
}

GenericGump::~GenericGump()
{
    // The HTML boxes are child gumps and go with the base; the elements only point at them.
    elements.clear();
}

// Appending puts the element above all others in painting order. It may also move the list's
// storage, so loops that can lead here have to go by index.
void GenericGump::AppendLabel(std::unique_ptr<GumpElement> element)
{
    element->parent = nullptr;
    elements.push_back(std::move(element));
}

// No container means the gump's own page. The picture stays as it was until the caller runs
// Layout.
void GenericGump::SetPageOf(GumpElement* container, int newPage)
{
    if (container)
        container->childPage = newPage;
    else
        page = newPage;
}

// A box shows only if every container above it is on the right page. Hidden branches are walked
// too, or boxes from the page just left would stay on the screen.
void GenericGump::PlaceHtmlBoxes(GumpElement& e, bool shown)
{
    if (e.IsHTML()) {
        auto& html = static_cast<HtmlGumpElement&>(e);
        if (html.LiveBox())
            html.box->visible = shown;
    }
    for (const auto& c : e.children)
        PlaceHtmlBoxes(*c, shown && ggd::ElementShown(*c, e.childPage));
}

// Measures, makes a new picture and repaints everything in list order. Changes of state, text or
// page become visible only through this call, so whatever alters an element has to end here.
void GenericGump::Layout()
{
    // The picture covers every shown element, measured from the gump's corner.
    int right = 1, bottom = 1;
    struct PictureExtent {
        static void Of(const GumpElement& e, int& r, int& b)
        {
            // Positions count from the gump's corner at every depth, so no container offset is
            // added. Elements ending at 150 and 320 give a width of 320.
            r = std::max(r, e.x + e.width);
            b = std::max(b, e.y + e.height);
            for (const auto& c : e.children)
                if (ggd::ElementShown(*c, e.childPage))
                    Of(*c, r, b);
        }
    };
    for (const auto& e : elements)
        if (ggd::ElementShown(*e, page))
            PictureExtent::Of(*e, right, bottom);
    // At least 1 x 1 even with nothing shown; what lies past the upper limit is cut when it is
    // painted.
    width = std::clamp(right, 1, ServerGumpLimits::MAX_PICTURE);
    height = std::clamp(bottom, 1, ServerGumpLimits::MAX_PICTURE);
    pitch = width;
    render::Bitmap16* picture = MakeFrame(0, width, height);
    drawBudget = ServerGumpLimits::MAX_DRAWN_PIXELS;
    for (const auto& e : elements) {
        const bool shown = ggd::ElementShown(*e, page);
        PlaceHtmlBoxes(*e, shown);
        if (shown && !e->IsHTML())
            e->Draw(*this, *picture);
    }
}

void GenericGump::BuildReply(PacketBuffer& buffer, int buttonId) const
{
    PacketStart(buffer, 0xB1);
    PutLong(buffer, serial);
    PutLong(buffer, gumpId);
    PutLong(buffer, static_cast<uint32_t>(buttonId));
    // Each list is preceded by its count in the packet, so both are gathered before either is
    // written. No page is tested here: a switch set on another page is sent as well.
    std::vector<uint32_t> switches;
    std::vector<const GumpElement*> entries;
    ForEachElement([&](const GumpElement& e) {
        if ((e.kind == GumpElementKind::CheckBox || e.kind == GumpElementKind::Radio) && e.state)
            switches.push_back(static_cast<uint32_t>(e.id));
        else if (e.kind == GumpElementKind::TextEntry)
            entries.push_back(&e);
    });
    PutLong(buffer, static_cast<uint32_t>(switches.size()));
    for (uint32_t id : switches)
        PutLong(buffer, id);
    PutLong(buffer, static_cast<uint32_t>(entries.size()));
    for (const GumpElement* e : entries) {
        // The same shortened length is written and used for the loop, so the count always matches
        // the characters that follow. An empty entry is sent with length 0.
        const size_t length = std::min<size_t>(e->text.size(), ServerGumpLimits::MAX_ENTRY_UNITS);
        PutShort(buffer, static_cast<uint16_t>(e->id));
        PutShort(buffer, static_cast<uint16_t>(length));
        for (size_t i = 0; i < length; ++i)
            PutShort(buffer, static_cast<uint16_t>(e->text[i]));
    }
}

void GenericGump::Reply(int buttonId)
{
    // A gump without a serial gets no answer sent, but Close still removes it.
    if (serial == 0)
        return;
    PacketBuffer buffer;
    BuildReply(buffer, buttonId);
    ServerGumpServices::Get().Send(buffer);
}

void GenericGump::Close(int buttonId)
{
    // Keeps a gump that is already closing from replying twice.
    if (closing)
        return;
    // The reply reads switches and entries, so it goes first. Deletion is put off because this
    // often runs inside Release of an element that the gump owns.
    Reply(buttonId);
    pressed = focused = nullptr;
    CGumpManager::DeleteLater(this);
}

// Child gumps such as the HTML boxes are asked before the gump itself. The point goes by way of
// screen coordinates into each child's own, and the untouched original serves the final test.
CGump* GenericGump::GetGumpAt(int px, int py, CGump* excluded)
{
    int sx = px, sy = py;
    GumpToScreenCoords(sx, sy);
    for (CGump* child = firstChild; child; child = child->next) {
        if (!child->visible || child->closing || child == excluded)
            continue;
        int cx = sx, cy = sy;
        child->ScreenToGumpCoords(cx, cy);
        if (child->HitTest(cx, cy))
            return child->GetGumpAt(cx, cy, nullptr);
    }
    return HitTest(px, py) ? this : nullptr;
}

// Only shown elements catch the mouse, so gaps between them let it through to whatever lies
// behind.
bool GenericGump::HitTest(int px, int py)
{
    if (noHitTest)
        return false;
    for (const auto& e : elements)
        if (ggd::ElementShown(*e, page) && e->HitTest(px, py))
            return true;
    return false;
}

void GenericGump::OnLButtonDown(int px, int py)
{
    BringToFront(CGumpManager::GetFocus() == this);
    dragging = true;
    pressX = px;
    pressY = py;
    // Elements are asked from first to last. One that takes no press, such as a picture or a
    // label, passes the search on to the next one under the point.
    for (size_t i = 0; i < elements.size(); ++i) {
        GumpElement* e = elements[i].get();
        if (!ggd::ElementShown(*e, page))
            continue;
        if (GumpElement* hit = e->HitTest(px, py))
            if (hit->Press(*this, px, py))
                break;
    }
}

void GenericGump::OnLButtonUp(int px, int py)
{
    dragging = false;
    // Stops once a reply has closed the gump.
    for (size_t i = 0; i < elements.size() && !closing; ++i) {
        GumpElement* e = elements[i].get();
        if (!ggd::ElementShown(*e, page))
            continue;
        // The search uses the point of the press to find the same element again, while the release
        // point decides whether the pointer is still on it.
        if (GumpElement* hit = e->HitTest(pressX, pressY))
            if (hit->Release(*this, px, py))
                break;
    }
    if (pressed) {
        // Released where no element answered: the pressed button shows its up art again.
        pressed->state = pressed->kind == GumpElementKind::Button ? false : pressed->state;
        pressed = nullptr;
        Layout();
    }
    CGumpManager::ReleaseCaptureOf(this);
}

void GenericGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    // Button 0 reports that the gump was closed without a button.
    if (closable)
        Close(0);
}

void GenericGump::OnMouseOver(int px, int py)
{
    // Hovering can end in a full Layout, so a resting pointer is not handled again.
    if (px == lastMouseX && py == lastMouseY)
        return;
    lastMouseX = px;
    lastMouseY = py;
    Shell().SetCursor(ggd::CURSOR_NORMAL);
    // By index, as Entered may append a label to this list while the loop runs. Elements not under
    // the pointer are called too, with -1, so that they can notice it has left.
    for (size_t i = 0; i < elements.size(); ++i) {
        GumpElement* e = elements[i].get();
        const bool hit = ggd::ElementShown(*e, page) && e->HitTest(px, py);
        e->Hover(*this, hit ? px : -1, hit ? py : -1);
    }
}

void GenericGump::OnMouseDrag(int px, int py)
{
    // The point is relative to the gump, which moves along, so the press point stays valid without
    // being updated. A held button, check box or radio blocks the move.
    if (movable && dragging && !pressed)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void GenericGump::OnKey(int key)
{
    if (!focused)
        return;
    switch (key) {
    // Typing happens only at the end of the text, so backspace and delete both remove the last
    // character.
    case 8:
    case GUMP_KEY_DELETE:
        if (!focused->text.empty()) {
            focused->text.pop_back();
            Layout();
        }
        return;
    case 9:
        return;
    // Enter and escape both end the typing and keep the text as it stands.
    case 13:
    case 27:
        CGumpManager::CommitFocus();
        return;
    default:
        break;
    }
    // Navigation keys share the number range with characters and would otherwise be tried as text
    // below.
    if (key >= GUMP_KEY_END && key <= GUMP_KEY_DOWN)
        return;
    if (key <= 0 || key > 0xFFFF || focused->text.size() >= ServerGumpLimits::MAX_ENTRY_UNITS)
        return;
    // A character the server gump font cannot show is refused. The inner scope restores the former
    // font before Layout runs.
    bool glyph = false;
    {
        ggd::ServerGumpFont font;
        glyph = render::UnicodeHasGlyph(static_cast<char16_t>(key));
    }
    if (!glyph)
        return;
    focused->text.push_back(static_cast<char16_t>(key));
    Layout();
}

void GenericGump::OnFocusCommitted()
{
    if (!focused)
        return;
    // Turning the state off removes the underscore at the next Layout, which a closing gump no
    // longer needs.
    focused->state = false;
    focused = nullptr;
    if (!closing)
        Layout();
}

void GenericGump::GetTooltip(std::u16string& out, int px, int py)
{
    // The gump manager asks at the pointer's screen position; elements stand in the window.
    ScreenToGumpCoords(px, py);
    // An element without a tooltip painted over one that has it (a label on a button, a
    // see-through overlay) leaves the tooltip to the element below.
    int number = tooltipId;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!ggd::ElementShown(**it, page))
            continue;
        const int found = ggd::TooltipAt(**it, px, py);
        if (found != GUMP_NO_TOOLTIP) {
            number = found;
            break;
        }
    }
    out.clear();
    if (number != GUMP_NO_TOOLTIP && number != -1)
        out = GetTooltipText(number);
}
