/*
 * Builds synthetic PCM, has the lame and twolame command-line programs compress it, and decodes
 * the result twice, once through libmpg123 and once through MpegAudioDecoder, so the two outputs
 * can be measured against each other. Samples travel as interleaved 16-bit values and encoded
 * streams as byte vectors. The encoders exchange data through numbered files in one temporary
 * folder shared by the whole process. Failures come back as empty vectors rather than exceptions,
 * so callers need to check for emptiness before comparing.
 */
#include "audio/mpeg/MpegReference.h"

#include "audio/mpeg/MpegAudioDecoder.h"

#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace mpegref {

Pcm MakeSignal(int rate, int channels, double seconds, uint32_t seed)
{
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> mix(frames * channels);
    double peak = 0;
    const double nyquist = rate / 2.0;
    for (size_t i = 0; i < frames; ++i) {
        // The sweep's phase is quadratic in t, so its frequency rises linearly from 60 Hz at the
        // start to 0.8 * nyquist at t = seconds, which is 17640 Hz for a 44100 Hz rate.
        const double t = double(i) / rate;
        // A sweep up to 80% of the band, tones, and a short noise burst every 0.3 s.
        const double sweep =
            0.35 * std::sin(2 * M_PI * (60 * t + (0.8 * nyquist - 60) * t * t / (2 * seconds)));
        const double burstPhase = std::fmod(t, 0.3);
        const double burst = burstPhase < 0.02 ? 0.6 * noise(rng) * (1 - burstPhase / 0.02) : 0.0;
        for (int ch = 0; ch < channels; ++ch) {
            const double tone = 0.3 * std::sin(2 * M_PI * (ch ? 330.0 : 440.0) * t) +
                                0.15 * std::sin(2 * M_PI * (ch ? 2500.0 : 1750.0) * t + ch) +
                                0.05 * std::sin(2 * M_PI * 0.6 * nyquist * t);
            // Sweep and burst are common to both channels while the tones and the noise floor
            // differ, so stereo input is correlated but not identical.
            const double v = tone + (ch ? 0.8 : 1.0) * sweep + burst + 0.01 * noise(rng);
            mix[i * channels + ch] = v;
            peak = std::max(peak, std::fabs(v));
        }
    }
    // Fade out over 50 ms and end with 100 ms of silence, so a rewind after the end starts from
    // silence as the first decode does.
    const size_t silent = std::min(frames, size_t(rate / 10));
    // Both lengths are clamped so that short signals cannot underflow the unsigned arithmetic. At
    // 44100 Hz the tail is 2205 fading frames followed by 4410 silent ones.
    const size_t fade = std::min(frames - silent, size_t(rate / 20));
    for (size_t i = frames - silent - fade; i < frames; ++i) {
        const double gain = i >= frames - silent ? 0.0 : double(frames - silent - i) / double(fade);
        for (int ch = 0; ch < channels; ++ch)
            mix[i * channels + ch] *= gain;
    }
    // Scales the peak measured before the fade to 3 dB below full scale, about 23197, which leaves
    // headroom for overshoot from lossy coding.
    const double scale = 32767.0 * std::pow(10.0, -3.0 / 20.0) / peak;
    Pcm out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(mix[i] * scale));
    return out;
}

namespace {

struct TempFolder {
    std::string path;
    TempFolder()
    {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array.
        char name[] = "/tmp/vtmpeg-XXXXXX";
        if (mkdtemp(name))
            path = name;
    }
    ~TempFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Encode(const char* program, const std::string& arguments, const Pcm& pcm)
{
    // The counter gives each call its own file names, so earlier fixtures are not overwritten.
    static int counter = 0;
    const std::string base = FixtureDir() + "/f" + std::to_string(counter++);
    {
        // The enclosing block closes the stream, flushing the samples to disk before the encoder
        // starts reading them.
        std::ofstream raw(base + ".raw", std::ios::binary);
        raw.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
    }
    // The arguments are left unquoted so that the shell splits them into separate options.
    const std::string command =
        std::string(program) + " " + arguments + " '" + base + ".raw' '" + base + ".mp' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    return ReadFile(base + ".mp");
}

} // namespace

const std::string& FixtureDir()
{
    // Created on the first call and removed during static destruction at normal exit.
    static TempFolder folder;
    return folder.path;
}

bool HaveProgram(const char* name)
{
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

Bytes EncodeLame(const Pcm& pcm, int rate, int channels, const std::string& options)
{
    char khz[32];
    // lame takes its rate in kHz, so 22050 becomes "22.05". Repeating it for --resample stops lame
    // from picking a lower output rate itself.
    std::snprintf(khz, sizeof khz, "%g", rate / 1000.0);
    const std::string args = std::string("--quiet -r --signed --little-endian --bitwidth 16 -s ") + khz +
                             " --resample " + khz + (channels == 1 ? " -m m " : " ") + options;
    return Encode("lame", args, pcm);
}

Bytes EncodeTwolame(const Pcm& pcm, int rate, int channels, const std::string& options)
{
    const std::string args = "--quiet -r -s " + std::to_string(rate) + " -N " + std::to_string(channels) +
                             (channels == 1 ? " -m m " : " ") + options;
    return Encode("twolame", args, pcm);
}

Pcm ReferenceDecode(const Bytes& data, int* channelsOut, int* rateOut)
{
    Pcm out;
    int error = 0;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    if (!h)
        return out;
    // Without gapless trimming, and with the info frame treated as ordinary audio, the reference
    // keeps encoder delay and padding.
    mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0);
    // Clearing the format table and then allowing just signed 16-bit output makes the cast of the
    // read buffer below valid.
    mpg123_format_none(h);
    static const long RATES[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (long r : RATES)
        mpg123_format(h, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h) == MPG123_OK) {
        mpg123_feed(h, data.data(), data.size());
        unsigned char buffer[16384];
        for (;;) {
            size_t done = 0;
            const int rc = mpg123_read(h, buffer, sizeof buffer, &done);
            // Samples are appended before the status is examined, because a read can deliver data
            // along with a status other than MPG123_OK.
            out.insert(out.end(), reinterpret_cast<int16_t*>(buffer),
                       reinterpret_cast<int16_t*>(buffer + done));
            // A new format is announced before its samples arrive, so it is not an end condition.
            // Once the fed data runs out, mpg123 asks for more and the loop ends.
            if (rc == MPG123_NEW_FORMAT || (rc == MPG123_OK && done > 0))
                continue;
            if (rc != MPG123_OK)
                break;
        }
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(h, &rate, &channels, &encoding);
        if (channelsOut)
            *channelsOut = channels;
        if (rateOut)
            *rateOut = static_cast<int>(rate);
    }
    mpg123_delete(h);
    return out;
}

Pcm DecodeAll(const Bytes& data, size_t chunk, size_t maxBytes)
{
    MpegAudioDecoder decoder;
    if (decoder.Open(data.data(), data.size()) != 0)
        return {};
    Bytes bytes;
    std::vector<uint8_t> buffer(chunk);
    // The limit is tested before each read, so the result can pass it by up to one chunk: with
    // full 4096-byte reads and a limit of 10000, decoding stops at 12288 bytes.
    while (bytes.size() <= maxBytes) {
        const size_t n = decoder.Read(buffer.data(), chunk);
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + long(n));
    }
    // Integer division drops an odd trailing byte.
    Pcm out(bytes.size() / 2);
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// The offset counts interleaved values, not frames, so skipping one stereo frame takes 2. An
// offset at or past the end of the reference returns a default Comparison.
Comparison Compare(const Pcm& ours, const Pcm& reference, size_t referenceOffset)
{
    Comparison c;
    if (referenceOffset >= reference.size())
        return c;
    // Just the overlap is measured: 95 values against a reference of 100 with offset 10 compares
    // 90.
    c.compared = std::min(ours.size(), reference.size() - referenceOffset);
    double signal = 0, noise = 0;
    for (size_t i = 0; i < c.compared; ++i) {
        const double r = reference[referenceOffset + i];
        const double d = double(ours[i]) - r;
        signal += r * r;
        noise += d * d;
        c.maxError = std::max(c.maxError, static_cast<int>(std::fabs(d)));
    }
    // Identical output has zero noise, so 200 dB stands in for an infinite ratio.
    c.snrDb = noise == 0 ? 200.0 : 10 * std::log10(signal / noise);
    return c;
}

} // namespace mpegref
