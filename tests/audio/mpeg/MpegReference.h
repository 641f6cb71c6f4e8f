// Test and benchmark support for the MPEG audio decoder: generated signals, fixtures encoded
// at run time by the command-line encoders, the reference decoder's output, and the
// comparison of two PCM streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mpegref {

using Pcm = std::vector<int16_t>;
using Bytes = std::vector<uint8_t>;

// Interleaved 16-bit PCM whose peaks reach -3 dBFS: tones, a sweep, noise bursts (which
// make the encoders switch to short blocks) and different left and right content.
Pcm MakeSignal(int rate, int channels, double seconds, uint32_t seed = 1);

// A folder for this process's fixtures, removed at exit.
const std::string& FixtureDir();

bool HaveProgram(const char* name);

// Encodes raw PCM with "lame" or "twolame" and the given options; empty on failure.
Bytes EncodeLame(const Pcm& pcm, int rate, int channels, const std::string& options);
Bytes EncodeTwolame(const Pcm& pcm, int rate, int channels, const std::string& options);

// The reference decoder's output of every frame from the first one (no gapless trimming, info
// frames decoded as audio); channels and rate as the stream gives them.
Pcm ReferenceDecode(const Bytes& data, int* channels = nullptr, int* rate = nullptr);

// Our decoder's whole output, read `chunk` bytes at a time; capped at `maxBytes` so that a
// decoder that never ends fails the test instead of hanging it.
Pcm DecodeAll(const Bytes& data, size_t chunk = 65536, size_t maxBytes = size_t(1) << 28);

struct Comparison {
    double snrDb = 0;    // reference energy over difference energy
    int maxError = 0;    // largest sample difference
    size_t compared = 0; // samples compared
};
// Compares `ours` with `reference` from sample `referenceOffset` on, over the common length.
Comparison Compare(const Pcm& ours, const Pcm& reference, size_t referenceOffset);

} // namespace mpegref
