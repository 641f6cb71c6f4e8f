// The MIDI song player the music code drives: one song open at a time, played once from the
// start; its end reaches the main thread as a MusicFinished event of the window's stream.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class MidiPlayer {
public:
    virtual ~MidiPlayer() = default;

    // Opens a standard MIDI file; false when it is missing or not a song the player can read.
    virtual bool open(const std::string& path) = 0;
    // Plays the open song from its start; false when none is open or the output cannot start.
    virtual bool play() = 0;
    virtual bool isPlaying() const = 0;
    // Stops and forgets the open song; no end event follows.
    virtual void close() = 0;

    // Output volume as one word: the left level in the low 16 bits, the right in the high ones.
    virtual bool hasVolumeControl() const = 0;
    virtual uint32_t volume() const = 0;
    virtual void setVolume(uint32_t leftRight) = 0;
};

} // namespace platform
