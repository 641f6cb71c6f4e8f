// Edit fields: key sequences into each field kind give the text, caret and notifications; the
// caret's place on a press, the password mask, double clicks, long presses, the target-a-player
// mode and the focus commit.
#include "GumpFixture.h"

#include "datakit/GumpArtData.h"
#include "gumps/InputControlGump.h"
#include "gumps/TextManager.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "world/Mobile.h"

#include <set>

namespace {

using Ids = datakit::FrameworkGumpIds;

// Chooses which of the two field classes a case runs on: the 8-bit CInputControlGump or
// CUnicodeInputControlGump.
enum class Kind { Ascii, Unicode };

// One run of keys into a fresh field and the state it must leave. A number field keeps its digits
// in value and leaves text empty; the text cases expect value 0. controls counts the "control"
// notices the window receives, so a key refused in silence adds nothing to it. The three switches
// come last and are given by position, so a read-only case must spell out the two before it.
struct KeyCase {
    const char* name;
    Kind kind;
    int mode;
    int maximum;
    std::vector<int> keys;
    std::string text; // 8-bit view of the text (Unicode units are ASCII in these cases)
    int value;
    int caret;
    int controls;
    bool nameChars = false;
    bool lettersDigits = false;
    bool readOnly = false;
};

// Puts the characters of typed first and the key codes of after behind them: Keys("ac", {LEFT,
// 'b'}) types a and c, steps back once and inserts b between them.
std::vector<int> Keys(const char* typed, std::vector<int> after = {})
{
    std::vector<int> keys(typed, typed + std::strlen(typed));
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}

constexpr int BS = 8, HOME = GUMP_KEY_HOME, END = GUMP_KEY_END, LEFT = GUMP_KEY_LEFT, RIGHT = GUMP_KEY_RIGHT,
              DEL = GUMP_KEY_DELETE, UP = GUMP_KEY_UP;

class FieldKeys : public GumpFixture, public ::testing::WithParamInterface<KeyCase> {};

// Both branches feed the keys straight to OnKey, with no press or focus call before them, and copy
// the results into shared locals so that one set of checks serves both classes. nameChars is
// handed to the 8-bit field alone, so it has no effect in a Unicode case.
TEST_P(FieldKeys, GiveTheTextCaretAndNotifications)
{
    const KeyCase& c = GetParam();
    auto* window = new RecorderGump;
    CGumpManager::AddGump(window, nullptr);
    std::string text;
    int value = 0, caret = 0;
    if (c.kind == Kind::Ascii) {
        auto* f = new CInputControlGump(10, 10, 0, 200, 24, c.mode, c.maximum, 1, 0, true, false, false);
        CGumpManager::AddGump(f, window);
        f->nameCharsOnly = c.nameChars;
        f->lettersDigitsOnly = c.lettersDigits;
        f->readOnly = c.readOnly;
        for (int k : c.keys)
            f->OnKey(k);
        text = f->text;
        value = f->value;
        caret = f->caret;
    } else {
        auto* f =
            new CUnicodeInputControlGump(10, 10, 0, 200, 24, c.mode, c.maximum, 1, 902, true, false, false);
        CGumpManager::AddGump(f, window);
        f->lettersDigitsOnly = c.lettersDigits;
        f->readOnly = c.readOnly;
        for (int k : c.keys)
            f->OnKey(k);
        text = std::string(f->text.begin(), f->text.end());
        value = f->value;
        caret = f->caret;
    }
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(caret, c.caret);
    EXPECT_EQ(window->count("control"), c.controls);
}

// Caret moves send no notice, nor does a key refused for the maximum: "abcd" into 3 gives three
// notices. In the number cases the maximum bounds the value, not the length: with 100, the keys 1,
// 0, 0 reach 100, the next 0 would make 1000 and is dropped, and the backspace leaves 10, four
// notices in all. unicodeTyping steps from caret 3 to 1, then the backspace removes the a. A
// case's name becomes part of its GoogleTest name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldKeys,
    ::testing::Values(
        KeyCase{"typing", Kind::Ascii, 0, 10, Keys("abc"), "abc", 0, 3, 3},
        KeyCase{"fullFieldRefuses", Kind::Ascii, 0, 3, Keys("abcd"), "abc", 0, 3, 3},
        KeyCase{"backspaceAtStartNotifies", Kind::Ascii, 0, 10, Keys("ab", {HOME, BS}), "ab", 0, 0, 3},
        KeyCase{"insertAfterLeft", Kind::Ascii, 0, 10, Keys("ac", {LEFT, 'b'}), "abc", 0, 2, 3},
        KeyCase{"backspaceInMiddle", Kind::Ascii, 0, 10, Keys("abc", {LEFT, BS}), "ac", 0, 1, 4},
        KeyCase{"deleteAtEndDoesNothing", Kind::Ascii, 0, 10, Keys("ab", {DEL}), "ab", 0, 2, 2},
        KeyCase{"deleteInMiddle", Kind::Ascii, 0, 10, Keys("abc", {HOME, RIGHT, DEL}), "ac", 0, 1, 4},
        KeyCase{"rightStopsAtTheEnd", Kind::Ascii, 0, 10, Keys("ab", {RIGHT, RIGHT, UP}), "ab", 0, 2, 2},
        KeyCase{"emptyBackspace", Kind::Ascii, 0, 10, {BS, DEL}, "", 0, 0, 0},
        KeyCase{"nameCharacters", Kind::Ascii, 0, 20, Keys("Al-b.o'3 !?"), "Al-b.o'3 ", 0, 9, 9, true},
        KeyCase{"lettersAndDigits", Kind::Ascii, 0, 20, Keys("a b-1"), "ab1", 0, 3, 3, false, true},
        KeyCase{"noGlyphNoCharacter", Kind::Ascii, 0, 20, {'a', 0x3042, 0x1F, 'b'}, "ab", 0, 2, 2},
        KeyCase{"numberUpToItsMaximum", Kind::Ascii, 1, 100, Keys("1000", {BS}), "", 10, 3, 4},
        KeyCase{"numberIgnoresLettersAndTextKeys", Kind::Ascii, 1, 1000, Keys("1x2", {HOME, LEFT, RIGHT}), "",
                12, 3, 2},
        KeyCase{"numberEndGoesToTheEnd", Kind::Ascii, 1, 1000, Keys("12", {END}), "", 12, 3, 2},
        KeyCase{"numberBackspaceToZero", Kind::Ascii, 1, 1000, Keys("7", {BS, BS}), "", 0, 1, 2},
        KeyCase{"dropDownTypesButHasNoHomeOrLeft", Kind::Ascii, 2, 10, Keys("ab", {HOME, LEFT}), "ab", 0, 2,
                2},
        KeyCase{"readOnlyTakesNothing", Kind::Ascii, 0, 10, Keys("ab"), "", 0, 0, 0, false, false, true},
        KeyCase{"unicodeTyping", Kind::Unicode, 0, 10, Keys("abc", {LEFT, LEFT, BS}), "bc", 0, 0, 4},
        KeyCase{"unicodeFullField", Kind::Unicode, 0, 2, Keys("abc"), "ab", 0, 2, 2},
        KeyCase{"unicodeMaximumCappedByCapacity", Kind::Unicode, 0, 5000, Keys("ab"), "ab", 0, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

class Fields : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        window = new RecorderGump(50, 50, 400, 300);
        CGumpManager::AddGump(window, nullptr);
    }
    // The maximum is 100 in every mode: a length for a text field, a largest value for a number
    // field (mode 1). It acts on typed keys; tests that set text or value directly do not pass
    // through it.
    CInputControlGump* field(int mode = 0, int width = 200)
    {
        auto* f = new CInputControlGump(10, 10, 0, width, 24, mode, 100, 1, 0, true, false, false);
        CGumpManager::AddGump(f, window);
        return f;
    }
    // Leaves the clock alone, so the test decides by its own clock steps whether two calls pair up
    // as a double click.
    void click(CGump* f, int x = 5, int y = 5)
    {
        f->OnLButtonDown(x, y);
        f->OnLButtonUp(x, y);
    }
    RecorderGump* window = nullptr;
};

TEST_F(Fields, TabEnterAndEscapeGoToTheWindow)
{
    CInputControlGump* f = field();
    for (int k : {9, 13, 27})
        f->OnKey(k);
    // The whole log is compared, so these keys must not send a "control" notice as well.
    EXPECT_EQ(window->log, (std::vector<std::string>{"tab", "enter", "escape"}));
}

// Measures the limit from both sides: the kept text plus the "_" caret must stay under 40 - 6 = 34
// pixels, and one letter more must reach it. The second half is needed because an empty field
// would pass the first.
TEST_F(Fields, TheFitSwitchTakesBackTheCharacterThatWouldReachTheEdge)
{
    CInputControlGump* f = field(0, 40);
    f->fitWithoutScrolling = true;
    const char* typed = "abcdefghijklmnop";
    for (const char* p = typed; *p; ++p)
        f->OnKey(*p);
    const std::string withCaret = f->text + "_";
    int w = 0;
    render::FontManager::CalcInfo(1, withCaret.c_str(), &w, nullptr, nullptr);
    EXPECT_LT(w, 40 - 6);
    // Takes the letter right after the kept ones as the first one refused, which holds only while
    // the kept text is an unbroken start of typed.
    std::string longer = f->text + typed[f->text.size()] + "_";
    render::FontManager::CalcInfo(1, longer.c_str(), &w, nullptr, nullptr);
    EXPECT_GE(w, 40 - 6);
    // One notice for each key, the refused ones too.
    EXPECT_EQ(window->count("control"), 16);
}

// The maximum of 183 lies above the 100 keys sent, so when fewer than 100 letters are kept it was
// the height that refused the rest. The text is measured with the caret's "_" and wrapped at 54
// pixels, the width of 60 less 6.
TEST_F(Fields, AMultiLineFieldRefusesTheCharacterThatWouldOverflowItsHeight)
{
    auto* f = new CInputControlGump(10, 10, 0, 60, 30, 0, 183, 1, 0, true, false, false);
    CGumpManager::AddGump(f, window);
    f->multiLine = true;
    for (int i = 0; i < 100; ++i)
        f->OnKey('a' + i % 26);
    int widest = 0, height = 0, ascent = 0;
    render::FontManager::CalcInfoWrap(1, (f->text + "_").c_str(), 54, &widest, &height, &ascent, 0);
    EXPECT_LT(height, 30);
    EXPECT_GT(f->text.size(), 5u);
    EXPECT_LT(f->text.size(), 100u);
}

TEST_F(Fields, APressFocusesTheFieldAndPlacesTheCaretByPixels)
{
    CInputControlGump* f = field();
    f->text = "abcd";
    // The widths are read from the font, so the press point follows the glyphs instead of fixed
    // pixel numbers.
    const int a = render::FontManager::GetCharWidth(1, 'a'), b = render::FontManager::GetCharWidth(1, 'b');
    f->OnLButtonDown(a + b + 2, 5); // x - 1 is past "ab"
    EXPECT_EQ(CGumpManager::GetFocus(), f);
    EXPECT_EQ(f->caret, 2);
    EXPECT_EQ(window->log.front(), "focus");
    f->OnLButtonUp(0, 0);
    // With the mask the stars' width counts, not the letters'.
    f->password = true;
    const int star = render::FontManager::GetCharWidth(1, '*');
    // Enough time that the next press is not taken as the second half of a double click.
    clock += 1000;
    f->OnLButtonDown(3 * star + 2, 5);
    EXPECT_EQ(f->caret, 3);
}

// A number field keeps no text: a press wherever on it puts the caret after the number, and the
// focused field looks as a text field holding the digits with its caret at their end.
TEST_F(Fields, APressOnANumberFieldPutsTheCaretAfterTheNumber)
{
    CInputControlGump* number = field(1);
    // Set directly and above the maximum of 100 that field() passes. The press must leave it as it
    // is, since the picture is later compared with one that shows "123".
    number->value = 123;
    number->OnLButtonDown(2, 5);
    EXPECT_EQ(number->caret, 3);
    CInputControlGump* text = field(0);
    text->text = "123";
    text->caret = 3;
    CGumpManager::SetFocus(text);
    text->Redraw();
    // A copy, not a reference: it has to keep the picture with the caret after the focus moves on
    // to the number field.
    const std::vector<uint16_t> expected = text->frames[0].bitmap->pixels;
    CGumpManager::SetFocus(number);
    number->Redraw();
    EXPECT_EQ(number->frames[0].bitmap->pixels, expected);
}

// Neither field is given the focus, so no caret is drawn, and as both have the same size the
// pictures can differ only by their characters: six letters against six stars.
TEST_F(Fields, APasswordFieldDrawsOneStarPerCharacter)
{
    CInputControlGump* f = field();
    f->password = true;
    f->text = "secret";
    f->Redraw();
    auto* plain = field();
    plain->text = "******";
    plain->Redraw();
    EXPECT_EQ(f->frames[0].bitmap->pixels, plain->frames[0].bitmap->pixels);
}

// The Unicode field draws in colour 1 of the hue table's rows themselves: its text in the row its
// hue names, the caret of a focused field in row 902 (the 8-bit field's "_" goes through hue 902).
TEST_F(Fields, TheUnicodeTextAndCaretTakeColourOneOfTheirRows)
{
    // The kit's dark first shades are alike in every row: the rows named get colours of their own.
    constexpr int TEXT_ROW = 40;
    uint16_t& caretShade = render::HueManager::state().table[902].colors[1];
    uint16_t& textShade = render::HueManager::state().table[TEXT_ROW].colors[1];
    // The table is shared and outlives this test, so both shades are kept and put back at the end.
    // The checks in between have to be EXPECTs: a failing ASSERT would return first and leave the
    // changed rows to later tests.
    const uint16_t keptCaret = caretShade, keptText = textShade;
    // Pure red and pure green in 5-5-5 pixels, so a caret drawn from the text's row, or the
    // reverse, shows up as the wrong colour.
    caretShade = 0x7C00;
    textShade = 0x03E0;
    const struct {
        const char* what;
        std::u16string text;
        bool focused;
        uint16_t colour;
    } cases[] = {{"caret", u"", true, 0x7C00}, {"text", u"abc", false, 0x03E0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* wide = new CUnicodeInputControlGump(10, 70, 0, 80, 24, 0, 100, 1, TEXT_ROW, true, false, false);
        CGumpManager::AddGump(wide, window);
        wide->text = c.text;
        if (c.focused)
            CGumpManager::SetFocus(wide);
        wide->Redraw();
        // Gathers the distinct non-zero pixels. The caret case has no text and the text case no
        // focus, so each picture must hold exactly one colour; a field that drew nothing gives an
        // empty set and fails too.
        std::set<uint16_t> colours;
        for (uint16_t p : wide->frames[0].bitmap->pixels)
            if (p)
                colours.insert(p);
        EXPECT_EQ(colours, std::set<uint16_t>{c.colour});
        CGumpManager::SetFocus(nullptr);
    }
    caretShade = keptCaret;
    textShade = keptText;
}

// A centred field whose text does not fit cuts it with "..." in its bitmap font; both kinds show
// the cut text whole inside the field (the Unicode field's own lines are placed by their tops).
TEST_F(Fields, CutTextStandsInsideTheField)
{
    const std::string longText(60, 'W');
    auto* ascii = new CInputControlGump(10, 40, 0, 80, 24, 0, 100, 1, 0, true, true, false);
    auto* wide = new CUnicodeInputControlGump(10, 70, 0, 80, 24, 0, 100, 1, 0, true, true, false);
    CGumpManager::AddGump(ascii, window);
    CGumpManager::AddGump(wide, window);
    ascii->text = longText;
    ascii->Redraw();
    wide->text = std::u16string(longText.begin(), longText.end());
    wide->Redraw();
    // The bitmaps are held by reference, so the cases are built after both fields have been
    // redrawn.
    const struct {
        const char* name;
        const render::Bitmap16& bitmap;
        int marginY;
    } cases[] = {{"8-bit", *ascii->frames[0].bitmap, ascii->marginY},
                 {"Unicode", *wide->frames[0].bitmap, wide->marginY}};
    for (const auto& c : cases) {
        // Finds the first and last rows with ink in the left half of the picture. One lit pixel
        // settles a row, and the break leaves the inner loop only. With no ink both stay -1, and
        // the height below comes out as 1.
        int first = -1, last = -1;
        for (int y = 0; y < c.bitmap.height; ++y)
            for (int x = 0; x < c.bitmap.width / 2; ++x)
                if (c.bitmap.at(x, y)) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        EXPECT_GE(first, c.marginY) << c.name;
        // Both end rows count, so ink from row 5 to row 14 is 10 rows high. Less than the ascent
        // of a W means that its top or foot was cut off.
        EXPECT_GE(last - first + 1, render::FontManager::Ascent(1, "W"))
            << c.name << ": the cut text is clipped";
    }
}

TEST_F(Fields, DoubleClicksLongPressesAndTheTargetRequest)
{
    CInputControlGump* f = field();
    f->targetMobile = true;
    click(f);
    clock += 100;
    click(f);
    EXPECT_EQ(window->count("double"), 1);
    EXPECT_EQ(shell.targetingStarts, 1);
    EXPECT_EQ(CInputControlGump::CurrentTargetField(), f);
    // A second double click while targeting does not start again.
    clock += 1000;
    click(f);
    clock += 100;
    click(f);
    EXPECT_EQ(window->count("double"), 2);
    EXPECT_EQ(shell.targetingStarts, 1);
    // Counts over the whole journal: the request must have been written at the first double click
    // and not again at the second.
    int asked = 0;
    for (const auto& line : TextManager::Journal())
        asked += line.text == "Select a player.";
    EXPECT_EQ(asked, 1);

    // A mobile fills the field and asks for its name.
    auto* mobile = new CMobile(0x00001234, 400, 0);
    // The mobile's serial goes into value, while the text holds a placeholder until the name
    // arrives. The call also ends the targeting, so shell.target is null afterwards.
    CInputControlGump::TargetCallback(mobile);
    EXPECT_EQ(f->value, 0x1234);
    EXPECT_EQ(f->text, "(mobile)");
    EXPECT_EQ(window->lastControl, f);
    EXPECT_EQ(shell.nameRequests, std::vector<uint32_t>{0x1234});
    EXPECT_EQ(shell.target, nullptr);
    // Deleted before its name comes in: the answer below has to work from the field that asked,
    // without the mobile.
    delete mobile;
    // The server's answer names the mobile in the field that asked, cut to 30 characters, once.
    CInputControlGump::AnswerNameQuery(std::string(40, 'n'));
    EXPECT_EQ(f->text, std::string(30, 'n'));
    CInputControlGump::AnswerNameQuery("late");
    EXPECT_EQ(f->text, std::string(30, 'n'));
    // Puts a known text back, so that the null target below can be seen to leave the field
    // unchanged.
    f->text = "(mobile)";
    CInputControlGump::TargetCallback(nullptr);
    EXPECT_EQ(TextManager::Journal().back().text, "Not a mobile.");
    EXPECT_EQ(f->text, "(mobile)");

    // Held past the double-click time: neither a click nor a double click.
    clock += 1000;
    f->OnLButtonDown(5, 5);
    clock += 600;
    // The tick after 600 turns the held press into a long press, and its release is then no click.
    // Were it counted, the press and release that follow at once would complete a double click and
    // the count would be 3.
    f->OnHoverTick();
    f->OnLButtonUp(5, 5);
    f->OnLButtonDown(5, 5);
    f->OnLButtonUp(5, 5);
    EXPECT_EQ(window->count("double"), 2);
    // The target field is remembered by the class, not by the field, so deleting the field must
    // clear it; otherwise a later callback would reach a deleted object.
    delete f;
    EXPECT_EQ(CInputControlGump::CurrentTargetField(), nullptr);
}

TEST_F(Fields, APressOnAFixedDropDownFieldAsksForTheList)
{
    CInputControlGump* f = field(2);
    // With typing switched off, a press turns into a "drop" notice and must not take the focus, as
    // a press on a text field does.
    f->editable = false;
    f->OnLButtonDown(5, 5);
    EXPECT_EQ(window->count("drop"), 1);
    EXPECT_EQ(CGumpManager::GetFocus(), nullptr);
}

TEST_F(Fields, LosingTheFocusTurnsTheFocusedArtBack)
{
    // Built from two art ids in the places where the other tests pass a width and a height, so the
    // size of 85 by 25 comes from the art. The picture while focused is not checked, only that
    // FIELD is back at the end.
    auto* f = new CInputControlGump(10, 10, 0, Ids::FIELD + 1, Ids::FIELD, 0, 20, 1, 0, true, false, 0);
    CGumpManager::AddGump(f, window);
    EXPECT_EQ(f->width, 85);
    EXPECT_EQ(f->height, 25);
    CGumpManager::SetFocus(f);
    CGumpManager::SetFocus(nullptr);
    EXPECT_EQ(f->artId, Ids::FIELD);
}

} // namespace
