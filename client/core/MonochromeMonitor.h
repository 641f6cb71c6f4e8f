// A debug text screen of 80 x 25 cells kept in memory: start-up clears it and puts it in
// scrolling mode; it holds the last screenful of debug characters for inspection.
#pragma once

class MonochromeMonitor {
public:
    static constexpr int SCREEN_WIDTH = 80;
    static constexpr int SCREEN_HEIGHT = 25;
    static constexpr unsigned char ATTRIBUTE = 7;

    // The process's one screen.
    static MonochromeMonitor& state();

    // A newline moves to the start of the next line; any other character is stored and the
    // column advances. Past the last line the screen scrolls (scrolling mode) or the position
    // wraps to the top.
    void putchar(char c);
    // Fills the screen with blanks and homes the position; only the first call does anything.
    void clear();
    // 1: no scrolling, 2: scrolling; 0 leaves scrolling as it is.
    void mode(int m);

    char character(int line, int column) const { return m_cells[line][column][0]; }
    unsigned char attribute(int line, int column) const { return m_cells[line][column][1]; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    bool isCleared() const { return m_ready; }
    int getMode() const { return m_mode; }

private:
    void nextLine();

    unsigned char m_cells[SCREEN_HEIGHT][SCREEN_WIDTH][2] = {};
    int m_line = 0;
    int m_column = 0;
    bool m_ready = false;
    int m_mode = 0;
    bool m_scroll = false;
};
