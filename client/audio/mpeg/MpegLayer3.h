// The state layer III keeps from frame to frame and its work areas, held by value in the
// decoder so that decoding allocates nothing.
#pragma once

#include "audio/mpeg/MpegSynthesis.h"

#include <cstdint>

namespace mpeg {

struct GranuleInfo {
    int part23Length;
    int bigValues;
    int globalGain;
    int scalefacCompress;
    int windowSwitching;
    int blockType;
    int mixedBlock;
    int tableSelect[3];
    int subblockGain[3];
    int region0Count;
    int region1Count;
    int preflag;
    int scalefacScale;
    int count1Table;
};

struct Layer3State {
    // Main data of the last frames: 4096 bytes of history plus one frame's worth, and room for
    // the bit reader's 8-byte look-ahead.
    static constexpr int RESERVOIR_KEEP = 4096;
    static constexpr int RESERVOIR_SIZE = RESERVOIR_KEEP + 2048;
    uint8_t reservoir[RESERVOIR_SIZE + 16];
    int reservoirFill;      // valid bytes from reservoir[0]
    uint64_t base;          // main-data byte count (since open) of reservoir[0]
    uint64_t frameStart;    // main-data bytes appended before the current frame
    uint64_t mainDataStart; // main-data byte count where the current frame's main data begins

    FixedSynthesis synthesis;
    float overlap[2][32][18];

    int mainDataBegin;
    int scfsi[2][4];
    GranuleInfo granule[2][2];
    // Kept from granule 0 for the scale factor selection of granule 1.
    int scalefacLong[2][22];
    int scalefacShort[2][13][3];
    // Lower sampling frequencies, intensity stereo: the illegal (largest) position per band.
    int intensityMaxLong[22];
    int intensityMaxShort[13];
    int intensityScale;

    int quantized[576];
    float spectrum[2][576];
    int nonzero[2];
    float subbands[18][2][32];
};

} // namespace mpeg
