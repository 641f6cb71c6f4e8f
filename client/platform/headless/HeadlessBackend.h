// The backend without a window or devices. Input comes from test code or from a script file,
// time from the real clock or from a clock the test drives, and every presented frame, message
// box, URL launch, process start and exit is recorded instead of shown or performed.
//
// Environment (read by HeadlessOptions::fromEnvironment):
//   VT_HEADLESS_SCRIPT  input script (see HeadlessScript.h)
//   VT_HEADLESS_TICKS   quit after that many 50 ms ticks
//   VT_HEADLESS_FRAMES  folder that receives each presented frame as "frame000001.png", ...
#pragma once

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/UserFolder.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessScript.h"

#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

constexpr uint32_t HEADLESS_TICK_MS = 50;

struct HeadlessOptions {
    std::string scriptPath;
    long ticks = -1; // -1: run until told to quit
    std::string framesDir;
    bool drivenClock = false; // start on the driven clock (useDrivenClock)

    static HeadlessOptions fromEnvironment(const EnvLookup& env);
};

class HeadlessBackend : public Backend, public Window, public Display, public Shell {
public:
    explicit HeadlessBackend(HeadlessOptions options = {});
    ~HeadlessBackend() override;

    Window& window() override { return *this; }
    Display& display() override { return *this; }
    Shell& shell() override { return *this; }
    AudioResult openAudio(std::unique_ptr<AudioDevice>& out) override { return m_audio.open(out); }
    MidiPlayer& midi() override { return m_midi; }
    // The recording sound device and the MIDI fake, for tests.
    HeadlessAudio& audio() { return m_audio; }
    HeadlessMidiPlayer& midiFake() { return m_midi; }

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
    // The whole desktop: a headless desktop has no panels.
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
    void convertTo565(bool on) override;

    // Shell
    void messageBox(const std::string& text, const std::string& caption) override;
    // Records the menu and answers with the next queued choice (dismissed when none is queued,
    // or when the choice names a greyed entry or none).
    int popupMenu(const std::vector<MenuEntry>& entries) override;
    std::u16string clipboardText() override;
    bool setClipboardText(const std::u16string& text) override;
    bool openUrl(const std::string& url) override;
    bool startProcess(const std::vector<std::string>& argv) override;
    void exitProcess(int code) override;
    void exitProcessAtOnce(int code) override;

    // Input from test code. Keys keep their down state, so a second press is a repeat and
    // Ctrl, Shift and Alt show in modifiers(); a key pressed while Alt is down is a system key.
    // Key presses that type a control character (Enter, Ctrl+C) are followed by that Char.
    void injectKey(uint32_t vk, bool down);
    void injectChars(std::u16string_view units);
    void injectButton(bool right, bool down, int x, int y);
    void injectMove(int x, int y);
    void injectEvent(const Event& event);
    // Replaces the script; its time starts now.
    void setScript(std::vector<ScriptAction> actions);
    // Every action of the script has been played (its last wait too).
    bool scriptDone() const;
    // The condition an "await <name>" line of the script waits for; it is asked on the thread that
    // polls for events, without the backend's lock. A line naming no condition is logged and passed.
    void setScriptCondition(const std::string& name, std::function<bool()> holds);

    // Time: by default GetTime is the real clock. A manual clock replaces GetTime until the
    // backend goes away and moves only when advanced (or when the client pauses: SleepMillis
    // advances it by the pause).
    void useManualClock(uint32_t now);
    void advanceClock(uint32_t millis);
    // A manual clock that the client's own waits move: a wait for input with nothing queued
    // advances it by the time asked for, up to MAX_EVENT_WAIT_MS a wait, so a run of N ticks takes
    // no real time, never drops a tick, and services the network as often in every run. A loop that never
    // waits would never see time pass: after DRIVEN_SPIN_POLLS polls without a wait it is told to quit, with
    // a log line, and spinning() turns true.
    static constexpr uint64_t DRIVEN_SPIN_POLLS = 100000;
    void useDrivenClock(uint32_t now);
    bool spinning() const;
    uint64_t polls() const; // every poll for an event, waits included

    void setDesktopMode(const DesktopMode& mode);
    // With exits performed, exitProcess really ends the process (the client's own run).
    void setPerformExit(bool on) { m_performExit = on; }

    // Records.
    struct MessageBoxRecord {
        std::string text, caption;
    };
    std::vector<MessageBoxRecord> messageBoxes() const;
    // The entry index (0 = first) the next popup menu chooses; -1 dismisses it.
    void queueMenuChoice(int index);
    std::vector<std::vector<MenuEntry>> menus() const;
    std::vector<std::string> openedUrls() const;
    std::vector<std::vector<std::string>> startedProcesses() const;
    std::vector<int> exitCodes() const;
    // Codes of the exits that ran no exit handler.
    std::vector<int> immediateExitCodes() const;
    bool systemCursorShown() const;
    bool captured() const;
    uint64_t framesPresented() const;
    // The last presented frame as the screen showed it (linear, in lastFrameLayout()).
    std::vector<uint16_t> lastFrame() const;
    PixelLayout lastFrameLayout() const;

private:
    void push(const Event& event); // m_mutex held
    void pushSize(int width, int height);
    // True when the script stands at an await line (the index of which goes to `at`) whose
    // condition holds; asked without m_mutex.
    bool awaitedConditionHolds(size_t& at);
    void runScript(size_t heldAt); // m_mutex held; heldAt: the await line found holding, else npos
    // These work with m_mutex held.
    void playAction(const ScriptAction& action);
    void keyLocked(uint32_t vk, bool down);
    void charsLocked(std::u16string_view units);
    void pointerLocked(EventKind kind, int x, int y);
    uint32_t elapsedTicks() const;

    HeadlessOptions m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Event> m_queue;
    // On the driven clock, commands posted by other threads (the cursor timer runs on real time) wait
    // here for the loop's next wait, so a thread posting faster than the loop runs cannot keep the
    // queue from ever emptying and stop the client's time.
    std::deque<Event> m_posted;
    // The thread that made the window runs the loop; its own posts go straight to the queue.
    std::thread::id m_loopThread;

    std::vector<ScriptAction> m_script;
    size_t m_scriptPos = 0;
    uint64_t m_scriptDueTick = 0;
    std::map<std::string, std::function<bool()>> m_conditions;
    uint32_t m_startTime = 0;
    bool m_tickQuitPosted = false;
    bool m_manualClock = false;
    bool m_drivenClock = false;
    uint64_t m_polls = 0, m_pollsWithoutWait = 0;
    bool m_spinning = false;
    TickFunction m_savedClock = nullptr;
    std::vector<std::vector<MenuEntry>> m_menus;
    std::vector<int> m_menuChoices;
    SleepFunction m_savedSleep = nullptr;

    std::string m_title;
    Point m_position{}, m_clientSize{};
    bool m_created = false, m_focused = false, m_cursorShown = true, m_captured = false;
    bool m_fullScreen = false, m_maximised = false, m_convert565 = false, m_performExit = false;
    DesktopMode m_desktop{1024, 768, 32};
    Point m_pointer{};
    std::bitset<256> m_keysDown;

    std::vector<MessageBoxRecord> m_boxes;
    std::vector<std::string> m_urls;
    std::vector<std::vector<std::string>> m_processes;
    std::vector<int> m_exits;
    std::vector<int> m_immediateExits;
    std::u16string m_clipboard;
    uint64_t m_frameCount = 0;
    std::vector<uint16_t> m_lastFrame;
    std::vector<uint16_t> m_composed; // the frame before the last, composed over at the next present
    PixelLayout m_lastLayout = PixelLayout::RGB555;

    HeadlessAudio m_audio;
    HeadlessMidiPlayer m_midi{*this};
};

} // namespace platform
