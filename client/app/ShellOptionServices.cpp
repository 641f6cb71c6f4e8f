#include "app/ShellOptionServices.h"

#include "app/DisplaySurfaces.h"
#include "app/MainWindow.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "gumps/GameAreaEdgeGump.h"
#include "gumps/GumpManager.h"
#include "windows/NewItemPropGump.h"
#include "world/MultiCache.h"

void ShellOptionServices::resizeHouseCache()
{
    MultiCache::Trim();
}

void ShellOptionServices::setScreenSize(int width, int height)
{
    SetBaseScreenSize(width, height);
    CGumpManager::ResetGumpDC();
    GameAreaEdgeGump::RelayoutAll();
}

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
