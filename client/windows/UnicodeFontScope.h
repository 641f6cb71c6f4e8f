// Draws with one Unicode font for the life of the scope and puts the previous font back, so a
// window's drawing never leaves the font changed for whoever draws next.
#pragma once

#include "render/UnicodeFont.h"

class UnicodeFontScope {
public:
    explicit UnicodeFontScope(int font) : m_saved(render::UnicodeGetFont()) { render::UnicodeSetFont(font); }
    ~UnicodeFontScope() { render::UnicodeSetFont(m_saved); }
    UnicodeFontScope(const UnicodeFontScope&) = delete;
    UnicodeFontScope& operator=(const UnicodeFontScope&) = delete;

private:
    int m_saved;
};
