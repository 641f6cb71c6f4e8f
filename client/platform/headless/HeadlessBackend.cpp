/*
 * Stands in for the window, screen and shell by keeping their state in memory and recording what
 * the client asks of them. Input reaches the client through one event queue: test calls push to it
 * directly, while pollEvent first plays the script actions that have fallen due and then takes the
 * front event. Script time, the tick budget and the spin check therefore advance when the client
 * polls, and the script waits until create has run. The non-recursive m_mutex guards the shared
 * state, so helpers that expect it held must not call the public methods that lock it.
 */
#include "platform/headless/HeadlessBackend.h"

#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "platform/PngFile.h"
#include "platform/Process.h"
#include "platform/RingCopy.h"
#include "platform/VirtualKeys.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace {

namespace headlessbackend {

// The manual clock is a plain tick function, so its time lives here rather than in the backend.
struct State {
    // Shared by the whole process, so two backends on the manual clock would read and move the
    // same time. It is atomic because ManualTicks and ManualSleep take no lock and can run on
    // whichever thread asks for the time or pauses.
    std::atomic<uint32_t> manualNow{0};
};

State& state()
{
    // A function-local static is built on first use, so the clock functions work even if they are
    // called during static initialisation.
    static State s;
    return s;
}

} // namespace headlessbackend

uint32_t ManualTicks()
{
    return headlessbackend::state().manualNow.load();
}

// A pause returns at once and moves the clock by its full length: sleeping 20 ms at time 100
// leaves the time at 120.
void ManualSleep(uint32_t ms)
{
    headlessbackend::state().manualNow += ms;
}

Event Make(EventKind kind)
{
    Event e;
    e.kind = kind;
    return e;
}

} // namespace

// A variable that is unset or empty leaves its default in place, so a run without any of them has
// no script, no tick limit and no saved frames.
HeadlessOptions HeadlessOptions::fromEnvironment(const EnvLookup& env)
{
    HeadlessOptions o;
    if (const char* s = env("VT_HEADLESS_SCRIPT"); s && *s)
        o.scriptPath = s;
    if (const char* s = env("VT_HEADLESS_FRAMES"); s && *s)
        o.framesDir = s;
    if (const char* s = env("VT_HEADLESS_TICKS"); s && *s) {
        char* end = nullptr;
        const long n = std::strtol(s, &end, 10);
        // The whole string must be a number: "200" is taken, while "200x" and "-5" are logged and
        // leave ticks at -1, which means no limit. Zero is accepted and ends the run half a tick
        // after the window opens.
        if (end && *end == 0 && n >= 0)
            o.ticks = n;
        else
            VTReport::warning("VT_HEADLESS_TICKS='%s' is not a tick count, ignored.\n", s);
    }
    return o;
}

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : m_options(std::move(options))
{
    // Must come before useDrivenClock, which measures the time already run from m_startTime and
    // carries it over to the new clock.
    m_startTime = GetTime();
    if (!m_options.scriptPath.empty()) {
        std::ifstream in(m_options.scriptPath);
        // A script that cannot be opened is logged and the backend carries on with an empty one,
        // so scriptDone is true from the start.
        if (in)
            m_script = ParseHeadlessScript(in, m_options.scriptPath);
        else
            VTReport::error("HeadlessBackend: cannot open script '%s'.\n", m_options.scriptPath.c_str());
    }
    if (m_options.drivenClock)
        useDrivenClock(0);
}

// Puts back the tick and sleep functions found at the first switch to a manual clock. Without
// this, GetTime would stay frozen for whatever runs after this backend.
HeadlessBackend::~HeadlessBackend()
{
    if (m_manualClock) {
        SetTickFunction(m_savedClock);
        SetSleepFunction(m_savedSleep);
    }
}

// --- Window ---------------------------------------------------------------------------------

bool HeadlessBackend::create(const std::string& title, int clientWidth, int clientHeight)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_title = title;
    m_clientSize = {clientWidth, clientHeight};
    m_created = true;
    // postCommand compares against this thread, so the window has to be created on the thread that
    // runs the event loop.
    m_loopThread = std::this_thread::get_id();
    m_focused = true;
    // Ticks and script time count from the window's creation.
    m_startTime = GetTime();
    // Goes with the new start time: a due tick counted from the old start would hold the script
    // back. The script position is kept, so a script set before the window exists starts with it.
    m_scriptDueTick = 0;
    Event activate = Make(EventKind::Activate);
    activate.active = true;
    push(activate);
    pushSize(clientWidth, clientHeight);
    return true;
}

void HeadlessBackend::setTitle(const std::string& title)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_title = title;
}

std::string HeadlessBackend::title() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_title;
}

// A move alone queues nothing; a Size event goes out only when the client size really changes.
void HeadlessBackend::setClientRect(int x, int y, int clientWidth, int clientHeight)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_position = {x, y};
    if (clientWidth != m_clientSize.x || clientHeight != m_clientSize.y) {
        m_clientSize = {clientWidth, clientHeight};
        pushSize(clientWidth, clientHeight);
    }
}

Point HeadlessBackend::position() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_position;
}

Point HeadlessBackend::clientSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clientSize;
}

void HeadlessBackend::maximise()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_maximised = true;
    m_position = {0, 0};
    // No panels here: the work area is the desktop.
    const Point area{m_desktop.width, m_desktop.height};
    if (area.x != m_clientSize.x || area.y != m_clientSize.y) {
        m_clientSize = area;
        pushSize(area.x, area.y);
    }
}

bool HeadlessBackend::isMaximised() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_maximised;
}

// Queues Activate only on a change of focus. As create already gives the window focus, calling
// this right after it adds no second event.
void HeadlessBackend::focus()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_focused) {
        m_focused = true;
        Event activate = Make(EventKind::Activate);
        activate.active = true;
        push(activate);
    }
}

bool HeadlessBackend::hasFocus() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_focused;
}

void HeadlessBackend::showSystemCursor(bool show)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cursorShown = show;
}

void HeadlessBackend::setCapture(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_captured = on;
}

// A Desktop request takes the desktop's size. Any other request is granted as asked if it fits the
// desktop, otherwise it falls back to 640x480: on a 1024x768 desktop, 800x600 is kept and
// 1280x1024 becomes 640x480. It fails, changing nothing, only when the fallback does not fit
// either.
bool HeadlessBackend::enterFullScreen(int width, int height, FullScreenKind kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Point size{width, height};
    if (kind == FullScreenKind::Desktop) {
        size = {m_desktop.width, m_desktop.height};
    } else if (width <= 0 || height <= 0 || width > m_desktop.width || height > m_desktop.height) {
        // The display offers no larger mode than the desktop's.
        if (m_desktop.width < 640 || m_desktop.height < 480)
            return false;
        size = {640, 480};
    }
    m_fullScreen = true;
    m_position = {0, 0};
    m_clientSize = size;
    // Sent even if the size is the same as before, unlike in setClientRect and maximise.
    pushSize(size.x, size.y);
    return true;
}

// The windowed size is not remembered on entering full screen, so the caller has to supply it.
void HeadlessBackend::leaveFullScreen(int clientWidth, int clientHeight)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fullScreen = false;
    m_clientSize = {clientWidth, clientHeight};
    pushSize(clientWidth, clientHeight);
}

bool HeadlessBackend::isFullScreen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fullScreen;
}

DesktopMode HeadlessBackend::desktopMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_desktop;
}

Point HeadlessBackend::workAreaSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_desktop.width, m_desktop.height};
}

// Changes what later queries, maximise and enterFullScreen work with; the present window keeps its
// size and gets no event.
void HeadlessBackend::setDesktopMode(const DesktopMode& mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_desktop = mode;
}

void HeadlessBackend::postCommand(uint16_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Event e = Make(EventKind::Command);
    e.command = id;
    // A command held in m_posted is moved to the queue by waitEvent, after it has advanced the
    // driven clock. Posts from the loop's own thread skip this, so they can be taken by the very
    // next poll.
    if (m_drivenClock && std::this_thread::get_id() != m_loopThread)
        m_posted.push_back(e);
    else
        push(e);
}

void HeadlessBackend::postMusicFinished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    push(Make(EventKind::MusicFinished));
}

void HeadlessBackend::quit(int exitCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Event e = Make(EventKind::Quit);
    e.code = exitCode;
    push(e);
}

void HeadlessBackend::push(const Event& event)
{
    m_queue.push_back(event);
    // Wakes a waitEvent that is blocked on the real clock; on a manual clock nothing sleeps on
    // m_wake.
    m_wake.notify_all();
}

void HeadlessBackend::pushSize(int width, int height)
{
    Event e = Make(EventKind::Size);
    e.width = width;
    e.height = height;
    push(e);
}

// Counts whole ticks, rounded down: 149 ms after the start gives 2. It reads m_startTime without
// locking, so callers hold m_mutex.
uint32_t HeadlessBackend::elapsedTicks() const
{
    return TickDiff(GetTime(), m_startTime) / HEADLESS_TICK_MS;
}

// Runs before pollEvent takes the lock and passes its finding to runScript as an index. That keeps
// the client's callback outside the lock, while the index lets runScript notice that the script
// has moved on in between.
bool HeadlessBackend::awaitedConditionHolds(size_t& at)
{
    std::function<bool()> holds;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        at = m_scriptPos;
        // The events played before the await must have been taken and handled first: a click
        // still queued has not yet changed what the condition looks at.
        if (!m_created || at >= m_script.size() || m_script[at].type != ScriptAction::Type::Await ||
            m_scriptDueTick > elapsedTicks() || !m_queue.empty())
            return false;
        const auto found = m_conditions.find(m_script[at].name);
        if (found == m_conditions.end())
            return false;
        // Copied so that it can be called after the lock is released, even if setScriptCondition
        // replaces the entry meanwhile.
        holds = found->second;
    }
    // The condition looks at the client, which may call back into the backend.
    return holds();
}

// Plays everything due by now in one go, so a late poll catches up. The tick budget is checked
// first, which puts its Quit ahead of script events that fall due in the same call.
void HeadlessBackend::runScript(size_t heldAt)
{
    const uint32_t now = elapsedTicks();
    // The quit comes half a tick after the last one, so that a loop whose tick base was taken a
    // little after the window opened still runs all N ticks.
    if (!m_tickQuitPosted && m_options.ticks >= 0 &&
        TickDiff(GetTime(), m_startTime) >=
            uint64_t(m_options.ticks) * HEADLESS_TICK_MS + HEADLESS_TICK_MS / 2) {
        m_tickQuitPosted = true;
        if (m_scriptPos < m_script.size() && m_script[m_scriptPos].type == ScriptAction::Type::Await)
            VTReport::warning(
                "HeadlessBackend: the run's %ld ticks are over while the script waits for '%s'.\n",
                m_options.ticks, m_script[m_scriptPos].name.c_str());
        push(Make(EventKind::Quit));
    }
    while (m_scriptPos < m_script.size() && m_scriptDueTick <= now) {
        const ScriptAction& a = m_script[m_scriptPos];
        // An await passes only if its own index was found holding before this call. Two awaits in
        // a row thus need two polls, as the second has not been asked yet.
        if (a.type == ScriptAction::Type::Await) {
            if (!m_conditions.count(a.name)) {
                VTReport::warning(
                    "HeadlessBackend: the script waits for '%s', which names no condition; passed.\n",
                    a.name.c_str());
            } else if (heldAt != m_scriptPos) {
                return;
            } else {
                VTReport::print("HeadlessBackend: '%s' holds at tick %u.\n", a.name.c_str(), now);
                // Waits after an await count from the moment it held, not from when the script
                // reached it: holding at tick 40, a following wait of 5 ends at tick 45.
                m_scriptDueTick = now;
            }
            ++m_scriptPos;
            continue;
        }
        ++m_scriptPos;
        // Adds to the previous due tick rather than to now, so late polls cause no drift: waits of
        // 3 and 4 end at ticks 3 and 7 even if the first is noticed at tick 5.
        if (a.type == ScriptAction::Type::Wait)
            m_scriptDueTick += a.ticks;
        else
            playAction(a);
    }
}

void HeadlessBackend::setScriptCondition(const std::string& name, std::function<bool()> holds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_conditions[name] = std::move(holds);
}

// Leaves event untouched when it returns false. Injected events can be taken before the window
// exists, but the script and the tick budget start only after create.
bool HeadlessBackend::pollEvent(Event& event)
{
    size_t heldAt = 0;
    // npos matches no script position, so runScript stops at any await that has a condition.
    if (!awaitedConditionHolds(heldAt))
        heldAt = std::string::npos;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_polls;
    // Polls that return an event count too; only a driven wait that found nothing queued resets
    // the counter. m_spinning makes the warning and the Quit happen once.
    if (m_drivenClock && ++m_pollsWithoutWait > DRIVEN_SPIN_POLLS && !m_spinning) {
        m_spinning = true;
        VTReport::warning("HeadlessBackend: %llu polls without a wait; on the driven clock no time "
                          "passes, so the run is ended.\n",
                          static_cast<unsigned long long>(DRIVEN_SPIN_POLLS));
        push(Make(EventKind::Quit));
    }
    if (m_created)
        runScript(heldAt);
    if (m_queue.empty())
        return false;
    event = m_queue.front();
    m_queue.pop_front();
    return true;
}

// Returns at once if an event is ready. Otherwise the driven clock jumps ahead and polls again, a
// purely manual clock returns false because only the test moves it, and the real clock blocks. A
// wait that finds nothing on the first try and then goes on adds two to polls().
bool HeadlessBackend::waitEvent(Event& event, int maxMillis)
{
    if (pollEvent(event))
        return true;
    if (m_drivenClock && maxMillis > 0) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pollsWithoutWait = 0;
        }
        advanceClock(uint32_t(std::min(maxMillis, MAX_EVENT_WAIT_MS)));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Joins the queue before the poll below runs the script, so these commands come ahead
            // of script actions that the clock's advance has just made due.
            m_queue.insert(m_queue.end(), m_posted.begin(), m_posted.end());
            m_posted.clear();
        }
        return pollEvent(event);
    }
    if (m_manualClock || maxMillis <= 0)
        return false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait is capped because script actions falling due do not signal m_wake; they are
        // noticed only at the next poll. The predicate covers an event pushed between the first
        // poll and this wait, as well as spurious wakeups.
        m_wake.wait_for(lock, std::chrono::milliseconds(std::min(maxMillis, MAX_IDLE_WAIT_MS)),
                        [this] { return !m_queue.empty(); });
    }
    return pollEvent(event);
}

Point HeadlessBackend::pointerPos() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pointer;
}

Modifiers HeadlessBackend::modifiers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_keysDown[VK_CONTROL], m_keysDown[VK_SHIFT], m_keysDown[VK_MENU]};
}

// --- Input ----------------------------------------------------------------------------------

void HeadlessBackend::keyLocked(uint32_t vk, bool down)
{
    // Keeps the index within the 256 bits of m_keysDown.
    vk &= 0xFF;
    const bool wasDown = m_keysDown[vk];
    // Alt's own press already counts as a system key; its release too.
    const bool altDown = m_keysDown[VK_MENU] || vk == VK_MENU;
    m_keysDown[vk] = down;
    const KeyInfo* info = KeyFromVirtualKey(vk);
    Event e = Make(KeyEventKind(vk, down, altDown, m_keysDown[VK_CONTROL]));
    e.vk = vk;
    // A key without a table entry still produces its event, with scan code 0 and not extended.
    e.flags =
        MakeKeyFlags(info ? info->scanCode : 0, info && info->extended, altDown, down && wasDown, !down);
    push(e);
    if (const uint16_t c = down ? ControlCharForKey(vk, m_keysDown[VK_CONTROL], m_keysDown[VK_MENU]) : 0)
        charsLocked(std::u16string(1, char16_t(c)));
}

void HeadlessBackend::injectKey(uint32_t vk, bool down)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    keyLocked(vk, down);
}

// Sends one event per UTF-16 unit, so a character outside the basic plane arrives as two Char
// events, high surrogate first.
void HeadlessBackend::charsLocked(std::u16string_view units)
{
    for (char16_t u : units) {
        Event e = Make(EventKind::Char);
        e.unit = u;
        push(e);
    }
}

void HeadlessBackend::pointerLocked(EventKind kind, int x, int y)
{
    // Clicks move the pointer as well, so pointerPos agrees with the last button or move event.
    m_pointer = {x, y};
    Event e = Make(kind);
    e.x = x;
    e.y = y;
    push(e);
}

void HeadlessBackend::injectChars(std::u16string_view units)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    charsLocked(units);
}

void HeadlessBackend::injectButton(bool right, bool down, int x, int y)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    pointerLocked(ButtonKind(right, down), x, y);
}

void HeadlessBackend::injectMove(int x, int y)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    pointerLocked(EventKind::MouseMove, x, y);
}

// Queues the event as it is: key and pointer state do not follow it, so modifiers() and
// pointerPos() stay as they were.
void HeadlessBackend::injectEvent(const Event& event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    push(event);
}

// Events already queued by the old script remain and are delivered before anything from the new
// one.
void HeadlessBackend::setScript(std::vector<ScriptAction> actions)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script = std::move(actions);
    m_scriptPos = 0;
    m_scriptDueTick = elapsedTicks();
}

bool HeadlessBackend::scriptDone() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The position passes a wait as soon as the wait begins, so the due tick must be checked too:
    // a final wait of 5 begun at tick 2 is done at tick 7.
    return m_scriptPos >= m_script.size() && m_scriptDueTick <= elapsedTicks();
}

void HeadlessBackend::playAction(const ScriptAction& a)
{
    switch (a.type) {
    case ScriptAction::Type::Key:
        keyLocked(a.vk, a.down);
        break;
    case ScriptAction::Type::Char:
        charsLocked(a.text);
        break;
    case ScriptAction::Type::Button:
        pointerLocked(ButtonKind(a.right, a.down), a.x, a.y);
        break;
    case ScriptAction::Type::Move:
        pointerLocked(EventKind::MouseMove, a.x, a.y);
        break;
    case ScriptAction::Type::Close:
        push(Make(EventKind::Close));
        break;
    // These two change the script's timing and are dealt with in runScript before it gets here.
    case ScriptAction::Type::Wait:
    case ScriptAction::Type::Await:
        break;
    }
}

// --- Clock ----------------------------------------------------------------------------------

void HeadlessBackend::useManualClock(uint32_t now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Has to be read before the tick function is replaced, while GetTime and m_startTime still
    // belong to the same clock.
    const uint32_t elapsed = TickDiff(GetTime(), m_startTime);
    // Saved on the first switch only. A second call would otherwise store ManualTicks as the clock
    // to restore.
    if (!m_manualClock) {
        m_savedClock = GetTickFunction();
        m_savedSleep = GetSleepFunction();
        m_manualClock = true;
    }
    // Set before ManualTicks is installed, so the first reading of the new clock is already now.
    headlessbackend::state().manualNow = now;
    SetTickFunction(&ManualTicks);
    SetSleepFunction(&ManualSleep);
    // Time already run keeps counting for the tick budget and the script.
    m_startTime = now - elapsed;
}

// Needs no lock, as the time is atomic. Script actions made due by the advance are played at the
// next poll.
void HeadlessBackend::advanceClock(uint32_t millis)
{
    headlessbackend::state().manualNow += millis;
}

void HeadlessBackend::useDrivenClock(uint32_t now)
{
    // Called before the lock is taken, because useManualClock locks the same mutex itself.
    useManualClock(now);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drivenClock = true;
    m_pollsWithoutWait = 0;
}

bool HeadlessBackend::spinning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_spinning;
}

uint64_t HeadlessBackend::polls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_polls;
}

// --- Display --------------------------------------------------------------------------------

bool HeadlessBackend::present(const Frame& frame)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_created)
        return false;
    const PixelLayout surface =
        frame.layout == PixelLayout::RGB565 || m_convert565 ? PixelLayout::RGB565 : PixelLayout::RGB555;
    // The frame before the last lends its storage: the composition writes every pixel, and a
    // new zeroed frame for every present was most of what a present cost.
    const size_t size = size_t(std::max(frame.width, 0)) * size_t(std::max(frame.height, 0));
    // Storage is replaced only when the pixel count changes. After a resize this happens on two
    // presents, as both swapped buffers still have the old size.
    if (m_composed.size() != size)
        m_composed = std::vector<uint16_t>(size);
    if (!ComposeFrame(m_composed.data(), size_t(frame.width), frame, surface))
        return false;
    // Swapped only after composing has succeeded, so lastFrame does not show a half-written
    // picture.
    m_lastFrame.swap(m_composed);
    m_lastLayout = surface;
    const uint64_t number = ++m_frameCount;
    if (m_options.framesDir.empty())
        return true;
    // The file is written from a copy with the lock released, so slow disk work does not block
    // other threads and a further present cannot change the pixels being saved.
    const std::vector<uint16_t> pixels = m_lastFrame;
    lock.unlock();
    char name[32];
    std::snprintf(name, sizeof name, "/frame%06llu.png", static_cast<unsigned long long>(number));
    std::string error;
    if (!WritePng(m_options.framesDir + name, pixels.data(), frame.width, frame.height, surface, &error))
        VTReport::warning("HeadlessBackend: frame not written: %s\n", error.c_str());
    return true;
}

void HeadlessBackend::convertTo565(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_convert565 = on;
}

// --- Shell ----------------------------------------------------------------------------------

void HeadlessBackend::messageBox(const std::string& text, const std::string& caption)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxes.push_back({text, caption});
}

// Returns the chosen entry's id, or 0 for a dismissed menu. A queued choice is used up even when
// it is invalid: with three entries, index 3 gives 0 and the next menu takes the next choice.
int HeadlessBackend::popupMenu(const std::vector<MenuEntry>& entries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_menus.push_back(entries);
    if (m_menuChoices.empty())
        return 0;
    const int index = m_menuChoices.front();
    m_menuChoices.erase(m_menuChoices.begin());
    if (index < 0 || size_t(index) >= entries.size() || entries[size_t(index)].greyed)
        return 0;
    return entries[size_t(index)].id;
}

void HeadlessBackend::queueMenuChoice(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_menuChoices.push_back(index);
}

std::vector<std::vector<MenuEntry>> HeadlessBackend::menus() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_menus;
}

std::u16string HeadlessBackend::clipboardText()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clipboard;
}

// The text stays in this object; the system's clipboard is neither read nor changed.
bool HeadlessBackend::setClipboardText(const std::u16string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clipboard = text;
    return true;
}

// A refused address is not recorded, so openedUrls lists only those that passed the check.
bool HeadlessBackend::openUrl(const std::string& url)
{
    if (!IsOpenableUrl(url)) {
        VTReport::warning("openUrl: refused '%s': only http and https addresses are opened.\n", url.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_urls.push_back(url);
    return true;
}

// Needs a program name in argv[0]; without one it fails and records nothing.
bool HeadlessBackend::startProcess(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_processes.push_back(argv);
    return true;
}

// The code is recorded first, with the lock released before the exit handlers run, so that a
// handler may call the backend. Unless exits are performed this returns, and the caller's code
// goes on running.
void HeadlessBackend::exitProcess(int code)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_exits.push_back(code);
    }
    if (m_performExit)
        ExitHandlers::RunAllThenExit(code);
}

void HeadlessBackend::exitProcessAtOnce(int code)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_immediateExits.push_back(code);
    }
    // std::_Exit skips atexit handlers and static destructors, which is why these codes have their
    // own list.
    if (m_performExit)
        std::_Exit(code);
}

// --- Records --------------------------------------------------------------------------------

std::vector<HeadlessBackend::MessageBoxRecord> HeadlessBackend::messageBoxes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

std::vector<std::string> HeadlessBackend::openedUrls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_urls;
}

std::vector<std::vector<std::string>> HeadlessBackend::startedProcesses() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_processes;
}

std::vector<int> HeadlessBackend::exitCodes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exits;
}

std::vector<int> HeadlessBackend::immediateExitCodes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_immediateExits;
}

bool HeadlessBackend::systemCursorShown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cursorShown;
}

bool HeadlessBackend::captured() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_captured;
}

uint64_t HeadlessBackend::framesPresented() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frameCount;
}

// Empty until the first successful present. The copy carries no dimensions, so the caller has to
// know the frame's width to find a row.
std::vector<uint16_t> HeadlessBackend::lastFrame() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastFrame;
}

PixelLayout HeadlessBackend::lastFrameLayout() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastLayout;
}

} // namespace platform
