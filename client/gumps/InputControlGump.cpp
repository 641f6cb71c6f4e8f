/*
 * Implements the editable fields of the game windows: text, numbers, passwords, drop-downs and
 * several-line text, each painted into the field's own bitmap. One template, InputField, holds the
 * behaviour for 8-bit and UTF-16 text, and small overloads chosen by the string type hide the two
 * font systems from it. Mouse and key handlers change text or value, caret and firstVisible, then
 * call Redraw, which paints everything anew from that state; typed edits are also reported to the
 * parent. The 8-bit field can in addition ask the player to target a mobile: the waiting field is
 * kept in shared state, takes the mobile's serial as its value, and later shows the name that
 * AnswerNameQuery delivers.
 */
#include "gumps/InputControlGump.h"

#include "core/MemoryManager.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/PressCount.h"
#include "gumps/TextManager.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"
#include "world/Obj.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

using render::Bitmap16;
using render::FontManager;
using render::Pixel;
using render::Rect;

namespace {

namespace inputcontrol {

struct State {
    // The field that started the current target request. It stays set after the callback, until
    // another field asks or this one is destroyed.
    KeptPtr<CInputControlGump> targetField;
    // The field whose mobile's name was asked for, until the answer comes.
    KeptPtr<CInputControlGump> nameQueryField;
};

State& state()
{
    static State s;
    return s;
}

} // namespace inputcontrol

constexpr int DROP_ARROW_ART = 2437;
constexpr int SMALL_DROP_ARROW_ART = 5009;
constexpr int DROP_FIELD_A = 2445;
constexpr int DROP_FIELD_B = 2446;

// The Unicode field measures and draws with Unicode font 1 and leaves the font as it found it.
class UnicodeFontScope {
public:
    // Saving the font lets scopes nest: OnKey holds one while Redraw opens another, and the inner
    // one puts back font 1, which the outer still needs.
    UnicodeFontScope() : m_saved(render::UnicodeGetFont()) { render::UnicodeSetFont(1); }
    ~UnicodeFontScope() { render::UnicodeSetFont(m_saved); }
    UnicodeFontScope(const UnicodeFontScope&) = delete;
    UnicodeFontScope& operator=(const UnicodeFontScope&) = delete;

private:
    int m_saved;
};

// --- what differs between the 8-bit and the UTF-16 field ----------------------------------------

bool HasGlyph(const std::string&, int font, int key)
{
    // The range test must come before the cast: key 0x141 would otherwise be cut to 0x41 and pass
    // as 'A'.
    return key >= 0 && key <= 0xFF && FontManager::CharExists(font, static_cast<unsigned char>(key));
}
bool HasGlyph(const std::u16string&, int, int key)
{
    return key >= 0 && key <= 0xFFFF && render::UnicodeHasGlyph(static_cast<char16_t>(key));
}

int WidthN(const std::string& t, int font, int from, int n)
{
    // A start at or past the end gives 0, so no pointer beyond the string is formed. The measuring
    // overloads below keep the same rule.
    return from < int(t.size()) ? FontManager::GetStringWidthN(font, n, t.c_str() + from) : 0;
}
int WidthN(const std::u16string& t, int, int from, int n)
{
    return from < int(t.size()) ? render::UnicodeStringWidthN(n, t.c_str() + from) : 0;
}

int CharsInWidth(const std::string& t, int font, int from, int width)
{
    return from < int(t.size()) ? FontManager::GetCharsInWidth(font, t.c_str() + from, width) : 0;
}
int CharsInWidth(const std::u16string& t, int, int from, int width)
{
    return from < int(t.size()) ? render::UnicodeCharsInWidth(t.c_str() + from, width) : 0;
}

int CharsInBox(const std::string& t, int font, int from, int wrap, int limitX, int limitY)
{
    return from < int(t.size()) ? FontManager::GetCharsInBox(font, t.c_str() + from, wrap, limitX, limitY)
                                : 0;
}
int CharsInBox(const std::u16string& t, int, int from, int wrap, int limitX, int limitY)
{
    return from < int(t.size()) ? render::UnicodeCountFittingChars(t.c_str() + from, wrap, limitX, limitY)
                                : 0;
}

int LineWidth(const std::string& t, int font)
{
    int w = 0;
    FontManager::CalcInfo(font, t.c_str(), &w, nullptr, nullptr);
    return w;
}
int LineWidth(const std::u16string& t, int)
{
    int w = 0, h = 0, third = 0;
    render::UnicodeCalcInfo(t.c_str(), &w, &h, &third);
    return w;
}

int WrappedHeight(const std::string& t, int font, int wrap)
{
    int widest = 0, height = 0, ascent = 0;
    FontManager::CalcInfoWrap(font, t.c_str(), wrap, &widest, &height, &ascent, 0);
    return height;
}
int WrappedHeight(const std::u16string& t, int, int wrap)
{
    int widest = 0, height = 0, third = 0;
    render::UnicodeCalcInfoWrap(t.c_str(), wrap, &widest, &height, &third);
    return height;
}

void WrappedEnd(const std::string& t, int font, int n, int wrap, int& x, int& y)
{
    FontManager::GetStringWrapEndXY(font, n, t.c_str(), wrap, &x, &y);
}
void WrappedEnd(const std::u16string& t, int, int n, int wrap, int& x, int& y)
{
    render::UnicodeGetCharPosWrap(n, t.c_str(), wrap, &x, &y);
}

// The baseline the 8-bit fields place their single lines by; the Unicode field uses 0.
int Baseline(const std::string&, int font)
{
    return FontManager::Ascent(font, "Aq");
}
int Baseline(const std::u16string&, int)
{
    return 0;
}

// What the drawing overloads need in common. The 8-bit text is drawn by font and hue, the UTF-16
// text by colour, except that its cut form goes back to font and hue. The bitmap is held by
// reference, so a pen must not outlive it.
struct Pen {
    Bitmap16& bitmap;
    Rect clip;
    int font;
    int hue;
    Pixel colour;
};

void DrawLine(const Pen& p, const std::string& t, int x, int y)
{
    FontManager::Drawstring(x, y, p.font, p.hue, t.c_str(), p.bitmap.pixels.data(), p.bitmap.width, p.clip);
}
void DrawLine(const Pen& p, const std::u16string& t, int x, int y)
{
    render::UnicodeDrawString(p.bitmap.pixels.data(), p.bitmap.width, t.c_str(), x, y, p.colour, p.clip);
}

void DrawWrapped(const Pen& p, const std::string& t, int x, int y, int wrap)
{
    FontManager::DrawstringBuf(x, y, p.font, p.hue, t.c_str(), wrap, p.bitmap.pixels.data(), p.bitmap.width,
                               p.clip, 0, 0, false);
}
void DrawWrapped(const Pen& p, const std::u16string& t, int x, int y, int wrap)
{
    // The wrap width comes before the bitmap width here, unlike in the 8-bit call above; both are
    // ints, so a swap would still compile.
    render::UnicodeDrawStringWrap(p.bitmap.pixels.data(), wrap, p.bitmap.width, t.c_str(), x, y, p.colour,
                                  p.clip, false);
}

void DrawCut(const Pen& p, const std::string& t, int x, int y)
{
    FontManager::DrawStringBufEllips(x, y, p.font, p.hue, t.c_str(), p.bitmap.pixels.data(), p.bitmap.width,
                                     p.clip);
}
// The Unicode field's y is a top (its b is 0), but its cut text goes through the bitmap font,
// which stands on a baseline: without the font's baseline the text would sit above the field.
void DrawCut(const Pen& p, const std::u16string& t, int x, int y)
{
    FontManager::DrawWideStringBufEllips(x, y + FontManager::Ascent(p.font, "Aq"), p.font, p.hue, t.c_str(),
                                         p.bitmap.pixels.data(), p.bitmap.width, p.clip);
}

constexpr int CARET_HUE = 902;

// The caret: "_" in the caret hue; the 8-bit fields sit it two lines lower.
void DrawCaret(const Pen& p, const std::string&, int x, int y)
{
    FontManager::Drawstring(x, y + 2, p.font, CARET_HUE, "_", p.bitmap.pixels.data(), p.bitmap.width, p.clip);
}
// The Unicode caret takes a colour of the hue table's row itself, not of the hue of that number
// (which names the row before it).
void DrawCaret(const Pen& p, const std::u16string&, int x, int y)
{
    render::UnicodeDrawString(p.bitmap.pixels.data(), p.bitmap.width, u"_", x, y,
                              render::HueRow(CARET_HUE)[1], p.clip);
}

std::string NumberText(const std::string&, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the terminator, so 16 is enough.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}
std::u16string NumberText(const std::u16string&, int32_t value)
{
    const std::string digits = NumberText(std::string(), value);
    // Widening character by character is correct because the text holds nothing but ASCII digits
    // and a possible minus sign.
    return std::u16string(digits.begin(), digits.end());
}

template <class Text> Text Stars(size_t n)
{
    // Parentheses matter: with braces the two values could be taken as a list of characters
    // instead of a count and a fill.
    return Text(n, typename Text::value_type('*'));
}

bool IsNameCharacter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '.' || c == '\'';
}

bool IsLetterOrDigit(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Only the Unicode field needs a font set around its measuring and drawing.
template <class Kind> struct FontFor {
    // A written constructor keeps compilers from reporting the otherwise unused scope variable in
    // the 8-bit case.
    FontFor() {}
};
template <> struct FontFor<WideFieldText> {
    UnicodeFontScope scope;
};

} // namespace

// --- the shared field ----------------------------------------------------------------------------

template <class Kind>
InputField<Kind>::InputField(int x_, int y_, int backgroundArt, int disabledBackgroundArt_, int mode_,
                             int maximum_, int font_, int hue_, bool editable_, bool centred_, int width_)
    : editable(editable_), centred(centred_), mode(mode_), disabledBackgroundArt(disabledBackgroundArt_),
      maximum(maximum_), font(font_), hue(hue_)
{
    x = normalX = minimizedX = x_;
    y = normalY = minimizedY = y_;
    artId = backgroundArt;
    render::GumpArt::GetSize(backgroundArt, width, height);
    // The frame is one row taller than the background art.
    height += 1;
    // A width of 0 keeps the art's own width. Another width replaces it and has the art painted as
    // a three-piece bar instead of at its natural size.
    if (width_ != 0) {
        width = width_;
        barBackground = true;
    }
    Init();
}

template <class Kind>
InputField<Kind>::InputField(int x_, int y_, int width_, int height_, int mode_, int maximum_, int font_,
                             int hue_, bool editable_, bool centred_, bool bar)
    : editable(editable_), centred(centred_), barBackground(bar), plainBackground(true), mode(mode_),
      maximum(maximum_), font(font_), hue(hue_)
{
    x = normalX = minimizedX = x_;
    y = normalY = minimizedY = y_;
    artId = 0;
    // Negative sizes become 0 before the frame is made from them.
    width = std::max(width_, 0);
    height = std::max(height_, 0);
    Init();
}

template <class Kind> void InputField<Kind>::Init()
{
    name = "InputControl gump";
    pitch = width;
    // For text, maximum is a length and may not exceed what the field kind holds. For numbers it
    // is the largest value, so the second branch leaves it as it is.
    maximum = std::min(maximum, mode == TEXT || mode == DROP_DOWN ? Kind::CAPACITY : maximum);
    // A number field starts by showing "0", one digit, so its caret stands after it.
    caret = mode == NUMBER ? 1 : 0;
    // The frame has to exist before Redraw, which does nothing without one, and the colour below
    // has to be set before the first painting uses it.
    MakeFrame(0, width, height);
    if constexpr (std::is_same_v<Kind, WideFieldText>)
        colour = render::HueRow(hue)[1];
    Redraw();
}

template <class Kind> bool InputField<Kind>::HasFocus()
{
    return CGumpManager::GetFocus() == this;
}

template <class Kind> typename InputField<Kind>::Text InputField<Kind>::Shown() const
{
    // Numbers are formatted afresh on each call, so value stays the single source of what a number
    // field shows.
    return mode == TEXT || mode == DROP_DOWN ? text : NumberText(Text(), value);
}

// Replaces the text from code, not from typing: the length is cut to the field kind's limits,
// without regard to maximum, and the parent gets no OnControl call.
template <class Kind> void InputField<Kind>::SetText(const Text& t)
{
    text = t.substr(0, std::min<size_t>(Kind::SET_TEXT_LIMIT, Kind::CAPACITY));
    caret = std::min(caret, int(text.size()));
    // Keeps the first visible index on an existing character: with 5 characters it is at most 4,
    // and an empty text gives 0.
    firstVisible = std::min(firstVisible, std::max(int(text.size()) - 1, 0));
    Redraw();
}

template <class Kind> void InputField<Kind>::Draw(const Rect& dirty)
{
    if (visible && !closing)
        BlitCurrentBitmap(dirty);
}

template <class Kind> bool InputField<Kind>::HitTest(int px, int py)
{
    return InsideCurrentBitmap(px, py);
}

// Takes the focus and puts the caret at the clicked character, or asks the parent to open the list
// of a drop-down that is not editable. The press is recorded in every case, for the double-click
// and long-press handling that follows.
template <class Kind> void InputField<Kind>::OnLButtonDown(int px, int py)
{
    FontFor<Kind> fontScope;
    if (parent) {
        parent->BringToFront(false);
        parent->OnInputFocus(this);
    }
    // The parent's handlers above may have destroyed this field, so it is checked before a member
    // is touched again.
    if (!VALIDATE_RAW_POINTER(this))
        return;
    if (editable && !readOnly) {
        // The focus held so far is committed before it moves here; in the other order the commit
        // would concern this field.
        CGumpManager::CommitFocus();
        CGumpManager::SetFocus(this);
        if (mode != TEXT && mode != DROP_DOWN) {
            // A number field keeps no text: its caret counts the formatted number's digits.
            caret = int(NumberText(Text(), value).size());
        } else if (password) {
            // Measures stars instead of the hidden letters, since those are what the player clicks
            // on. With 8 characters and firstVisible 3 there are 5 stars; a click after the second
            // puts the caret at 5.
            const Text stars =
                Stars<Text>(text.size() > size_t(firstVisible) ? text.size() - firstVisible : 0);
            caret = firstVisible + CharsInWidth(stars, font, 0, px - 1);
        } else if (multiLine) {
            // The count starts at the first visible character, so firstVisible is added back to
            // get an index into the whole text. The wrap width, width - 6, is also the one
            // InsertCharacter checks the height with.
            caret = firstVisible + CharsInBox(text, font, firstVisible, width - 6, px - 1, py);
        } else {
            caret = firstVisible + CharsInWidth(text, font, firstVisible, px - 1);
        }
        // Number fields are left out because their caret counts digits of value, which the length
        // of text does not bound.
        if (mode == TEXT || mode == DROP_DOWN)
            caret = std::clamp(caret, 0, int(text.size()));
        Redraw();
    } else if (mode == DROP_DOWN && !readOnly && parent) {
        parent->OnDropDown(this);
    }
    // Recorded after the focus work. CountPress works on clickState and pressTime; OnHoverTick and
    // OnLButtonUp read 1 as a single press and 2 as a double one.
    buttonDown = true;
    CountPress(clickState, pressTime);
    pressX = px;
    pressY = py;
}

template <class Kind> void InputField<Kind>::OnHoverTick()
{
    // Once the double-click time has passed, a single press can no longer become a double one. If
    // the button is still down, it turns into a long press, whose release does nothing further.
    if (clickState == 1 && TickDiff(GetTime(), pressTime) > Shell().DoubleClickTime()) {
        clickState = 0;
        if (buttonDown)
            longPress = true;
    }
}

template <class Kind> void InputField<Kind>::OnLButtonUp(int, int)
{
    buttonDown = false;
    if (longPress) {
        longPress = false;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        // Compiled for the 8-bit kind alone: the cast below needs CInputControlGump to derive from
        // this instantiation, which is not so for the UTF-16 one. It also relies on 8-bit fields
        // being created as CInputControlGump or a class derived from it.
        if constexpr (std::is_same_v<Kind, AsciiFieldText>) {
            if (targetMobile && !Shell().IsTargeting()) {
                TextManager::SystemMessage(0, 3, "Select a player.");
                // Stored before targeting begins, because the callback receives just the picked
                // object and finds the field here.
                inputcontrol::state().targetField = static_cast<CInputControlGump*>(this);
                Shell().BeginTargeting(CInputControlGump::TargetCallback);
            }
        }
        if (parent)
            parent->OnInputDoubleClick(this);
    }
    CGumpManager::SetCapture(nullptr);
}

template <class Kind> void InputField<Kind>::OnRButtonUp(int px, int py)
{
    CGumpManager::SetCapture(nullptr);
    if (parent)
        parent->OnRButtonUp(px, py);
}

template <class Kind> void InputField<Kind>::OnMouseOver(int, int)
{
    Shell().SetPointerCursor(0);
    // Redraws once on entering, and just when hovering changes the look, instead of on each
    // pointer movement.
    if (!hover) {
        hover = true;
        if (HoverChangesLook())
            Redraw();
    }
}

template <class Kind> void InputField<Kind>::OnMouseLeave()
{
    if (hover) {
        hover = false;
        if (HoverChangesLook())
            Redraw();
    }
    // Leaving the field drops the press count, so presses before and after it do not add up to a
    // double click.
    clickState = 0;
}

template <class Kind> void InputField<Kind>::OnFocusCommitted()
{
    // Swaps just the focused art for its unfocused partner; a field with other art keeps it. The
    // redraw is needed in both cases, to paint the field as it looks without the focus.
    if (artId == FOCUSED_FIELD_ART)
        artId = UNFOCUSED_FIELD_ART;
    Redraw();
}

// Moves firstVisible right until the caret fits. It measures how far the caret lies beyond the
// last fitting character, then drops characters from the left until that width is made up. With
// characters 10 wide and width 112, 10 fit; a caret at 12 is 20 over, so firstVisible goes from 0
// to 2. The last character is never dropped.
template <class Kind> void InputField<Kind>::ScrollToCaret()
{
    if (fitWithoutScrolling)
        return;
    const Text shown = Shown();
    const int n = CharsInWidth(shown, font, firstVisible, width - 12);
    if (firstVisible + n > caret)
        return;
    int over = WidthN(shown, font, firstVisible + n, caret - (firstVisible + n));
    while (over > 0 && firstVisible < int(shown.size()) - 1) {
        over -= WidthN(shown, font, firstVisible, 1);
        ++firstVisible;
    }
}

// Removes the character before the caret, or after it for the delete key; a number loses its last
// digit either way. InsertCharacter also uses it to take back a character that does not fit.
template <class Kind> void InputField<Kind>::Backspace(bool deleteKey)
{
    if (mode != TEXT && mode != DROP_DOWN) {
        if (value == 0)
            return;
        // Divides as unsigned, so a value with the top bit set shrinks like a large number instead
        // of a negative one: 1234 becomes 123, and -1 becomes 429496729.
        value = static_cast<int32_t>(static_cast<uint32_t>(value) / 10u);
        // The caret stays at 1 or more, since even 0 shows one digit.
        if (caret > 1)
            --caret;
    } else {
        if (text.empty())
            return;
        if (deleteKey) {
            if (caret >= int(text.size()))
                return;
            // Steps over the character and then erases backwards: in "abcd" with the caret at 1,
            // it goes to 2, 'b' is erased and the caret returns to 1.
            ++caret;
        }
        // With the caret at 0, neither branch applies and the text stays. At the end, the last
        // character is taken off and the caret is set to the new length.
        if (caret < int(text.size()) && caret > 0) {
            text.erase(size_t(caret - 1), 1);
            --caret;
        } else if (caret >= int(text.size())) {
            text.pop_back();
            caret = int(text.size());
        }
    }
    // Scrolls back by 8 characters instead of one, so some text before the caret comes into view:
    // firstVisible 10 with the caret at 9 becomes 2.
    if (caret < firstVisible)
        firstVisible = std::max(0, firstVisible - 8);
    Redraw();
    if (parent)
        parent->OnControl(this);
}

// Adds one typed character, or drops it if a filter or limit forbids it. Text is inserted first
// and measured afterwards; numbers are checked before value changes.
template <class Kind> void InputField<Kind>::InsertCharacter(int key)
{
    if (mode == TEXT || mode == DROP_DOWN) {
        if (!HasGlyph(text, font, key))
            return;
        if (nameCharsOnly && !IsNameCharacter(key))
            return;
        if (lettersDigitsOnly && !IsLetterOrDigit(key))
            return;
        if (int(text.size()) >= maximum)
            return;
        // Brings the caret into the range from 0 to the text's length, as insert throws for a
        // position past the end.
        const size_t at = std::min<size_t>(size_t(std::max(caret, 0)), text.size());
        text.insert(at, 1, static_cast<Char>(key));
        caret = int(at) + 1;
        ScrollToCaret();
        Text measured = text;
        // The caret is drawn as "_", so the text must leave room for it as well.
        measured.push_back(Char('_'));
        if (fitWithoutScrolling && !multiLine && LineWidth(measured, font) >= width - 6) {
            // The caret stands just behind the new character, so a backspace removes exactly that
            // one. Backspace also redraws and tells the parent, hence the plain return.
            Backspace(false);
            return;
        }
        if (multiLine && WrappedHeight(measured, font, width - 6) >= height) {
            Backspace(false);
            return;
        }
    } else if (mode == NUMBER) {
        if (key < '0' || key > '9')
            return;
        // Computed in 64 bits, so the multiplication cannot overflow before the limit is tested.
        // With value 25 and maximum 255, '5' gives 255 and is taken, while '6' gives 256 and is
        // dropped.
        const int64_t next = int64_t(value) * 10 + (key - '0');
        if (next > maximum)
            return;
        value = static_cast<int32_t>(next);
        ++caret;
    } else {
        return;
    }
    Redraw();
    if (parent)
        parent->OnControl(this);
}

template <class Kind> void InputField<Kind>::OnKey(int key)
{
    // A read-only field ignores every key, Tab, Enter and Escape included, so the parent does not
    // hear of those either.
    if (readOnly)
        return;
    FontFor<Kind> fontScope;
    // Home, Left and Right work in plain text mode alone; End goes by the shown text and so works
    // in the other modes too.
    const bool textMode = mode == TEXT;
    switch (key) {
    case 9:
        if (parent)
            parent->OnTab();
        return;
    case 13:
        if (parent)
            parent->OnEnter();
        return;
    case 27:
        if (parent)
            parent->OnEscape();
        return;
    case GUMP_KEY_HOME:
        if (textMode && caret > 0) {
            caret = 0;
            firstVisible = 0;
            Redraw();
        }
        return;
    case GUMP_KEY_END: {
        const int end = int(Shown().size());
        if (caret < end) {
            caret = end;
            ScrollToCaret();
            Redraw();
        }
        return;
    }
    case GUMP_KEY_LEFT:
        if (textMode && caret > 0) {
            --caret;
            if (caret < firstVisible)
                firstVisible = std::max(0, firstVisible - 8);
            Redraw();
        }
        return;
    case GUMP_KEY_RIGHT:
        if (textMode && caret < int(text.size())) {
            ++caret;
            ScrollToCaret();
            Redraw();
        }
        return;
    case GUMP_KEY_UP:
    // Swallowed here, because the default branch would hand the key code to InsertCharacter as if
    // it were a character.
    case GUMP_KEY_DOWN:
        return;
    case 8:
    case GUMP_KEY_DELETE:
        // The mode test keeps Backspace from shortening the value in modes that take no typing.
        if (mode == TEXT || mode == DROP_DOWN || mode == NUMBER)
            Backspace(key == GUMP_KEY_DELETE);
        return;
    default:
        InsertCharacter(key);
        return;
    }
}

// The first match wins: selected, then hovered, then empty, then read-only, then the normal art.
// For the first three, 0 means that no such art is set and the next case is tried.
template <class Kind> int InputField<Kind>::BackgroundArt() const
{
    if (selected && selectedBackgroundArt != 0)
        return selectedBackgroundArt;
    if (hoverBackgroundArt != 0 && hover)
        return hoverBackgroundArt;
    if (text.empty() && emptyBackgroundArt != 0)
        return emptyBackgroundArt;
    if (readOnly)
        return disabledBackgroundArt;
    return artId;
}

template <class Kind> void InputField<Kind>::PaintBackground(Bitmap16& bitmap, int art)
{
    if (plainBackground)
        return;
    if (barBackground)
        DrawThreePieceBar(art, bitmap);
    else
        ArtToBitmap(art, 0, 0, bitmap);
}

// Paints the whole field from its state, in this order: background, text, caret, extras. With the
// focus the text starts at firstVisible and has a caret; without it, centring and cut text come
// into play.
template <class Kind> void InputField<Kind>::Redraw()
{
    // Without a frame or pixels there is nothing to paint on, and the call is dropped.
    Bitmap16* bitmap = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!bitmap || bitmap->pixels.empty())
        return;
    FontFor<Kind> fontScope;
    ClearBitmap(*bitmap);
    const int art = BackgroundArt();
    PaintBackground(*bitmap, art);
    const int b = Baseline(text, font);
    // The clip leaves the margins free on all sides, so text that is too long cannot run over the
    // border.
    const Pen pen{*bitmap, Rect{marginX, marginY, width - marginX, height - marginY}, font, TextHue(),
                  colour};
    const bool focus = CGumpManager::GetFocus() == this;
    if (mode != TEXT && mode != DROP_DOWN) {
        const Text number = NumberText(Text(), value);
        if (focus) {
            // The start is limited to the length because substr throws for a position past the
            // end.
            DrawLine(pen, number.substr(std::min<size_t>(size_t(firstVisible), number.size())), marginX,
                     marginY + b);
            DrawCaret(pen, number, marginX + WidthN(number, font, firstVisible, caret - firstVisible),
                      marginY + b);
        } else if (centred) {
            DrawLine(pen, number, (width - LineWidth(number, font)) / 2, marginY + b);
        } else {
            DrawLine(pen, number, marginX, marginY + b);
        }
        PaintExtras(*bitmap);
        return;
    }
    // Limited at both ends for the substr below. Caret positions are then taken relative to this
    // start.
    const size_t from = std::min<size_t>(size_t(std::max(firstVisible, 0)), text.size());
    const Text visibleText = text.substr(from);
    if (focus) {
        int caretX = 0, caretY = 0;
        if (password) {
            const Text stars = Stars<Text>(visibleText.size());
            DrawLine(pen, stars, marginX, marginY + b);
            caretX = WidthN(stars, font, 0, caret - int(from));
        } else if (multiLine) {
            // Wrapped text is placed without the baseline b. The caret below adds it, because it
            // is drawn as a single line.
            DrawWrapped(pen, visibleText, marginX, marginY, width - 2 * marginX);
            WrappedEnd(visibleText, font, caret - int(from), width - 2 * marginX, caretX, caretY);
        } else {
            DrawLine(pen, visibleText, marginX, marginY + b);
            caretX = WidthN(text, font, int(from), caret - int(from));
        }
        DrawCaret(pen, text, marginX + caretX, marginY + b + caretY);
    } else if (password) {
        DrawLine(pen, Stars<Text>(visibleText.size()), marginX, marginY + b);
    } else if (centred && !readOnly) {
        // Centred text is measured whole, not from firstVisible. With width 100 and marginX 3,
        // text 93 wide is centred at 3, while text 94 wide is drawn cut.
        const int textWidth = LineWidth(text, font);
        if (textWidth + 2 * marginX < width)
            DrawLine(pen, text, (width - textWidth) / 2, marginY + b);
        else
            DrawCut(pen, text, marginX, marginY + b);
        // The arrow's kind and its distance from the right edge follow the background actually
        // painted, which BackgroundArt may have changed for hover or selection.
        if (art == DROP_FIELD_A)
            ArtToBitmap(DROP_ARROW_ART, width - marginX - 11, marginY + 2, *bitmap);
        else if (art == DROP_FIELD_B)
            ArtToBitmap(DROP_ARROW_ART, width - marginX - 15, marginY + 2, *bitmap);
        else
            ArtToBitmap(SMALL_DROP_ARROW_ART, width - marginX - 9, 1, *bitmap);
    } else if (centred) {
        // The read-only centred look: the same fitting rule as above, but without an arrow.
        const int textWidth = LineWidth(text, font);
        if (textWidth < width - 2 * marginX)
            DrawLine(pen, text, (width - textWidth) / 2, marginY + b);
        else
            DrawCut(pen, text, marginX, marginY + b);
    } else if (multiLine) {
        DrawWrapped(pen, visibleText, marginX, marginY, width - 2 * marginX);
    } else {
        DrawLine(pen, visibleText, marginX, marginY + b);
    }
    // Comes last, so that extras such as an icon lie over the text.
    PaintExtras(*bitmap);
}

// The template's members are defined in this source file, so each kind must be instantiated here;
// a new kind without such a line would fail to link.
template class InputField<AsciiFieldText>;
template class InputField<WideFieldText>;

// --- the 8-bit field and its target request -------------------------------------------------------

CInputControlGump::CInputControlGump(int x_, int y_, int, int backgroundArt, int disabledBackgroundArt_,
                                     int mode_, int maximum_, int font_, int hue_, bool editable_,
                                     bool centred_, int width_)
    : InputField(x_, y_, backgroundArt, disabledBackgroundArt_, mode_, maximum_, font_, hue_, editable_,
                 centred_, width_)
{
}

CInputControlGump::CInputControlGump(int x_, int y_, int, int width_, int height_, int mode_, int maximum_,
                                     int font_, int hue_, bool editable_, bool centred_, bool bar)
    : InputField(x_, y_, width_, height_, mode_, maximum_, font_, hue_, editable_, centred_, bar)
{
}

// Clears both shared references to this field, so that a later pick or name answer finds no field
// instead of a destroyed one.
CInputControlGump::~CInputControlGump()
{
    if (inputcontrol::state().targetField == this)
        inputcontrol::state().targetField = nullptr;
    if (inputcontrol::state().nameQueryField == this)
        inputcontrol::state().nameQueryField = nullptr;
}

CInputControlGump* CInputControlGump::CurrentTargetField()
{
    return inputcontrol::state().targetField;
}

// Receives the picked object. A mobile's serial becomes the field's value and its name is
// requested; in other cases, including a field that is gone, the player gets a message.
void CInputControlGump::TargetCallback(CObj* object)
{
    CInputControlGump* field = inputcontrol::state().targetField;
    // The order matters: the object must be known to exist before IsMobile is called on it, and
    // the cast below relies on that answer.
    if (object && PointerRegistry::state().IsValid(object) && object->IsMobile() && field &&
        PointerRegistry::state().IsValid(field)) {
        const uint32_t serial = static_cast<CDynamicObj*>(object)->serial;
        // The serial is kept bit for bit, so one above 0x7FFFFFFF is a negative value here.
        field->value = static_cast<int32_t>(serial);
        // Stands in until the name arrives. The parent is told now, when value is already final.
        field->text = "(mobile)";
        field->Redraw();
        if (field->parent)
            field->parent->OnControl(field);
        // Set before the request goes out, so the answer finds its field.
        inputcontrol::state().nameQueryField = field;
        Shell().SendNameRequest(serial);
    } else {
        TextManager::SystemMessage(0, 3, "Not a mobile.");
    }
    // Runs for a wrong pick too: the player has to double-click the field again for another try.
    Shell().EndTargeting();
}

// --- the framed field --------------------------------------------------------------------------------

CHighlightInputGump::CHighlightInputGump(int x_, int y_, int ignored, int width_, int height_, int mode_,
                                         int maximum_, int font_, int hue_, bool editable_, bool centred_,
                                         bool bar)
    : CInputControlGump(x_, y_, ignored, width_, height_, mode_, maximum_, font_, hue_, editable_, centred_,
                        bar)
{
    // The base constructor rendered the plain look before this class existed.
    Redraw();
}

void CHighlightInputGump::PaintBackground(Bitmap16& bitmap, int)
{
    // The chosen art is ignored, so background arts set for hover, selection or the empty state do
    // not show in this class.
    DrawNinePieceFrame(FRAME_ART, bitmap, true);
}

// Selection takes precedence over hover because it is tested last. A hue of 0 means none is set
// and leaves the earlier choice.
int CHighlightInputGump::TextHue() const
{
    int h = hue;
    if (hoverHue != 0 && hover)
        h = hoverHue;
    if (selectedHue != 0 && selected)
        h = selectedHue;
    return h;
}

void CHighlightInputGump::PaintExtras(Bitmap16& bitmap)
{
    // -1 means no icon.
    if (iconArt == -1)
        return;
    int w = 0, h = 0;
    render::GumpArt::GetSize(iconArt, w, h);
    // Keeps the icon 3 pixels from the right edge: with width 120 and an icon 16 wide it starts at
    // 101.
    ArtToBitmap(iconArt, width - w - 3, 2, bitmap);
}

// --- the UTF-16 field ----------------------------------------------------------------------------

CUnicodeInputControlGump::CUnicodeInputControlGump(int x_, int y_, int, int backgroundArt,
                                                   int disabledBackgroundArt_, int mode_, int maximum_,
                                                   int font_, int hue_, bool editable_, bool centred_,
                                                   int width_)
    : InputField(x_, y_, backgroundArt, disabledBackgroundArt_, mode_, maximum_, font_, hue_, editable_,
                 centred_, width_)
{
    name = "UnicodeInputControl gump";
}

CUnicodeInputControlGump::CUnicodeInputControlGump(int x_, int y_, int, int width_, int height_, int mode_,
                                                   int maximum_, int font_, int hue_, bool editable_,
                                                   bool centred_, bool bar)
    : InputField(x_, y_, width_, height_, mode_, maximum_, font_, hue_, editable_, centred_, bar)
{
}

// Puts the name into the field that asked last. The answer carries no serial, so after a second
// pick the first field gets nothing.
void CInputControlGump::AnswerNameQuery(const std::string& name)
{
    CInputControlGump* field = inputcontrol::state().nameQueryField;
    // Cleared before use, so one request takes one answer and later names leave the field alone.
    inputcontrol::state().nameQueryField = nullptr;
    if (!field || !PointerRegistry::state().IsValid(field))
        return;
    // Replaces the "(mobile)" text with at most 30 characters of the name; the serial in value
    // stays.
    field->SetText(name.substr(0, 30));
}
