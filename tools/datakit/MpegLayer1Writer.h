// A small MPEG audio layer I encoder: the data kit's digital song and the decoder tests'
// layer I fixtures. Quality is not its aim (no psychoacoustic model: bits go to the loudest
// subbands first), valid and exactly described frames are.
#pragma once

#include "datakit/Installation.h"

#include <cstdint>
#include <vector>

namespace datakit {

struct Layer1Options {
    int rate = 44100;  // 32000, 44100, 48000, or 16000, 22050, 24000 (lower sampling frequencies)
    int channels = 2;  // 1 or 2
    int bitrate = 384; // kbit/s, an entry of the layer I bitrate table of the rate's version
    // Channel mode for two channels: 0 stereo, 1 joint stereo (subbands from jointBound up share
    // their samples), 2 dual channel. One channel is always mode 3.
    int mode = 0;
    int jointBound = 4; // 4, 8, 12 or 16
    bool crc = false;
};

// Encodes interleaved 16-bit PCM. The input is delayed so that a decoder that holds back 545
// samples per channel at the start gives it back in place, and followed by enough silence that
// all of it comes out. Empty when the options name no valid frame.
Bytes EncodeLayer1(const std::vector<int16_t>& pcm, const Layer1Options& options);

// The demo installation's digital song: a few seconds of a soft two-voice tune, 44.1 kHz
// stereo.
Bytes DemoSongLayer1();

} // namespace datakit
