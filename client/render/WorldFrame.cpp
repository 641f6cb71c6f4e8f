/*
 * Draws the world part of a frame in one of two ways, picked by a counter kept in the graphic
 * manager's state. At 0 the dirty rectangles are drawn; otherwise Draw() darkens the pixels
 * already in the ring buffer and counts on, until the effect ends with a full redraw and a
 * message. StartDeadScreen() and StopDeadScreen() only set that counter, and the layers above are
 * reached through the installed services.
 */
#include "render/WorldFrame.h"

#include "config/ConfigOptions.h"
#include "core/ServiceSlot.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"

#include <cstdint>

namespace {

namespace worldframe {

struct State {
    ServiceSlot<WorldFrameServices, NullWorldFrameServices> services;
};

State& state()
{
    static State s;
    return s;
}

} // namespace worldframe

// A channel already at zero stays there instead of borrowing from its neighbour: 0x7FFF becomes
// 0x7BDE, and 0x0001 becomes 0.
inline render::Pixel Darker555(render::Pixel p)
{
    int r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    r -= r != 0;
    g -= g != 0;
    b -= b != 0;
    return static_cast<render::Pixel>(r << 10 | g << 5 | b);
}

// Red and blue lose a step; green keeps its five high bits, loses a step and drops its low bit.
inline render::Pixel Darker565(render::Pixel p)
{
    int r = (p >> 11) & 31, g = (p >> 6) & 31, b = p & 31;
    r -= r != 0;
    g -= g != 0;
    b -= b != 0;
    return static_cast<render::Pixel>(r << 11 | g << 6 | b);
}

void DarkenRun(render::Pixel* p, int count)
{
    if (Options::state().Use565)
        for (int i = 0; i < count; ++i)
            p[i] = Darker565(p[i]);
    else
        for (int i = 0; i < count; ++i)
            p[i] = Darker555(p[i]);
}

} // namespace

void WorldFrame::SetServices(WorldFrameServices* services)
{
    worldframe::state().services.install(services);
}

WorldFrameServices& WorldFrame::Services()
{
    return worldframe::state().services.get();
}

void WorldFrame::StartDeadScreen()
{
    render::GraphicManager::state().deadScreenCounter = 1;
}

void WorldFrame::StopDeadScreen()
{
    render::GraphicManager::state().deadScreenCounter = 0;
}

int WorldFrame::DeadScreenCounter()
{
    return render::GraphicManager::state().deadScreenCounter;
}

void WorldFrame::DarkenScreen()
{
    render::Pixel* buffer = DirtyRects::Buffer();
    const int pitch = DirtyRects::Pitch();
    const int64_t size = static_cast<int64_t>(pitch) * DirtyRects::Rows();
    if (!buffer || size <= 0)
        return;
    const int width = DirtyRects::ScreenWidth();
    for (int y = 0; y < DirtyRects::ScreenHeight(); ++y) {
        const int64_t first = (DirtyRects::Start() + static_cast<int64_t>(y) * pitch) % size;
        // Sizes here count pixels, and a row may run past the buffer's end and go on at its start.
        // With size 1000, first 950 and width 80, 50 pixels are darkened at the end and 30 at the
        // start.
        const int64_t untilEnd = size - first;
        if (untilEnd >= width) {
            DarkenRun(buffer + first, width);
        } else {
            DarkenRun(buffer + first, static_cast<int>(untilEnd));
            DarkenRun(buffer, width - static_cast<int>(untilEnd));
        }
    }
}

bool WorldFrame::Draw()
{
    WorldFrameServices& services = Services();
    if (!services.connected())
        return false;
    int& counter = render::GraphicManager::state().deadScreenCounter;
    if (counter == 0) {
        DrawManager::DrawDirtyRects();
        return true;
    }
    DarkenScreen();
    // The counter starts at 1 and rises after the darkening, so the first darkened frame leaves 2,
    // the 15th reaches the label and the 31st ends the effect.
    ++counter;
    if (counter == DEATH_LABEL_FRAME)
        services.showDeathLabel();
    if (counter == DEAD_SCREEN_FRAMES) {
        counter = 0;
        DrawManager::RedrawAll();
        services.sendDeathStatus();
    }
    return true;
}
