// The inverse DCT, the quantisation table that carries its scale factors, and the colour tables.
//
// The transform is the Arai-Agui-Nakajima flow graph run backwards: its outputs come out scaled
// by 2cos(k pi / 16) for frequency k > 0, so the quantisation table multiplies every coefficient
// by the inverse of that scale (and by 2^17, which the second pass shifts away).
#include "audio/kx/KxCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double KX_PI = 3.14159265358979323846;
constexpr int64_t KX_SQRT_HALF_Q31 = 0x5A82799A;
constexpr double KX_ROUNDER = 6755399441055744.0; // 1.5 x 2^52: the low word is the nearest integer
constexpr int KX_DESCALE = 17;

int64_t KxMulSqrtHalf(int64_t v)
{
    return (v * KX_SQRT_HALF_Q31) >> 31;
}

// The nearest integer of `v`, taken from the low word of v + 1.5 x 2^52 (modulo 2^32 when v is
// out of range, which only a corrupt stream gives).
int32_t KxNearest(double v)
{
    const double shifted = v + KX_ROUNDER;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// One 8-point pass: `in` read with stride `inStep`, `out` written with stride `outStep`.
void KxIdctPass(const int32_t* in, int inStep, int32_t* out, int outStep, int shift)
{
    const int64_t y0 = in[0], y1 = in[inStep], y2 = in[2 * inStep], y3 = in[3 * inStep];
    const int64_t y4 = in[4 * inStep], y5 = in[5 * inStep], y6 = in[6 * inStep], y7 = in[7 * inStep];

    // Odd part, in floating point.
    const double z13 = double(y5 + y3), z2 = double(y5 - y3), z11 = double(y1 + y7), z4 = double(y1 - y7);
    const double t11 = double(KxMulSqrtHalf(KxNearest(z11 - z13)));
    const double z5 = z2 + z4;
    const double t10 = 0.5411961 * z2 + 0.3826834 * z5;
    const double t12 = 1.3065630 * z4 - 0.3826834 * z5;
    const int64_t o4 = KxNearest(t10);
    const int64_t o5 = KxNearest(t10 + t11);
    const int64_t o6 = KxNearest(t11 + t12);
    const int64_t o7 = KxNearest(z11 + z13 + t12);

    // Even part, in integers.
    const int64_t e10 = y0 + y4, e11 = y0 - y4;
    const int64_t t = KxMulSqrtHalf(y2 - y6);
    const int64_t e13 = y2 + y6 + t, e12 = t;
    const int64_t o0 = e10 + e13, o3 = e10 - e13, o1 = e11 + e12, o2 = e11 - e12;

    const int64_t r[8] = {o0 + o7, o1 + o6, o2 + o5, o3 + o4, o3 - o4, o2 - o5, o1 - o6, o0 - o7};
    for (int i = 0; i < 8; ++i)
        out[i * outStep] = static_cast<int32_t>(r[i] >> shift);
}

// The per-frequency factor that undoes the flow graph's output scale (and the 1/2 C(k) of the
// orthonormal transform).
double KxPrescale(int k)
{
    return k == 0 ? 1.0 / (2.0 * std::sqrt(2.0)) : 1.0 / (4.0 * std::cos(k * KX_PI / 16.0));
}

int32_t KxRound(double v)
{
    return static_cast<int32_t>(std::lround(v));
}

// A level 0-255 in a channel of `bits` bits.
int32_t KxChannel(double level, int bits)
{
    return KxRound(level * double((1 << bits) - 1) / 255.0);
}

// The signed contributions r, g, b (0-255 scale) packed into a pixel of `format`; packing adds,
// so contributions that sum to an in-range colour give its exact pixel.
int32_t KxPackContribution(double r, double g, double b, KxPixelFormat format)
{
    switch (format) {
    case KxPixelFormat::Rgb555:
        return KxChannel(r, 5) * 1024 + KxChannel(g, 5) * 32 + KxChannel(b, 5);
    case KxPixelFormat::Rgb565:
        return KxChannel(r, 5) * 2048 + KxChannel(g, 6) * 32 + KxChannel(b, 5);
    case KxPixelFormat::Rgb32:
        break;
    }
    return KxRound(r) * 65536 + KxRound(g) * 256 + KxRound(b);
}

constexpr double KX_CR_RED = 1.402, KX_CR_GREEN = 0.714136, KX_CB_GREEN = 0.344136, KX_CB_BLUE = 1.772;

} // namespace

KxWorkArea& KxWorkArea::state()
{
    static KxWorkArea area;
    return area;
}

void KxInverseDct(const int32_t* coefficients, int32_t* samples, int samplePitch)
{
    KxWorkArea& w = KxWorkArea::state();
    for (int u = 0; u < 8; ++u) {
        const int32_t* row = coefficients + 8 * u;
        bool acZero = true;
        for (int v = 1; v < 8 && acZero; ++v)
            acZero = row[v] == 0;
        if (acZero) {
            for (int y = 0; y < 8; ++y)
                w.workspace[y][u] = row[0];
            continue;
        }
        KxIdctPass(row, 1, &w.workspace[0][u], 9, 0);
    }
    for (int y = 0; y < 8; ++y)
        KxIdctPass(w.workspace[y], 1, samples + ptrdiff_t(y) * samplePitch, 1, KX_DESCALE);
}

void KxFillQuantTable(int scale)
{
    scale = std::clamp(scale, 1, 31);
    KxWorkArea& w = KxWorkArea::state();
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            const double factor = KxPrescale(u) * KxPrescale(v) * double(1 << KX_DESCALE);
            w.quant[u * 8 + v] = KxRound(KX_INTRA_MATRIX[v * 8 + u] * scale / 8.0 * factor);
        }
    w.quant[0] = KxRound(8.0 * KxPrescale(0) * KxPrescale(0) * double(1 << KX_DESCALE));
}

void KxFillColourTables(KxPixelFormat format)
{
    KxWorkArea& w = KxWorkArea::state();
    for (int i = 0; i < 128; ++i) {
        const int v = (i ^ 0x40) - 0x40;
        const double y = 2.0 * v + 128.0, c = 2.0 * v;
        w.yTable[i] = KxPackContribution(y, y, y, format);
        w.cbTable[i] = KxPackContribution(0, -KX_CB_GREEN * c, KX_CB_BLUE * c, format);
        w.crTable[i] = KxPackContribution(KX_CR_RED * c, -KX_CR_GREEN * c, 0, format);
    }
    for (int i = 0; i < 256; ++i) {
        const double c = i - 128.0;
        w.crToRed[i] = KxWorkArea::COMPONENT_BASE + KxRound(KX_CR_RED * c);
        w.cbToBlue[i] = KxWorkArea::COMPONENT_BASE + KxRound(KX_CB_BLUE * c);
        w.crToGreen[i] = KxWorkArea::COMPONENT_BASE - KxRound(KX_CR_GREEN * c);
        w.cbToGreen[i] = KxRound(KX_CB_GREEN * c);
    }
    for (int i = 0; i < KxWorkArea::COMPONENT_SPAN; ++i) {
        const double level = std::clamp(i - KxWorkArea::COMPONENT_BASE, 0, 255);
        w.red[i] = KxPackContribution(level, 0, 0, format);
        w.green[i] = KxPackContribution(0, level, 0, format);
        w.blue[i] = KxPackContribution(0, 0, level, format);
    }
}
