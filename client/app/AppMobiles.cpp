/*
 * Carries out for mobiles what needs the sound, network and label code: footsteps, the war-mode
 * target, labels and skill use. One shared object, built on first use, serves them and holds no
 * state.
 */
#include "app/AppMobiles.h"

#include "app/PlayerServices.h"
#include "audio/SoundManager.h"
#include "core/PointerRegistry.h"
#include "gumps/BarkGump.h"
#include "net/WorldMessages.h"

#include <cstdio>

void AppMobileServices::playSound(int soundId)
{
    SoundManager::PlaySound(soundId, 0, FOOTSTEP_LEVEL, false, FOOTSTEP_PITCH_VARIATION, true);
}

void AppMobileServices::playSoundAt(int soundId, int x, int y, int z)
{
    // Coordinates are narrowed to 16 bits, so they must lie within -32768 to 32767 to arrive
    // unchanged.
    const SoundPosition at{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)};
    SoundManager::PlaySoundAt(soundId, at, 1.0f, false, FOOTSTEP_PITCH_VARIATION, true);
}

uint32_t AppMobileServices::warTargetSerial()
{
    return WorldMessages::state().facingTargetSerial;
}

void AppMobileServices::labelsFollow(CMobile* mobile)
{
    if (!mobile || !PointerRegistry::state().IsValid(mobile))
        return;
    // Following only moves the labels; none goes during the walk.
    auto* newest = static_cast<CBarkGump*>(mobile->barks.get());
    for (CBarkGump* label = newest; label; label = label->Older())
        if (!label->closing)
            label->FollowObject();
    // Comes after the loop, so the stack is fitted with its open labels already at their new
    // places.
    if (newest && !newest->closing)
        CBarkGump::FitStackOnScreen(newest);
}

void AppMobileServices::sendSkillUse(int skill)
{
    char text[32];
    // Skill 21 goes out as "21 0", and even the longest int fits the buffer.
    std::snprintf(text, sizeof text, "%d %d", skill, 0);
    PlayerServices::SendTextCommand(SKILL_COMMAND, text);
}

AppMobileServices& TheAppMobileServices()
{
    static AppMobileServices instance;
    return instance;
}
