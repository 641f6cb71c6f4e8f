/*
 * Shows a chart and turns mouse actions into edits of its course. The constructor limits the chart
 * to the screen, paints frame 0 and adds the two buttons. A press is first only remembered: a drag
 * moves the pin under it or the window, and a lone click adds a pin once the double-click time has
 * passed or the pointer leaves. Edits are sent to the server and applied to the map item's own pin
 * list, and Redraw then rebuilds the whole picture from that list. The land map is read once and
 * shared by all charts.
 */
#include "windows/CourseGump.h"

#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/PressCount.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "windows/GameWindowUtil.h"
#include "world/ContainerObj.h"

#include <algorithm>
#include <cmath>
#include <string>

// The file holds width and height as little-endian 32-bit numbers, then run bytes: the low seven
// bits give a length, the high bit says land. So 0x85 marks five land pixels and 0x05 passes over
// five. Runs may cross row ends. The result is reset first, so a refused file leaves an empty map,
// which DrawDensity skips.
bool ParseChartLandMap(const uint8_t* data, size_t size, ChartLandMap& out)
{
    out = ChartLandMap{};
    if (!data || size < 8) {
        VTReport::warning("Chart: \"%s\" is too short for its size.\n", CCourseGump::LAND_FILE);
        return false;
    }
    const int32_t w = int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                              uint32_t(data[3]) << 24);
    const int32_t h = int32_t(uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 |
                              uint32_t(data[7]) << 24);
    // Every run byte covers at most 127 pixels: a size the file cannot reach is refused.
    const uint64_t pixels = w > 0 && h > 0 ? uint64_t(w) * uint64_t(h) : 0;
    // This test comes before the allocation, so a false header cannot demand huge memory. A file
    // of 1008 bytes has 1000 run bytes, enough for 127000 pixels: 400 x 300 passes, 400 x 400 is
    // refused. The last term caps any map at 67108864 pixels.
    if (pixels == 0 || pixels > uint64_t(size - 8) * 127 || pixels > (uint64_t(1) << 26)) {
        VTReport::warning("Chart: \"%s\" states %d x %d, which its %zu bytes cannot hold.\n",
                          CCourseGump::LAND_FILE, w, h, size);
        return false;
    }
    out.width = w;
    out.height = h;
    out.land.assign(size_t(pixels), 0);
    size_t at = 0;
    for (size_t i = 8; i < size && at < pixels; ++i) {
        // The length is cut to the pixels still open, so the last run cannot write past the map. A
        // file that ends early leaves the rest as not land.
        const size_t count = std::min<size_t>(data[i] & 0x7F, size_t(pixels) - at);
        if (data[i] & 0x80)
            std::fill_n(out.land.begin() + ptrdiff_t(at), count, uint8_t(1));
        at += count;
    }
    return true;
}

namespace coursegump_detail {

struct State {
    bool loaded = false;
    ChartLandMap land;
};

State& state()
{
    static State s;
    return s;
}

const ChartLandMap& Land()
{
    State& s = state();
    // The flag is set before the attempt, so a missing or bad file is reported once and not read
    // again at each redraw.
    if (!s.loaded) {
        s.loaded = true;
        std::vector<uint8_t> bytes;
        if (FileManager::load(CCourseGump::LAND_FILE, bytes))
            ParseChartLandMap(bytes.data(), bytes.size(), s.land);
        else
            VTReport::warning("Chart: \"%s\" could not be read.\n", CCourseGump::LAND_FILE);
    }
    return s.land;
}

CCourseGump* ChartOf(CGump* g)
{
    // The liveness test must come before the virtual call, and the cast is made only after the
    // object itself says it is a course gump.
    return g && gamewin::Live(g) && g->IsCourseGump() ? static_cast<CCourseGump*>(g) : nullptr;
}

void PlotButton(CGump* parent)
{
    if (CCourseGump* chart = ChartOf(parent))
        chart->RequestEditing();
}

void ClearButton(CGump* parent)
{
    if (CCourseGump* chart = ChartOf(parent))
        chart->ClearCourse();
}

render::Pixel ForDisplay(render::Pixel p)
{
    return Options::state().Use565 ? render::To565(p) : p;
}

int Digits(int n)
{
    return int(std::to_string(n).size());
}

} // namespace coursegump_detail

CCourseGump::CCourseGump(int px, int py, int art, CMapObj* map, int left, int top, int right, int bottom,
                         int w, int h)
    : CGump(px, py, nullptr, map, 2, 0, 0)
{
    name = "Course gump";
    gumpArt = art;
    worldLeft = left;
    worldTop = top;
    worldRight = right;
    worldBottom = bottom;
    // The size comes from the shard unchecked: a chart larger than the screen could never be seen
    // whole, and at the message's limit its pixels alone would take gigabytes.
    chartWidth = std::clamp(w, 0, std::max(CGumpManager::ScreenWidth() - 44, 0));
    // 44 and 61 are what the framed window adds around the chart: on an 800 x 600 screen at most
    // 756 x 539 remain. The inner max keeps the upper bound from falling below 0, which std::clamp
    // does not permit.
    chartHeight = std::clamp(h, 0, std::max(CGumpManager::ScreenHeight() - 61, 0));
    if (chartWidth != w || chartHeight != h)
        VTReport::warning("Chart: a size of %d x %d is drawn as %d x %d, the most the screen shows.\n", w, h,
                          chartWidth, chartHeight);
    if (map) {
        map->chartGump = this;
        ownerSerial = map->serial;
    }
    // Only the framed chart grows with the size asked for. Any other art sets the window size
    // itself, while chartWidth and chartHeight still bound where pins may go.
    if (gumpArt == FRAMED_ART) {
        width = chartWidth + 44;
        height = chartHeight + 61;
    } else {
        render::GumpArt::GetSize(gumpArt, width, height);
    }
    pitch = width;
    MakeFrame(0, width, height);
    if (render::Bitmap16* small = MakeFrame(1, 40, 20))
        std::fill(small->pixels.begin(), small->pixels.end(), MINIMISED_FILL);
    clearButton = new CButtonGump(width / 2 - 55, height - 24, 0, CButtonGump::PUSH, 0,
                                  coursegump_detail::ClearButton, CLEAR_ART, CLEAR_ART, 0);
    // Stays hidden until SetEditing(true) shows it.
    clearButton->visible = false;
    CGumpManager::AddGump(clearButton, this);
    plotButton = new CButtonGump(width / 2 - 70, 5, 0, CButtonGump::TOGGLE, 0, coursegump_detail::PlotButton,
                                 PLOT_OFF_ART, PLOT_ON_ART, 0);
    CGumpManager::AddGump(plotButton, this);
    Redraw();
}

CCourseGump::~CCourseGump()
{
    CMapObj* map = Map();
    // The server hears that the editing ends with the window; not while everything is torn down.
    if (editing && map && !CGumpManager::InTeardown())
        SendEdit(SWITCH_EDITING, 0, 0, 0);
    // The back pointer is cleared only if it still names this window, since a later chart of the
    // same map overwrites it in its constructor.
    if (map && map->chartGump == this)
        map->chartGump = nullptr;
    frames.clear();
}

CCourseGump* CCourseGump::Of(CMapObj* map)
{
    if (!map || !gamewin::Live(map))
        return nullptr;
    return coursegump_detail::ChartOf(map->chartGump);
}

CMapObj* CCourseGump::Map() const
{
    // Null unless the owner is a dynamic object and a map item, so each caller here tests the
    // result before using the pins.
    return owner && owner->IsDynamic() && static_cast<CDynamicObj*>(owner.get())->IsMapItem()
               ? static_cast<CMapObj*>(owner.get())
               : nullptr;
}

bool CCourseGump::InChart(int px, int py) const
{
    // The right and bottom edges are exclusive: a chart 400 wide takes x from 24 to 423.
    return px >= CHART_LEFT && px < chartWidth + CHART_LEFT && py >= CHART_TOP &&
           py < chartHeight + CHART_TOP;
}

void CCourseGump::SendEdit(int action, int number, int px, int py)
{
    // The number is a 0-based pin index for INSERT, MOVE and REMOVE; the other actions pass 0.
    CMapObj* map = Map();
    if (!map)
        return;
    PacketBuffer buffer(16);
    BuildMapPinEdit(buffer, map->serial, uint8_t(action), uint8_t(number), px, py);
    SendPacket(buffer);
}

// Counts how many land pixels fall on each chart pixel, then colours each count relative to the
// highest one. Chart pixels without land keep the background.
void CCourseGump::DrawDensity(render::Bitmap16& frame)
{
    const ChartLandMap& land = coursegump_detail::Land();
    if (land.width <= 0 || land.height <= 0 || chartWidth <= 0 || chartHeight <= 0)
        return;
    // World tiles are scaled to land map pixels, in 64 bits so that the product cannot overflow.
    // With a land map 1280 wide, worldLeft 1024 gives 1280 * 1024 / 5120 = 256.
    const int x0 = int(int64_t(land.width) * worldLeft / WORLD_WIDTH);
    const int x1 = int(int64_t(land.width) * worldRight / WORLD_WIDTH);
    const int y0 = int(int64_t(land.height) * worldTop / WORLD_HEIGHT);
    const int y1 = int(int64_t(land.height) * worldBottom / WORLD_HEIGHT);
    // A rectangle of no width still draws: its step counts a width of 1.
    const int64_t xStep = int64_t(chartWidth) * 256 / std::max(x1 - x0, 1);
    // The steps are fixed point with 256 as one. A chart 200 wide over 100 land pixels has a step
    // of 512, so the land pixel 10 from the left edge lands in column 20.
    const int64_t yStep = int64_t(chartHeight) * 256 / std::max(y1 - y0, 1);
    std::vector<uint8_t> density(size_t(chartWidth) * size_t(chartHeight), 0);
    uint8_t highest = 0;
    // The loops are cut to the land map, but offsets are still measured from the uncut x0 and y0,
    // so a rectangle reaching past the world's edge keeps its picture in place.
    for (int my = std::max(y0, 0); my < std::min(y1, land.height); ++my)
        for (int mx = std::max(x0, 0); mx < std::min(x1, land.width); ++mx) {
            if (!land.land[size_t(my) * size_t(land.width) + size_t(mx)])
                continue;
            const int64_t row = (my - y0) * yStep / 256, column = (mx - x0) * xStep / 256;
            if (row < 0 || column < 0 || row >= chartHeight || column >= chartWidth)
                continue;
            uint8_t& d = density[size_t(row) * size_t(chartWidth) + size_t(column)];
            // The count stops at 255, as one more would wrap the byte to 0 and turn the densest
            // spot empty.
            if (d < 255)
                ++d;
            highest = std::max(highest, d);
        }
    // With no land there is nothing to colour, and the division by highest below would be by zero.
    if (highest == 0)
        return;
    const uint16_t* ramp = render::HueRow(DENSITY_HUE_ENTRY);
    for (int row = 0; row < chartHeight; ++row)
        for (int column = 0; column < chartWidth; ++column) {
            const int d = density[size_t(row) * size_t(chartWidth) + size_t(column)];
            if (d == 0 || !frame.contains(CHART_LEFT + column, CHART_TOP + row))
                continue;
            // The densest pixel takes ramp entry 0 and sparser ones higher entries. With highest
            // 4, a count of 4 gives 0 and a count of 1 gives 3 * 31 / 4 = 23.
            frame.at(CHART_LEFT + column, CHART_TOP + row) =
                coursegump_detail::ForDisplay(ramp[(highest - d) * 31 / highest]);
        }
}

// Paints from the back forward: background, compass, lines, pins, marker. It starts from a cleared
// frame, so whatever an earlier drag or marker drew is gone.
void CCourseGump::Redraw()
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& frame = *frames[0].bitmap;
    ClearBitmap(frame);
    if (gumpArt == FRAMED_ART) {
        DrawNinePieceFrame(FRAME_ART, frame, true);
        DrawDensity(frame);
    } else {
        ArtToBitmap(gumpArt, 0, 0, frame);
    }
    int cw = 0, ch = 0;
    render::GumpArt::GetSize(FRAMED_ART, cw, ch);
    ArtToBitmap(FRAMED_ART, width - cw - 26, height - ch - 34, frame);
    CMapObj* map = Map();
    if (!map)
        return;
    const std::vector<CoursePin>& pins = map->pins;
    const render::Pixel white = coursegump_detail::ForDisplay(LINE_COLOUR);
    for (size_t i = 1; i < pins.size(); ++i)
        if (!(moving && joinHidden && int(i) == movingIndex))
            render::BitmapDrawLine(pins[i - 1].x, pins[i - 1].y, pins[i].x, pins[i].y, white, frame);
    for (size_t i = 0; i < pins.size(); ++i)
        DrawPin(frame, int(i));
    if (markerShown) {
        int pw = 0, ph = 0;
        render::GumpArt::GetSize(PIN_ART, pw, ph);
        ArtToBitmap(PIN_ART, markerX - pw / 2, markerY - ph / 2, frame, render::SpanBlendHalf);
    }
}

void CCourseGump::DrawPin(render::Bitmap16& frame, int index)
{
    CMapObj* map = Map();
    // OnMouseDrag relies on this check, as it passes a neighbour index that can be -1 or one past
    // the end.
    if (!map || index < 0 || index >= int(map->pins.size()))
        return;
    const CoursePin pin = map->pins[size_t(index)];
    int pw = 0, ph = 0;
    render::GumpArt::GetSize(PIN_ART, pw, ph);
    // A pin on the chart's last column is drawn one pixel further left; its stored position does
    // not change.
    const int pinX = pin.x - (pin.x == chartWidth + 23 ? 1 : 0);
    ArtToBitmap(PIN_ART, pinX - pw / 2, pin.y - ph / 2, frame);
    const std::string number = std::to_string(index + 1);
    const int digits = coursegump_detail::Digits(index + 1);
    // The number stands left of the pin unless too little room is left there. A one-digit pin at x
    // 30 is below 31, so its number starts at 35; a two-digit pin at x 47 has just enough room and
    // its number starts at 15.
    const int numberX = pin.x < 16 * digits + 15 ? pin.x + 5 : pin.x - 16 * digits;
    render::FontManager::Drawstring(numberX, pin.y - 5, 3, 0, number.c_str(), frame.pixels.data(),
                                    frame.width, render::Rect{0, 0, frame.width, frame.height});
}

void CCourseGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CCourseGump::HitTest(int px, int py)
{
    // Pixels of value 0 count as holes, so the mouse misses the window there. The bounds test must
    // come first, as it guards the pixel read.
    return InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

int CCourseGump::PinAt(int px, int py) const
{
    CMapObj* map = Map();
    if (!map)
        return -1;
    int pw = 0, ph = 0;
    render::GumpArt::GetSize(PIN_ART, pw, ph);
    int found = -1;
    // The search runs on after a match, so among overlapping pins the one drawn on top is found.
    for (size_t i = 0; i < map->pins.size(); ++i)
        if (std::abs(map->pins[i].x - px) <= pw / 2 && std::abs(map->pins[i].y - py) <= ph / 2)
            found = int(i);
    return found;
}

int CCourseGump::NearestLine(int px, int py) const
{
    CMapObj* map = Map();
    if (!map)
        return -1;
    int best = -1;
    double bestDistance = LINE_NEAR;
    for (size_t i = 1; i < map->pins.size(); ++i) {
        const CoursePin a = map->pins[i - 1], b = map->pins[i];
        // A cheap box test drops far lines before the square root.
        if (px < std::min(a.x, b.x) - 9 || px > std::max(a.x, b.x) + 9 || py < std::min(a.y, b.y) - 9 ||
            py > std::max(a.y, b.y) + 9)
            continue;
        const double dx = b.x - a.x, dy = b.y - a.y;
        // At least 1, so that two pins on the same spot do not divide by zero.
        const double length = std::max(std::sqrt(dx * dx + dy * dy), 1.0);
        // The position along the line, 0 at a and 1 at b. For a (100,100), b (200,100) and the
        // point (150,107) it is 0.5, and the distance below comes to 700 / 100 = 7, near enough to
        // count.
        const double along = ((px - a.x) * dx + (py - a.y) * dy) / (length * length);
        if (along < 0 || along > 1)
            continue;
        const double distance = std::fabs((px - a.x) * dy - (py - a.y) * dx) / length;
        // Strictly less, so of two equally near lines the earlier one stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i) - 1;
        }
    }
    return best;
}

void CCourseGump::AddPinAt(int px, int py)
{
    CMapObj* map = Map();
    if (!map || !editing || int(map->pins.size()) >= MAX_PINS || !InChart(px, py))
        return;
    const int line = NearestLine(px, py);
    if (line >= 0) {
        const CoursePin a = map->pins[size_t(line)], b = map->pins[size_t(line) + 1];
        const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        SendEdit(INSERT, line + 1, mx, my);
        map->EditPins(INSERT, uint8_t(line + 1), int16_t(mx), int16_t(my));
    } else {
        SendEdit(APPEND, 0, px, py);
        map->EditPins(APPEND, 0, int16_t(px), int16_t(py));
    }
    markerShown = false;
    Redraw();
}

void CCourseGump::SetEditing(bool allowed)
{
    // RequestEditing only sends a message; the flag and the buttons change here.
    editing = allowed;
    if (plotButton) {
        plotButton->currentFrame = allowed ? 1 : 0;
        // Centred again for each state, because the two button pictures may differ in width.
        plotButton->x = width / 2 - render::GumpArt::GetWidth(allowed ? PLOT_ON_ART : PLOT_OFF_ART) / 2;
    }
    if (clearButton)
        clearButton->visible = allowed;
    if (!allowed)
        markerShown = false;
    Redraw();
}

void CCourseGump::RequestEditing()
{
    SendEdit(SWITCH_EDITING, 0, 0, 0);
}

void CCourseGump::ClearCourse()
{
    SendEdit(CLEAR, 0, 0, 0);
    if (CMapObj* map = Map())
        map->EditPins(CLEAR, 0, 0, 0);
    Redraw();
}

void CCourseGump::OnMouseOver(int px, int py)
{
    Shell().SetCursor(17);
    CMapObj* map = Map();
    if (!editing || !map || int(map->pins.size()) >= MAX_PINS || moving)
        return;
    const bool was = markerShown;
    // A pin under the pointer wins over a line, since a press there takes hold of the pin.
    const int line = PinAt(px, py) >= 0 ? -1 : NearestLine(px, py);
    markerShown = line >= 0;
    if (markerShown) {
        // The same midpoint AddPinAt would use, so the marker shows where the new pin would go.
        markerX = (map->pins[size_t(line)].x + map->pins[size_t(line) + 1].x) / 2;
        markerY = (map->pins[size_t(line)].y + map->pins[size_t(line) + 1].y) / 2;
    }
    // The extra case is the move on which the marker vanishes: one more redraw wipes it off.
    if (markerShown || was)
        Redraw();
}

void CCourseGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    pressX = px;
    pressY = py;
    buttonDown = true;
    movingWindow = false;
    CGumpManager::SetCapture(this);
    // A clickState of 1 is a click still waiting to be resolved; 2 is a double click, dropped at
    // release.
    CountPressWithinDoubleClickTime(clickState, clickTime);
    // Without editing no pin is ever held, so a drag can only move the window.
    pressedPin = editing ? PinAt(px, py) : -1;
}

void CCourseGump::StartMove()
{
    CMapObj* map = Map();
    // The index dates from the press, so it is checked against the list as it is now.
    if (!map || pressedPin < 0 || pressedPin >= int(map->pins.size()))
        return;
    // This state must be set before Redraw, which reads it. Clearing clickState keeps the hover
    // tick from also treating the press as a click. The removal is local: the server hears nothing
    // until EndMove.
    moving = true;
    clickState = 0;
    movingIndex = pressedPin;
    joinHidden = true;
    // The pin leaves the course while it moves; its neighbours' line shows where it would go.
    map->EditPins(REMOVE, uint8_t(movingIndex), 0, 0);
    Redraw();
}

void CCourseGump::OnMouseDrag(int px, int py)
{
    if (!buttonDown)
        return;
    // A shift of 4 pixels still counts as a click; the fifth starts the move.
    if (!moving && pressedPin >= 0 &&
        (std::abs(px - pressX) > DRAG_DISTANCE || std::abs(py - pressY) > DRAG_DISTANCE))
        StartMove();
    if (moving) {
        // Outside the chart the neighbours are joined again, a preview of the course if the pin
        // were dropped there.
        joinHidden = InChart(px, py);
        Redraw();
        CMapObj* map = Map();
        if (!map || !InChart(px, py) || frames.empty() || !frames[0].bitmap)
            return;
        render::Bitmap16& frame = *frames[0].bitmap;
        // Inside the chart the two neighbours reach for the pointer with see-through lines, which
        // pass under their pins and numbers.
        const int neighbours[] = {movingIndex - 1, movingIndex};
        // With the moved pin out of the list, these are the pins before and after it. A moved
        // first or last pin has only one neighbour, hence the range test.
        for (int n : neighbours)
            if (n >= 0 && n < int(map->pins.size()))
                render::BitmapDrawBlendLine(map->pins[size_t(n)].x, map->pins[size_t(n)].y, px, py, frame);
        for (int n : neighbours)
            DrawPin(frame, n);
        return;
    }
    if (pressedPin < 0) {
        // Past the click's slop the press drags the window, and it is a click no more: it adds no pin.
        if (!movingWindow &&
            (std::abs(px - pressX) > DRAG_DISTANCE || std::abs(py - pressY) > DRAG_DISTANCE)) {
            movingWindow = true;
            clickState = 0;
        }
        if (movingWindow)
            MoveBy(px - pressX, py - pressY, true, nullptr, true);
    }
}

void CCourseGump::EndMove(int px, int py)
{
    CMapObj* map = Map();
    moving = false;
    joinHidden = false;
    if (map) {
        // Inside the chart the pin returns under its old index and keeps its number. The server
        // gets one MOVE, while the local list needs an INSERT because StartMove took the pin out.
        // Outside, only the server still has to remove it.
        if (InChart(px, py)) {
            SendEdit(MOVE, movingIndex, px, py);
            map->EditPins(INSERT, uint8_t(movingIndex), int16_t(px), int16_t(py));
        } else {
            SendEdit(REMOVE, movingIndex, 0, 0);
        }
    }
    movingIndex = -1;
    pressedPin = -1;
    Redraw();
}

void CCourseGump::OnLButtonUp(int px, int py)
{
    buttonDown = false;
    movingWindow = false;
    CGumpManager::ReleaseCaptureOf(this);
    // Checked before the click count, so a finished move never adds a pin as well.
    if (moving) {
        EndMove(px, py);
        return;
    }
    if (clickState == 2) {
        // A double click adds nothing.
        clickState = 0;
    }
    pressedPin = -1;
}

void CCourseGump::OnHoverTick()
{
    // The wait leaves time for a second press, which would make this a double click.
    if (clickState != 1 || TickDiff(GetTime(), clickTime) < Shell().DoubleClickTime())
        return;
    ResolvePress();
}

void CCourseGump::OnMouseLeave()
{
    if (clickState == 1)
        ResolvePress();
    CGump::OnMouseLeave();
}

void CCourseGump::ResolvePress()
{
    // Cleared first, so that the next tick cannot resolve the same press twice.
    clickState = 0;
    if (buttonDown) {
        // Held on a pin: the pin moves.
        if (pressedPin >= 0 && !moving)
            StartMove();
        return;
    }
    // The pin goes where the press was, not where the pointer has drifted since. AddPinAt itself
    // refuses when editing is off.
    AddPinAt(pressX, pressY);
}

void CCourseGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    // Deletion is put off because this handler still runs inside the window.
    if (!closing)
        CGumpManager::DeleteLater(this);
}
