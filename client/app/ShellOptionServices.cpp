#include "app/ShellOptionServices.h"

#include "app/DisplaySurfaces.h"
#include "app/MainWindow.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "gumps/GameAreaEdgeGump.h"
#include "gumps/GumpManager.h"
#include "gumps/TranslationServer.h"
#include "render/DrawManager.h"
#include "render/TransparencyCircle.h"
#include "windows/NewItemPropGump.h"
#include "world/Mobile.h"
#include "world/MultiCache.h"
#include "world/ObjectManager.h"
#include "world/UpdateRange.h"
#include "world/WalkQueue.h"

void ShellOptionServices::resizeHouseCache()
{
    MultiCache::Trim();
}

void ShellOptionServices::setScreenSize(int width, int height)
{
    SetBaseScreenSize(width, height);
    CGumpManager::ResetGumpDC();
    GameAreaEdgeGump::RelayoutAll();
    // The world view follows: its anchor is worked out from the half screen, so the player stood
    // off the new centre until its next step. What sits on the screen over the world moves with
    // it, as it does when a step moves the view.
    if (CPlayerMobile* player = CObjectManager::state().lists.player; player && !player->detached) {
        const DrawManager::State& view = DrawManager::state();
        const int oldX = view.viewOffsetX, oldY = view.viewOffsetY;
        GetPlayerDrawZ(*player);
        if (oldX != view.viewOffsetX || oldY != view.viewOffsetY)
            WalkQueue::Services().viewMoved(oldX - view.viewOffsetX, oldY - view.viewOffsetY);
        DrawManager::RedrawAll();
    }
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

// The popup help reads its options where they are stored; no copy of them waits to be refreshed.
void ShellOptionServices::popupHelpChanged() {}

void ShellOptionServices::setCircleTransRadius(int radius)
{
    TransparencyCircle::SetRadius(radius);
}

void ShellOptionServices::setCircleTransCentre(int x, int y)
{
    TransparencyCircle::SetCentre(x, y);
}

// no test sees this: the configuration line stores the switch before it tells the update range,
// which then finds nothing to change; the file is read at start-up, before any world is drawn, and
// again as the world is entered, which redraws the whole world after the read. A configuration
// read while a world stays on screen would show the call.
void ShellOptionServices::setColorOutOfRange(bool on)
{
    UpdateRange::SetOutOfRangeColor(on);
}

// Turning the service off needs nothing: it is only ever started from an enabled setting.
// no test sees this: at start-up the language module installs the service afterwards and enables
// it from the stored switch itself; a later read (entering the world) only marks an installed
// service enabled, which starts nothing. A service started on a later enable would show the call.
void ShellOptionServices::enableTranslation(bool on)
{
    if (on)
        LanguageTranslationServer::enable();
}

// The drawing works in 5-5-5 throughout and converts only when it presents a frame, so its colour
// constants never change and there is nothing to reset.
void ShellOptionServices::resetPixelConstants555() {}
