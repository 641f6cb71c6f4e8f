/*
 * Sizes a tooltip to its text and then builds the window around it. The text gets its markup
 * first, and the marked-up form is both given to the box and measured, so the size matches what is
 * shown. The frame and the box's rectangle follow from that size, and only then is the gump added
 * to the manager.
 */
#include "gumps/TooltipGump.h"

#include "config/ConfigOptions.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/HTMLBox.h"

#include <algorithm>

namespace {

// The prepared text laid out as the box will lay it out.
void MeasureBody(const std::u16string& text, int width, int& laidWidth, int& laidHeight)
{
    // The same flags and colour as the real box, since a different layout would give a size that
    // doesn't fit.
    HTMLDocument document(text, TooltipGump::BOX_FLAGS, Options::state().ToolTipTextColor);
    document.Measure(width, &laidWidth, &laidHeight, 0, 0, false);
}

} // namespace

std::u16string TooltipGump::PrepareText(const std::u16string& text, int tooltipFont)
{
    if (text.size() >= MARKUP_LIMIT)
        return text;
    // Font 0 gives size 7, font 1 gives size 4 and any other value gives size 1.
    const char16_t* size = tooltipFont == 0 ? u"7" : tooltipFont == 1 ? u"4" : u"1";
    return u"<CENTER><BASEFONT SIZE " + std::u16string(size) + u">" + text + u"</CENTER>";
}

// Tries widths of 65, 81, 97 and so on. The trial width is compared, not the laid-out one: at a
// height of 40, 65 / 40 is 1 and goes on, 81 / 40 is 2 and stops. A height of zero or less stops
// at once, which also avoids dividing by zero.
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
    box = new HTMLBox(this, 0, BOX_FLAGS, 0, true);
    const std::u16string prepared = PrepareText(text, Options::state().ToolTipFont);
    box->SetText(prepared, Options::state().ToolTipTextColor);
    FindSize(prepared, MeasureBody, std::max(CGumpManager::ScreenWidth(), TRIAL_WIDTH), textWidth,
             textHeight);
    // Text 100 wide makes a window of 106 and a box of 102, set in by 2 pixels on each side.
    width = textWidth + 6;
    height = textHeight + 2;
    pitch = width;
    render::Bitmap16* frame = MakeFrame(0, width, height);
    TileGumpArtRect(0, 0, width, height, BACKGROUND_ART, *frame, true);
    box->SetRect(2, 2, width - 4, height - 4);
    CGumpManager::AddGump(this, nullptr);
}

void TooltipGump::OnLButtonDown(int, int)
{
    BringToFront(false);
}

void TooltipGump::OnRButtonUp(int, int)
{
    // Deletion is put off because the gump is still running its own handler.
    CGumpManager::DeleteLater(this);
}

void TooltipGump::OnMouseLeave()
{
    CGumpManager::DeleteLater(this);
}
