/*
 * Plays a movie as a window over the game area and links the start-up windows into a chain. The
 * constructor loads the movie and silences the music; Draw decodes what is due into a private
 * picture, lets DrawOverlay write text on it and copies it to the back buffer. A click, a key, the
 * movie's end or a failed load makes a later Draw ask for deletion, and the destructor creates the
 * next window. Playback holds one movie at a time, so the old one has to be closed first.
 */
#include "audio/MovieGump.h"

#include "audio/MoviePlayback.h"
#include "audio/MusicManager.h"
#include "core/FileManager.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/LanguageManager.h"
#include "language/LanguageSection.h"
#include "platform/Clock.h"
#include "render/UnicodeFont.h"

#include <algorithm>
#include <cstring>

namespace {

struct MovieLayout {
    const char* prefix;
    int x, y, width, height; // where the doubled movie is shown
};

// By the start of the file name; each movie is shown at twice its size.
constexpr MovieLayout MOVIE_LAYOUTS[] = {
    {"intro", 0, 54, 640, 320},
    {"kmlogo", 0, 0, 640, 480},
    {"qevlogo", 0, 0, 640, 480},
};

constexpr render::Pixel MOVIE_TEXT_COLOUR = 0xFFFF;
constexpr render::Rect MOVIE_TEXT_CLIP{0, 0, 640, 480};
constexpr char16_t BRAND_LINE[] = u"A QEV Works game, published by KM Interactive";
constexpr char16_t TRADEMARK[] = u"TM";

// Compares only the start of the name, so "intro.bik" finds the "intro" row. Case matters, and a
// name that matches no row gives null, on which the constructor stops before loading.
const MovieLayout* FindMovieLayout(const char* name)
{
    for (const MovieLayout& l : MOVIE_LAYOUTS)
        if (std::strncmp(name, l.prefix, std::strlen(l.prefix)) == 0)
            return &l;
    return nullptr;
}

// Tries the spelling as given and searches without regard to case when that cannot be opened. If
// the search finds nothing the exact path is returned, so the load fails on it and reports that
// path.
std::string MoviePath(const std::string& name)
{
    const char* home = FileManager::getHDPath();
    const std::string folder = home && *home ? home : "./";
    const std::string relative = "music/" + name;
    const std::string exact = folder + relative;
    if (FILE* f = std::fopen(exact.c_str(), "rb")) {
        std::fclose(f);
        return exact;
    }
    const std::string other = FindIgnoringCase(folder, relative);
    return other.empty() ? exact : other;
}

// Draws with a Unicode font and puts the previous font back.
class MovieFontScope {
public:
    explicit MovieFontScope(int font) : m_saved(render::UnicodeGetFont()) { render::UnicodeSetFont(font); }
    ~MovieFontScope() { render::UnicodeSetFont(m_saved); }
    MovieFontScope(const MovieFontScope&) = delete;
    MovieFontScope& operator=(const MovieFontScope&) = delete;

private:
    int m_saved;
};

// Copies a composed game-area picture into the back buffer's ring, row by row from the ring start.
void CopyToRing(const GumpScreen& screen, const uint16_t* picture)
{
    // A row that crosses the end of the ring goes on at its beginning. With 640 x 480 the ring
    // holds 307200 pixels; from ring start 307000, row 0 puts 200 pixels at the end and the other
    // 440 at the front.
    const size_t size = size_t(screen.width) * size_t(screen.height);
    for (int y = 0; y < screen.height; ++y) {
        const size_t start = (screen.ringStart + size_t(y) * size_t(screen.width)) % size;
        const size_t first = std::min(size_t(screen.width), size - start);
        const uint16_t* row = picture + size_t(y) * size_t(screen.width);
        std::copy_n(row, first, screen.pixels + start);
        std::copy_n(row + first, size_t(screen.width) - first, screen.pixels);
    }
}

} // namespace

CMovieGump::State& CMovieGump::state()
{
    static State s;
    return s;
}

void CMovieGump::SetServices(MovieServices* services)
{
    state().services.install(services);
}

CMovieGump::CMovieGump(const char* name, int step)
{
    this->name = "movie gump";
    nextStep = step;
    // Taken before the music is switched off below; the destructor hands this value back.
    savedMusic = MusicManager::IsEnabled();
    fileName = name ? name : "";
    CGumpManager::AddGump(this, nullptr);
    const MovieLayout* layout = FindMovieLayout(fileName.c_str());
    if (!layout)
        return;
    movieX = layout->x;
    movieY = layout->y;
    movieWidth = layout->width;
    movieHeight = layout->height;
    // Has to come before LoadMovie, which answers MOVIE_NOT_READY until a sound output has been
    // handed over.
    UseDirectSoundForMovies();
    const int result = LoadMovie(MoviePath(fileName).c_str(), true);
    CGumpManager::CommitFocus();
    CGumpManager::SetFocus(this);
    movieOpen = result == MOVIE_LOADED;
    // After a failed load the first draw closes the window, so the chain goes on, and the music is
    // left as it was.
    skip = !movieOpen;
    if (movieOpen)
        MusicManager::EnableMusic(false);
}

CMovieGump::~CMovieGump()
{
    // During teardown nothing below runs, so no follow-up window is created while the manager
    // takes its windows down.
    if (CGumpManager::InTeardown())
        return;
    // Closed before the switch, since LoadMovie in the next window's constructor refuses while a
    // movie is open. A window whose own load failed leaves the shared player alone.
    if (movieOpen)
        CloseMovie();
    // Restored before the next window is built, because that constructor saves IsEnabled() as its
    // own value to put back. The other order would pass the silence down the chain.
    MusicManager::EnableMusic(savedMusic);
    CGumpManager::CommitFocus();
    switch (nextStep) {
    case STEP_MAKER_LOGO_THEN_INTRO:
        new CMovieGump(MAKER_LOGO, STEP_INTRO);
        break;
    case STEP_INTRO:
        new CIntroMovieGump(STEP_MAIN_MENU);
        break;
    case STEP_MAIN_MENU:
        state().services.get().showMainMenu();
        break;
    case STEP_MAKER_LOGO:
        new CMovieGump(MAKER_LOGO, STEP_MAIN_MENU);
        break;
    default:
        break;
    }
}

void CMovieGump::Draw(const render::Rect&)
{
    if (closing)
        return;
    BringToFront(true);
    if (CGumpManager::GetFocus() != this)
        CGumpManager::SetFocus(this);
    const GumpScreen screen = Shell().Screen();
    // A movie that does not fit is skipped, not clipped: the intro at y 54 with height 320 needs
    // 374 rows.
    if (movieX + movieWidth > screen.width || movieY + movieHeight > screen.height)
        skip = true;
    if (!movieOpen || skip || !screen.pixels) {
        // The chain goes on from the destructor, at the manager's next safe point.
        CGumpManager::DeleteLater(this);
        return;
    }
    // A draw pass whose area crosses the ring's wrap draws in pieces: the picture is composed
    // once and every piece copies the same one.
    const size_t pixels = size_t(screen.width) * size_t(screen.height);
    // Composes again when the screen size has changed, nothing is composed yet or the clock has
    // moved. Pieces drawn at the same tick reuse the picture, so the movie is not stepped between
    // them.
    if (m_compose.size() != pixels || !m_composed || GetTime() != m_composedAt) {
        // Black where the picture does not reach. A fill of 16-bit values goes pixel by pixel
        // unless the optimiser spots the idiom; the whole screen is cleared for every frame.
        m_compose.resize(pixels);
        std::memset(m_compose.data(), 0, pixels * sizeof(uint16_t));
        const int result =
            DecodeMovieFrame(m_compose.data(), screen.width * 2, screen.height, movieX, movieY);
        DrawOverlay(m_compose.data(), screen.width, screen.height);
        m_composed = true;
        m_composedAt = GetTime();
        // The picture just composed still reaches the screen below; the window closes at its next
        // draw.
        if (result == MOVIE_FINISHED)
            skip = true;
    }
    GumpDraw::ReleaseScreen();
    CopyToRing(screen, m_compose.data());
}

void CMovieGump::DrawOverlay(uint16_t* pixels, int width, int)
{
    if (fileName.compare(0, 7, "qevlogo") != 0 || !render::AreUnicodeFontsLoaded())
        return;
    // DecodeMovieFrame has usually stepped the counter already when the overlay is drawn: after
    // the picture of frame 85 it reads 86, and the brand line appears.
    const int frame = GetMovieFrame();
    if (frame < BRAND_FIRST_FRAME || frame > BRAND_LAST_FRAME)
        return;
    const int wrap = width - 80;
    {
        // This scope ends before font 2 is selected, so both scopes save and restore the caller's
        // font.
        MovieFontScope font(1);
        render::UnicodeDrawStringWrap(pixels, wrap, width, BRAND_LINE, 190, 460, MOVIE_TEXT_COLOUR,
                                      MOVIE_TEXT_CLIP, false);
    }
    MovieFontScope font(2);
    render::UnicodeDrawStringWrap(pixels, wrap, width, TRADEMARK, 230, 457, MOVIE_TEXT_COLOUR,
                                  MOVIE_TEXT_CLIP, false);
    render::UnicodeDrawStringWrap(pixels, wrap, width, TRADEMARK, 410, 457, MOVIE_TEXT_COLOUR,
                                  MOVIE_TEXT_CLIP, false);
}

CIntroMovieGump::CIntroMovieGump(int step) : CMovieGump(INTRO, step)
{
    m_subtitles = LanguageManager::loadSection("intro", LanguageManager::getUserLanguageCodeString(), "intro",
                                               false, false, false);
}

void CIntroMovieGump::DrawOverlay(uint16_t* pixels, int width, int)
{
    const int frame = GetMovieFrame();
    if (frame < SUBTITLE_FIRST_FRAME || !m_subtitles || !render::AreUnicodeFontsLoaded())
        return;
    int index = -1;
    // The first lookup, at frame 127, asks for 127 + 554 = 681. Without a text for that number the
    // picture stays as it is.
    const UnicodeString* text = m_subtitles->getStrForFrame(frame + SUBTITLE_OFFSET, index);
    if (!text)
        return;
    MovieFontScope font(0);
    render::UnicodeDrawStringWrap(pixels, width - 80, width, text->GetBuffer(), 40, 400, MOVIE_TEXT_COLOUR,
                                  MOVIE_TEXT_CLIP, true);
}
