// The per-frame drawing entry and its link to the display's back buffer.
#include "app/DisplaySurfaces.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "net/ConnectionManager.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/WorldFrame.h"

namespace render {

void GraphicManager::DrawFrame()
{
    if (!GetCurrentGameSocket())
        return;
    WorldFrame::Draw();
    // Scrolling moved the world's ring start; the display presents from the same place.
    SetRingStart(static_cast<size_t>(DirtyRects::Start()));
    CGumpManager::DrawAllGumps(0, 0, GameArea.width, GameArea.height, true);
    if (CInputWindow* input = CInputWindow::Current())
        input->RedrawLine();
}

void GraphicManager::AttachWorldToBackBuffer()
{
    DirtyRects::SetBackBuffer(GetBackBuffer(), GameArea.width, GameArea.height);
    DirtyRects::SetScreenSize(GetScreenWidth(), GetScreenHeight());
    DrawManager::RedrawAll();
}

} // namespace render
