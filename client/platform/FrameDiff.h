// Which rows of a picture differ from the one presented before it, so that a backend presents
// nothing when nothing changed and uploads only the band that did.
#pragma once

#include <cstdint>

namespace platform {

// The rows [top, bottom) between the first and the last row in which two width x height
// pictures differ; false (and top == bottom) when they are alike.
bool ChangedRows(const uint16_t* before, const uint16_t* after, int width, int height, int& top, int& bottom);

} // namespace platform
