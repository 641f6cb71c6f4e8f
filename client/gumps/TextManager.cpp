#include "gumps/TextManager.h"

#include "core/VTReport.h"

struct TextManager::State {
    std::vector<Line> lines;
};

TextManager::State& TextManager::state()
{
    static State s;
    return s;
}

void TextManager::startup()
{
    VTReport::print("TextManager::startup: begin.\n");
    state().lines.clear();
}

void TextManager::shutdown()
{
    state().lines.clear();
}

void TextManager::SystemMessage(int hue, int font, const char* text)
{
    if (!text)
        return;
    if (state().lines.size() >= MAX_LINES)
        state().lines.erase(state().lines.begin());
    state().lines.push_back({hue, font, text});
    VTReport::print("System: %s\n", text);
}

const std::vector<TextManager::Line>& TextManager::Lines()
{
    return state().lines;
}
