#include "render/Spans.h"

#include "render/BlendTables.h"
#include "render/HueManager.h"
#include "render/RenderOptions.h"
#include "render/SpanKernels.h"
#include "render/SpanKernels128.h"
#include "render/SpanKernels256.h"

#include <cstring>

namespace render {

namespace {

namespace spans {

struct State {
    int currentHue = 0;
    bool stipplePhase = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace spans

inline Pixel Translucent(const BlendTable& t, Pixel d, Pixel s)
{
    return TranslucentPixel(t, d, s);
}

inline Pixel Tint(Pixel s)
{
    const int r = RedOf(s);
    if (r <= GreenOf(s) + BlueOf(s))
        return s;
    const Pixel c = static_cast<Pixel>(Options::state().CensoredBloodColor);
    return MakePixel(RedOf(c) * (r + 1) / 32, GreenOf(c) * (r + 1) / 32, BlueOf(c) * (r + 1) / 32);
}

inline Pixel HuePartial(const uint16_t* row, Pixel s)
{
    return IsGrey(s) ? HueColorByRed(row, s) : s;
}

// Only the hued (grey) pixels are blended; the others keep their own colour, opaque.
inline Pixel HuePartialBlend(const uint16_t* row, Pixel d, Pixel s)
{
    return IsGrey(s) ? Blend75(d, HueColorByRed(row, s)) : s;
}

using kernels128::Blend75x8;
using kernels128::CopyShort;
using kernels128::Each8;
using kernels128::Load8;
using kernels128::Store8;
using kernels128::V8;

inline V8 BlendHalfx8(V8 d, V8 s)
{
    return (((d & MASK_HALF) + (s & MASK_HALF)) >> 1) | 1;
}
// Where the source is 0 the destination stays.
inline V8 KeepWhereTransparent(V8 d, V8 s, V8 mixed)
{
    const V8 transparent = reinterpret_cast<V8>(s == 0);
    return (d & transparent) | (mixed & ~transparent);
}

// The same from the last pixel to the first, so a copy within one buffer to the right (a scroll)
// reads every source pixel before it is overwritten.
template <typename Vector, typename Scalar>
inline void Each8Backward(Pixel* dst, const Pixel* src, int count, Vector vector, Scalar scalar)
{
    int i = count;
    for (; i % 8 != 0; --i)
        dst[i - 1] = scalar(dst[i - 1], src[i - 1]);
    for (i -= 8; i >= 0; i -= 8)
        Store8(dst + i, vector(Load8(dst + i), Load8(src + i)));
}

// Whether two runs of `count` pixels share no pixel: a step of a transparent copy may then be
// done again over pixels it already wrote.
inline bool Apart(const Pixel* dst, const Pixel* src, int count)
{
    const auto d = reinterpret_cast<uintptr_t>(dst), s = reinterpret_cast<uintptr_t>(src);
    const auto bytes = static_cast<uintptr_t>(count) * sizeof(Pixel);
    return d + bytes <= s || s + bytes <= d;
}

// Whether the target lies to the right of the source within one buffer (a scroll): the copy must
// then read every source pixel before it is overwritten, from the last pixel to the first.
inline bool ShiftedRight(const Pixel* dst, const Pixel* src, int count)
{
    const auto d = reinterpret_cast<uintptr_t>(dst), s = reinterpret_cast<uintptr_t>(src);
    return d > s && d < s + static_cast<uintptr_t>(count) * sizeof(Pixel);
}

// The transparent copy eight pixels a step, first to last. A step of opaque pixels is stored
// without a read of the destination and a step of transparent ones is skipped; window pictures
// are mostly both, and reading and blending every destination pixel cost the window desktop
// three times a plain copy. Walked last to first, as the overlapping copies need, the same steps
// took twice as long again: going forward is what the memory's prefetching follows.
void CopyTransparentSteps(Pixel* dst, const Pixel* src, int count)
{
    const auto step = [dst, src](int i) {
        const V8 s = Load8(src + i);
        const V8 transparent = reinterpret_cast<V8>(s == 0);
        uint64_t half[2];
        std::memcpy(half, &transparent, sizeof half);
        if ((half[0] | half[1]) == 0)
            Store8(dst + i, s);
        else if ((half[0] & half[1]) != ~uint64_t{0})
            Store8(dst + i, KeepWhereTransparent(Load8(dst + i), s, s));
    };
    int i = 0;
    for (; i + 8 <= count; i += 8)
        step(i);
    if (i == count)
        return;
    if (count >= 8 && Apart(dst, src, count)) {
        step(count - 8);
        return;
    }
    for (; i < count; ++i)
        if (src[i])
            dst[i] = src[i];
}

#if defined(__x86_64__)
// A store that writes only the lanes whose source pixel is not 0 needs no read of the destination:
// the most drawn span (window pictures, gump art, text) then costs little more than a copy.
template <bool BACKWARD>
__attribute__((target("avx512bw,avx512vl"))) void CopyTransparentMasked(Pixel* dst, const Pixel* src,
                                                                        int count)
{
    const int rest = count % 32;
    const __mmask32 lanes = static_cast<__mmask32>((1ull << rest) - 1);
    const auto part = [&](int i) __attribute__((target("avx512bw,avx512vl")))
    {
        const __m512i s = _mm512_maskz_loadu_epi16(lanes, src + i);
        _mm512_mask_storeu_epi16(dst + i, _mm512_mask_test_epi16_mask(lanes, s, s), s);
    };
    const auto whole = [&](int i) __attribute__((target("avx512bw,avx512vl")))
    {
        const __m512i s = _mm512_loadu_si512(src + i);
        _mm512_mask_storeu_epi16(dst + i, _mm512_test_epi16_mask(s, s), s);
    };
    if (BACKWARD) {
        if (rest)
            part(count - rest);
        for (int i = count - rest - 32; i >= 0; i -= 32)
            whole(i);
    } else {
        for (int i = 0; i < count - rest; i += 32)
            whole(i);
        if (rest)
            part(count - rest);
    }
}

// CopyTransparentSteps' steps, 16 pixels each, for runs of 16 or more whose source and target
// lie apart.
VT_256_TARGET void CopyTransparent256(Pixel* dst, const Pixel* src, int count)
{
    using kernels256::P16;
    const auto step = [dst, src](int i) VT_256_TARGET {
        const P16 s = kernels256::Load<P16>(src + i);
        const P16 transparent = reinterpret_cast<P16>(s == 0);
        const uint32_t lanes =
            static_cast<uint32_t>(_mm256_movemask_epi8(reinterpret_cast<__m256i>(transparent)));
        if (lanes == 0)
            kernels256::Store(dst + i, s);
        else if (lanes != ~0u)
            kernels256::Store(dst + i, kernels256::Select(transparent, kernels256::Load<P16>(dst + i), s));
    };
    int i = 0;
    for (; i + 16 <= count; i += 16)
        step(i);
    if (i < count)
        step(count - 16);
}

// Every lane's result depends on its source alone, so the last block may overlap the one
// before it.
VT_WIDE_TARGET void RunHueWide(Pixel* dst, const Pixel* src, int count, const uint16_t* hue)
{
    const __m512i row = _mm512_loadu_si512(hue);
    if (count < 32) {
        const __mmask32 lanes = kernels::Lanes(count);
        _mm512_mask_storeu_epi16(dst, lanes, kernels::HueOf(row, _mm512_maskz_loadu_epi16(lanes, src)));
        return;
    }
    for (int i = 0;; i += 32) {
        if (i > count - 32)
            i = count - 32;
        _mm512_storeu_si512(dst + i, kernels::HueOf(row, _mm512_loadu_si512(src + i)));
        if (i == count - 32)
            break;
    }
}

VT_WIDE_TARGET void SpanHueWide(Pixel* dst, const Pixel* src, int count, const uint16_t* hue)
{
    const __m512i row = _mm512_loadu_si512(hue);
    for (int i = 0; i < count; i += 32) {
        const __mmask32 lanes = kernels::Lanes(count - i);
        const __m512i s = _mm512_maskz_loadu_epi16(lanes, src + i);
        _mm512_mask_storeu_epi16(dst + i, _mm512_test_epi16_mask(s, s), kernels::HueOf(row, s));
    }
}

VT_WIDE_TARGET void RunHueBlendWide(Pixel* dst, const Pixel* src, int count, const uint16_t* hue)
{
    kernels::HueBlendKernel{_mm512_loadu_si512(hue)}(dst, src, count);
}
#endif

#if defined(VT_KERNELS_256)
VT_256_TARGET void RunHue256(Pixel* dst, const Pixel* src, int count, const uint16_t* hue)
{
    kernels256::HueKernel{kernels256::MakeHueTables(hue)}(dst, src, count);
}

VT_256_TARGET void SpanHue256(Pixel* dst, const Pixel* src, int count, const uint16_t* hue)
{
    const kernels256::HueTables tables = kernels256::MakeHueTables(hue);
    kernels256::EachRun<true>(dst, src, count, [&tables](auto d, auto s) VT_256_TARGET {
        return kernels256::Select(reinterpret_cast<decltype(s)>(s == 0), d, kernels256::HueOf(tables, s));
    });
}

VT_256_TARGET void RunHueBlend256(Pixel* dst, const Pixel* src, int count, const uint16_t* hue)
{
    kernels256::HueBlendKernel{kernels256::MakeHueTables(hue)}(dst, src, count);
}
#endif

} // namespace

void SetCurrentHue(int row)
{
    spans::state().currentHue = row;
}
int GetCurrentHue()
{
    return spans::state().currentHue;
}
void ResetStipplePhase()
{
    spans::state().stipplePhase = false;
}

// ---- reference versions: one pixel at a time, exactly as the rules read ----

namespace ref {

void SpanCopy(Pixel* dst, const Pixel* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i];
}

void RunHue(Pixel* dst, const Pixel* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = HueColorByRed(HueRow(spans::state().currentHue), src[i]);
}

void RunBlend75(Pixel* dst, const Pixel* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = Blend75(dst[i], src[i]);
}

void RunBlend25(Pixel* dst, const Pixel* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = Blend75(src[i], dst[i]);
}

void SpanCopyTransparent(Pixel* dst, const Pixel* src, int count)
{
    for (int i = count - 1; i >= 0; --i)
        if (src[i])
            dst[i] = src[i];
}

void SpanBlend75(Pixel* dst, const Pixel* src, int count)
{
    for (int i = 0; i < count; ++i)
        if (src[i])
            dst[i] = Blend75(dst[i], src[i]);
}

void SpanBlendHalf(Pixel* dst, const Pixel* src, int count)
{
    for (int i = 0; i < count; ++i)
        if (src[i])
            dst[i] = BlendHalf(dst[i], src[i]);
}

void SpanHue(Pixel* dst, const Pixel* src, int count)
{
    for (int i = 0; i < count; ++i)
        if (src[i])
            dst[i] = HueColorByRed(HueRow(spans::state().currentHue), src[i]);
}

void RunTranslucent(Pixel* dst, const Pixel* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = Translucent(CurrentBlendTable(), dst[i], src[i]);
}

} // namespace ref

// ---- the versions callers use ----

// memmove rather than memcpy: callers may copy within one buffer.
void SpanCopy(Pixel* dst, const Pixel* src, int count)
{
    if (count > 0 && count <= 64) {
        CopyShort(dst, src, count);
        return;
    }
    if (count > 0)
        std::memmove(dst, src, static_cast<size_t>(count) * sizeof(Pixel));
}

// The hue row is read once per span: the destination may alias the table as far as the compiler
// knows, so the reference reloads it every pixel.
void RunHue(Pixel* __restrict dst, const Pixel* __restrict src, int count)
{
    const uint16_t* __restrict row = HueRow(spans::state().currentHue);
#if defined(__x86_64__)
    if (count >= 8 && VectorWidth() == 512) {
        RunHueWide(dst, src, count, row);
        return;
    }
#endif
#if defined(VT_KERNELS_256)
    if (count >= 8 && VectorWidth() == 256) {
        RunHue256(dst, src, count, row);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
        dst[i] = row[(src[i] >> 10) & 31];
}

void RunHuePartial(Pixel* dst, const Pixel* src, int count)
{
    const uint16_t* row = HueRow(spans::state().currentHue);
    for (int i = 0; i < count; ++i)
        dst[i] = HuePartial(row, src[i]);
}

// Branch-free per pixel so the compiler can process whole vectors.
void RunBlend75(Pixel* dst, const Pixel* src, int count)
{
    Each8(dst, src, count, Blend75x8, Blend75);
}

void RunBlend25(Pixel* dst, const Pixel* src, int count)
{
    Each8(
        dst, src, count, [](V8 d, V8 s) { return Blend75x8(s, d); },
        [](Pixel d, Pixel s) { return Blend75(s, d); });
}

void RunHueBlend(Pixel* dst, const Pixel* src, int count)
{
    const uint16_t* row = HueRow(spans::state().currentHue);
#if defined(__x86_64__)
    if (count >= 8 && VectorWidth() == 512) {
        RunHueBlendWide(dst, src, count, row);
        return;
    }
#endif
#if defined(VT_KERNELS_256)
    if (count >= 8 && VectorWidth() == 256) {
        RunHueBlend256(dst, src, count, row);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
        dst[i] = Blend75(dst[i], HueColorByRed(row, src[i]));
}

void RunHuePartialBlend(Pixel* dst, const Pixel* src, int count)
{
    const uint16_t* row = HueRow(spans::state().currentHue);
    for (int i = 0; i < count; ++i)
        dst[i] = HuePartialBlend(row, dst[i], src[i]);
}

void RunHueGreen(Pixel* dst, const Pixel* src, int count)
{
    const uint16_t* row = HueRow(spans::state().currentHue);
    for (int i = 0; i < count; ++i)
        dst[i] = row[GreenOf(src[i])];
}

void RunHueGreenTranslucent(Pixel* dst, const Pixel* src, int count)
{
    const uint16_t* row = HueRow(spans::state().currentHue);
    const BlendTable& t = CurrentBlendTable();
    for (int i = 0; i < count; ++i)
        dst[i] = Translucent(t, dst[i], row[GreenOf(src[i])]);
}

void RunTranslucent(Pixel* dst, const Pixel* src, int count)
{
    const BlendTable& t = CurrentBlendTable();
    for (int i = 0; i < count; ++i)
        dst[i] = Translucent(t, dst[i], src[i]);
}

void RunTint(Pixel* dst, const Pixel* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = Tint(src[i]);
}

void SpanCopyTransparent(Pixel* dst, const Pixel* src, int count)
{
    const int width = VectorWidth();
    if (ShiftedRight(dst, src, count)) {
#if defined(__x86_64__)
        if (count >= 16 && width == 512) {
            CopyTransparentMasked<true>(dst, src, count);
            return;
        }
#endif
        Each8Backward(
            dst, src, count, [](V8 d, V8 s) { return KeepWhereTransparent(d, s, s); },
            [](Pixel d, Pixel s) { return s ? s : d; });
        return;
    }
#if defined(__x86_64__)
    if (count >= 16 && width == 512) {
        CopyTransparentMasked<false>(dst, src, count);
        return;
    }
#endif
#if defined(VT_KERNELS_256)
    if (count >= 16 && width == 256 && Apart(dst, src, count)) {
        CopyTransparent256(dst, src, count);
        return;
    }
#endif
    CopyTransparentSteps(dst, src, count);
}

void SpanStipple(Pixel* dst, const Pixel* src, int count)
{
    spans::State& s = spans::state();
    s.stipplePhase = !s.stipplePhase;
    for (int i = s.stipplePhase ? 1 : 0; i < count; i += 2)
        if (src[i])
            dst[i] = src[i];
}

void SpanBlend75(Pixel* dst, const Pixel* src, int count)
{
    Each8(
        dst, src, count, [](V8 d, V8 s) { return KeepWhereTransparent(d, s, Blend75x8(d, s)); },
        [](Pixel d, Pixel s) { return s ? Blend75(d, s) : d; });
}

void SpanBlendHalf(Pixel* dst, const Pixel* src, int count)
{
    Each8(
        dst, src, count, [](V8 d, V8 s) { return KeepWhereTransparent(d, s, BlendHalfx8(d, s)); },
        [](Pixel d, Pixel s) { return s ? BlendHalf(d, s) : d; });
}

void SpanHue(Pixel* __restrict dst, const Pixel* __restrict src, int count)
{
    const uint16_t* __restrict row = HueRow(spans::state().currentHue);
#if defined(__x86_64__)
    if (count >= 8 && VectorWidth() == 512) {
        SpanHueWide(dst, src, count, row);
        return;
    }
#endif
#if defined(VT_KERNELS_256)
    if (count >= 8 && VectorWidth() == 256) {
        SpanHue256(dst, src, count, row);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
        if (src[i])
            dst[i] = row[(src[i] >> 10) & 31];
}

void SpanHuePartialCurrent(Pixel* dst, const Pixel* src, int count)
{
    const uint16_t* row = HueRow(spans::state().currentHue);
    for (int i = 0; i < count; ++i)
        if (src[i])
            dst[i] = HuePartial(row, src[i]);
}

void SpanHueBlend(Pixel* dst, const Pixel* src, int count)
{
    const uint16_t* row = HueRow(spans::state().currentHue);
    for (int i = 0; i < count; ++i)
        if (src[i])
            dst[i] = Blend75(dst[i], HueColorByRed(row, src[i]));
}

void SpanHuePartialBlend(Pixel* dst, const Pixel* src, int count)
{
    const uint16_t* row = HueRow(spans::state().currentHue);
    for (int i = 0; i < count; ++i)
        if (src[i])
            dst[i] = HuePartialBlend(row, dst[i], src[i]);
}

void SpanHuePartial(Pixel* dst, const Pixel* src, int count, int hueRow)
{
    const uint16_t* row = HueRow(hueRow);
    const bool channels = Options::state().Use565;
    for (int i = 0; i < count; ++i) {
        const Pixel s = src[i];
        if (!s)
            continue;
        const bool grey = channels ? IsGreyChannels(s) : IsGrey(s);
        dst[i] = grey ? HueColorByRed(row, s) : s;
    }
}

namespace {

void SpanHuePartialAtCurrent(Pixel* dst, const Pixel* src, int count)
{
    SpanHuePartial(dst, src, count, spans::state().currentHue);
}

const SpanKindInfo kSpanKinds[] = {
    {"Copy", ref::SpanCopy, SpanCopy, false},
    {"RunHue", ref::RunHue, RunHue, false},
    {"RunHuePartial", RunHuePartial, RunHuePartial, false},
    {"RunBlend75", ref::RunBlend75, RunBlend75, false},
    {"RunBlend25", ref::RunBlend25, RunBlend25, false},
    {"RunHueBlend", RunHueBlend, RunHueBlend, false},
    {"RunHuePartialBlend", RunHuePartialBlend, RunHuePartialBlend, false},
    {"RunHueGreen", RunHueGreen, RunHueGreen, false},
    {"RunHueGreenTranslucent", RunHueGreenTranslucent, RunHueGreenTranslucent, false},
    {"RunTranslucent", ref::RunTranslucent, RunTranslucent, false},
    {"RunTint", RunTint, RunTint, false},
    {"CopyTransparent", ref::SpanCopyTransparent, SpanCopyTransparent, true},
    {"Stipple", SpanStipple, SpanStipple, true},
    {"Blend75", ref::SpanBlend75, SpanBlend75, true},
    {"BlendHalf", ref::SpanBlendHalf, SpanBlendHalf, true},
    {"Hue", ref::SpanHue, SpanHue, true},
    {"HuePartialCurrent", SpanHuePartialCurrent, SpanHuePartialCurrent, true},
    {"HueBlend", SpanHueBlend, SpanHueBlend, true},
    {"HuePartialBlend", SpanHuePartialBlend, SpanHuePartialBlend, true},
    {"HuePartial", SpanHuePartialAtCurrent, SpanHuePartialAtCurrent, true},
};

} // namespace

const SpanKindInfo* SpanKinds(size_t& count)
{
    count = sizeof(kSpanKinds) / sizeof(kSpanKinds[0]);
    return kSpanKinds;
}

} // namespace render
