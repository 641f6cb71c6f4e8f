// TooltipGump: the small floating window with a gump's tooltip text over a stippled background.
// The gump manager makes one when the pointer has rested on a gump long enough and keeps it for
// one draw pass; it sizes itself to be at least about twice as wide as high and registers itself
// at the top of the list.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>

class HTMLBox;

class TooltipGump : public CGump {
public:
    static constexpr int TRIAL_WIDTH = 65;
    static constexpr int WIDTH_STEP = 16;
    static constexpr int BACKGROUND_ART = 9274;
    // Texts this long or longer are shown as they are, without the centring and font markup.
    static constexpr size_t MARKUP_LIMIT = 1000;
    // Sizing lays out at most this much of the text.
    static constexpr size_t MEASURE_LIMIT = 1099;
    // The box's flags: outlined, no frame, no scroll bar, read-only.
    static constexpr uint32_t BOX_FLAGS = 0x8086;

    TooltipGump(int x, int y, const std::u16string& text);

    // The text as the box receives it: centred, in the size "ToolTipFont" names.
    static std::u16string PrepareText(const std::u16string& text, int tooltipFont);

    // Lays the text out at a growing trial width until it is at least twice as wide as high
    // (integer division); width and height come out as the laid-out size. The widening stops at
    // `maxWidth` whatever the layout answers.
    using Measure = void (*)(const std::u16string& text, int width, int& laidWidth, int& laidHeight);
    static void FindSize(const std::u16string& text, Measure measure, int maxWidth, int& laidWidth,
                         int& laidHeight);

    void OnLButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseLeave() override;
    bool IsTooltip() override { return true; }

    int textLeft = 0, textTop = 0;
    int textWidth = 0, textHeight = 0;
    KeptPtr<HTMLBox> box;
};
