// The sound effects: eight channels on the sound output, any part of the client asking for a
// sound by its id, plainly or at a world position (distance gives attenuation, the screen
// diagonal gives pan), and one looping ambient sound that cross-fades when it changes. The main
// loop calls Update after every window message, once per pass and once per world step.
//
// Levels are attenuations in hundredths of a decibel, 0 full down to -2500 for the quietest
// level used here; pan runs from -2500 (left) to +2500 (right).
#pragma once

#include "platform/Audio.h"
#include "platform/Backend.h"

#include <cstdint>
#include <string>

class CStreamBuf;

// Every level that reaches a channel: (1 - (1 + v/2500) * f) * -2500, truncated, for a level v
// and the channel's master factor f (master volume / 255).
int SoundVolumeLaw(int level, float factor);

struct SoundPosition {
    int16_t x = 0, y = 0, z = 0;
};

class SoundManager {
public:
    static constexpr int CHANNEL_COUNT = 8;
    static constexpr int SOUND_COUNT = 1237; // ids 0-1236
    static constexpr int NO_CHANNEL = -1;
    static constexpr uint32_t PRIMARY_RATE = 22048;
    static constexpr int QUIETEST = -2500;
    static constexpr int AMBIENT_STEADY = -2200;
    static constexpr int AMBIENT_STEP = 20;
    static constexpr int HEARING_RANGE = 18; // tiles: farther sounds play at the quietest level

    // Start-up before the window: flags from the options, no output yet.
    static void startup();
    static void shutdown();
    // Opens the output on the backend and makes the channels. Without a device the module stays
    // inert and says nothing; other failures are reported in a message box.
    static bool InitSoundOutput(platform::Backend& backend);
    // The opened output (the music streams play on it too), or null.
    static platform::AudioDevice* GetDevice();

    static void SetVolume(int volume);
    static void EnableSound(bool on);
    static bool IsEnabled();

    // Returns the channel 0-7, or -1 when nothing was started.
    static int PlaySound(int soundId, int pan, int level, bool loop, int pitchVariation, bool allowDuplicate);
    static int PlaySoundAt(int soundId, SoundPosition pos, float volumeFactor, bool loop, int pitchVariation,
                           bool allowDuplicate);
    static void PlayEffect(int soundId, int pan, int level);
    // 0 or 0xFFFF: no ambient sound.
    static void SetAmbientSound(int soundId);
    static void Update();
    // Whether an ambient sound is still fading in or out: each Update takes it one step, so the
    // main loop keeps its short pass interval until the fade is done.
    static bool Fading();

    // A message box captioned "DirectSound Error" and an error line in the log; the caller goes on.
    static void ReportError(const char* text, platform::AudioResult result, const char* extra);
    // The box text: the text, a blank, the result's name in parentheses when it has one, a blank
    // and the extra text.
    static std::string ErrorText(const char* text, platform::AudioResult result, const char* extra);

    // State read by tests and the automation hook.
    static CStreamBuf* GetChannel(int index);
    struct Ambient {
        int soundId;
        int channel;
        int level;
    };
    static Ambient CurrentAmbient();
    static Ambient FadingAmbient();
};
