// MPEG audio decoding: ten seconds of a generated 44.1 kHz stereo signal, encoded once at 128
// kbit/s layer III, decoded whole per iteration by our decoder (BM_Mp3Decode) and by the
// reference decoder (BM_Mp3DecodeReference) from the same bytes. The counter "audio_x" is
// seconds of audio decoded per second of time.
#include "audio/mpeg/MpegAudioDecoder.h"
#include "audio/mpeg/MpegReference.h"

#include <benchmark/benchmark.h>

#include <mpg123.h>

namespace {

constexpr double MP3_SECONDS = 10.0;

const mpegref::Bytes& Mp3File()
{
    static const mpegref::Bytes file =
        mpegref::HaveProgram("lame")
            ? mpegref::EncodeLame(mpegref::MakeSignal(44100, 2, MP3_SECONDS), 44100, 2, "-b 128")
            : mpegref::Bytes();
    return file;
}

void ReportMp3(benchmark::State& state, size_t pcmBytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pcmBytes));
    state.counters["audio_x"] =
        benchmark::Counter(MP3_SECONDS * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Mp3Decode(benchmark::State& state)
{
    const mpegref::Bytes& file = Mp3File();
    if (file.empty()) {
        state.SkipWithError("lame is not installed");
        return;
    }
    static MpegAudioDecoder decoder;
    static uint8_t buffer[65536];
    size_t total = 0;
    for (auto _ : state) {
        decoder.Open(file.data(), file.size());
        total = 0;
        while (size_t n = decoder.Read(buffer, sizeof buffer))
            total += n;
        benchmark::DoNotOptimize(buffer);
    }
    ReportMp3(state, total);
}
BENCHMARK(BM_Mp3Decode)->Unit(benchmark::kMillisecond);

void BM_Mp3DecodeReference(benchmark::State& state)
{
    const mpegref::Bytes& file = Mp3File();
    if (file.empty()) {
        state.SkipWithError("lame is not installed");
        return;
    }
    static uint8_t buffer[65536];
    size_t total = 0;
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    for (auto _ : state) {
        mpg123_open_feed(h);
        mpg123_feed(h, file.data(), file.size());
        total = 0;
        for (;;) {
            size_t done = 0;
            const int rc = mpg123_read(h, buffer, sizeof buffer, &done);
            total += done;
            if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_close(h);
        benchmark::DoNotOptimize(buffer);
    }
    mpg123_delete(h);
    ReportMp3(state, total);
}
BENCHMARK(BM_Mp3DecodeReference)->Unit(benchmark::kMillisecond);

} // namespace
