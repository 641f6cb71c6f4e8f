// The messenger goldens' desktop: a checked background under the windows, then two frames (a
// window draws its title into its picture on the first and shows it from the second).
#pragma once

#include "gumps/GumpFixture.h"

#include <cstdint>
#include <functional>
#include <vector>

inline std::vector<uint16_t> PresentDesktop(TestGumpShell& shell, const std::function<void()>& drawFrame)
{
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            shell.at(x, y) = render::MakePixel(4 + (x / 32) % 4, 6, 8 + (y / 24) % 4);
    std::vector<uint16_t> presented;
    shell.onPresent = [&] { presented = shell.picture(); };
    drawFrame();
    drawFrame();
    shell.onPresent = nullptr;
    return presented;
}
