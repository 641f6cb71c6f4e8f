// Scripted input for tests that run the whole client: a road of steps played through the headless
// backend's script (platform/headless/HeadlessScript.h) into the running client's own main loop.
// Each step waits until the screen it is for is in front, then its events are written, from the
// places of the live windows, as script lines and played as a script file would be.
//
// While a step waits, the driven clock is held and real time passes: what a step waits for is
// mostly the shard's answer, and a held clock lets no client time-out run out on a loaded machine.
// After HOLD_POLLS held polls one tick goes by, so that what comes with a frame (a window deleted
// at the safe point, a hover tick) comes too. A step whose screen has not come after HOLD_LIMIT
// of real time ends the run, and stalledAt names it. A step that waits on the client's own time
// instead lets the clock run (Step::clockRuns).
#pragma once

#include "ScratchClient.h"
#include "StartedClient.h"

#include "app/MouseManager.h"
#include "app/WinMain.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "datakit/DemoCopy.h"
#include "datakit/DemoInstallation.h"
#include "frontend/CharacterSelection.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "frontend/ServerListGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"
#include "gumps/MapGump.h"
#include "platform/FakeEnv.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/HeadlessScript.h"
#include "render/DrawManager.h"
#include "windows/GameWindowUtil.h"
#include "world/Mobile.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace scripted {

struct ScreenPoint {
    int x = 0, y = 0;
};

// The screen point of a point of a window.
inline ScreenPoint On(CGump* gump, int x, int y)
{
    gump->GumpToScreenCoords(x, y);
    return {x, y};
}

// The middle of a window.
inline ScreenPoint Middle(CGump* gump)
{
    return On(gump, gump->width / 2, gump->height / 2);
}

inline std::string At(ScreenPoint p)
{
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// The gumps take the pointer's place when a frame is presented, so the pointer rests for two
// ticks before each press and after each release.
inline std::string Click(ScreenPoint p, int holdTicks = 1)
{
    return "move " + At(p) + "\nwait 2\nbutton left down " + At(p) + "\nwait " + std::to_string(holdTicks) +
           "\nbutton left up " + At(p) + "\nwait 2\n";
}

inline std::string Drag(ScreenPoint from, ScreenPoint to)
{
    return "move " + At(from) + "\nwait 2\nbutton left down " + At(from) + "\nwait 2\nmove " + At(to) +
           "\nwait 2\nbutton left up " + At(to) + "\nwait 2\n";
}

inline std::string Type(const std::string& text)
{
    return "char " + text + "\nwait 1\n";
}

inline std::string Enter()
{
    return "char U+000D\nwait 1\n";
}

// Both clicks of a double click at one point, with the pointer at rest before.
inline std::string DoubleClickAt(ScreenPoint p)
{
    return "move " + At(p) + "\nwait 2\nbutton left down " + At(p) + "\nbutton left up " + At(p) +
           "\nbutton left down " + At(p) + "\nbutton left up " + At(p) + "\nwait 2\n";
}

inline std::string RightClick(ScreenPoint p)
{
    return "move " + At(p) + "\nwait 2\nbutton right down " + At(p) + "\nwait 1\nbutton right up " + At(p) +
           "\nwait 2\n";
}

// The screen point nearest the middle of an object's picture in the last frame drawn where a click
// reaches it (no window or other object over it); (-1, -1) when there is none.
inline ScreenPoint ObjectOnScreen(uint32_t serial)
{
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    if (!obj)
        return {-1, -1};
    const render::Rect r = obj->ScreenRect();
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    ScreenPoint best{-1, -1};
    long bestDistance = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const long distance = long(x - midX) * (x - midX) + long(y - midY) * (y - midY);
            if (bestDistance >= 0 && distance >= bestDistance)
                continue;
            if (DrawManager::GetDrawItemAtScreenLoc(x, y, true) != obj ||
                CGumpManager::GetGumpAt(x, y, nullptr, true) != CMapGump::Current())
                continue;
            best = {x, y};
            bestDistance = distance;
        }
    return best;
}

// The screen point nearest the middle of a static of the graphic where a click reaches it;
// (-1, -1) when there is none.
inline ScreenPoint StaticOnScreen(int graphic)
{
    for (CObj* obj = CObjectManager::state().lists.worldObjects.head; obj; obj = obj->nextObj) {
        if (obj->IsDynamic() || obj->graphic != graphic)
            continue;
        const render::Rect r = obj->ScreenRect();
        const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
        for (int d = 0; d < std::max(r.right - r.left, r.bottom - r.top); ++d)
            for (int y = midY - d; y <= midY + d; ++y)
                for (int x = midX - d; x <= midX + d; ++x)
                    if (DrawManager::GetDrawItemAtScreenLoc(x, y, true) == obj &&
                        CGumpManager::GetGumpAt(x, y, nullptr, true) == CMapGump::Current())
                        return {x, y};
    }
    return {-1, -1};
}

// The point nearest the middle of a window (or a control of one) where a click reaches it, not a
// window over it; (-1, -1) when it is hidden or wholly covered. A speech label is reached only
// where the pointer takes labels (`barkFilter` false), as a click on a label is.
inline ScreenPoint GumpOnScreen(CGump* gump, bool barkFilter = true)
{
    if (!gump || !gump->visible || gump->closing)
        return {-1, -1};
    int left = 0, top = 0;
    gump->GumpToScreenCoords(left, top);
    const int midX = left + gump->width / 2, midY = top + gump->height / 2;
    ScreenPoint best{-1, -1};
    long bestDistance = -1;
    for (int y = top; y < top + gump->height; ++y)
        for (int x = left; x < left + gump->width; ++x) {
            const long distance = long(x - midX) * (x - midX) + long(y - midY) * (y - midY);
            if (bestDistance >= 0 && distance >= bestDistance)
                continue;
            if (CGumpManager::GetGumpAt(x, y, nullptr, barkFilter) != gump)
                continue;
            best = {x, y};
            bestDistance = distance;
        }
    return best;
}

// A screen point `dx` pixels right of the player's middle; (-1, -1) before there is a player.
inline ScreenPoint BesideThePlayer(int dx)
{
    const CPlayerMobile* p = gamewin::Player();
    if (!p)
        return {-1, -1};
    const render::Rect r = p->ScreenRect();
    return {(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
}

inline bool Found(ScreenPoint p)
{
    return p.x >= 0 && p.y >= 0;
}

// A screen point over the land cell (x, y) of the world view, found as the pointer finds cells: the
// middle of the cell's points when that is on the cell, else its first point; with `dy` the cell
// is looked for that much lower, as the house designer's tools look on the storey being built.
// (-1, -1) when the cell is not on the screen.
inline ScreenPoint CellOnScreen(int cellX, int cellY, int dy = 0)
{
    constexpr int WIDTH = 640, HEIGHT = 480, FINE = 2, COARSE = 8;
    auto onCell = [&](int px, int py) {
        int x = -1, y = -1;
        MouseManager::GetWorldPosAt(px, py + dy, x, y);
        return x == cellX && y == cellY;
    };
    // Asking the pointer at every second point of the screen took most of a road's time under the
    // sanitizers. A cell's points form a diamond some 44 points across, which a pass over every
    // eighth point cannot miss; the fine pass then looks only round where that one found it. The
    // diamond lies within a coarse step of its coarse points, so the fine pass sees all its points.
    int left = WIDTH, top = HEIGHT, right = -1, bottom = -1;
    for (int py = 0; py < HEIGHT; py += COARSE)
        for (int px = 0; px < WIDTH; px += COARSE)
            if (onCell(px, py)) {
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            }
    if (right < 0) // smaller than a coarse step: look everywhere
        left = top = COARSE, right = WIDTH - COARSE, bottom = HEIGHT - COARSE;
    long sumX = 0, sumY = 0, count = 0;
    ScreenPoint first{-1, -1};
    for (int py = std::max(0, top - COARSE); py < std::min(HEIGHT, bottom + COARSE + 1); py += FINE)
        for (int px = std::max(0, left - COARSE); px < std::min(WIDTH, right + COARSE + 1); px += FINE)
            if (onCell(px, py)) {
                if (count == 0)
                    first = {px, py};
                sumX += px;
                sumY += py;
                ++count;
            }
    if (count == 0)
        return first;
    const ScreenPoint middle{int(sumX / count), int(sumY / count)};
    return onCell(middle.x, middle.y) ? middle : first;
}

struct Step {
    std::string name;
    std::function<bool()> ready;         // the screen the step is for is in front
    std::function<std::string()> events; // its script lines, written when it is ready
    // While true, the step waits on the client's own time (a window sliding into place) with
    // nothing more to come from the shard, and the clock goes by a tick at every poll.
    std::function<bool()> clockRuns = nullptr;
};

inline bool Shown(CGump* gump)
{
    return gump && gump->visible && !gump->closing;
}

// The account typed into the main menu once the start-up movies have gone (the password field
// has the focus; Tab goes to the account field and back), and the default server taken.
inline std::vector<Step> LogInSteps()
{
    return {
        {"main menu",
         [] {
             const FrontEnd::State& s = FrontEnd::state();
             return s.acctLogin && !StartUpMovieUp() &&
                    CGumpManager::GetFocus() == s.acctLogin->passwordField;
         },
         [] { return std::string("char U+0009\nchar demo\nchar U+0009\nchar demo\nchar U+000D\n"); },
         // Nothing is asked of the shard before the account goes: the start-up movies run on the
         // client's own time.
         [] { return StartUpMovieUp(); }},
        {"server list", [] { return FrontEnd::state().serverList != nullptr; },
         [] { return std::string("wait 2\n") + Enter(); }},
    };
}

// The selection in front with no box over it (it takes no input before).
inline bool SelectionReady()
{
    return Shown(FrontEnd::state().selection) && !CGumpManager::GetModal();
}

// The login road into the world: the account, the default server and the first character.
inline std::vector<Step> WorldEntrySteps()
{
    std::vector<Step> steps = LogInSteps();
    steps.push_back({"selection", SelectionReady, [] { return "wait 2\n" + Enter(); }});
    return steps;
}

// "login.cfg" of the user folder names the shard's login port, as a user's configuration would.
inline void PointAt(const std::string& userFolder, uint16_t loginPort)
{
    std::ofstream(userFolder + "/login.cfg") << "LoginServer=127.0.0.1," << loginPort << "\n";
}

class ScriptedRoad : public platform::HeadlessBackend {
public:
    static constexpr int HOLD_POLLS = 20;
    static constexpr std::chrono::milliseconds HOLD_STEP{1};
    static constexpr std::chrono::seconds HOLD_LIMIT{60};

    ScriptedRoad(platform::HeadlessOptions options, std::vector<Step> steps)
        : HeadlessBackend(std::move(options)), m_steps(std::move(steps))
    {
    }

    bool pollEvent(platform::Event& event) override
    {
        if (everyPoll)
            everyPoll();
        advance();
        return HeadlessBackend::pollEvent(event);
    }

    bool waitEvent(platform::Event& event, int maxMillis) override
    {
        if (maxMillis > 0 && waiting() && !clockRuns() && ++m_heldPolls % HOLD_POLLS != 0) {
            std::this_thread::sleep_for(HOLD_STEP);
            if (std::chrono::steady_clock::now() - m_waitStart >= HOLD_LIMIT) {
                stalledAt = m_steps[m_next].name + " with the windows\n" + Windows();
                quit(1);
            }
            return pollEvent(event);
        }
        return HeadlessBackend::waitEvent(event, maxMillis);
    }

    // The steps whose events were played (or are playing).
    size_t stepsStarted() const { return m_next; }
    bool finished() const { return m_next == m_steps.size() && scriptDone(); }
    std::string stalledAt;
    // Looks at the client at every poll (a window that comes and goes within a step).
    std::function<void()> everyPoll;
    // Every script line played, for a failure message.
    std::string played;

private:
    // The windows in front to back, for a failure message.
    static std::string Windows()
    {
        std::string out;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            out += "  " + std::string(g->GetName()) + " at " + std::to_string(g->GetX()) + "," +
                   std::to_string(g->GetY()) + (g->visible ? "" : " hidden") +
                   (g->closing ? " closing" : "") + "\n";
        return out;
    }

    bool waiting() const { return m_next < m_steps.size() && stalledAt.empty() && scriptDone(); }
    bool clockRuns() const { return m_steps[m_next].clockRuns && m_steps[m_next].clockRuns(); }

    void advance()
    {
        if (!waiting())
            return;
        if (!m_wasWaiting) {
            m_wasWaiting = true;
            m_waitStart = std::chrono::steady_clock::now();
        }
        if (!m_steps[m_next].ready())
            return;
        m_wasWaiting = false;
        const std::string text = m_steps[m_next].events();
        played += "# " + m_steps[m_next].name + "\n" + text;
        ++m_next;
        std::istringstream in(text);
        setScript(platform::ParseHeadlessScript(in, "step"));
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    long m_heldPolls = 0;
    bool m_wasWaiting = false;
    std::chrono::steady_clock::time_point m_waitStart;
};

// WinMain run on a backend in the scratch installation from a fresh start-up state.
class ScriptedClient : public ScratchClient {
protected:
    void PointAt(uint16_t loginPort) { scripted::PointAt(user, loginPort); }

    // The road on the driven clock, bounded by `ticks` of client time (ten minutes: the bound of a
    // hung road, not the pace of a working one).
    // `env` adds to the environment the client sees.
    std::unique_ptr<ScriptedRoad> Play(std::vector<Step> steps,
                                       const std::function<void()>& everyPoll = nullptr,
                                       long ticks = 20 * 60 * 10, std::map<std::string, std::string> env = {})
    {
        platform::HeadlessOptions options;
        options.drivenClock = true;
        options.ticks = ticks;
        auto road = std::make_unique<ScriptedRoad>(options, std::move(steps));
        road->everyPoll = everyPoll;
        playing = road.get();
        Run(*road, nullptr, std::move(env));
        playing = nullptr;
        return road;
    }

    // The road being played, for steps that look at what it presented.
    ScriptedRoad* playing = nullptr;

    std::string ReadUserFile(const std::string& name) const
    {
        std::ifstream in(user + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace scripted
