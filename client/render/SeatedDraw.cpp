/*
 * Draws, measures and hit-tests a mobile sitting on a seat item. IsSeated finds the seat and
 * leaves it in the shared state, where the facing, the vertical offset and the front strip are
 * read from, so it must have returned true for the same mobile before the other Seated functions
 * run. SetUp then picks facing, anchor and body frame, ComposeSeated paints body and worn items
 * upright into one composite, and PlaceComposite sets its world position. A remap table chosen by
 * facing bends that picture as it is read, for the screen and for picking alike.
 */
#include "render/SeatedDraw.h"

#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DefTables.h"
#include "render/AnimLookup.h"
#include "render/ArtImage.h"
#include "render/BodyTables.h"
#include "render/DrawManager.h"
#include "render/HueManager.h"
#include "render/MobileAnim.h"
#include "render/MobileDraw.h"
#include "render/ObjectDraw.h"
#include "world/BodyConversion.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <cstring>

using namespace mobileanim;

namespace {

// One bit per even facing, in the order MaskBit computes: facing 6 is bit 3, value 8. IDLE is
// combined with them for seats that count only while the mobile is idle.
constexpr int F0 = 1, F2 = 2, F4 = 4, F6 = 8, IDLE = SkipDrawHandler::IDLE_ONLY;
constexpr int GREY_HUE = 995;

// The facing bits limit how the sitter can be turned. Graphic 2862 allows facing 4 alone, so its
// sitter faces 4 whatever the mobile's direction; 1113 allows 0 and 4. FindSeat returns the first
// match, so a graphic should have one row.
constexpr SeatRow SEATS[] = {
    {2862, F4, 6, 6, 0},          {2863, F2, 6, 6, 0},          {2894, F2, 0, 0, 0},
    {2895, F4, 0, 0, 0},          {2898, F2, 0, 0, 0},          {2899, F4, 0, 0, 0},
    {2902, F2, 4, 4, 0},          {2903, F4, 4, 4, 0},          {2906, F2, 8, 8, 0},
    {2907, F4, 8, 8, 0},          {4632, F4, 4, 4, 0},          {4633, F2, 4, 4, 0},
    {2896, F0, 0, 0, 1},          {2897, F6, 0, 0, 1},          {2900, F0, 0, 0, 1},
    {2901, F6, 0, 0, 1},          {2904, F6, 0, 8, 1},          {2905, F0, 0, 8, 1},
    {2908, F0, 0, 8, 1},          {2909, F6, 0, 8, 1},          {4634, F0, 0, 8, 3},
    {4635, F6, 0, 8, 3},          {2866, F4, 0, 0, 0},          {2867, F2, 0, 0, 0},
    {5415, F2, 0, 0, 0},          {1113, F0 | F4, 2, 2, 0},     {1114, F2 | F6, 2, 2, 0},
    {1115, F0 | F4, 2, 2, 0},     {1116, F2 | F6, 2, 2, 0},     {2860, F2 | F6, 2, 2, 0},
    {2861, F0 | F4, 2, 2, 0},     {15871, F0 | F4, 2, 2, 0},    {15872, F2 | F6, 2, 2, 0},
    {2911, F2 | F6, 3, 14, 0},    {2912, F2 | F6, 3, 14, 0},    {2913, F2 | F6, 3, 14, 0},
    {2914, F2 | F6, 3, 10, 0},    {2915, F2 | F6, 3, 10, 0},    {2916, F2 | F6, 3, 10, 0},
    {2917, F0 | F4, 3, 10, 0},    {2918, F0 | F4, 3, 10, 0},    {2919, F0 | F4, 3, 10, 0},
    {2920, F0 | F4, 3, 10, 0},    {2921, F0 | F4, 3, 10, 0},    {2922, F0 | F4, 3, 10, 0},
    {2961, F4, 6, 6, 0},          {2962, F4, 6, 6, 0},          {2963, F2, 6, 6, 0},
    {2964, F2, 6, 6, 0},          {7623, F2 | F6, 3, 10, 0},    {7624, F2 | F6, 3, 10, 0},
    {7625, F2 | F6, 3, 10, 0},    {7626, F0 | F4, 3, 10, 0},    {7627, F0 | F4, 3, 10, 0},
    {7628, F0 | F4, 3, 10, 0},    {7629, F2 | F6, 3, 10, 0},    {7630, F2 | F6, 3, 10, 0},
    {7631, F2 | F6, 3, 10, 0},    {7632, F0 | F4, 3, 10, 0},    {7633, F0 | F4, 3, 10, 0},
    {7634, F2 | F6, 3, 10, 0},    {4604, F0 | F2 | F4 | F6, 2, 7, 0}, {2602, F0 | F2 | F4 | F6, -4, -4, 0},
    {2603, F0 | F2 | F4 | F6, -8, -8, 0}, {3315, F2 | F6 | IDLE, 2, 8, 0}, {3316, F2 | F6 | IDLE, 2, 8, 0},
    {3318, F0 | F4 | IDLE, 2, 8, 0}, {3319, F0 | F4 | IDLE, 2, 8, 0}, {6001, F0 | F2 | F4 | F6 | IDLE, 0, 0, 0},
    {6006, F0 | F2 | F4 | F6 | IDLE, 0, 0, 0}, {6009, F0 | F2 | F4 | F6 | IDLE, 0, 0, 0},
};
static_assert(std::size(SEATS) == 71);

// Layers from bottom to top: a later one is painted over an earlier one. ComposeSeated starts at
// position 1, so the leading 25 is not used there. The four orders differ in where layers 1, 2, 6,
// 20 and 21 stand; the front order puts 20 beneath the other worn layers.
constexpr uint8_t SEATED_BACK[25] = {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 2, 21, 20, 6};
constexpr uint8_t SEATED_RIGHT[25] = {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 2, 6};
constexpr uint8_t SEATED_FRONT[25] = {25, 20, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21};
constexpr uint8_t SEATED_LEFT[25] = {25, 5, 4, 3, 24, 19, 13, 8, 9, 14, 15, 7, 23, 17, 22, 12, 10, 11, 16, 18, 1, 21, 20, 6, 2};

const uint8_t* SeatedLayerOrder(int facing)
{
    switch (facing & 7) {
    case 1:
    case 2:
        return SEATED_RIGHT;
    case 3:
        return SEATED_FRONT;
    case 4:
    case 5:
        return SEATED_LEFT;
    default:
        return SEATED_BACK;
    }
}

// An odd facing gives no bit, so it can never match a seat's mask.
int MaskBit(int facing)
{
    return (facing & 1) ? 0 : 1 << ((facing & 7) / 2);
}

// The source of one seated pixel, by the bends of the four facings.
int16_t RemapSource(int table, int r, int c)
{
    int sr, sc;
    // Tables 0 and 3 serve facings 0 and 6: the whole picture moves down 26 rows and 3 columns
    // right or left, without a bend.
    if (table == 0 || table == 3) {
        sr = r - 26;
        sc = table == 0 ? c - 3 : c + 3;
    } else if (r < 56) {
        // Facings 2 and 4 bend instead. Down to row 55 the picture is only lowered by 12 rows.
        sr = r - 12, sc = c;
    } else if (r < 72) {
        // These 16 rows show source rows 44 to 62 and skip one row in five, while sliding sideways
        // by up to 7 columns. Row 60 has k 4, so it reads source row 49, two columns over.
        const int k = r - 56;
        sr = 44 + k + k / 4;
        sc = table == 1 ? c - k / 2 : c + k / 2;
    } else {
        // Below the bend the shift stays constant: row 72 reads source row 64, 8 columns over,
        // which continues the slide above.
        sr = r - 8;
        sc = table == 1 ? c - 8 : c + 8;
    }
    // Destination rows above the lowered picture have no source.
    if (sr < 0)
        return -1;
    sr = std::min(sr, SkipDrawHandler::HEIGHT - 1);
    // A column beyond either side reads the edge column, so a lookup cannot slip into a
    // neighbouring row.
    sc = std::clamp(sc, 0, SkipDrawHandler::WIDTH - 1);
    return static_cast<int16_t>(sr * SkipDrawHandler::WIDTH + sc);
}

render::Pixel RemappedPixel(const SkipDrawHandler::State& s, int row, int column)
{
    const int16_t src = s.remap[s.seatFacing / 2][row * SkipDrawHandler::WIDTH + column];
    // A missing source reads the composite's top-left pixel, so these rows stay transparent as
    // long as that corner is empty.
    return s.composite[src < 0 ? 0 : src];
}

// The seat item under the mobile, as the current seat names it.
CObj* SeatItemOf(const CMobile& m, const SeatRow& seat)
{
    // Uses the same cell and height test as IsSeated, at most one unit of height apart, so a seat
    // accepted there is found again here.
    for (CDrawItem* it = DrawManager::Head(m.locX, m.locY); it; it = it->nextDraw) {
        if (!it->IsObject() || it->IsMobile() || it->locX != m.locX || it->locY != m.locY ||
            std::abs(it->locZ - m.locZ) > 1)
            continue;
        CObj* obj = static_cast<CObj*>(it);
        if (obj->graphic == seat.graphic)
            return obj;
    }
    return nullptr;
}

// What SetUp hands to one draw, measure or hit test. When zeroOffset is set, the frame has no
// picture and its pointer is null, so callers must check it before composing.
struct SeatedSetUp {
    int body = 0;
    int facing = 0;
    int ax = 0, ay = 0;
    const render::AnimGroup* group = nullptr;
    const render::AnimFrame* frame = nullptr;
    bool zeroOffset = false;
};

// Seat facing, anchor and the body frame; false when no record or frame index is there.
bool SetUp(CMobile& m, SeatedSetUp& su)
{
    SkipDrawHandler::State& s = SkipDrawHandler::state();
    // Facing and mirroring go into the shared state because composing, placing and blitting read
    // them from there; the facing comes first since mirroring is derived from it.
    s.seatFacing = SkipDrawHandler::NearestSeatFacing(m.direction & 7);
    s.mirrored = FacingIsMirrored(s.seatFacing);
    su.body = BodyDefAlternative(m.graphic);
    mobiledraw::GetScreenAnchor(m, su.ax, su.ay);
    // For locX 10, locY 20 and drawZ 5 this gives 660 - 20 + 20 = 660.
    m.bandTop = (m.locX + m.locY) * 22 - m.drawZ * 4 + 20;
    int group = 0, frame = 0;
    SkipDrawHandler::GetSeatedAnimIndex(m.graphic, s.seatFacing, group, frame);
    su.group = render::GetAnimGroup(group);
    // The frame index is tested against the count before it is used, so a group without frames is
    // refused here. The anchor is already filled in by then, which SeatedUpdateRect relies on.
    if (!su.group || frame >= su.group->frameCount())
        return false;
    m.actionFrameCount = static_cast<uint16_t>(su.group->frameCount());
    su.frame = su.group->frame(frame);
    su.zeroOffset = su.frame == nullptr;
    return true;
}

// The fixed hue of a seated mobile, -1 for none.
int SeatedFixedHue(const CMobile& m)
{
    if (m.IsPlayer())
        return (m.statusFlags & 0x80) ? GREY_HUE : -1;
    MobileDrawServices& services = mobiledraw::Services();
    // Later tests override earlier ones. A mobile in the connection set gets 8 even under the
    // pointer; the page's customer gets 53, or 368 when it is in that set too. A result of -1 lets
    // the body and items keep hues of their own.
    int hue = (m.statusFlags & 0x80) ? GREY_HUE : -1;
    if (services.mobileUnderPointer() == &m)
        hue = GetNotorietyHue(&m);
    if (services.inConnectionObjectSet(m.serial))
        hue = 8;
    // The test for serial 0 keeps a mobile without a serial from matching when no customer is set.
    if (m.serial != 0 && m.serial == services.pageCustomerSerial())
        hue = hue == 8 ? 368 : 53;
    return hue;
}

// The body and worn items composed into the picture (the composite is cleared first).
void ComposeSeated(CMobile& m, const SeatedSetUp& su)
{
    SkipDrawHandler::State& s = SkipDrawHandler::state();
    const bool isPlayer = m.IsPlayer();
    const int fixedHue = SeatedFixedHue(m);
    const bool playerGhost = PlayerIsGhost();
    // The composite is shared by the seated mobiles, so the previous picture has to go first.
    std::memset(s.composite, 0, sizeof s.composite);
    // The fixed hue wins over the mobile's own, and the body table's hue serves only when both are
    // absent. A ghost player then sees the body in grey regardless.
    int bodyHue = fixedHue >= 0 ? fixedHue : m.hue;
    if (fixedHue < 0 && m.hue == 0)
        if (const ArtTableEntry* e = BodyDefEntry(m.graphic))
            bodyHue = e->hue;
    if (playerGhost)
        bodyHue = GREY_HUE;
    // The body goes in first because composing overwrites: items painted later cover it.
    SkipDrawHandler::ComposeFrame(static_cast<uint16_t>(bodyHue), su.group->palette(), su.frame->runs.data(),
                                  s.mirrored);

    const CObj* cover = m.layers[22];
    const bool hideHair = cover && cover->displayGraphic == 8270;
    // A null order means the general LayerOrder below. The player takes that path, as do mobiles
    // whose layer 19 item or robe has one of the animations tested next.
    const uint8_t* order = isPlayer ? nullptr : SeatedLayerOrder(s.seatFacing);
    if (m.layers[19] && ItemAnimation(m.layers[19]->displayGraphic) == 528)
        order = nullptr;
    bool alternate = false;
    if (const CObj* robe = m.layers[13]) {
        const int a = ItemAnimation(robe->graphic);
        if (a == 538)
            order = nullptr;
        else if (AlternateLayerOrder(robe)) {
            order = nullptr;
            alternate = true;
        }
    }
    if (!order)
        order = LayerOrder(s.seatFacing, alternate);
    for (int pos = 1; pos < 25; ++pos) {
        const int layer = order[pos];
        const CObj* item = m.layers[layer];
        if (layer == CMobile::LAYER_BACKPACK || !item || IsLayerCovered(layer, m.layers) ||
            (hideHair && IsHairItem(item)))
            continue;
        int anim = ItemAnimation(item->graphic);
        // Only animations 400 to 999 are drawn as worn pictures; the rectangle calculation uses
        // the same range.
        if (anim < 400 || anim > 999)
            continue;
        if (anim == 538 && (m.graphic == 401 || m.graphic == 745))
            anim = 986;
        int group = 0, frame = 0;
        SkipDrawHandler::GetSeatedAnimIndex(anim, s.seatFacing, group, frame);
        const render::AnimGroup* g = render::GetAnimGroup(group);
        const render::AnimFrame* f = g ? g->frame(frame) : nullptr;
        // A missing group or picture drops just this item, and past this point the group is known
        // to exist for its palette.
        if (!f)
            continue;
        int hue = fixedHue >= 0 ? fixedHue : item->hue;
        if (fixedHue < 0 && item->hue == 0)
            if (const ArtTableEntry* e = BodyDefEntry(anim))
                hue = e->hue;
        // The player's own items turn grey only when the player is hidden (its fixed hue).
        const bool ghostGrey = !isPlayer && playerGhost;
        if (ghostGrey)
            hue = GREY_HUE;
        // A hue of the item's own, 995 included, keeps the colours of an art that has them.
        if (fixedHue < 0 && !ghostGrey &&
            (TileData::ItemFlags(item->displayGraphic) & objectdraw::FLAG_PARTIAL_HUE))
            hue |= 0x8000;
        SkipDrawHandler::ComposeFrame(static_cast<uint16_t>(hue), g->palette(), f->runs.data(), s.mirrored);
    }
}

// The composite's top-left corner in world pixels, with the seat's offset.
void PlaceComposite(int ax, int ay)
{
    SkipDrawHandler::State& s = SkipDrawHandler::state();
    // The anchor sits at column 32, row 80 of the composite, the same origin ComposeFrame adds to
    // its offsets; the two must change together.
    s.left = ax - 32;
    s.top = ay - 80;
    // A positive offset lowers the sitter: with ay 500 and an offset of 4, the top is 424.
    if (s.seat)
        s.top += (s.seatFacing == 2 || s.seatFacing == 4) ? s.seat->offsetSide : s.seat->offsetFront;
}

void BlitSeated(CMobile& m, const render::Rect& clip)
{
    SkipDrawHandler::State& s = SkipDrawHandler::state();
    const DrawManager::State& ds = DrawManager::state();
    render::Pixel* target = render::GetDrawTargetPixels();
    const int pitch = render::GetDrawTargetPitch();
    if (!target)
        return;
    // The composite is placed in world pixels, while the target and the clip are in view pixels.
    const int sx = s.left - ds.viewOffsetX;
    const int sy = s.top - ds.viewOffsetY;
    for (int r = 0; r < SkipDrawHandler::HEIGHT; ++r) {
        const int row = sy + r;
        if (row < clip.top || row >= clip.bottom)
            continue;
        render::Pixel* line = target + static_cast<ptrdiff_t>(row) * pitch;
        for (int c = 0; c < SkipDrawHandler::WIDTH; ++c) {
            const int column = sx + c;
            if (column < clip.left || column >= clip.right)
                continue;
            // Zero leaves what was drawn before visible around the sitter.
            if (const render::Pixel p = RemappedPixel(s, r, c))
                line[column] = p;
        }
    }
    // For facings 0 and 6 part of some seats is drawn again over the sitter, so this must follow
    // the loop above.
    if (!s.seat || s.seat->frontWidth == 0 || (s.seatFacing != 0 && s.seatFacing != 6))
        return;
    CObj* seatItem = SeatItemOf(m, *s.seat);
    if (!seatItem)
        return;
    const SeatRow* seat = s.seat;
    const int facing = s.seatFacing;
    const int centre = (seatItem->GetDrawRect().left + seatItem->GetDrawRect().right) / 2 - ds.viewOffsetX;
    render::Rect front = clip;
    // With centre 200, front width 1 and a clip from 150 to 260, facing 6 redraws columns 199 to
    // 259 and facing 0 redraws 150 to 200.
    if (facing == 6)
        front.left = std::max(front.left, centre - seat->frontWidth);
    else
        front.right = std::min(front.right, centre + seat->frontWidth);
    // The strip can fall outside the clip altogether, and then there is nothing to redraw.
    if (front.left < front.right)
        seatItem->DrawClip(front);
}

} // namespace

SkipDrawHandler::State::State()
{
    // The bends depend on position alone, so they are worked out once, one table per even facing,
    // and only read afterwards.
    for (int t = 0; t < 4; ++t)
        for (int r = 0; r < HEIGHT; ++r)
            for (int c = 0; c < WIDTH; ++c)
                remap[t][r * WIDTH + c] = RemapSource(t, r, c);
}

SkipDrawHandler::State& SkipDrawHandler::state()
{
    static State s;
    return s;
}

void SkipDrawHandler::startup()
{
    VTReport::message("SkipDrawHandler::startup: begin.\n");
    // Builds the remap tables now instead of at the first seated mobile.
    state();
}

const SeatRow* SkipDrawHandler::FindSeat(int graphic)
{
    // The returned pointer refers to the constant table, so the shared state can keep it between
    // calls.
    for (const SeatRow& row : SEATS)
        if (row.graphic == graphic)
            return &row;
    return nullptr;
}

bool SkipDrawHandler::IsSeated(const CMobile& m)
{
    State& s = state();
    // A mobile that is unlisted, a ghost, in mid-step or carrying something on the mount layer is
    // never seated. Both the raw graphic and its replacement body are checked.
    if (!IsPeopleBody(BodyDefAlternative(m.graphic)) || !m.listed || m.graphic < 400 || m.graphic > 999 ||
        m.IsGhost() || m.stepFramesLeft != 0 || m.layers[CMobile::LAYER_MOUNT])
        return false;
    // The player must also have no step running in the walk queue.
    if (m.IsPlayer() && WalkQueue::state().frameCounter != 0)
        return false;
    for (const CDrawItem* it = DrawManager::Head(m.locX, m.locY); it; it = it->nextDraw) {
        if (!it->IsObject() || it->IsMobile() || it->locX != m.locX || it->locY != m.locY ||
            std::abs(it->locZ - m.locZ) > 1)
            continue;
        const SeatRow* seat = FindSeat(static_cast<const CObj*>(it)->graphic);
        if (!seat || (seat->mask & 15) == 0)
            continue;
        // Stored before the idle test and not cleared on failure, so after a false result the seat
        // may belong to a refused item or an earlier mobile. Rely on it only after true.
        s.seat = seat;
        // A busy mobile is refused this seat, but another item in the same cell may still take it.
        if ((seat->mask & IDLE_ONLY) && !m.idle)
            continue;
        return true;
    }
    return false;
}

int SkipDrawHandler::NearestSeatFacing(int f)
{
    const SeatRow* seat = state().seat;
    const int mask = seat ? seat->mask : 0;
    // Tries the nearest turns first, and +1 before -1. From direction 2, a seat with facings 0 and
    // 4 gives 4, because +2 is tried before -2.
    for (int step : {0, 1, -1, 2, -2, 3, -3}) {
        const int candidate = (f + step) & 7;
        if (mask & MaskBit(candidate))
            return candidate;
    }
    // Only the opposite direction is left untried. From direction 0, a seat that allows facing 4
    // alone ends here and gets 4. Without a seat the mobile is simply turned round.
    return (f + 4) & 7;
}

void SkipDrawHandler::GetSeatedAnimIndex(int body, int seatFacing, int& group, int& frame)
{
    int set = 0;
    int converted = BodyDefAlternative(body);
    // The range test guards the conversion table. Set 1 is preferred to set 2, and a body with
    // neither conversion stays in set 0.
    if (body >= 0 && body < 2048) {
        if (ClientFeatureFlags::HasAnimSet(1) && BodyConversionTable::Get(body, 0) >= 0)
            converted = BodyConversionTable::Get(body, 0), set = 1;
        else if (ClientFeatureFlags::HasAnimSet(2) && BodyConversionTable::Get(body, 1) >= 0)
            converted = BodyConversionTable::Get(body, 1), set = 2;
    }
    // This changes shared state, so callers fetch the group straight after this call, before
    // asking for another body's index.
    CDHDCache::SetAnimFileSet(set);
    const int action = (seatFacing == 2 || seatFacing == 4) ? 4 : 25;
    // An action takes five groups, one per stored facing; the others are mirrored. Action 4 starts
    // 20 groups into the body's block and action 25 starts 125 in.
    group = PEOPLE_LAYOUT.firstGroup + PEOPLE_LAYOUT.groupsPerBody * (converted - PEOPLE_LAYOUT.firstBody) +
            action * 5 + StoredFacing(seatFacing);
    frame = 0;
}

// Paints one frame over the composite. The data is a chain of four-byte headers, each followed by
// one palette index per pixel, until the end mark. A null palette or null data leaves the
// composite unchanged.
void SkipDrawHandler::ComposeFrame(uint16_t hueWord, const render::Pixel* palette, const uint8_t* runs,
                                   bool mirrored)
{
    State& s = state();
    if (!runs || !palette)
        return;
    const int hue = hueWord & 0x3FFF;
    // Hue n is row n - 1; rows past the table's end read row 0.
    const uint16_t* hueRow = render::HueRow(hue - 1);
    const bool partial = (hueWord & 0x8000) != 0;
    for (const uint8_t* p = runs;;) {
        const uint32_t header = render::LoadLE32(p);
        if (header == render::FrameRuns::FRAME_END)
            return;
        const render::FrameRun run = render::DecodeFrameRun(header);
        const uint8_t* pixels = p + 4;
        // The pointer moves on before any test, so skipping a run still leads to the next header.
        p += 4 + run.length;
        // Row offsets are taken to rise through the frame: the first one below the composite ends
        // the work, while one above the top is merely skipped.
        if (run.rowOffset > 47)
            return;
        if (run.rowOffset < -80)
            continue;
        render::Pixel* line = s.composite + (run.rowOffset + 80) * WIDTH;
        for (int i = 0; i < run.length; ++i) {
            // A run at offset 5 of length 3 fills columns 37 to 39. Mirrored, it fills 24 to 26
            // and is read backwards, so its first pixel lands at 26.
            const int column = mirrored ? 32 - run.colOffset - run.length + i : run.colOffset + i + 32;
            // Columns only rise within a run, so beyond the right edge the rest can be dropped;
            // left of the edge, later pixels may still come into view.
            if (column > WIDTH - 1)
                break;
            if (column < 0)
                continue;
            render::Pixel c = palette[pixels[mirrored ? run.length - 1 - i : i]];
            // Hue 0 keeps the palette colour. With the partial flag, coloured pixels also keep
            // theirs and only grey ones take the hue.
            if (hue != 0) {
                if (!partial)
                    c = render::HueColorByRed(hueRow, c);
                else if (render::IsGreyChannels(c))
                    c = render::HueColorByRed(hueRow, c);
            }
            line[column] = c;
        }
    }
}

// Takes world coordinates and returns 0, transparent, outside the composite. It reads whatever was
// composed and placed last.
render::Pixel SkipDrawHandler::SeatedPixel(int x, int y)
{
    const State& s = state();
    const int c = x - s.left;
    const int r = y - s.top;
    if (c < 0 || c >= WIDTH || r < 0 || r >= HEIGHT)
        return 0;
    return RemappedPixel(s, r, c);
}

// Sets the mobile's draw rectangle from the frames of the body and the worn items. A hidden
// mobile, or a body frame without a picture, gets an empty rectangle at the anchor; when no
// animation record is found, the old rectangle stays.
void SkipDrawHandler::SeatedUpdateRect(CMobile& m)
{
    SeatedSetUp su;
    const bool found = SetUp(m, su);
    const render::Rect point{su.ax, su.ay, su.ax, su.ay};
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    // The player is drawn hidden (in grey) whatever its body, so its rectangle stays.
    if ((m.statusFlags & 0x80) && !(m.IsPlayer() || (player && player->graphic == 987))) {
        m.SetDrawRect(point);
        return;
    }
    if (!found)
        return;
    if (su.zeroOffset) {
        m.SetDrawRect(point);
        return;
    }
    const bool mirrored = state().mirrored;
    // Places a frame against the anchor. With ax 100, width 40 and cx 10 it spans 90 to 130;
    // mirrored, the distance is taken from the other side and it spans 70 to 110.
    auto place = [&](const render::AnimFrame& f) {
        render::Rect r;
        r.left = su.ax - (mirrored ? f.width - f.cx : f.cx);
        r.right = r.left + f.width;
        r.bottom = su.ay - f.cy;
        r.top = r.bottom - f.height;
        return r;
    };
    render::Rect r = place(*su.frame);
    m.cellShift = 0;
    for (int layer = 1; layer <= CMobile::LAYER_MOUNT; ++layer) {
        const CObj* item = layer == CMobile::LAYER_BACKPACK ? nullptr : m.layers[layer];
        const int anim = item ? ItemAnimation(item->graphic) : -1;
        if (anim < 400 || anim > 999)
            continue;
        int group = 0, frame = 0;
        GetSeatedAnimIndex(anim, state().seatFacing, group, frame);
        const render::AnimGroup* g = render::GetAnimGroup(group);
        // Items can reach beyond the body, so the rectangle becomes the union of their frames.
        if (const render::AnimFrame* f = g ? g->frame(frame) : nullptr) {
            const render::Rect lr = place(*f);
            r.left = std::min(r.left, lr.left);
            r.top = std::min(r.top, lr.top);
            r.right = std::max(r.right, lr.right);
            r.bottom = std::max(r.bottom, lr.bottom);
        }
    }
    // The union measures upright frames, while the remap moves pixels sideways and down by up to
    // 26 rows, so the margin is largest at the bottom.
    render::Rect seated{r.left - 16, r.top - 16, r.right + 16, r.bottom + 32};
    mobiledraw::GrowForAttachedEffects(m, seated);
    m.SetDrawRect(seated);
}

// Runs the whole chain for one clip: set up, compose, place, blit. False means nothing was drawn:
// the mobile is hidden, or its record or picture is absent.
bool SkipDrawHandler::SeatedDrawClip(CMobile& m, const render::Rect& clip)
{
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    if ((m.statusFlags & 0x80) && !(m.IsPlayer() || (player && player->graphic == 987)))
        return false;
    SeatedSetUp su;
    if (!SetUp(m, su))
        return false;
    if (su.zeroOffset) {
        // With no picture the rectangle shrinks to the anchor point, as SeatedUpdateRect would set
        // it.
        m.SetDrawRect(render::Rect{su.ax, su.ay, su.ax, su.ay});
        return false;
    }
    state().clip = clip;
    ComposeSeated(m, su);
    PlaceComposite(su.ax, su.ay);
    BlitSeated(m, clip);
    return true;
}

// Takes world coordinates. The picture is composed again because the shared composite may hold
// another mobile by now; a point hits when the bent picture has a pixel there.
bool SkipDrawHandler::SeatedHitTest(CMobile& m, int x, int y)
{
    SeatedSetUp su;
    if (!SetUp(m, su) || su.zeroOffset)
        return false;
    ComposeSeated(m, su);
    PlaceComposite(su.ax, su.ay);
    return SeatedPixel(x, y) != 0;
}
