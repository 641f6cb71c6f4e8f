// The wiring row of a skill's change the server reports: the player reads by how much it moved.
#include "WiringHarness.h"

#include "net/WorldMessages.h"
#include "windows/SkillTable.h"

#include <algorithm>
#include <memory>
#include <string>

namespace wiring_skill_report_test {

using namespace wiring;

constexpr uint16_t SKILL = 0;
// 10.0 points: more than the least change the options report.
constexpr int RISE = 100;

// 0x3A of one skill: its value and base, locked up.
Bytes SkillUpdate(uint16_t value)
{
    return {0x3A,
            0x00,
            0x0B,
            0xFF,
            uint8_t(SKILL >> 8),
            uint8_t(SKILL),
            uint8_t(value >> 8),
            uint8_t(value),
            uint8_t(value >> 8),
            uint8_t(value),
            0x00};
}

std::vector<Row> SkillReportRows()
{
    auto was = std::make_shared<int>(0);
    auto line = std::make_shared<std::string>();
    return {
        {"SkillRiseIsReported",
         Then(
             [was, line](World& w) {
                 w.Run([was, line] {
                     *was = WorldMessages::state().skills[SKILL].value;
                     *line =
                         std::string("Your skill in ") + SkillTable::Name(SKILL) + " has increased by 10.0%.";
                 });
             },
             [was](World& w) { w.Push({SkillUpdate(uint16_t(*was + RISE))}); }),
         {Holds("the rise reported",
                [line](const Since& s) {
                    const std::vector<Label> labels = s.NewLabels();
                    return std::any_of(labels.begin(), labels.end(),
                                       [&](const Label& l) { return l.text.rfind(*line, 0) == 0; });
                })},
         [was](World& w) {
             w.Push({SkillUpdate(uint16_t(*was))});
             EXPECT_TRUE(w.Until([was] { return WorldMessages::state().skills[SKILL].value == *was; }))
                 << "the skill not back";
         }},
    };
}
INSTANTIATE_TEST_SUITE_P(SkillReport, WiringRows, testing::ValuesIn(SkillReportRows()), RowName);

} // namespace wiring_skill_report_test
