#include "gumps/Gump.h"

#include "app/DisplaySurfaces.h"
#include "app/MouseManager.h"
#include "gumps/GumpManager.h"

#include <algorithm>

CGump::CGump(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}

CGump::~CGump()
{
    MouseManager::ReleaseCaptureOf(this);
    CGumpManager::RemoveGump(this);
}

void CGump::BringToFront()
{
    CGumpManager::BringToFront(this);
}

CGump* CGump::GetChildAt(int, int)
{
    return this;
}

bool CGump::HitTest(int screenX, int screenY) const
{
    const int left = ScreenX(), top = ScreenY();
    return visible && screenX >= left && screenX < left + width && screenY >= top && screenY < top + height;
}

void CGump::OnLButtonDown(int, int) {}

void CGump::OnLButtonUp(int, int)
{
    MouseManager::ReleaseCaptureOf(this);
}

void CGump::OnRButtonDown(int, int) {}

void CGump::OnRButtonUp(int, int)
{
    MouseManager::ReleaseCaptureOf(this);
}

void CGump::OnMouseOver(int, int) {}
void CGump::OnMouseLeave() {}
void CGump::OnMouseDrag(int, int) {}
void CGump::OnHoverTick() {}
void CGump::OnKey(int) {}
void CGump::OnControl(CGump*) {}

uint32_t CGump::GetItemSerialAt(int, int)
{
    return 0;
}

int CGump::ScreenX() const
{
    return parent ? parent->ScreenX() + x : x;
}

int CGump::ScreenY() const
{
    return parent ? parent->ScreenY() + y : y;
}

void CGump::ScreenToGumpCoords(int screenX, int screenY, int& gx, int& gy) const
{
    gx = screenX - ScreenX();
    gy = screenY - ScreenY();
}

void CGump::ClampToScreen()
{
    x = std::max(0, std::min(x, DisplaySurfaces::state().gameArea.width - width));
    y = std::max(0, std::min(y, DisplaySurfaces::state().gameArea.height - height));
}
