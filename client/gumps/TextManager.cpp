#include "gumps/TextManager.h"

#include "core/VTReport.h"

namespace {
std::vector<TextManager::Line> g_lines;
} // namespace

void TextManager::startup()
{
    VTReport::print("TextManager::startup: begin.\n");
    g_lines.clear();
}

void TextManager::shutdown()
{
    g_lines.clear();
}

void TextManager::SystemMessage(int hue, int font, const char* text)
{
    if (!text)
        return;
    if (g_lines.size() >= MAX_LINES)
        g_lines.erase(g_lines.begin());
    g_lines.push_back({hue, font, text});
    VTReport::print("System: %s\n", text);
}

const std::vector<TextManager::Line>& TextManager::Lines()
{
    return g_lines;
}
