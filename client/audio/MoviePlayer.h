// The client's movie player: plays one movie of the client's container (MovieFile.h) through the
// Kx codec primitives. Frames fall due by the client's clock (GetTime) from the moment the movie
// opened; the sound is decoded with each frame into a stream buffer of the sound output. The
// same player serves every backend (the headless one drives the clock and records the sound).
//
// The operations follow the order a caller uses them in: Wait until the current frame is due,
// DoFrame to decode it, CopyToBuffer to put the current picture into 16-bit pixels, NextFrame to
// move on; Close releases the movie.
#pragma once

#include "audio/MovieFile.h"
#include "audio/kx/KxCodec.h"
#include "platform/Audio.h"
#include "platform/MappedFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Copy flags: copy every pixel, double width and height, and the destination's pixel format in
// the low byte.
constexpr uint32_t MOVIE_COPY_ALL = 0x80000000u;
constexpr uint32_t MOVIE_COPY_DOUBLE = 0x40000000u;
constexpr uint32_t MOVIE_COPY_555 = 9;
constexpr uint32_t MOVIE_COPY_565 = 10;

class MoviePlayer {
public:
    MoviePlayer() = default;
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // The output later opens play their sound on; null plays movies silent.
    void SetSoundOutput(platform::AudioDevice* device) { m_device = device; }

    // Opens a movie file (mapped, not copied), or one held in memory. False, with the reason in
    // Error(), when it cannot be read or is not a whole movie; a movie already open is closed first.
    bool Open(const std::string& path);
    bool OpenMemory(std::vector<uint8_t> bytes);
    void Close();
    bool IsOpen() const { return m_data != nullptr; }

    // True while the current frame is not yet due.
    bool Wait() const;
    // Decodes the current frame into the picture and queues its sound. False for a frame that is
    // not valid (the picture is then left as far as it got).
    bool DoFrame();
    // The current picture into 16-bit pixels at (x, y) of a destination of `pitchBytes` x `height`,
    // clipped to it.
    void CopyToBuffer(uint16_t* pixels, int pitchBytes, int height, int x, int y, uint32_t flags) const;
    // Moves to the next frame; the last frame stays current.
    void NextFrame();

    int FrameCount() const { return int(m_file.frames().size()); }
    // The frame the player stands at, 0 for the first.
    int CurrentFrame() const { return m_current; }
    const MovieHeader& Header() const { return m_file.header(); }
    const std::string& Error() const { return m_error; }
    // The picture as 0x00RRGGBB, row by row.
    const std::vector<uint32_t>& Picture() const { return m_picture; }
    // The sound buffer while a movie with sound plays on an output.
    platform::AudioBuffer* SoundBuffer() const { return m_sound.get(); }

private:
    bool start(const uint8_t* data, size_t size);
    bool fail(const char* reason);
    bool decodeAudio(const uint8_t* chunk, size_t size);
    bool decodeBlockFrame(const uint8_t* chunk, size_t size);
    // The quantiser scale every intra frame starts with, and the tables it decodes with.
    bool startIntraFrame(const uint8_t* chunk, size_t size);
    bool decodeKxFrame(const uint8_t* chunk, size_t size);
    bool decodeRa2Frame(const uint8_t* chunk, size_t size);
    void queueSound(const int16_t* samples, size_t count);
    void showBlockPlane();

    platform::AudioDevice* m_device = nullptr;
    platform::MappedFile m_mapped;
    std::vector<uint8_t> m_bytes;
    const uint8_t* m_data = nullptr;
    MovieFile m_file;
    std::string m_error;
    int m_current = 0;
    uint32_t m_start = 0;
    std::vector<uint32_t> m_picture;
    // The block-copy frames' 8-bit planes (half width): the last one and the one being built.
    std::vector<uint8_t> m_reference;
    std::vector<uint8_t> m_plane;
    KxPalette m_palette;
    std::unique_ptr<platform::AudioBuffer> m_sound;
    uint32_t m_soundWrite = 0;
};
