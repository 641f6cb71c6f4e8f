/*
 * Keeps songs in the order added and steps a position through them.
 */
#include "app/SongCycle.h"

void SongCycle::Add(int song)
{
    if (m_count < MAX_SONGS)
        m_songs[m_count++] = song;
}

int SongCycle::Current() const
{
    return m_count ? m_songs[m_position] : 0;
}

int SongCycle::Next()
{
    // With an empty list 1 >= 0 holds, so the position returns to 0.
    if (++m_position >= m_count)
        m_position = 0;
    return Current();
}
