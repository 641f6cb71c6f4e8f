// The polyphase synthesis filterbank: 32 subband samples per channel in, 32 PCM samples per
// channel out. Layers I and II use the floating-point form; layer III the 16-bit fixed-point
// form, whose matrixing keeps only the low 16 bits of each value.
#pragma once

#include <cstdint>

namespace mpeg {

// Per channel 16 slots of the 64 matrixed values; `ring` is the newest slot and moves back
// by one before each call.
struct FloatSynthesis {
    float history[2][16][64];
    int ring;
};

struct FixedSynthesis {
    alignas(16) int16_t history[2][16][64];
    int ring;
};

// `samples[ch][sb]`; writes 32 samples per channel to `out`, channel ch at out[j * channels
// + ch], rounded and clipped to 16 bits.
void Synthesize(FloatSynthesis& state, const float (*samples)[32], int channels, int16_t* out);

// As above in fixed point: each subband sample is scaled by 16384 and saturated to 16 bits
// before the 16-bit matrixing and windowing.
void Synthesize(FixedSynthesis& state, const float (*samples)[32], int channels, int16_t* out);

// The subband sample that enters the fixed-point synthesis: round(s * 16384), saturated to
// -32767 ... 32767.
int16_t FixedSubbandSample(float s);

} // namespace mpeg
