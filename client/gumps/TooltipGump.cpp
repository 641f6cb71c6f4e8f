#include "gumps/TooltipGump.h"

#include "config/ConfigOptions.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "render/UnicodeFont.h"

#include <algorithm>

namespace {

int TooltipUnicodeFont()
{
    return std::clamp<int>(Options::state().ToolTipFont, 0, render::UNICODE_FONTS - 1);
}

// The text body is laid out with the Unicode font the tooltip option names, wrapped and centred.
void MeasureBody(const std::u16string& text, int width, int& laidWidth, int& laidHeight)
{
    const int saved = render::UnicodeGetFont();
    render::UnicodeSetFont(TooltipUnicodeFont());
    int widest = 0, height = 0, third = 0;
    render::UnicodeCalcInfoWrap(text.c_str(), width, &widest, &height, &third);
    render::UnicodeSetFont(saved);
    laidWidth = widest;
    laidHeight = height;
}

} // namespace

std::u16string TooltipGump::PrepareText(const std::u16string& text, int tooltipFont)
{
    if (text.size() >= MARKUP_LIMIT)
        return text;
    const char16_t* size = tooltipFont == 0 ? u"7" : tooltipFont == 1 ? u"4" : u"1";
    return u"<CENTER><BASEFONT SIZE " + std::u16string(size) + u">" + text + u"</CENTER>";
}

void TooltipGump::FindSize(const std::u16string& text, Measure measure, int maxWidth, int& laidWidth,
                           int& laidHeight)
{
    const std::u16string measured = text.substr(0, MEASURE_LIMIT);
    int trial = TRIAL_WIDTH;
    for (;;) {
        measure(measured, trial, laidWidth, laidHeight);
        if (laidHeight <= 0 || trial / laidHeight >= 2 || trial + WIDTH_STEP > maxWidth)
            return;
        trial += WIDTH_STEP;
    }
}

TooltipGump::TooltipGump(int x_, int y_, const std::u16string& text)
{
    name = "tooltip gump";
    x = normalX = minimizedX = x_;
    y = normalY = minimizedY = y_;
    // The box shows the plain text; the centring and font markup of PrepareText is for a box that
    // reads it.
    FindSize(text, MeasureBody, std::max(CGumpManager::ScreenWidth(), TRIAL_WIDTH), textWidth, textHeight);
    width = textWidth + 6;
    height = textHeight + 2;
    pitch = width;
    render::Bitmap16* frame = MakeFrame(0, width, height);
    TileGumpArtRect(0, 0, width, height, BACKGROUND_ART, *frame, true);
    textLeft = 2;
    textTop = 2;
    const int saved = render::UnicodeGetFont();
    render::UnicodeSetFont(TooltipUnicodeFont());
    const render::Rect clip{textLeft, textTop, width - 2, height - 2};
    render::UnicodeDrawStringWrap(
        frame->pixels.data(), width - 4, frame->width, text.c_str(), textLeft, textTop,
        static_cast<render::Pixel>(Options::state().ToolTipTextColor & 0x7FFF), clip, true);
    render::UnicodeSetFont(saved);
    CGumpManager::AddGump(this, nullptr);
}

void TooltipGump::OnLButtonDown(int, int)
{
    BringToFront(false);
}

void TooltipGump::OnRButtonUp(int, int)
{
    CGumpManager::DeleteLater(this);
}

void TooltipGump::OnMouseLeave()
{
    CGumpManager::DeleteLater(this);
}
