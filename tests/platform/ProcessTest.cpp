/*
 * Checks how other programs are started and which addresses may be handed to the system to open.
 * StartProcess() takes an argument list and returns a process id for WaitProcess(), which gives
 * the exit code; a start that fails returns -1 with a message. Programs are run without a shell,
 * so arguments keep their exact text. OpenUrl() accepts only what IsOpenableUrl() allows.
 */
#include "TempDir.h"

#include "platform/Process.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

class ProcessTest : public TempDirTest {};

TEST_F(ProcessTest, ArgumentsReachTheProgramLiterally)
{
    // Shell metacharacters in arguments must not run anything: each argument is one file name.
    // A shell would create the marker in the current folder.
    const std::string marker = "vt_injected_" + std::to_string(::getpid());
    const std::vector<std::string> names = {"a;touch " + marker,
                                            "$(touch " + marker + ")",
                                            "`touch " + marker + "`",
                                            "*",
                                            "x y",
                                            "'q'\"",
                                            "|more>",
                                            "&&"};
    // touch creates one file per argument, which makes the arguments it received visible as file
    // names. The "--" ends its options.
    std::vector<std::string> argv = {"touch", "--"};
    for (const std::string& n : names)
        argv.push_back(path(n));
    std::string error;
    const pid_t pid = StartProcess(argv, &error);
    ASSERT_GT(pid, 0) << error;
    EXPECT_EQ(WaitProcess(pid), 0);
    for (const std::string& n : names)
        EXPECT_TRUE(std::filesystem::exists(path(n))) << n;
    EXPECT_FALSE(std::filesystem::exists(marker));
    // The exact count also catches extra files in the folder, which the checks by name would miss.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), long(names.size()));
}

TEST_F(ProcessTest, ExitCodeAndStartFailures)
{
    std::string error;
    const pid_t pid = StartProcess({"false"}, &error);
    ASSERT_GT(pid, 0) << error;
    EXPECT_EQ(WaitProcess(pid), 1);

    // A program that can't be found is reported by the start itself, not later as an exit code, so
    // there is no process to wait for.
    EXPECT_EQ(StartProcess({"vt-no-such-program-here"}, &error), -1);
    EXPECT_NE(error.find("vt-no-such-program-here"), std::string::npos);
    // Without a first argument, or with an empty one, there is no program to name.
    EXPECT_EQ(StartProcess({}, &error), -1);
    EXPECT_EQ(StartProcess({""}, &error), -1);
    EXPECT_FALSE(LaunchDetached({"vt-no-such-program-here"}, &error));
}

TEST(OpenUrl, OnlyWebAddressesAreOpened)
{
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme may be in either case but must stand at the very start and be followed by
    // something. A space or line break anywhere refuses the address, and a leading "-" can't pass
    // as an option.
    const Case cases[] = {
        {"http://example.invalid/", true},
        {"https://example.invalid/a?b=c&d=e", true},
        {"HTTPS://example.invalid", true},
        {"http://", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.invalid/", false},
        {"mailto:someone@example.invalid", false},
        {"-http://example.invalid", false},
        {"/usr/bin/xterm", false},
        {"http://example.invalid/a b", false},
        {"http://example.invalid/\n--help", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
    std::string error;
    EXPECT_FALSE(OpenUrl("file:///etc/passwd", &error));
    // The word tells an address turned down by the rule from a program that failed to start.
    EXPECT_NE(error.find("refused"), std::string::npos);
}

} // namespace
