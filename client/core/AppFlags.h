// Process-wide flags of the running client.
#pragma once

struct AppFlags {
    // Set by the first exit handler to run: the data-file cache and song playback do nothing after.
    bool exiting = false;
    // Set when the window goes away or no login server is usable.
    bool quitting = false;

    static AppFlags& state();
};
