// TextManager: the system lines shown at the bottom of the game area and kept in the journal.
#pragma once

#include <string>
#include <vector>

class TextManager {
public:
    struct Line {
        int hue;
        int font;
        std::string text;
    };
    static constexpr size_t MAX_LINES = 200;

    static void startup();
    static void shutdown();
    static void SystemMessage(int hue, int font, const char* text);
    static const std::vector<Line>& Lines();

private:
    struct State;
    static State& state();
};
