// CApp: the application's own state and steps: its start-up (installation folder, configuration,
// login servers, character data, macros, speech keywords, map-file mask) and shutdown, the frame
// update run by the fixed tick, the character dispatch, and the world and war-mode flags the
// shell reads.
#pragma once

#include "config/PlayerFiles.h"
#include "platform/InstallInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// The process's new-handler: a failed allocation shows why the client ends, leaving full-screen
// mode first so the box can be seen, and ends the process with code 1. Where ending the process
// returns (a report service that records), the allocation fails with std::bad_alloc.
void OutOfMemoryHandler();

class CApp {
public:
    static constexpr uint32_t TICK_INTERVAL = 50;

    // The installation info the start-up reads; WinMain hands it over before `startup`.
    static void SetInstallInfo(const platform::InstallInfo& info);
    static void startup();
    static void shutdown();
    static bool IsStarted();

    // One tick: the fast step (mouse, gumps, game clock), the world step (speech, movement,
    // sound, macros, drawing) when due.
    static void UpdateFrame(bool skipDraw);
    // The character dispatch: typed characters, pasted text and the input line's walking codes.
    static void HandleKey(int32_t code);

    static bool InWorld();
    static void SetInWorld(bool on);
    static bool IsWarMode();
    // -1: no request pending, else the mode asked for.
    static int PendingWarMode();
    // 1 war, 0 peace, -1 toggle: the request goes to the server (a ghost first sends its death
    // status) and waits for its answer (ApplyWarMode).
    static void SetWarMode(int mode);
    static void ApplyWarMode(int mode);
    // The player's war flag as a mobile update's status flags set it: war mode follows the
    // player's flag whichever message moved it. Main thread only; the cursor's timer reads the copy.
    static void FollowPlayerWarFlag(bool war);
    // The three bytes every war-mode request carries (0, 0, 4 until the server sends others).
    static void SetWarModeBytes(uint8_t b1, uint8_t b2, uint8_t b3);
    static bool IsTargeting();
    static void SetTargeting(bool on);

    // The player object of the stored player serial, made at start-up and kept for the whole run
    // (every login gives it its serial and body).
    static void LoadPlayerFile();
    // The serial the player has on the current connection (the login's, or the record's after a
    // shard switch).
    static uint32_t StoredPlayerSerial();
    // The player object takes the stored serial when it has drifted from it (the main loop asks
    // every 100 passes).
    static void RefreshPlayerSerial();

    // Speech spam: the count decays by "SpamLimit" per second.
    static void DecaySpeechCount(uint32_t now);
    static int32_t SpeechCount();
    static void AddSpeechCount(int32_t n);

    static uint32_t MapFileMask();
    static const std::string& ExePath();
    static const std::vector<SpeechKeyword>& SpeechKeywords();
    // Writes the macro list to the chosen character's "macros.txt", else the plain one.
    static void SaveMacros();

    // Builds the map-file mask of an installation folder.
    static uint32_t BuildMapFileMask(const std::string& folder);

    // The drawing entry of the world step: the start-up installs the frame step's DrawFrame;
    // without one (null restores it) the gumps are drawn and the picture presented.
    using FrameDrawer = void (*)();
    static void SetFrameDrawer(FrameDrawer drawer);
    static long FramesDrawn();
};
