#include "audio/mpeg/MpegSynthesis.h"

#include "audio/mpeg/MpegTables.h"

#include <cmath>

namespace mpeg {

namespace {

constexpr double PI = 3.14159265358979323846;

// The matrixing X[m] = sum_k S[k] cos(m (2k + 1) pi / 64), m = 0..31, folds the 32 inputs
// into 16 mirrored sums (even m) and differences (odd m), so each output needs 16 products.
// Row r of the tables holds output m = 2r (even) or 2r + 1 (odd).
struct Tables {
    float evenF[16][16];
    float oddF[16][16];
    float windowF[512];
    int16_t evenQ[16][16];
    int16_t oddQ[16][16];
    int16_t windowQ[512];

    Tables()
    {
        for (int r = 0; r < 16; ++r) {
            for (int k = 0; k < 16; ++k) {
                const double ce = std::cos(2 * r * (2 * k + 1) * PI / 64);
                const double co = std::cos((2 * r + 1) * (2 * k + 1) * PI / 64);
                evenF[r][k] = static_cast<float>(ce);
                oddF[r][k] = static_cast<float>(co);
                evenQ[r][k] = static_cast<int16_t>(std::lround(ce * 16384));
                oddQ[r][k] = static_cast<int16_t>(std::lround(co * 16384));
            }
        }
        // The window in 16-bit output units, and in 2^-14 units for the fixed-point form.
        for (int i = 0; i < 512; ++i) {
            const int d = SynthesisWindow(i);
            windowF[i] = static_cast<float>(d / 65536.0 * 32768.0);
            windowQ[i] = static_cast<int16_t>(std::lround(d / 4.0));
        }
    }
};

const Tables TABLES;

// Places the 32 matrixed values X into the 64 values the window reads (the second half of
// the classic 64-value vector is the first half mirrored and negated).
template <typename T, typename Neg> inline void Expand(const T* x, T* v, Neg neg)
{
    for (int j = 0; j < 16; ++j)
        v[j] = x[16 + j];
    v[16] = 0;
    for (int j = 17; j < 32; ++j)
        v[j] = neg(x[48 - j]);
    for (int j = 0; j < 16; ++j)
        v[32 + j] = neg(x[16 - j]);
    v[48] = neg(x[0]);
    for (int j = 49; j < 64; ++j)
        v[j] = neg(x[j - 48]);
}

inline int16_t Clip16(int32_t v)
{
    return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

} // namespace

void Synthesize(FloatSynthesis& state, const float (*samples)[32], int channels, int16_t* out)
{
    state.ring = (state.ring - 1) & 15;
    for (int ch = 0; ch < channels; ++ch) {
        const float* s = samples[ch];
        float even[16], odd[16], x[32];
        for (int k = 0; k < 16; ++k) {
            even[k] = s[k] + s[31 - k];
            odd[k] = s[k] - s[31 - k];
        }
        for (int r = 0; r < 16; ++r) {
            float e = 0, o = 0;
            for (int k = 0; k < 16; ++k) {
                e += even[k] * TABLES.evenF[r][k];
                o += odd[k] * TABLES.oddF[r][k];
            }
            x[2 * r] = e;
            x[2 * r + 1] = o;
        }
        Expand(x, state.history[ch][state.ring], [](float f) { return -f; });

        float acc[32] = {};
        for (int a = 0; a < 16; ++a) {
            const float* v = state.history[ch][(state.ring + a) & 15] + (a & 1) * 32;
            const float* d = TABLES.windowF + 32 * a;
            for (int j = 0; j < 32; ++j)
                acc[j] += v[j] * d[j];
        }
        for (int j = 0; j < 32; ++j) {
            const float f = acc[j];
            out[j * channels + ch] = f >= 32767.0f    ? 32767
                                     : f <= -32768.0f ? -32768
                                                      : static_cast<int16_t>(std::lrint(f));
        }
    }
}

int16_t FixedSubbandSample(float s)
{
    const float f = s * 16384.0f;
    // Saturates instead of wrapping, so an overload is heard as clipping, not as a sign flip;
    // symmetric, so that the negated copies in the history cannot wrap either.
    if (f >= 32767.0f)
        return 32767;
    if (f <= -32767.0f)
        return -32767;
    return static_cast<int16_t>(std::lrint(f));
}

void Synthesize(FixedSynthesis& state, const float (*samples)[32], int channels, int16_t* out)
{
    state.ring = (state.ring - 1) & 15;
    for (int ch = 0; ch < channels; ++ch) {
        int16_t s[32];
        for (int k = 0; k < 32; ++k)
            s[k] = FixedSubbandSample(samples[ch][k]);
        int16_t even[16], odd[16], x[32];
        for (int k = 0; k < 16; ++k) {
            even[k] = static_cast<int16_t>(s[k] + s[31 - k]);
            odd[k] = static_cast<int16_t>(s[k] - s[31 - k]);
        }
        for (int r = 0; r < 16; ++r) {
            // Sums wrap in 32 bits as the packed multiply-add would; only the low 16 bits of
            // the shifted result are kept.
            uint32_t e = 0, o = 0;
            for (int k = 0; k < 16; ++k) {
                e += static_cast<uint32_t>(int32_t(even[k]) * TABLES.evenQ[r][k]);
                o += static_cast<uint32_t>(int32_t(odd[k]) * TABLES.oddQ[r][k]);
            }
            x[2 * r] = static_cast<int16_t>(static_cast<int32_t>(e) >> 14);
            x[2 * r + 1] = static_cast<int16_t>(static_cast<int32_t>(o) >> 14);
        }
        Expand(x, state.history[ch][state.ring],
               [](int16_t v) { return v == -32768 ? int16_t(32767) : int16_t(-v); });

        uint32_t acc[32] = {};
        for (int a = 0; a < 16; ++a) {
            const int16_t* v = state.history[ch][(state.ring + a) & 15] + (a & 1) * 32;
            const int16_t* d = TABLES.windowQ + 32 * a;
            for (int j = 0; j < 32; ++j)
                acc[j] += static_cast<uint32_t>(int32_t(v[j]) * d[j]);
        }
        for (int j = 0; j < 32; ++j)
            out[j * channels + ch] = Clip16(static_cast<int32_t>(acc[j]) >> 13);
    }
}

} // namespace mpeg
