// The messenger goldens' desktop: a checked background under the windows, then two frames (a
// window draws its title into its picture on the first and shows it from the second), the second
// compared with the golden picture `name` under messenger/golden.
#pragma once

#include "gumps/GumpFixture.h"
#include "render/GoldenImage.h"

#include <functional>
#include <string>

inline ::testing::AssertionResult
DesktopMatchesGolden(TestGumpShell& shell, const std::function<void()>& drawFrame, const std::string& name)
{
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            shell.at(x, y) = render::MakePixel(4 + (x / 32) % 4, 6, 8 + (y / 24) % 4);
    return rendertest::PresentedFrameMatches(
        shell,
        [&] {
            drawFrame();
            drawFrame();
        },
        name, "messenger/golden");
}
