#include "render/LandTile.h"

#include "config/ConfigOptions.h"
#include "datafiles/DefTables.h"
#include "render/DrawManager.h"
#include "render/ObjectDraw.h"
#include "render/ShadeTable.h"
#include "render/WorldArt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int NEVER_DRAWN_LAND = 2;
constexpr int MAX_TEXTURE_ID = 4096;

int Remap(DefTables::Table table, int graphic)
{
    const ArtTable* t = DefTables::Get(table);
    return t ? t->GetAlternative(static_cast<uint16_t>(graphic), 0) : graphic;
}

// What every land tile of a draw pass looks up alike, found once a pass: whether it is drawn grey
// (a ghost sees all grey; with the out-of-range option, tiles past the player's update range are
// grey), and the image or texture each land graphic is drawn with after the art remapping. A
// frame draws hundreds of tiles of a few graphics, and asking the remap table, the art source
// and the player for each tile cost 7% of the world frame's instructions. Nothing a pass
// draws changes the tables, the art or the player; outside a pass everything is asked afresh.
class LandPass {
public:
    // The pass now being drawn (read afresh when a new one began, or outside a pass).
    static LandPass& Current();

    bool Grey(const CDrawItem& tile) const
    {
        return m_greyAll || (m_greyOutside && !tile.IsInRange(m_range, m_centreX, m_centreY));
    }

    // The image of a flat tile's graphic, null when it is never drawn or has none.
    const render::Pixel* FlatImage(int landGraphic)
    {
        Flat& f = m_flat[static_cast<unsigned>(landGraphic) % SLOTS];
        if (f.graphic != landGraphic) {
            const int graphic = Remap(DefTables::Art, landGraphic);
            f.graphic = landGraphic;
            f.image = graphic == NEVER_DRAWN_LAND ? nullptr : render::WorldArt().LandImage(graphic);
        }
        return f.image;
    }

    // The texture of a stretched tile's graphic, null when it is never drawn or has none.
    const render::Pixel* Texture(int landGraphic, int& sizeCode)
    {
        Textured& t = m_textured[static_cast<unsigned>(landGraphic) % SLOTS];
        if (t.graphic != landGraphic) {
            t.graphic = landGraphic;
            t.texture = nullptr;
            t.sizeCode = 0;
            const int graphic = Remap(DefTables::TextErr, landGraphic);
            render::WorldArtSource& art = render::WorldArt();
            const int textureId = graphic == NEVER_DRAWN_LAND ? 0 : art.LandTextureId(graphic);
            if (textureId > 0 && textureId < MAX_TEXTURE_ID)
                t.texture = art.Texture(textureId, t.sizeCode);
        }
        sizeCode = t.sizeCode;
        return t.texture;
    }

private:
    static constexpr unsigned SLOTS = 64;
    struct Flat {
        int graphic = -1;
        const render::Pixel* image = nullptr;
    };
    struct Textured {
        int graphic = -1;
        const render::Pixel* texture = nullptr;
        int sizeCode = 0;
    };

    void Read(bool drawing, uint32_t pass)
    {
        const objectdraw::PassFacts& facts = objectdraw::CurrentPassFacts();
        const CDrawItem* player = DrawManager::GetPlayer();
        m_greyAll = facts.playerIsGhost;
        m_greyOutside = facts.colorOutOfRange && player;
        m_centreX = player ? player->locX : 0;
        m_centreY = player ? player->locY : 0;
        m_range = DrawManager::PlayerUpdateRange();
        for (Flat& f : m_flat)
            f = Flat{};
        for (Textured& t : m_textured)
            t = Textured{};
        m_kept = drawing;
        m_pass = pass;
    }

    bool m_kept = false;
    uint32_t m_pass = 0;
    bool m_greyAll = false;
    bool m_greyOutside = false;
    int m_centreX = 0;
    int m_centreY = 0;
    int m_range = 0;
    Flat m_flat[SLOTS];
    Textured m_textured[SLOTS];
};

namespace landtile {
struct State {
    LandPass pass;
};
State& state()
{
    static State s;
    return s;
}
} // namespace landtile

LandPass& LandPass::Current()
{
    LandPass& p = landtile::state().pass;
    const DrawManager::State& d = DrawManager::state();
    if (!p.m_kept || !d.drawing || p.m_pass != d.drawPass)
        p.Read(d.drawing, d.drawPass);
    return p;
}

} // namespace

// ---- flat tiles ----

void CLandTile::Set(int graphic, int x, int y, int z)
{
    landGraphic = graphic & 0xFFFF;
    locX = static_cast<int16_t>(x);
    locY = static_cast<int16_t>(y);
    locZ = static_cast<int16_t>(z);
}

void CLandTile::AddToDrawList()
{
    InsertSorted(locZ - 1, false);
}

void CLandTile::UpdateRect()
{
    const int top = isoRow * 22 - locZ * 4;
    const int left = isoColumn * 22 - 22;
    SetDrawRect(render::Rect{left, top, left + 44, top + 44});
}

bool CLandTile::IsHiddenByRoof() const
{
    if (!listed)
        return true;
    return DrawManager::state().landAbove && locZ > DrawManager::state().maxLandZ;
}

void CLandTile::DrawClip(const render::Rect& clip)
{
    LandPass& pass = LandPass::Current();
    const render::Pixel* image = pass.FlatImage(landGraphic);
    if (!image)
        return;
    const DrawManager::State& d = DrawManager::state();
    const render::Rect& at = GetDrawRect();
    render::DrawFlatLand(image, at.left - d.viewOffsetX, at.top - d.viewOffsetY, clip, pass.Grey(*this));
}

// ---- stretched tiles ----

bool CompareCornerDiagonals(const int8_t c[4])
{
    return std::abs(c[1] - c[3]) >= std::abs(c[0] - c[2]);
}

void CStretchedLandTile::Set(int graphic, int x, int y, int z, const int8_t corners[4],
                             LandCornerLookup lookup)
{
    landGraphic = graphic & 0xFFFF;
    locX = static_cast<int16_t>(x);
    locY = static_cast<int16_t>(y);
    locZ = static_cast<int16_t>(z);
    std::copy(corners, corners + 4, corner);

    // Normals of the nine cells around this one, [i + 1][j + 1] for cell (x + j, y + i).
    int normal[3][3][3];
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            int8_t c[4] = {0, 0, 0, 0};
            if (i == 0 && j == 0)
                std::copy(corners, corners + 4, c);
            else if (lookup)
                lookup(x + j, y + i, c);
            int* n = normal[i + 1][j + 1];
            n[0] = 88 * (c[3] - c[1]);
            n[1] = 88 * (c[0] - c[2]);
            n[2] = 968;
        }
    }
    // The four cells sharing each corner, as (column, row) offsets into `normal`.
    static const int SHARING[4][4][2] = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                         {{1, 0}, {2, 0}, {1, 1}, {2, 1}},
                                         {{1, 1}, {2, 1}, {1, 2}, {2, 2}},
                                         {{0, 1}, {1, 1}, {0, 2}, {1, 2}}};
    for (int k = 0; k < 4; ++k) {
        int sum[3] = {0, 0, 0};
        for (const auto& cell : SHARING[k])
            for (int a = 0; a < 3; ++a)
                sum[a] += normal[cell[1]][cell[0]][a];
        for (int& s : sum)
            s >>= 2;
        const double length =
            std::sqrt(double(sum[0]) * sum[0] + double(sum[1]) * sum[1] + double(sum[2]) * sum[2]);
        int scaled[3] = {0, 0, 0};
        if (length > 0)
            for (int a = 0; a < 3; ++a)
                scaled[a] = static_cast<int>(sum[a] * (256.0 / length));
        const int value = (100 * scaled[0] - 30 * scaled[1] + 23 * scaled[2]) / 1000;
        shade[k] = std::clamp(value, 0, 15);
    }

    static const int SPLIT_02[2][3] = {{0, 1, 2}, {2, 3, 0}};
    static const int SPLIT_13[2][3] = {{0, 1, 3}, {1, 2, 3}};
    const auto& tris = CompareCornerDiagonals(corner) ? SPLIT_02 : SPLIT_13;
    for (int t = 0; t < 2; ++t) {
        highest[t] = tris[t][0];
        for (int k = 0; k < 3; ++k) {
            triangle[t][k] = tris[t][k];
            if (corner[tris[t][k]] > corner[highest[t]])
                highest[t] = tris[t][k];
        }
    }
    backFacing = corner[2] >= corner[0] + 11;
}

int CStretchedLandTile::GetTopZ() const
{
    return CompareCornerDiagonals(corner) ? (corner[0] + corner[2]) >> 1 : (corner[1] + corner[3]) >> 1;
}

int CStretchedLandTile::GetBaseZ() const
{
    return *std::min_element(corner, corner + 4);
}

int CStretchedLandTile::GetZAt(int n) const
{
    const int next = ((n >> 1) + 1) & 3;
    if (n & 1)
        return corner[next];
    return (corner[(n >> 1) & 3] + corner[next]) >> 1;
}

void CStretchedLandTile::AddToDrawList()
{
    InsertSorted(GetTopZ() - 1, false);
}

void CStretchedLandTile::UpdateRect()
{
    const int R = isoRow * 22;
    const int left = isoColumn * 22 - 22;
    const int rows[4] = {R - 4 * corner[0], R - 4 * corner[1] + 22, R - 4 * corner[2] + 44,
                         R - 4 * corner[3] + 22};
    SetDrawRect(
        render::Rect{left, *std::min_element(rows, rows + 4), left + 44, *std::max_element(rows, rows + 4)});
}

bool CStretchedLandTile::IsHiddenByRoof() const
{
    if (!listed)
        return true;
    return DrawManager::state().landAbove && corner[highest[0]] > DrawManager::state().maxLandZ &&
           corner[highest[1]] > DrawManager::state().maxLandZ;
}

void CStretchedLandTile::DrawClip(const render::Rect& clip)
{
    if (backFacing)
        return;
    LandPass& pass = LandPass::Current();
    int sizeCode = 0;
    const render::Pixel* texture = pass.Texture(landGraphic, sizeCode);
    if (!texture)
        return;
    const int max = sizeCode ? 127 : 63;

    const int X = GetDrawRect().left - DrawManager::state().viewOffsetX;
    const int R = isoRow * 22 - DrawManager::state().viewOffsetY;
    render::TexVertex v[4] = {
        {X + 22, R - 4 * corner[0] - 1, 0, 0, shade[0]},
        {X + 46, R - 4 * corner[1] + 22, max, 0, shade[1]},
        {X + 23, R - 4 * corner[2] + 45, max, max, shade[2]},
        {X, R - 4 * corner[3] + 22, 0, max, shade[3]},
    };
    const bool grey = pass.Grey(*this);
    auto draw = [&](int t) {
        render::DrawTexturedTriangle(texture, sizeCode, v[triangle[t][0]], v[triangle[t][1]],
                                     v[triangle[t][2]], clip, grey);
    };
    if (DrawManager::state().landAbove) {
        for (int t = 0; t < 2; ++t)
            if (corner[highest[t]] <= DrawManager::state().maxLandZ)
                draw(t);
        return;
    }
    draw(0);
    // A steep single corner would leave a one-pixel seam between the halves.
    if (corner[0] == corner[1] && corner[1] == corner[2] && corner[3] - corner[0] > 20)
        v[0].x += 1;
    draw(1);
}
