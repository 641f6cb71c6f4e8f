#include "platform/Window.h"

namespace platform {

std::string WindowTitleWith(const std::string& text)
{
    std::string title = std::string(WINDOW_TITLE) + " - " + text;
    // Cut by UTF-8 characters, never inside one.
    size_t chars = 0, i = 0;
    for (; i < title.size(); ++i) {
        if ((static_cast<unsigned char>(title[i]) & 0xC0) != 0x80 && ++chars > MAX_TITLE_TEXT)
            break;
    }
    title.resize(i);
    return title;
}

} // namespace platform
