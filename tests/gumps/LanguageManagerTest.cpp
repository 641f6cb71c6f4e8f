/*
 * Exercises choosing the user language, looking up texts by id, filling tokens in them, and
 * reading language lists and section files. The manager keeps its state in statics, so the fixture
 * resets it around each test. A test normally writes its files first and then calls start(),
 * because start-up reads the language list, the text files and the needed sections from what is
 * there at that moment. Results are checked through lookups and by counting reported messages, and
 * damaged input must end without a fatal report.
 */
#include "gumps/LanguageManager.h"

#include "cshared/LanguageFixture.h"
#include "datakit/CreationData.h"
#include "datakit/LanguageFormats.h"
#include "datakit/OptionsData.h"
#include "language/LanguageSection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using datakit::DemoTextIds;
using datakit::IffChunk;
using datakit::LanguageRecord;
using datakit::SectionDescription;
using datakit::TextRecord;

// A null buffer has to be turned into an empty string here, because constructing a std::u16string
// from a null pointer is undefined.
std::u16string UnitsOf(const UnicodeString& s)
{
    return s.GetBuffer() ? std::u16string(s.GetBuffer()) : std::u16string();
}

// The output string starts with old contents, so a lookup that left them in place would show up as
// "previous" and not pass for an empty text. A quiet value of 1 gives an empty result for a
// missing id, and other values give the error text.
std::u16string LookUpText(uint32_t id, int quiet = 0)
{
    UnicodeString out(u"previous");
    return UnitsOf(LanguageManager::getString(out, id, 0, quiet));
}

class LanguageManagerTest : public LanguageFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the manager is reset, and TearDown undoes the two in
        // the opposite order, so the manager's state is dropped while the fixture is still up.
        LanguageFixture::SetUp();
        LanguageManager::reset();
    }
    void TearDown() override
    {
        LanguageManager::reset();
        LanguageFixture::TearDown();
    }

    // The demo files are built in memory and then written out one by one. This must come before
    // start(), which reads them.
    void installDemo()
    {
        datakit::Installation inst;
        datakit::AddLanguageDemoData(inst);
        for (const auto& [name, bytes] : inst.files())
            put(name, bytes);
    }

    // Starts with LANG set to `locale` (empty: no locale variable at all).
    void start(const std::string& locale)
    {
        // Start-up asks this function for environment variables instead of reading the real
        // environment, so the machine's own locale cannot change a result. The locale is captured
        // by value, which keeps the returned pointer valid for as long as the function object
        // exists. Names other than LANG give null.
        LanguageManager::startup([locale](const char* name) -> const char* {
            return std::string(name) == "LANG" && !locale.empty() ? locale.c_str() : nullptr;
        });
    }

    // Must run before start(), because the configured language is weighed during start-up.
    void configure(const std::string& userLanguage)
    {
        writeFile(user + "vt.cfg", "UserLanguageCodeString=" + userLanguage + "\r\n");
    }
};

// How the user language is chosen and what it gives: configuration over the desktop's language,
// a language without a record falls back to English with a warning, a language without its own
// text file reads the English texts under its own name.
TEST_F(LanguageManagerTest, ChoosesTheUserLanguage)
{
    // The code is the string the manager reports, in the case the configuration used, while name
    // and number come from the matching language record. The greeting shows which text file won,
    // and warned tells whether the unsupported-language message is expected.
    struct Case {
        const char* what;
        const char* locale;
        const char* configured; // null: no line
        bool withCodeList;
        const char* code;
        const char* name;
        int32_t number;
        const char16_t* greeting;
        bool warned;
    };
    // For example, "deutsch" is cut to "deu", which matches the German record with number 49. The
    // C locale was looked up before that, so the warning is still expected. A configured "../"
    // matches no record and gives English even though the desktop is German: the desktop's
    // language is not a second choice.
    const Case cases[] = {
        {"desktop German", "de_DE.UTF-8", nullptr, true, "deu", "German", 49, u"Willkommen", false},
        {"French, no French texts", "fr_FR", nullptr, true, "fra", "French", 33, u"Welcome", false},
        {"configuration wins", "fr_FR", "deu", true, "deu", "German", 49, u"Willkommen", false},
        // The desktop's language is looked up first, and warned about, before the configuration.
        {"configuration any case", "C", "DEU", true, "DEU", "German", 49, u"Willkommen", true},
        {"configuration cut to three", "C", "deutsch", true, "deu", "German", 49, u"Willkommen", true},
        {"no desktop language", "", nullptr, true, "enu", "English", 101, u"Welcome", true},
        {"C locale", "C", nullptr, true, "enu", "English", 101, u"Welcome", true},
        {"unlisted language", "ko_KR", nullptr, true, "enu", "English", 101, u"Welcome", true},
        {"configured nonsense", "de_DE", "../", true, "enu", "English", 101, u"Welcome", true},
        {"no code list", "de_DE", nullptr, false, "enu", "English", 101, u"Welcome", true},
        {"English listed too", "en_US", nullptr, true, "enu", "English", 101, u"Welcome", false},
    };
    // Each case builds its own installation and configuration, so a removed code list or a
    // configured language does not reach the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(install);
        std::filesystem::remove(user + "vt.cfg");
        installDemo();
        if (!c.withCodeList)
            std::filesystem::remove(install + "language/langcode.iff");
        if (c.configured)
            configure(c.configured);
        // The warning is counted exactly, so reports of the previous case must be cleared first.
        VTReport::reset();
        // The file manager is restarted once this case's files are in place, and before the
        // manager's start-up looks for them.
        FileManager::shutdown();
        FileManager::startup();
        // A start on a manager that is already started changes nothing. Without this reset, the
        // later cases would all see the first case's language.
        LanguageManager::reset();

        start(c.locale);
        EXPECT_TRUE(LanguageManager::isStarted());
        EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), c.code);
        ASSERT_NE(LanguageManager::getUserLanguage(), nullptr);
        // Compared without regard to case, because a configured "DEU" keeps its capitals in the
        // code string but selects the record "deu".
        EXPECT_STRCASEEQ(LanguageManager::getUserLanguage()->code, c.code);
        EXPECT_STREQ(LanguageManager::getLanguageName(), c.name);
        // A null code asks for the number of the user language.
        EXPECT_EQ(LanguageManager::getLanguageNumber(nullptr), c.number);
        EXPECT_EQ(LookUpText(DemoTextIds::GREETING), c.greeting);
        EXPECT_EQ(count("Your O.S. is currently running in a language not supported"), c.warned ? 1u : 0u);
        EXPECT_EQ(reports.fatals(), 0);
    }
}

// A start after a shutdown in the same process (the client started again) takes the language of
// its own desktop, not the one the earlier start chose.
TEST_F(LanguageManagerTest, AStartAfterAShutdownChoosesAfresh)
{
    installDemo();
    FileManager::shutdown();
    FileManager::startup();
    start("de_DE.UTF-8");
    ASSERT_STREQ(LanguageManager::getUserLanguageCodeString(), "deu");
    // The shutdown is what lets the second start choose again; without it that start would be
    // ignored and "deu" would stay.
    LanguageManager::shutdown();
    start("en_US.UTF-8");
    EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), "enu");
}

// getString: the user language over English id by id, and the error texts of a missing id.
// The client looks for a section's file in the installation folder first and in its "language"
// folder after, with a warning for each file not found on the way: the demo's sections lie where
// the first look finds them.
TEST_F(LanguageManagerTest, TheDemoSectionsLieWhereTheClientLooksFirst)
{
    // This looks at the generated file set in memory and writes nothing to disk. The expected keys
    // carry no folder, so "intro.enu" counts and "language/intro.enu" would not.
    datakit::Installation inst;
    datakit::AddLanguageDemoData(inst);
    datakit::AddOptionsDemoData(inst);
    datakit::AddCreationDemoData(inst);
    for (const char* section :
         {"intro", "tooltips", "optnvtnx", "options", "professn", "citytext", "chat", "gt_0000", "gt_1010",
          "gt_2000", "gt_2310", "gt_2400", "gt_4000", "gt_5000", "gt_5400"})
        EXPECT_EQ(inst.files().count(std::string(section) + ".enu"), 1u) << section;
}

TEST_F(LanguageManagerTest, ResolvesTextsWithFallbacks)
{
    installDemo();
    start("de_DE");
    struct Case {
        uint32_t id;
        int quiet;
        const char16_t* expected;
    };
    // With German chosen, an id found in the German texts gives those, and an id found in the
    // English ones alone gives English. An id in neither gives the error text, with the id printed
    // unsigned: 4000000000 does not come out negative.
    const Case cases[] = {
        {DemoTextIds::GREETING, 0, u"Willkommen"},
        {DemoTextIds::ENGLISH_ONLY, 0, u"Only in English"},
        {DemoTextIds::ACCENTED, 0, u"Caf\u00E9 \u20AC"},
        {DemoTextIds::FIRST_SKILL, 0, u"Fertigkeit Archery"},
        {DemoTextIds::FIRST_SKILL + 1, 0, u"Baking"},
        {DemoTextIds::GREETING, 1, u"Willkommen"},
        {999, 1, u""},
        {999, 0, u"Error (DuvuZozuvo) : StringId Not Found : 999"},
        {999, 2, u"Error (DuvuZozuvo) : StringId Not Found : 999"}, // only exactly 1 is quiet
        {4000000000u, 0, u"Error (DuvuZozuvo) : StringId Not Found : 4000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookUpText(c.id, c.quiet), c.expected) << c.id << " quiet " << c.quiet;

    // The skill names are taken once at start-up, in the user language where it has them.
    EXPECT_EQ(std::u16string(LanguageManager::getSkillName(0)), u"Fertigkeit Archery");
    EXPECT_EQ(std::u16string(LanguageManager::getSkillName(1)), u"Baking");
    EXPECT_EQ(std::u16string(LanguageManager::getSkillName(51)), u"Alchemy");
    // The names run from index 0 to 51. An index on either side of that range gives null, not an
    // error text, so callers have to check.
    EXPECT_EQ(LanguageManager::getSkillName(52), nullptr);
    EXPECT_EQ(LanguageManager::getSkillName(-1), nullptr);
}

// The arguments are one tab-delimited string and may be null. The id appears in the out-of-range
// messages alone and does not select the text. Text and arguments are bare pointers, so what they
// point to must outlive the tests.
struct TokenCase {
    const char* what;
    const char16_t* text;
    const char16_t* arguments;
    uint32_t id;
    std::u16string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << c.what;
}

class LanguageTokens : public LanguageManagerTest, public testing::WithParamInterface<TokenCase> {};

// The text is filled in place. An out-of-range token replaces the whole text with the error: "~3~
// and more" with two arguments leaves nothing of " and more". A text id that is in range but
// missing puts its error where the token stood and keeps the surroundings.
TEST_P(LanguageTokens, FillsTheText)
{
    installDemo();
    start("en_US");
    const TokenCase& c = GetParam();
    UnicodeString text(c.text);
    LanguageManager::formatWithArguments(text, c.arguments, c.id);
    EXPECT_EQ(UnitsOf(text), c.expected);
}

// Numbers are joined by tabs with none at the end: a count of 3 gives "1", tab, "2", tab, "3".
std::u16string TabbedNumbers(int count)
{
    std::u16string s;
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            s += u'\t';
        for (char ch : std::to_string(i))
            s += static_cast<char16_t>(ch);
    }
    return s;
}

// One argument more than the 32 that are told apart, so argument 32 takes the rest of the string,
// its tab included. Both constants live at namespace scope because the cases keep pointers into
// them.
const std::u16string MANY_ARGUMENTS = TabbedNumbers(33);
const std::u16string LONG_TEXT = std::u16string(600, u'a');

// A tab ends an argument rather than separating two. "Bob" with a trailing tab is therefore one
// argument and ~2~ is out of range, a lone tab is one empty argument, and "a", two tabs and "c"
// make three. Text ids 500000 and 1999999 are accepted, while 42 and 2000000 are refused. A text
// brought in by a token is inserted as it stands, so its own tokens remain visible. The id
// 4294967295 is shown as a signed 32-bit number, hence -1. The case names become test names, so
// they hold letters alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageTokens,
    testing::Values(
        TokenCase{"NamedTokens", u"~1_NAME~ has ~2_N~ items", u"Bob\t5", 7, u"Bob has 5 items"},
        TokenCase{"AdjacentTokens", u"~1~~2~", u"a\tb", 7, u"ab"},
        TokenCase{"ArgumentNamesAText", u"You learn ~1_SKILL~.", u"#1044060", 7, u"You learn Archery."},
        TokenCase{"TokenNamesAText", u"~#500000~!", u"x", 7, u"Welcome!"},
        TokenCase{"NamedTextIsNotFilledAgain", u"~#500003~", u"x", 7, u"~#500000~, ~1_NAME~!"},
        TokenCase{"TokenNamesAMissingText", u"[~#1999999~]", u"x", 7,
                  u"[Error (DuvuZozuvo) : StringId Not Found : 1999999]"},
        TokenCase{"EscapedTilde", u"a\\~b ~1~", u"x", 7, u"a\\~b x"},
        TokenCase{"EmptyArgumentsKeepTokens", u"keep ~1~", u"", 7, u"keep ~1~"},
        TokenCase{"NullArgumentsKeepTokens", u"keep ~1~", nullptr, 7, u"keep ~1~"},
        TokenCase{"PlusIsSkipped", u"~+2~", u"a\tb", 7, u"b"},
        TokenCase{"TrailingTabAddsNothing", u"~2~", u"Bob\t", 12,
                  u"Error (TID): Token Out of Range : 2 : 12"},
        TokenCase{"TwoTabsGiveAnEmptyArgument", u"[~2~][~3~]", u"a\t\tc", 7, u"[][c]"},
        TokenCase{"LoneTabIsOneEmptyArgument", u"[~1~]", u"\t", 7, u"[]"},
        TokenCase{"LastArgumentKeepsTheRest", u"~32~", MANY_ARGUMENTS.c_str(), 7, u"32\t33"},
        TokenCase{"UnclosedTokenTakesTheRest", u"x ~1 and more", u"a", 7, u"x a"},
        TokenCase{"TextReadToItsLimit", LONG_TEXT.c_str(), u"a", 7, std::u16string(511, u'a')},
        TokenCase{"ArgumentAboveCount", u"~3~ and more", u"a\tb", 123,
                  u"Error (TID): Token Out of Range : 3 : 123"},
        TokenCase{"ArgumentZero", u"~0~", u"a", 9, u"Error (TID): Token Out of Range : 0 : 9"},
        TokenCase{"ArgumentNegative", u"~-1~", u"a", 9, u"Error (TID): Token Out of Range : -1 : 9"},
        TokenCase{"TextIdBelowRange", u"~#42~", u"a", 9, u"Error (TID): Token Out of Range : 42 : 9"},
        TokenCase{"TextIdAboveRange", u"~#2000000~", u"a", 9,
                  u"Error (TID): Token Out of Range : 2000000 : 9"},
        TokenCase{"ArgumentTextIdOutOfRange", u"~1~", u"#42", 9,
                  u"Error (TID): Provided Token Out of Range : 42 : 9"},
        TokenCase{"IdShownSigned", u"~2~", u"a", 4294967295u, u"Error (TID): Token Out of Range : 2 : -1"}),
    [](const testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.what); });

TEST_F(LanguageManagerTest, TextFilesAreReadWithBounds)
{
    // No files are installed, so start-up reports the missing text file and carries on with no
    // texts. The records below are then loaded straight from memory.
    start("en_US");
    EXPECT_EQ(count("LanguageManager::Preload() Error: Couldn't open data file (cliloc.enu)!"), 1u);
    EXPECT_EQ(LookUpText(500000), u"Error (DuvuZozuvo) : StringId Not Found : 500000");

    const std::string longText(5000, 'x');
    const Bytes file = datakit::TextIdFile({{1, "one"}, {2, ""}, {3, longText}, {1, "uno"}});
    // The result counts the records read, not the distinct ids: id 1 occurs twice, so four records
    // leave three texts.
    EXPECT_EQ(LanguageManager::PreloadImage(file.data(), file.size(), "t"), 4u);
    EXPECT_EQ(LookUpText(1), u"uno"); // a later record of an id replaces the earlier one
    EXPECT_EQ(LookUpText(2), u"");    // an empty text is a text
    EXPECT_EQ(LookUpText(3), std::u16string(LanguageManager::MAX_TEXT_BYTES, u'x'));
    EXPECT_EQ(count("LanguageManager::Preload() Error: data size exceeds buffer length!"), 1u);

    // Every prefix keeps exactly the records that are whole in it.
    const Bytes small = datakit::TextIdFile({{10, "ab"}, {11, "cde"}, {12, "f"}});
    // The file starts with 6 bytes, and each record takes 7 bytes plus its text: 7 + 2 = 9, 7 + 3
    // = 10 and 7 + 1 = 8. The records therefore end at bytes 15, 25 and 33.
    const size_t ends[] = {6 + 9, 6 + 9 + 10, 6 + 9 + 10 + 8};
    for (size_t n = 0; n <= small.size(); ++n) {
        // Loading adds to the texts already held, so without the reset id 12 could still be there
        // from an earlier round.
        LanguageManager::reset();
        size_t whole = 0;
        // A prefix of 24 bytes, for example, reaches past 15 but not to 25, so one record is
        // whole.
        for (size_t end : ends)
            whole += end <= n ? 1 : 0;
        EXPECT_EQ(LanguageManager::PreloadImage(small.data(), n, "cut"), whole) << n;
        // The quiet lookup gives an empty text for a missing id. Id 12 is in the last record, so
        // it appears once all three are whole.
        EXPECT_EQ(LookUpText(12, 1), whole == 3 ? u"f" : u"") << n;
    }
    EXPECT_EQ(reports.fatals(), 0);
}

TEST_F(LanguageManagerTest, ReadsTheLanguageList)
{
    // Good records stand between and after the bad chunks, so the test also shows that skipping
    // one chunk does not end the reading.
    std::vector<Bytes> chunks{
        datakit::LanguageCodeChunk({"ITA", 39, "Italian", "Italy"}),
        IffChunk("JUNK", {1, 2, 3}),
        datakit::LanguageCodeChunk({"kor", 0x123F, "Korean", "Korea"}), // a low byte '?' means 0
        datakit::LanguageCodeChunk({"xxx", 7, std::string(1100, 'n'), "Nowhere"}),
        datakit::LanguageCodeChunk({"shr", 8, "Short", "US"}), // a last string needs four bytes left
        datakit::LanguageCodeChunk({"deu", 49, "German", "Germany"}),
    };
    put("langcode.iff", datakit::LanguageCodeFile(chunks));
    start("de_DE");
    EXPECT_EQ(count("Ignoring Unexpected FORM or CHUNK."), 1u);
    EXPECT_EQ(count("Ignoring Unusually large CHUNK CODE."), 1u);
    EXPECT_EQ(count("LanguageManager::loadLanguageCodes: loaded language codes."), 1u);
    struct Number {
        const char* code;
        int32_t number;
    };
    // Codes match in any case. "xxx" and "shr" were left out while reading, so they give 101, the
    // same as the unlisted "zzz". "kor" is listed, and its 0 comes from the low byte 0x3F of
    // 0x123F.
    for (const Number& n : {Number{"ita", 39}, Number{"ITA", 39}, Number{"kor", 0}, Number{"deu", 49},
                            Number{"xxx", 101}, Number{"shr", 101}, Number{"enu", 101}, Number{"zzz", 101}})
        EXPECT_EQ(LanguageManager::getLanguageNumber(n.code), n.number) << n.code;
    EXPECT_STREQ(LanguageManager::getUserLanguageCodeString(), "deu");
    // The default extension stays English although the user language is German.
    EXPECT_STREQ(LanguageManager::getDefaultFileExtension(), "enu");
    EXPECT_EQ(reports.fatals(), 0);
}

// A damaged list keeps the built-in English record and whatever it read before the damage.
TEST_F(LanguageManagerTest, DamagedLanguageListsAreSafe)
{
    start("");
    const Bytes whole = datakit::LanguageCodeFile(
        std::vector<LanguageRecord>{{"deu", 49, "German", "Germany"}, {"fra", 33, "French", "France"}});
    // Each byte in turn is overwritten with 0x00 and with 0xFF, which covers tags, lengths and
    // strings alike, and the list is also cut off before that byte. The manager is not reset in
    // between, so all these readings work on the same set of records.
    for (size_t at = 0; at < whole.size(); ++at) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF)}) {
            Bytes damaged = whole;
            damaged[at] = value;
            LanguageManager::readLanguageCodes(damaged.data(), damaged.size(), "damaged");
        }
        LanguageManager::readLanguageCodes(whole.data(), at, "cut");
    }
    EXPECT_EQ(LanguageManager::getLanguageNumber("enu"), 101);
    EXPECT_EQ(reports.fatals(), 0);
}

// The list knows German and French, but the one section on disk is English. With French as the
// user language, sections can be had through the fallback alone until a test adds a French file.
class LanguageManagerSections : public LanguageManagerTest {
protected:
    void SetUp() override
    {
        LanguageManagerTest::SetUp();
        put("language/langcode.iff", datakit::LanguageCodeFile(std::vector<LanguageRecord>{
                                         {"deu", 49, "German", "Germany"}, {"fra", 33, "French", "France"}}));
        put("language/intro.enu", section("intro", "enu", u"hello"));
        start("fr_FR");
    }

    // Makes a section with a single text at index 0. The language code is stored inside the file,
    // so it has to be given as well as the file name's extension.
    static Bytes section(const std::string& name, const std::string& code, const std::u16string& text)
    {
        SectionDescription d;
        d.name = name;
        d.code = code;
        d.texts = {text};
        return datakit::SectionFile(d);
    }

    // A null section or a missing text gives a marker string, so a failed load shows as a failed
    // comparison and not as a crash.
    static std::u16string first(const LanguageSection* s)
    {
        const UnicodeString* text = s ? s->getStr(0, true) : nullptr;
        return text ? std::u16string(text->GetBuffer()) : u"<none>";
    }
};

TEST_F(LanguageManagerSections, StartUpLoadsTheSectionsItNeeds)
{
    // "intro" for French came from the English file at start-up.
    const LanguageSection* intro = LanguageManager::findLoadedSection("intro", "fra", "intro", false);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->languageCode, "enu");
    // The last argument asks for the exact language and rules out the English fallback that
    // answered the lookup above.
    EXPECT_EQ(LanguageManager::findLoadedSection("intro", "fra", "intro", true), nullptr);
    // Section name, language code and file name all match without regard to case.
    EXPECT_EQ(LanguageManager::findLoadedSection("INTRO", "ENU", "Intro", true), intro);
    EXPECT_EQ(count("LanguageSection::load: cannot load from file 'gt_0000'."), 1u);
    EXPECT_EQ(reports.fatals(), 0);
}

// The last three arguments of loadSection ask to force a fresh read, to report a section that is
// not found, and to accept the exact language alone.
TEST_F(LanguageManagerSections, FallsBackToEnglishUnlessExact)
{
    const LanguageSection* any = LanguageManager::loadSection("intro", "deu", "intro", false, false, false);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(first(any), u"hello");
    EXPECT_EQ(LanguageManager::loadSection("intro", "deu", "intro", false, false, true), nullptr);
    EXPECT_EQ(LanguageManager::loadSection("nothing", "deu", "nothing", false, true, false), nullptr);
    // The message names the user language "fra", although "deu" was asked for.
    EXPECT_EQ(count("LanguageManager::loadSection: no section <nothing> found for language <fra> in file "
                    "<nothing>."),
              1u);
    EXPECT_EQ(reports.fatals(), 0);
}

TEST_F(LanguageManagerSections, LoadedSectionsAreNotReadAgainUnlessForced)
{
    const LanguageSection* intro = LanguageManager::loadSection("intro", "fra", "intro", false, false, false);
    ASSERT_NE(intro, nullptr);
    // Found under the default language, without touching the file.
    std::filesystem::remove(install + "language/intro.enu");
    EXPECT_EQ(LanguageManager::loadSection("intro", "deu", "intro", false, false, false), intro);
    // An exact request succeeds here because the section in memory is itself English.
    EXPECT_EQ(LanguageManager::loadSection("intro", "enu", "intro", false, false, true), intro);

    // The new file has no effect until a load is forced. From then on lookups return the section
    // which that load gave.
    put("language/intro.enu", section("intro", "enu", u"hello again"));
    const LanguageSection* again = LanguageManager::loadSection("intro", "fra", "intro", true, false, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(first(again), u"hello again");
    EXPECT_EQ(count("LanguageManager::loadSection: forcing load of section 'intro' from file 'intro'"), 1u);
    EXPECT_EQ(LanguageManager::findLoadedSection("intro", "enu", "intro", true), again);

    // The English section does not satisfy an exact request for French, so this file is read.
    // Afterwards a request that allows the fallback also prefers the French section.
    put("intro.fra", section("intro", "fra", u"bonjour"));
    const LanguageSection* french = LanguageManager::loadSection("intro", "fra", "intro", false, false, true);
    EXPECT_EQ(first(french), u"bonjour");
    EXPECT_EQ(LanguageManager::loadSection("intro", "fra", "intro", false, false, false), french);
}

TEST_F(LanguageManagerSections, ShutdownDropsLanguagesAndSections)
{
    ASSERT_NE(LanguageManager::getUserLanguage(), nullptr);
    // A second start changes nothing.
    put("language/langcode.iff", datakit::LanguageCodeFile(std::vector<LanguageRecord>{}));
    // The list on disk is now empty and the desktop is German, yet French stays: a started manager
    // ignores both.
    start("de_DE");
    EXPECT_STREQ(LanguageManager::getUserLanguage()->name.c_str(), "French");

    LanguageManager::shutdown();
    EXPECT_FALSE(LanguageManager::isStarted());
    EXPECT_EQ(LanguageManager::getUserLanguage(), nullptr);
    // With no user language left, a null code gives 0, while a code that is no longer listed gives
    // 101.
    EXPECT_EQ(LanguageManager::getLanguageNumber(nullptr), 0);
    EXPECT_EQ(LanguageManager::getLanguageNumber("fra"), 101);
    EXPECT_EQ(reports.fatals(), 0);
}

} // namespace
