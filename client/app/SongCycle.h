// SongCycle: the fixed list of music song numbers that the credits play in turn, wrapping to the
// first after the last. It holds at most 32 songs; further ones are ignored.
#pragma once

class SongCycle {
public:
    static constexpr int MAX_SONGS = 32;

    void Add(int song);
    // The song at the current position; 0 when the list is empty.
    int Current() const;
    // Advances (wrapping) and returns the new current song; 0 and position 0 when empty.
    int Next();

    int GetCount() const { return m_count; }
    int GetPosition() const { return m_position; }

private:
    int m_count = 0;
    int m_position = 0;
    int m_songs[MAX_SONGS] = {};
};
