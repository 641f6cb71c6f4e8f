// The real sound output: one SDL audio device whose callback renders the mixer. The device opens
// on the first request (sound set-up or the first MIDI song) and stays open until the backend
// goes; a device that will not open leaves the client without sound.
#pragma once

#include "platform/AudioMixer.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace platform {

// Where the MIDI synthesizer finds the mixer it renders into.
class MixerProvider {
public:
    virtual ~MixerProvider() = default;
    // Null when there is no sound output.
    virtual AudioMixer* mixer() = 0;
};

class SdlAudio : public MixerProvider {
public:
    static constexpr int PREFERRED_RATE = 44100;
    static constexpr int CALLBACK_FRAMES = 1024;

    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    AudioResult openDevice(std::unique_ptr<AudioDevice>& out);
    AudioMixer* mixer() override;
    const std::string& error() const { return m_error; }

private:
    AudioResult open();
    static void callback(void* self, Uint8* stream, int bytes);

    bool m_tried = false;
    AudioResult m_result = AudioResult::NoDriver;
    bool m_subsystem = false;
    SDL_AudioDeviceID m_device = 0;
    std::unique_ptr<AudioMixer> m_mixer;
    std::string m_error;
};

} // namespace platform
