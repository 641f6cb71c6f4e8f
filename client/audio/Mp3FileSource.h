// An MP3 file as a music source: the file is mapped whole and decoded straight from the mapping,
// so playback never reads the disk. The audio starts at the first frame that the frames after it
// confirm, past any leading tag blocks; a file without one does not open. A file whose frames
// change to another sampling frequency or layer ends there, with a log line.
#pragma once

#include "audio/MusicSource.h"
#include "audio/mpeg/MpegAudioDecoder.h"
#include "platform/MappedFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Mp3FileSource : public MusicSource {
public:
    Mp3FileSource() = default;
    ~Mp3FileSource() override;

    bool Open(const std::string& path) override;
    // 0 once the decoder has read past the audio data.
    size_t Read(uint8_t* buffer, size_t bytes) override;
    void Rewind() override;
    uint32_t SamplingRate() const override { return m_rate; }
    int Channels() const override { return m_decoder.Channels(); }

    // Bytes of the file before the audio data, and the audio data's length.
    size_t PrefixLength() const { return m_prefix; }
    size_t DataSize() const { return m_dataSize; }

private:
    uint32_t m_rate = 0;
    platform::MappedFile m_file;
    MpegAudioDecoder m_decoder;
    size_t m_dataSize = 0;
    size_t m_prefix = 0;
    std::string m_path;
    bool m_formatChangeReported = false;
};

// Where the audio of an MP3 file image starts: after the leading "ID3" tag blocks, the first
// frame header that the headers after it confirm. `size` when there is none.
size_t Mp3AudioStart(const uint8_t* data, size_t size);

// The client's opener of the digital song files.
class Mp3FileOpener : public MusicFileOpener {
public:
    std::unique_ptr<MusicSource> OpenFile(const std::string& path) override;
};
