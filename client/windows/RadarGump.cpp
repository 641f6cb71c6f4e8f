/*
 * Builds a map image of the cells around the player and lays it, turned by 45 degrees, into a copy
 * of the window's art. Render works in stages that share `map` and `depth`: land, then statics,
 * then objects, a later stage taking a cell unless it lies lower there. Rotate puts the finished
 * image into the art and lights the blinking dot. Update repeats the check for changes and keeps
 * the dot blinking, while the mouse handlers drag, swap or close the window. The colour table is
 * shared between radars and has to be loaded before the first Render.
 */
#include "windows/RadarGump.h"

#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datafiles/DefTables.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/PressCount.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/GraphicManager.h"
#include "render/HueManager.h"
#include "render/ShadeTable.h"
#include "windows/GameWindowUtil.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace radargump_detail {

struct State {
    // 5-5-5 colours: land by tile id, then items from 0x4000 + graphic.
    std::vector<uint16_t> colours = std::vector<uint16_t>(CRadarGump::COLOUR_ENTRIES, 0);
};

State& state()
{
    static State s;
    return s;
}

// Clears the table before reading, so a file that can't be opened leaves zeros instead of the
// colours of an earlier load. Each new radar calls this, and the table outlives the window.
void LoadColours()
{
    State& s = state();
    std::fill(s.colours.begin(), s.colours.end(), uint16_t(0));
    std::vector<uint8_t> bytes;
    if (!FileManager::load(CRadarGump::COLOUR_FILE, bytes)) {
        VTReport::error("CRadarGump::CRadarGump: cannot open file ''.\n");
        return;
    }
    // A short file colours what it holds; the rest stays dark.
    const size_t entries = std::min(bytes.size() / 2, s.colours.size());
    for (size_t i = 0; i < entries; ++i)
        s.colours[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

uint16_t Colour(int index)
{
    return state().colours[size_t(index) & 0xFFFF];
}

// The art alternatives table picks the graphic the world shows for an id.
uint16_t Alternative(uint16_t id)
{
    const ArtTable* table = DefTables::Get(DefTables::Art);
    return table && table->HasEntry(id) ? table->GetAlternative(id, 0) : id;
}

bool Use565()
{
    return Options::state().Use565;
}

} // namespace radargump_detail

// The frames and the colours must be ready before the closing Render, because Rotate gives up when
// frame 0 has no bitmap. The remembered cell starts at -1, which a player position of 0 or more
// never matches, so the first Render does its work.
CRadarGump::CRadarGump(int px, int py, int art) : CGump(px, py, nullptr, nullptr, 2, 0, 0)
{
    using namespace radargump_detail;
    name = "radar gump";
    gumpArt = art;
    artId = art;
    keyColour = Use565() ? KEY_COLOUR_565 : KEY_COLOUR_555;
    CGumpManager::SetSlot(GumpSlot::Radar, this);
    render::GumpArt::GetSize(gumpArt, width, height);
    // At least 2 pixels a side makes both halves below at least 1, so the map image is never
    // empty.
    width = std::max(width, 2);
    height = std::max(height, 2);
    pitch = width;
    mapWidth = width / 2;
    mapHeight = height / 2;
    map.assign(size_t(mapWidth) * size_t(mapHeight), 0);
    depth.assign(map.size(), 0);
    if (render::Bitmap16* small = MakeFrame(1, 40, 20))
        std::fill(small->pixels.begin(), small->pixels.end(), MINIMISED_FILL);
    if (render::Bitmap16* picture = MakeFrame(0, width, height))
        ArtToBitmap(gumpArt, 0, 0, *picture);
    if (CPlayerMobile* player = gamewin::Player()) {
        left = player->locX - mapWidth / 2;
        top = player->locY - mapHeight / 2;
    }
    LoadColours();
    Render();
}

CRadarGump::~CRadarGump()
{
    // On a swap of sizes the new radar takes the slot while the old one still waits to be deleted.
    // Clearing the slot without this test would lose the new window.
    if (CGumpManager::GetSlot(GumpSlot::Radar) == this)
        CGumpManager::SetSlot(GumpSlot::Radar, nullptr);
}

CRadarGump* CRadarGump::Current()
{
    CGump* g = CGumpManager::GetSlot(GumpSlot::Radar);
    return g && gamewin::Live(g) && g->IsRadarGump() && !g->closing ? static_cast<CRadarGump*>(g) : nullptr;
}

CRadarGump* CRadarGump::Open(int gumpId)
{
    int art = gumpId == LARGE_ART ? LARGE_ART : SMALL_ART;
    int px = 0, py = 0;
    CRadarGump* old = Current();
    if (old) {
        // Opening it again swaps the size, in the same place.
        art = old->mapWidth > SMALL_HALF_WIDTH_LIMIT ? SMALL_ART : LARGE_ART;
        px = old->x;
        py = old->y;
        // The old one may be the caller (its double click): it goes at the next safe point.
        CGumpManager::DeleteLater(old);
    }
    auto* radar = new CRadarGump(px, py, art);
    CGumpManager::AddGump(radar, nullptr);
    if (old)
        radar->ClampToScreen();
    return radar;
}

void CRadarGump::Close()
{
    if (CRadarGump* radar = Current())
        CGumpManager::DeleteLater(radar);
}

render::Pixel CRadarGump::MapPixel(int column, int row) const
{
    if (column < 0 || row < 0 || column >= mapWidth || row >= mapHeight)
        return 0;
    return map[size_t(row) * size_t(mapWidth) + size_t(column)];
}

// The order matters: bright white is replaced before shading, the low bit is set after it, and the
// change of format comes last. The bit keeps a black 5-5-5 result from being 0, which HitTest
// takes for a hole in the window.
render::Pixel CRadarGump::Finish(uint16_t colour, int light) const
{
    if (colour == 0x7FFF)
        colour = render::GraphicManager::RGBToPixel(243, 243, 243);
    render::ShadeTable::Build();
    const render::Pixel lit = render::Pixel(render::ShadePixel(colour & 0x7FFF, light) | 1);
    return radargump_detail::Use565() ? render::To565(lit) : lit;
}

uint16_t CRadarGump::ItemColour(int graphic, uint16_t hue) const
{
    const uint16_t own = radargump_detail::Colour(graphic);
    if (hue == 0)
        return own;
    // A hued item takes the matching shade of its hue: the low bits of its own radar colour pick
    // one of sixteen steps from the hue's sixth colour.
    return render::HueRow(int(hue) - 1)[5 + (own & 15)];
}

void CRadarGump::PutObject(int cellX, int cellY, int z, int graphic, uint16_t hue, int light)
{
    const int column = cellX - left, row = cellY - top;
    if (column < 0 || row < 0 || column >= mapWidth || row >= mapHeight)
        return;
    const size_t at = size_t(row) * size_t(mapWidth) + size_t(column);
    // An equal height passes, so of two things at the same z the later one shows. Depth starts as
    // the land's z, which hides what lies under the ground: over land at 10, a static at 5 is
    // dropped and one at 10 is drawn.
    if (z < depth[at])
        return;
    depth[at] = int8_t(z);
    const int index = radargump_detail::Alternative(uint16_t(ITEM_COLOURS + (graphic & 0x3FFF)));
    map[at] = Finish(ItemColour(index, hue), light);
}

void CRadarGump::DrawLand(bool beyondWrap, int light)
{
    const int facet = MapManager::Facet();
    const int wrap = GetMapRWRAPByFacet(facet), mapW = GetMapWidthByFacet(facet),
              mapH = GetMapHeightByFacet(facet);
    const int blocksPerColumn = std::max(mapH / 8, 1);
    uint8_t block[MapManager::MAP_BLOCK_SIZE] = {};
    int32_t held = -1;
    bool haveBlock = false;
    // A missing block keeps the colour of the cell before it.
    uint16_t tile = 0;
    int8_t z = 0;
    for (int row = 0; row < mapHeight; ++row)
        for (int column = 0; column < mapWidth; ++column) {
            int cx = left + column, cy = top + row;
            const size_t at = size_t(row) * size_t(mapWidth) + size_t(column);
            if (beyondWrap) {
                if (cx < wrap || cx >= mapW || cy < 0 || cy > mapH) {
                    map[at] = keyColour;
                    continue;
                }
            } else if (wrap > 0 && mapH > 0) {
                cx = WrapFacetCoordinate(cx, wrap);
                cy = WrapFacetCoordinate(cy, mapH);
            }
            if (cx >= 0 && cy >= 0) {
                // Blocks are numbered down each column of the map. With mapH 4096 there are 512 to
                // a column, so cell (17, 10) lies in block 2 * 512 + 1 = 1025.
                const int32_t number = int32_t(cx / 8) * blocksPerColumn + cy / 8;
                if (number != held) {
                    held = number;
                    haveBlock = MapManager::GetMapBlock(number, block);
                }
                if (haveBlock) {
                    // Four bytes precede the 64 cells of three bytes each, stored row by row. Cell
                    // (17, 10) is column 1 of row 2 in its block: 4 + (2 * 8 + 1) * 3 = 55.
                    const uint8_t* cell = block + 4 + ((cy % 8) * 8 + cx % 8) * 3;
                    tile = uint16_t(cell[0] | cell[1] << 8);
                    z = int8_t(cell[2]);
                }
            }
            const uint16_t shown = radargump_detail::Alternative(tile);
            depth[at] = z;
            // The key colour marks a cell with no land to show. Rotate copies it over a pixel of
            // that same colour, so the art looks untouched there.
            map[at] = shown == VOID_LAND || shown >= ITEM_COLOURS
                          ? keyColour
                          : Finish(radargump_detail::Colour(shown), light);
        }
}

void CRadarGump::DrawStatics(bool beyondWrap, int light)
{
    const int facet = MapManager::Facet();
    const int blocksPerRow = GetMapWidthByFacet(facet) / 8, blocksPerColumn = GetMapHeightByFacet(facet) / 8;
    const int firstX = std::max(0, left / 8), lastX = std::min(blocksPerRow - 1, left / 8 + mapWidth / 8);
    const int firstY = std::max(0, top / 8), lastY = std::min(blocksPerColumn - 1, top / 8 + mapHeight / 8);
    for (int bx = firstX; bx <= lastX; ++bx) {
        // Blocks from the two sides of the wrap are not drawn together. Block 639 starts at 5112
        // and counts as the main part; block 640 starts at 5120 and counts as beyond.
        if ((bx * 8 > WRAP_STATICS_EDGE) != beyondWrap)
            continue;
        for (int by = firstY; by <= lastY; ++by) {
            const std::vector<uint8_t> run = MapManager::GetStaticsBlock(bx * blocksPerColumn + by);
            for (size_t at = 0; at + MapManager::STATIC_RECORD_SIZE <= run.size();
                 at += MapManager::STATIC_RECORD_SIZE) {
                const uint8_t* r = run.data() + at;
                uint16_t graphic = uint16_t(r[0] | r[1] << 8);
                // The world reads an id past the item table as graphic 1; so does the radar.
                if (graphic >= ITEM_COLOURS)
                    graphic = 1;
                PutObject(bx * 8 + (r[2] & 7), by * 8 + (r[3] & 7), int8_t(r[4]), graphic,
                          uint16_t(r[5] | r[6] << 8), light);
            }
        }
    }
}

void CRadarGump::DrawDynamics(int light)
{
    for (CDynamicObj* obj = CObjectManager::state().lists.dynamicObjects.head; obj; obj = obj->nextDynamic) {
        // Items inside containers lie at window pixels, not at cells.
        if (!gamewin::Live(obj) || obj->container)
            continue;
        PutObject(obj->locX, obj->locY, obj->locZ, obj->graphic, obj->hue, light);
    }
}

void CRadarGump::Render()
{
    CPlayerMobile* player = gamewin::Player();
    const int px = player ? player->locX : 0, py = player ? player->locY : 0;
    const int global = CObjectManager::GlobalLight(), facet = MapManager::Facet();
    // An unchanged view returns before `renderTime` is set. Once the interval has passed, each
    // Update therefore asks again, and the player's next step is drawn without a new wait.
    if (px == lastX && py == lastY && global == lastLight && facet == lastFacet)
        return;
    lastX = px;
    lastY = py;
    lastLight = global;
    lastFacet = facet;
    left = px - mapWidth / 2;
    top = py - mapHeight / 2;
    std::fill(map.begin(), map.end(), render::Pixel(0));
    std::fill(depth.begin(), depth.end(), int8_t(0));
    const bool beyondWrap = px >= GetMapRWRAPByFacet(facet);
    // Personal light takes away from the darkness: global 20 with personal 5 shades at 15. A
    // negative result and a ghost both give 0, and 31 is the upper limit.
    int light = global - (player ? player->personalLight : 0);
    if (light < 0 || (player && player->IsGhost()))
        light = 0;
    light = std::min(light, 31);
    DrawLand(beyondWrap, light);
    DrawStatics(beyondWrap, light);
    DrawDynamics(light);
    renderTime = GetTime();
    Rotate();
}

void CRadarGump::Rotate()
{
    if (frames.empty() || !frames[0].bitmap)
        return;
    render::Bitmap16& picture = *frames[0].bitmap;
    ArtToBitmap(gumpArt, 0, 0, picture);
    // The picture was drawn anew: the dot's old colour is gone with it.
    savedCentre.reset();
    // A step along a map row goes one pixel right and down; a new map row starts one pixel left
    // and down. With width 200 the first row starts at (99, 0), so its column 1 goes to (100, 1)
    // and, on the second pass, to (100, 2).
    int c = width / 2 - 1, r = 0, source = 0;
    for (int pass = 1; pass <= height && source < mapHeight; ++pass) {
        for (int j = 1; j < mapWidth && picture.contains(c + j, r + j); ++j) {
            render::Pixel& p = picture.at(c + j, r + j);
            if (p == keyColour)
                p = map[size_t(source) * size_t(mapWidth) + size_t(j)];
        }
        // Each map row fills two neighbouring diagonals, so the diamond has no gaps.
        if (pass % 2 == 1) {
            ++r;
        } else {
            --c;
            ++source;
        }
    }
    // A count past BLINK_TICKS makes the call below act at once. With no saved pixel it lights the
    // dot, so a fresh picture starts with the dot shown.
    blinkCount = 100;
    BlinkPlayerDot();
}

void CRadarGump::UpdateIfDue()
{
    if (TickDiff(GetTime(), renderTime) >= RENDER_INTERVAL)
        Render();
}

void CRadarGump::BlinkPlayerDot()
{
    if (++blinkCount <= BLINK_TICKS)
        return;
    blinkCount = 0;
    if (frames.empty() || !frames[0].bitmap || !frames[0].bitmap->contains(width / 2, height / 2))
        return;
    render::Pixel& centre = frames[0].bitmap->at(width / 2, height / 2);
    // A saved pixel means the dot is lit now, and putting it back turns the dot off. Otherwise the
    // map's colour is kept before white covers it.
    if (savedCentre) {
        centre = *savedCentre;
        savedCentre.reset();
    } else {
        savedCentre = centre;
        centre = radargump_detail::Use565() ? 0xFFFF : 0x7FFF;
    }
}

void CRadarGump::Update()
{
    UpdateIfDue();
    BlinkPlayerDot();
}

void CRadarGump::Draw(const render::Rect& dirty)
{
    BlitCurrentBitmap(dirty);
}

bool CRadarGump::HitTest(int px, int py)
{
    return InsideCurrentBitmap(px, py) && CurrentBitmap()->at(px, py) != 0;
}

void CRadarGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    CountPressWithinDoubleClickTime(clickState, clickTime);
    buttonDown = true;
    dragged = false;
    pressX = px;
    pressY = py;
    CGumpManager::SetCapture(this);
}

void CRadarGump::OnMouseDrag(int px, int py)
{
    Shell().SetCursor(17);
    if (!buttonDown)
        return;
    if (!dragged && (std::abs(px - pressX) > DRAG_DISTANCE || std::abs(py - pressY) > DRAG_DISTANCE))
        dragged = true;
    if (!dragged)
        return;
    const int w = IsMinimized() ? minWidth : width, h = IsMinimized() ? minHeight : height;
    const int sw = CGumpManager::ScreenWidth(), sh = CGumpManager::ScreenHeight();
    // Pointer positions are relative to the window, so the offset from the press point is the
    // distance still to move: at x 100, pressed at 10 and now at 17, the window goes to 107.
    int nx = x + px - pressX, ny = y + py - pressY;
    nx = std::min(std::max(nx, KEEP_ON_SCREEN - w), sw - KEEP_ON_SCREEN);
    ny = std::min(std::max(ny, KEEP_ON_SCREEN - h), sh - KEEP_ON_SCREEN);
    MoveTo(nx, ny, true, nullptr, false);
}

void CRadarGump::OnLButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    buttonDown = false;
    // Decided before the flags are reset below. A second press that turned into a drag also clears
    // the count, so it can't complete a double click later.
    const bool swap = clickState == 2 && !dragged;
    if (clickState == 2)
        clickState = 0;
    dragged = false;
    if (swap)
        CGumpManager::OpenGump(nullptr, LARGE_ART, nullptr, false, false);
}

void CRadarGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    if (!closing)
        CGumpManager::DeleteLater(this);
}
