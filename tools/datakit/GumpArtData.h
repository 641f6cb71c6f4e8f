// The gump art the window framework's frames, bars, buttons, fields and lists are painted from,
// drawn as plain recognisable shapes: bevelled boxes, arrows, frame corners and edges in distinct
// colours, so a picture of a window shows which piece went where.
#pragma once

#include "datakit/ArtEncoders.h"
#include "datakit/FunctionRef.h"
#include "datakit/Installation.h"

#include <map>
#include <span>

namespace datakit {

void AddFrameworkGumpArt(Installation& inst);

// The kit's drawing helpers for gump art: a 5-5-5 colour, a picture painted pixel by pixel, and a
// filled box with a light top-left and a dark bottom-right edge (swapped when sunken).
using PixelPainter = FunctionRef<uint16_t(int x, int y)>;
uint16_t KitColour(int r, int g, int b);
Image PaintImage(int w, int h, PixelPainter colour);
Image BevelImage(int w, int h, uint16_t fill, bool sunken = false);

// Bevelled boxes as constant tables: a list of them drawn by one loop costs the compiler a small
// fraction of a statement for each. The fill is KitColour(r, g, b).
struct BevelArt {
    int id;
    int width;
    int height;
    int r, g, b;
    bool sunken = false;
};
void AddBevels(std::map<int, Image>& art, std::span<const BevelArt> boxes);

// Pictures a file's own helper draws from a size, one value (a colour, an id) and a flag (sunken,
// pressed), as a constant table.
struct SizedArt {
    int id;
    int width;
    int height;
    int value;
    bool flag = false;
};
using SizedPainter = Image (*)(int width, int height, int value, bool flag);
void AddSized(std::map<int, Image>& art, std::span<const SizedArt> pieces, SizedPainter draw);

// Every picture of an art table added to the installation as gump art under its id.
void AddGumpArt(Installation& inst, const std::map<int, Image>& art);
// The picture of an art table under a gump id, empty (0 x 0) when the table has none.
Image PictureIn(const std::map<int, Image>& art, int gumpId);

// The picture behind a framework gump id, empty (0 x 0) for an id the kit does not draw.
Image FrameworkGumpPicture(int gumpId);

// Ids of the framework's art in the kit (the ids the controls name).
struct FrameworkGumpIds {
    // Nine-piece frames: base + 0..8 and ornaments base + 11..18 (3000 only). The top-left pieces
    // of 3000 and 3500 are the size of the skill list and the colour panels: lists hit-test by them.
    static constexpr int FRAME_PLAIN = 3000;
    static constexpr int FRAME_INNER = 3500;
    static constexpr int FRAME_OUTER = 5054;
    // Three-piece bar: left cap, middle, right cap.
    static constexpr int BAR = 2450;
    // Vertical three-piece list frame: top, three middles, bottom.
    static constexpr int LIST_FRAME = 2485;
    static constexpr int HIGHLIGHT_CAPS = 5109;
    static constexpr int YESNO_BACKGROUND = 2070;
    static constexpr int NO_BUTTON = 2071;   // normal, pressed, hover
    static constexpr int YES_BUTTON = 2074;  // normal, pressed, hover
    static constexpr int PUSH_BUTTON = 2440; // normal, pressed, hover
    static constexpr int ARROW_UP = 2435;    // and its hover art 2436
    static constexpr int ARROW_DOWN = 2437;  // and its hover art 2438
    static constexpr int FIELD = 2443;       // 2444 the focused look
    static constexpr int DROP_FIELD_A = 2445;
    static constexpr int DROP_FIELD_B = 2446;
    static constexpr int DROP_ARROW = 5009;
    static constexpr int EDIT_LIST_FILLED = 2430;
    static constexpr int EDIT_LIST = 2431;
    static constexpr int EDIT_LINE = 5031;
    static constexpr int CHECK_BOX = 210; // unchecked, checked
    // The disabled and hover looks (unchecked, checked) stay clear of 213-216, the slider's art.
    static constexpr int CHECK_BOX_DISABLED = 9751;
    static constexpr int CHECK_BOX_HOVER = 9753;
    static constexpr int THUMB = 255; // and its hover art 256
    static constexpr int TOOLTIP_BACKGROUND = 9274;
    // The chat-style scroll bar (arrows with their pressed looks, thumb; the track is THUMB + 1)
    // and the drop list's horizontal and vertical border strips.
    static constexpr int CHAT_ARROW_UP = 250;
    static constexpr int CHAT_ARROW_DOWN = 252;
    static constexpr int CHAT_THUMB = 254;
    static constexpr int CHAT_BORDER_H = 2700;
    static constexpr int CHAT_BORDER_V = 2701;
    // The waiting box: its nine-piece frame and the two button looks (normal, hover, pressed).
    static constexpr int WAIT_FRAME = 2600;
    static constexpr int WAIT_BUTTON = 1150;
    static constexpr int OK_BUTTON = 1153;
    // The context menu: its nine-piece frame and the arrow that shows every entry (5606 pressed
    // and hover).
    static constexpr int POPUP_FRAME = 2620;
    static constexpr int POPUP_ARROW = 5602;
    static constexpr int POPUP_ARROW_PRESSED = 5606;
};

} // namespace datakit
