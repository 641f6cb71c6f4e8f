// The journal: its 100-line window and the views that show it, the journal file's bytes in both
// modes and where it may land, system lines, and the text filters.
#include "SpeechFixture.h"

#include "core/PathSafety.h"
#include "gumps/TextFilters.h"

#include <filesystem>

namespace {

// Drives the text manager through its static calls and checks the journal in memory, the views
// told of its changes and the bytes that reach the journal file. File tests set the options first,
// add lines, then close the file before reading it back. The remaining tests run the word filter
// and the folder-name rule on plain strings, without the window fixture.
class Journal : public SpeechFixture {};

// Keeps a bare pointer into the journal, so the manager has to move it through SetTopLine when the
// entry it points to is dropped. With no line chosen yet, the first change selects the newest
// entry.
class FakeView : public JournalView {
public:
    const JournalEntry* TopLine() override { return top; }
    void SetTopLine(const JournalEntry* e) override { top = e; }
    void JournalChanged() override
    {
        ++changes;
        if (!top && !TextManager::Journal().empty())
            top = &TextManager::Journal().back();
    }
    const JournalEntry* top = nullptr;
    int changes = 0;
};

TEST_F(Journal, TheHundredAndFirstLineDropsTheOldestAndMovesAViewShowingIt)
{
    FakeView view;
    TextManager::AddView(&view);
    TextManager::AddJournalEntryAscii("line 0", 5);
    view.top = &TextManager::Journal().front();
    for (int i = 1; i < 100; ++i)
        TextManager::AddJournalEntryAscii("line " + std::to_string(i), 5);
    EXPECT_EQ(TextManager::Journal().size(), 100u);
    EXPECT_EQ(view.top->text, "line 0");
    TextManager::AddJournalEntry(u"line 100", 7);
    EXPECT_EQ(TextManager::Journal().size(), 100u);
    EXPECT_EQ(TextManager::Journal().front().text, "line 1");
    EXPECT_EQ(view.top, &TextManager::Journal().front());
    EXPECT_TRUE(TextManager::Journal().back().unicode);
    // One notice for each line added: 1 + 99 + 1.
    EXPECT_EQ(view.changes, 101);
    // The view is a local and dies before the text manager is shut down in TearDown, so it must be
    // taken off the list here.
    TextManager::RemoveView(&view);
}

TEST_F(Journal, SuppressedLinesAreNotJournaled)
{
    TextManager::SetJournalSuppressed(true);
    TextManager::AddJournalEntryAscii("hidden", 0);
    TextManager::AddJournalEntry(u"hidden", 0);
    TextManager::SetJournalSuppressed(false);
    // Still empty after suppression ends: hidden lines are discarded, not held back for later.
    EXPECT_TRUE(TextManager::Journal().empty());
    TextManager::AddJournalEntryAscii("shown", 0);
    EXPECT_EQ(lastJournal(), "shown");
}

TEST_F(Journal, ASystemMessageNeedsItsFont)
{
    EXPECT_EQ(TextManager::SystemMessage(0, 20, "no such font"), nullptr);
    EXPECT_TRUE(TextManager::Journal().empty());
    CBarkGump* label = TextManager::SystemMessage(33, 3, "Welcome");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(lastJournal(), "Welcome");
    EXPECT_EQ(TextManager::Journal().back().hue, 33);
    EXPECT_EQ(label->GetX(), 0);
    // The bottom edge is fixed at 435 and the top follows from the height, so a label 15 high
    // starts at 420.
    EXPECT_EQ(label->GetY() + label->height, 480 - 45);
}

// One line and the exact file content it must give. The name becomes part of the test's name, so
// it has to be unique and made of letters, digits and underscores.
struct FileCase {
    const char* name;
    bool unicodeMode;
    bool unicodeLine;
    std::u16string line;
    Bytes bytes;
};

class JournalFile : public SpeechFixture, public testing::WithParamInterface<FileCase> {};

TEST_P(JournalFile, WritesTheLineBytes)
{
    const FileCase& c = GetParam();
    Options::state().SaveJournal = 1;
    Options::state().JournalSaveFile = user + "journal.txt";
    Options::state().JournalSaveUnicode = c.unicodeMode;
    if (c.unicodeLine)
        TextManager::SaveJournalLineUnicode(c.line);
    else
        TextManager::SaveJournalLine(std::string(c.line.begin(), c.line.end()));
    // Closing comes before reading, so that everything written has reached the file.
    TextManager::CloseJournalFile();
    const std::string got = readFile(user + "journal.txt");
    EXPECT_EQ(Bytes(got.begin(), got.end()), c.bytes);
}

// In UTF-16 mode each unit goes low byte first (0x4E2D becomes 2D 4E), no byte order mark is
// written, and a line ends with LF and then CR. The 8-bit mode ends with LF alone and leaves out
// characters above 127. The last case guards against sign extension: 0xFF must widen to FF 00, not
// FF FF.
INSTANTIATE_TEST_SUITE_P(
    Modes, JournalFile,
    testing::Values(
        FileCase{"ascii_in_8bit", false, false, u"Hi", {'H', 'i', '\n'}},
        FileCase{"ascii_in_utf16", true, false, u"Hi", {0x48, 0, 0x69, 0, 0x0A, 0, 0x0D, 0}},
        FileCase{
            "wide_in_utf16", true, true, u"A\u00E9\u4E2D", {0x41, 0, 0xE9, 0, 0x2D, 0x4E, 0x0A, 0, 0x0D, 0}},
        FileCase{"wide_in_8bit_drops_above_127", false, true, u"a\u00E9b\u4E2Dc", {'a', 'b', 'c', '\n'}},
        FileCase{"empty_in_utf16", true, true, u"", {0x0A, 0, 0x0D, 0}},
        FileCase{"high_byte_widened", true, false, u"\u00FF", {0xFF, 0, 0x0A, 0, 0x0D, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Journal, TheFileIsAppendedOnlyWhileSavingIsOn)
{
    writeFile(user + "journal.txt", "kept\n");
    Options::state().JournalSaveFile = user + "journal.txt";
    Options::state().SaveJournal = 0;
    TextManager::AddJournalEntryAscii("not written", 0);
    Options::state().SaveJournal = 1;
    TextManager::AddJournalEntryAscii("first", 0);
    // Saving is switched off and on with no close in between, so the option has to be consulted
    // for every line.
    Options::state().SaveJournal = 0;
    TextManager::AddJournalEntryAscii("off again", 0);
    Options::state().SaveJournal = 1;
    TextManager::AddJournalEntry(u"second", 0);
    TextManager::CloseJournalFile();
    EXPECT_EQ(readFile(user + "journal.txt"), "kept\nfirst\nsecond\n");
}

// The configured name is the player's own choice of file, wherever it is.
TEST_F(Journal, TheConfiguredFileIsWrittenWhereItIsNamed)
{
    const std::string elsewhere = root + "/logs/";
    std::filesystem::create_directories(elsewhere);
    Options::state().SaveJournal = 1;
    Options::state().JournalSaveFile = elsewhere + "day one.txt";
    TextManager::AddJournalEntryAscii("there", 0);
    TextManager::CloseJournalFile();
    EXPECT_EQ(readFile(elsewhere + "day one.txt"), "there\n");
    EXPECT_FALSE(std::filesystem::exists(user + "day one.txt"));
}

// --- filters -------------------------------------------------------------------------------------

struct FilterCase {
    std::vector<std::u16string> words;
    std::u16string text;
    std::u16string filtered;
};

class ObsceneFilter : public testing::TestWithParam<FilterCase> {
protected:
    // The word list is shared state and this fixture doesn't derive from SpeechFixture, so it
    // clears the list itself.
    void TearDown() override { WordLists::state() = WordLists::State(); }
};

TEST_P(ObsceneFilter, ReplacesEveryMatchByItsCharacterCode)
{
    const FilterCase& c = GetParam();
    WordLists::state().ObsceneWords = c.words;
    std::u16string wide = c.text;
    FilterObsceneTextUnicode(wide);
    EXPECT_EQ(wide, c.filtered);
    // The 8-bit form agrees wherever the text is 8-bit.
    if (std::all_of(c.text.begin(), c.text.end(), [](char16_t u) { return u < 256; })) {
        // Narrowing loses nothing here, as the condition above admits only units below 256.
        std::string narrow(c.text.begin(), c.text.end());
        FilterObsceneText(narrow);
        EXPECT_EQ(std::u16string(narrow.begin(), narrow.end()), c.filtered);
    }
}

// Matching ignores case, but the sign depends on the actual letter: 'a' gives * and 'A' gives #.
// An empty word in the list matches nothing. Matches don't overlap, so "xxx" loses two letters and
// keeps the third, and letters already masked by "bad" aren't masked again by "ad".
INSTANTIATE_TEST_SUITE_P(Words, ObsceneFilter,
                         testing::Values(FilterCase{{u"ass"}, u"Class", u"Cl*$$"},
                                         FilterCase{{u"ass"}, u"ASS and ass", u"#** and *$$"},
                                         FilterCase{{u"bad"}, u"bad,bad", u"!*#,!*#"},
                                         FilterCase{{u"", u"xx"}, u"xxx", u"@@x"},
                                         FilterCase{{u"word"}, u"nothing here", u"nothing here"},
                                         FilterCase{{u"bad", u"ad"}, u"bad", u"!*#"}));

TEST(PathComponents, FolderNamesFollowTheSeparatorRule)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Dots and slashes split the name, and once it is split each non-empty piece is followed by
    // one underscore: "a..b" gives a_ and b_. Leading separators add nothing, so "../x" becomes
    // "x_", and a name of dots alone comes out empty. A space inside a name stays, while one at
    // the end becomes an underscore.
    for (const Case& c :
         {Case{"Bob ", "Bob_"}, Case{"a..b", "a_b_"}, Case{"...", ""}, Case{"Mr.Smith", "Mr_Smith_"},
          Case{"Keep Me", "Keep Me"}, Case{"../x", "x_"}, Case{"a/b\\c", "a_b_c_"}}) {
        std::string name = c.in;
        SanitizePathComponent(name);
        EXPECT_EQ(name, c.out) << c.in;
    }
}

} // namespace
