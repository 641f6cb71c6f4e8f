/*
 * Builds three demo movies in memory as KXMV containers and adds them to the installation. For
 * each frame a builder makes a tone, packs it into an audio chunk, and either adds a video chunk
 * or leaves the video empty; WriteMovie then joins the frames behind one 32-byte header. The sound
 * encoder's state lives in the builder and passes by reference from chunk to chunk, so frames have
 * to be made in playing order.
 */
#include "datakit/MovieWriter.h"

#include <algorithm>
#include <cmath>

namespace datakit {

namespace {

constexpr double MOVIE_PI = 3.14159265358979323846;
constexpr int MOVIE_FPS = 15;
constexpr uint32_t MOVIE_SAMPLE_RATE = 11025;
// 11025 / 15 is exactly 735; a rate that did not divide evenly would let the sound drift from the
// pictures.
constexpr int SAMPLES_PER_FRAME = int(MOVIE_SAMPLE_RATE) / MOVIE_FPS;

void PutU16(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(Bytes& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A soft tone for frame `frame`: its pitch steps every 15 frames.
std::vector<int16_t> MovieTone(int frame, int channels)
{
    std::vector<int16_t> pcm(size_t(SAMPLES_PER_FRAME * channels));
    // Gives 220, 275, 330 and 385 Hz, one second each, then starts over.
    const double pitch = 220.0 * (1 + (frame / MOVIE_FPS) % 4 * 0.25);
    for (int i = 0; i < SAMPLES_PER_FRAME; ++i) {
        // Time counts from the movie's start, not the frame's, so the wave runs on across frame
        // borders without a click.
        const double t = double(frame * SAMPLES_PER_FRAME + i) / MOVIE_SAMPLE_RATE;
        for (int c = 0; c < channels; ++c)
            pcm[size_t(i * channels + c)] =
                int16_t(6000 * std::sin(2 * MOVIE_PI * pitch * (1 + 0.5 * c) * t));
    }
    return pcm;
}

} // namespace

Bytes WriteMovie(const MovieDescription& movie)
{
    Bytes out{'K', 'X', 'M', 'V'};
    PutU32(out, 0); // the file size, set at the end
    PutU16(out, uint32_t(movie.width));
    PutU16(out, uint32_t(movie.height));
    PutU32(out, uint32_t(movie.frames.size()));
    PutU32(out, movie.frameRate);
    PutU16(out, uint32_t(movie.channels));
    PutU16(out, 0);
    PutU32(out, movie.sampleRate);
    PutU32(out, 0);
    // Both sizes go before the data; a frame without video stores a video size of 0.
    for (const MovieFrameData& f : movie.frames) {
        PutU32(out, uint32_t(f.audio.size()));
        PutU32(out, uint32_t(f.video.size()));
        Append(out, f.audio);
        Append(out, f.video);
    }
    // The size counts the whole file, header included, and replaces the zero at offset 4, low byte
    // first.
    const uint32_t size = uint32_t(out.size());
    for (int i = 0; i < 4; ++i)
        out[size_t(4 + i)] = uint8_t(size >> (8 * i));
    return out;
}

Bytes MonoAudioChunk(const int16_t* pcm, size_t count, int32_t& predictor, int32_t& stepIndex)
{
    Bytes out;
    // The state is written before the encoder runs, because the encoder moves it on for the next
    // chunk.
    PutU16(out, uint16_t(int16_t(predictor)));
    out.push_back(uint8_t(stepIndex));
    out.push_back(0);
    // Only 16 bits are stored, so a chunk can hold at most 65535 samples.
    PutU16(out, uint32_t(count));
    Append(out, EncodeAdpcmMono(pcm, count, predictor, stepIndex));
    return out;
}

Bytes StereoAudioChunk(const int16_t* pairs, size_t count, uint32_t& predictors, uint32_t& stepIndexes)
{
    Bytes out;
    PutU32(out, predictors);
    PutU32(out, stepIndexes);
    // Counts pairs: 1470 stereo values are stored as 735.
    PutU16(out, uint32_t(count));
    Append(out, EncodeAdpcmStereo(pairs, count, predictors, stepIndexes));
    return out;
}

Bytes BlockCopyChunk(const BlockFrameDescription& frame)
{
    // The first byte is the kind of chunk: 1 here, 2 and 3 in the intra chunks below. The second
    // tells whether a palette follows.
    Bytes out{1, uint8_t(frame.palette.empty() ? 0 : 1)};
    Append(out, frame.palette);
    out.push_back(uint8_t(frame.indexWidth));
    PutU16(out, uint32_t(frame.motion.size()));
    for (int32_t m : frame.motion)
        PutU32(out, uint32_t(m));
    PutU16(out, uint32_t(frame.codebook.size() / 16));
    Append(out, frame.codebook);
    // Unlike motion and codebook, the indexes get no count here, so their number has to match the
    // block grid.
    Append(out, PackKxLz(PackKxBits(frame.indexes, frame.indexWidth)));
    return out;
}

Bytes KxIntraChunk(const RgbPicture& picture, int scale)
{
    Bytes out{2, uint8_t(scale)};
    Append(out, EncodeKxMacroblocks(picture, scale));
    return out;
}

Bytes Ra2IntraChunk(const RgbPicture& picture, int scale)
{
    Bytes out{3, uint8_t(scale)};
    Append(out, EncodeRa2Macroblocks(picture, scale));
    return out;
}

RgbPicture MoviePicture(int width, int height, int phase)
{
    RgbPicture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(size_t(width) * size_t(height) * 3);
    // Phase 0 at 320 x 240 puts the centre at (96, 120) with radius 72; the centre is back in
    // place at phase 5.
    const double cx = width * (0.3 + 0.1 * (phase % 5)), cy = height * 0.5, radius = height * 0.3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* c = &p.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            const double d = std::hypot(x - cx, y - cy);
            // Softens the disc's outer 6 pixels: with radius 72, distance 66 gives 1, 69 gives 0.5
            // and 72 gives 0.
            const double inside = std::clamp((radius - d) / 6.0, 0.0, 1.0);
            const double r = 60 + 100.0 * x / width, g = 50 + 90.0 * y / height, b = 150 - 60.0 * x / width;
            const double dr = 210 - 20 * (phase % 3), dg = 170, db = 60 + 30 * (phase % 2);
            c[0] = uint8_t(std::lround(r + (dr - r) * inside));
            c[1] = uint8_t(std::lround(g + (dg - g) * inside));
            c[2] = uint8_t(std::lround(b + (db - b) * inside));
        }
    return p;
}

Bytes PublisherLogoMovie()
{
    MovieDescription m;
    m.channels = 1;
    m.sampleRate = MOVIE_SAMPLE_RATE;
    const int frames = 45, blocksPerRow = 40, blockRows = 60;
    // Palette: a blue ramp 0-63, a gold ramp 64-127.
    Bytes palette(1024);
    for (int i = 0; i < 64; ++i) {
        const uint8_t blue[3] = {uint8_t(20 + i), uint8_t(30 + i * 2), uint8_t(90 + i * 2)};
        const uint8_t gold[3] = {uint8_t(140 + i), uint8_t(110 + i), uint8_t(30 + i / 2)};
        for (int c = 0; c < 3; ++c) {
            palette[size_t(4 * i + c)] = blue[c];
            palette[size_t(4 * (64 + i) + c)] = gold[c];
        }
    }
    // Codebook: solid blocks of every colour 0-127, then a checker of gold and blue.
    Bytes codebook;
    for (int colour = 0; colour < 128; ++colour)
        codebook.insert(codebook.end(), 16, uint8_t(colour));
    // Adding i / 4 shifts every second row by one pixel, which turns stripes into a checker.
    for (int i = 0; i < 16; ++i)
        codebook.push_back(uint8_t((i + i / 4) % 2 ? 100 : 10));
    const std::vector<int32_t> motion{0, 4}; // stay; take the block to the right
    // Indexes below first pick a motion, the others codebook entry index - first: 2 is colour 0,
    // and 130 is the checker, which still fits in 8 bits.
    const uint32_t first = uint32_t(motion.size());
    int32_t predictor = 0, index = 0;
    for (int f = 0; f < frames; ++f) {
        BlockFrameDescription d;
        d.indexWidth = 8;
        d.motion = motion;
        d.codebook = codebook;
        d.indexes.resize(size_t(blocksPerRow * blockRows));
        for (int row = 0; row < blockRows; ++row)
            for (int col = 0; col < blocksPerRow; ++col) {
                uint32_t& i = d.indexes[size_t(row * blocksPerRow + col)];
                // A diamond in gold over the blue ramp, drawn once; a band of checkers that
                // scrolls left through the right-hand motion at the bottom.
                const int dx = std::abs(col - 20), dy = std::abs(row - 26);
                // The diamond covers rows 7 to 45, clear of the band, and dx + dy is at most 19,
                // which keeps its colours within 89 to 127.
                const bool diamond = dx * 3 + dy * 2 < 40;
                const bool band = row >= 50 && row < 54;
                // Frame 0 has no earlier picture to copy, so it takes every block from the
                // codebook. Later, the band's last column has no right-hand neighbour and gets a
                // new block: the checker in odd frames, solid gold 64 + f in even ones.
                if (f == 0)
                    i = first + uint32_t(band ? 128 : diamond ? 64 + (63 - (dx + dy) * 2) : row);
                else if (band)
                    i = col == blocksPerRow - 1 ? first + uint32_t((f % 2) ? 128 : 64 + f) : 1;
                else
                    i = 0;
            }
        if (f == 0)
            d.palette = palette;
        const std::vector<int16_t> pcm = MovieTone(f, 1);
        m.frames.push_back({MonoAudioChunk(pcm.data(), pcm.size(), predictor, index), BlockCopyChunk(d)});
    }
    return WriteMovie(m);
}

Bytes MakerLogoMovie()
{
    MovieDescription m;
    m.channels = 2;
    m.sampleRate = MOVIE_SAMPLE_RATE;
    uint32_t predictors = 0, indexes = 0;
    for (int f = 0; f < 150; ++f) {
        const std::vector<int16_t> pcm = MovieTone(f, 2);
        MovieFrameData frame;
        frame.audio = StereoAudioChunk(pcm.data(), pcm.size() / 2, predictors, indexes);
        // New pictures come at frames 0, 50 and 100 with phases 0, 1 and 2; the other frames carry
        // sound alone.
        if (f % 50 == 0)
            frame.video = Ra2IntraChunk(MoviePicture(320, 240, f / 50), 4);
        m.frames.push_back(std::move(frame));
    }
    return WriteMovie(m);
}

Bytes IntroMovie()
{
    MovieDescription m;
    // Has to match the height of the pictures made below.
    m.height = 160;
    m.channels = 1;
    m.sampleRate = MOVIE_SAMPLE_RATE;
    int32_t predictor = 0, index = 0;
    for (int f = 0; f < 180; ++f) {
        const std::vector<int16_t> pcm = MovieTone(f, 1);
        MovieFrameData frame;
        frame.audio = MonoAudioChunk(pcm.data(), pcm.size(), predictor, index);
        if (f % 60 == 0)
            frame.video = KxIntraChunk(MoviePicture(320, 160, 3 + f / 60), 3);
        m.frames.push_back(std::move(frame));
    }
    return WriteMovie(m);
}

// Each builder starts its own sound state at zero, so no movie depends on another.
void AddMovieDemoData(Installation& inst)
{
    inst.addFile("music/kmlogo.bik", PublisherLogoMovie());
    inst.addFile("music/qevlogo.bik", MakerLogoMovie());
    inst.addFile("music/intro.bik", IntroMovie());
}

} // namespace datakit
