// The gump art of the trade window (background, its container pane and accept boxes) and of the
// vendor and bill windows (backgrounds of both modes, row bar, thumb, plus and minus), drawn as
// plain shapes in distinct colours so the pictures of those windows show which piece went where.
#pragma once

#include "datakit/Installation.h"

namespace datakit {

void AddTradeWindowArt(Installation& inst);

} // namespace datakit
