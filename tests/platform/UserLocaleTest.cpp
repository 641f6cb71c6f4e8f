#include "FakeEnv.h"

#include "platform/UserLocale.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(UserLocale, LanguageAbbreviationFromTheLocaleVariables)
{
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "deu"},
        {{{"LANG", "de_AT.UTF-8"}}, "dea"},
        {{{"LANG", "de"}}, "deu"},    // no territory: the main form
        {{{"LANG", "de_BR"}}, "deu"}, // an unlisted territory: the main form
        {{{"LANG", "en_GB.ISO-8859-1"}}, "eng"},
        {{{"LANG", "EN_us"}}, "enu"}, // letters without case
        {{{"LANG", "pt_BR@latin"}}, "ptb"},
        {{{"LANG", "ja_JP.eucJP"}}, "jpn"},
        {{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "de_DE"}}, "fra"},
        {{{"LC_MESSAGES", "it_IT"}, {"LANG", "de_DE"}}, "ita"},
        {{{"LC_ALL", ""}, {"LANG", "ko_KR"}}, "kor"}, // an empty variable counts as unset
        {{{"LANG", "C"}}, ""},
        {{{"LANG", "POSIX"}}, ""},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "xx_YY"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopLanguageAbbreviation(FakeEnv(c.env)), c.expected) << c.expected;
}

// The start-up's language and the front end's rating button read one setting: a desktop that
// names no language the table knows gives the setting's default.
TEST(UserLocale, TheLanguageSettingIsTheAbbreviationOrTheDefault)
{
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const Case cases[] = {
        {{{"LANG", "de_AT.UTF-8"}}, "dea"},
        {{{"LANG", "C"}}, "default"},
        {{{"LANG", "xx_YY"}}, "default"},
        {{}, "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopLanguageSetting(FakeEnv(c.env)), c.expected) << c.expected;
}

} // namespace
