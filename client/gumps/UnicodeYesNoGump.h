// CUnicodeYesNoGump: the notice box shown at entry into the world: a longer UTF-16 message in an
// HTML box inside a framed 400 x 300 window centred on the screen, with one confirming button
// whose callback closes it. It drags, ignores Enter, Esc and right clicks, and survives the
// close-all operations like the 8-bit yes/no box.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/YesNoGump.h"

#include <string>

class HTMLBox;

class CUnicodeYesNoGump : public CYesNoGump {
public:
    static constexpr int WIDTH = 400;
    static constexpr int HEIGHT = 300;
    static constexpr int OUTER_FRAME = 5054;
    static constexpr int INNER_FRAME = 3500;
    static constexpr uint32_t BOX_FLAGS = 0x2082;

    CUnicodeYesNoGump(const std::u16string& text, ButtonCallback callback, CGump* owner);

    KeptPtr<HTMLBox> box;
};
