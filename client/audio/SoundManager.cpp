#include "audio/SoundManager.h"

#include "config/ConfigOptions.h"
#include "core/BusyLock.h"
#include "core/VTReport.h"

namespace {
bool g_soundOn = false;
bool g_musicOn = false;
long g_updates = 0;
} // namespace

void SoundManager::startup()
{
    VTReport::print("SoundManager::startup: begin.\n");
    g_soundOn = Options::state().Sound != 0;
}

void SoundManager::shutdown()
{
    g_soundOn = false;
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
    ++g_updates;
    BusyLock::Release();
}

void SoundManager::EnableSound(bool on)
{
    g_soundOn = on;
}

bool SoundManager::IsEnabled()
{
    return g_soundOn;
}

long SoundManager::UpdateCount()
{
    return g_updates;
}

void MusicManager::startup()
{
    g_musicOn = Options::state().Music != 0;
}

void MusicManager::shutdown()
{
    g_musicOn = false;
}

void MusicManager::Update() {}

void MusicManager::EnableMusic(bool on)
{
    g_musicOn = on;
}

bool MusicManager::IsEnabled()
{
    return g_musicOn;
}

void MusicManager::OnMusicFinished() {}
