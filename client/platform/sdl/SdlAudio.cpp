/*
 * Opens one SDL audio device on first use and lets its callback pull sound from a shared mixer.
 * openDevice and mixer both go through open, which does the work once and remembers the outcome.
 * The callback reads m_mixer, so the mixer must exist before the device starts and must outlive
 * it.
 */
#include "platform/sdl/SdlAudio.h"

#include "core/VTReport.h"

namespace platform {

SdlAudio::~SdlAudio()
{
    if (m_device)
        SDL_CloseAudioDevice(m_device); // waits for a running callback
    m_mixer.reset();
    if (m_subsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioResult SdlAudio::open()
{
    // A failure is remembered too: later requests get the same result without another attempt.
    if (m_tried)
        return m_result;
    m_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_error = SDL_GetError();
        VTReport::warning("SdlAudio: no audio system (%s); the client plays no sound.\n", m_error.c_str());
        return m_result = AudioResult::NoDriver;
    }
    m_subsystem = true;
    SDL_AudioSpec want{}, have{};
    want.freq = PREFERRED_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = CALLBACK_FRAMES;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    // Any rate will do, the mixer resamples to it; SDL converts format and channel count.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!m_device) {
        m_error = SDL_GetError();
        VTReport::warning("SdlAudio: the audio device did not open (%s); the client plays no sound.\n",
                          m_error.c_str());
        return m_result = AudioResult::NoDriver;
    }
    m_mixer = std::make_unique<AudioMixer>(static_cast<uint32_t>(have.freq));
    VTReport::message("SdlAudio: '%s' output at %d Hz.\n", SDL_GetCurrentAudioDriver(), have.freq);
    // The device opens paused, so no callback can run before m_mixer is set above.
    SDL_PauseAudioDevice(m_device, 0);
    return m_result = AudioResult::Ok;
}

AudioResult SdlAudio::openDevice(std::unique_ptr<AudioDevice>& out)
{
    out.reset();
    const AudioResult r = open();
    if (!Failed(r))
        out = std::make_unique<MixerDevice>(*m_mixer);
    return r;
}

AudioMixer* SdlAudio::mixer()
{
    return Failed(open()) ? nullptr : m_mixer.get();
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes)
{
    auto* audio = static_cast<SdlAudio*>(self);
    // A frame is two 16-bit channels, 4 bytes, so a buffer of 4096 bytes asks for 1024 frames.
    audio->m_mixer->render(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(bytes) / 4);
}

} // namespace platform
