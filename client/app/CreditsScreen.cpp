/*
 * Shows the scrolling credits: a text file is read into measured lines, and a loop then moves them
 * up over a background until the last has gone or a key, click or close request ends it. The timer
 * keeps a balance of time between frames, which the next step either sleeps off or makes up by
 * scrolling further. Events, sound, sleeping and the screen are reached through the host object.
 * Loading must succeed before a step can draw, as it also makes the picture.
 */
#include "app/CreditsScreen.h"

#include "app/AppPlatform.h"
#include "app/DisplaySurfaces.h"
#include "app/MainWindow.h"
#include "audio/MusicManager.h"
#include "config/ColorText.h"
#include "config/ConfigFile.h"
#include "core/FileManager.h"
#include "gumps/GumpDraw.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace credits_screen {

constexpr const char* FIRST_SEPARATORS = " \t\n\r\f=";
constexpr const char* SEPARATORS = " \t\n\r\f";

// The tokens of a line the way the C library's tokeniser hands them out: the first with its own
// separators, every further one with the others.
std::vector<std::string> Tokens(const std::string& line)
{
    // The equals sign separates only after the first token: "font=3 x" gives "font", "3" and "x",
    // while "a b=c" gives "a" and "b=c".
    std::vector<std::string> out;
    size_t at = 0;
    const char* seps = FIRST_SEPARATORS;
    while (true) {
        // strchr also finds the zero that ends the separator string, so a zero byte in the line
        // would pass for a separator without the extra test.
        while (at < line.size() && std::strchr(seps, line[at]) && line[at])
            ++at;
        if (at >= line.size())
            break;
        const size_t start = at;
        while (at < line.size() && !(std::strchr(seps, line[at]) && line[at]))
            ++at;
        out.push_back(line.substr(start, at - start));
        // Steps over the separator that ended the token. The next token no longer treats an equals
        // sign as one, so "font=3" would otherwise give "=3".
        if (at < line.size())
            ++at;
        seps = SEPARATORS;
    }
    return out;
}

std::u16string Widen(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    // Going through unsigned char keeps bytes from 0x80 up in the range U+0080 to U+00FF; a signed
    // char would turn 0xE9 into 0xFFE9.
    for (unsigned char c : text)
        out.push_back(char16_t(c));
    return out;
}

} // namespace credits_screen

namespace cs = credits_screen;

// --- FrameTimer --------------------------------------------------------------------------------

int32_t FrameTimer::CatchUp()
{
    // Turns a negative balance into whole lost periods and keeps the rest. If PERIOD were 100, a
    // balance of -250 would give 2 lost frames and leave -50 for later.
    const int32_t lost = -(balance / PERIOD);
    balance = balance % PERIOD;
    return lost;
}

// Cleared as it is handed out, so that the same time is not slept twice.
int32_t FrameTimer::TakeBalance()
{
    const int32_t b = balance;
    balance = 0;
    return b;
}

void FrameTimer::MarkStart()
{
    frameStart = GetTime();
}

void FrameTimer::MarkEnd()
{
    frameEnd = GetTime();
}

void FrameTimer::Settle()
{
    // A quick frame adds time to wait, a slow one takes it away: if PERIOD were 100, a frame of 30
    // ms would add 70 and one of 350 ms would take off 250.
    balance += PERIOD - (int32_t)(frameEnd - frameStart);
}

// --- CreditsHost -------------------------------------------------------------------------------

bool CreditsHost::takeEvent(platform::Event& event)
{
    platform::Window* window = AppPlatform::GetWindow();
    return window && window->pollEvent(event);
}

void CreditsHost::keyTaken()
{
    DropCharacterOfTakenKey();
}

void CreditsHost::sleep(int milliseconds)
{
    // Through the client's clock, so that a driven clock (the tests', a replay's) moves instead of
    // the showing waiting out each frame in real time.
    SleepMillis((uint32_t)milliseconds);
}

void CreditsHost::stopSong()
{
    MusicManager::StopSong();
}

void CreditsHost::playSong(int song)
{
    MusicManager::PlaySong(song, true, false);
}

void CreditsHost::present(const render::Bitmap16& frame)
{
    uint16_t* buffer = GetBackBuffer();
    const size_t size = GetBackBufferSize();
    const int w = DisplaySurfaces::state().gameArea.width;
    if (!buffer || size == 0 || w <= 0)
        return;
    // The back buffer is used as a ring whose first pixel is at `start`, so each index wraps at
    // the buffer's size. With 307200 pixels and a start of 307000, the pixel at x = 200 of the
    // first row lands at index 0. Rows and columns are cut to what the buffer holds.
    const size_t start = PictureRingStart();
    const int rows = std::min<int>(frame.height, (int)(size / (size_t)w));
    const int cols = std::min<int>(frame.width, w);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            buffer[(start + (size_t)y * (size_t)w + (size_t)x) % size] =
                frame.pixels[(size_t)y * frame.width + x];
    PresentFrame();
}

void CreditsHost::restoreMainMenuPicture()
{
    ClearGameView();
    render::Bitmap16 menu(CreditsScreen::WIDTH, CreditsScreen::HEIGHT);
    ArtToBitmapClipped(5500, {0, 0, CreditsScreen::WIDTH, CreditsScreen::HEIGHT}, 0, 0, menu,
                       render::SpanCopy);
    present(menu);
}

void CreditsHost::exitProgram(int code)
{
    // At once, as a close request during the credits always did: every saved file is written
    // whole when it is saved, so nothing is left half done.
    std::fflush(nullptr);
    std::_Exit(code);
}

// --- CreditsScreen -----------------------------------------------------------------------------

CreditsScreen::Defaults& CreditsScreen::defaults()
{
    // Shared by every showing: a default colour or font set by one loading is still in force when
    // the next begins.
    static Defaults d;
    return d;
}

bool CreditsScreen::Load()
{
    FILE* file = FileManager::open(FILE_NAME, "rt");
    if (!file)
        return false;
    Defaults& d = defaults();
    // Colour and font hold for the next text line only and then fall back to the defaults. After
    // "! font 2" one line is drawn in font 2 and the line below it in the default font again.
    int colour = d.colour, font = d.font;
    std::vector<CreditsLine> read;
    // Lines are read until a read meets the end of the file; that read still gives a line, so an
    // empty file is one empty line.
    bool more = true;
    while (more) {
        const std::string line = ReadTextLine(file);
        more = !std::feof(file);
        const std::vector<std::string> tokens = cs::Tokens(line);
        if (!tokens.empty() && tokens[0] == "!") {
            // Reads word and value pairs. A known word also uses up its value, an unknown one is
            // passed over alone so that the next token can still be a keyword, and a last word
            // without a value is ignored.
            for (size_t i = 1; i + 1 < tokens.size(); ++i) {
                const std::string& word = tokens[i];
                const std::string& value = tokens[i + 1];
                if (word == "color") {
                    colour = ParseColorText(value.c_str());
                } else if (word == "defaultcolor") {
                    // Sets the current colour as well, or the very next line would still come out
                    // in the old default.
                    d.colour = colour = ParseColorText(value.c_str());
                } else if (word == "font") {
                    font = std::atoi(value.c_str());
                } else if (word == "defaultfont") {
                    d.font = font = std::atoi(value.c_str());
                } else if (word == "song") {
                    songs.Add(std::atoi(value.c_str()));
                } else {
                    continue;
                }
                ++i;
            }
            continue;
        }
        CreditsLine l;
        l.text = cs::Widen(line);
        l.colour = colour;
        l.font = font;
        read.push_back(std::move(l));
        colour = d.colour;
        font = d.font;
    }
    FileManager::close(file);
    // Reached with nothing when every line read was a "!" line; the old `lines` are then left
    // untouched.
    if (read.empty())
        return false;
    lines = std::move(read);
    for (CreditsLine& l : lines) {
        // The font is a setting shared with the rest of the client, so it is put back after each
        // line. The width found here centres the line and the height drives the scrolling, so both
        // must be measured in the line's own font.
        const int previous = render::UnicodeGetFont();
        if (l.font != previous)
            render::UnicodeSetFont(l.font);
        int third = 0;
        render::UnicodeCalcInfo(l.text.c_str(), &l.width, &l.height, &third);
        render::UnicodeSetFont(previous);
    }
    picture = render::Bitmap16(WIDTH, HEIGHT);
    return true;
}

// Returns false when nothing could be loaded, before the music or the screen has been touched.
bool CreditsScreen::Run()
{
    if (!Load())
        return false;
    m_host.stopSong();
    if (songs.GetCount() > 0)
        m_host.playSong(songs.Current());
    while (!done)
        Step();
    m_host.stopSong();
    m_host.restoreMainMenuPicture();
    return true;
}

// Takes at most one event per call, so several waiting events are spread over the sleep slices and
// steps that follow.
void CreditsScreen::CheckMessage()
{
    platform::Event e;
    if (!m_host.takeEvent(e))
        return;
    using K = platform::EventKind;
    switch (e.kind) {
    case K::Close:
    case K::Quit:
        done = true;
        m_host.exitProgram(1);
        break;
    // Alt, F10 and keys held with Alt are the system's own and go by like any other message.
    case K::KeyDown:
        done = true;
        m_host.keyTaken();
        break;
    case K::LButtonDown:
    case K::LButtonUp:
    case K::RButtonDown:
    case K::RButtonUp:
        done = true;
        break;
    case K::MusicFinished:
        m_host.playSong(songs.Next());
        break;
    default:
        break;
    }
}

void CreditsScreen::Step()
{
    // Either catches up or waits, never both. With 2 lost frames the text moves 3 pixels at once
    // and the picture is drawn only once.
    int steps = 1;
    int32_t wait = 0;
    if (timer.IsBehind())
        steps = timer.CatchUp() + 1;
    else
        wait = timer.TakeBalance();
    if (done)
        return;
    while (wait > 0) {
        // Sleeping in slices lets a key or click end the credits during a long wait instead of
        // after it.
        const int slice = std::min<int32_t>(wait, SLEEP_SLICE);
        m_host.sleep(slice);
        wait -= slice;
        if (done)
            return;
        CheckMessage();
        if (done)
            return;
    }
    CheckMessage();
    if (done)
        return;
    // The measured time covers scrolling, drawing and presenting but not the sleep, which the
    // balance has already paid for.
    timer.MarkStart();
    const int count = (int)lines.size();
    for (int i = 0; i < steps && !done; ++i) {
        const int h = firstLine < count ? lines[(size_t)firstLine].height : 0;
        ++offset;
        if (offset >= h + HEIGHT) {
            ++firstLine;
            if (firstLine < count)
                offset = h - lines[(size_t)firstLine].height + HEIGHT;
            else
                done = true;
        }
    }
    // Also runs after the last line has gone, which leaves the bare background as the final
    // picture.
    Draw();
    m_host.present(picture);
    timer.MarkEnd();
    timer.Settle();
}

void CreditsScreen::Draw()
{
    const render::Rect clip{0, 0, WIDTH, HEIGHT};
    // Covers the whole picture, which wipes the text of the frame before.
    ArtToBitmapClipped(BACKGROUND_ART, clip, 0, 0, picture, render::SpanCopy);
    int y = HEIGHT - offset;
    for (size_t i = (size_t)std::max(firstLine, 0); i < lines.size() && y < HEIGHT; ++i) {
        const CreditsLine& l = lines[i];
        // Centres the line: one 100 pixels narrower than the picture starts at 50. A wider line
        // gets a negative start and is cut at both sides by the clip.
        const int x = (WIDTH - l.width) / 2;
        const int previous = render::UnicodeGetFont();
        if (l.font != previous)
            render::UnicodeSetFont(l.font);
        render::UnicodeDrawString(picture.pixels.data(), WIDTH, l.text.c_str(), x, y, (render::Pixel)l.colour,
                                  clip);
        render::UnicodeSetFont(previous);
        y += l.height;
    }
}

void ShowCredits()
{
    CreditsHost host;
    CreditsScreen screen(host);
    // Does not return until the credits have ended. Without a readable credits file it comes back
    // at once and the screen stays as it was.
    screen.Run();
}
