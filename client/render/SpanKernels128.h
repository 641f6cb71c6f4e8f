// The kernels behind the most drawn spans with the 16-byte vectors every processor the client
// builds for has (SSE2 or NEON), for the run walkers of the 128-bit width: inlined into a walk
// they cost no call through a span pointer per run, which on item art of short runs was as much
// as the pixels. Each kernel writes exactly what its span in Spans.h writes. Without a byte
// shuffle a hue row is looked up a pixel at a time.
#pragma once

#include "render/Pixel.h"

#include <cstddef>
#include <cstring>

namespace render {

namespace kernels128 {

// Eight pixels at a time through the compiler's generic vectors; the blends fit 16-bit lanes
// because the masked channels never carry past bit 15.
using V8 = uint16_t __attribute__((vector_size(16)));

inline V8 Load8(const Pixel* p)
{
    V8 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void Store8(Pixel* p, V8 v)
{
    std::memcpy(p, &v, sizeof(v));
}

inline V8 Blend75x8(V8 d, V8 s)
{
    return (((((d & MASK_QUARTER) + (s & MASK_QUARTER)) >> 1) + (s & MASK_HALF)) >> 1) | 1;
}

template <typename Vector, typename Scalar>
inline void Each8(Pixel* dst, const Pixel* src, int count, Vector vector, Scalar scalar)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        Store8(dst + i, vector(Load8(dst + i), Load8(src + i)));
    for (; i < count; ++i)
        dst[i] = scalar(dst[i], src[i]);
}

// Up to 64 pixels without a call: a head and a tail block that overlap cover any count between
// one block size and twice it, and both are read before either is written, so the copy may
// overlap as memmove's may.
template <size_t N> inline void CopyHeadTail(Pixel* dst, const Pixel* src, int count)
{
    Pixel head[N], tail[N];
    std::memcpy(head, src, sizeof head);
    std::memcpy(tail, src + count - N, sizeof tail);
    std::memcpy(dst, head, sizeof head);
    std::memcpy(dst + count - N, tail, sizeof tail);
}

inline void CopyShort(Pixel* dst, const Pixel* src, int count)
{
    if (count >= 32)
        CopyHeadTail<32>(dst, src, count);
    else if (count >= 16)
        CopyHeadTail<16>(dst, src, count);
    else if (count >= 8)
        CopyHeadTail<8>(dst, src, count);
    else if (count >= 4)
        CopyHeadTail<4>(dst, src, count);
    else if (count >= 2)
        CopyHeadTail<2>(dst, src, count);
    else
        dst[0] = src[0];
}

// The span kernels as the run walkers call them. Art runs never overlap their target.
struct CopyKernel {
    void operator()(Pixel* dst, const Pixel* src, int n) const
    {
        if (n > 64)
            std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(Pixel));
        else if (n > 0)
            CopyShort(dst, src, n);
    }
};

struct HueKernel {
    const uint16_t* row;
    void operator()(Pixel* __restrict dst, const Pixel* __restrict src, int n) const
    {
        for (int i = 0; i < n; ++i)
            dst[i] = row[(src[i] >> 10) & 31];
    }
};

struct Blend75Kernel {
    void operator()(Pixel* dst, const Pixel* src, int n) const { Each8(dst, src, n, Blend75x8, Blend75); }
};

// The hue looked up a pixel at a time into a block, which is then blended eight at a time.
struct HueBlendKernel {
    const uint16_t* row;
    void operator()(Pixel* dst, const Pixel* src, int n) const
    {
        Pixel hued[64];
        for (int at = 0; at < n; at += 64) {
            const int k = n - at < 64 ? n - at : 64;
            for (int i = 0; i < k; ++i)
                hued[i] = row[(src[at + i] >> 10) & 31];
            Each8(dst + at, hued, k, Blend75x8, Blend75);
        }
    }
};

} // namespace kernels128

} // namespace render
