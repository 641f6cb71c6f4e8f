// IMA ADPCM: each 4-bit code moves a predictor by a step from an 89-entry table, and the step
// index follows the code's magnitude.
#include "audio/kx/KxCodec.h"

#include <algorithm>

const int16_t KX_ADPCM_STEPS[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the code without its sign bit: magnitudes 0-3 shrink the step slowly, 4-7 enlarge it
// quickly.
const int8_t KX_ADPCM_INDEX_STEP[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

namespace {

// One channel's predictor and step index; the caller's words may hold anything, so both are
// brought into range before use.
struct AdpcmChannel {
    int32_t predictor;
    int32_t index;

    AdpcmChannel(int32_t p, int32_t i)
        : predictor(std::clamp<int32_t>(p, -32768, 32767)), index(std::clamp(i, 0, 88))
    {
    }

    // The three low bits add the step, its half and its quarter to a fixed eighth; bit 3 is the
    // sign. From predictor 0 and index 0 (step 7), code 7 gives 0 + 7 + 3 + 1 = 11 and moves the
    // index to 8; code 15 gives -11.
    int16_t decode(unsigned nibble)
    {
        const int step = KX_ADPCM_STEPS[index];
        int diff = step >> 3;
        if (nibble & 4)
            diff += step;
        if (nibble & 2)
            diff += step >> 1;
        if (nibble & 1)
            diff += step >> 2;
        predictor = std::clamp(nibble & 8 ? predictor - diff : predictor + diff, -32768, 32767);
        // Changed only after the step was used, so a code affects the step of the next sample. The
        // clamp keeps the table lookup in range.
        index = std::clamp(index + KX_ADPCM_INDEX_STEP[nibble & 7], 0, 88);
        return static_cast<int16_t>(predictor);
    }
};

} // namespace

int KxAdpcmDecodeMono(size_t firstNibble, const uint8_t* src, size_t srcBytes, int16_t* dst, int count,
                      int32_t& predictor, int32_t& stepIndex)
{
    // Also keeps the subtraction below from wrapping. The caller's predictor and index are left
    // untouched on this return.
    if (!src || !dst || count <= 0 || firstNibble >= srcBytes * 2)
        return 0;
    const size_t available = srcBytes * 2 - firstNibble;
    const int n = static_cast<int>(std::min<size_t>(size_t(count), available));
    AdpcmChannel ch(predictor, stepIndex);
    for (int i = 0; i < n; ++i) {
        const size_t k = firstNibble + size_t(i);
        const unsigned byte = src[k / 2];
        dst[i] = ch.decode(k % 2 == 0 ? byte >> 4 : byte & 0x0F);
    }
    // Handed back so that the next call can continue from nibble firstNibble + n.
    predictor = ch.predictor;
    stepIndex = ch.index;
    return n;
}

int KxAdpcmDecodeStereo(const uint8_t* src, size_t srcBytes, int16_t* dst, int pairs, uint32_t& predictors,
                        uint32_t& stepIndexes)
{
    if (!src || !dst || pairs <= 0)
        return 0;
    const int n = static_cast<int>(std::min<size_t>(size_t(pairs), srcBytes));
    // The casts through int16_t restore the sign: a low half of 0xFFFF is predictor -1, not 65535.
    AdpcmChannel left(static_cast<int16_t>(predictors & 0xFFFF), static_cast<int16_t>(stepIndexes & 0xFFFF));
    AdpcmChannel right(static_cast<int16_t>(predictors >> 16), static_cast<int16_t>(stepIndexes >> 16));
    for (int i = 0; i < n; ++i) {
        dst[2 * i] = left.decode(src[i] >> 4);
        dst[2 * i + 1] = right.decode(src[i] & 0x0F);
    }
    // The left predictor is cut to 16 bits so that its sign does not spill into the right half:
    // left -1 and right 2 pack to 0x0002FFFF. The indexes are 0-88 and need no cut.
    predictors = (uint32_t(uint16_t(right.predictor)) << 16) | uint16_t(left.predictor);
    stepIndexes = (uint32_t(right.index) << 16) | uint32_t(left.index);
    return n;
}
