/*
 * Builds localized-text files in memory, alters chunks or bytes where a case needs it, and checks
 * what LanguageSection makes of them. A section description becomes chunks and then a whole image
 * through datakit, loadImage() reads it, and getStr() and getStrForFrame() show which texts
 * survived. Problems are told apart by counting lines in the test's log, which grows across
 * several loads within one test, so an expected count includes what earlier steps wrote. The
 * search for languages and folders goes through load() and files in the scratch installation.
 */
#include "language/LanguageSection.h"

#include "cshared/LanguageFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using datakit::IffChunk;
using datakit::SectionDescription;

std::u16string SectionText(const UnicodeString* s)
{
    // A missing object and a missing buffer both become "<null>", so a lost text cannot pass for
    // an empty one.
    return s && s->GetBuffer() ? std::u16string(s->GetBuffer()) : std::u16string(u"<null>");
}

SectionDescription SubtitleSection()
{
    SectionDescription s;
    s.name = "intro";
    s.texts = {u"first", u"second", u"third"};
    s.times = {{10, 20}, {21, 30}, {25, 40}};
    s.positions = {{1, 2}, {3, 4}, {5, 6}};
    s.colors = {{1, 2, 3}, {255, 0, 0}, {0, 0, 255}};
    s.fonts = {0, 1, 2};
    return s;
}

class LanguageSectionTest : public LanguageFixture {};

TEST_F(LanguageSectionTest, ReadsEveryTableOfASection)
{
    SectionDescription d = SubtitleSection();
    d.infoValue1 = 7;
    d.infoValue2 = -9;
    const Bytes image = datakit::SectionFile(d);
    LanguageSection s;
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "intro"));
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(s.fileName, "intro");
    EXPECT_EQ(s.languageCode, "enu");
    EXPECT_EQ(s.sectionName, "intro");
    EXPECT_EQ(s.characterSize, 1);
    EXPECT_EQ(s.infoValue1, 7);
    EXPECT_EQ(s.infoValue2, -9);
    EXPECT_EQ(s.getStringCount(), 3);
    EXPECT_EQ(SectionText(s.getStr(1, false)), u"second");
    // The components pack into one integer, the first in the highest byte: {1, 2, 3} gives
    // 0x010203.
    EXPECT_EQ(s.colors, (std::vector<int32_t>{0x010203, 0xFF0000, 0x0000FF}));
    EXPECT_EQ(s.fonts, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(s.positionsX, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(s.positionsY, (std::vector<int32_t>{2, 4, 6}));
    EXPECT_EQ(s.timeEnds, (std::vector<int32_t>{20, 30, 40}));
    EXPECT_FALSE(s.hasKeyRecords);
}

TEST_F(LanguageSectionTest, WideTextsAndHighBytesKeepTheirUnits)
{
    SectionDescription d;
    d.name = "chat";
    d.characterSize = 2;
    d.texts = {u"\u00E4\u4E2D", u""};
    Bytes image = datakit::SectionFile(d);
    LanguageSection s;
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "chat"));
    EXPECT_EQ(SectionText(s.getStr(0, false)), u"\u00E4\u4E2D");
    EXPECT_EQ(SectionText(s.getStr(1, false)), u"");

    d.characterSize = 1;
    // 0xE9 must become 0x00E9; going through a signed char would give 0xFFE9.
    d.texts = {u"\u00E9t\u00E9"}; // 8-bit bytes widen without sign
    image = datakit::SectionFile(d);
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "chat"));
    EXPECT_EQ(SectionText(s.getStr(0, false)), u"\u00E9t\u00E9");
}

TEST_F(LanguageSectionTest, LookUpsByNumberKeyAndFrame)
{
    SectionDescription d = SubtitleSection();
    Bytes image = datakit::SectionFile(d);
    LanguageSection s;
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "intro"));
    struct Frame {
        int time;
        int index;
    };
    // An end is inside its interval; overlapping intervals give the first.
    for (const Frame& f : {Frame{9, -1}, Frame{10, 0}, Frame{20, 0}, Frame{21, 1}, Frame{26, 1}, Frame{31, 2},
                           Frame{40, 2}, Frame{41, -1}}) {
        // Starts at a value no case expects, so the call must store an index itself, even the -1
        // of a miss. Frame 26 lies in both 21-30 and 25-40 and gives 1; frame 31 gives 2.
        int index = 99;
        const UnicodeString* text = s.getStrForFrame(f.time, index);
        EXPECT_EQ(index, f.index) << f.time;
        EXPECT_EQ(text != nullptr, f.index >= 0) << f.time;
    }
    EXPECT_EQ(s.getStr(3, true), nullptr);
    EXPECT_EQ(s.getStr(-1, true), nullptr);
    EXPECT_EQ(count("is NULL"), 0u);
    EXPECT_EQ(s.getStr(3, false), nullptr);
    EXPECT_EQ(count("given string number (3) out of range (0-2)"), 1u);
    // One failed lookup with logging on leaves this text twice, besides the range message.
    EXPECT_EQ(count("string number (3) is NULL !"), 2u);

    // With key records the number is a key: the first record holding it wins.
    d.keys = {{2, {5, 7}}, {0, {7}}, {1, {}}};
    image = datakit::SectionFile(d);
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "intro"));
    // Key 7 is in the first record, for string 2, and in the second, for string 0; record order
    // decides, so the third text comes back.
    EXPECT_EQ(SectionText(s.getStr(7, false)), u"third");
    EXPECT_EQ(SectionText(s.getStr(5, false)), u"third");
    // String 0 exists, but no record holds key 0, and the lookup does not fall back to positions.
    EXPECT_EQ(s.getStr(0, false), nullptr);
    EXPECT_EQ(count("LanguageSection::getStr:string number (0) is NULL !"), 1u);

    // No timing table.
    d = SubtitleSection();
    d.times.clear();
    image = datakit::SectionFile(d);
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "intro"));
    int index = 5;
    EXPECT_EQ(s.getStrForFrame(15, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(count("no frame timing information"), 1u);
}

TEST_F(LanguageSectionTest, MissingTextChunkLeavesNullSlots)
{
    SectionDescription d = SubtitleSection();
    std::vector<Bytes> chunks = datakit::SectionChunks(d);
    // With all four tables filled, TEXT is the fifth chunk; in the sections below that hold texts
    // alone it is at index 1.
    chunks.erase(chunks.begin() + 4); // TEXT
    const Bytes image = datakit::SectionFile(chunks);
    LanguageSection s;
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "intro"));
    int index = 0;
    EXPECT_EQ(s.getStrForFrame(15, index), nullptr);
    // Frame 15 still lies in the interval 10-20, so its index is found although the text is null;
    // a null result does not imply -1.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(s.getStr(0, false), nullptr);
    EXPECT_EQ(count("string number (0) is NULL !"), 2u);
    EXPECT_EQ(count("out of range"), 0u);
}

TEST_F(LanguageSectionTest, EightBitCountMismatchesAreWarningsAndKeepWhatFits)
{
    SectionDescription d;
    d.name = "gt_0000";
    d.texts = {u"a", u"b", u"c"};
    std::vector<Bytes> chunks = datakit::SectionChunks(d);
    // INFO still says three strings while TEXT carries two. With 8-bit texts the load goes on,
    // filling slots 0 and 1 and leaving slot 2 null; the same mismatch in 16-bit texts is refused,
    // as the WideText cases below expect.
    chunks[1] = datakit::SectionTextChunk({u"a", u"b"}, 1);
    Bytes image = datakit::SectionFile(chunks);
    LanguageSection s;
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "gt_0000"));
    EXPECT_EQ(SectionText(s.getStr(1, true)), u"b");
    EXPECT_EQ(s.getStr(2, true), nullptr);
    EXPECT_EQ(count("NOT ENOUGH DATA! Check string count."), 1u);

    chunks[1] = datakit::SectionTextChunk({u"a", u"b", u"c", u"d"}, 1);
    image = datakit::SectionFile(chunks);
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "gt_0000"));
    EXPECT_EQ(SectionText(s.getStr(2, true)), u"c");
    EXPECT_EQ(count("TOO MUCH DATA! Check string count."), 1u);
}

TEST_F(LanguageSectionTest, UnexpectedChunksAreSkippedAndKeysCutAtTheLimit)
{
    SectionDescription d;
    d.name = "chat";
    d.texts = {u"one"};
    // Keys 0 to 1004, five more than a record keeps. The first 1000 stay, so 999 is still found
    // and 1000 misses.
    std::vector<int32_t> keys(1005);
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = static_cast<int32_t>(i);
    d.keys = {{0, keys}};
    std::vector<Bytes> chunks = datakit::SectionChunks(d);
    chunks.insert(chunks.begin() + 1, IffChunk("ODDS", {1, 2, 3}));
    // A nested form is passed over as a whole: the two log lines expected below are for ODDS and
    // MORE, with none for the XXXX inside.
    chunks.insert(chunks.begin() + 2, datakit::IffForm("MORE", {IffChunk("XXXX", {})}));
    const Bytes image = datakit::SectionFile(chunks);
    LanguageSection s;
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "chat"));
    EXPECT_EQ(count("Ignoring Unexpected FORM or CHUNK."), 2u);
    ASSERT_EQ(s.keyRecords.size(), 1u);
    EXPECT_EQ(s.keyRecords[0].keys.size(), 1000u);
    EXPECT_EQ(SectionText(s.getStr(999, true)), u"one");
    EXPECT_EQ(s.getStr(1000, true), nullptr);
}

TEST_F(LanguageSectionTest, LongInfoTextsAreCut)
{
    SectionDescription d;
    d.name = std::string(600, 'n');
    d.texts = {u"x"};
    const Bytes image = datakit::SectionFile(d);
    LanguageSection s;
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "long"));
    // The cut applies to the stored name, not to the reading: the INFO fields after all 600
    // characters must still be found, or the load would fail.
    EXPECT_EQ(s.sectionName, std::string(511, 'n'));
}

// A four-zero-byte tag where the next chunk should start ends the reading, keeping what was read.
TEST_F(LanguageSectionTest, ZeroTagEndsTheReading)
{
    SectionDescription d;
    d.name = "gt_0000";
    d.texts = {u"kept"};
    std::vector<Bytes> chunks = datakit::SectionChunks(d);
    // Four bytes of tag and four of length. The FONT chunk behind them is well formed, so an empty
    // font list shows that reading stopped here.
    chunks.push_back(Bytes(8, 0));
    chunks.push_back(datakit::IffChunk("FONT", {9, 0, 0, 0}));
    const Bytes image = datakit::SectionFile(chunks);
    LanguageSection s;
    ASSERT_TRUE(s.loadImage(image.data(), image.size(), "gt_0000"));
    EXPECT_EQ(SectionText(s.getStr(0, true)), u"kept");
    EXPECT_TRUE(s.fonts.empty());
    EXPECT_EQ(count("Very Strange Error. Maybe Premature EOF?"), 1u);
}

// The image is a function, so it is built inside the test body rather than while the cases are
// being registered.
struct BadSectionCase {
    const char* name;
    std::function<Bytes()> image;
    const char* report; // in the log
};

// googletest finds this by argument-dependent lookup; without it the parameter would be printed as
// raw bytes.
void PrintTo(const BadSectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class LanguageSectionBad : public LanguageSectionTest, public testing::WithParamInterface<BadSectionCase> {};

// Damaged files are refused with a log line; the client is never ended.
TEST_P(LanguageSectionBad, IsRefusedWithoutEndingTheClient)
{
    const Bytes image = GetParam().image();
    LanguageSection s;
    EXPECT_FALSE(s.loadImage(image.data(), image.size(), "bad"));
    EXPECT_FALSE(s.loaded);
    // A refused load must leave nothing half read behind, even where the fault sits in a chunk
    // after TEXT, as in FontsExtra.
    EXPECT_EQ(s.getStringCount(), 0);
    EXPECT_EQ(s.getStr(0, true), nullptr);
    EXPECT_EQ(reports.fatals(), 0);
    EXPECT_NE(log().find(GetParam().report), std::string::npos) << log();
}

SectionDescription OneTextSection()
{
    SectionDescription d;
    d.name = "s";
    d.texts = {u"t"};
    return d;
}

// Lets a case edit the contents of INFO. The 8 bytes of tag and length are dropped first and
// IffChunk() writes them anew, so the chunk's length stays right and the fault lies in the
// contents alone.
Bytes OneTextWithInfo(const std::function<void(Bytes&)>& edit)
{
    std::vector<Bytes> chunks = datakit::SectionChunks(OneTextSection());
    Bytes info(chunks[0].begin() + 8, chunks[0].end());
    edit(info);
    chunks[0] = IffChunk("INFO", info);
    return datakit::SectionFile(chunks);
}

// Replaces chunk `index` of the one-text section.
Bytes OneTextWithChunk(size_t index, const Bytes& chunk)
{
    // The section has two chunks, INFO and TEXT, so index 2 is past the end and appends.
    std::vector<Bytes> chunks = datakit::SectionChunks(OneTextSection());
    if (index < chunks.size())
        chunks[index] = chunk;
    else
        chunks.push_back(chunk);
    return datakit::SectionFile(chunks);
}

// OneTextSection() in UTF-16 with the given TEXT chunk contents.
Bytes OneWideTextSection(const Bytes& text)
{
    SectionDescription d = OneTextSection();
    d.characterSize = 2;
    std::vector<Bytes> chunks = datakit::SectionChunks(d);
    chunks[1] = IffChunk("TEXT", text);
    return datakit::SectionFile(chunks);
}

// INFO of OneTextSection(): "enu\0", size, value, "s\0", value, count.
constexpr size_t INFO_SIZE_AT = 4;
// This is 18, and it shifts if the name "s" gets longer. Numbers are stored low byte first: the
// count is 1, so clearing its first byte gives 0, while the byte at + 3 set to 0x80 makes it
// negative and 0x7F makes it 0x7F000001, more strings than the file could hold.
constexpr size_t INFO_COUNT_AT = 4 + 4 + 4 + 2 + 4;

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageSectionBad,
    testing::Values(
        BadSectionCase{"Empty", [] { return Bytes{}; }, "LanguageSection::load: file 'bad' is empty."},
        BadSectionCase{"NotAForm",
                       [] {
                           return IffChunk("INFO", {1, 2, 3, 4});
                       },
                       "Cannot enter FORM 'DATA'"},
        BadSectionCase{"NoInfo", [] { return datakit::SectionFile({datakit::SectionTextChunk({u"t"}, 1)}); },
                       "Cannot enter CHUNK 'INFO'"},
        BadSectionCase{"InfoExtraData", [] { return OneTextWithInfo([](Bytes& b) { b.push_back(1); }); },
                       "Extra data in CHUNK INFO."},
        BadSectionCase{"InfoShort", [] { return OneTextWithInfo([](Bytes& b) { b.resize(b.size() - 2); }); },
                       "At end of CHUNK. Not enough data ?"},
        BadSectionCase{"CharacterSize3",
                       [] { return OneTextWithInfo([](Bytes& b) { b[INFO_SIZE_AT] = 3; }); },
                       "Illegal character size."},
        BadSectionCase{"CountZero", [] { return OneTextWithInfo([](Bytes& b) { b[INFO_COUNT_AT] = 0; }); },
                       "stringCount <= 0."},
        BadSectionCase{"CountNegative",
                       [] { return OneTextWithInfo([](Bytes& b) { b[INFO_COUNT_AT + 3] = 0x80; }); },
                       "stringCount <= 0."},
        BadSectionCase{"CountHuge",
                       [] { return OneTextWithInfo([](Bytes& b) { b[INFO_COUNT_AT + 3] = 0x7F; }); },
                       "stringCount larger than the file."},
        BadSectionCase{"WideTextOddLength",
                       [] {
                           // The text and its terminator take four bytes; the fifth is half a
                           // character.
                           return OneWideTextSection({'t', 0, 0, 0, 9});
                       },
                       "TOO MUCH DATA! Check string count."},
        BadSectionCase{"WideTextShort",
                       [] {
                           return OneWideTextSection({'t', 0});
                       },
                       "NOT ENOUGH DATA! Check string count."},
        BadSectionCase{"ColorsShort",
                       [] {
                           // Two 32-bit numbers, where one string needs three color components.
                           return OneTextWithChunk(2, IffChunk("COLR", {1, 0, 0, 0, 2, 0, 0, 0}));
                       },
                       "At end of CHUNK. Not enough data ?"},
        BadSectionCase{"FontsExtra",
                       [] {
                           return OneTextWithChunk(2, IffChunk("FONT", {1, 0, 0, 0, 2, 0, 0, 0}));
                       },
                       "extra data in CHUNK"},
        BadSectionCase{"KeyCountHuge",
                       [] {
                           // String number 0, then a key count of 0x7FFFFFFF with no keys behind
                           // it. Such a count is refused, unlike the 1005 real keys above, which
                           // are cut.
                           return OneTextWithChunk(2, IffChunk("TKEY", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}));
                       },
                       "Key count out of range."},
        BadSectionCase{"KeyCountNegative",
                       [] {
                           return OneTextWithChunk(2, IffChunk("TKEY", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
                       },
                       "Key count out of range."},
        BadSectionCase{"ChunkPastItsForm",
                       [] {
                           Bytes b = OneTextWithChunk(2, IffChunk("TIME", {1, 0, 0, 0, 2, 0, 0, 0}));
                           // The file ends with this chunk, 8 bytes of header and 8 of contents,
                           // so size - 16 is its start and + 7 the low byte of its length, stored
                           // high byte first. The length goes from 8 to 64.
                           b[b.size() - 16 + 7] = 0x40; // the TIME chunk's length
                           return b;
                       },
                       "does not fit in its parent."}),
    [](const testing::TestParamInfo<BadSectionCase>& info) { return std::string(info.param.name); });

// Every prefix of a good file, and every byte of it overwritten: loaded or refused, never a read
// outside the image (the sanitizer build watches), never the end of the client.
TEST_F(LanguageSectionTest, TruncatedOrDamagedFilesAreSafe)
{
    SectionDescription d = SubtitleSection();
    d.keys = {{0, {1, 2}}, {1, {3}}, {2, {}}};
    const Bytes whole = datakit::SectionFile(d);
    for (size_t n = 0; n < whole.size(); ++n) {
        // A copy of exactly n bytes, so a read past the cut leaves the allocation and the
        // sanitizer can notice it.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        LanguageSection s;
        // Cuts that fall between two chunks must fail too, although the chunks before them are
        // complete.
        EXPECT_FALSE(s.loadImage(cut.data(), cut.size(), "cut")) << n;
    }
    int loaded = 0;
    for (size_t at = 0; at < whole.size(); ++at) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
            Bytes damaged = whole;
            damaged[at] = value;
            LanguageSection s;
            if (s.loadImage(damaged.data(), damaged.size(), "damaged")) {
                ++loaded;
                int index = 0;
                // Runs from one below the first number to one past the last, overstepping both
                // ends.
                for (int n = -1; n <= s.getStringCount(); ++n) {
                    s.getStr(n, true);
                    s.getStrForFrame(n * 10, index);
                }
            }
        }
    }
    EXPECT_GT(loaded, 0); // damage inside texts and numbers still reads
    EXPECT_EQ(reports.fatals(), 0);
}

TEST_F(LanguageSectionTest, LoadTriesEachLanguageAndFolder)
{
    put("language/intro.enu", datakit::SectionFile(SubtitleSection()));
    SectionDescription german = SubtitleSection();
    german.code = "deu";
    german.texts = {u"erste", u"zweite", u"dritte"};
    put("intro.deu", datakit::SectionFile(german));

    LanguageSection s;
    // The third argument true holds the search to the requested code; with false it goes on to the
    // fourth and then the fifth.
    ASSERT_TRUE(s.load("intro", "deu", true, "fra", "enu"));
    EXPECT_EQ(s.languageCode, "deu");
    ASSERT_TRUE(s.load("intro", "fra", false, "deu", "enu")); // the user's language comes next
    EXPECT_EQ(s.languageCode, "deu");
    ASSERT_TRUE(s.load("intro", "fra", false, "jpn", "enu")); // then the default, inside "language"
    EXPECT_EQ(s.languageCode, "enu");
    // German and English files exist, but a strict request for French may not use them. The count
    // of 1 also shows that the fallbacks above logged no failure.
    EXPECT_FALSE(s.load("intro", "fra", true, "deu", "enu"));
    EXPECT_EQ(count("LanguageSection::load: cannot load from file 'intro'."), 1u);
    // A code that cannot be part of a file name is never tried.
    put("language/intro./x", datakit::SectionFile(SubtitleSection()));
    // The file just written sits where the code "/x" would lead, so without the check it could be
    // loaded.
    EXPECT_FALSE(s.load("intro", "/x", true, nullptr, nullptr));
    EXPECT_FALSE(s.load("intro", "..", true, nullptr, nullptr));
}

TEST(LanguageCodeSafety, OnlyLettersNameFiles)
{
    // Two and four letters pass as well, so a length of three is not required.
    for (const char* good : {"enu", "DEU", "fr", "enuX"})
        EXPECT_TRUE(IsSafeLanguageCode(good)) << good;
    for (const char* bad : {"", "..", "e/u", "e\\u", "1nu", "en."})
        EXPECT_FALSE(IsSafeLanguageCode(bad)) << bad;
    EXPECT_FALSE(IsSafeLanguageCode(nullptr));
}

} // namespace
