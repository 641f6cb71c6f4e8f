/*
 * Paints two hue choosers into bitmaps they own and turns mouse input into a selected hue. In
 * both, input ends in a selection method that sets selectedHue and then calls Redraw, while Draw
 * merely copies the finished frame. The palette control reports to its owner through OnControl at
 * the moment of selection. The picker window reports from its destructor, so closing it is what
 * delivers the answer, and its mode flags and cancelled must be set before then. Its hue and
 * brightness are stored separately and have to change together, since brightness is the hue's
 * offset within a group of five.
 */
#include "windows/HueGumps.h"

#include "config/ConfigOptions.h"
#include "core/Random.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/HuePickTarget.h"
#include "gumps/ThumbGump.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "net/WindowBuilders.h"
#include "render/ArtImage.h"
#include "render/ArtLookup.h"
#include "render/HueManager.h"
#include "render/Spans.h"
#include "windows/GameWindowUtil.h"
#include "world/TileData.h"

#include <algorithm>

namespace huegumps_detail {

// Tested against the item's tile flags in DrawPreview to choose between the partial and the full
// hueing routine.
constexpr uint32_t PARTIAL_HUE_FLAG = 0x40000;
constexpr int NORMAL_CURSOR = 17;
constexpr int PREVIEW_SHIFT_555 = 10;

// Hue rows hold 5-5-5 colours, so they need converting when the frame is 5-6-5.
render::Pixel ForDisplay(render::Pixel p)
{
    return Options::state().Use565 ? render::To565(p) : p;
}

// White depends on the pixel format: 0x7FFF has all colour bits set in 5-5-5, but read as 5-6-5 it
// would lose the top red bit.
render::Pixel White()
{
    return Options::state().Use565 ? render::Pixel(0xFFFF) : render::Pixel(0x7FFF);
}

// The first colour of a hue-table entry (0-based), as the frame stores it.
render::Pixel EntryColour(int entry)
{
    return ForDisplay(render::HueRow(entry)[0]);
}

struct Grid {
    int rows, columns;
};

// Skin gives 64 cells and the hair kinds 48. The rest use the full 50 by 20 grid.
Grid GridOf(int kind)
{
    switch (kind) {
    case CHueControl::SKIN:
        return {8, 8};
    case CHueControl::HAIR:
    case CHueControl::FACIAL_HAIR:
        return {8, 6};
    default:
        return {CHueControl::MAX_ROWS, CHueControl::MAX_COLUMNS};
    }
}

// The general palette's row starts run in fours from a counter f: f + 200, f + 400, f + 800,
// f + 101, then f grows.
int GeneralRowStart(int row)
{
    // Row 5 gives f = 2 and offset 400, so the row starts at 402.
    const int f = 1 + row / 4;
    static constexpr int OFFSETS[4] = {200, 400, 800, 101};
    return f + OFFSETS[row % 4];
}

// Skin and hair values run down the columns, eight to a column, so a step right adds 8. Skin row
// 7, column 7 would be 1064 and is capped, so the last seven cells all hold 1057. Hair ends
// exactly on its cap: 1101 + 7 + 40 = 1148. The general palettes add 5 per column to the row's
// start.
int CellValueOf(int kind, int row, int column)
{
    switch (kind) {
    case CHueControl::SKIN:
        return std::min(1001 + row + 8 * column, 1057);
    case CHueControl::HAIR:
    case CHueControl::FACIAL_HAIR:
        return std::min(1101 + row + 8 * column, 1148);
    default:
        return std::min(GeneralRowStart(row) + 5 * column, 1001);
    }
}

void SendHueResponse(uint32_t serial, uint16_t value, uint16_t hue)
{
    PacketBuffer buffer(16);
    BuildHueResponse(buffer, serial, value, hue);
    SendPacket(buffer);
}

// The arrow callbacks receive a plain CGump, so the kind is checked before the cast. A null or
// different parent gives null and the click does nothing.
CHueGump* Picker(CGump* parent)
{
    return parent && parent->IsHueGump() ? static_cast<CHueGump*>(parent) : nullptr;
}

void DarkerArrow(CGump* parent)
{
    if (CHueGump* picker = Picker(parent))
        picker->Darker();
}

void BrighterArrow(CGump* parent)
{
    if (CHueGump* picker = Picker(parent))
        picker->Brighter();
}

} // namespace huegumps_detail

// --- CHueControl ---------------------------------------------------------------------------------

CHueControl::CHueControl(int px, int py, int w, int h, int k, CGump* owner, int art, bool randomFirst)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0)
{
    name = "hue control";
    kind = k >= SKIN && k <= GENERAL_C ? k : SKIN;
    backgroundArt = art;
    ownerWindow = owner;
    // At least one pixel each way, so the frame and the divisions below never see a zero or
    // negative size.
    width = std::max(w, 1);
    height = std::max(h, 1);
    pitch = width;
    MakeFrame(0, width, height);
    const huegumps_detail::Grid grid = huegumps_detail::GridOf(kind);
    rows = grid.rows;
    columns = grid.columns;
    // Whole-pixel cells, with the remainder halved into margins: a skin palette 130 wide gets 8
    // cells of 16 and a left margin of 1.
    cellWidth = width / columns;
    cellHeight = height / rows;
    marginX = (width % columns) / 2;
    marginY = (height % rows) / 2;
    // The table is filled before the first CellValue call, which indexes it without a bounds
    // check.
    cells.resize(size_t(rows) * size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells[size_t(r) * size_t(columns) + size_t(c)] =
                uint16_t(huegumps_detail::CellValueOf(kind, r, c));
    if (randomFirst) {
        selectedRow = RandomInt(rows);
        selectedColumn = RandomInt(columns);
    }
    // The owner is not notified of this initial choice; it can read it through SelectedHue.
    selectedHue = CellValue(selectedRow, selectedColumn);
    Redraw();
}

void CHueControl::SelectAt(int px, int py)
{
    // A window narrower than its grid has cells 0 wide: every point is the first column.
    const int column = cellWidth > 0 ? (px - marginX) / cellWidth : 0;
    const int row = cellHeight > 0 ? (py - marginY) / cellHeight : 0;
    // Points in the margins or outside the grid fall to the nearest edge cell, which keeps the
    // CellValue lookup in range.
    selectedColumn = std::clamp(column, 0, columns - 1);
    selectedRow = std::clamp(row, 0, rows - 1);
    selectedHue = CellValue(selectedRow, selectedColumn);
    // The selection is complete before the owner hears of it, so OnControl can read the new hue.
    // Redraw still uses this object afterwards, so the owner must not delete the control inside
    // that call.
    if (ownerWindow)
        ownerWindow->OnControl(this);
    Redraw();
}

void CHueControl::Redraw()
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    ClearBitmap(frame);
    int artW = 0, artH = 0;
    render::GumpArt::GetSize(backgroundArt, artW, artH);
    // Art of zero size would make the tiling loops step by 0 and never end.
    if (artW > 0 && artH > 0)
        for (int ty = 0; ty < height; ty += artH)
            for (int tx = 0; tx < width; tx += artW)
                ArtToBitmap(backgroundArt, tx, ty, frame);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int left = marginX + c * cellWidth, top = marginY + r * cellHeight;
            const render::Pixel colour = huegumps_detail::EntryColour(CellValue(r, c));
            for (int y = top; y < top + cellHeight && y < frame.height; ++y)
                for (int x = left; x < left + cellWidth && x < frame.width; ++x)
                    frame.at(x, y) = colour;
        }
    // The mark is one pixel just left of the cell's centre. With cells 8 wide and no margin,
    // column 2 is marked at 16 + 4 - 1 = 19. A control 1 pixel wide gives -1, hence the check
    // before writing.
    const int markX = marginX + selectedColumn * cellWidth + cellWidth / 2 - 1;
    const int markY = marginY + selectedRow * cellHeight + cellHeight / 2;
    if (frame.contains(markX, markY))
        frame.at(markX, markY) = huegumps_detail::White();
}

void CHueControl::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

// A hidden palette takes no hits, so after a click it stays out of the way until visible is set
// again.
bool CHueControl::HitTest(int px, int py)
{
    return visible && px >= 0 && py >= 0 && px < width && py < height;
}

void CHueControl::OnMouseOver(int px, int py)
{
    SelectAt(px, py);
}

void CHueControl::OnLButtonDown(int px, int py)
{
    SelectAt(px, py);
    visible = false;
}

// --- CHueGump ------------------------------------------------------------------------------------

CHueGump::CHueGump(int px, int py, int preview, CGump* owner, const std::string& text, int initialHue)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0)
{
    name = "hue gump";
    previewArt = preview;
    ownerWindow = owner;
    title = text;
    // The clamp keeps the swatch arithmetic in range: (hue - 2) must lie in 0-999 to give a row of
    // 0-9 and a brightness of 0-4.
    selectedHue = std::clamp(initialHue, int(FIRST_HUE), int(LAST_HUE));
    brightness = (selectedHue - FIRST_HUE) % 5;
    int w = 0, h = 0;
    render::GumpArt::GetSize(BACKGROUND_ART, w, h);
    // Without its art the window still holds its controls.
    width = std::max(w, OK_X + 40);
    height = std::max(h, SLIDER_Y + 20);
    pitch = width;
    MakeFrame(0, width, height);

    slider = new CThumbGump(SLIDER_X, SLIDER_Y, false, SLIDER_END, this, THUMB_ART);
    slider->hoverArt = THUMB_HOVER_ART;
    CGumpManager::AddGump(slider, this);
    const struct {
        render::Rect area;
        ButtonCallback step;
    } arrows[] = {{DARKER, huegumps_detail::DarkerArrow}, {BRIGHTER, huegumps_detail::BrighterArrow}};
    for (const auto& arrow : arrows)
        CGumpManager::AddGump(new CButtonGump(arrow.area.left, arrow.area.top, arrow.area.right,
                                              arrow.area.bottom, 0, CButtonGump::PUSH, 0, arrow.step, 0),
                              this);
    // OK only queues the window for deletion; the destructor passes on the hue. The closing check
    // stops a second click from queuing it again.
    okButton = new CButtonGump(
        OK_X, OK_Y, 0, CButtonGump::PUSH, 0,
        [](CGump* parent) {
            if (parent && parent->IsHueGump() && !parent->closing)
                CGumpManager::DeleteLater(parent);
        },
        OK_ART, OK_ART + 1, 0);
    okButton->hoverArt = OK_ART + 2;
    CGumpManager::AddGump(okButton, this);
    PlaceSlider();
    Redraw();
}

// Both results are delivered here, so they go out whichever way the window is destroyed. A picker
// with neither mode flag set reports nothing.
CHueGump::~CHueGump()
{
    if (replyToServer)
        huegumps_detail::SendHueResponse(serial, value, uint16_t(selectedHue));
    // target is a raw pointer, so ownerWindow is tested as the sign that the gump carrying it
    // still exists.
    if (resultToSetting && target && ownerWindow)
        target->SetPickedColor(cancelled ? -1 : selectedHue);
    cancelled = false;
    frames.clear();
}

// Returns null when a picker for this serial is already open, so callers must not rely on getting
// a window. A picker already closing is passed over, and a new one opens beside it.
CHueGump* CHueGump::CHueGump_Server(uint32_t objectSerial, uint16_t echoed, uint16_t graphic)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsHueGump() && static_cast<CHueGump*>(g)->replyToServer &&
            static_cast<CHueGump*>(g)->serial == objectSerial && !g->closing) {
            g->ClampToScreen();
            return nullptr;
        }
    auto* picker = new CHueGump(0, 0, 0, nullptr, std::string(), 3);
    picker->serial = objectSerial;
    picker->value = echoed;
    picker->replyToServer = true;
    picker->showPreview = true;
    picker->previewGraphic = graphic;
    // Hue 3 already gives brightness (3 - 2) % 5 = 1, so the hue stays at 3 here.
    picker->SetBrightness(1);
    picker->x = (CGumpManager::ScreenWidth() - picker->width) / 2;
    picker->y = (CGumpManager::ScreenHeight() - picker->height) / 2;
    CGumpManager::AddGump(picker, nullptr);
    picker->Redraw();
    return picker;
}

CHueGump* CHueGump::OpenForSetting(CGump* row, HuePickTarget* to, int initialHue)
{
    auto* picker = new CHueGump(100, 100, SETTING_PREVIEW_ID, row, std::string(), initialHue);
    picker->title.clear();
    picker->showPreview = true;
    picker->previewGraphic = SETTING_PREVIEW;
    picker->resultToSetting = true;
    picker->target = to;
    CGumpManager::AddGump(picker, nullptr);
    // The constructor drew the frame while showPreview was still false, so it is drawn again with
    // the object.
    picker->Redraw();
    return picker;
}

void CHueGump::PlaceSlider()
{
    if (slider)
        slider->SetPosition(brightness, MAX_BRIGHTNESS);
}

// The edges are inclusive: x = 193 gives 159 / 8 = column 19. Point (50, 45) is column 2, row 1,
// which at brightness 1 is hue 5 * 22 + 1 + 2 = 113. A point outside changes nothing, so a drag
// that leaves the swatches keeps the last choice.
void CHueGump::SelectSwatchAt(int px, int py)
{
    if (px < SWATCH_LEFT || px > SWATCH_RIGHT || py < SWATCH_TOP || py > SWATCH_BOTTOM)
        return;
    const int column = (px - SWATCH_LEFT) / SWATCH_SIZE, row = (py - SWATCH_TOP) / SWATCH_SIZE;
    selectedHue = SwatchHue(column, row, brightness);
    Redraw();
}

// Shifting the hue by the change in level keeps the same swatch: hue 113 at level 1 becomes 116 at
// level 4, still column 2, row 1. The thumb is not moved here, so callers other than the slider
// follow with PlaceSlider.
void CHueGump::SetBrightness(int level)
{
    level = std::clamp(level, 0, int(MAX_BRIGHTNESS));
    selectedHue += level - brightness;
    brightness = level;
    Redraw();
}

void CHueGump::Darker()
{
    if (brightness <= 0)
        return;
    SetBrightness(brightness - 1);
    PlaceSlider();
}

void CHueGump::Brighter()
{
    if (brightness >= MAX_BRIGHTNESS)
        return;
    SetBrightness(brightness + 1);
    PlaceSlider();
}

// Scales the thumb position to 0-4, rounding down: 60 of 100 gives 240 / 100 = 2, and level 4
// needs the very end. An empty range is refused because it is the divisor.
void CHueGump::OnScroll(int position, int range, CGump*)
{
    if (range <= 0)
        return;
    SetBrightness(std::clamp(position, 0, range) * MAX_BRIGHTNESS / range);
}

void CHueGump::Redraw()
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    ClearBitmap(frame);
    ArtToBitmap(BACKGROUND_ART, 0, 0, frame);
    // Table entries are 0-based, one below the hue, so the first swatch's hue of brightness + 2 is
    // entry brightness + 1. Neighbouring swatches are 5 entries apart, ending at entry 1000 for
    // brightness 4.
    int entry = brightness + 1;
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < COLUMNS; ++column, entry += 5) {
            const render::Pixel colour = huegumps_detail::EntryColour(entry);
            const int left = SWATCH_LEFT + column * SWATCH_SIZE, top = SWATCH_TOP + row * SWATCH_SIZE;
            for (int y = top; y < top + SWATCH_SIZE && y < frame.height; ++y)
                for (int x = left; x < left + SWATCH_SIZE && x < frame.width; ++x)
                    frame.at(x, y) = colour;
        }
    // The reverse of SwatchHue: hue 113 gives 111, so row 1 and column 11 / 5 = 2.
    const int column = ((selectedHue - FIRST_HUE) % 100) / 5, row = (selectedHue - FIRST_HUE) / 100;
    const int sx = SWATCH_LEFT + column * SWATCH_SIZE, sy = SWATCH_TOP + row * SWATCH_SIZE;
    const render::Pixel white = huegumps_detail::White();
    // Two crossing strokes of three pixels, meeting at (4, 4) within the swatch.
    for (int i = 0; i < 3; ++i) {
        if (frame.contains(sx + 3 + i, sy + 4))
            frame.at(sx + 3 + i, sy + 4) = white;
        if (frame.contains(sx + 4, sy + 3 + i))
            frame.at(sx + 4, sy + 3 + i) = white;
    }
    if (showPreview)
        DrawPreview(frame);
}

void CHueGump::DrawPreview(render::Bitmap16& frame)
{
    // An out-of-range graphic is clamped to the item art range, and one without a picture falls
    // back to item 0.
    const render::ArtImage* image = render::GetArtItem(ITEM_ART_BASE + std::clamp(previewGraphic, 0, 0x3FFF));
    if (!image)
        image = render::GetArtItem(ITEM_ART_BASE);
    if (!image)
        return;
    const bool use565 = Options::state().Use565;
    // Centres the picture between the right edge of the swatches and that of the window.
    int px = 193 + (width - 193 - image->width()) / 2;
    const int py = height / 2 - image->height() / 2;
    const render::Rect clip{std::max(PREVIEW.left, 0), std::max(PREVIEW.top, 0),
                            std::min<int>(PREVIEW.right, frame.width),
                            std::min<int>(PREVIEW.bottom, frame.height)};
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        return;
    // The hue and draw target are shared renderer state. The early returns all come before they
    // are changed, so the restore at the end covers the remaining path.
    const int previousHue = render::GetCurrentHue();
    render::SetCurrentHue(GumpHueRow(selectedHue));
    if (!use565) {
        px -= huegumps_detail::PREVIEW_SHIFT_555;
        const bool partial =
            TileData::ItemFlags(std::clamp(previewGraphic, 0, 0x3FFF)) & huegumps_detail::PARTIAL_HUE_FLAG;
        render::SetDrawTarget(frame.pixels.data(), frame.width);
        render::DrawArtRuns(partial ? render::RunHuePartial : render::RunHue, image, clip, px, py);
    } else {
        // Hued in 5-5-5 on a scratch picture, then converted pixel by pixel into the frame.
        std::vector<render::Pixel> scratch(frame.pixels.size(), 0);
        render::SetDrawTarget(scratch.data(), frame.width);
        render::DrawArtRuns(render::RunHue, image, clip, px, py);
        // Zero marks a pixel the picture did not touch, so the window background stays there.
        for (size_t i = 0; i < scratch.size(); ++i)
            if (scratch[i])
                frame.pixels[i] = render::To565(scratch[i]);
    }
    // The target must be dropped: it points into this frame or into the scratch picture, which has
    // already been freed.
    render::SetDrawTarget(nullptr, 0);
    render::SetCurrentHue(previousHue);
}

void CHueGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CHueGump::HitTest(int px, int py)
{
    return px >= 0 && py >= 0 && px < width && py < height;
}

void CHueGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    // Capture keeps the drag and the release coming here when the pointer leaves the window. The
    // press then becomes either a swatch pick or a window move, until the button is released.
    CGumpManager::SetCapture(this);
    if (px >= SWATCH_LEFT && px <= SWATCH_RIGHT && py >= SWATCH_TOP && py <= SWATCH_BOTTOM) {
        picking = true;
        SelectSwatchAt(px, py);
        return;
    }
    Shell().SetCursor(huegumps_detail::NORMAL_CURSOR);
    pressX = px;
    pressY = py;
    dragging = true;
}

// Coordinates are relative to the window, so the press point stays fixed while the window moves to
// bring it back under the pointer.
void CHueGump::OnMouseDrag(int px, int py)
{
    if (picking)
        SelectSwatchAt(px, py);
    else if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void CHueGump::OnLButtonUp(int, int)
{
    picking = dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void CHueGump::OnRButtonUp(int, int)
{
    // The server waits for its answer: only OK closes its picker.
    if (replyToServer || closing)
        return;
    // Set before the deletion so that the destructor hands the setting -1 instead of the hue.
    cancelled = true;
    CGumpManager::DeleteLater(this);
}
