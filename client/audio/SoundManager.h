// The sound and music managers as the application shell drives them: start-up before the
// window, output on the window, the per-step refill, switching on and off, shutdown.
#pragma once

class SoundManager {
public:
    static void startup();
    static void shutdown();
    // Opens the sound output on the main window; false while there is no output device.
    static bool InitSoundOutput();
    // Refills the playing channels; called after every window message and network pump.
    static void Update();
    static void EnableSound(bool on);
    static bool IsEnabled();
    static long UpdateCount();
};

class MusicManager {
public:
    static void startup();
    static void shutdown();
    static void Update();
    static void EnableMusic(bool on);
    static bool IsEnabled();
    // The current song has ended: the next one starts.
    static void OnMusicFinished();
};
