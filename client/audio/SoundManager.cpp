/*
 * Plays sound effects and one looping ambient sound on a fixed set of channels, with one shared
 * State behind them. The state is filled from the options by startup, and InitSoundOutput then
 * opens the device and creates the channels; before that PlaySound and Update do nothing.
 * Positional sounds, plain effects and ambient loops all go through PlaySound, which remaps the
 * id, picks a channel and starts the sound on it. Update has to be called again and again, since
 * it refills the channels and moves the cross-fade between the current and the fading ambient loop
 * one step per call.
 */
#include "audio/SoundManager.h"

#include "audio/CStreamBuf.h"
#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DataFileTable.h"
#include "datafiles/DefTables.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <random>

using platform::AudioResult;
using platform::Failed;

namespace {

namespace soundmanager {

struct State {
    bool soundOn = false;
    int masterVolume = 255;
    std::unique_ptr<platform::AudioDevice> device;
    bool primary = false; // the output runs: channels exist and requests are taken
    // Declared after the device, so on destruction the channels go first; each was built on that
    // device.
    std::array<std::unique_ptr<CStreamBuf>, SoundManager::CHANNEL_COUNT> channels;
    // A sound id with NO_CHANNEL means the loop is wanted but not playing; EnableSound tries such
    // a loop again.
    SoundManager::Ambient current{0, SoundManager::NO_CHANNEL, SoundManager::QUIETEST};
    SoundManager::Ambient fading{0, SoundManager::NO_CHANNEL, platform::AUDIO_VOLUME_MIN};
    // Not owned. Set by InitSoundOutput and cleared by shutdown; while it is null ReportError only
    // writes the log.
    platform::Shell* shell = nullptr;
};

State& state()
{
    static State s;
    return s;
}

} // namespace soundmanager

bool IsAmbientId(int id)
{
    return id != 0 && id != 0xFFFF;
}

CStreamBuf* Channel(int index)
{
    // NO_CHANNEL fails this test too, so callers may pass a channel number that was never assigned
    // and get null.
    if (index < 0 || index >= SoundManager::CHANNEL_COUNT)
        return nullptr;
    return soundmanager::state().channels[static_cast<size_t>(index)].get();
}

// Only forgets the fade; the channel itself plays on. DropFadingLoop is the one that silences it.
void ClearFading()
{
    soundmanager::state().fading = {0, SoundManager::NO_CHANNEL, platform::AUDIO_VOLUME_MIN};
}

// The fading loop goes silent for good: its channel is stopped and freed, and nothing fades.
void DropFadingLoop()
{
    if (CStreamBuf* c = Channel(soundmanager::state().fading.channel)) {
        if (c->buffer())
            c->buffer()->stop();
        c->Free();
    }
    ClearFading();
}

// The channel's volume as the buffer holds it, passed through the law again.
void ReapplyLaw(CStreamBuf& channel, float factor)
{
    // Stored before the buffer is looked at, so a channel without a buffer keeps the new factor as
    // well.
    channel.masterFactor = factor;
    platform::AudioBuffer* b = channel.buffer();
    if (!b)
        return;
    int32_t level = 0;
    b->getVolume(&level);
    b->setVolume(SoundVolumeLaw(level, factor));
}

void ReapplyToAllChannels()
{
    const float factor = static_cast<float>(soundmanager::state().masterVolume) / 255.0f;
    for (auto& c : soundmanager::state().channels)
        if (c)
            ReapplyLaw(*c, factor);
}

// Takes the level before master volume is applied, so setting the same level repeatedly gives the
// same result.
void SetChannelLevel(int index, int level)
{
    CStreamBuf* c = Channel(index);
    if (c && c->buffer())
        c->buffer()->setVolume(SoundVolumeLaw(level, c->masterFactor));
}

// A sound the ".def" table remaps is replaced by one of its alternatives; the pick uses a
// generator of its own seeded the same way on every call, so one id always gives one sound and
// the shared generator of pitch variation and song choice is left alone.
int RemapSound(int soundId)
{
    // Ids outside 16 bits skip the table, because the cast below would wrap them onto another
    // entry: 65537 would look up 1.
    if (soundId < 0 || soundId > 0xFFFF)
        return soundId;
    const ArtTable* table = DefTables::Get(DefTables::Sound);
    const ArtTableEntry* entry = table ? table->FindEntry(static_cast<uint16_t>(soundId)) : nullptr;
    if (!entry || entry->alternatives.empty())
        return soundId;
    // A minimal standard generator seeded with 0 starts from 1 instead, so its first draw is
    // 48271: three alternatives give index 1, four give index 3.
    std::minstd_rand pick(0);
    return entry->alternatives[pick() % entry->alternatives.size()];
}

} // namespace

// The level is turned into a linear share of the range, scaled by the factor and turned back.
// Level -1000 at factor 0.5: 1 - 0.4 = 0.6, times 0.5 = 0.3, and (1 - 0.3) * -2500 = -1750. Factor
// 0 gives -2500 for any level.
int SoundVolumeLaw(int level, float factor)
{
    const float v = static_cast<float>(level);
    const float law = (1.0f - (1.0f + 0.0004f * v) * factor) * -2500.0f;
    return static_cast<int>(law);
}

void SoundManager::startup()
{
    VTReport::message("SoundManager::CSoundManager(): begin.\n");
    soundmanager::State& s = soundmanager::state();
    s.soundOn = Options::state().Sound != 0;
    // The clamp keeps the master factor, volume / 255, between 0 and 1.
    s.masterVolume = std::clamp<int>(Options::state().SoundVol, 0, 255);
    s.device.reset();
    s.primary = false;
    for (auto& c : s.channels)
        c.reset();
    s.current = {0, NO_CHANNEL, QUIETEST};
    ClearFading();
}

bool SoundManager::InitSoundOutput(platform::Backend& backend)
{
    soundmanager::State& s = soundmanager::state();
    // Stored before anything can fail, so that ReportError has a shell for its message box.
    s.shell = &backend.shell();
    // A second call keeps the open device and its channels, and only renews the shell.
    if (s.device)
        return s.primary;
    if (Failed(backend.openAudio(s.device)) || !s.device) {
        // No sound device: the module stays inert without a word, as on a machine without sound.
        s.device.reset();
        return false;
    }
    s.device->setPrimaryFormat({2, PRIMARY_RATE});
    for (auto& c : s.channels)
        c = std::make_unique<CStreamBuf>(*s.device);
    s.primary = true;
    // With sound switched off the channels still exist, but the output is not started;
    // EnableSound(true) does that later. A failed start is reported and the call still returns
    // true.
    if (s.soundOn) {
        ReapplyToAllChannels();
        const AudioResult r = s.device->playPrimary();
        if (Failed(r))
            ReportError("Failed to start playing primary buffer", r, "");
    }
    return true;
}

platform::AudioDevice* SoundManager::GetDevice()
{
    return soundmanager::state().device.get();
}

void SoundManager::shutdown()
{
    soundmanager::State& s = soundmanager::state();
    if (s.primary) {
        // The channels go before the device they were created on. The sound flag and master volume
        // stay, so InitSoundOutput can open the output again with the same settings.
        for (auto& c : s.channels)
            c.reset();
        s.device->stopPrimary();
    }
    s.primary = false;
    s.device.reset();
    s.shell = nullptr;
    s.current = {0, NO_CHANNEL, QUIETEST};
    ClearFading();
}

void SoundManager::SetVolume(int volume)
{
    soundmanager::State& s = soundmanager::state();
    s.masterVolume = std::clamp(volume, 0, 255);
    // Without an output the volume is only remembered; InitSoundOutput or EnableSound hands it to
    // the channels later.
    if (s.primary)
        ReapplyToAllChannels();
}

void SoundManager::EnableSound(bool on)
{
    soundmanager::State& s = soundmanager::state();
    if (!on) {
        s.soundOn = false;
        if (s.primary) {
            DropFadingLoop();
            // The ambient level starts again from QUIETEST, so Update raises it step by step after
            // sound is switched back on.
            s.current.level = QUIETEST;
            for (auto& c : s.channels)
                if (c && c->buffer())
                    c->buffer()->stop();
            const AudioResult r = s.device->stopPrimary();
            if (Failed(r))
                ReportError("Failed to stop playing primary buffer", r, "");
        } else {
            ClearFading();
            s.current.level = QUIETEST;
        }
        return;
    }
    s.soundOn = true;
    if (s.primary) {
        ReapplyToAllChannels();
        const AudioResult r = s.device->playPrimary();
        if (Failed(r))
            ReportError("Failed to start playing primary buffer", r, "");
    }
    // SetAmbientSound records its id even while sound is off and PlaySound refuses it, so the loop
    // is started here.
    if (IsAmbientId(s.current.soundId) && s.current.channel == NO_CHANNEL)
        s.current.channel = PlaySound(s.current.soundId, 0, s.current.level, true, 0, false);
}

bool SoundManager::IsEnabled()
{
    return soundmanager::state().soundOn;
}

int SoundManager::PlaySound(int soundId, int pan, int level, bool loop, int pitchVariation,
                            bool allowDuplicate)
{
    soundmanager::State& s = soundmanager::state();
    // Remapping comes before the range check and the duplicate search, so both work on the
    // replacement: an id above 1236 can still play if the table maps it to a lower one.
    soundId = RemapSound(soundId);
    if (!s.soundOn || soundId < 0 || soundId >= SOUND_COUNT || !s.primary)
        return NO_CHANNEL;

    // The channel already holding the sound is returned as it is; the new pan, level and loop flag
    // are not applied to it.
    if (!allowDuplicate) {
        for (int i = 0; i < CHANNEL_COUNT; ++i) {
            const CStreamBuf* c = Channel(i);
            if (c && c->buffer() && c->soundId() == soundId)
                return i;
        }
    }

    int chosen = NO_CHANNEL;
    for (int i = 0; i < CHANNEL_COUNT && chosen == NO_CHANNEL; ++i) {
        const CStreamBuf* c = Channel(i);
        if (c && c->buffer() && c->soundId() == CStreamBuf::FREE)
            chosen = i;
    }
    if (chosen == NO_CHANNEL) {
        // Every channel is busy: the quietest one is taken over (the later of equals), never the
        // ambient loop.
        int lowest = 0;
        // The search starts at 0, full volume, and accepts equals, so it finds a channel even when
        // all are at full level. Volumes -300, -900, -900 select the third. The fading loop may be
        // taken; only the current one is spared.
        for (int i = 0; i < CHANNEL_COUNT; ++i) {
            CStreamBuf* c = Channel(i);
            if (i == s.current.channel || !c || !c->buffer())
                continue;
            int32_t volume = 0;
            c->buffer()->getVolume(&volume);
            if (volume <= lowest) {
                lowest = volume;
                chosen = i;
            }
        }
        if (chosen == NO_CHANNEL)
            return NO_CHANNEL;
    }

    const uint8_t* entry = CDHDCache::GetFixedRecord(CStreamBuf::SOUND_INDEX_FILE, soundId);
    if (!entry)
        return NO_CHANNEL;
    const IndexEntry index = ReadIndexEntry(entry);
    // An entry no longer than the record header holds no samples.
    if (index.offset == -1 || index.length <= CStreamBuf::RECORD_HEADER)
        return NO_CHANNEL;

    uint32_t frequency = 0;
    // The variation is in percent of the sample rate, exclusive: 5 gives 0 to 4 percent, and a
    // second draw picks up or down.
    if (pitchVariation > 0) {
        const int r = std::rand() % pitchVariation;
        const int delta = static_cast<int>(r * 0.01 * CStreamBuf::SAMPLE_RATE);
        frequency = (std::rand() & 1) ? CStreamBuf::SAMPLE_RATE + delta : CStreamBuf::SAMPLE_RATE - delta;
    }

    // The chosen channel now belongs to the new sound, so an ambient record pointing at it must
    // let go, or Update would keep changing that sound's volume. This waits until the index lookup
    // has succeeded, so a missing sound disturbs nothing.
    if (chosen == s.fading.channel)
        s.fading.channel = NO_CHANNEL;
    else if (chosen == s.current.channel)
        s.current.channel = NO_CHANNEL;

    if (!Channel(chosen)->Play(soundId, index.offset, index.length, pan, level, loop, frequency))
        return NO_CHANNEL;
    return chosen;
}

int SoundManager::PlaySoundAt(int soundId, SoundPosition pos, float volumeFactor, bool loop,
                              int pitchVariation, bool allowDuplicate)
{
    int dx = 0, dy = 0, distance = 0;
    // Before the player exists a sound is heard where it is, at full level and centred.
    if (const CPlayerMobile* player = CObjectManager::state().lists.player) {
        distance = MapManager::GetDistanceTo(pos, player->locX, player->locY);
        dx = pos.x - player->locX;
        dy = pos.y - player->locY;
    }
    const float inverseRange = 1.0f / static_cast<float>(HEARING_RANGE);
    // Attenuation grows linearly to HEARING_RANGE and then stays: distance 9 with volumeFactor 1
    // gives 0.5 and level -1250. The factor scales the attenuation, so a smaller one is louder.
    const float a = std::min(static_cast<float>(distance) * inverseRange, 1.0f);
    const int level = static_cast<int>(a * volumeFactor * static_cast<float>(QUIETEST));
    // Moving equally in x and y leaves the sound centred. With dx 6 and dy -6, 12 * 0.5 / 18 is a
    // third, so the pan is 833.
    const float p = std::clamp(static_cast<float>(dx - dy) * 0.5f * inverseRange, -1.0f, 1.0f);
    int pan = static_cast<int>(p * 2500.0f);
    if (Options::state().ReverseSpeakers)
        pan = -pan;
    return PlaySound(soundId, pan, level, loop, pitchVariation, allowDuplicate);
}

void SoundManager::PlayEffect(int soundId, int pan, int level)
{
    if (soundmanager::state().soundOn)
        PlaySound(soundId, pan, level, false, 0, false);
}

void SoundManager::SetAmbientSound(int soundId)
{
    soundmanager::State& s = soundmanager::state();
    // Asking for the same id again does nothing, even if its loop found no channel.
    if (soundId == s.current.soundId)
        return;
    if (soundId == s.fading.soundId && IsAmbientId(soundId) && s.fading.channel != NO_CHANNEL) {
        // Going back to the loop still fading out swaps the two roles; both continue from their
        // present levels without a restart.
        std::swap(s.current, s.fading);
        return;
    }
    // A loop still fading out when a third sound comes would have nothing left to fade it, and
    // would loop on for ever.
    DropFadingLoop();
    // The old loop fades from the level it had reached. It must be moved here before PlaySound
    // runs, which then may take its channel and clear this record.
    s.fading = s.current;
    s.current = {soundId, NO_CHANNEL, QUIETEST};
    if (IsAmbientId(soundId)) {
        s.current.channel = PlaySound(soundId, 0, QUIETEST, true, 0, false);
        // Two ids can remap to one sound, and the duplicate search then returns the fading
        // channel. The fade is forgotten, or Update would free the channel under the new loop.
        if (s.current.channel != NO_CHANNEL && s.current.channel == s.fading.channel)
            ClearFading();
    }
}

void SoundManager::Update()
{
    soundmanager::State& s = soundmanager::state();
    if (!s.soundOn || !s.primary)
        return;
    for (auto& c : s.channels)
        if (c)
            c->Refill();
    if (s.fading.channel != NO_CHANNEL) {
        // From the steady -2200 the loop reaches -2500 on the fifteenth call, and is then stopped
        // and freed.
        s.fading.level -= AMBIENT_STEP;
        if (s.fading.level > QUIETEST) {
            SetChannelLevel(s.fading.channel, s.fading.level);
        } else {
            DropFadingLoop();
        }
    }
    if (s.current.channel != NO_CHANNEL) {
        // Fading in takes the same fifteen steps, after which the cap holds the level at
        // AMBIENT_STEADY.
        s.current.level = std::min(s.current.level + AMBIENT_STEP, AMBIENT_STEADY);
        SetChannelLevel(s.current.channel, s.current.level);
    }
}

bool SoundManager::Fading()
{
    const soundmanager::State& s = soundmanager::state();
    if (!s.soundOn || !s.primary)
        return false;
    return s.fading.channel != NO_CHANNEL ||
           (s.current.channel != NO_CHANNEL && s.current.level < AMBIENT_STEADY);
}

std::string SoundManager::ErrorText(const char* text, AudioResult result, const char* extra)
{
    // Stays empty for Ok, which leaves two blanks in a row in the text.
    const char* name = "";
    switch (result) {
    case AudioResult::Unsupported:
        name = "(DSERR_UNSUPPORTED)";
        break;
    case AudioResult::Generic:
        name = "(DSERR_GENERIC)";
        break;
    case AudioResult::OutOfMemory:
        name = "(DSERR_OUTOFMEMORY)";
        break;
    case AudioResult::InvalidParam:
        name = "(DSERR_INVALIDPARAM)";
        break;
    case AudioResult::Allocated:
        name = "(DSERR_ALLOCATED)";
        break;
    case AudioResult::ControlUnavailable:
        name = "(DSERR_CONTROLUNAVAIL)";
        break;
    case AudioResult::InvalidCall:
        name = "(DSERR_INVALIDCALL)";
        break;
    case AudioResult::BadFormat:
        name = "(DSERR_BADFORMAT)";
        break;
    case AudioResult::NoDriver:
        name = "(DSERR_NODRIVER)";
        break;
    case AudioResult::BufferLost:
        name = "(DSERR_BUFFERLOST)";
        break;
    case AudioResult::Ok:
        break;
    }
    return std::string(text ? text : "") + " " + name + " " + (extra ? extra : "");
}

void SoundManager::ReportError(const char* text, AudioResult result, const char* extra)
{
    const std::string message = ErrorText(text, result, extra);
    // Logged first, and passed as an argument, so a percent sign in the message is not read as a
    // format.
    VTReport::error("SoundManager: %s\n", message.c_str());
    if (platform::Shell* shell = soundmanager::state().shell)
        shell->messageBox(message, "DirectSound Error");
}

CStreamBuf* SoundManager::GetChannel(int index)
{
    return Channel(index);
}

SoundManager::Ambient SoundManager::CurrentAmbient()
{
    return soundmanager::state().current;
}

SoundManager::Ambient SoundManager::FadingAmbient()
{
    return soundmanager::state().fading;
}
