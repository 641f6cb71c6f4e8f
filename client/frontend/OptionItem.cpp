/*
 * Draws and edits the rows of the options window, one class per kind of setting, built by
 * MakeOptionItem from a table row. A row copies its option into value when constructed; clicks,
 * picks and resets change only that copy, and Apply writes it back. A click that changes value
 * renders the owner again, while a reset only raises the owner's changed flag. Draw and OnClick
 * both work from the row's top and its height, so layout and hit testing must be altered together.
 * Colour rows share one picker through OptionsWindow::state().
 */
#include "frontend/OptionItem.h"

#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "frontend/OptionsGump.h"
#include "frontend/OptionsServices.h"
#include "gumps/Gump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpText.h"
#include "render/ArtLookup.h"
#include "render/GumpArt.h"

#include <algorithm>

namespace option_rows {

// Whether (x, y) lies on the art's rectangle placed at (left, top).
bool OnArt(int art, int left, int top, int x, int y)
{
    // The left and top edges count, the right and bottom do not: art 20 wide placed at 10 takes x
    // from 10 to 29. The size starts at zero, a rectangle that no point can hit.
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return x >= left && y >= top && x < left + w && y < top + h;
}

char16_t Upper(char16_t u)
{
    // Folds ASCII letters only: 'a' (97) becomes 65, while an accented letter stays as it is.
    return u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 32) : u;
}

bool SameIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

// The choice texts are 8-bit in the option tables: widened unit by unit, and narrowed back to
// the low byte of every unit as the keys are.
std::u16string Widen(const std::string& text)
{
    std::u16string out;
    // The unsigned type matters: byte 0xE9 becomes 0x00E9, where a signed char would be extended
    // to 0xFFE9.
    for (unsigned char c : text)
        out.push_back(c);
    return out;
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    // A unit above 0xFF loses its high byte, so 0x0152 becomes 0x52. Text that came through Widen
    // gets its own bytes back.
    for (char16_t u : text)
        out.push_back(static_cast<char>(u & 0xFF));
    return out;
}

uint16_t TextColour()
{
    return Options::state().Use565 ? render::To565(OptionItem::TEXT_COLOUR) : OptionItem::TEXT_COLOUR;
}

void DrawText(render::Bitmap16& bitmap, const std::u16string& text, int x, int y, int wrap,
              const render::Rect& clip)
{
    if (text.empty())
        return;
    render::UnicodeDrawStringWrap(bitmap.pixels.data(), wrap, bitmap.width, text.c_str(), x, y, TextColour(),
                                  clip, false);
}

} // namespace option_rows

namespace orow = option_rows;

namespace OptionArt {

int Width(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return w;
}

int Height(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return h;
}

} // namespace OptionArt

// --- OptionsTextScope ----------------------------------------------------------------------------

OptionsTextScope::OptionsTextScope()
    : m_text(render::UnicodeGetTextState()), m_spaceWidth(render::UnicodeGetSpaceWidth()),
      m_noGap(render::UnicodeGetNoCharGap())
{
    // The old settings are already saved by the initialisers above, which must read them before
    // these calls change them.
    render::UnicodeSetFont(0);
    render::UnicodeSetSpaceWidth(6);
    render::UnicodeSetNoCharGap(false);
}

// Restoring here lets scopes nest: a row that measures its caption in the middle of drawing gets
// the drawing settings back.
OptionsTextScope::~OptionsTextScope()
{
    render::UnicodeSetTextState(m_text);
    render::UnicodeSetSpaceWidth(m_spaceWidth);
    render::UnicodeSetNoCharGap(m_noGap);
}

// --- OptionItem ----------------------------------------------------------------------------------

OptionItem::OptionItem(const OptionRowDef& rowDef, OptionsGump* owner_)
    : tab(rowDef.tab),
      caption(rowDef.captionTextId ? GumpLocalizedText(rowDef.captionTextId, true) : rowDef.caption),
      key(rowDef.key), owner(owner_)
{
}

int OptionItem::CaptionHeight() const
{
    if (caption.empty())
        return 0;
    // The scope makes the result independent of the font the caller has set, so a row has the same
    // height when drawn and when clicked.
    OptionsTextScope text;
    int widest = 0, height = 0, third = 0;
    render::UnicodeCalcInfoWrap(caption.c_str(), MEASURE_WIDTH, &widest, &height, &third);
    return height;
}

void OptionItem::DrawCaption(render::Bitmap16& bitmap, int x, int top, int wrap,
                             const render::Rect& clip) const
{
    // Opens no scope of its own, unlike CaptionHeight: the settings in force must match those used
    // for measuring, or the caption will not fit the height kept for it.
    orow::DrawText(bitmap, caption, x, top, wrap, clip);
}

void OptionItem::Rerender()
{
    if (owner)
        owner->Render();
}

void OptionItem::MarkChanged()
{
    // Only a flag, so resetting many rows does not render the window once for each.
    if (owner)
        owner->changed = true;
}

std::unique_ptr<OptionItem> MakeOptionItem(const OptionRowDef& rowDef, OptionsGump* owner)
{
    // The result is never null: Dummy, and a kind not listed here, end in the dummy row below.
    // Color and Hue share a class and differ in its last argument.
    switch (rowDef.kind) {
    case OptionRowKind::CheckBox:
        return std::make_unique<OptionItemCheckbox>(rowDef, owner);
    case OptionRowKind::Color:
    case OptionRowKind::Hue:
        return std::make_unique<OptionItemColor>(rowDef, owner, rowDef.kind == OptionRowKind::Hue);
    case OptionRowKind::Radio:
        return std::make_unique<OptionItemRadio>(rowDef, owner);
    case OptionRowKind::UniFont:
        return std::make_unique<OptionItemUnifont>(rowDef, owner);
    case OptionRowKind::Slider:
        return std::make_unique<OptionItemSlider>(rowDef, owner);
    case OptionRowKind::Dummy:
        break;
    }
    return std::make_unique<OptionItemDummy>(rowDef, owner);
}

// --- check box -----------------------------------------------------------------------------------

OptionItemCheckbox::OptionItemCheckbox(const OptionRowDef& rowDef, OptionsGump* owner_)
    : OptionItem(rowDef, owner_), value(GetBoolOption(key))
{
}

int OptionItemCheckbox::GetHeight()
{
    return CaptionHeight() + 1;
}

void OptionItemCheckbox::Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip)
{
    ArtToBitmapClipped(value ? BOX_ON_ART : BOX_OFF_ART, clip, LEFT, top, bitmap);
    DrawCaption(bitmap, CAPTION_X, top, MEASURE_WIDTH, clip);
}

void OptionItemCheckbox::Apply()
{
    VTReport::print("OptionItemCheckbox::Apply: begin.\n");
    // The translation switches follow this option directly, so setting it is all it takes.
    SetBoolOption(key, value);
}

bool OptionItemCheckbox::OnClick(int x, int y, int top)
{
    // Only the box toggles: a press on the caption must not change a setting by accident.
    if (orow::OnArt(BOX_OFF_ART, LEFT, top, x, y)) {
        // The hit test uses the off art in both states, so the target keeps its size while the box
        // is on. The option itself changes only in Apply.
        value = !value;
        Rerender();
    }
    return false;
}

void OptionItemCheckbox::ResetToDefault()
{
    // Both sides are brought to 0 or 1 before they are compared, so any nonzero value counts as on
    // and is no change against a default of on.
    const uint8_t def = GetBoolOptionDefault(key) ? 1 : 0;
    if ((value ? 1 : 0) != def) {
        value = def;
        MarkChanged();
    }
}

// --- colour and hue ------------------------------------------------------------------------------

OptionItemColor::OptionItemColor(const OptionRowDef& rowDef, OptionsGump* owner_, bool hue)
    : OptionItem(rowDef, owner_), value(GetColorOption(key)), isHue(hue)
{
}

OptionItemColor::~OptionItemColor()
{
    // A picker can still be open when its row goes. Clearing the pointer keeps its answer from
    // reaching a destroyed row; another row's wait is left alone.
    if (OptionsWindow::state().waitingRow == this)
        OptionsWindow::state().waitingRow = nullptr;
}

int OptionItemColor::GetHeight()
{
    return CaptionHeight() + 1;
}

uint16_t OptionItemColor::SwatchColour() const
{
    // A hue row keeps a hue number, looked up here; a colour row keeps the 16-bit colour itself.
    // Bit 0 is set after the conversion, so it holds in both pixel formats: 0x0000 goes out as
    // 0x0001.
    uint16_t colour = isHue ? GumpHueColour(value, 0) : static_cast<uint16_t>(value);
    if (Options::state().Use565)
        colour = render::To565(colour);
    return colour | 1;
}

void OptionItemColor::Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip)
{
    const render::GumpImage* art = render::GetGumpArt(SWATCH_ART);
    int w = 0, h = 0;
    render::GumpArt::GetSize(SWATCH_ART, w, h);
    // Transparent pixels of the swatch show the colour; bit 0 keeps black from turning
    // transparent in the window's own blit.
    const uint16_t colour = SwatchColour();
    // Without art the loop is skipped and only the caption is drawn. Pixels go straight into the
    // bitmap, so clip and bitmap bounds are both tested; the clip's right and bottom are
    // exclusive.
    for (int y = 0; art && y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int bx = LEFT + x, by = top + y;
            if (bx < clip.left || by < clip.top || bx >= clip.right || by >= clip.bottom ||
                !bitmap.contains(bx, by))
                continue;
            const render::Pixel p = render::GumpArt::GetPixel(art, x, y);
            bitmap.at(bx, by) = p ? p : colour;
        }
    }
    DrawCaption(bitmap, CAPTION_X, top, MEASURE_WIDTH, clip);
}

void OptionItemColor::Apply()
{
    VTReport::print("OptionItemColor::Apply: begin.\n");
    SetColorOption(key, value);
}

bool OptionItemColor::OnClick(int x, int y, int top)
{
    OptionsWindow::State& s = OptionsWindow::state();
    // Tested before the swatch, so while a picker is open a press beside the swatch brings it back
    // too.
    if (s.picker) {
        // One picker at a time: a second colour row only brings the open one back into view.
        s.picker->ClampToScreen();
        return false;
    }
    s.picker = nullptr;
    if (!orow::OnArt(SWATCH_ART, LEFT, top, x, y))
        return false;
    CGump* picker = OptionsWindow::Services().openHuePicker(owner, &s.pickTarget, PICKER_FIRST_HUE);
    // The wait is recorded only once a picker exists; otherwise the row would wait for an answer
    // that cannot come.
    if (picker) {
        s.picker = picker;
        s.waitingRow = this;
    }
    return false;
}

void OptionItemColor::ResetToDefault()
{
    const int32_t def = GetColorOptionDefault(key);
    if (value != def) {
        value = def;
        MarkChanged();
    }
}

void OptionItemColor::SetPickedColor(int32_t hue)
{
    OptionsWindow::State& s = OptionsWindow::state();
    // The answer comes from the picker, not from a row, so waitingRow tells whose it is. Both
    // pointers are cleared before any return, so a second answer finds no row. A hue of -1 ends
    // the wait and leaves the row's value alone.
    OptionItemColor* row = s.waitingRow;
    s.waitingRow = nullptr;
    s.picker = nullptr;
    if (!row || hue == -1)
        return;
    // A hue row stores the picked number, so 5 stays 5; a colour row stores the colour looked up
    // for it. SwatchColour reads value back by the same rule.
    const int32_t picked = row->isHue ? hue : static_cast<int32_t>(GumpHueColour(hue, 0));
    if (picked != row->value) {
        row->value = picked;
        row->Rerender();
    }
}

void OptionsWindow::PickedColourTarget::SetPickedColor(int hue)
{
    // Holds no row itself; waitingRow decides which one gets the answer.
    OptionItemColor::SetPickedColor(hue);
}

CGump* OptionItemColor::OpenPicker()
{
    OptionsWindow::State& s = OptionsWindow::state();
    CGump* picker = s.picker;
    // A picker that went without answering leaves nothing kept.
    if (!picker)
        s.picker = nullptr;
    return picker;
}

void OptionItemColor::ClosePicker()
{
    OptionsWindow::State& s = OptionsWindow::state();
    CGump* picker = OpenPicker();
    // Forgotten first: the picker answers from its destructor, and that answer must find no row.
    s.picker = nullptr;
    s.waitingRow = nullptr;
    // The answer given during this delete stops at the row test in SetPickedColor. With no picker
    // open the pointer is null and delete does nothing.
    delete picker;
    s.picker = nullptr;
    s.waitingRow = nullptr;
}

// --- font ----------------------------------------------------------------------------------------

OptionItemUnifont::OptionItemUnifont(const OptionRowDef& rowDef, OptionsGump* owner_)
    : OptionItem(rowDef, owner_), value(std::clamp(GetFontOption(key), 0, FONTS - 1))
{
}

int OptionItemUnifont::GetHeight()
{
    // 76 is the height kept for the font lines. Draw and OnClick take it off again to find the
    // first line, so all three must change together.
    return CaptionHeight() + 76;
}

void OptionItemUnifont::Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip)
{
    DrawCaption(bitmap, LEFT, top, DRAW_WIDTH, clip);
    const int first = top + GetHeight() - 76;
    const int textX = OptionArt::Width(RADIO_OFF_ART) + 76;
    for (int i = 0; i < FONTS; ++i) {
        const int y = first + CHOICE_PITCH * i;
        ArtToBitmapClipped(i == value ? RADIO_ON_ART : RADIO_OFF_ART, clip, LEFT, y, bitmap);
        // Each line is drawn in the font it offers.
        render::UnicodeSetFont(i);
        orow::DrawText(bitmap, u"This Font", textX, y, DRAW_WIDTH, clip);
    }
    // The loop leaves its last font set; font 0 is what captions are measured with, so rows drawn
    // next need it back.
    render::UnicodeSetFont(0);
}

void OptionItemUnifont::Apply()
{
    VTReport::print("OptionItemUnifont::Apply: begin.\n");
    SetFontOption(key, value);
}

bool OptionItemUnifont::OnClick(int, int y, int top)
{
    // Gives the distance below the caption, divided by the pitch. With top 100 and a caption 20
    // high, GetHeight is 96, and y 125 gives 125 - 100 - 96 + 76 = 5. A press on the caption is
    // clamped to the first font, one below the lines to the last.
    const int choice = std::clamp((y - top - GetHeight() + 76) / CHOICE_PITCH, 0, FONTS - 1);
    if (choice != value) {
        value = choice;
        Rerender();
    }
    return true;
}

void OptionItemUnifont::ResetToDefault()
{
    const int32_t def = GetFontOptionDefault(key);
    if (value != def) {
        value = def;
        MarkChanged();
    }
}

// --- slider --------------------------------------------------------------------------------------

OptionItemSlider::OptionItemSlider(const OptionRowDef& rowDef, OptionsGump* owner_)
    : OptionItem(rowDef, owner_), value(GetIntOption(key)), minimum(rowDef.sliderMin),
      maximum(rowDef.sliderMax)
{
}

int OptionItemSlider::BarLength()
{
    // Must count the same pieces Draw lays down, one left, three middle and one right. Widths of
    // 10, 30 and 10 make 110.
    return OptionArt::Width(BAR_LEFT_ART) + 3 * OptionArt::Width(BAR_MIDDLE_ART) +
           OptionArt::Width(BAR_RIGHT_ART);
}

int OptionItemSlider::GetHeight()
{
    return CaptionHeight() + BAR_GAP;
}

void OptionItemSlider::Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip)
{
    DrawCaption(bitmap, LEFT, top, DRAW_WIDTH, clip);
    const int barY = top + GetHeight() - BAR_GAP;
    int x = LEFT;
    ArtToBitmapClipped(BAR_LEFT_ART, clip, x, barY, bitmap);
    x += OptionArt::Width(BAR_LEFT_ART);
    for (int i = 0; i < 3; ++i, x += OptionArt::Width(BAR_MIDDLE_ART))
        ArtToBitmapClipped(BAR_MIDDLE_ART, clip, x, barY, bitmap);
    ArtToBitmapClipped(BAR_RIGHT_ART, clip, x, barY, bitmap);
    x += OptionArt::Width(BAR_RIGHT_ART);
    std::u16string number;
    for (char c : std::to_string(value))
        number.push_back(static_cast<char16_t>(c));
    orow::DrawText(bitmap, number, x + 6, barY, DRAW_WIDTH, clip);
    // A range without width shows its thumb at the left rather than dividing by zero.
    const long long span = (long long)maximum - minimum;
    // The thumb moves over the bar less its own width, so at the maximum its right edge meets the
    // bar's end. With a bar of 110, a thumb of 10 and a range of 0 to 100, value 50 lies 50 * 100
    // / 100 = 50 pixels from LEFT. The 64-bit type keeps a wide range from overflowing.
    const long long travel = BarLength() - OptionArt::Width(THUMB_ART);
    const int thumbX =
        span != 0 ? static_cast<int>(((long long)value - minimum) * travel / span) + LEFT : LEFT;
    ArtToBitmapClipped(THUMB_ART, clip, thumbX, barY, bitmap);
}

void OptionItemSlider::Apply()
{
    VTReport::print("OptionItemSlider::Apply: begin.\n");
    SetIntOption(key, value);
}

bool OptionItemSlider::OnClick(int x, int, int)
{
    // Only x counts, so the height of the press within the row does not matter. Presses at or
    // beyond the ends give the exact limits. Between them the division truncates: for 0 to 100 on
    // a bar of 110, 55 pixels in gives 50 and 109 gives 99.
    const int b = BarLength();
    int32_t v;
    if (x <= LEFT)
        v = minimum;
    else if (x >= LEFT + b || b <= 0)
        v = maximum;
    else
        v = static_cast<int32_t>(minimum + (long long)(x - LEFT) * ((long long)maximum - minimum) / b);
    if (v != value) {
        value = v;
        Rerender();
    }
    return true;
}

void OptionItemSlider::ResetToDefault()
{
    const int32_t def = GetIntOptionDefault(key);
    if (value != def) {
        value = def;
        MarkChanged();
    }
}

// --- radio ---------------------------------------------------------------------------------------

OptionItemRadio::OptionItemRadio(const OptionRowDef& rowDef, OptionsGump* owner_)
    : OptionItem(rowDef, owner_), value(orow::Widen(GetChoiceOption(key))), choices(rowDef.choices)
{
    // Cut before the search below, so a saved choice beyond the limit counts as unknown.
    if (choices.size() > OptionsSectionLayout::MAX_CHOICES)
        choices.resize(OptionsSectionLayout::MAX_CHOICES);
    const bool known = std::any_of(choices.begin(), choices.end(),
                                   [&](const std::u16string& c) { return orow::SameIgnoringCase(c, value); });
    // A text that matches no choice would light no button, so the first choice takes its place. An
    // empty list has no front() to read and gets an empty value.
    if (!known)
        value = choices.empty() ? std::u16string() : choices.front();
}

int OptionItemRadio::GetHeight()
{
    return CaptionHeight() + CHOICE_PITCH * static_cast<int>(choices.size()) + 1;
}

void OptionItemRadio::Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip)
{
    DrawCaption(bitmap, LEFT, top, DRAW_WIDTH, clip);
    const int count = static_cast<int>(choices.size());
    // Undoes the sum in GetHeight, which leaves top plus the caption height.
    const int first = top + GetHeight() - CHOICE_PITCH * count - 1;
    const int textX = OptionArt::Width(RADIO_OFF_ART) + 76;
    for (int i = 0; i < count; ++i) {
        const int y = first + CHOICE_PITCH * i;
        // Case is ignored, so a saved "on" lights the choice "On".
        const bool chosen = orow::SameIgnoringCase(choices[(size_t)i], value);
        ArtToBitmapClipped(chosen ? RADIO_ON_ART : RADIO_OFF_ART, clip, LEFT, y, bitmap);
        orow::DrawText(bitmap, choices[(size_t)i], textX, y, DRAW_WIDTH, clip);
    }
}

void OptionItemRadio::Apply()
{
    VTReport::print("OptionItemRadio::Apply: begin.\n");
    // Value keeps the saved spelling until a different choice is clicked, so "on" is written back
    // as "on" even if the table has "On".
    SetSavedRadioConfigOption(key, orow::Narrow(value));
}

bool OptionItemRadio::OnClick(int, int y, int top)
{
    const int count = static_cast<int>(choices.size());
    // With no choices the upper bound below would be -1, and std::clamp is undefined when its
    // bounds are reversed.
    if (count == 0)
        return true;
    // The inverse of the line positions in Draw: the pitch terms cancel and leave (y - top -
    // caption height) / CHOICE_PITCH. With top 100, a caption 20 high and three choices, y = 120 +
    // 2 * CHOICE_PITCH picks index 2.
    const int choice =
        std::clamp((CHOICE_PITCH * count + y - top - GetHeight() + 1) / CHOICE_PITCH, 0, count - 1);
    if (!orow::SameIgnoringCase(value, choices[(size_t)choice])) {
        value = choices[(size_t)choice];
        Rerender();
    }
    return true;
}

void OptionItemRadio::ResetToDefault()
{
    const std::u16string def = orow::Widen(GetChoiceOptionDefault(key));
    // A default that differs only in case is no change, so the owner's flag is not raised for it.
    if (!orow::SameIgnoringCase(value, def)) {
        value = def;
        MarkChanged();
    }
}
