// The headless demo's tour (scripts/demo-tour.txt) played through the whole client's main loop against
// the shard's demo world, step by step: each "# step" of the script must send its request, get the
// world's answer and leave the windows it is about open (or closed) before the next step starts. A
// step whose answer never comes stalls the road, and the test names it.
#include "ScriptedRoad.h"

#include "TestSourceDir.h"

#include "app/CApp.h"
#include "testshard/DemoScenario.h"
#include "testshard/LoginScenario.h"

#include <fstream>
#include <map>

namespace demotour {

using Bytes = std::vector<uint8_t>;
using scripted::Step;

// A message kind: its id and, for the extended command, its sub-command (-1: any).
struct Kind {
    int id = -1;
    int sub = -1;
    bool Matches(const Bytes& m) const
    {
        if (id < 0 || m.empty() || m[0] != id)
            return false;
        return sub < 0 || (m.size() >= 5 && (m[3] << 8 | m[4]) == sub);
    }
};

// What one step of the tour must do: the client's request, the world's answer, a window it leaves
// open, and one it leaves closed.
struct Expected {
    Kind request;
    Kind answer;
    const char* open = nullptr;
    const char* closed = nullptr;
};

const std::map<std::string, Expected>& Table()
{
    static const std::map<std::string, Expected> table = {
        {"tip", {{}, {0xA6}, nullptr, "tips gump"}},
        {"paperdoll", {{0x06}, {0x88}, "paperdoll gump"}},
        {"status", {{0x34}, {0x11}, "status gump"}},
        {"skills", {{0x34}, {0x3A}, "skill gump"}},
        {"backpack", {{0x06}, {0x24}, "container gump"}},
        {"tidy", {{}, {}, nullptr, "skill gump"}},
        {"speech", {{0xAD}, {0xC1}}},
        {"vendor menu", {{0xBF, 0x13}, {0xBF, 0x14}, "popup menu"}},
        {"buy", {{0xBF, 0x15}, {0x24}, "shop gump"}},
        {"spellbook", {{0xAD}, {0xBF, 0x1B}, nullptr, "popup menu"}},
        {"cast", {{0xBF, 0x1C}, {0x6C}}},
        {"target", {{0x6C}, {0x70}}},
        {"war", {{0x72}, {0x72}}},
        {"attack", {{0x05}, {0x2C}}},
        {"resurrect", {{0x06}, {0x2C}}},
        {"party", {{0xBF, 0x06}, {0xBF, 0x06}, "PartyGump"}},
        {"book", {{0x06}, {0xD4}, "book gump"}},
        {"board", {{0x06}, {0x71}, "bulletinboard gump"}},
        {"trade", {{0xAD}, {0x6F}, "trade gump"}},
        {"quest", {{0xAD}, {0xB0}}},
        {"house", {{0xAD}, {0xD8}, "house components gump"}},
        {"mahjong", {{0x06}, {0xDA}, "mahjong board gump"}},
    };
    return table;
}

struct TourStep {
    std::string name;
    std::string lines;
};

// The tour's steps after the world came: the lines under each "# step NAME:" comment.
std::vector<TourStep> ReadTour(const std::string& path)
{
    std::ifstream in(path);
    std::vector<TourStep> steps;
    bool inWorld = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "await world") {
            inWorld = true;
            continue;
        }
        if (!inWorld)
            continue;
        const std::string marker = "# step ";
        if (line.rfind(marker, 0) == 0) {
            const size_t colon = line.find(':');
            steps.push_back({line.substr(marker.size(), colon - marker.size()), ""});
        } else if (!steps.empty() && !line.empty() && line[0] != '#' && line != "close") {
            steps.back().lines += line + "\n";
        }
    }
    return steps;
}

bool WindowOpen(const std::string& name)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (scripted::Shown(g) && name == g->GetName())
            return true;
    return false;
}

class DemoTourScript : public scripted::ScriptedClient {
protected:
    size_t Count(const Kind& kind, bool fromClient) const
    {
        size_t n = 0;
        if (fromClient) {
            for (const auto& m : scenario->Messages())
                n += m.connection == 'G' && kind.Matches(m.message);
        } else {
            for (const Bytes& m : testshard::demo::Sent(*world))
                n += kind.Matches(m);
        }
        return n;
    }

    // The ids of the game messages either side sent, for a failure message.
    std::string Kinds(bool fromClient) const
    {
        std::string out;
        char hex[8];
        if (fromClient) {
            for (const auto& m : scenario->Messages())
                if (m.connection == 'G' && !m.message.empty()) {
                    std::snprintf(hex, sizeof hex, " %02X", m.message[0]);
                    out += hex;
                }
        } else {
            for (const Bytes& m : testshard::demo::Sent(*world)) {
                std::snprintf(hex, sizeof hex, " %02X", m[0]);
                out += hex;
            }
        }
        return out;
    }

    std::unique_ptr<testshard::LoginScenario> scenario;
    std::shared_ptr<testshard::demo::World> world;
};

TEST_F(DemoTourScript, EveryStepIsAnsweredAndOpensItsWindow)
{
    const std::vector<TourStep> tour = ReadTour(std::string(TestSourceDir()) + "/../scripts/demo-tour.txt");
    ASSERT_GE(tour.size(), 10u);
    for (const TourStep& s : tour)
        ASSERT_TRUE(Table().count(s.name)) << "the tour's step '" << s.name << "' has no expectation here";

    testshard::LoginScenarioOptions options;
    world = testshard::demo::Configure(options);
    scenario = std::make_unique<testshard::LoginScenario>(options);
    ASSERT_TRUE(scenario->Start()) << scenario->LastError();
    PointAt(scenario->LoginPort());

    // Where each step started counting: the requests and answers of its kinds before it.
    struct Mark {
        size_t requests = 0, answers = 0;
    };
    std::vector<Mark> marks(tour.size());
    std::vector<std::string> failures;
    // A step is done when its request went out, its answer came back and its windows are as it
    // leaves them.
    const auto done = [&](size_t i) {
        const Expected& e = Table().at(tour[i].name);
        return (e.request.id < 0 || Count(e.request, true) > marks[i].requests) &&
               (e.answer.id < 0 || Count(e.answer, false) > marks[i].answers) &&
               (!e.open || WindowOpen(e.open)) && (!e.closed || !WindowOpen(e.closed));
    };

    std::vector<Step> steps = scripted::LogInSteps();
    steps.push_back({"selection", scripted::SelectionReady, [] { return "wait 2\n" + scripted::Enter(); }});
    for (size_t i = 0; i < tour.size(); ++i) {
        const auto ready =
            i == 0 ? std::function<bool()>([] { return CApp::InWorld() && WindowOpen("tips gump"); })
                   : std::function<bool()>([&, i] { return done(i - 1); });
        steps.push_back({tour[i].name, ready, [&, i] {
                             const Expected& e = Table().at(tour[i].name);
                             marks[i] = {Count(e.request, true), Count(e.answer, false)};
                             // The tip at entry is the one answer that comes before its step.
                             if (tour[i].name == "tip")
                                 marks[i].answers = 0;
                             return tour[i].lines;
                         }});
    }
    steps.push_back({"the last step answered", [&] { return done(tour.size() - 1); },
                     [] { return std::string("wait 2\nclose\n"); }});

    const auto road = Play(steps);
    scenario->Stop();
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " after\n"
                                  << road->played << scenario->LastError() << "\nthe client sent "
                                  << Kinds(true) << "\nthe world sent " << Kinds(false);
}

} // namespace demotour
