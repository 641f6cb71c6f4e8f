// The credits: the lines of "credits.dat" rise over a full-screen picture at 30 frames a second
// while the file's songs play in turn. A showing owns the main thread: it takes the window's
// events itself (a key or a mouse button ends it, a close request ends the program with exit
// code 1) and serves no window, timer, sound update or network traffic until it ends.
//
// "credits.dat": a line whose first token is "!" holds directives, each word followed by its
// value: "color" and "font" for the next text line, "defaultcolor" and "defaultfont" for every
// later one (also in later showings), "song" adds a song. Every other line is a text line.
#pragma once

#include "app/SongCycle.h"
#include "platform/Events.h"
#include "render/Bitmap16.h"

#include <cstdint>
#include <string>
#include <vector>

// Paces frames at one period each, keeping the time in hand (positive) or lost (negative).
class FrameTimer {
public:
    static constexpr int32_t PERIOD = 33;

    bool IsBehind() const { return balance < 0; }
    // The whole periods lost; the balance keeps the rest (between -32 and 0).
    int32_t CatchUp();
    int32_t TakeBalance();
    void MarkStart();
    void MarkEnd();
    void Settle();

    uint32_t frameStart = 0, frameEnd = 0;
    int32_t balance = 0;
};

struct CreditsLine {
    std::u16string text;
    int colour = 0;
    int font = 0;
    int width = 0;
    int height = 0;
};

// What a showing asks of the running client; the defaults are the shell's own.
class CreditsHost {
public:
    virtual ~CreditsHost() = default;
    virtual bool takeEvent(platform::Event& event);
    // The key press that ended the showing is the credits' own: its character is not typed into
    // the screen that carries on after them.
    virtual void keyTaken();
    virtual void sleep(int milliseconds);
    virtual void stopSong();
    virtual void playSong(int song);
    // The picture goes to the back buffer and the screen.
    virtual void present(const render::Bitmap16& picture);
    // The main menu's picture, once the showing ends.
    virtual void restoreMainMenuPicture();
    virtual void exitProgram(int code);
};

class CreditsScreen {
public:
    static constexpr const char* FILE_NAME = "credits.dat";
    static constexpr int BACKGROUND_ART = 1280;
    static constexpr int WIDTH = 640, HEIGHT = 480;
    static constexpr int START_OFFSET = -30;
    static constexpr int SLEEP_SLICE = 20;

    explicit CreditsScreen(CreditsHost& host) : m_host(host) {}

    // False when nothing could be loaded (screen and music untouched).
    bool Run();
    bool Load();
    void Step();
    void Draw();
    // One window event taken and acted on, when one waits.
    void CheckMessage();

    // The colour and font of text lines without their own directive, for the rest of the run.
    struct Defaults {
        int colour = 0x7777;
        int font = 0;
    };
    static Defaults& defaults();

    int firstLine = 0;
    int offset = START_OFFSET;
    bool done = false;
    std::vector<CreditsLine> lines;
    SongCycle songs;
    FrameTimer timer;
    render::Bitmap16 picture;

private:
    CreditsHost& m_host;
};

// The credits button's action: one showing with the shell's own host.
void ShowCredits();
