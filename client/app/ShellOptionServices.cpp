#include "app/ShellOptionServices.h"

#include "app/MainWindow.h"
#include "audio/SoundManager.h"

void ShellOptionServices::setFullScreen(bool on)
{
    SetFullScreen(on);
}

void ShellOptionServices::enableSound(bool on)
{
    SoundManager::EnableSound(on);
}

void ShellOptionServices::enableMusic(bool on)
{
    MusicManager::EnableMusic(on);
}
