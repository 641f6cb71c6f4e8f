// The environment scenario the test shard plays after the world scenario: a run of season
// changes with the light between them, the game clock, a region record, rain, a projectile from the player, a
// recorded sequence of a sound and an effect played twice, the crate's property list, a typed command, and
// last the view range (a test waits for it). The values are here so a test can hold the client against the
// script.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace testshard {

struct LoginScenarioOptions;

namespace environment {

constexpr uint8_t LIGHT = 12;
constexpr uint8_t HOUR = 13, MINUTE = 45, STEPS = 3;
// The season messages (0xBC: season, flag) in the order sent. Light (0x4F LIGHT) goes out after
// the third and after the fifth: a season change rebuilds the view and clears it, a message that
// changes nothing leaves it.
struct SeasonStep {
    uint8_t season, flag;
};
constexpr SeasonStep SEASONS[] = {{2, 1}, {7, 1}, {4, 1}, {1, 0}, {1, 1}, {1, 1}};
constexpr int LIGHT_AFTER_SEASON[] = {2, 4};
// The region record (0x57): a first name that fills its 40 bytes without a terminator, a second
// name, and every number set; the client reads it and keeps nothing.
constexpr std::string_view REGION_NAME = "Harbour Ward of the Eastern Shore Quarter";
constexpr std::string_view REGION_SECOND_NAME = "Harbour";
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
