#include "audio/SoundManager.h"

#include "config/ConfigOptions.h"
#include "core/BusyLock.h"
#include "core/VTReport.h"

namespace {
struct State {
    bool soundOn = false;
    bool musicOn = false;
    long updates = 0;
};

State& state()
{
    static State s;
    return s;
}
} // namespace

void SoundManager::startup()
{
    VTReport::print("SoundManager::startup: begin.\n");
    state().soundOn = Options::state().Sound != 0;
}

void SoundManager::shutdown()
{
    state().soundOn = false;
}

bool SoundManager::InitSoundOutput()
{
    // No output device is opened until the sound subsystem brings its mixer.
    return false;
}

void SoundManager::Update()
{
    // Channel refills take the busy lock, as the cursor timer expects.
    BusyLock::Acquire();
    ++state().updates;
    BusyLock::Release();
}

void SoundManager::EnableSound(bool on)
{
    state().soundOn = on;
}

bool SoundManager::IsEnabled()
{
    return state().soundOn;
}

long SoundManager::UpdateCount()
{
    return state().updates;
}

void MusicManager::startup()
{
    state().musicOn = Options::state().Music != 0;
}

void MusicManager::shutdown()
{
    state().musicOn = false;
}

void MusicManager::Update() {}

void MusicManager::EnableMusic(bool on)
{
    state().musicOn = on;
}

bool MusicManager::IsEnabled()
{
    return state().musicOn;
}

void MusicManager::OnMusicFinished() {}
