/*
 * Works out which messages a client needs as objects and its player move, and returns them for the
 * caller to send. m_placed holds the shard's world and m_known the serials the client is taken to
 * hold. Follow and Settle both go through Sweep, the first with a narrower reach, so Settle is
 * needed once the player stands to send the rest.
 */
#include "testshard/RangeKeeper.h"

#include <algorithm>
#include <cstdlib>

namespace testshard {

// Placing a serial again keeps its turn in m_order and leaves m_known alone, so a sweep does not
// resend an object already held.
void RangeKeeper::Place(uint32_t serial, int x, int y, Appearance appear, int extent)
{
    if (!m_placed.count(serial))
        m_order.push_back(serial);
    m_placed[serial] = {x, y, extent, std::move(appear)};
}

void RangeKeeper::Remove(uint32_t serial)
{
    m_placed.erase(serial);
    m_known.erase(serial);
    std::erase(m_order, serial);
}

// Held serials that are not placed are ignored, so objects must be placed before this call.
void RangeKeeper::Reset(int playerX, int playerY, const std::vector<uint32_t>& held)
{
    m_known.clear();
    for (uint32_t serial : held)
        if (m_placed.count(serial))
            m_known.insert(serial);
    m_range = DEFAULT_RANGE;
    m_playerX = playerX;
    m_playerY = playerY;
}

// An object 20 cells east and 3 north with extent 4 is at distance 16. The result is negative
// inside the extent.
int RangeKeeper::Distance(const Placed& p, int x, int y)
{
    // A multi is held while any of its parts could be in range.
    return std::max(std::abs(p.x - x), std::abs(p.y - y)) - p.extent;
}

bool RangeKeeper::InRange(uint32_t serial) const
{
    const auto it = m_placed.find(serial);
    return it != m_placed.end() && Distance(it->second, m_playerX, m_playerY) <= m_range;
}

// Objects between `reach` and the range are left as they are: with range 18 and reach 14, one at
// 16 stays held if it was, and otherwise waits.
std::vector<RangeKeeper::Bytes> RangeKeeper::Sweep(int reach)
{
    std::vector<Bytes> out;
    for (uint32_t serial : m_order) {
        const Placed& p = m_placed.at(serial);
        const int distance = Distance(p, m_playerX, m_playerY);
        if (distance > m_range) {
            m_known.erase(serial);
        } else if (distance <= reach && m_known.insert(serial).second) {
            // Called only now, so the messages show the object's present state.
            std::vector<Bytes> appear = p.appear();
            out.insert(out.end(), std::make_move_iterator(appear.begin()),
                       std::make_move_iterator(appear.end()));
        }
    }
    return out;
}

std::vector<RangeKeeper::Bytes> RangeKeeper::Follow(int playerX, int playerY)
{
    m_playerX = playerX;
    m_playerY = playerY;
    return Sweep(m_range - CLIENT_LAG);
}

std::vector<RangeKeeper::Bytes> RangeKeeper::Settle()
{
    return Sweep(m_range);
}

// Measures from the refused cell and leaves the player's cell alone, so a later sweep sends again
// what is still in range there.
void RangeKeeper::Forget(int stepX, int stepY)
{
    for (uint32_t serial : m_order)
        if (Distance(m_placed.at(serial), stepX, stepY) > m_range)
            m_known.erase(serial);
}

int RangeKeeper::SetRange(int asked)
{
    m_range = std::clamp(asked, MIN_RANGE, MAX_RANGE);
    return m_range;
}

std::vector<RangeKeeper::Bytes> RangeKeeper::Moved(uint32_t serial, int x, int y, const Bytes& step)
{
    const auto it = m_placed.find(serial);
    if (it == m_placed.end())
        return {};
    Placed& p = it->second;
    // Must be read before the new cell is stored, since `p` refers to the stored object.
    const bool wasInRange = Distance(p, m_playerX, m_playerY) <= m_range;
    p.x = x;
    p.y = y;
    const int distance = Distance(p, m_playerX, m_playerY);
    const bool known = Known(serial);
    if (distance > m_range) {
        // The step out goes to a client that may hold it, which then lets go of it.
        m_known.erase(serial);
        return wasInRange ? std::vector<Bytes>{step} : std::vector<Bytes>{};
    }
    // With range 18, a move ending at 15 to 18 sends the whole object each time; up to 14, a held
    // object gets only the step.
    if (distance > m_range - CLIENT_LAG) {
        // Not counted as held: it goes whole again until it is sent where the client surely keeps it.
        m_known.erase(serial);
        return p.appear();
    }
    if (known)
        return {step};
    m_known.insert(serial);
    return p.appear();
}

} // namespace testshard
