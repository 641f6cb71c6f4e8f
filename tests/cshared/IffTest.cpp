/*
 * Builds IFF images in memory and walks them with the Iff reader, checking values, positions,
 * depth and error texts. Small helpers assemble chunks and forms, and single bytes are then
 * changed to make damaged images. Errors go through VTReport to a recorder, so a fatal one returns
 * to the reader's caller and the test can go on to check the result. The table of bad images runs
 * twice, with errors fatal and not fatal. A final loop walks randomly damaged copies and checks
 * that the position stays within the image.
 */
#include "iff/Iff.h"
#include "ReportRecorder.h"
#include "core/VTReport.h"
#include "datakit/LanguageFormats.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A chunk is a 4-byte tag, a 4-byte length with the high byte first, and the data. Odd data is
// followed by a pad byte that the chunk's own length leaves out.
Bytes Chunk(const char* tag, const Bytes& data)
{
    return datakit::IffChunk(tag, data);
}

// A form's length counts its 4-byte type and its children: a form around one chunk of 4 bytes has
// length 4 + 8 + 4 = 16 and takes 24 bytes in all.
Bytes Form(const char* type, std::initializer_list<Bytes> children)
{
    return datakit::IffForm(type, children);
}

// The extra byte copied is the terminating zero, which readString() needs to find inside the
// chunk.
Bytes Str(const std::string& s)
{
    return Bytes(s.c_str(), s.c_str() + s.size() + 1);
}

// Joins the parts without padding, so it serves for strings inside one chunk as well as for bytes
// placed after a finished form.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

constexpr IffTag DATA = MakeIffTag('D', 'A', 'T', 'A');
constexpr IffTag LANG = MakeIffTag('L', 'A', 'N', 'G');
constexpr IffTag CODE = MakeIffTag('C', 'O', 'D', 'E');
constexpr IffTag NUMS = MakeIffTag('N', 'U', 'M', 'S');
constexpr IffTag TAIL = MakeIffTag('T', 'A', 'I', 'L');

// A language file: FORM DATA { FORM LANG { CODE "en" "fr", NUMS 258 } TAIL (odd length) }.
Bytes LanguageFile()
{
    // The three strings take 9 bytes, so CODE is padded just as TAIL is. The whole image comes to
    // 66 bytes: 12 for the outer header and type, 42 for LANG and 12 for TAIL.
    return Form("DATA", {Form("LANG", {Chunk("CODE", Cat({Str("en"), Str("fr"), Str("de")})),
                                       Chunk("NUMS", {0, 0, 1, 2})}),
                         Chunk("TAIL", {1, 2, 3})});
}

// Fatal reports are recorded through the message box and do not end the test.
class IffTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The directory does not exist, so no log is written and VTReport merely warns. The tests
        // read the boxes and lastText() instead.
        VTReport::setLogDirectory("/nonexistent-log-folder");
        VTReport::setEchoToStderr(false);
    }
    void TearDown() override
    {
        VTReport::reset();
        VTReport::setLogDirectory("");
    }

    ReportRecorder reports;
};

TEST_F(IffTest, WalksNestedFormsAndChunks)
{
    const Bytes image = LanguageFile();
    Iff iff(image.data(), image.size());
    EXPECT_EQ(iff.getCurrentTag(), IFF_TAG_FORM);
    EXPECT_TRUE(iff.isForm(DATA));
    EXPECT_FALSE(iff.isForm(LANG));
    ASSERT_TRUE(iff.enterForm(DATA));
    // Tag 0 accepts a form of any type. Chunks have no such wildcard: isChunk(0) is false and
    // enterChunk(0) is an error.
    ASSERT_TRUE(iff.enterForm(0));
    EXPECT_TRUE(iff.isChunk(CODE));
    EXPECT_FALSE(iff.isChunk(0));
    ASSERT_TRUE(iff.enterChunk(CODE));
    EXPECT_EQ(iff.charsLeft(), 9u);
    char code[8];
    ASSERT_TRUE(iff.readString(code, sizeof code));
    EXPECT_STREQ(code, "en");
    ASSERT_TRUE(iff.readString(code, sizeof code));
    EXPECT_STREQ(code, "fr");
    EXPECT_EQ(iff.charsLeft(), 3u); // "de" is there but shorter than the 4 bytes a read needs
    EXPECT_FALSE(iff.atEndOfForm());
    // With false the unread bytes are dropped silently; with true, as for NUMS below, leftover
    // data is an error.
    ASSERT_TRUE(iff.exitChunk(CODE, false)); // skips the rest and the pad byte
    ASSERT_TRUE(iff.enterChunk(NUMS));
    EXPECT_EQ(iff.readInt32(true), 258);
    // True while still inside the chunk: the test looks at the innermost entry entered, here NUMS
    // with its 4 bytes read.
    EXPECT_TRUE(iff.atEndOfForm());
    ASSERT_TRUE(iff.exitChunk(NUMS, true));
    EXPECT_TRUE(iff.atEndOfForm());
    ASSERT_TRUE(iff.exitForm(LANG));
    // The sibling after a FORM can be entered directly.
    const size_t tailStart = iff.getPosition();
    ASSERT_TRUE(iff.enterChunk(TAIL));
    ASSERT_TRUE(iff.exitChunk(TAIL, false));
    // TAIL takes 12 bytes: 8 of header, 3 of data and 1 of padding.
    EXPECT_EQ(iff.getPosition(), tailStart + 9 + 3);
    EXPECT_TRUE(iff.atEndOfForm());
    ASSERT_TRUE(iff.exitForm(DATA));
    EXPECT_EQ(iff.getPosition(), image.size());
    EXPECT_EQ(iff.getDepth(), 0);
    EXPECT_TRUE(reports.boxes.empty());
    EXPECT_EQ(reports.fatals(), 0);
}

TEST_F(IffTest, ReadsIntegersInBothByteOrders)
{
    // The same four bytes are read twice. High byte first they give 1 * 256 + 2 = 258; low byte
    // first they give 1 * 65536 + 2 * 16777216 = 33619968.
    const Bytes image = Form("DATA", {Chunk("NUMS", {0, 0, 1, 2, 0, 0, 1, 2})});
    Iff iff(image.data(), image.size());
    iff.enterForm(DATA);
    iff.enterChunk(NUMS);
    EXPECT_EQ(iff.readInt32(true), 258);
    EXPECT_EQ(iff.readInt32(false), 33619968);
    EXPECT_TRUE(reports.boxes.empty());
}

TEST_F(IffTest, ManyNestedFormsKeepEveryEntry)
{
    Bytes image = Chunk("CODE", {7, 0, 0, 0});
    // Wraps from the inside out, so the outermost form is the one made with i = 64, a DATA. The
    // expected path below therefore counts down from 64.
    for (int i = 0; i < 65; ++i)
        image = Form(i % 2 ? "LANG" : "DATA", {image});
    Iff iff(image.data(), image.size());
    for (int i = 0; i < 65; ++i)
        ASSERT_TRUE(iff.enterForm(0)) << i;
    ASSERT_TRUE(iff.enterChunk(CODE));
    EXPECT_EQ(iff.readInt32(false), 7);
    // The last argument false makes this a plain error: it sets lastText() without a box, which
    // gives a look at the path in the middle of the walk.
    iff.error("test", "deep", false);
    std::string path;
    for (int i = 64; i >= 0; --i)
        path += i % 2 ? "/LANG" : "/DATA";
    EXPECT_NE(std::string(VTReport::lastText()).find(", Path:" + path + "/CODE: deep"), std::string::npos);
    iff.exitChunk(CODE, true);
    for (int i = 0; i < 65; ++i)
        ASSERT_TRUE(iff.exitForm(0)) << i;
    EXPECT_EQ(iff.getPosition(), image.size());
    EXPECT_TRUE(reports.boxes.empty());
}

TEST_F(IffTest, ErrorTextNamesFilePathAndCurrentTag)
{
    const Bytes image = LanguageFile();
    Iff iff(image.data(), image.size());
    iff.setFileName("language.iff");
    iff.enterForm(DATA);
    iff.enterForm(LANG);
    iff.enterChunk(CODE);
    char code[8];
    iff.readString(code, sizeof code);
    // After "en" the position is at "fr", a zero and "de". The message shows the next four bytes
    // as a tag, with the zero as a dot, hence 'fr.d'.
    iff.exitChunk(CODE, true);
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].first,
              "File:language.iff, Path:/DATA/LANG/CODE: extra data in CHUNK Tag at current position = "
              "'fr.d'. bool Iff::exitChunk (IffTag tag)\n");
    EXPECT_EQ(reports.fatals(), 1);
    iff.error("Iff::caller", "Ignoring Unexpected FORM or CHUNK.", false);
    EXPECT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.fatals(), 1);
    EXPECT_NE(std::string(VTReport::lastText()).find("Ignoring Unexpected FORM or CHUNK."),
              std::string::npos);
}

// One damaged image or wrong call. The steps run once with fatal errors and once without, so the
// expectations inside them must hold in both modes.
struct BadCase {
    const char* name;
    Bytes image;
    std::function<void(Iff&)> steps;
    const char* expected; // in the first fatal report
};

// googletest finds this overload by argument lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class IffBadImage : public IffTest, public testing::WithParamInterface<BadCase> {};

// Every image is held in a buffer of exactly its size, so a read outside it is caught.
TEST_P(IffBadImage, GivesAnErrorAndStaysInside)
{
    const BadCase& c = GetParam();
    Iff iff(c.image.data(), c.image.size());
    c.steps(iff);
    // Has to be an ASSERT, since the next line reads the first box.
    ASSERT_FALSE(reports.boxes.empty());
    EXPECT_NE(reports.boxes[0].first.find(c.expected), std::string::npos) << reports.boxes[0].first;
    EXPECT_EQ(reports.fatals(), static_cast<int>(reports.boxes.size()));
    EXPECT_LE(iff.getPosition(), c.image.size());
    // With fatal errors the reader leaves its failed state unset; the test below shows it set when
    // errors are not fatal.
    EXPECT_FALSE(iff.failed());
}

// A reader of untrusted files gets the same answers, with error lines in place of the end.
TEST_P(IffBadImage, FailsWithoutEndingWhenErrorsAreNotFatal)
{
    const BadCase& c = GetParam();
    Iff iff(c.image.data(), c.image.size());
    // Must come before the steps, because the setting decides how their errors are reported.
    iff.setErrorsFatal(false);
    c.steps(iff);
    EXPECT_TRUE(reports.boxes.empty());
    EXPECT_EQ(reports.fatals(), 0);
    EXPECT_TRUE(iff.failed());
    // rfind() with position 0 can match only at the start, so this checks that the last report
    // begins with "File:".
    EXPECT_EQ(std::string(VTReport::lastText()).rfind("File:", 0), 0u) << VTReport::lastText();
    EXPECT_LE(iff.getPosition(), c.image.size());
}

// The last argument names a test after its case, so case names must be unique and made of letters,
// digits or underscores. The expected texts are parts of messages and have to follow the reader's
// wording.
INSTANTIATE_TEST_SUITE_P(
    Cases, IffBadImage,
    testing::Values(
        BadCase{"OtherFormType", LanguageFile(), [](Iff& i) { EXPECT_FALSE(i.enterForm(LANG)); },
                "Path:: Cannot enter FORM 'LANG' Tag at current position = 'FORM'. bool Iff::enterForm "
                "(IffTag tag)"},
        BadCase{"FormOnAChunk", Chunk("CODE", {1, 2, 3, 4}), [](Iff& i) { EXPECT_FALSE(i.enterForm(0)); },
                "Cannot enter FORM '....'"},
        BadCase{"OtherChunkTag", Chunk("CODE", {}), [](Iff& i) { EXPECT_FALSE(i.enterChunk(NUMS)); },
                "Cannot enter CHUNK 'NUMS'"},
        BadCase{"ChunkTagZero", Chunk("CODE", {}), [](Iff& i) { EXPECT_FALSE(i.enterChunk(0)); },
                "Cannot enter CHUNK '....'"},
        BadCase{"TruncatedFormHeader", Bytes{'F', 'O', 'R', 'M', 0, 0},
                [](Iff& i) { EXPECT_FALSE(i.enterForm(0)); }, "Cannot enter FORM"},
        BadCase{"TruncatedChunkHeader", Bytes{'C', 'O', 'D', 'E', 0},
                [](Iff& i) { EXPECT_FALSE(i.enterChunk(CODE)); }, "Cannot enter CHUNK 'CODE'"},
        BadCase{"FormLongerThanImage",
                [] {
                    Bytes b = Form("DATA", {Chunk("CODE", {1, 2, 3, 4})});
                    // Byte 7 is the low byte of the form's length. 16 becomes 17, one byte more
                    // than the image holds.
                    b[7] += 1;
                    return b;
                }(),
                [](Iff& i) { EXPECT_FALSE(i.enterForm(DATA)); }, "FORM 'DATA' of length 17 does not fit"},
        BadCase{"FormTooShortForItsType", Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 2, 'D', 'A', 'T', 'A'},
                [](Iff& i) { EXPECT_FALSE(i.enterForm(DATA)); }, "FORM 'DATA' of length 2 does not fit"},
        BadCase{"ChunkPastItsParent",
                [] {
                    // The inner chunk claims 100 bytes; the image has more after the form, the form not.
                    Bytes b = Cat({Form("DATA", {Chunk("CODE", {1, 2, 3, 4})}), Bytes(200, 0)});
                    // The chunk starts at 12, after the form's header and type, and its low length
                    // byte is 7 further on. 100 bytes would fit in the image of 224 but not in the
                    // form, which ends at 24, so the parent's end must be the limit.
                    b[12 + 7] = 100;
                    return b;
                }(),
                [](Iff& i) {
                    EXPECT_TRUE(i.enterForm(DATA));
                    EXPECT_FALSE(i.enterChunk(CODE));
                    // A refused chunk is not entered, so the depth still counts just the form.
                    EXPECT_EQ(i.getDepth(), 1);
                },
                "Path:/DATA: CHUNK 'CODE' of length 100 does not fit in its parent."},
        BadCase{"FormPastItsParent",
                [] {
                    Bytes b = Cat({Form("DATA", {Form("LANG", {})}), Bytes(64, 0)});
                    // The inner form would now end at 20 + 40 = 60, inside the 88 bytes of the
                    // image but past its parent's end at 24.
                    b[12 + 7] = 40;
                    return b;
                }(),
                [](Iff& i) {
                    EXPECT_TRUE(i.enterForm(DATA));
                    EXPECT_FALSE(i.enterForm(LANG));
                },
                "FORM 'LANG' of length 40 does not fit in its parent."},
        BadCase{"ExtraDataInChunk", Chunk("NUMS", {0, 0, 0, 1, 0, 0, 0, 2}),
                [](Iff& i) {
                    i.enterChunk(NUMS);
                    i.readInt32(true);
                    EXPECT_FALSE(i.exitChunk(NUMS, true));
                },
                "extra data in CHUNK"},
        BadCase{"ExitChunkAtTop", Chunk("CODE", {}), [](Iff& i) { EXPECT_FALSE(i.exitChunk(CODE, false)); },
                "depth <= 0. Cannot exit CHUNK 'CODE'"},
        BadCase{"ExitUnnamedChunkAtTop", Chunk("CODE", {}), [](Iff& i) { EXPECT_FALSE(i.exitChunk()); },
                "depth <= 0. Cannot exit CHUNK Tag"},
        BadCase{"ExitFormAtTop", Chunk("CODE", {}), [](Iff& i) { EXPECT_FALSE(i.exitForm()); },
                "depth <= 0. Cannot exit FORM Tag"},
        BadCase{"StringTooLongForDestination", Chunk("CODE", Str("language")),
                [](Iff& i) {
                    i.enterChunk(CODE);
                    // Filled with a marker so that a missing terminator would show. Three
                    // characters and a zero fit, and the position stays at the start of the
                    // string, with all 9 bytes still left.
                    char small[4] = {'#', '#', '#', '#'};
                    EXPECT_FALSE(i.readString(small, sizeof small));
                    EXPECT_STREQ(small, "lan");
                    EXPECT_EQ(i.charsLeft(), 9u);
                },
                "String of 8 characters does not fit its destination of 4 bytes."},
        BadCase{"StringWithoutTerminator", Chunk("CODE", {'a', 'b', 'c', 'd', 'e'}),
                [](Iff& i) {
                    // Five bytes pass the 4-byte minimum for a read, so it is the search for the
                    // terminator that fails. The destination is then set to an empty string.
                    i.enterChunk(CODE);
                    char dst[16];
                    EXPECT_FALSE(i.readString(dst, sizeof dst));
                    EXPECT_STREQ(dst, "");
                },
                "String runs past the end of its CHUNK."},
        BadCase{"StringAtEndOfChunk", Chunk("CODE", Str("ab")),
                [](Iff& i) {
                    // "ab" and its zero are just 3 bytes, under the 4 a read asks for, so even a
                    // complete string is refused.
                    i.enterChunk(CODE);
                    char dst[16];
                    EXPECT_FALSE(i.readString(dst, sizeof dst));
                },
                "At end of CHUNK. Not enough data ? Tag at current position = '"},
        BadCase{"IntegerAtTop", Chunk("CODE", {}), [](Iff& i) { EXPECT_EQ(i.readInt32(true), 0); },
                "depth <= 0 Tag at current position = 'CODE'. unsigned int Iff::charsLeft (void)"},
        BadCase{"IntegerPastChunk", Chunk("NUMS", {1, 2, 3}),
                [](Iff& i) {
                    i.enterChunk(NUMS);
                    EXPECT_EQ(i.readInt32(true), 0);
                },
                "At end of CHUNK. Not enough data ? Tag at current position = '....'. int Iff::readInt32"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IffTest, ReadsRawBytesAndSkipsEntries)
{
    const Bytes image = Form("DATA", {Chunk("CODE", {1, 2, 3}), Form("LANG", {}), Chunk("NUMS", {9})});
    Iff iff(image.data(), image.size());
    ASSERT_TRUE(iff.enterForm(DATA));
    ASSERT_TRUE(iff.skipEntry()); // an odd chunk, pad byte included
    ASSERT_TRUE(iff.skipEntry()); // a form
    ASSERT_TRUE(iff.enterChunk(NUMS));
    // The chunk holds one byte. The refused read of two does not move the position, so the read of
    // one below still gets the 9.
    EXPECT_EQ(iff.readBytes(2), nullptr);
    ASSERT_EQ(reports.boxes.size(), 1u);
    const uint8_t* data = iff.readBytes(1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*data, 9);
    EXPECT_TRUE(iff.atEndOfForm());
}

TEST_F(IffTest, NoImageIsReportedByThePositionTests)
{
    // The stated size of 100 does not count without an image. isForm() reports this itself, ahead
    // of enterForm(), so its message is the first box.
    Iff iff(nullptr, 100);
    EXPECT_FALSE(iff.isForm(0));
    EXPECT_FALSE(iff.enterForm(0));
    ASSERT_FALSE(reports.boxes.empty());
    EXPECT_EQ(reports.boxes[0].first, "FILE:Iff.cpp, Function:Iff::isForm: no current data!\n");
}

TEST_F(IffTest, OddChunkAtTheEndOfADamagedParentHasNoPadToSkip)
{
    // The form's length stops right after the odd chunk's data, without its pad byte.
    Bytes image = Form("DATA", {Chunk("TAIL", {1, 2, 3})});
    image.pop_back();
    // The pad byte is gone and the form's length drops from 16 to 15 to match. exitChunk() must
    // stop at 23, the end of form and image, instead of skipping a pad byte.
    image[7] -= 1;
    Iff iff(image.data(), image.size());
    ASSERT_TRUE(iff.enterForm(DATA));
    ASSERT_TRUE(iff.enterChunk(TAIL));
    ASSERT_TRUE(iff.exitChunk(TAIL, false));
    EXPECT_TRUE(iff.atEndOfForm());
    EXPECT_EQ(iff.getPosition(), image.size());
}

// Damaged copies of a good file, walked by a reader that enters whatever it finds: every run ends
// inside the image, whatever was reported on the way.
TEST_F(IffTest, DamagedImagesNeverLeadOutside)
{
    const Bytes good = LanguageFile();
    // A fixed seed makes the damage the same on each run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        Bytes image = good;
        for (int k = 0; k < 3; ++k)
            image[random() % image.size()] = static_cast<uint8_t>(random());
        // Cuts the copy to between 1 and 66 bytes, so it may end in the middle of a header but is
        // never empty.
        image.resize(1 + random() % image.size());
        Iff iff(image.data(), image.size());
        // Forms are tried first, then leaving a finished form, then a chunk with room for its 8
        // header bytes; anything else ends the walk. The limit of 64 steps stops a walk that makes
        // no progress.
        for (int step = 0; step < 64; ++step) {
            if (iff.isForm(0)) {
                iff.enterForm(0);
            } else if (iff.getDepth() > 0 && iff.atEndOfForm()) {
                iff.exitForm();
            } else if (iff.getCurrentTag() && iff.getPosition() + 8 <= image.size() &&
                       iff.enterChunk(iff.getCurrentTag())) {
                char text[8];
                // Either read may fail on damaged data, and the recorder lets the walk continue.
                // exitChunk() then leaves the chunk whatever was read.
                if (random() % 2)
                    iff.readString(text, sizeof text);
                else
                    iff.readInt32(random() % 2);
                iff.exitChunk();
            } else {
                break;
            }
            ASSERT_LE(iff.getPosition(), image.size());
        }
    }
}

} // namespace
