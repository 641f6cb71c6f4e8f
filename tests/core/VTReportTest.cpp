/*
 * Checks the report facility, the monochrome screen and the debug trace by what they leave behind:
 * log files, stderr text, screen cells, and the exits and boxes a recorder collects. The
 * facility's state is process-wide, so the fixture resets it around a test and points it at a
 * fresh directory. With the recorder in place a fatal report returns to its caller, and its
 * effects can be checked in the same process. The tests that need a real end of the process drop
 * the recorder inside a child and look at its exit code and stderr.
 */
#include "core/VTReport.h"
#include "ReportRecorder.h"
#include "core/DebugTrace.h"
#include "core/ExitHandlers.h"
#include "core/MonochromeMonitor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class VTReportTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array, not
        // a pointer to a literal.
        char pattern[] = "/tmp/vtreport-XXXXXX";
        dir = mkdtemp(pattern);
        VTReport::reset();
        VTReport::setLogDirectory(dir);
        VTReport::setInstanceIndex(0);
        VTReport::setEchoToStderr(false);
    }
    void TearDown() override
    {
        VTReport::reset();
        VTReport::setLogDirectory("");
        VTReport::setInstanceIndex(0);
        fs::remove_all(dir);
    }

    // Reads a whole file of the test's directory. A file that does not exist gives an empty
    // string, so a later find() yields npos. Several tests read the log before stop(), which works
    // only while a report reaches the file at once.
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir + "/" + name);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    std::string dir;
    // Must be declared before the two references below, which bind to its vectors. googletest
    // builds a new fixture object per test, so both vectors start out empty.
    ReportRecorder reports;
    std::vector<int>& exits = reports.exits;
    std::vector<std::pair<std::string, std::string>>& boxes = reports.boxes;
};

// The log is compared whole, so an added, lost or reordered line fails here. print() adds no
// caption, and stop() writes its own line before the file closes.
TEST_F(VTReportTest, StartCreatesTheLogAndEveryReportLandsInIt)
{
    VTReport::start();
    VTReport::error("bad %s %d\n", "thing", 7);
    VTReport::print("plain\n");
    VTReport::stop();
    const std::string path = dir + "/VTReport0.log";
    EXPECT_EQ(read("VTReport0.log"), "VTReport::message: VTReport: created file '" + path +
                                         "' for writing.\n"
                                         "VTReport::message: VTReport: starting up...\n"
                                         "VTReport::message: VTReport: started.\n"
                                         "VTReport::error: bad thing 7\n"
                                         "plain\n"
                                         "VTReport::message: VTReport: stopping...\n");
    EXPECT_TRUE(MonochromeMonitor::state().isCleared());
}

// The recorder's exit returns, so fatal() also comes back with 0 and the loop can go on.
// lastText() and the box text exclude the caption, which the box receives separately and the log
// puts in front.
TEST_F(VTReportTest, OnlyFatalShowsABoxAndEndsTheProcessWithAFailureCode)
{
    using Report = int (*)(const char*, ...);
    struct {
        Report report;
        const char* caption;
        bool ends;
    } cases[] = {
        {VTReport::fatal, "VTReport::fatal: ", true},
        {VTReport::error, "VTReport::error: ", false},
        {VTReport::warning, "VTReport::warning: ", false},
        {VTReport::message, "VTReport::message: ", false},
        {VTReport::print, "", false},
    };
    VTReport::start();
    for (const auto& c : cases) {
        exits.clear();
        boxes.clear();
        EXPECT_EQ(c.report("text %d", 1), 0);
        EXPECT_STREQ(VTReport::lastText(), "text 1");
        ASSERT_EQ(exits.size(), c.ends ? 1u : 0u) << c.caption;
        ASSERT_EQ(boxes.size(), c.ends ? 1u : 0u) << c.caption;
        if (c.ends) {
            EXPECT_NE(exits[0], 0);
            EXPECT_EQ(boxes[0].first, "text 1");
            EXPECT_EQ(boxes[0].second, c.caption);
        }
        EXPECT_NE(read("VTReport0.log").find(std::string(c.caption) + "text 1"), std::string::npos)
            << c.caption;
    }
}

// The limit covers the formatted text without its caption: of 3000 characters 2047 remain, and the
// log's last line holds the 17 of "VTReport::fatal: " on top of them. No start() is needed, as the
// report itself starts the facility.
TEST_F(VTReportTest, LongTextIsCutTo2047Characters)
{
    const std::string longText(3000, 'x');
    VTReport::fatal("%s", longText.c_str());
    EXPECT_EQ(std::string(VTReport::lastText()), std::string(2047, 'x'));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first.size(), 2047u);
    const std::string line = "\nVTReport::fatal: " + std::string(2047, 'x');
    const std::string log = read("VTReport0.log");
    // Without this guard a short log would make the subtraction below wrap around, and substr()
    // would throw.
    ASSERT_GT(log.size(), line.size());
    EXPECT_EQ(log.substr(log.size() - line.size()), line);
    EXPECT_EQ(exits, std::vector<int>{VTReport::FATAL_EXIT_CODE});
}

// A fatal report ends the process through exit(), whose clean-up joins the threads the process's
// modules hold (a running client's music thread, its timers). A child forked from this process
// has none of its threads and would wait for them forever, so the death cases run in a child
// started afresh from the test binary.
void InAFreshChild()
{
    // EXPECT_EXIT reads the flag when it is reached, so this call has to come first. googletest
    // restores its flags after a test, so a death test has to call it for itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

TEST_F(VTReportTest, WithoutAnInjectedExitAFatalReportEndsTheProcessWithAFailureCode)
{
    // SetServices(nullptr) runs inside the child, where it takes the recorder away and lets the
    // report really exit. The recorder in the parent process stays as it was.
    InAFreshChild();
    EXPECT_EXIT(
        {
            VTReport::SetServices(nullptr);
            VTReport::fatal("cannot go on\n");
        },
        testing::ExitedWithCode(VTReport::FATAL_EXIT_CODE), "");
    EXPECT_NE(VTReport::FATAL_EXIT_CODE, 0);
}

namespace vtreportexit {
// A module state made on first use, which exit() destroys before its own exit list runs.
struct LateState {
    int value = 42;
    // Zeroing the value marks the state as destroyed, to tell a shutdown that came too late from
    // one that saw 42.
    ~LateState() { value = 0; }
};
LateState& Late()
{
    static LateState late;
    return late;
}
} // namespace vtreportexit

TEST_F(VTReportTest, AFatalReportRunsTheShutdownsWhileTheStatesTheyUseAreAlive)
{
    // The state is made before the shutdown is registered, and the shutdown reads it again while
    // the process ends. Seeing 42 on the child's stderr means fatal() ran the registered shutdowns
    // before exit() began to destroy static objects.
    InAFreshChild();
    EXPECT_EXIT(
        {
            vtreportexit::Late();
            ExitHandlers::Register(
                "late", [] { std::fprintf(stderr, "the shutdown saw %d\n", vtreportexit::Late().value); });
            VTReport::SetServices(nullptr);
            VTReport::fatal("cannot go on\n");
        },
        testing::ExitedWithCode(VTReport::FATAL_EXIT_CODE), "the shutdown saw 42");
}

TEST_F(VTReportTest, AReportBeforeStartStartsTheFacility)
{
    // The report is not lost: the facility starts, warns that it had to, and then writes the
    // report, in that order.
    VTReport::warning("early\n");
    EXPECT_STREQ(VTReport::lastText(), "early\n");
    const std::string log = read("VTReport0.log");
    const auto started = log.find("VTReport::message: VTReport: started.\n");
    const auto hadTo = log.find("VTReport::warning: VTReport::outputText: had to call 'start'\n");
    const auto early = log.find("VTReport::warning: early\n");
    ASSERT_NE(started, std::string::npos);
    ASSERT_NE(hadTo, std::string::npos);
    ASSERT_NE(early, std::string::npos);
    EXPECT_LT(started, hadTo);
    EXPECT_LT(hadTo, early);
}

// The first late report opens the errata file and brings the "had to call 'start'" warning; the
// second follows it directly, so the warning counts once. Both files carry index 1, which is set
// before start() because the index is part of the file name.
TEST_F(VTReportTest, ReportsAfterStopGoToOneErrataFileOfTheInstance)
{
    VTReport::setInstanceIndex(1);
    VTReport::start();
    VTReport::stop();
    VTReport::error("late one\n");
    VTReport::error("late two\n");
    VTReport::stop(); // the errata file stays open: the facility is already stopped
    VTReport::start();
    const std::string log = read("VTReport1.log");
    EXPECT_EQ(log.find("late"), std::string::npos);
    const std::string errata = read("VTErrata1.log");
    EXPECT_NE(errata.find("created file '" + dir + "/VTErrata1.log'"), std::string::npos);
    EXPECT_NE(errata.find("late one\nVTReport::error: late two\n"), std::string::npos);
    EXPECT_NE(errata.find("VTReport::stop: already stopped!\n"), std::string::npos);
    size_t count = 0;
    for (auto at = errata.find("had to call 'start'"); at != std::string::npos;
         at = errata.find("had to call 'start'", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(fs::exists(dir + "/VTErrata0.log"));
    EXPECT_EQ(VTReport::getInstanceIndex(), 1);
}

// The first stop() finds nothing running, and its warning starts the facility as an early report
// does. That is why the start() after it is told "already started!", and why the last stop() has
// something to stop.
TEST_F(VTReportTest, RepeatedStartAndStopOnlyWarn)
{
    VTReport::stop();
    VTReport::start();
    VTReport::stop();
    EXPECT_TRUE(exits.empty());
    const std::string log = read("VTReport0.log");
    EXPECT_NE(log.find("VTReport::warning: VTReport::stop: not started!\n"), std::string::npos);
    EXPECT_NE(log.find("VTReport::warning: VTReport::start: already started!\n"), std::string::npos);
    EXPECT_NE(log.find("VTReport: stopping...\n"), std::string::npos);
}

TEST_F(VTReportTest, AnUnwritableLogDirectoryOnlyWarns)
{
    VTReport::setLogDirectory(dir + "/missing");
    // No log file can be opened here, so stderr is the one place to see the reports. Capturing
    // begins before start() because the warning comes from there.
    VTReport::setEchoToStderr(true);
    testing::internal::CaptureStderr();
    VTReport::start();
    VTReport::error("still reported\n");
    const std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        echoed.find("VTReport::warning: VTReport: cannot open file '" + dir + "/missing/VTReport0.log'"),
        std::string::npos);
    EXPECT_NE(echoed.find("VTReport::error: still reported\n"), std::string::npos);
    EXPECT_TRUE(exits.empty());
}

// The terminal gets the reports of its level and graver ones; the log file gets every report.
TEST_F(VTReportTest, TheTerminalShowsTheReportsOfItsLevelAndTheLogKeepsAll)
{
    const struct {
        const char* asked; // the variable's text
        bool valid;
        const char* shown; // one letter a report: e error, w warning, m message, p print
    } cases[] = {
        {"none", true, ""},    {"errors", true, "e"}, {"WARNINGS", true, "ew"}, {"messages", true, "ewm"},
        {"all", true, "ewmp"}, {"loud", false, "ew"}, {"", false, "ew"},
    };
    for (const auto& c : cases) {
        VTReport::reset();
        // The level is preset because a text that is not recognised leaves it alone: "loud"
        // returns false and the terminal still shows "ew". Upper case is accepted, as "WARNINGS"
        // shows.
        VTReport::TerminalLevel level = VTReport::TERMINAL_WARNINGS;
        EXPECT_EQ(VTReport::ParseTerminalLevel(c.asked, level), c.valid) << c.asked;
        VTReport::setTerminalLevel(level);
        VTReport::start();
        testing::internal::CaptureStderr();
        VTReport::error("e-report\n");
        VTReport::warning("w-report\n");
        VTReport::message("m-report\n");
        VTReport::print("p-report\n");
        const std::string echoed = testing::internal::GetCapturedStderr();
        std::string shown;
        for (char k : std::string("ewmp"))
            if (echoed.find(std::string(1, k) + "-report") != std::string::npos)
                shown += k;
        EXPECT_EQ(shown, c.shown) << c.asked;
        const std::string log = read("VTReport0.log");
        for (char k : std::string("ewmp"))
            EXPECT_NE(log.find(std::string(1, k) + "-report"), std::string::npos) << c.asked << " " << k;
    }
    // Starts from a level other than the one preset above, so a default written on failure would
    // be noticed.
    VTReport::TerminalLevel unchanged = VTReport::TERMINAL_ERRORS;
    EXPECT_FALSE(VTReport::ParseTerminalLevel(nullptr, unchanged));
    EXPECT_EQ(unchanged, VTReport::TERMINAL_ERRORS);
    VTReport::setEchoToStderr(false);
}

void OutputText(const char* caption, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VTReport::outputText(caption, format, args);
    va_end(args);
}

// With both arguments null even lastText() keeps its old value. A caption alone is written and
// leaves an empty last text; a format alone is written without a caption. The last two calls
// therefore join into the single line "caption: n=3".
TEST_F(VTReportTest, OutputTextWithNeitherCaptionNorFormatDoesNothing)
{
    VTReport::start();
    VTReport::message("before\n");
    OutputText(nullptr, nullptr);
    EXPECT_STREQ(VTReport::lastText(), "before\n");
    OutputText("caption: ", nullptr);
    EXPECT_STREQ(VTReport::lastText(), "");
    OutputText(nullptr, "n=%d\n", 3);
    EXPECT_NE(read("VTReport0.log").find("before\ncaption: n=3\n"), std::string::npos);
}

TEST(MonochromeMonitor, FullScreenScrollsInMode2AndWrapsInMode1)
{
    for (int mode : {1, 2}) {
        MonochromeMonitor screen;
        screen.clear();
        screen.mode(mode);
        for (int i = 0; i < 2000; ++i)
            screen.putchar(static_cast<char>('a' + (i / 80) % 26)); // line n holds one letter
        screen.putchar('!');
        if (mode == 2) {
            EXPECT_EQ(screen.line(), 24);
            EXPECT_EQ(screen.character(24, 0), '!');
            EXPECT_EQ(screen.character(24, 1), ' ');
            EXPECT_EQ(screen.character(0, 0), 'b'); // the first line scrolled away
            EXPECT_EQ(screen.character(23, 79), 'y');
        } else {
            EXPECT_EQ(screen.line(), 0);
            EXPECT_EQ(screen.character(0, 0), '!');
            EXPECT_EQ(screen.character(0, 1), 'a');
            EXPECT_EQ(screen.character(24, 79), 'y');
        }
        EXPECT_EQ(screen.column(), 1);
        EXPECT_EQ(screen.attribute(0, 0), MonochromeMonitor::ATTRIBUTE);
    }
}

// The first clear() also sends the cursor home, so 'a' lands in the first cell. A newline goes to
// column 0 of the next line.
TEST(MonochromeMonitor, NewlineAndOneTimeClear)
{
    MonochromeMonitor screen;
    screen.putchar('x');
    screen.clear();
    EXPECT_EQ(screen.character(0, 0), ' ');
    EXPECT_EQ(screen.line(), 0);
    EXPECT_EQ(screen.column(), 0);
    screen.putchar('a');
    screen.putchar('\n');
    screen.putchar('b');
    EXPECT_EQ(screen.character(1, 0), 'b');
    screen.clear(); // only the first clear empties the screen
    EXPECT_EQ(screen.character(0, 0), 'a');
}

namespace reporttest {

// The trace sink is a plain function, so what it receives is kept here.
struct State {
    std::vector<std::string> traces;
};

State& state()
{
    static State s;
    return s;
}

} // namespace reporttest

// The limit includes the prefix: "f(1): " takes 6 of the 255 characters and leaves 249 for the
// rest. The sink stores a copy of each line, and it is removed before the checks because it would
// otherwise stay set for later tests.
TEST(DebugTrace, FormatsAndCutsTo255Characters)
{
    reporttest::state().traces.clear();
    SetDebugTraceSink([](const char* line) { reporttest::state().traces.push_back(line); });
    DebugTrace("CItemPropManager", 389, "ItemProp Todo: 2 pending, 3 in list");
    DebugTrace("f", 1, std::string(400, 'z').c_str());
    SetDebugTraceSink(nullptr);
    ASSERT_EQ(reporttest::state().traces.size(), 2u);
    EXPECT_EQ(reporttest::state().traces[0], "CItemPropManager(389): ItemProp Todo: 2 pending, 3 in list\n");
    EXPECT_EQ(reporttest::state().traces[1].size(), 255u);
    EXPECT_EQ(reporttest::state().traces[1].substr(0, 6), "f(1): ");
}

} // namespace
