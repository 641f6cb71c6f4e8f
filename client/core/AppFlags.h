// Process-wide flags of the running client.
#pragma once

// Set by the first exit handler to run: the data-file cache and song playback do nothing after.
extern bool AppExiting;
// Set when the window goes away or no login server is usable.
extern bool AppQuitting;
