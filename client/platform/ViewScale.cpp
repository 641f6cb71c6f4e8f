/*
 * Fits a picture into a screen and maps between the two. FitPicture yields the rectangle and scale
 * that ScreenToPicture undoes for a point, while NearestSource works along one side in whole
 * numbers.
 */
#include "platform/ViewScale.h"

#include <cmath>
#include <cstdint>

namespace platform {

Viewport FitPicture(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight)
{
    Viewport v{0, 0, screenWidth, screenHeight, 1.0f};
    // Keeps zero sizes out of the divisions below.
    if (pictureWidth <= 0 || pictureHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return v;
    const float want = float(pictureWidth) / float(pictureHeight);
    const float have = float(screenWidth) / float(screenHeight);
    // Equal proportions can differ in the last bits as floats, hence the tolerance.
    if (std::fabs(want - have) < 0.0001f) {
        v.scale = float(screenWidth) / float(pictureWidth);
    } else if (want > have) {
        v.scale = float(screenWidth) / float(pictureWidth);
        v.h = int(std::floor(float(pictureHeight) * v.scale));
        v.y = (screenHeight - v.h) / 2;
    } else {
        // 640 x 480 on 1920 x 1080: scale 2.25, width 1440, left bar 240.
        v.scale = float(screenHeight) / float(pictureHeight);
        v.w = int(std::floor(float(pictureWidth) * v.scale));
        v.x = (screenWidth - v.w) / 2;
    }
    return v;
}

Point ScreenToPicture(const Viewport& view, int x, int y)
{
    if (view.scale <= 0.0f)
        return {x, y};
    return {int(float(x - view.x) / view.scale), int(float(y - view.y) / view.scale)};
}

void NearestSource(int from, int to, std::vector<int>& map)
{
    map.resize(to > 0 ? size_t(to) : 0);
    // The centre (i + 0.5) * from / to, doubled to stay in integers: 2 pixels onto 4 give 0, 0, 1,
    // 1.
    for (int i = 0; i < to; ++i)
        map[size_t(i)] = int((int64_t(2 * i + 1) * from) / (int64_t(2) * to));
}

} // namespace platform
