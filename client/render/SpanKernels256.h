// The 256-bit vector kernels behind the most drawn spans, for processors with 256-bit integer
// vectors but without the 512-bit ones of SpanKernels.h. Each kernel writes exactly what its span
// in Spans.h writes.
//
// These vectors have no masked moves of 16-bit lanes, so a run goes in whole steps of 16 pixels
// and ends with one step that ends where the run ends, overlapping the step before it; a run of
// fewer than 16 pixels goes as one step over its first and its last 8, 4, 2 or 1 pixels. The last
// step is computed before the steps it overlaps are stored, so a kernel that reads the target
// blends with what was there before the run. A source run and its target are either the same
// pixels or share none.
//
// Only x86-64 has them: a caller builds its vector walk under VT_256_TARGET and takes it when
// VectorWidth() answers 256.
#pragma once

#include "render/Pixel.h"
#include "render/VectorWidth.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define VT_KERNELS_256 1
#define VT_256_TARGET __attribute__((target("avx2,bmi2")))
#define VT_256_KERNEL __attribute__((target("avx2,bmi2"), always_inline)) inline
// The kernels' call operators, as VT_WIDE_SPAN in SpanKernels.h.
#define VT_256_SPAN __attribute__((target("avx2,bmi2"))) inline
#endif

namespace render {

#if defined(VT_KERNELS_256)

namespace kernels256 {

// 16 pixels in the compiler's generic vectors.
using P16 = uint16_t __attribute__((vector_size(32)));

template <class V> VT_256_KERNEL V Load(const Pixel* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V> VT_256_KERNEL void Store(Pixel* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

// Lanes of a where the mask is all ones, of b where it is 0.
template <class V> VT_256_KERNEL V Select(V mask, V a, V b)
{
    return (a & mask) | (b & ~mask);
}

template <class V> VT_256_KERNEL V Blend75(V d, V s)
{
    return (((((d & MASK_QUARTER) + (s & MASK_QUARTER)) >> 1) + (s & MASK_HALF)) >> 1) | 1;
}

// A hue row's 32 colours as four parts of eight, each in both 128-bit halves of a register: a
// byte shuffle reads within one half.
struct HueTables {
    __m256i part[4];
};

VT_256_KERNEL HueTables MakeHueTables(const uint16_t* row)
{
    HueTables t;
    for (int k = 0; k < 4; ++k)
        t.part[k] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 8 * k)));
    return t;
}

VT_256_KERNEL P16 ShuffleBytes(__m256i table, P16 index)
{
    return reinterpret_cast<P16>(_mm256_shuffle_epi8(table, reinterpret_cast<__m256i>(index)));
}

// The hue row's colour at each pixel's red channel. Only the red channel's five bits index, so
// bit 15 of a damaged pixel never leaves the row.
template <class V> VT_256_KERNEL V HueOf(const HueTables& t, V s)
{
    const V index = (s >> 10) & 31;
    // Colour k of a part is its bytes 2k and 2k + 1, low byte first.
    const V bytes = (index & 7) * 0x0202 + 0x0100;
    const V upper8 = reinterpret_cast<V>((index & 8) != 0);
    const V low = Select(upper8, ShuffleBytes(t.part[1], bytes), ShuffleBytes(t.part[0], bytes));
    const V high = Select(upper8, ShuffleBytes(t.part[3], bytes), ShuffleBytes(t.part[2], bytes));
    return Select(reinterpret_cast<V>((index & 16) != 0), high, low);
}

// The first and the last `width` pixels of a run of n (8, 4, 2 or 1 of them, n below 16), in
// lanes 0 and 8 on of one vector, and back: a short run takes one step of its kernel.
VT_256_KERNEL P16 LoadEnds(const Pixel* p, int n, int width)
{
    __m128i head, tail;
    if (width == 8) {
        head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 8));
    } else if (width == 4) {
        head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 4));
    } else if (width == 2) {
        uint32_t h, t;
        std::memcpy(&h, p, 4);
        std::memcpy(&t, p + n - 2, 4);
        head = _mm_cvtsi32_si128(static_cast<int>(h));
        tail = _mm_cvtsi32_si128(static_cast<int>(t));
    } else {
        head = tail = _mm_cvtsi32_si128(p[0]);
    }
    return reinterpret_cast<P16>(_mm256_set_m128i(tail, head));
}

VT_256_KERNEL void StoreEnds(Pixel* p, int n, int width, P16 v)
{
    const __m128i head = _mm256_castsi256_si128(reinterpret_cast<__m256i>(v));
    const __m128i tail = _mm256_extracti128_si256(reinterpret_cast<__m256i>(v), 1);
    if (width == 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), head);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 8), tail);
    } else if (width == 4) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), head);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 4), tail);
    } else if (width == 2) {
        const uint32_t h = static_cast<uint32_t>(_mm_cvtsi128_si32(head));
        const uint32_t t = static_cast<uint32_t>(_mm_cvtsi128_si32(tail));
        std::memcpy(p, &h, 4);
        std::memcpy(p + n - 2, &t, 4);
    } else {
        p[0] = static_cast<Pixel>(_mm_cvtsi128_si32(head));
    }
}

// Pixels [0, n) of a run written with op(target, source), 16 lanes a step; the target is read
// only where the kernel needs it.
template <bool READS_TARGET, class Op>
VT_256_KERNEL void EachRun(Pixel* dst, const Pixel* src, int n, const Op& op)
{
    if (n >= 16) {
        const P16 last = op(READS_TARGET ? Load<P16>(dst + n - 16) : P16{}, Load<P16>(src + n - 16));
        for (int i = 0; i < n - 16; i += 16)
            Store(dst + i, op(READS_TARGET ? Load<P16>(dst + i) : P16{}, Load<P16>(src + i)));
        Store(dst + n - 16, last);
        return;
    }
    if (n <= 0)
        return;
    const int width = n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 1;
    StoreEnds(dst, n, width, op(READS_TARGET ? LoadEnds(dst, n, width) : P16{}, LoadEnds(src, n, width)));
}

// The span kernels as the run walkers call them; see SpanKernels.h.
struct CopyKernel {
    VT_256_SPAN void operator()(Pixel* dst, const Pixel* src, int n) const
    {
        EachRun<false>(dst, src, n, [](auto, auto s) VT_256_TARGET { return s; });
    }
};

struct HueKernel {
    HueTables tables;
    VT_256_SPAN void operator()(Pixel* dst, const Pixel* src, int n) const
    {
        EachRun<false>(dst, src, n, [this](auto, auto s) VT_256_TARGET { return HueOf(tables, s); });
    }
};

struct Blend75Kernel {
    VT_256_SPAN void operator()(Pixel* dst, const Pixel* src, int n) const
    {
        EachRun<true>(dst, src, n, [](auto d, auto s) VT_256_TARGET { return Blend75(d, s); });
    }
};

struct HueBlendKernel {
    HueTables tables;
    VT_256_SPAN void operator()(Pixel* dst, const Pixel* src, int n) const
    {
        EachRun<true>(dst, src, n,
                      [this](auto d, auto s) VT_256_TARGET { return Blend75(d, HueOf(tables, s)); });
    }
};

} // namespace kernels256

#endif

} // namespace render
