// A source of 16-bit PCM for a music stream: opened on a file, read in slices until it gives
// nothing more, rewound for a looping song.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class MusicSource {
public:
    virtual ~MusicSource() = default;
    virtual bool Open(const std::string& path) = 0;
    // Bytes written (whole samples, channels interleaved); 0 at the end.
    virtual size_t Read(uint8_t* buffer, size_t bytes) = 0;
    virtual void Rewind() = 0;
    // Valid after a successful Open.
    virtual uint32_t SamplingRate() const = 0;
    virtual int Channels() const = 0;

    void SetLoop(bool on) { m_loop = on; }
    bool Loop() const { return m_loop; }

private:
    bool m_loop = false;
};

// Opens the files of the digital song table; the client's is the MP3 file reader.
class MusicFileOpener {
public:
    virtual ~MusicFileOpener() = default;
    // An opened source, or null when the file cannot be played.
    virtual std::unique_ptr<MusicSource> OpenFile(const std::string& path) = 0;
};
