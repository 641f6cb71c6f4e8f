// The movie-playback layer the movie windows drive: one movie at a time, in module state, over
// the client's movie player. A window opens a movie, calls DecodeMovieFrame from each of its
// draws (which decodes a frame once it is due and always repaints the current picture) and closes
// it when it goes.
#pragma once

#include "audio/MoviePlayer.h"

#include <cstdint>

class MoviePlayback {
public:
    struct State {
        bool soundReady = false;
        bool open = false;
        // A frame is due or decoded and the player has not moved past it; set at open so the
        // first frame shows at once.
        bool pending = false;
        // After the last frame, after a frame that is not valid, or when the open threw.
        bool finished = false;
        uint32_t copyFlags = 0;
        MoviePlayer player;
    };
    static State& state();
};

// LoadMovie results.
constexpr int MOVIE_LOADED = 0;
constexpr int MOVIE_NOT_READY = -1;   // no sound output handed over yet, or a movie already open
constexpr int MOVIE_OPEN_FAILED = -2; // missing, unreadable or not a movie of the client's format
constexpr int MOVIE_EXCEPTION = -4;
// DecodeMovieFrame results.
constexpr int MOVIE_NONE = 0;
constexpr int MOVIE_SHOWN = 1;
constexpr int MOVIE_FINISHED = 3;

// Hands the sound manager's output to the player; movies opened afterwards play their sound on it.
void UseDirectSoundForMovies();
// Opens a movie; `doubleSize` shows it at twice its width and height. The pixel format of the
// copies follows "Use565" at the time of the open.
int LoadMovie(const char* path, bool doubleSize);
// Decodes the next frame when it is due and copies the current picture into `pixels` at (x, y).
// 0 without a movie, 3 once the movie has finished (its last frame reached, or a frame not
// valid), else 1.
int DecodeMovieFrame(uint16_t* pixels, int pitchBytes, int height, int x, int y);
// The frame the open movie stands at.
int GetMovieFrame();
void CloseMovie();
bool IsMoviePlaying();
