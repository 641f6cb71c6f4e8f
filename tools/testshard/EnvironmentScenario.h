// The environment scenario the test shard plays after the world scenario: light and the game
// clock, a season, a region record, rain, a projectile from the player, a recorded sequence of
// a sound and an effect played twice, the crate's property list, a typed command, and last the
// view range (a test waits for it). The values are here so a test can hold the client against
// the script.
#pragma once

#include <cstdint>
#include <vector>

namespace testshard {

struct LoginScenarioOptions;

namespace environment {

constexpr uint8_t LIGHT = 12;
constexpr uint8_t HOUR = 13, MINUTE = 45, STEPS = 3;
constexpr uint8_t SEASON = 2;
constexpr uint8_t RAIN_COUNT = 30;
constexpr uint16_t BOLT = 14036, SPARKLE = 14089;
constexpr uint16_t SEQUENCE_SOUND = 10;
constexpr uint8_t SEQUENCE_PASSES = 2;
constexpr uint32_t PROPERTY_TEXT = 1050039;
constexpr uint32_t PROPERTY_REVISION = 7;
constexpr uint16_t TYPED_SUB = 17;
constexpr uint32_t TYPED_VALUE = 5;
constexpr uint8_t RANGE = 12;

} // namespace environment

std::vector<std::vector<uint8_t>> EnvironmentScenarioMessages(const LoginScenarioOptions& options);

} // namespace testshard
