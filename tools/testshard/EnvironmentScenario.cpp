/*
 * Builds, in sending order, the byte messages that SendWorld plays after the world scenario when
 * both options are set. Most are written straight into the output list; the effects and the region
 * record come from two local helpers, and the bodies of 0xD6 and 0xD7 go through VariableMessage.
 * The order matters: the property list names the world scenario's crate, so that scenario has to
 * be sent first.
 */
#include "testshard/EnvironmentScenario.h"

#include "testshard/LoginScenario.h"
#include "testshard/TestShard.h"
#include "testshard/WorldScenario.h"

namespace testshard {

namespace {

using Bytes = std::vector<uint8_t>;
namespace env = environment;

// Gives 28 bytes whatever the kind. Coordinates are taken as int so that callers can pass sums
// such as `o.y - 6`, and are cut to 16 bits here.
Bytes GraphicEffect(uint8_t kind, uint32_t source, uint16_t graphic, int sx, int sy, int tx, int ty,
                    uint8_t speed, uint8_t duration)
{
    Bytes m{0x70, kind};
    AppendBe32(m, source);
    AppendBe32(m, 0);
    AppendBe16(m, graphic);
    AppendBe16(m, static_cast<uint16_t>(sx));
    AppendBe16(m, static_cast<uint16_t>(sy));
    m.push_back(0);
    AppendBe16(m, static_cast<uint16_t>(tx));
    AppendBe16(m, static_cast<uint16_t>(ty));
    m.push_back(0);
    for (uint8_t b : {speed, duration, uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(1)})
        m.push_back(b);
    return m;
}

// A fixed layout of 110 bytes with no length field, so a changed width or a dropped number shifts
// what follows.
Bytes RegionRecord()
{
    Bytes m{0x57};
    AppendText(m, std::string(env::REGION_NAME), 40);
    AppendBe32(m, 0x01020304);
    for (uint16_t v : {8, 8, 56, 56, 0, 2})
        AppendBe16(m, v);
    AppendBe32(m, 0x05060708);
    AppendText(m, std::string(env::REGION_SECOND_NAME), 40);
    for (uint16_t v : {32, 32, 5})
        AppendBe16(m, v);
    m.push_back(1);
    AppendBe16(m, 9);
    return m;
}

} // namespace

std::vector<Bytes> EnvironmentScenarioMessages(const LoginScenarioOptions& o)
{
    std::vector<Bytes> out;
    int step = 0;
    for (const env::SeasonStep& season : env::SEASONS) {
        out.push_back({0xBC, season.season, season.flag});
        // `step` counts from 0, so the entries 2 and 4 put light behind {4, 1} and the first {1,
        // 1}. The last season repeats {1, 1}, which leaves the second light standing.
        for (int after : env::LIGHT_AFTER_SEASON)
            if (after == step)
                out.push_back({0x4F, env::LIGHT});
        ++step;
    }
    out.push_back({0x5B, env::HOUR, env::MINUTE, env::STEPS});
    out.push_back(RegionRecord());
    out.push_back({0x65, 0, env::RAIN_COUNT, 20});
    // A projectile from the player to a cell to its right, exploding there.
    out.push_back(GraphicEffect(0, o.playerSerial, env::BOLT, o.x, o.y, o.x + 6, o.y - 6, 1, 0));
    // A sequence: a sound and an effect at a cell, played twice.
    out.push_back({0x7B, 0});
    Bytes sound{0x54, 1};
    AppendBe16(sound, env::SEQUENCE_SOUND);
    AppendBe16(sound, 0);
    AppendBe16(sound, static_cast<uint16_t>(o.x));
    AppendBe16(sound, static_cast<uint16_t>(o.y));
    AppendBe16(sound, 0);
    out.push_back(sound);
    out.push_back(GraphicEffect(2, 0, env::SPARKLE, o.x + 1, o.y + 1, 0, 0, 10, 4));
    // The second 0x7B closes what the first opened and carries the pass count, so the sound and
    // the effect must stay between the two.
    out.push_back({0x7B, env::SEQUENCE_PASSES});
    // The crate's properties: one line with an argument, then the end.
    Bytes props;
    AppendBe16(props, 0);
    AppendBe32(props, world::CRATE);
    props.push_back(0);
    props.push_back(0);
    AppendBe32(props, env::PROPERTY_REVISION);
    AppendBe32(props, env::PROPERTY_TEXT);
    // The length counts bytes, not characters: "3x" takes 4. Its text is low byte first, unlike
    // the big-endian numbers around it.
    AppendBe16(props, 4);
    for (uint8_t b : {uint8_t('3'), uint8_t(0), uint8_t('x'), uint8_t(0)})
        props.push_back(b);
    AppendBe32(props, 0);
    out.push_back(VariableMessage(0xD6, props));
    // A typed command: an integer and a nested list.
    Bytes typed;
    AppendBe32(typed, o.playerSerial);
    AppendBe16(typed, env::TYPED_SUB);
    typed.push_back(0);
    AppendBe32(typed, env::TYPED_VALUE);
    // 5 opens the nested list, the first 7 ends it while still empty, and the second 7 ends the
    // command.
    for (uint8_t b : {uint8_t(5), uint8_t(7), uint8_t(7)})
        typed.push_back(b);
    out.push_back(VariableMessage(0xD7, typed));
    out.push_back({0xC8, env::RANGE});
    return out;
}

} // namespace testshard
