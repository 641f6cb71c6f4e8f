/*
 * Builds, byte by byte, the messages the shard plays after world entry and its replies to walk
 * requests. WorldScenarioMessages keeps no state: it places things relative to the player's start
 * in the options and returns the whole script in sending order. WalkServer does keep state, since
 * each answered request may change its place, facing and step count, which Target, Refusal and
 * Update then read. Bodies handed to VariableMessage leave out the message id, while the other
 * messages begin with their id.
 */
#include "testshard/WorldScenario.h"

#include "testshard/ClientMessages.h"
#include "testshard/LoginScenario.h"
#include "testshard/TestShard.h"

namespace testshard {

namespace {

using Bytes = std::vector<uint8_t>;

// The demo world's crate (a container), ale and glass.
constexpr uint16_t CRATE_GRAPHIC = 209, ALE = 208, GLASS = 206;
// Steps indexed by direction 0 to 7: 1 moves by (1, -1) and 5, its opposite, by (-1, 1). Callers
// must keep the index in that range.
constexpr int DIR_X[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int DIR_Y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The sub-command goes first in the body, ahead of the fields.
Bytes Extended(uint16_t sub, const Bytes& fields)
{
    Bytes p;
    AppendBe16(p, sub);
    p.insert(p.end(), fields.begin(), fields.end());
    return VariableMessage(0xBF, p);
}

// The versions are cumulative, so each block adds its fields behind those of the lower versions
// and their order must stay. Version 0 ends at the version byte; version 4 carries 23 + 2 + 2 + 18
// = 45 bytes more.
Bytes Status(const LoginScenarioOptions& o, uint8_t version)
{
    Bytes p;
    AppendBe32(p, o.playerSerial);
    AppendText(p, o.characters.empty() ? "" : o.characters[0], 30);
    AppendBe16(p, world::STATUS_HITS);
    AppendBe16(p, world::STATUS_HITS_MAX);
    p.push_back(0);
    p.push_back(version);
    if (version >= 1) {
        p.push_back(0);
        for (uint16_t v : {45, 35, 25, 80, 90, 70, 75})
            AppendBe16(p, v); // str, dex, int, stamina, max, mana, max
        AppendBe32(p, world::GOLD);
        AppendBe16(p, 12);  // armor
        AppendBe16(p, 180); // weight
    }
    if (version >= 2)
        AppendBe16(p, world::STAT_CAP);
    if (version >= 3) {
        p.push_back(1);
        p.push_back(5);
    }
    if (version >= 4) {
        for (uint16_t v : {10, 20, 30, 40, 5, 8, 12})
            AppendBe16(p, v); // four defences, the further value, two damage values
        AppendBe32(p, world::TITHING);
    }
    return VariableMessage(0x11, p);
}

} // namespace

namespace world {

// Ids go out one higher than the skill number because id 0 ends the list: skill 0 is sent as 1,
// skill 51 as 52. A row takes 7 bytes, or 9 with its cap.
Bytes SkillListMessage(uint8_t type, const std::vector<SkillRow>& rows)
{
    Bytes p{type};
    for (const SkillRow& r : rows) {
        AppendBe16(p, uint16_t(r.skill + 1));
        AppendBe16(p, r.value);
        AppendBe16(p, r.base);
        p.push_back(r.lock);
        if (type == 2 || type == 3)
            AppendBe16(p, r.cap);
    }
    AppendBe16(p, 0);
    return VariableMessage(0x3A, p);
}

// Unlike a list row, the skill number goes out as it is, 0-based, and no end mark follows the
// single row.
Bytes SkillChangeMessage(const SkillRow& r)
{
    Bytes p{0xDF};
    AppendBe16(p, r.skill);
    AppendBe16(p, r.value);
    AppendBe16(p, r.base);
    p.push_back(r.lock);
    AppendBe16(p, r.cap);
    return VariableMessage(0x3A, p);
}

} // namespace world

std::vector<Bytes> WorldScenarioMessages(const LoginScenarioOptions& o)
{
    std::vector<Bytes> out;
    Bytes mobile;
    AppendBe32(mobile, world::DRESSED_MOBILE);
    AppendBe16(mobile, o.body);
    // With the player at (100, 100) the mobile stands at (102, 99) and the crate, below, at (101,
    // 101).
    AppendBe16(mobile, uint16_t(o.x + 2));
    AppendBe16(mobile, uint16_t(o.y - 1));
    mobile.push_back(uint8_t(o.z));
    mobile.push_back(4);
    AppendBe16(mobile, 0);
    mobile.push_back(0);
    mobile.push_back(3);
    const uint16_t graphics[3] = {GLASS, ALE, CRATE_GRAPHIC};
    for (int i = 0; i < 3; ++i) {
        AppendBe32(mobile, world::WORN[i]);
        // The top bit goes with the hue sent after the layer: GLASS, 206 or 0xCE, becomes 0x80CE.
        AppendBe16(mobile, uint16_t(graphics[i] | 0x8000));
        mobile.push_back(world::WORN_LAYERS[i]);
        AppendBe16(mobile, world::WORN_HUE);
    }
    // No count was sent for the worn things, so a zero serial ends them.
    AppendBe32(mobile, 0);
    out.push_back(VariableMessage(0x78, mobile));

    Bytes crate;
    AppendBe32(crate, world::CRATE);
    AppendBe16(crate, CRATE_GRAPHIC);
    AppendBe16(crate, uint16_t(o.x + 1));
    AppendBe16(crate, uint16_t(o.y + 1));
    crate.push_back(uint8_t(o.z));
    out.push_back(VariableMessage(0x1A, crate));
    Bytes contents;
    // The count must match the rows the loop writes: glass, ale, glass, with amounts 1, 2, 3 at x
    // 40, 50, 60.
    AppendBe16(contents, 3);
    for (int i = 0; i < 3; ++i) {
        AppendBe32(contents, world::CRATE_ITEMS[i]);
        AppendBe16(contents, i == 1 ? ALE : GLASS);
        contents.push_back(0);
        AppendBe16(contents, uint16_t(i + 1)); // amount
        AppendBe16(contents, uint16_t(40 + 10 * i));
        AppendBe16(contents, 60);
        // Each row names the crate as its container, which is why the crate's own message goes out
        // first.
        AppendBe32(contents, world::CRATE);
        AppendBe16(contents, 0);
    }
    out.push_back(VariableMessage(0x3C, contents));

    // Rising versions leave the fullest status as the last one received.
    for (uint8_t version = 0; version <= 4; ++version)
        out.push_back(Status(o, version));

    Bytes names{0xFE};
    AppendBe16(names, 3);
    for (const char* name : {"Alchemy", "Anatomy", "Archery"}) {
        names.push_back(1);
        // Names carry a length byte and no terminator, so "Alchemy" is 1, 7 and its seven letters.
        names.push_back(uint8_t(std::string(name).size()));
        names.insert(names.end(), name, name + std::string(name).size());
    }
    out.push_back(VariableMessage(0x3A, names));
    std::vector<world::SkillRow> rows;
    for (const auto& s : world::SKILLS)
        rows.push_back({s[0], s[1], s[1], 0, 1000});
    out.push_back(world::SkillListMessage(0x02, rows));

    Bytes party{0x01, 2};
    AppendBe32(party, o.playerSerial);
    AppendBe32(party, world::DRESSED_MOBILE);
    out.push_back(Extended(0x06, {party}));
    Bytes text{0x04};
    AppendBe32(text, world::DRESSED_MOBILE);
    for (char16_t c : world::PARTY_TEXT)
        AppendBe16(text, c);
    // The text has no length field; this zero unit ends it.
    AppendBe16(text, 0);
    out.push_back(Extended(0x06, text));

    Bytes target{0x6C, 0};
    AppendBe32(target, world::TARGET_CURSOR);
    target.push_back(0);
    // A message of fixed size: the 7 bytes so far are padded with zeros to 19.
    target.resize(19, 0);
    out.push_back(target);
    return out;
}

// The refused and forced steps are numbered from 0; a negative number matches no step.
WalkServer::WalkServer(const LoginScenarioOptions& o)
    : m_serial(o.playerSerial), m_body(o.body), m_x(o.x), m_y(o.y), m_z(o.z), m_refuse(o.refuseStep),
      m_force(o.forceAfterStep)
{
}

std::vector<Bytes> WalkServer::Answer(const Bytes& request)
{
    const client::Walk walk = client::WalkRequest(request);
    const uint8_t direction = walk.direction, sequence = walk.sequence;
    // Counted before the refusal check, so a refused request uses up a number too. The early
    // return leaves place and facing alone, and a step both refused and forced gets just the
    // refusal.
    const int step = m_steps++;
    if (step == m_refuse)
        return {Refusal(request)};
    // A request in another direction than the facing one only turns.
    if (direction == m_facing) {
        // Facing starts at 2, so from (100, 100) a first request for 2 moves to (101, 100); one
        // for 4 then only turns, and a second for 4 moves to (101, 101).
        m_x += DIR_X[direction];
        m_y += DIR_Y[direction];
    }
    m_facing = direction;
    std::vector<Bytes> answer{{0x22, sequence, 1}};
    if (step == m_force) {
        // The shard moves the player on by itself, the way it faces.
        m_x += DIR_X[m_facing];
        m_y += DIR_Y[m_facing];
        answer.push_back({0x97, uint8_t(m_facing)});
    }
    return answer;
}

// Ask before Answer handles the same request, because Answer changes the place and facing this
// result is worked out from.
void WalkServer::Target(const Bytes& request, int& x, int& y) const
{
    const uint8_t direction = client::WalkRequest(request).direction;
    const bool moves = direction == m_facing;
    x = m_x + (moves ? DIR_X[direction] : 0);
    y = m_y + (moves ? DIR_Y[direction] : 0);
}

Bytes WalkServer::Refusal(const Bytes& request) const
{
    Bytes refuse{0x21, client::WalkRequest(request).sequence};
    AppendBe16(refuse, uint16_t(m_x));
    AppendBe16(refuse, uint16_t(m_y));
    refuse.push_back(uint8_t(m_facing));
    refuse.push_back(uint8_t(m_z));
    return refuse;
}

// Reports the current place and facing, not the starting ones, in a fixed 19 bytes.
Bytes WalkServer::Update() const
{
    Bytes update{0x20};
    AppendBe32(update, m_serial);
    AppendBe16(update, m_body);
    update.push_back(0);
    AppendBe16(update, 0);
    update.push_back(0);
    AppendBe16(update, uint16_t(m_x));
    AppendBe16(update, uint16_t(m_y));
    AppendBe16(update, 0);
    update.push_back(uint8_t(m_facing));
    update.push_back(uint8_t(m_z));
    return update;
}

} // namespace testshard
