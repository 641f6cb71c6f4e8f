// The gump art of the scroll-shaped windows in the data kit: the journal, the tips and notices, the
// bulletin board's message view, the profile and the staff's escalation note share one parchment
// scroll with a roll at each end, whose middle piece repeats without a seam; beside it their
// titles, their minimised pictures, the minimise and resize tabs, the tips' Previous and Next
// buttons and check box, and the message view's Reply and Post buttons, each carrying its word.
#pragma once

#include "datakit/ArtEncoders.h"
#include "datakit/Installation.h"

namespace datakit {

void AddScrollWindowArt(Installation& inst);

// The picture behind one of these gump ids, empty (0 x 0) for an id this file does not draw.
Image ScrollWindowPicture(int gumpId);

struct ScrollArtIds {
    // The scroll: top, middle (repeated), bottom; 300 wide, the middle 40 high.
    static constexpr int SCROLL = 2080;
    static constexpr int SCROLL_WIDTH = 300, SCROLL_MIDDLE_HEIGHT = 40;
    // Rows of the top piece the roll takes (the bottom piece's roll is its last rows).
    static constexpr int ROLL_ROWS = 10;
    static constexpr int JOURNAL_TITLE = 2090, JOURNAL_MINIMISED = 2096;
    static constexpr int MINIMISE = 2093, RESIZE = 2094, RESIZE_HOVER = 2095;
    static constexpr int TIPS_TITLE = 2506, TIPS_MINIMISED = 2507, PREVIOUS = 2508, NEXT = 2509;
    static constexpr int BOX = 2510, BOX_CHECKED = 2511;
    static constexpr int NOTICE_TITLE = 2514, NOTICE_MINIMISED = 2515;
    static constexpr int MESSAGE_TITLE = 2179, REPLY = 2180, POST = 2182;
};

} // namespace datakit
