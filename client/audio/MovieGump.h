// The movie windows: each plays one movie over the whole game area, takes every click and key,
// and when it goes starts the next step of the start-up chain (publisher's logo, maker's logo,
// the intro with subtitles, the main menu). The intro window is also what the main menu's intro
// button opens.
#pragma once

#include "core/ServiceSlot.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>
#include <vector>

class LanguageSection;

// What the end of the chain asks of the front end, which the shell installs: the main menu in
// front with the focus on the account login's password field, made when no front-end screen is up.
class MovieServices {
public:
    virtual ~MovieServices() = default;
    virtual void showMainMenu() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullMovieServices : public MovieServices {
public:
    void showMainMenu() override {}
};

class CMovieGump : public CGump {
public:
    // What the destructor starts.
    enum NextStep {
        STEP_NONE = 0,
        STEP_MAKER_LOGO_THEN_INTRO = 1,
        STEP_INTRO = 2,
        STEP_MAIN_MENU = 3,
        STEP_MAKER_LOGO = 4,
    };
    static constexpr const char* PUBLISHER_LOGO = "kmlogo.bik";
    static constexpr const char* MAKER_LOGO = "qevlogo.bik";
    static constexpr const char* INTRO = "intro.bik";
    // The maker's logo carries the brand line while the movie stands at these frames.
    static constexpr int BRAND_FIRST_FRAME = 86;
    static constexpr int BRAND_LAST_FRAME = 144;

    struct State {
        ServiceSlot<MovieServices, NullMovieServices> services;
    };
    static State& state();
    // Null restores the do-nothing default.
    static void SetServices(MovieServices* services);

    // Opens the movie "music/<fileName>" of the installation when the name is one of the three
    // known movies; any other name loads nothing and closes at the first draw.
    CMovieGump(const char* fileName, int nextStep);
    ~CMovieGump() override;

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int, int) override { return true; }
    void OnLButtonDown(int, int) override { skip = true; }
    void OnRButtonDown(int, int) override { skip = true; }
    void OnKey(int) override { skip = true; }

    bool movieOpen = false;
    // The window closes at its next draw.
    bool skip = false;
    bool savedMusic = false;
    int nextStep = STEP_NONE;
    int movieX = 0, movieY = 0, movieWidth = 0, movieHeight = 0;
    std::string fileName;

protected:
    // What is drawn over the movie's picture, into the game area's pixels.
    virtual void DrawOverlay(uint16_t* pixels, int width, int height);

private:
    std::vector<uint16_t> m_compose;
    bool m_composed = false;
    uint32_t m_composedAt = 0;
};

class CIntroMovieGump : public CMovieGump {
public:
    // Subtitles start at this frame; a frame's subtitle is the text whose interval holds the
    // frame + SUBTITLE_OFFSET.
    static constexpr int SUBTITLE_FIRST_FRAME = 127;
    static constexpr int SUBTITLE_OFFSET = 554;

    explicit CIntroMovieGump(int nextStep);

protected:
    void DrawOverlay(uint16_t* pixels, int width, int height) override;

private:
    const LanguageSection* m_subtitles = nullptr;
};
