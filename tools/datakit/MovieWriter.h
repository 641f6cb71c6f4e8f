// The movies of the demo installation in the client's movie container (client/audio/MovieFile.h),
// made with the data kit's Kx encoders: the publisher's logo ("kmlogo.bik", block-copy frames),
// the maker's logo ("qevlogo.bik", Ra2 intra frames, stereo sound) and the intro ("intro.bik",
// Kx intra frames), each long enough for the frames the movie windows treat specially.
#pragma once

#include "datakit/Installation.h"
#include "datakit/KxEncoders.h"

#include <cstdint>
#include <vector>

namespace datakit {

struct MovieFrameData {
    Bytes audio;
    Bytes video;
};

struct MovieDescription {
    int width = 320;
    int height = 240;
    uint32_t frameRate = 15000; // thousandths of a frame per second
    int channels = 0;
    uint32_t sampleRate = 0;
    std::vector<MovieFrameData> frames;
};

Bytes WriteMovie(const MovieDescription& movie);

// The audio chunks: the encoder state at the chunk's start goes into its header.
Bytes MonoAudioChunk(const int16_t* pcm, size_t count, int32_t& predictor, int32_t& stepIndex);
Bytes StereoAudioChunk(const int16_t* pairs, size_t count, uint32_t& predictors, uint32_t& stepIndexes);

// A block-copy frame: the 8-bit plane is half the movie's width, 4 x 4 blocks in reading order.
struct BlockFrameDescription {
    Bytes palette; // empty, or 256 x 4 bytes
    int indexWidth = 8;
    std::vector<int32_t> motion;
    Bytes codebook; // 16 bytes an entry
    std::vector<uint32_t> indexes;
};
Bytes BlockCopyChunk(const BlockFrameDescription& frame);
Bytes KxIntraChunk(const RgbPicture& picture, int scale);
Bytes Ra2IntraChunk(const RgbPicture& picture, int scale);

// A smooth synthetic picture (gradients and a disc, every channel well inside 0-255); `phase`
// moves its colours and the disc.
RgbPicture MoviePicture(int width, int height, int phase);

Bytes PublisherLogoMovie();
Bytes MakerLogoMovie();
Bytes IntroMovie();

// The three movies in "music/".
void AddMovieDemoData(Installation& inst);

} // namespace datakit
