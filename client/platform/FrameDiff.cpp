#include "platform/FrameDiff.h"

#include <cstring>

namespace platform {

bool ChangedRows(const uint16_t* before, const uint16_t* after, int width, int height, int& top, int& bottom)
{
    top = bottom = 0;
    if (!before || !after || width <= 0 || height <= 0)
        return false;
    const size_t rowBytes = size_t(width) * sizeof(uint16_t);
    auto differs = [&](int y) {
        return std::memcmp(before + size_t(y) * size_t(width), after + size_t(y) * size_t(width), rowBytes) !=
               0;
    };
    int first = 0;
    while (first < height && !differs(first))
        ++first;
    if (first == height)
        return false;
    int last = height - 1;
    while (last > first && !differs(last))
        --last;
    top = first;
    bottom = last + 1;
    return true;
}

} // namespace platform
