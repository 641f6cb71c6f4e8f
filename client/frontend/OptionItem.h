// The rows of the options window, one class per row kind of the "options" section. A row is not a
// window: it draws itself into the options window's bitmap at the top the window gives it, tells
// its height, reacts to the presses and drags the window routes to it, writes its value to the
// option tables on Apply and takes the option's default on Default. Until Apply a row only holds
// the value it shows; the option itself is untouched.
#pragma once

#include "core/KeptPtr.h"
#include "frontend/OptionsSection.h"
#include "render/Bitmap16.h"
#include "render/UnicodeFont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGump;
class OptionsGump;

// The Unicode font settings of the options window's text (font 0, space width 6, the character
// gap on) for the life of the scope; what was set before comes back after it.
class OptionsTextScope {
public:
    OptionsTextScope();
    ~OptionsTextScope();
    OptionsTextScope(const OptionsTextScope&) = delete;
    OptionsTextScope& operator=(const OptionsTextScope&) = delete;

private:
    render::UnicodeTextState m_text;
    int m_spaceWidth = 0;
    bool m_noGap = false;
};

class OptionItem {
public:
    // The wrap width every row measures its caption with.
    static constexpr int MEASURE_WIDTH = 434;
    static constexpr int DRAW_WIDTH = 460;
    static constexpr int LEFT = 70;
    static constexpr int CAPTION_X = 96;
    static constexpr int CHOICE_PITCH = 25;
    static constexpr int BOX_OFF_ART = 210, BOX_ON_ART = 211;
    static constexpr int RADIO_OFF_ART = 208, RADIO_ON_ART = 209;
    static constexpr int SWATCH_ART = 212;
    static constexpr int BAR_LEFT_ART = 213, BAR_MIDDLE_ART = 214, BAR_RIGHT_ART = 215, THUMB_ART = 216;
    // The text colour of the window and its rows (5-5-5).
    static constexpr uint16_t TEXT_COLOUR = 0x0842;

    OptionItem(const OptionRowDef& rowDef, OptionsGump* owner);
    virtual ~OptionItem() = default;

    virtual int GetHeight() = 0;
    virtual void Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip) = 0;
    virtual void Apply() = 0;
    // A press or drag at (x, y) in window coordinates on the row that starts at `top`; true asks
    // the window to send the following drags here too.
    virtual bool OnClick(int x, int y, int top) = 0;
    virtual void ResetToDefault() {}

    int tab = 0;
    std::u16string caption;
    std::string key;
    KeptPtr<OptionsGump> owner;

protected:
    int CaptionHeight() const;
    void DrawCaption(render::Bitmap16& bitmap, int x, int top, int wrap, const render::Rect& clip) const;
    void Rerender();
    void MarkChanged();
};

// The size of a gump art; 0 for missing art.
namespace OptionArt {
int Width(int art);
int Height(int art);
} // namespace OptionArt

// Makes the row of a parsed row description.
std::unique_ptr<OptionItem> MakeOptionItem(const OptionRowDef& rowDef, OptionsGump* owner);

class OptionItemCheckbox : public OptionItem {
public:
    OptionItemCheckbox(const OptionRowDef& rowDef, OptionsGump* owner);
    int GetHeight() override;
    void Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip) override;
    void Apply() override;
    bool OnClick(int x, int y, int top) override;
    void ResetToDefault() override;

    uint8_t value = 0;
};

class OptionItemColor : public OptionItem {
public:
    OptionItemColor(const OptionRowDef& rowDef, OptionsGump* owner, bool isHue);
    ~OptionItemColor() override;
    int GetHeight() override;
    void Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip) override;
    void Apply() override;
    bool OnClick(int x, int y, int top) override;
    void ResetToDefault() override;

    // The hue a colour row's picker starts on.
    static constexpr int PICKER_FIRST_HUE = 3;

    // The hue picker's answer for the waiting row; -1 is a cancelled choice.
    static void SetPickedColor(int32_t hue);
    // The picker that is open for a colour row (null when none); the options window closes it.
    static CGump* OpenPicker();
    static void ClosePicker();
    // The swatch pixel of a value as the display wants it.
    uint16_t SwatchColour() const;

    int32_t value = 0;
    bool isHue = false;
};

class OptionItemUnifont : public OptionItem {
public:
    static constexpr int FONTS = 3;
    OptionItemUnifont(const OptionRowDef& rowDef, OptionsGump* owner);
    int GetHeight() override;
    void Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip) override;
    void Apply() override;
    bool OnClick(int x, int y, int top) override;
    void ResetToDefault() override;

    int32_t value = 0;
};

class OptionItemSlider : public OptionItem {
public:
    static constexpr int BAR_GAP = 21;
    OptionItemSlider(const OptionRowDef& rowDef, OptionsGump* owner);
    int GetHeight() override;
    void Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip) override;
    void Apply() override;
    bool OnClick(int x, int y, int top) override;
    void ResetToDefault() override;
    // The drawn bar's length: the two caps and three middles.
    static int BarLength();

    int32_t value = 0;
    int32_t minimum = 0, maximum = 0;
};

class OptionItemRadio : public OptionItem {
public:
    OptionItemRadio(const OptionRowDef& rowDef, OptionsGump* owner);
    int GetHeight() override;
    void Draw(render::Bitmap16& bitmap, int top, const render::Rect& clip) override;
    void Apply() override;
    bool OnClick(int x, int y, int top) override;
    void ResetToDefault() override;

    std::u16string value;
    std::vector<std::u16string> choices;
};

class OptionItemDummy : public OptionItem {
public:
    using OptionItem::OptionItem;
    int GetHeight() override { return 0; }
    void Draw(render::Bitmap16&, int, const render::Rect&) override {}
    void Apply() override {}
    bool OnClick(int, int, int) override { return false; }
};
