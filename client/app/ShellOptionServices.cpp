#include "app/ShellOptionServices.h"

#include "app/MainWindow.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "windows/NewItemPropGump.h"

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

void ShellOptionServices::setSoundVolume(int volume)
{
    SoundManager::SetVolume(volume);
}

void ShellOptionServices::setMusicVolume(int volume)
{
    MusicManager::SetVolume(volume);
}

void ShellOptionServices::setItemPropsMode(int mode)
{
    CNewItemPropGump::SetMode(mode, false);
}
