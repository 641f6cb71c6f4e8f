#include "render/Lighting.h"

#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datafiles/CMMF.h"
#include "datafiles/DataFileTable.h"
#include "render/ArtImage.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/MobileDraw.h"
#include "render/VectorWidth.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// A light source as the passes see it: its shape placed on the screen, and in the coloured pass
// what each of its values removes from the red, green and blue darkness, as three planes of the
// shape's size.
struct PlacedLight {
    render::Rect rect;
    LightShape shape;
    const uint8_t* amounts = nullptr;
    // Its colour takes the same from each channel, as most lights' does: where no tinting light
    // reaches, the first plane alone carries its light.
    bool grey = true;
    // Which channels it lights at all: a torch's light has no blue, and adding its plane of
    // zeros would cost as much as any other.
    bool litChannels[3] = {true, true, true};
};

// The colour amounts of one shape under one colour code. Few pairs occur in a scene, and the
// same ones frame after frame.
struct ShapeAmounts {
    const int8_t* values;
    int width, height, colourCode;
    std::vector<uint8_t> planes;
    bool grey;
    bool litChannels[3];
};

// Columns [x, x + width) of a group of rows, lit by some light or not, and if lit, by a light
// that tints them (three planes) or by grey lights only (the first plane).
struct BlockRun {
    int x;
    int width;
    bool lit;
    bool tinted;
};

// Which blocks of each group of rows of a band some light reaches (or some tinting light): one
// bit a block, a group's bits in whole words.
class LitBlocks {
public:
    void reset(int groups, int blocks)
    {
        m_blocks = blocks;
        m_words = (blocks + 63) / 64;
        m_bits.assign(static_cast<size_t>(groups) * m_words, 0);
    }
    // Marks blocks [from, to] of a group, a word of blocks at a time.
    void mark(int group, int from, int to)
    {
        uint64_t* bits = m_bits.data() + static_cast<size_t>(group) * m_words;
        for (int w = from >> 6; w <= to >> 6; ++w) {
            const int low = w == from >> 6 ? from & 63 : 0;
            const int high = w == to >> 6 ? to & 63 : 63;
            bits[w] |= (~uint64_t{0} >> (63 - high)) & (~uint64_t{0} << low);
        }
    }
    bool lit(int group, int block) const
    {
        return m_bits[static_cast<size_t>(group) * m_words + (block >> 6)] >> (block & 63) & 1;
    }
    // The end of the run of blocks from `block` on that are all lit, or all not, as `block` is.
    int runEnd(int group, int block) const
    {
        const uint64_t* bits = m_bits.data() + static_cast<size_t>(group) * m_words;
        const uint64_t flip = lit(group, block) ? ~uint64_t{0} : 0;
        int b = block;
        while (b < m_blocks) {
            const uint64_t other = (bits[b >> 6] ^ flip) >> (b & 63);
            if (other) {
                b += __builtin_ctzll(other);
                break;
            }
            b = (b | 63) + 1;
        }
        return std::min(b, m_blocks);
    }

private:
    int m_blocks = 0;
    int m_words = 0;
    std::vector<uint64_t> m_bits;
};

namespace lightfiles {

// The mapped light files, and the passes' scratch space, kept from frame to frame so that a
// lit frame allocates nothing once it has grown.
struct State {
    std::unique_ptr<CMMF> index;
    std::unique_ptr<CMMF> data;
    const uint8_t* indexView = nullptr;
    size_t indexSize = 0;
    const uint8_t* dataView = nullptr;
    size_t dataSize = 0;
    std::vector<PlacedLight> lights;
    std::vector<ShapeAmounts> amounts;
    // Between passes every level rests at `restLevel`: the shading puts it back where it read.
    std::vector<uint8_t> levels;
    int restLevel = -1;
    LitBlocks lit;
    LitBlocks tinted;
    std::vector<BlockRun> runs;
};

State& state()
{
    static State s;
    return s;
}

} // namespace lightfiles

std::unique_ptr<CMMF> MapLightFile(const char* name, const uint8_t*& view, size_t& size)
{
    const char* hd = FileManager::getHDPath();
    auto file = std::make_unique<CMMF>((std::string(hd ? hd : "") + name).c_str());
    view = file->Open(true);
    size = view ? static_cast<size_t>(file->size()) : 0;
    return file;
}

// Light curves of the coloured pass, indexed by a light value 0-31.
constexpr uint8_t CURVE_A[32] = {0,  1,  2,  4,  6,  8,  11, 14, 17, 20, 23, 26, 29, 30, 31, 31,
                                 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31};
constexpr uint8_t CURVE_B[32] = {0, 0, 0, 0, 0, 0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,
                                 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 19, 21, 23, 25, 27};
constexpr uint8_t CURVE_C[32] = {0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
constexpr uint8_t CURVE_D[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

bool InRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

// The object whose position a light node shines from: itself, or the top holder of a carried item.
const CObj* LightAnchor(const CObj* node)
{
    const CObj* anchor = node;
    for (int guard = 0; guard < 64 && anchor->IsDynamic(); ++guard) {
        const CObj* holder = anchor->GetContainer();
        if (!holder)
            break;
        anchor = holder;
    }
    return anchor;
}

int LightIdOf(const CObj* node, const CObj* anchor)
{
    if (anchor != node)
        return TileData::Item(node->graphic).quality;
    return node->IsDynamic() ? node->direction : node->lightId;
}

// The screen point a light's shape is centred on.
void AnchorPoint(const CObj* anchor, int& column, int& row)
{
    const DrawManager::State& ds = DrawManager::state();
    if (anchor->IsMobile()) {
        mobiledraw::GetScreenAnchor(*static_cast<const CMobile*>(anchor), column, row);
        column -= ds.viewOffsetX;
        row -= ds.viewOffsetY;
        return;
    }
    row = anchor->isoRow * 22 - anchor->locZ * 4 - ds.viewOffsetY + 43;
    column = anchor->isoColumn * 22 - ds.viewOffsetX;
}

render::Rect ShapeRect(int column, int row, const LightShape& shape)
{
    render::Rect r;
    r.left = column - shape.width / 2;
    r.right = r.left + shape.width;
    r.top = row - shape.height / 2 - 22;
    r.bottom = r.top + shape.height;
    return r;
}

// A roof-like item more than 4 above the anchor in the cell south-east of it keeps the light in.
bool Occluded(const CObj* anchor)
{
    const int x = anchor->locX + 1;
    const int y = anchor->locY + 1;
    int guard = 0;
    for (CDrawItem* it = DrawManager::GetTopDrawItemInCell(x, y); it && guard < 4096;
         it = it->prevDraw, ++guard) {
        if (it->locX != x || it->locY != y)
            continue;
        if (it->locZ - anchor->locZ <= 4 || it->IsMobile() || it->IsBigMobComponent() || it->IsHiddenByRoof())
            continue;
        if (it->IsLand() || (it->IsObject() && !(it->GetTileFlags() & 0x4)))
            return true;
    }
    return false;
}

int ClampLight(int v)
{
    return std::clamp(v, 0, 31);
}

const ShapeAmounts& AmountsOf(const LightShape& shape, int colourCode)
{
    std::vector<ShapeAmounts>& cache = lightfiles::state().amounts;
    for (const ShapeAmounts& a : cache)
        if (a.values == shape.values && a.width == shape.width && a.height == shape.height &&
            a.colourCode == colourCode)
            return a;
    uint8_t table[3][32];
    bool grey = true;
    for (int l = 0; l < 32; ++l) {
        int r = 0, g = 0, b = 0;
        lighting::ColourAmounts(colourCode, l, r, g, b);
        table[0][l] = static_cast<uint8_t>(r);
        table[1][l] = static_cast<uint8_t>(g);
        table[2][l] = static_cast<uint8_t>(b);
        grey = grey && r == g && g == b;
    }
    const size_t area = static_cast<size_t>(shape.width) * shape.height;
    ShapeAmounts& a = cache.emplace_back(
        ShapeAmounts{shape.values, shape.width, shape.height, colourCode, {}, grey, {false, false, false}});
    a.planes.resize(3 * area);
    for (size_t i = 0; i < area; ++i) {
        const int l = ClampLight(shape.values[i]);
        for (int c = 0; c < 3; ++c) {
            a.planes[c * area + i] = table[c][l];
            a.litChannels[c] = a.litChannels[c] || table[c][l] != 0;
        }
    }
    return a;
}

void PlaceLights(bool coloured, std::vector<PlacedLight>& lights)
{
    // A scene whose lights keep changing shape or colour does not grow the tables without end.
    if (lightfiles::state().amounts.size() > 64)
        lightfiles::state().amounts.clear();
    lights.clear();
    int guard = 0;
    for (CObj* node = CObjectManager::state().lists.lightSources.head; node && guard < 100000;
         node = node->nextLight, ++guard) {
        const CObj* anchor = LightAnchor(node);
        if (!anchor->IsListed() || anchor->IsHiddenByRoof())
            continue;
        int id = LightIdOf(node, anchor);
        if (coloured && (InRange(node->graphic, 15874, 15883) || InRange(node->graphic, 14612, 14633)))
            id = 2;
        LightShape shape;
        if (!thelightthingie::GetShape(id, shape) || Occluded(anchor))
            continue;
        int column = 0, row = 0;
        AnchorPoint(anchor, column, row);
        PlacedLight& light = lights.emplace_back();
        light.rect = ShapeRect(column, row, shape);
        light.shape = shape;
        if (coloured) {
            const ShapeAmounts& amounts = AmountsOf(shape, lighting::ColourCode(node->graphic));
            light.amounts = amounts.planes.data();
            light.grey = amounts.grey;
            std::copy(std::begin(amounts.litChannels), std::end(amounts.litChannels), light.litChannels);
        }
    }
}

int PlayerPersonalLight(bool& ghost)
{
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    ghost = player && player->IsGhost();
    return player ? player->personalLight : 0;
}

// Many pixels at a time through the compiler's generic vectors, N lanes of a vector. The kernels
// are inlined into three copies of the pass: one built for 512-bit integer vectors (32 pixels a
// step), one for 256-bit vectors (16), and one where the 16-lane code runs as two 128-bit halves
// (SSE2 or NEON registers), taken as render::VectorWidth() says. The choice is a plain call, not
// a loader-resolved function, which sanitizer runtimes do not survive.
#if defined(__x86_64__)
#define VT_WIDE_VECTOR_COPY 1
#endif
#define VT_KERNEL [[gnu::always_inline]] inline

namespace lightshade {

// N lanes of T. The attribute sits on a member of a class template: on an alias template whose
// size depends on the parameter, GCC drops it and leaves the plain element type.
template <class T, int N> struct VectorOf {
    typedef T type __attribute__((vector_size(sizeof(T) * N)));
    static_assert(sizeof(type) == sizeof(T) * N, "the compiler dropped the vector size");
};
template <int N> using U16 = typename VectorOf<uint16_t, N>::type;
template <int N> using U8 = typename VectorOf<uint8_t, N>::type;

// a = the high 16 bits of each lane's product a * b, one instruction a vector where the processor
// has it. The wide forms are plain inline functions built for their copy's target, which the
// compiler takes into that copy: one always inlined would be refused by the generic kernels that
// call it, which have no target of their own.
#if defined(VT_WIDE_VECTOR_COPY)
__attribute__((target("avx512bw"))) inline void MultiplyHigh512(U16<32>& a, const U16<32>& b)
{
    a = reinterpret_cast<U16<32>>(
        _mm512_mulhi_epu16(reinterpret_cast<__m512i>(a), reinterpret_cast<__m512i>(b)));
}

__attribute__((target("avx2"))) inline void MultiplyHigh256(U16<16>& a, const U16<16>& b)
{
    a = reinterpret_cast<U16<16>>(
        _mm256_mulhi_epu16(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
}
#endif

template <int WIDTH, int N> VT_KERNEL void MultiplyHigh(U16<N>& a, const U16<N>& b)
{
#if defined(VT_WIDE_VECTOR_COPY)
    if constexpr (WIDTH == 512) {
        MultiplyHigh512(a, b);
    } else if constexpr (WIDTH == 256) {
        MultiplyHigh256(a, b);
    } else {
        // The 16-byte halves of the value (SSE2, which every x86-64 processor has).
        for (size_t at = 0; at < sizeof(a); at += 16) {
            __m128i x, y;
            std::memcpy(&x, reinterpret_cast<const char*>(&a) + at, 16);
            std::memcpy(&y, reinterpret_cast<const char*>(&b) + at, 16);
            x = _mm_mulhi_epu16(x, y);
            std::memcpy(reinterpret_cast<char*>(&a) + at, &x, 16);
        }
    }
#else
    using U32 = typename VectorOf<uint32_t, N>::type;
    a = __builtin_convertvector((__builtin_convertvector(a, U32) * __builtin_convertvector(b, U32)) >> 16,
                                U16<N>);
#endif
}

// Each 5-bit channel c under a darkness d (0-31) becomes c * (32 - d) / 32, the shade table's
// value, computed rather than looked up so that many pixels go at once; the result is placed in
// the 5-5-5 or, with `to565`, the 5-6-5 layout (green's low bit 0). The pixel shifted left by
// one, each channel masked in place and multiplied by keep = (32 - d) << 10 (at most 32768) has
// that value in the high half of the product, with bits below it, at the channel's place or one
// lower: three operations a channel, where shifting it down, multiplying and shifting it back up
// took four. Bit 15 of a pixel is shifted out first, as in ShadeOne.
//
// In place, through references: wide values passed by value would change the calling convention
// between the copies.
template <int WIDTH, int N, bool TO565>
VT_KERNEL void ShadeWide(U16<N>& p, const U16<N>& keepRed, const U16<N>& keepGreen, const U16<N>& keepBlue)
{
    const U16<N> q = p << 1;
    U16<N> r = q & 0xF800, g = q & 0x07C0, b = q & 0x003E;
    MultiplyHigh<WIDTH, N>(r, keepRed);
    MultiplyHigh<WIDTH, N>(g, keepGreen);
    MultiplyHigh<WIDTH, N>(b, keepBlue);
    r &= 0x7C00;
    g &= 0x03E0;
    p = TO565 ? (r | g) << 1 | b : r | g | b;
}

// The same under one darkness in all three channels: red and blue go through one multiply, red's
// product lying wholly above bit 4 and blue's below bit 5 of the high half.
template <int WIDTH, int N, bool TO565> VT_KERNEL void ShadeWideGrey(U16<N>& p, const U16<N>& keep)
{
    const U16<N> q = p << 1;
    U16<N> redBlue = q & 0xF83E, g = q & 0x07C0;
    MultiplyHigh<WIDTH, N>(redBlue, keep);
    MultiplyHigh<WIDTH, N>(g, keep);
    g &= 0x03E0;
    p = TO565 ? ((redBlue & 0x7C00) | g) << 1 | (redBlue & 0x001F) : (redBlue & 0x7C1F) | g;
}

template <bool TO565> VT_KERNEL render::Pixel ShadeOne(render::Pixel p, int red, int green, int blue)
{
    const int r = ((p >> 10) & 31) * (32 - red) >> 5;
    const int g = ((p >> 5) & 31) * (32 - green) >> 5;
    const int b = (p & 31) * (32 - blue) >> 5;
    return static_cast<render::Pixel>(r << (TO565 ? 11 : 10) | g << (TO565 ? 6 : 5) | b);
}

// The multiplier that keeps 32 - d of 32 parts of a channel under darkness d, from the light
// levels 32 - d the planes hold: a widening and a shift, where the darkness itself took four
// operations a plane. Through a reference, as ShadeWide.
template <int N> VT_KERNEL void KeepOf(const uint8_t* light, U16<N>& keep)
{
    U8<N> l;
    std::memcpy(&l, light, sizeof(l));
    keep = __builtin_convertvector(l, U16<N>) << 10;
}

// A row darkened by a light level per pixel and channel (32 less its darkness); with ONE_PLANE,
// the plain pass's one plane for all three channels. Each level read is set back to `rest`,
// the level the next pass starts from: storing it into lines just read costs less than a pass
// of its own over them before the lights are added.
template <int WIDTH, int N, bool TO565, bool ONE_PLANE>
VT_KERNEL void ShadeRow(render::Pixel* row, uint8_t* red, uint8_t* green, uint8_t* blue, int width,
                        uint8_t rest)
{
    const U8<N> restStep = U8<N>{} + rest;
    int x = 0;
    for (; x + N <= width; x += N) {
        U16<N> p, keepRed;
        std::memcpy(&p, row + x, sizeof(p));
        KeepOf<N>(red + x, keepRed);
        std::memcpy(red + x, &restStep, sizeof(restStep));
        if constexpr (ONE_PLANE) {
            ShadeWideGrey<WIDTH, N, TO565>(p, keepRed);
        } else {
            U16<N> keepGreen, keepBlue;
            KeepOf<N>(green + x, keepGreen);
            KeepOf<N>(blue + x, keepBlue);
            std::memcpy(green + x, &restStep, sizeof(restStep));
            std::memcpy(blue + x, &restStep, sizeof(restStep));
            ShadeWide<WIDTH, N, TO565>(p, keepRed, keepGreen, keepBlue);
        }
        std::memcpy(row + x, &p, sizeof(p));
    }
    for (; x < width; ++x) {
        row[x] = ShadeOne<TO565>(row[x], 32 - red[x], 32 - green[x], 32 - blue[x]);
        red[x] = green[x] = blue[x] = rest;
    }
}

// ShadeWideGrey for a darkness of at least 1, where keep = (32 - d) << 11 fits a lane: the
// pixel's channels are multiplied where they lie, red and blue together, with no shift first.
template <int WIDTH, int N, bool TO565> VT_KERNEL void ShadeWideGreyDark(U16<N>& p, const U16<N>& keep)
{
    U16<N> redBlue = p & 0x7C1F, g = p & 0x03E0;
    MultiplyHigh<WIDTH, N>(redBlue, keep);
    MultiplyHigh<WIDTH, N>(g, keep);
    g &= 0x03E0;
    p = TO565 ? ((redBlue & 0x7C00) | g) << 1 | (redBlue & 0x001F) : (redBlue & 0x7C1F) | g;
}

// Whether every lane is 0: one test of the whole vector, where the lanes' own comparison would
// take a comparison and a mask.
template <int N> VT_KERNEL bool AllZero(const U16<N>& v)
{
    uint64_t words[sizeof(v) / 8];
    std::memcpy(words, &v, sizeof(v));
    uint64_t any = 0;
    for (const uint64_t w : words)
        any |= w;
    return any == 0;
}

// A row under one darkness in all channels (where no light reaches), two vectors a step: the
// loop is most of the pass, and its own counting was a quarter of each step's instructions.
// Black stays black in either layout, so steps of black pixels, which the view beyond the
// world's edge is made of, are read and left as they are.
template <int WIDTH, int N, bool TO565>
VT_KERNEL void ShadeRowFlat(render::Pixel* row, int darkness, int width)
{
    int x = 0;
    if (darkness >= 1) {
        const U16<N> keep = U16<N>{} + static_cast<uint16_t>((32 - darkness) << 11);
        for (; x + 2 * N <= width; x += 2 * N) {
            U16<N> p, q;
            std::memcpy(&p, row + x, sizeof(p));
            std::memcpy(&q, row + x + N, sizeof(q));
            if (AllZero<N>(p | q))
                continue;
            ShadeWideGreyDark<WIDTH, N, TO565>(p, keep);
            ShadeWideGreyDark<WIDTH, N, TO565>(q, keep);
            std::memcpy(row + x, &p, sizeof(p));
            std::memcpy(row + x + N, &q, sizeof(q));
        }
    }
    const U16<N> keep = U16<N>{} + static_cast<uint16_t>((32 - darkness) << 10);
    for (; x + N <= width; x += N) {
        U16<N> p;
        std::memcpy(&p, row + x, sizeof(p));
        ShadeWideGrey<WIDTH, N, TO565>(p, keep);
        std::memcpy(row + x, &p, sizeof(p));
    }
    for (; x < width; ++x)
        row[x] = ShadeOne<TO565>(row[x], darkness, darkness, darkness);
}

// Under one darkness each 5-bit channel value has one result: the three channels' results for
// every value, each already in its place in the pixel.
struct FlatTables {
    alignas(64) uint16_t red[32];
    alignas(64) uint16_t green[32];
    alignas(64) uint16_t blue[32];
};

inline FlatTables MakeFlatTables(int darkness, bool to565)
{
    FlatTables t;
    for (int c = 0; c < 32; ++c) {
        const int v = c * (32 - darkness) >> 5;
        t.red[c] = static_cast<uint16_t>(v << (to565 ? 11 : 10));
        t.green[c] = static_cast<uint16_t>(v << (to565 ? 6 : 5));
        t.blue[c] = static_cast<uint16_t>(v);
    }
    return t;
}

#ifdef VT_WIDE_VECTOR_COPY
// ShadeRowFlat through the tables, 32 pixels a step: three lookups instead of the multiplies.
// A lookup reads only the low five bits of its index, so no channel is masked first, and bit 15
// of a pixel never reaches the result, as in ShadeOne. Black steps are left as ShadeRowFlat
// leaves them.
__attribute__((target("avx512bw,avx512vl"))) void ShadeRowFlatLookup(render::Pixel* row, const FlatTables& t,
                                                                     int width)
{
    const __m512i red = _mm512_load_si512(t.red);
    const __m512i green = _mm512_load_si512(t.green);
    const __m512i blue = _mm512_load_si512(t.blue);
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        const __m512i p = _mm512_loadu_si512(row + x);
        if (_mm512_test_epi16_mask(p, p) == 0)
            continue;
        const __m512i r = _mm512_permutexvar_epi16(_mm512_srli_epi16(p, 10), red);
        const __m512i g = _mm512_permutexvar_epi16(_mm512_srli_epi16(p, 5), green);
        const __m512i b = _mm512_permutexvar_epi16(p, blue);
        _mm512_storeu_si512(row + x, _mm512_ternarylogic_epi64(r, g, b, 0xFE));
    }
    if (x < width) {
        const __mmask32 lanes = static_cast<__mmask32>((1u << (width - x)) - 1);
        const __m512i p = _mm512_maskz_loadu_epi16(lanes, row + x);
        const __m512i r = _mm512_permutexvar_epi16(_mm512_srli_epi16(p, 10), red);
        const __m512i g = _mm512_permutexvar_epi16(_mm512_srli_epi16(p, 5), green);
        const __m512i b = _mm512_permutexvar_epi16(p, blue);
        _mm512_mask_storeu_epi16(row + x, lanes, _mm512_ternarylogic_epi64(r, g, b, 0xFE));
    }
}
#endif

template <int N> using I8 = typename VectorOf<int8_t, N>::type;
template <int N> using I16 = typename VectorOf<int16_t, N>::type;

// light = min(light + amount, 32), darkness = max(0, darkness - amount) as light levels. The
// amounts are at most 31 and the levels at most 32, so the sum fits a byte. A step's result is
// written through a reference, as ShadeWide's.
struct Saturated {
    const uint8_t* amount;
    template <int K> VT_KERNEL void step(const uint8_t* light, int at, U8<K>& l) const
    {
        U8<K> a;
        std::memcpy(&l, light + at, sizeof(l));
        std::memcpy(&a, amount + at, sizeof(a));
        l += a;
        const U8<K> over = reinterpret_cast<U8<K>>(l > 32);
        l = (l & ~over) | (32 & over);
    }
    uint8_t one(uint8_t light, int at) const
    {
        return static_cast<uint8_t>(std::min(32, light + amount[at]));
    }
    void advance(int by) { amount += by; }
};

// light = clamp(light + value, 1, 32) for signed light values, darkness = clamp(darkness - value,
// 0, 31) as light levels.
struct Clamped {
    const int8_t* values;
    template <int K> VT_KERNEL void step(const uint8_t* light, int at, U8<K>& out) const
    {
        U8<K> l;
        I8<K> v;
        std::memcpy(&l, light + at, sizeof(l));
        std::memcpy(&v, values + at, sizeof(v));
        I16<K> r = __builtin_convertvector(l, I16<K>) + __builtin_convertvector(v, I16<K>);
        const I16<K> under = r < 1;
        r = (r & ~under) | (1 & under);
        const I16<K> over = r > 32;
        r = (r & ~over) | (32 & over);
        out = __builtin_convertvector(r, U8<K>);
    }
    uint8_t one(uint8_t light, int at) const
    {
        return static_cast<uint8_t>(std::clamp(light + values[at], 1, 32));
    }
    void advance(int by) { values += by; }
};

// The n light levels of a light's row with what `add` adds, K at a time. A light's rows are a few
// dozen bytes, so the last step ends where the row does, overlapping the one before it rather
// than leaving the bytes after the last full step to go one at a time; it is computed before the
// steps it overlaps are stored, so no byte takes its light twice. Rows shorter than K go in
// halving steps, and below 8 bytes one at a time.
template <int K, class Add> VT_KERNEL void AddLevels(uint8_t* light, int n, const Add& add)
{
    if (n >= K) {
        U8<K> last, v;
        add.template step<K>(light, n - K, last);
        for (int at = 0; at < n - K; at += K) {
            add.template step<K>(light, at, v);
            std::memcpy(light + at, &v, sizeof(v));
        }
        std::memcpy(light + n - K, &last, sizeof(last));
        return;
    }
    if constexpr (K > 8) {
        AddLevels<K / 2>(light, n, add);
    } else {
        for (int at = 0; at < n; ++at)
            light[at] = add.one(light[at], at);
    }
}

// AddLevels over `count` rows of levels `pitch` apart, from a shape `shapeWidth` wide.
template <int K, class Add>
VT_KERNEL void AddRows(uint8_t* light, int pitch, int count, int n, int shapeWidth, Add add)
{
    for (int y = 0; y < count; ++y, light += pitch, add.advance(shapeWidth))
        AddLevels<K>(light, n, add);
}

} // namespace lightshade

// One pass over a drawn rectangle: three darkness channels for coloured light, one for plain.
// The rectangle goes in bands of BAND_HEIGHT rows. Each group of GROUP_ROWS rows of a band is cut
// in blocks of BLOCK_WIDTH columns: only the blocks a light reaches in that group get light levels
// (32 less the darkness), the rest take the ambient level. A light's shape is mostly far smaller
// than a band, so a block as tall as the band shaded most of its rows through the three planes for
// nothing; a group of a few rows keeps the finding of runs off the single row. The levels are
// not filled before the lights are added: they wait at the ambient level from the pass before.
// The pixels are then shaded row by row, the order the memory is laid out in.
template <int WIDTH, int N> VT_KERNEL void LightPassBody(const render::Rect& rect, bool coloured)
{
    using lighting::BAND_HEIGHT;
    using lighting::BLOCK_WIDTH;
    using lighting::GROUP_ROWS;
    render::Pixel* const base = render::GetDrawTargetPixels();
    const int pitch = render::GetDrawTargetPitch();
    if (!base || rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    bool ghost = false;
    const int personal = PlayerPersonalLight(ghost);
    const Options::State& options = Options::state();
    const int ambient = lighting::AmbientDarkness(coloured, CObjectManager::GlobalLight(), personal,
                                                  options.DarkNights != 0, ghost);
    const bool to565 = options.Use565 != 0;
    // Lights only take darkness away, so without darkness and without the 565 conversion every
    // pixel would stay as it is.
    if (ambient == 0 && !to565)
        return;
    lightfiles::State& st = lightfiles::state();
    PlaceLights(coloured, st.lights);
    const int width = rect.right - rect.left;
    const int blocks = (width + BLOCK_WIDTH - 1) / BLOCK_WIDTH;
    // Planes of red, green and blue light levels over the band; the plain pass uses the first for
    // all three.
    const int planes = coloured ? 3 : 1;
    const size_t plane = static_cast<size_t>(BAND_HEIGHT) * width;
    const int ambientLevel = 32 - ambient;
    // Levels left from a pass under another darkness, or not yet there, are set to this one's.
    if (st.levels.size() < plane * planes || st.restLevel != ambientLevel) {
        st.levels.assign(std::max(st.levels.size(), plane * planes), static_cast<uint8_t>(ambientLevel));
        st.restLevel = ambientLevel;
    }
    uint8_t* const level[3] = {st.levels.data(), st.levels.data() + (coloured ? plane : 0),
                               st.levels.data() + (coloured ? 2 * plane : 0)};
    [[maybe_unused]] const lightshade::FlatTables flat = lightshade::MakeFlatTables(ambient, to565);

    // A group has at most one run a block, written in place: a call to grow the list for each
    // run cost more than finding it.
    st.runs.resize(static_cast<size_t>(blocks));
    BlockRun* const runs = st.runs.data();
    for (int by = rect.top; by < rect.bottom; by += BAND_HEIGHT) {
        const int bottom = std::min(by + BAND_HEIGHT, rect.bottom);
        const int rows = bottom - by;
        const int groups = (rows + GROUP_ROWS - 1) / GROUP_ROWS;
        st.lit.reset(groups, blocks);
        if (coloured)
            st.tinted.reset(groups, blocks);
        bool bandTinted = false;
        // The part of a light's rectangle in this band, and the blocks and groups it lies in;
        // false when it has none.
        struct Part {
            int left, right, top, bottom;
            int fromBlock, toBlock, fromGroup, toGroup;
        };
        const auto clip = [&](const PlacedLight& light, Part& p) {
            p.left = std::max(rect.left, light.rect.left);
            p.right = std::min(rect.right, light.rect.right);
            p.top = std::max(by, light.rect.top);
            p.bottom = std::min(bottom, light.rect.bottom);
            if (p.left >= p.right || p.top >= p.bottom)
                return false;
            p.fromBlock = (p.left - rect.left) / BLOCK_WIDTH;
            p.toBlock = (p.right - 1 - rect.left) / BLOCK_WIDTH;
            p.fromGroup = (p.top - by) / GROUP_ROWS;
            p.toGroup = (p.bottom - 1 - by) / GROUP_ROWS;
            return true;
        };
        // The blocks each light reaches, whose levels the shading reads: the first plane wherever
        // a light reaches, the green and blue ones only where a tinting light does. Elsewhere
        // every light takes the same from each channel, so the first plane stands for all three,
        // and a scene of mostly plain lamps adds and reads a third of the levels it would.
        for (const PlacedLight& light : st.lights) {
            Part p;
            if (!clip(light, p))
                continue;
            const bool tints = coloured && !light.grey;
            bandTinted = bandTinted || tints;
            for (int g = p.fromGroup; g <= p.toGroup; ++g) {
                st.lit.mark(g, p.fromBlock, p.toBlock);
                if (tints)
                    st.tinted.mark(g, p.fromBlock, p.toBlock);
            }
        }
        // Everything a light's rows need is held in locals: the levels are bytes, which may alias
        // anything, so each row's stores would otherwise have every pointer and bound read from
        // memory again, which cost more than the adding on rows of a few dozen levels.
        for (const PlacedLight& light : st.lights) {
            Part p;
            if (!clip(light, p))
                continue;
            const int left = p.left, right = p.right, top = p.top, lightBottom = p.bottom;
            const int n = right - left;
            const int shapeWidth = light.shape.width;
            const size_t area = static_cast<size_t>(shapeWidth) * light.shape.height;
            const size_t from =
                static_cast<size_t>(top - light.rect.top) * shapeWidth + (left - light.rect.left);
            const size_t at = static_cast<size_t>(top - by) * width + (left - rect.left);
            const int count = lightBottom - top;
            if (!coloured) {
                lightshade::AddRows<N>(level[0] + at, width, count, n, shapeWidth,
                                       lightshade::Clamped{light.shape.values + from});
                continue;
            }
            const uint8_t* const amounts = light.amounts + from;
            if (!light.grey) {
                for (int c = 0; c < 3; ++c)
                    if (light.litChannels[c])
                        lightshade::AddRows<2 * N>(level[c] + at, width, count, n, shapeWidth,
                                                   lightshade::Saturated{amounts + c * area});
                continue;
            }
            lightshade::AddRows<2 * N>(level[0] + at, width, count, n, shapeWidth,
                                       lightshade::Saturated{amounts});
            if (!bandTinted)
                continue;
            // A grey light adds to the green and blue planes only in the blocks a tinting light
            // reaches: columns [x, x + width) of its rows, as offsets from `left`, found once a
            // group.
            for (int g = p.fromGroup; g <= p.toGroup; ++g) {
                const int firstRow = std::max(top, by + g * GROUP_ROWS);
                const int endRow = std::min(lightBottom, by + (g + 1) * GROUP_ROWS);
                const size_t rowFrom = static_cast<size_t>(firstRow - top) * shapeWidth;
                const size_t rowAt = static_cast<size_t>(firstRow - top) * width;
                for (int b = p.fromBlock; b <= p.toBlock;) {
                    const int e = st.tinted.runEnd(g, b);
                    if (st.tinted.lit(g, b)) {
                        const int x0 = std::max(left, rect.left + b * BLOCK_WIDTH) - left;
                        const int x1 = std::min(right, rect.left + e * BLOCK_WIDTH) - left;
                        for (int c = 1; c < 3; ++c)
                            lightshade::AddRows<2 * N>(
                                level[c] + at + rowAt + x0, width, endRow - firstRow, x1 - x0, shapeWidth,
                                lightshade::Saturated{amounts + c * area + rowFrom + x0});
                    }
                    b = e;
                }
            }
        }

        // Each group's runs of blocks alike, found once for its rows: tinted ones read their
        // three planes of light levels, other lit ones the first, the rest the ambient level.
        for (int g = 0; g < groups; ++g) {
            int runCount = 0;
            for (int b = 0; b < blocks;) {
                const int e = st.lit.runEnd(g, b);
                const bool lit = st.lit.lit(g, b);
                for (int t = b; t < e;) {
                    const int te = lit && coloured ? std::min(st.tinted.runEnd(g, t), e) : e;
                    const int x0 = t * BLOCK_WIDTH;
                    runs[runCount++] = BlockRun{x0, std::min(te * BLOCK_WIDTH, width) - x0, lit,
                                                lit && coloured && st.tinted.lit(g, t)};
                    t = te;
                }
                b = e;
            }
            for (int y = by + g * GROUP_ROWS; y < std::min(bottom, by + (g + 1) * GROUP_ROWS); ++y) {
                render::Pixel* row = base + static_cast<ptrdiff_t>(y) * pitch + rect.left;
                const size_t at = static_cast<size_t>(y - by) * width;
                for (int k = 0; k < runCount; ++k) {
                    const BlockRun& run = runs[k];
                    const int x0 = run.x;
                    const int n = run.width;
                    uint8_t* red = level[0] + at + x0;
                    uint8_t* green = level[1] + at + x0;
                    uint8_t* blue = level[2] + at + x0;
                    const auto rest = static_cast<uint8_t>(ambientLevel);
                    if (run.tinted && to565) {
                        lightshade::ShadeRow<WIDTH, N, true, false>(row + x0, red, green, blue, n, rest);
                    } else if (run.tinted) {
                        lightshade::ShadeRow<WIDTH, N, false, false>(row + x0, red, green, blue, n, rest);
                    } else if (run.lit && to565) {
                        lightshade::ShadeRow<WIDTH, N, true, true>(row + x0, red, red, red, n, rest);
                    } else if (run.lit) {
                        lightshade::ShadeRow<WIDTH, N, false, true>(row + x0, red, red, red, n, rest);
                    }
#ifdef VT_WIDE_VECTOR_COPY
                    else if constexpr (N == 32) {
                        lightshade::ShadeRowFlatLookup(row + x0, flat, n);
                    }
#endif
                    else if (to565)
                        lightshade::ShadeRowFlat<WIDTH, N, true>(row + x0, ambient, n);
                    else
                        lightshade::ShadeRowFlat<WIDTH, N, false>(row + x0, ambient, n);
                }
            }
        }
    }
}

#ifdef VT_WIDE_VECTOR_COPY
__attribute__((target("avx512bw,avx512vl"))) void LightPass512(const render::Rect& rect, bool coloured)
{
    LightPassBody<512, 32>(rect, coloured);
}

__attribute__((target("avx2"))) void LightPass256(const render::Rect& rect, bool coloured)
{
    LightPassBody<256, 16>(rect, coloured);
}
#endif

void LightPassNarrow(const render::Rect& rect, bool coloured)
{
    LightPassBody<128, 16>(rect, coloured);
}

void LightPass(const render::Rect& rect, bool coloured)
{
#ifdef VT_WIDE_VECTOR_COPY
    const int width = render::VectorWidth();
    if (width == 512)
        return LightPass512(rect, coloured);
    if (width == 256)
        return LightPass256(rect, coloured);
#endif
    LightPassNarrow(rect, coloured);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The light files

void thelightthingie::startup()
{
    VTReport::message("thelightthingie::startup:\n");
    lightfiles::State& s = lightfiles::state();
    s.index = MapLightFile("lightidx.ksd", s.indexView, s.indexSize);
    s.data = MapLightFile("light.ksd", s.dataView, s.dataSize);
    // Amounts were made from the shapes of the files mapped before.
    s.amounts.clear();
}

void thelightthingie::shutdown()
{
    VTReport::message("thelightthingie::shutdown:\n");
    lightfiles::State& s = lightfiles::state();
    if (s.index)
        s.index->Close();
    if (s.data)
        s.data->Close();
    s = lightfiles::State{};
}

void thelightthingie::SetShapeData(const uint8_t* index, size_t indexSize, const uint8_t* data,
                                   size_t dataSize)
{
    lightfiles::State& s = lightfiles::state();
    s.indexView = index;
    s.indexSize = index ? indexSize : 0;
    s.dataView = index ? data : nullptr;
    s.dataSize = index ? dataSize : 0;
    s.amounts.clear();
}

bool thelightthingie::FindShape(const uint8_t* index, size_t indexSize, const uint8_t* data, size_t dataSize,
                                int id, LightShape& out)
{
    if (!index || !data || id < 0 || id > MAX_LIGHT_ID)
        return false;
    const size_t at = static_cast<size_t>(id) * INDEX_ENTRY_SIZE;
    if (at + INDEX_ENTRY_SIZE > indexSize)
        return false;
    const uint8_t* e = index + at;
    const uint32_t offset = static_cast<uint32_t>(ReadLE32(e));
    const uint32_t length = static_cast<uint32_t>(ReadLE32(e + 4));
    const int width = e[8] | e[9] << 8;
    const int height = e[10] | e[11] << 8;
    const uint64_t area = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // An absent entry reads as offset -1 or length 0; a shape larger than its own entry or
    // reaching past the data file would read outside the mapping.
    if (width == 0 || height == 0 || offset == 0xFFFFFFFFu || area > length ||
        static_cast<uint64_t>(offset) + area > dataSize)
        return false;
    out.width = width;
    out.height = height;
    out.values = reinterpret_cast<const int8_t*>(data + offset);
    return true;
}

bool thelightthingie::GetShape(int id, LightShape& out)
{
    const lightfiles::State& s = lightfiles::state();
    return FindShape(s.indexView, s.indexSize, s.dataView, s.dataSize, id, out);
}

void DirtyRect_LightSource(const CObj* node)
{
    if (!node)
        return;
    const CObj* anchor = LightAnchor(node);
    LightShape shape;
    if (!thelightthingie::GetShape(LightIdOf(node, anchor), shape))
        return;
    int column = 0, row = 0;
    AnchorPoint(anchor, column, row);
    const render::Rect r = ShapeRect(column, row, shape);
    DirtyRect(&r);
}

// ---------------------------------------------------------------------------------------------
// The passes

void DrawManager::LightRectColored(const render::Rect& rect)
{
    LightPass(rect, true);
}

void DrawManager::LightRect(const render::Rect& rect)
{
    LightPass(rect, false);
}

namespace lighting {

int AmbientDarkness(bool coloured, int overall, int personal, bool darkNights, bool ghost)
{
    if (ghost)
        return 0;
    int d = overall - personal;
    if (coloured) {
        if (darkNights && overall >= 12 && d >= 12)
            return 30;
        return std::clamp(d, 0, 31);
    }
    if (darkNights && overall != 0 && overall > 12 && d * (d >> 1) > 16)
        return 24;
    if (darkNights && overall > 12)
        d = d * (d >> 1);
    return std::clamp(d, 0, 31);
}

int ColourCode(int graphic)
{
    int code = 666;
    if (graphic == 4012)
        code = 30;
    else if (graphic == 4017)
        code = 60;
    else if (graphic == 5703)
        code = 61;
    else if (graphic == 6587 || graphic == 7979)
        code = 40;

    struct Band {
        int low, high, code;
    };
    static constexpr Band FIRST[] = {{2555, 2580, 30}, {2581, 2601, 666}, {2842, 2856, 666},
                                     {3553, 3562, 31}, {6217, 6224, 61},  {6227, 6234, 61},
                                     {6522, 6569, 60}, {6571, 6582, 60},  {7885, 7890, 1}};
    for (const Band& b : FIRST) {
        if (InRange(graphic, b.low, b.high)) {
            code = b.code;
            break;
        }
    }
    if (graphic == 8148 || graphic == 3948)
        code = 2;
    static constexpr Band LAST[] = {
        {3629, 3632, 62},   {3633, 3635, 40},   {3676, 3690, 6},   {4846, 4941, 31},  {12394, 12955, 31},
        {13371, 13420, 31}, {13639, 13644, 31}, {14612, 14633, 1}, {14662, 14692, 6}, {14695, 14714, 6},
        {14732, 14751, 31}, {15874, 15883, 1},  {15911, 15930, 31}};
    for (const Band& b : LAST) {
        if (InRange(graphic, b.low, b.high)) {
            code = b.code;
            break;
        }
    }
    return code;
}

void ColourAmounts(int colourCode, int value, int& red, int& green, int& blue)
{
    const int l = ClampLight(value);
    switch (colourCode) {
    case 1:
        red = 0, green = CURVE_C[l], blue = 0;
        break;
    case 2:
        red = l / 2, green = l / 2, blue = l;
        break;
    case 6:
        red = CURVE_D[l], green = 0, blue = CURVE_C[l];
        break;
    case 30:
        red = CURVE_A[l], green = CURVE_A[l] / 2, blue = 0;
        break;
    case 31:
        red = CURVE_C[l], green = CURVE_C[l] / 2, blue = 0;
        break;
    case 40:
        red = l, green = 0, blue = 0;
        break;
    case 50:
        red = l, green = l, blue = 0;
        break;
    case 60:
        red = CURVE_C[l], green = CURVE_C[l], blue = 0;
        break;
    case 61:
        red = CURVE_B[l], green = CURVE_B[l], blue = 0;
        break;
    case 62:
        red = CURVE_B[l], green = CURVE_B[l], blue = CURVE_B[l];
        break;
    default:
        red = green = blue = l;
        break;
    }
}

} // namespace lighting
