/*
 * Keeps a text screen in memory, each cell a character and an attribute byte. putchar writes at
 * the cursor and advances it, and nextLine either scrolls the rows up or wraps to the top, as set
 * through mode.
 */
#include "core/MonochromeMonitor.h"

#include "core/VTReport.h"

#include <cstring>

MonochromeMonitor& MonochromeMonitor::state()
{
    static MonochromeMonitor monitor;
    return monitor;
}

void MonochromeMonitor::putchar(char c)
{
    if (c == '\n') {
        m_column = 0;
        nextLine();
        return;
    }
    if ((m_line * SCREEN_WIDTH + m_column) * 2 >= SCREEN_WIDTH * SCREEN_HEIGHT * 2 || m_line < 0 ||
        m_column < 0) {
        VTReport::error("MonochromeMonitor::putchar: offset >= SCREEN_WIDTH * SCREEN_HEIGHT * 2\n");
        // The character is still written after this reset, at the top left.
        m_line = 0;
        m_column = 0;
    }
    m_cells[m_line][m_column][0] = static_cast<unsigned char>(c);
    m_cells[m_line][m_column][1] = ATTRIBUTE;
    if (++m_column >= SCREEN_WIDTH) {
        m_column = 0;
        nextLine();
    }
}

void MonochromeMonitor::nextLine()
{
    if (++m_line < SCREEN_HEIGHT)
        return;
    if (m_scroll) {
        // Source and destination rows overlap, which memcpy does not allow.
        std::memmove(m_cells[0], m_cells[1], sizeof m_cells[0] * (SCREEN_HEIGHT - 1));
        for (auto& cell : m_cells[SCREEN_HEIGHT - 1]) {
            cell[0] = ' ';
            cell[1] = ATTRIBUTE;
        }
        m_line = SCREEN_HEIGHT - 1;
    } else {
        m_line = 0;
    }
    m_column = 0;
}

void MonochromeMonitor::clear()
{
    if (m_ready)
        return;
    m_ready = true;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
        putchar(' ');
    // With scrolling on, the fill leaves the cursor on the bottom row.
    m_line = 0;
    m_column = 0;
}

void MonochromeMonitor::mode(int m)
{
    // Values other than 1 and 2 are stored but leave scrolling unchanged.
    m_mode = m;
    if (m == 1)
        m_scroll = false;
    else if (m == 2)
        m_scroll = true;
}
