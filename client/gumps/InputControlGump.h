// Edit fields: CInputControlGump (8-bit text or a number, drawn with a bitmap font), its framed
// variant CHighlightInputGump, and CUnicodeInputControlGump (UTF-16 text drawn with Unicode font
// 1). A press gives a field the keyboard focus; keys edit the text with a caret kept in view;
// fields mask passwords, limit length, width or height, filter characters, and tell their parent
// about every change through OnControl. An 8-bit field can turn a double click into a request to
// target a mobile and fill itself with the mobile's serial.
//
// The editing, scrolling and drawing rules are the same for both text kinds; InputFieldText
// supplies what differs (the text type, measuring and drawing).
#pragma once

#include "gumps/Gump.h"

#include <cstdint>
#include <string>

struct AsciiFieldText;
struct WideFieldText;

template <class Kind> class InputField : public CGump {
public:
    using Text = typename Kind::Text;
    using Char = typename Text::value_type;

    enum Mode { TEXT = 0, NUMBER = 1, DROP_DOWN = 2 };
    static constexpr int FOCUSED_FIELD_ART = 2444;
    static constexpr int UNFOCUSED_FIELD_ART = 2443;
    static constexpr int CARET_HUE = 902;

    // Art form: the background art's size, one line taller; a non-zero width replaces the art's
    // and draws the background as a three-piece bar.
    InputField(int x, int y, int backgroundArt, int disabledBackgroundArt, int mode, int maximum, int font,
               int hue, bool editable, bool centred, int width);
    // Size form: a plain (transparent) background, or the bar.
    InputField(int x, int y, int width, int height, int mode, int maximum, int font, int hue, bool editable,
               bool centred, bool bar);

    // Renders the field's bitmap from its state; owners call it after changing fields.
    virtual void Redraw();
    void SetText(const Text& text);
    const Text& GetText() const { return text; }
    bool HasFocus();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnHoverTick() override;
    void OnKey(int key) override;
    void OnFocusCommitted() override;

    bool longPress = false;
    bool buttonDown = false;
    uint32_t pressTime = 0;
    int clickState = 0;
    bool editable = true;
    bool password = false;
    bool readOnly = false;
    bool centred = false;
    bool lettersDigitsOnly = false;
    bool nameCharsOnly = false;
    bool barBackground = false;
    bool plainBackground = false;
    bool multiLine = false;
    bool fitWithoutScrolling = false;
    bool targetMobile = false;
    bool hover = false;
    bool selected = false;
    int emptyBackgroundArt = 0;
    int hoverBackgroundArt = 0;
    int selectedBackgroundArt = 0;
    int marginX = 3;
    int marginY = 2;
    int mode = TEXT;
    int32_t value = 0;
    Text text;
    int disabledBackgroundArt = 0;
    int maximum = 0;
    int caret = 0;
    int firstVisible = 0;
    int font = 0;
    int hue = 0;
    // The text colour of the Unicode field: colour 1 of the hue table's row of that number (not of
    // the hue of that number, which names the row before it).
    render::Pixel colour = 0;

protected:
    // Whether the field hovers in a way that changes its picture.
    virtual bool HoverChangesLook() const { return hoverBackgroundArt != 0; }
    // The background of the bitmap; the highlight field paints its frame instead.
    virtual void PaintBackground(render::Bitmap16& bitmap, int art);
    virtual int TextHue() const { return hue; }
    virtual void PaintExtras(render::Bitmap16&) {}

    int BackgroundArt() const;
    // The number's text, or the text.
    Text Shown() const;
    void ScrollToCaret();
    void Backspace(bool deleteKey);
    void InsertCharacter(int key);
    void Init();
};

struct AsciiFieldText {
    using Text = std::string;
    // At most 183 characters.
    static constexpr int CAPACITY = 183;
    static constexpr int SET_TEXT_LIMIT = 180;
};

struct WideFieldText {
    using Text = std::u16string;
    // At most 181 units.
    static constexpr int CAPACITY = 181;
    static constexpr int SET_TEXT_LIMIT = 181;
};

extern template class InputField<AsciiFieldText>;
extern template class InputField<WideFieldText>;

class CInputControlGump : public InputField<AsciiFieldText> {
public:
    CInputControlGump(int x, int y, int ignored, int backgroundArt, int disabledBackgroundArt, int mode,
                      int maximum, int font, int hue, bool editable, bool centred, int width);
    CInputControlGump(int x, int y, int ignored, int width, int height, int mode, int maximum, int font,
                      int hue, bool editable, bool centred, bool bar);
    ~CInputControlGump() override;

    bool IsInputControl() override { return true; }
    CInputControlGump* AsInputControl() override { return this; }

    // The field waiting for the targeted mobile, null when none.
    static CInputControlGump* CurrentTargetField();
    // The world view's answer to the field's target request: the clicked object or null.
    static void TargetCallback(CObj* object);
    // The server's answer to the name request the target callback sent: the name (at most 30
    // characters) replaces the text of the field that asked.
    static void AnswerNameQuery(const std::string& name);
};

class CHighlightInputGump : public CInputControlGump {
public:
    static constexpr int FRAME_ART = 3000;

    CHighlightInputGump(int x, int y, int ignored, int width, int height, int mode, int maximum, int font,
                        int hue, bool editable, bool centred, bool bar);

    int iconArt = -1;
    int hoverHue = 0;
    int selectedHue = 0;

protected:
    bool HoverChangesLook() const override { return hoverBackgroundArt != 0 || hoverHue != 0; }
    void PaintBackground(render::Bitmap16& bitmap, int art) override;
    int TextHue() const override;
    void PaintExtras(render::Bitmap16& bitmap) override;
};

class CUnicodeInputControlGump : public InputField<WideFieldText> {
public:
    CUnicodeInputControlGump(int x, int y, int ignored, int backgroundArt, int disabledBackgroundArt,
                             int mode, int maximum, int font, int hue, bool editable, bool centred,
                             int width);
    CUnicodeInputControlGump(int x, int y, int ignored, int width, int height, int mode, int maximum,
                             int font, int hue, bool editable, bool centred, bool bar);

    bool IsUnicodeInputControl() override { return true; }
};
