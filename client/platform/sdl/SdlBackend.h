// The real backend: an SDL2 window with its keyboard and mouse events, the back buffer shown
// through the window's own surface (scaled in full screen), clipboard and message boxes. Files,
// processes and URLs go through the shared POSIX services.
#pragma once

#include "platform/Backend.h"
#include "platform/FrameDiff.h"
#include "platform/ViewScale.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SynthMidiPlayer.h"

#include <SDL.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SdlBackend : public Backend, public Window, public Display, public Shell {
public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False when the video system could not start (no display); the reason is in initError().
    bool initialized() const { return m_initialized; }
    const std::string& initError() const { return m_initError; }

    Window& window() override { return *this; }
    Display& display() override { return *this; }
    Shell& shell() override { return *this; }
    AudioResult openAudio(std::unique_ptr<AudioDevice>& out) override { return m_audio->openDevice(out); }
    MidiPlayer& midi() override { return *m_midi; }

    // Window
    bool create(const std::string& title, int clientWidth, int clientHeight) override;
    void setTitle(const std::string& title) override;
    std::string title() const override;
    void setClientRect(int x, int y, int clientWidth, int clientHeight) override;
    Point position() const override;
    Point clientSize() const override;
    void maximise() override;
    bool isMaximised() const override;
    void focus() override;
    bool hasFocus() const override;
    void showSystemCursor(bool show) override;
    void setCapture(bool on) override;
    bool enterFullScreen(int width, int height, FullScreenKind kind) override;
    void leaveFullScreen(int clientWidth, int clientHeight) override;
    bool isFullScreen() const override;
    DesktopMode desktopMode() const override;
    Point workAreaSize() const override;
    void postCommand(uint16_t id) override;
    void postMusicFinished() override;
    void quit(int exitCode) override;
    bool pollEvent(Event& event) override;
    bool waitEvent(Event& event, int maxMillis) override;
    Point pointerPos() const override;
    Modifiers modifiers() const override;

    // Display
    bool present(const Frame& frame) override;
    void convertTo565(bool on) override { m_convert565 = on; }

    // Shell
    void messageBox(const std::string& text, const std::string& caption) override;
    int popupMenu(const std::vector<MenuEntry>& entries) override;
    std::u16string clipboardText() override;
    bool setClipboardText(const std::u16string& text) override;
    bool openUrl(const std::string& url) override;
    bool startProcess(const std::vector<std::string>& argv) override;
    void exitProcess(int code) override;
    void exitProcessAtOnce(int code) override;

    // The native window, for tests that read the screen back.
    SDL_Window* sdlWindow() const { return m_window; }

private:
    enum UserCode { USER_COMMAND = 1, USER_MUSIC_FINISHED, USER_QUIT };

    void translate(const SDL_Event& e);
    void translateKey(const SDL_KeyboardEvent& key);
    void pushUser(UserCode code, int value);
    void pushSize(int width, int height);
    bool setExclusiveMode(int width, int height);

    // Writes picture rectangle `part` of m_composed into the window surface, 1:1 or through the
    // full-screen scale `v` (found once per frame), and gives the screen rectangle it covered.
    bool writePart(SDL_Surface* surface, const PixelRect& part, int width, PixelLayout layout,
                   const Viewport& v, SDL_Rect& out);
    // Where the picture shows in the window: top-left 1:1, or fitted to the screen in full screen.
    Viewport view(int pictureWidth, int pictureHeight) const;
    Point toPicture(int x, int y) const;

    bool m_initialized = false;
    std::string m_initError;
    SDL_Window* m_window = nullptr;
    // The window's own surface, which SDL puts on the screen rectangle by rectangle; it is made
    // anew after the window changes size.
    SDL_Surface* m_surface = nullptr;
    int m_surfaceWidth = 0, m_surfaceHeight = 0;
    bool m_surfaceReported = false;
    // The picture the window shows, composed, and the next one: a frame alike to the one shown
    // is not presented again, and a changed one puts out only the rectangles that changed.
    std::vector<uint16_t> m_shown, m_composed;
    std::vector<PixelRect> m_changed;
    std::vector<SDL_Rect> m_updates;
    std::vector<uint32_t> m_row;
    // The full-screen scale: the picture pixel each screen column and row shows.
    std::vector<int> m_sourceColumn, m_sourceRow;
    // The window lost what it showed (exposed, resized, a new surface): the next frame goes out
    // whole.
    bool m_presentWhole = true;
    PixelLayout m_shownLayout = PixelLayout::RGB555;
    uint32_t m_userEvent = 0;
    bool m_convert565 = false;
    bool m_fullScreen = false;
    Point m_fullScreenSize{};
    std::deque<Event> m_pending; // translated events not yet handed out
    std::unique_ptr<SdlAudio> m_audio = std::make_unique<SdlAudio>();
    std::unique_ptr<SynthMidiPlayer> m_midi = std::make_unique<SynthMidiPlayer>(*m_audio);
};

} // namespace platform
