// What a client keeps of the world around its player, as the shard sees it. The client holds the
// objects within its update range of the player's cell (a square of cells; a multi reaches further
// by its extent), lets go of the others by itself, without being told, and lets go at once of an
// object it is sent while the object is out of range. So the shard sends an object whole when it
// comes into range, sends nothing of it while it is out, and sends it whole again, as it is then,
// when it comes back.
//
// A walking client's player is behind the shard's: it sends each step as it starts it, and its
// player reaches the cell only when the step's animation ends. While the player walks, the shard
// sends what comes into a range narrower by the steps the client may still have to walk, so that
// the client holds it wherever its player is; once the player stands (Settle), the full range.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace testshard {

class RangeKeeper {
public:
    using Bytes = std::vector<uint8_t>;
    // The messages that put an object into a client's world as it is now.
    using Appearance = std::function<std::vector<Bytes>()>;

    // The range a client keeps until it asks for another, and the bounds of what it may ask.
    static constexpr int DEFAULT_RANGE = 18, MIN_RANGE = 5, MAX_RANGE = 18;
    // How many steps a client's player may be behind the shard's: the steps it sends before the
    // first is walked.
    static constexpr int CLIENT_LAG = 4;

    // Puts an object into the world at a cell, replacing what was there under its serial.
    void Place(uint32_t serial, int x, int y, Appearance appear, int extent = 0);
    // The object left the world (the caller tells the client, which then forgets it too).
    void Remove(uint32_t serial);
    // The client's world was made anew around the player: it holds only `held` (what world entry
    // put there), and the range is the default again.
    void Reset(int playerX, int playerY, const std::vector<uint32_t>& held = {});

    // The player stepped onto a cell: what came near enough to be held wherever the client's
    // player is on its way, to be sent; what left the range is forgotten.
    std::vector<Bytes> Follow(int playerX, int playerY);
    // The player stands where the shard has it: what is in range and not yet sent.
    std::vector<Bytes> Settle();
    // Forgets what is out of range of a cell the client stepped onto ahead of the shard, which
    // the shard then refused: the client let go of it there, whatever the player's cell now.
    void Forget(int stepX, int stepY);
    // The range a client asks for (message 0xC8), clamped to the bounds; returns the range used.
    // Follow or Settle then send what a wider range takes in and forget what a narrower one lets go.
    int SetRange(int asked);
    int Range() const { return m_range; }

    // An object walked to a cell; `step` shows the client the move. What to send: the step when
    // the client holds the object (and the step out of range, after which the client lets go of
    // it), the whole object when it comes into range, nothing while it stays out. Near the range's
    // edge, where a client whose player is behind may have let go of it, or lets go of it at once,
    // the whole object goes every time, since a step of an object the client does not hold is lost.
    std::vector<Bytes> Moved(uint32_t serial, int x, int y, const Bytes& step);

    // The client holds the object (as far as the shard can tell).
    bool Known(uint32_t serial) const { return m_known.count(serial) != 0; }
    // The object is within the range of the player's cell.
    bool InRange(uint32_t serial) const;

private:
    struct Placed {
        int x = 0, y = 0, extent = 0;
        Appearance appear;
    };
    static int Distance(const Placed& p, int x, int y);
    // Sends what is within `reach` of the player and not held; forgets what is out of range.
    std::vector<Bytes> Sweep(int reach);

    // In the order placed, so that a client gets the world in the same order every time.
    std::vector<uint32_t> m_order;
    std::map<uint32_t, Placed> m_placed;
    std::set<uint32_t> m_known;
    int m_range = DEFAULT_RANGE;
    int m_playerX = 0, m_playerY = 0;
};

} // namespace testshard
