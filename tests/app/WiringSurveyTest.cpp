// The wiring rows of the machine survey: what a start of the client with the survey on reports to
// the login server and keeps in the user folder's "install.cfg" between starts.
#include "WiringHarness.h"

#include "core/SafeFile.h"
#include "platform/InstallInfo.h"
#include "testshard/LoginScenario.h"

#include <fstream>
#include <memory>

namespace wiring_survey_test {

using namespace wiring;

// An instance id an earlier start of this installation chose and kept.
constexpr uint32_t KEPT_INSTANCE = 4242;

// The shard of the row's login, taken once the client is in its world (a condition cannot ask the
// world for it: conditions run on the client's thread).
using ShardOf = std::shared_ptr<testshard::LoginScenario*>;

Action TakeShard(ShardOf shard)
{
    return [shard](World& w) { *shard = &w.Shard(); };
}

// The survey the login connection carried (0xD9), or none.
Bytes SurveySent(const ShardOf& shard)
{
    if (!*shard)
        return {};
    for (const testshard::LoginScenario::Received& r : (*shard)->Messages())
        if (r.connection == 'L' && !r.message.empty() && r.message[0] == 0xD9)
            return r.message;
    return {};
}

uint32_t Be32(const Bytes& m, size_t at)
{
    return uint32_t(m[at]) << 24 | uint32_t(m[at + 1]) << 16 | uint32_t(m[at + 2]) << 8 | m[at + 3];
}

std::string InstallFile()
{
    std::string text;
    ReadWholeFile(UserPath(platform::INSTALL_INFO_FILE), text);
    return text;
}

std::vector<Row> SurveyRows()
{
    const ShardOf shard = std::make_shared<testshard::LoginScenario*>(nullptr);
    return {
        // A start with the survey on (the installation's default) reports the machine once at the
        // server list, under the instance id an earlier start kept, with the installed edition
        // known; the store then holds the finished stage and the time of the report, so the next
        // start within the hour reports nothing.
        {"StartReportsTheSurveyUnderTheKeptInstanceId",
         Then(LogsInAgain({scripted::WorldEntrySteps,
                           [](const std::string& userFolder) {
                               std::ofstream(userFolder + "/" + platform::INSTALL_INFO_FILE, std::ios::app)
                                   << "UniqueInstanceId=" << KEPT_INSTANCE << "\n";
                           }}),
              TakeShard(shard)),
         {Holds("the survey sent under the kept instance id",
                [shard](const Since&) {
                    const Bytes m = SurveySent(shard);
                    return m.size() == 202 && Be32(m, 2) == KEPT_INSTANCE;
                }),
          Holds("the survey names the installed edition",
                [shard](const Since&) {
                    const Bytes m = SurveySent(shard);
                    return m.size() == 202 && m[194] == 0x02;
                }),
          Holds("the store holds the report's time and the finished stage",
                [](const Since&) {
                    const std::string text = InstallFile();
                    return text.find("LastHarvestTime=") != std::string::npos &&
                           text.find("HarvestStage=0\n") != std::string::npos;
                })},
         Then([shard](World&) { *shard = nullptr; }, Restart())},
    };
}
INSTANTIATE_TEST_SUITE_P(Survey, WiringRows, testing::ValuesIn(SurveyRows()), RowName);

} // namespace wiring_survey_test
