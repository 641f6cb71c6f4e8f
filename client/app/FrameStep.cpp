#include "app/FrameStep.h"

#include "app/DisplaySurfaces.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "net/ConnectionManager.h"
#include "render/AnimatingMobiles.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/WorldFrame.h"

void FrameStep::DrawFrame()
{
    if (!GetCurrentGameSocket())
        return;
    WorldFrame::Draw();
    // Scrolling moved the world's ring start; the display presents from the same place.
    SetRingStart(static_cast<size_t>(DirtyRects::Start()));
    // Action animations step with the window pass; what they change is drawn next frame.
    UpdateAnimationLists();
    const DisplaySurfaces::State& display = DisplaySurfaces::state();
    CGumpManager::DrawAllGumps(0, 0, display.gameArea.width, display.gameArea.height, true);
    if (CInputWindow* input = CInputWindow::Current())
        input->RedrawLine();
}

void FrameStep::AttachWorldToBackBuffer()
{
    const DisplaySurfaces::State& display = DisplaySurfaces::state();
    DirtyRects::SetBackBuffer(GetBackBuffer(), display.gameArea.width, display.gameArea.height);
    DirtyRects::SetScreenSize(render::GraphicManager::GetScreenWidth(),
                              render::GraphicManager::GetScreenHeight());
    DrawManager::RedrawAll();
}
