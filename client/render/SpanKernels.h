// The 512-bit vector kernels behind the most drawn spans, for the blitters that walk many short
// runs (item art, land rows) and would otherwise pay a call through a span pointer per run. Each
// kernel writes exactly what its span in Spans.h writes; a masked load reads nothing past the
// run and a masked store writes nothing past it, so a run of any length takes one or two
// vector operations with no scalar tail.
//
// Only x86-64 has them, and only a processor with 512-bit byte and word operations may run
// them: a caller builds its vector walk under VT_WIDE_TARGET and takes it when VectorWidth()
// answers 512.
#pragma once

#include "render/Pixel.h"
#include "render/VectorWidth.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define VT_SPAN_KERNELS 1
#define VT_WIDE_TARGET __attribute__((target("avx512bw,avx512vl,bmi2")))
#define VT_WIDE_KERNEL __attribute__((target("avx512bw,avx512vl,bmi2"), always_inline)) inline
// The kernels' call operators: a walk inlined into a VT_WIDE_TARGET function takes them in too,
// while its plain instantiation, which never calls them, still compiles.
#define VT_WIDE_SPAN __attribute__((target("avx512bw,avx512vl,bmi2"))) inline
#endif

namespace render {

#if defined(VT_SPAN_KERNELS)

namespace kernels {

// The lowest n of 32 lanes: none for n <= 0, all for n >= 32.
VT_WIDE_KERNEL __mmask32 Lanes(int n)
{
    return static_cast<__mmask32>(_bzhi_u32(~0u, static_cast<unsigned>(n <= 0 ? 0 : n < 32 ? n : 32)));
}

VT_WIDE_KERNEL __m512i HueOf(__m512i row, __m512i s)
{
    // The index is the red channel; the permute reads only its low five bits, so bit 15 of a
    // damaged pixel never leaves the row.
    return _mm512_permutexvar_epi16(_mm512_srli_epi16(s, 10), row);
}

VT_WIDE_KERNEL __m512i Blend75(__m512i d, __m512i s)
{
    const __m512i quarter = _mm512_set1_epi16(static_cast<short>(MASK_QUARTER));
    const __m512i half = _mm512_set1_epi16(static_cast<short>(MASK_HALF));
    const __m512i sum = _mm512_add_epi16(_mm512_and_si512(d, quarter), _mm512_and_si512(s, quarter));
    const __m512i mixed = _mm512_add_epi16(_mm512_srli_epi16(sum, 1), _mm512_and_si512(s, half));
    return _mm512_or_si512(_mm512_srli_epi16(mixed, 1), _mm512_set1_epi16(1));
}

// From 0 to 64 pixels, every read before any write, so the two runs may overlap as memmove's
// may. Within that range each half's lane count is already between 0 and 32, so the masks are
// made without Lanes' clamping.
VT_WIDE_KERNEL void CopyShortRun(Pixel* dst, const Pixel* src, int n)
{
    // Half-width masked moves cost less than full ones, also with the branch, and many art and
    // land runs are 16 pixels or fewer.
    if (n <= 16) {
        const __mmask16 lanes = static_cast<__mmask16>(Lanes(n));
        _mm256_mask_storeu_epi16(dst, lanes, _mm256_maskz_loadu_epi16(lanes, src));
        return;
    }
    if (n <= 32) {
        const __mmask32 lanes = _bzhi_u32(~0u, static_cast<unsigned>(n));
        _mm512_mask_storeu_epi16(dst, lanes, _mm512_maskz_loadu_epi16(lanes, src));
        return;
    }
    const __mmask32 lanes = _bzhi_u32(~0u, static_cast<unsigned>(n - 32));
    const __m512i head = _mm512_loadu_si512(src);
    const __m512i tail = _mm512_maskz_loadu_epi16(lanes, src + 32);
    _mm512_storeu_si512(dst, head);
    _mm512_mask_storeu_epi16(dst + 32, lanes, tail);
}

// The span kernels as the run walkers call them. Art runs never overlap the target. A long run
// is copied here rather than by a library call: a call inside the walk would make the compiler
// keep the walk's pitch and row tables on the stack and reload them for every row.
struct CopyKernel {
    VT_WIDE_SPAN void operator()(Pixel* dst, const Pixel* src, int n) const
    {
        for (; n > 64; n -= 32, dst += 32, src += 32)
            _mm512_storeu_si512(dst, _mm512_loadu_si512(src));
        CopyShortRun(dst, src, n);
    }
};

// n pixels 32 at a time, each lane written with op(target, source); the target is read only
// where the kernel needs it.
template <bool READS_TARGET, class Op>
VT_WIDE_KERNEL void EachLanes(Pixel* dst, const Pixel* src, int n, const Op& op)
{
    for (int i = 0; i < n; i += 32) {
        const __mmask32 lanes = Lanes(n - i);
        const __m512i s = _mm512_maskz_loadu_epi16(lanes, src + i);
        const __m512i d = READS_TARGET ? _mm512_maskz_loadu_epi16(lanes, dst + i) : _mm512_setzero_si512();
        _mm512_mask_storeu_epi16(dst + i, lanes, op(d, s));
    }
}

struct HueKernel {
    __m512i row;
    VT_WIDE_SPAN void operator()(Pixel* dst, const Pixel* src, int n) const
    {
        EachLanes<false>(dst, src, n, [this](__m512i, __m512i s) VT_WIDE_TARGET { return HueOf(row, s); });
    }
};

// A named operation rather than a lambda: for a lambda without captures GCC also makes a plain
// function to convert it to, built without the wide target, and warns of its vector return.
struct Blend75Op {
    VT_WIDE_SPAN __m512i operator()(__m512i d, __m512i s) const { return Blend75(d, s); }
};

struct Blend75Kernel {
    VT_WIDE_SPAN void operator()(Pixel* dst, const Pixel* src, int n) const
    {
        EachLanes<true>(dst, src, n, Blend75Op{});
    }
};

struct HueBlendKernel {
    __m512i row;
    VT_WIDE_SPAN void operator()(Pixel* dst, const Pixel* src, int n) const
    {
        EachLanes<true>(dst, src, n,
                        [this](__m512i d, __m512i s) VT_WIDE_TARGET { return Blend75(d, HueOf(row, s)); });
    }
};

} // namespace kernels

#endif

} // namespace render
