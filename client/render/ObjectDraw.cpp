#include "render/ObjectDraw.h"

#include "config/ConfigOptions.h"
#include "render/DrawManager.h"
#include "render/LandTile.h"
#include "render/MobileDraw.h"
#include "render/TransparencyCircle.h"
#include "render/WorldArt.h"
#include "world/ContainerObj.h"
#include "world/HouseDesigner.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/PreviewObj.h"
#include "world/TileData.h"

#include <algorithm>
#include <cstdlib>

int GetNotorietyHue(const CMobile* mobile)
{
    static constexpr int NOTORIETY_HUES[8] = {0, 89, 63, 946, 946, 144, 34, 53};
    if (!mobile)
        return 0;
    const int n = mobile->GetNotoriety();
    return NOTORIETY_HUES[n >= 0 && n < 8 ? n : 0];
}

namespace objectdraw {

namespace {

constexpr int CENSORED_FLESH_ART = 0x6127;
constexpr int NO_ART_LIMIT = 0x4000;
constexpr int MAX_HUE = 60000;

struct Range {
    int first, last;
};
constexpr Range FOLIAGE_GROUPS[] = {{3397, 3404}, {3405, 3411}, {3420, 3426}, {3427, 3433}, {3443, 3449},
                                    {3450, 3455}, {3463, 3467}, {3468, 3472}, {4798, 4807}};

// The tile flags an object is drawn and hidden by: those of the graphic it shows, which the art
// remapping may have put in place of its own, with what the object's kind adds to its own flags
// (the house designer's empty-floor marks are translucent).
uint32_t ShownFlags(const CObj& obj)
{
    const uint32_t added = obj.GetTileFlags() & ~obj.CObj::GetTileFlags();
    return TileData::ItemFlags((obj.displayGraphic + obj.graphicInc) & TileData::ID_MASK) | added;
}

namespace objectdrawstate {

struct State {
    PassFacts facts;
    // The pass the facts were read for; none while they were read outside a pass.
    uint32_t pass = 0;
    bool kept = false;
    // The shown flags the roof test of the pass's last object found, for its drawing that
    // follows.
    const CObj* flagsOf = nullptr; // kept raw: only compared, and only within the pass that set it
    uint32_t flagsPass = 0;
    uint32_t flags = 0;
};

State& state()
{
    static State s;
    return s;
}

} // namespace objectdrawstate

int ArtIdFor(const CObj& obj, bool censorFlesh)
{
    if (censorFlesh && obj.IsFleshGraphic())
        return CENSORED_FLESH_ART;
    if (obj.displayGraphic >= NO_ART_LIMIT)
        return -1;
    if (obj.IsCoins())
        return NO_ART_LIMIT + obj.displayGraphic + (obj.amount <= 1 ? 0 : obj.amount <= 5 ? 1 : 2);
    return NO_ART_LIMIT + ((obj.displayGraphic + obj.graphicInc) & TileData::ID_MASK);
}

// ShownFlags of an object the draw pass has just asked HiddenByRoof about: the pass draws an
// object right after that test, and nothing in between changes its graphic.
uint32_t ShownFlagsInPass(const CObj& obj)
{
    const objectdrawstate::State& o = objectdrawstate::state();
    const DrawManager::State& d = DrawManager::state();
    if (o.flagsOf == &obj && d.drawing && o.flagsPass == d.drawPass)
        return o.flags;
    return ShownFlags(obj);
}

bool StrictOverlap(const render::Rect& a, const render::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A land tile earlier in the object's cell list reaches the land limit (or passes it when
// `strict`).
bool LandBeforeReaches(const CDrawItem& item, bool strict)
{
    for (const CDrawItem* it = item.prevDraw; it; it = it->prevDraw)
        if (it->IsLand() &&
            (strict ? it->locZ > DrawManager::state().maxLandZ : it->locZ >= DrawManager::state().maxLandZ))
            return true;
    return false;
}

bool FoliageHidden(const CObj& obj, const CDrawItem& player)
{
    const int group = FoliageGroup(obj.graphic);
    const int playerSum = player.locX + player.locY;
    if (group < 0)
        return StrictOverlap(obj.GetDrawRect(), player.GetDrawRect()) && obj.locX + obj.locY > playerSum;
    for (const CObj* f = CObjectManager::state().lists.foliageObjects.head; f; f = f->nextFoliage) {
        if (!f->listed || FoliageGroup(f->graphic) != group ||
            !StrictOverlap(f->GetDrawRect(), player.GetDrawRect()))
            continue;
        if (MapManager::GetDistance(f->locX, f->locY, obj.locX, obj.locY) !=
            std::abs(f->graphic - obj.graphic))
            continue;
        if (f->locX + f->locY > playerSum && f->locX + f->locY == obj.locX + obj.locY)
            return true;
    }
    return false;
}

} // namespace

const PassFacts& CurrentPassFacts()
{
    objectdrawstate::State& o = objectdrawstate::state();
    const DrawManager::State& d = DrawManager::state();
    if (o.kept && d.drawing && o.pass == d.drawPass)
        return o.facts;
    HouseDesigner& designer = HouseDesigner::Get();
    const Options::State& options = Options::state();
    MobileDrawServices& marks = mobiledraw::Services();
    PassFacts& f = o.facts;
    f.playerIsGhost = render::WorldArt().PlayerIsGhost();
    f.designerIdle = designer.Mode() == HouseDesigner::NONE;
    f.designing = !f.designerIdle && designer.InDesignMode();
    f.useCircle = options.UseCircleTrans && !f.designing;
    f.colorOutOfRange = options.ColorOutOfRange;
    f.censorFlesh = options.CensorFlesh;
    f.censorBlood = options.CensorBlood;
    f.underPointer = marks.objectUnderPointer();
    f.highlightSerial = marks.highlightSerial();
    o.kept = d.drawing;
    o.pass = d.drawPass;
    return f;
}

int FoliageGroup(int graphic)
{
    for (int i = 0; i < static_cast<int>(std::size(FOLIAGE_GROUPS)); ++i)
        if (graphic >= FOLIAGE_GROUPS[i].first && graphic <= FOLIAGE_GROUPS[i].last)
            return i;
    return -1;
}

bool IsNeverDrawnGraphic(int g)
{
    return g == 1 || (g >= 8600 && g <= 8610) || g == 8612 || g == 8636;
}

bool HiddenByRoof(const CObj& obj)
{
    const CDrawItem* player = DrawManager::GetPlayer();
    if (!obj.listed || !player)
        return true;
    if (DrawManager::state().landAbove &&
        (LandBeforeReaches(obj, false) || obj.locZ >= DrawManager::state().maxLandZ))
        return true;
    if (obj.locZ >= DrawManager::state().maxObjectZ)
        return true;
    const uint32_t flags = ShownFlags(obj);
    if (DrawManager::state().drawing) {
        objectdrawstate::State& o = objectdrawstate::state();
        o.flagsOf = &obj;
        o.flagsPass = DrawManager::state().drawPass;
        o.flags = flags;
    }
    if ((flags & FLAG_ROOF) && !(flags & FLAG_WALL) &&
        DrawManager::state().maxObjectZ != DrawManager::NO_ROOF_Z)
        return true;
    if (flags & FLAG_NEVER_DRAWN)
        return true;
    if (CurrentPassFacts().designing && HouseDesigner::Get().IsHiddenWhileDesigning(&obj))
        return true;
    if (!(flags & FLAG_FOLIAGE))
        return false;
    if (!DrawManager::state().foliageRecompute)
        return obj.cachedHidden != 0;
    // Only the roof-limit update writes the cache; drawing reads it.
    const bool hidden = FoliageHidden(obj, *player);
    const_cast<CObj&>(obj).cachedHidden = hidden;
    return hidden;
}

bool MobileHiddenByRoof(const CMobile& mobile)
{
    if (!mobile.listed)
        return true;
    if (mobile.locZ >= DrawManager::state().maxObjectZ)
        return true;
    if (DrawManager::state().landAbove && LandBeforeReaches(mobile, true))
        return true;
    static const int CELLS[5][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}};
    for (const auto& c : CELLS) {
        bool covered = false;
        for (const CDrawItem* it = DrawManager::Head(mobile.locX + c[0], mobile.locY + c[1]); it && !covered;
             it = it->nextDraw) {
            // The height first: most of a cell lies below the mobile's head, and its flags cost a
            // look-up in the tile table.
            if (it->locZ < mobile.locZ + 20 || it->IsMobile() || it->IsLand() || it->IsBigMobComponent())
                continue;
            const uint32_t flags =
                it->IsObject() ? ShownFlags(static_cast<const CObj&>(*it)) : it->GetTileFlags();
            covered = (flags & (FLAG_ROOF | FLAG_SURFACE)) && !it->IsHiddenByRoof();
        }
        if (!covered)
            return false;
    }
    return true;
}

render::SpanFunc SpanForFlags(uint32_t f)
{
    switch (f) {
    case 2:
    case 0x20002:
        return render::RunHue;
    case 8:
    case 0x40008:
        return render::RunBlend75;
    case 10:
        return render::RunHueBlend;
    case 0x10:
        return render::RunTint;
    case 0x20008:
    case 0x60008:
        return render::RunBlend25;
    case 0x40002:
    case 0x60002:
        return render::RunHuePartial;
    case 0x4000A:
        return render::RunHuePartialBlend;
    default:
        return render::SpanCopy;
    }
}

bool LandDiamondHit(int dx, int dy)
{
    return dx + dy > 20 && dx + dy <= 65 && dy - dx >= -22 && dy - dx <= 22;
}

bool HitTest(const CObj& obj, int dx, int dy)
{
    // The marks of the house designer are tested by the object itself. While a house is designed
    // the circle fades nothing, so what it would fade stays within reach of the pointer.
    const CDrawItem* player = DrawManager::GetPlayer();
    if (!HouseDesigner::Get().InDesignMode() && Options::state().UseCircleTrans && player &&
        TransparencyCircle::Covers(obj.IsDynamic(), obj.displayGraphic, obj.locZ + obj.GetHeight(),
                                   player->locZ, obj.ScreenRect()))
        return false;
    if (obj.IsMobile())
        return mobiledraw::HitTest(static_cast<const CMobile&>(obj), obj.GetDrawRect().left + dx,
                                   obj.GetDrawRect().top + dy);
    if (obj.IsCorpse())
        return mobiledraw::CorpseHitTest(static_cast<const CCorpse&>(obj), obj.GetDrawRect().left + dx,
                                         obj.GetDrawRect().top + dy);
    if (IsNeverDrawnGraphic(obj.displayGraphic))
        return false;
    const int artId = DrawnArtId(obj);
    const render::ArtImage* art = artId >= 0 ? render::WorldArt().ItemArt(artId) : nullptr;
    if (!art)
        return LandDiamondHit(dx, dy);
    if (render::GetArtPixel(art, dx, dy) != 0)
        return true;
    return obj.IsPile() && render::GetArtPixel(art, dx - 5, dy - 5) != 0;
}

int DrawnArtId(const CObj& obj)
{
    return ArtIdFor(obj, Options::state().CensorFlesh);
}

} // namespace objectdraw

using namespace objectdraw;

void WorldObjectPainter::UpdateRect(CObj& obj)
{
    if (obj.IsMobile()) {
        mobiledraw::UpdateRect(static_cast<CMobile&>(obj));
        return;
    }
    if (obj.IsCorpse()) {
        mobiledraw::CorpseUpdateRect(static_cast<CCorpse&>(obj));
        return;
    }
    const int artId = DrawnArtId(obj);
    const render::ArtImage* art = artId >= 0 ? render::WorldArt().ItemArt(artId) : nullptr;
    if (art) {
        const int grow = obj.IsPile() ? 5 : 0;
        const int w = art->width() + grow;
        const int h = art->height() + grow;
        const int bottom = obj.isoRow * 22 - obj.locZ * 4 + 43;
        const int left = obj.isoColumn * 22 - (w >> 1);
        obj.SetDrawRect(render::Rect{left, bottom - h, left + w, bottom});
    } else {
        const int top = obj.isoRow * 22 - obj.locZ * 4;
        const int left = obj.isoColumn * 22;
        obj.SetDrawRect(render::Rect{left, top, left + 44, top + 44});
    }
}

void WorldObjectPainter::DrawClip(CObj& obj, const render::Rect& clip)
{
    if (obj.IsMobile()) {
        mobiledraw::DrawClip(static_cast<CMobile&>(obj), clip);
        return;
    }
    if (obj.IsCorpse()) {
        mobiledraw::CorpseDrawClip(static_cast<CCorpse&>(obj), clip);
        return;
    }
    render::WorldArtSource& source = render::WorldArt();
    const PassFacts& facts = CurrentPassFacts();
    int hue = ClampHue(obj.drawHue);
    // The house designer's highlights and its mark on illegal parts replace the hue and the
    // tile's own translucency.
    const int designHue = facts.designerIdle ? -1 : HouseDesigner::Get().GetDesignHue(&obj);
    const bool designMark = designHue != -1;
    if (designMark)
        hue = designHue;
    if (IsNeverDrawnGraphic(obj.displayGraphic))
        return;
    const auto* dynamic = obj.IsDynamic() ? static_cast<const CDynamicObj*>(&obj) : nullptr;
    bool grey = dynamic && (dynamic->statusFlags & 0x80);
    uint32_t flags = ShownFlagsInPass(obj);
    // Ghosts of the placement preview are drawn translucent, or as if they had no tile flags.
    if (obj.IsPreview())
        flags = static_cast<const CPreviewObj&>(obj).keepTileFlags ? flags | FLAG_TRANSLUCENT : 0;
    // Foliage hidden in front of the player stays as a faint outline.
    if (DrawManager::state().drawingTranslucentHidden)
        flags |= FLAG_TRANSLUCENT;
    if (!grey)
        grey = facts.playerIsGhost;
    if (flags & FLAG_NEVER_DRAWN)
        return;

    const int x = obj.GetDrawRect().left - DrawManager::state().viewOffsetX;
    const int y = obj.GetDrawRect().top - DrawManager::state().viewOffsetY;
    const int artId = ArtIdFor(obj, facts.censorFlesh);
    const render::ArtImage* art = artId >= 0 ? source.ItemArt(artId) : nullptr;
    if (!art) {
        if (const render::Pixel* land = source.LandImage(0))
            render::DrawFlatLand(land, x, y, clip, grey);
        return;
    }
    if (hue > MAX_HUE)
        return;
    const render::Rect screen = obj.ScreenRect();
    const bool pile = obj.IsPile();
    const bool needsClip = pile || screen.left < clip.left || screen.top < clip.top ||
                           screen.right > clip.right || screen.bottom > clip.bottom;
    if ((facts.colorOutOfRange && !obj.IsInUpdateRange()) || grey)
        hue = GREY_HUE;

    // The object under the pointer, or the one whose context menu or status window the pointer
    // refers to.
    const bool highlighted = &obj == facts.underPointer ||
                             (dynamic && dynamic->serial != 0 && dynamic->serial == facts.highlightSerial);
    render::SetCurrentHue(highlighted ? HIGHLIGHT_HUE : hue - 1);
    uint32_t spanFlags =
        grey || designMark ? 0 : flags & (FLAG_PARTIAL_HUE | FLAG_FOLIAGE | FLAG_TRANSLUCENT);
    if (hue > 0 || highlighted)
        spanFlags += 2;
    if (hue == 0 && facts.censorBlood && obj.IsBloodGraphic())
        spanFlags = 0x10;
    spanFlags |= static_cast<uint32_t>(obj.designState);
    if (spanFlags & 0x4)
        return;
    const render::SpanFunc span = SpanForFlags(spanFlags);

    const CDrawItem* player = DrawManager::GetPlayer();
    if (facts.useCircle && span != render::RunBlend25 && player &&
        TransparencyCircle::Covers(obj.IsDynamic(), obj.displayGraphic, obj.locZ + obj.GetHeight(),
                                   player->locZ, screen)) {
        TransparencyCircle::DrawArt(span, art, clip, x, y);
        if (pile)
            TransparencyCircle::DrawArt(span, art, clip, x + 5, y + 5);
    } else if (needsClip) {
        render::DrawArtRuns(span, art, clip, x, y);
        if (pile)
            render::DrawArtRuns(span, art, clip, x + 5, y + 5);
    } else {
        render::DrawArtRunsUnclipped(span, art, x, y);
    }
}

bool WorldObjectPainter::HitTest(const CObj& obj, int dx, int dy)
{
    return objectdraw::HitTest(obj, dx, dy);
}
