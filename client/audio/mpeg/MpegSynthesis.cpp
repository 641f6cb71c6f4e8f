/*
 * Turns 32 subband samples per channel into 32 interleaved 16-bit PCM samples, in floating point
 * or in 16-bit fixed point; the fixed-point form has an SSE2 and a portable body that do the same
 * arithmetic. A call steps the ring back one slot, then for each channel folds the inputs,
 * multiplies them by the cosine tables, expands the 32 results into the 64 values of the newest
 * slot and adds up 16 slots weighted by the window. The history is carried from call to call, so
 * the blocks of a stream must pass through one state object in order. It has room for two
 * channels, which share the ring position.
 */
#include "audio/mpeg/MpegSynthesis.h"

#include "audio/mpeg/MpegTables.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mpeg {

namespace {

// The matrixing X[m] = sum_k S[k] cos(m (2k + 1) pi / 64), m = 0..31, folds the 32 inputs
// into 16 mirrored sums (even m) and differences (odd m), so each output needs 16 products.
// Row r of the tables holds output m = 2r (even) or 2r + 1 (odd).
struct SynthesisTables {
    // Row 0 of the even table is all ones, so output 0 is the plain sum of the inputs.
    float evenF[16][16];
    float oddF[16][16];
    float windowF[512];
    // Cosines in units of 2^-14: 1.0 is stored as 16384, which leaves the largest coefficient well
    // inside 16 bits.
    int16_t evenQ[16][16];
    int16_t oddQ[16][16];
    int16_t windowQ[512];
    // The same coefficients laid out for packed multiply-add over pairs: matrixing by [parity]
    // [outputs 4g..4g+3][inputs 2q, 2q+1], window by [age pair][j] (ages 2i and 2i + 1).
    alignas(16) int16_t matrixPairs[2][4][8][8];
    // Both paired tables are read with aligned loads, which fault on an address that is not a
    // multiple of 16; each group of eight values fills exactly 16 bytes, so the alignment of the
    // array carries over to every group.
    alignas(16) int16_t windowPairs[8][32][2];

    SynthesisTables()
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
            // A window value of 1.0 arrives as 65536 and becomes 32768.0 in the float table and
            // 16384 in the fixed-point one.
            const int d = SynthesisWindow(i);
            windowF[i] = static_cast<float>(d / 65536.0 * 32768.0);
            windowQ[i] = static_cast<int16_t>(std::lround(d / 4.0));
        }
        for (int g = 0; g < 4; ++g)
            for (int q = 0; q < 8; ++q)
                for (int l = 0; l < 4; ++l)
                    for (int h = 0; h < 2; ++h) {
                        // In a group of eight, lane l holds the two coefficients of output 4g + l
                        // for inputs 2q and 2q + 1, so one multiply-add advances four outputs by
                        // two inputs.
                        matrixPairs[0][g][q][2 * l + h] = evenQ[4 * g + l][2 * q + h];
                        matrixPairs[1][g][q][2 * l + h] = oddQ[4 * g + l][2 * q + h];
                    }
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 32; ++j) {
                // Age a uses the 32 window values from 32 * a on, so the even age 2i starts at 64i
                // and the odd age 2i + 1 starts 32 later.
                windowPairs[i][j][0] = windowQ[64 * i + j];
                windowPairs[i][j][1] = windowQ[64 * i + 32 + j];
            }
    }
};

// Filled during static initialization, so no synthesis may run from the constructor of another
// static object, which could come first and find zeros.
const SynthesisTables TABLES;

// Places the 32 matrixed values X into the 64 values the window reads (the second half of
// the classic 64-value vector is the first half mirrored and negated).
template <typename T, typename Neg> inline void Expand(const T* x, T* v, Neg neg)
{
    // Entry j stands for the cosine sum with index m = 16 + j. Indices above 32 are brought back
    // into 0..31 by cos((64 - m)t) = -cos(mt) for these odd multiples t of pi / 64.
    for (int j = 0; j < 16; ++j)
        v[j] = x[16 + j];
    // Index 32 is the cosine of an odd multiple of pi / 2, which is zero for every input.
    v[16] = 0;
    // Runs backwards from x[31] at j = 17 to x[17] at j = 31.
    for (int j = 17; j < 32; ++j)
        v[j] = neg(x[48 - j]);
    for (int j = 0; j < 16; ++j)
        v[32 + j] = neg(x[16 - j]);
    // Index 64 gives -1 for every input, hence the negated plain sum; the entries after it climb
    // again from x[1].
    v[48] = neg(x[0]);
    for (int j = 49; j < 64; ++j)
        v[j] = neg(x[j - 48]);
}

} // namespace

void Synthesize(FloatSynthesis& state, const float (*samples)[32], int channels, int16_t* out)
{
    // The mask wraps 0 - 1 to 15. The step is taken once per call and not per channel, because
    // both channels write to the same slot number.
    state.ring = (state.ring - 1) & 15;
    for (int ch = 0; ch < channels; ++ch) {
        const float* s = samples[ch];
        float even[16], odd[16], x[32];
        for (int k = 0; k < 16; ++k) {
            // Input 31 - k has the same cosine as input k for even outputs and the negated one for
            // odd outputs, so the pair can be added or subtracted before multiplying.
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
        // Overwrites the slot written 16 calls ago, the oldest one, which the window no longer
        // reaches.
        Expand(x, state.history[ch][state.ring], [](float f) { return -f; });

        float acc[32] = {};
        for (int a = 0; a < 16; ++a) {
            // Slots of even age give their first 32 values and slots of odd age their last 32, so
            // half of each slot is used at any one age.
            const float* v = state.history[ch][(state.ring + a) & 15] + (a & 1) * 32;
            const float* d = TABLES.windowF + 32 * a;
            for (int j = 0; j < 32; ++j)
                acc[j] += v[j] * d[j];
        }
        for (int j = 0; j < 32; ++j) {
            const float f = acc[j];
            // The limits are tested before rounding, so that the conversion to 16 bits only sees
            // values that fit.
            out[j * channels + ch] = f >= 32767.0f    ? 32767
                                     : f <= -32768.0f ? -32768
                                                      : static_cast<int16_t>(std::lrint(f));
        }
    }
}

int16_t FixedSubbandSample(float s)
{
    // 1.0 becomes 16384, so samples up to nearly 2.0 pass before saturation starts.
    const float f = s * 16384.0f;
    // Saturates instead of wrapping, so an overload is heard as clipping, not as a sign flip;
    // symmetric, so that the negated copies in the history cannot wrap either.
    if (f >= 32767.0f)
        return 32767;
    if (f <= -32767.0f)
        return -32767;
    // Rounds in the current rounding mode, by default to the nearest even value on a tie, as the
    // SSE2 conversion does.
    return static_cast<int16_t>(std::lrint(f));
}

#if defined(__SSE2__)

// Four products at a time with the packed 16-bit multiply-add; each pair sum and every running
// sum wrap in 32 bits exactly as in the portable form below.
void Synthesize(FixedSynthesis& state, const float (*samples)[32], int channels, int16_t* out)
{
    state.ring = (state.ring - 1) & 15;
    const __m128 scale = _mm_set1_ps(16384.0f), low = _mm_set1_ps(-32767.0f), high = _mm_set1_ps(32767.0f);
    for (int ch = 0; ch < channels; ++ch) {
        alignas(16) int16_t s[32];
        for (int k = 0; k < 32; k += 8) {
            __m128 a = _mm_mul_ps(_mm_loadu_ps(samples[ch] + k), scale);
            __m128 b = _mm_mul_ps(_mm_loadu_ps(samples[ch] + k + 4), scale);
            // Clamping must come before the conversion: an out-of-range float converts to the most
            // negative integer, which would turn a loud positive sample into a negative one.
            a = _mm_min_ps(_mm_max_ps(a, low), high);
            b = _mm_min_ps(_mm_max_ps(b, low), high);
            _mm_store_si128(reinterpret_cast<__m128i*>(s + k),
                            _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
        }
        __m128i acc[2][4];
        for (int p = 0; p < 2; ++p)
            for (int g = 0; g < 4; ++g)
                acc[p][g] = _mm_setzero_si128();
        for (int q = 0; q < 8; ++q) {
            const int k = 2 * q;
            // The folded sums are cut to 16 bits and may wrap: 20000 + 20000 = 40000 is then read
            // as -25536. The portable form wraps in the same way.
            const uint16_t e0 = uint16_t(s[k] + s[31 - k]), e1 = uint16_t(s[k + 1] + s[30 - k]);
            const uint16_t o0 = uint16_t(s[k] - s[31 - k]), o1 = uint16_t(s[k + 1] - s[30 - k]);
            // Repeats the input pair in all four lanes, the first input in the low half to match
            // the order in matrixPairs.
            const __m128i be = _mm_set1_epi32(static_cast<int>(uint32_t(e0) | uint32_t(e1) << 16));
            const __m128i bo = _mm_set1_epi32(static_cast<int>(uint32_t(o0) | uint32_t(o1) << 16));
            for (int g = 0; g < 4; ++g) {
                const __m128i ce =
                    _mm_load_si128(reinterpret_cast<const __m128i*>(TABLES.matrixPairs[0][g][q]));
                const __m128i co =
                    _mm_load_si128(reinterpret_cast<const __m128i*>(TABLES.matrixPairs[1][g][q]));
                acc[0][g] = _mm_add_epi32(acc[0][g], _mm_madd_epi16(be, ce));
                acc[1][g] = _mm_add_epi32(acc[1][g], _mm_madd_epi16(bo, co));
            }
        }
        alignas(16) int32_t matrixed[2][16];
        for (int p = 0; p < 2; ++p)
            for (int g = 0; g < 4; ++g) {
                // The low 16 bits of the shifted sum, sign-extended.
                const __m128i v = _mm_srai_epi32(_mm_slli_epi32(_mm_srai_epi32(acc[p][g], 14), 16), 16);
                _mm_store_si128(reinterpret_cast<__m128i*>(matrixed[p] + 4 * g), v);
            }
        int16_t x[32];
        for (int r = 0; r < 16; ++r) {
            // Puts the even and odd outputs back into their natural order, X[0], X[1], X[2] and so
            // on.
            x[2 * r] = static_cast<int16_t>(matrixed[0][r]);
            x[2 * r + 1] = static_cast<int16_t>(matrixed[1][r]);
        }
        Expand(x, state.history[ch][state.ring],
               [](int16_t v) { return v == -32768 ? int16_t(32767) : int16_t(-v); });

        __m128i sum[8];
        for (int h = 0; h < 8; ++h)
            sum[h] = _mm_setzero_si128();
        for (int i = 0; i < 8; ++i) {
            // Two neighbouring ages are taken together, the even one from the lower half of its
            // slot and the odd one from the upper half.
            const int16_t* va = state.history[ch][(state.ring + 2 * i) & 15];
            const int16_t* vb = state.history[ch][(state.ring + 2 * i + 1) & 15] + 32;
            const int16_t* w = TABLES.windowPairs[i][0];
            for (int h = 0; h < 4; ++h) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(va + 8 * h));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vb + 8 * h));
                const __m128i w0 = _mm_load_si128(reinterpret_cast<const __m128i*>(w + 16 * h));
                const __m128i w1 = _mm_load_si128(reinterpret_cast<const __m128i*>(w + 16 * h + 8));
                // Interleaving gives a0 b0 a1 b1 and so on, the order of windowPairs. The low half
                // feeds outputs 8h to 8h + 3, the high half 8h + 4 to 8h + 7.
                sum[2 * h] = _mm_add_epi32(sum[2 * h], _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w0));
                sum[2 * h + 1] = _mm_add_epi32(sum[2 * h + 1], _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w1));
            }
        }
        alignas(16) int16_t pcm[32];
        // Sample and window both count in 2^-14, so shifting the 2^-28 product by 13 leaves 16-bit
        // output units; the pack then saturates, as Clip16 does in the portable form.
        for (int h = 0; h < 4; ++h)
            _mm_store_si128(
                reinterpret_cast<__m128i*>(pcm + 8 * h),
                _mm_packs_epi32(_mm_srai_epi32(sum[2 * h], 13), _mm_srai_epi32(sum[2 * h + 1], 13)));
        for (int j = 0; j < 32; ++j)
            out[j * channels + ch] = pcm[j];
    }
}

#else

namespace {

// Takes the sum after the shift; clipping here replaces the saturating pack of the SSE2 form.
int16_t Clip16(int32_t v)
{
    return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

} // namespace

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
            // A single product is at most 2^29 in size and fits in 32 signed bits. The sum is kept
            // unsigned because signed overflow is undefined in C++.
            for (int k = 0; k < 16; ++k) {
                e += static_cast<uint32_t>(int32_t(even[k]) * TABLES.evenQ[r][k]);
                o += static_cast<uint32_t>(int32_t(odd[k]) * TABLES.oddQ[r][k]);
            }
            // Both factors are in units of 2^-14, so the shift by 14 returns to that unit; it
            // rounds down, also for negative sums.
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

#endif

} // namespace mpeg
