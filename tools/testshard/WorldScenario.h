// The world scenario the test shard plays after world entry (which already placed the player
// with its own update): a dressed mobile, a crate with its contents, the player's status in
// every version, skill names and lists, a party with a line of party text and a target request;
// and the walk answers (an ack for each step, a refusal and a forced step where the options name
// them). The
// serials and places are here so a test can hold the client's world model against the script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

struct LoginScenarioOptions;

namespace world {

constexpr uint32_t DRESSED_MOBILE = 0x00000300;
// Worn by the dressed mobile on layers 1, 5 and 21 (the last a container).
constexpr uint32_t WORN[3] = {0x40000301, 0x40000302, 0x40000303};
constexpr uint8_t WORN_LAYERS[3] = {1, 5, 21};
constexpr uint16_t WORN_HUE = 0x21;
constexpr uint32_t CRATE = 0x40000010;
constexpr uint32_t CRATE_ITEMS[3] = {0x40000011, 0x40000012, 0x40000013};
constexpr uint16_t STATUS_HITS = 47, STATUS_HITS_MAX = 60, STAT_CAP = 250;
constexpr uint32_t GOLD = 1234, TITHING = 77;
constexpr uint32_t TARGET_CURSOR = 0x7A110001;
// Skill numbers (0-based) and values of the skill list.
constexpr uint16_t SKILLS[3][2] = {{0, 505}, {7, 320}, {51, 1000}};
const std::u16string PARTY_TEXT = u"Well met";

// One skill of a skill list: the 0-based number and its values in tenths.
struct SkillRow {
    uint16_t skill;
    uint16_t value, base;
    uint8_t lock;
    uint16_t cap;
};

// Message 0x3A: a list of `type` (caps sent for types 2 and 3, ended by skill id 0), and the
// change of one skill (type 0xDF, with its cap).
std::vector<uint8_t> SkillListMessage(uint8_t type, const std::vector<SkillRow>& rows);
std::vector<uint8_t> SkillChangeMessage(const SkillRow& row);

} // namespace world

// The messages of the scenario, in the order the shard sends them after world entry.
std::vector<std::vector<uint8_t>> WorldScenarioMessages(const LoginScenarioOptions& options);

// The shard's side of walking: where the player stands and which way it faces, moved by each
// acknowledged or forced step. Answer returns the replies to one walk request (0x22 or, for the
// refused step, 0x21 with the standing place; after the ack of the forcing step, the forced step
// 0x97 the way the player faces) and Update the player update that answers a resync.
class WalkServer {
public:
    WalkServer(const LoginScenarioOptions& options);
    std::vector<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& request);
    std::vector<uint8_t> Update() const;
    // The cell a walk request would take the player to: its own cell for a request that only turns.
    void Target(const std::vector<uint8_t>& request, int& x, int& y) const;
    // 0x21 refusing the request: the player where it stands, facing as it did.
    std::vector<uint8_t> Refusal(const std::vector<uint8_t>& request) const;
    int X() const { return m_x; }
    int Y() const { return m_y; }

private:
    uint32_t m_serial;
    uint16_t m_body;
    int m_x, m_y, m_z;
    int m_facing = 2;
    int m_steps = 0;
    int m_refuse;
    int m_force;
};

} // namespace testshard
