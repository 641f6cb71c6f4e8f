/*
 * Drives one shared movie player for the movie windows and keeps the state between their draws.
 * The sound output must be handed over before LoadMovie, and CloseMovie must run before another
 * load is accepted. Each DecodeMovieFrame call asks the player whether the current frame is due,
 * decodes it if so, copies the picture out and then moves the counter on.
 */
#include "audio/MoviePlayback.h"

#include "audio/SoundManager.h"
#include "config/ConfigOptions.h"
#include "core/VTReport.h"

MoviePlayback::State& MoviePlayback::state()
{
    static State s;
    return s;
}

void UseDirectSoundForMovies()
{
    MoviePlayback::State& s = MoviePlayback::state();
    s.player.SetSoundOutput(SoundManager::GetDevice());
    s.soundReady = true;
}

int LoadMovie(const char* path, bool doubleSize)
{
    MoviePlayback::State& s = MoviePlayback::state();
    VTReport::print("Preparing to play movie: %s\n ", path ? path : "");
    if (!s.soundReady || s.open)
        return MOVIE_NOT_READY;
    try {
        if (!path || !s.player.Open(path)) {
            VTReport::warning("LoadMovie: '%s' %s.\n", path ? path : "", s.player.Error().c_str());
            return MOVIE_OPEN_FAILED;
        }
        s.open = true;
        s.pending = true;
        s.finished = false;
        s.copyFlags = MOVIE_COPY_ALL | (doubleSize ? MOVIE_COPY_DOUBLE : 0) |
                      (Options::state().Use565 ? MOVIE_COPY_565 : MOVIE_COPY_555);
        return MOVIE_LOADED;
    } catch (...) {
        // The player may have got partway through opening, so it is closed and the flags are
        // reset; a later LoadMovie can then start afresh.
        s.player.Close();
        s.open = false;
        s.pending = false;
        s.finished = true;
        VTReport::error("Exception handled playing movie: LoadMovie()\n");
        return MOVIE_EXCEPTION;
    }
}

int DecodeMovieFrame(uint16_t* pixels, int pitchBytes, int height, int x, int y)
{
    MoviePlayback::State& s = MoviePlayback::state();
    if (!s.open)
        return MOVIE_NONE;
    if (s.finished)
        return MOVIE_FINISHED;
    // Wait() is true while the frame is not yet due. Pending is already set after an open, so the
    // first frame is decoded without asking the clock.
    if (!s.pending && !s.player.Wait())
        s.pending = true;
    if (s.pending && !s.player.DoFrame()) {
        VTReport::error("DecodeMovieFrame: frame %d %s; the movie ends.\n", s.player.CurrentFrame(),
                        s.player.Error().c_str());
        s.finished = true;
        s.pending = false;
        // The caller still gets a picture with the failed frame, and later calls return before
        // decoding or copying.
        s.player.CopyToBuffer(pixels, pitchBytes, height, x, y, s.copyFlags);
        return MOVIE_FINISHED;
    }
    s.player.CopyToBuffer(pixels, pitchBytes, height, x, y, s.copyFlags);
    // The player moves on only after a frame was decoded; a plain repaint leaves the counter where
    // it is.
    if (s.pending) {
        s.player.NextFrame();
        s.pending = false;
    }
    if (s.player.CurrentFrame() == s.player.FrameCount() - 1) {
        s.finished = true;
        return MOVIE_FINISHED;
    }
    return MOVIE_SHOWN;
}

int GetMovieFrame()
{
    return MoviePlayback::state().player.CurrentFrame();
}

void CloseMovie()
{
    MoviePlayback::State& s = MoviePlayback::state();
    if (!s.open)
        return;
    s.player.Close();
    s.open = false;
}

bool IsMoviePlaying()
{
    return MoviePlayback::state().open;
}
