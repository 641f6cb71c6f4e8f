/*
 * Runs rows of the stub table directly, without a socket, and compares the exact words each one
 * leaves behind. A test builds a request with Xdr or PutInt, Reply hands it to RunZarnStub, and
 * the same buffer then holds the answer. The first tests check the table itself and the framing of
 * requests and replies; the later ones set global options, pooled objects, windows and message
 * buffers, and read or change them through rows. Handles and client services are shared process
 * state, so the fixtures that set them put them back in TearDown.
 */
#include "ZarnDriver.h"
#include "world/ObjectFixture.h"

#include "config/ConfigOptions.h"
#include "gumps/Gump.h"
#include "testhook/ZarnClient.h"
#include "testhook/ZarnHandles.h"
#include "testhook/ZarnStubTable.h"
#include "testhook/ZarnXdrTypes.h"
#include "world/ObjectPools.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The row's request run as the server would run it: the reply is all the buffer holds.
std::vector<int32_t> Reply(int position, XdrBuffer request)
{
    // The buffer is both input and output: the handler reads the request from it and writes the
    // reply into it. The parameter is taken by value, so the caller's own copy of the request is
    // not consumed.
    RunZarnStub(position, request);
    return Words(request);
}

// A string's XDR words: its length, then the bytes with zero padding.
void PutText(XdrBuffer& b, const std::string& text)
{
    // The type word 1 marks the argument as text; it belongs to the argument's framing and not to
    // the string.
    b.PutInt(1);
    b.PutString(text.c_str());
}

// Replies open with 1, 1 and a status word: 0 when the row ran, 1 when it was refused. Nothing
// follows a refusal.
const std::vector<int32_t> REFUSED = {1, 1, 1};

TEST(ZarnStubTable, HasEveryRowOnceAndSharesTheHandlersOfRowsThatBehaveAlike)
{
    const ZarnStubRow* rows = ZarnStubTable();
    std::set<std::string> ids;
    for (size_t i = 0; i < ZARN_STUB_ROWS; ++i) {
        ASSERT_NE(rows[i].id, nullptr) << i;
        ASSERT_NE(rows[i].handler, nullptr) << i;
        EXPECT_EQ(rows[i].id->word, 0u);
        ids.insert(std::string(reinterpret_cast<const char*>(rows[i].id->id), 16));
        // Looking up a row's own identifier must give back its position, which fails for one of
        // two rows that share an identifier.
        EXPECT_EQ(FindZarnStub(rows[i].id->id), int(i));
    }
    EXPECT_EQ(ids.size(), ZARN_STUB_ROWS);
    // One entry past the last row is readable and holds two nulls, so the table can be walked
    // without its count.
    EXPECT_EQ(rows[ZARN_STUB_ROWS].id, nullptr);
    EXPECT_EQ(rows[ZARN_STUB_ROWS].handler, nullptr);
    for (auto [a, b] :
         {std::pair{47, 68}, {71, 139}, {72, 135}, {72, 140}, {73, 136}, {73, 141}, {74, 142}, {132, 137}})
        EXPECT_EQ(rows[a].handler, rows[b].handler) << a << " " << b;
    // Both rows answer with one number, but for form 2 row 62 puts the byte count before the value
    // and row 20 does not, so they cannot share a handler.
    EXPECT_NE(rows[20].handler, rows[62].handler);
    const uint8_t unknown[16] = {};
    EXPECT_EQ(FindZarnStub(unknown), -1);
    // Row 20's identifier as stored.
    EXPECT_EQ(rows[20].id->id[0], 0x08);
    EXPECT_EQ(rows[20].id->id[15], 0xe8);
}

// A request is the wanted reply form, for form 2 a count, the object word, then a type word and a
// value for each argument. So {0, 0, 0, 5, 0, -9} asks for an integer, names no object and passes
// the integers 5 and -9.
struct FramingCase {
    const char* name;
    int position;
    std::vector<int32_t> request;
    std::vector<int32_t> reply;
};

class ZarnFraming : public testing::TestWithParam<FramingCase> {};

TEST_P(ZarnFraming, RepliesByTheFormAndLeavesOnlyTheReply)
{
    const FramingCase& c = GetParam();
    XdrBuffer b;
    for (int32_t w : c.request)
        b.PutInt(w);
    // The whole buffer is compared, so request words left unread would show up as extra words and
    // fail the case.
    EXPECT_EQ(Reply(c.position, b), c.reply);
}

// In form 2 values travel as their little-endian bytes: the constant 2 is 02 00 00 00, which reads
// as the word 0x02000000. An unknown form such as 7 is echoed with no value. A raw argument has
// type 2 and is padded to four bytes, so 0x02000000 passed as one byte means entry 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZarnFraming,
    testing::Values(
        FramingCase{"ConstantAsInteger", 20, {0, 0}, {1, 1, 0, 0, 2}},
        FramingCase{"ConstantOwnBytes", 20, {2, 0, 0}, {1, 1, 0, 2, 0x02000000}},
        FramingCase{"ConstantOtherForm", 20, {7, 0}, {1, 1, 0, 7}},
        FramingCase{"CallReturnsOne", 62, {0, 0, 0, 5, 0, -9}, {1, 1, 0, 0, 1}},
        FramingCase{"CallOwnBytesGiveTheSizeFirst", 62, {2, 0, 0, 0, 5, 0, 6}, {1, 1, 0, 2, 4, 0x01000000}},
        FramingCase{"OneByteCallOwnBytes", 58, {2, 0, 0}, {1, 1, 0, 2, 1, 0}},
        FramingCase{"RawValueArgument", 62, {0, 0, 2, 0x05000000, 2, 0x06000000}, {1, 1, 0, 0, 1}},
        FramingCase{"PacketIdCount", 114, {0, 0}, {1, 1, 0, 0, 219}},
        FramingCase{"VariableLengthEntry", 113, {0, 0, 0, 3}, {1, 1, 0, 0, 0x8000}},
        FramingCase{"FixedLengthEntryFromOneRawByte", 113, {0, 0, 2, 0x02000000}, {1, 1, 0, 0, 7}},
        FramingCase{"MainWindowHandleIsZero", 59, {0, 0}, {1, 1, 0, 0, 0}},
        // Refusals: each consumes the whole request.
        FramingCase{"ObjectWordOnAPlainFunction", 62, {0, 5, 0, 1, 0, 2}, REFUSED},
        FramingCase{"TypeWordThree", 62, {0, 0, 3, 1, 0, 2}, REFUSED},
        FramingCase{"TextForANumber", 62, {0, 0, 1, 1, 0x41000000, 0, 2}, REFUSED},
        FramingCase{"MissingArgument", 62, {0, 0, 0, 1}, REFUSED},
        FramingCase{"MissingValue", 62, {0, 0, 0, 1, 0}, REFUSED},
        FramingCase{"CutRawValue", 113, {0, 0, 2}, REFUSED},
        FramingCase{"LongerThanItsArguments", 20, {0, 0, 0}, REFUSED},
        FramingCase{"NoObjectWord", 20, {0}, REFUSED}, FramingCase{"Empty", 20, {}, REFUSED},
        FramingCase{"NegativeCount", 20, {2, -4, 0}, REFUSED},
        FramingCase{"TextFormOfANumber", 20, {1, 0}, REFUSED},
        FramingCase{"CountedFormOfANumber", 20, {2, 4, 0}, REFUSED},
        FramingCase{"NegativeTextLength", 126, {0, 0, 1, -1}, REFUSED},
        FramingCase{"OversizedTextLength", 126, {0, 0, 1, XdrText::MAX_TEXT + 1}, REFUSED},
        FramingCase{"TextLongerThanTheRequest", 126, {0, 0, 1, 9, 0x41414141}, REFUSED},
        FramingCase{"UnknownPosition", 157, {0, 0}, REFUSED},
        FramingCase{"MissingServiceRefuses", 148, {0, 0}, REFUSED}),
    [](const testing::TestParamInfo<FramingCase>& info) { return std::string(info.param.name); });

TEST(ZarnFraming, AFiveByteTextConsumesTwelveBytes)
{
    XdrBuffer b = Xdr({0, 0});
    PutText(b, "hello");
    // Two header words make 8 bytes, the type word 4, and the text 12: its length word, five
    // letters and three of padding.
    ASSERT_EQ(b.Size(), 8u + 4 + 12);
    // No window of that name: the handle 0. The reply alone is left, so the text's three
    // padding bytes went with it.
    EXPECT_EQ(Reply(126, b), (std::vector<int32_t>{1, 1, 0, 0, 0}));
}

TEST(ZarnXdrTypes, APositionTakesXAndYFromOneIntegerOrSixRawBytes)
{
    // As one integer the low half is x and the high half y, so 0x00070003 gives 3 and 7; the third
    // half has no source and stays 0.
    XdrBuffer b = Xdr({0, 0x00070003});
    XdrValue<6> pos;
    b.GetValue(pos);
    EXPECT_FALSE(pos.refused);
    EXPECT_EQ(pos.Half(0), 3);
    EXPECT_EQ(pos.Half(1), 7);
    EXPECT_EQ(pos.Half(2), 0);
    EXPECT_EQ(b.Size(), 0u);

    XdrBuffer raw = Xdr({2});
    // Each half is a little-endian 16-bit value with a sign: FB FF is 0xFFFB, which is -5.
    const uint8_t bytes[8] = {1, 0, 2, 0, 0xFB, 0xFF, 0, 0};
    raw.Append(bytes, 8);
    XdrValue<6> pos2;
    raw.GetValue(pos2);
    EXPECT_EQ(pos2.Half(0), 1);
    EXPECT_EQ(pos2.Half(1), 2);
    EXPECT_EQ(pos2.Half(2), -5);
    EXPECT_EQ(raw.Size(), 0u); // six bytes and two of padding
}

// Options read as their rows give them.
struct OptionRow {
    int position;
    int value;
};

class ZarnOptionRows : public testing::TestWithParam<OptionRow> {
protected:
    // The options are global, so values set here would otherwise reach later tests.
    void TearDown() override { Options::ResetToDefaults(); }
};

TEST_P(ZarnOptionRows, ReadTheOptionZeroExtended)
{
    Options::State& o = Options::state();
    // Every option starts at zero, so a row that reads a neighbour's option returns 0 and fails.
    o.Sound = o.Music = o.Footsteps = o.ReverseSpeakers = o.AllowPathfind = o.NotorietyQuery = 0;
    o.SoundVol = 0;
    o.MusicVol = 0;
    const OptionRow& r = GetParam();
    // Indexed by position minus 5: row 11 gives index 6, AllowPathfind. The two null slots stand
    // for rows 9 and 10, whose volumes are not byte flags and are set separately above the
    // indexing.
    uint8_t* flags[] = {&o.Sound, &o.Music, &o.Footsteps,     &o.ReverseSpeakers,
                        nullptr,  nullptr,  &o.AllowPathfind, &o.NotorietyQuery};
    if (r.position == 9)
        o.SoundVol = r.value;
    else if (r.position == 10)
        o.MusicVol = r.value;
    else
        *flags[r.position - 5] = uint8_t(r.value);
    EXPECT_EQ(Reply(r.position, Xdr({0, 0})), (std::vector<int32_t>{1, 1, 0, 0, r.value}));
    // The flag's own byte and three of padding.
    if (r.position != 9 && r.position != 10)
        EXPECT_EQ(Reply(r.position, Xdr({2, 0, 0})), (std::vector<int32_t>{1, 1, 0, 2, r.value << 24}));
}

INSTANTIATE_TEST_SUITE_P(Rows, ZarnOptionRows,
                         testing::Values(OptionRow{5, 1}, OptionRow{6, 1}, OptionRow{7, 1}, OptionRow{8, 1},
                                         OptionRow{9, 1234}, OptionRow{10, 77}, OptionRow{11, 1},
                                         OptionRow{12, 1}));

// The client's side for the rows above the hook.
class FakeClient : public NullZarnClientServices {
public:
    bool currentSong(int& song) override
    {
        song = current;
        return true;
    }
    // -1 stands for no song; the row hands on only its low 16 bits.
    int current = -1;
};

class ZarnRowsOnObjects : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // The services point at a member of the fixture, so TearDown must clear the pointer before
        // the fixture is destroyed. Clearing it also matters to the framing case that expects row
        // 148 to refuse when no service is set.
        ZarnClient::SetServices(&client);
    }
    void TearDown() override
    {
        ZarnClient::SetServices(nullptr);
        ZarnHandles::Detach();
        ObjectFixture::TearDown();
    }
    FakeClient client;
};

TEST_F(ZarnRowsOnObjects, NoSongIsSixtyFiveThousandFiveHundredThirtyFive)
{
    // -1 cut to 16 bits is 0xFFFF, and widening it without a sign gives 65535 instead of -1.
    EXPECT_EQ(Reply(148, Xdr({0, 0})), (std::vector<int32_t>{1, 1, 0, 0, 65535}));
    client.current = 12;
    EXPECT_EQ(Reply(148, Xdr({0, 0})), (std::vector<int32_t>{1, 1, 0, 0, 12}));
}

TEST_F(ZarnRowsOnObjects, StaleHandlesAndHandlesOfTheWrongKindAreRefused)
{
    CGump* window = new CGump();
    window->x = 17;
    const int32_t windowHandle = int32_t(ZarnHandles::ForWindow(window));
    // A handle travels in the object word, the second word of the request; row 92 answers with the
    // window's x.
    EXPECT_EQ(Reply(92, Xdr({0, windowHandle})), (std::vector<int32_t>{1, 1, 0, 0, 17}));
    // A window does nothing for row 94, and changes nothing.
    EXPECT_EQ(Reply(94, Xdr({0, windowHandle})), (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(window->x, 17);

    CDynamicObj* item = NewDynamicObj(0x40000200, 0x0EED, 0);
    const int32_t itemHandle = int32_t(ZarnHandles::ForObject(item));
    EXPECT_EQ(Reply(45, Xdr({0, itemHandle})), (std::vector<int32_t>{1, 1, 0, 0, 0x40000200}));
    // A window where an object is needed, an object where a window is needed.
    EXPECT_EQ(Reply(45, Xdr({0, windowHandle})), REFUSED);
    EXPECT_EQ(Reply(92, Xdr({0, itemHandle})), REFUSED);
    // Not a mobile, not a container.
    EXPECT_EQ(Reply(51, Xdr({0, itemHandle})), REFUSED);
    EXPECT_EQ(Reply(49, Xdr({0, itemHandle})), REFUSED);

    // The item goes, and the pool gives its place to another.
    ReleaseDynamicObj(item);
    EXPECT_EQ(Reply(45, Xdr({0, itemHandle})), REFUSED);
    CDynamicObj* reused = NewDynamicObj(0x40000201, 0x0EED, 0);
    // The next check means something only if the new item has the old address: it shows that a
    // handle stays dead even when its memory is in use again.
    ASSERT_EQ(static_cast<void*>(reused), static_cast<void*>(item));
    EXPECT_EQ(Reply(45, Xdr({0, itemHandle})), REFUSED);
    ReleaseDynamicObj(reused);

    // A closed window, also as an argument (row 87's object word; row 125's parent).
    delete window;
    EXPECT_EQ(Reply(92, Xdr({0, windowHandle})), REFUSED);
    EXPECT_EQ(Reply(87, Xdr({0, windowHandle, 0, 1, 0, 2})), REFUSED);
    // After the form and object words come five type and value pairs; the dead handle is the third
    // argument.
    EXPECT_EQ(Reply(125, Xdr({0, 0, 0, 0, 0, 1, 0, windowHandle, 0, 0, 0, 0})), REFUSED);
}

TEST_F(ZarnRowsOnObjects, CountedFormsServeTextsUpToTheirSize)
{
    // The name has 11 letters, 12 bytes with its terminator, which is the limit the oversized
    // count below runs into.
    CGump* window = new CGump();
    window->name = "normal gump";
    const int32_t h = int32_t(ZarnHandles::ForWindow(window));
    // The call repeats n: as the integer and as the opaque's length.
    EXPECT_EQ(Reply(99, Xdr({2, 4, h})), (std::vector<int32_t>{1, 1, 0, 2, 4, 4, 0x6e6f726d}));
    // The attribute gives the opaque alone.
    EXPECT_EQ(Reply(104, Xdr({2, 4, h})), (std::vector<int32_t>{1, 1, 0, 2, 4, 0x6e6f726d}));
    // Never past the text and its terminator.
    const std::vector<int32_t> all = Reply(104, Xdr({2, 100, h}));
    // Asking for 100 bytes gives five leading words, the last of them the size 12, and then three
    // words of text.
    ASSERT_EQ(all.size(), 5u + 3);
    EXPECT_EQ(all[4], 12);
    EXPECT_EQ(all[7], 0x756d7000); // "ump" and the terminator
    // Form 1: the XDR string.
    EXPECT_EQ(Reply(99, Xdr({1, h})),
              (std::vector<int32_t>{1, 1, 0, 1, 11, 0x6e6f726d, 0x616c2067, 0x756d7000}));
    delete window;
}

TEST_F(ZarnRowsOnObjects, BuffersAreBuiltIntoAndSentOnlyWhenTheyHoldOneMessage)
{
    const std::vector<int32_t> made = Reply(13, Xdr({0, 0, 0, 16}));
    ASSERT_EQ(made.size(), 5u);
    // The new buffer's handle is the reply's fifth word. A size above the limit still gets a
    // normal reply, but with the handle 0.
    const int32_t buffer = made[4];
    ASSERT_NE(buffer, 0);
    EXPECT_EQ(Reply(13, Xdr({0, 0, 0, int32_t(ZarnHandles::MAX_BUFFER_BYTES) + 1})),
              (std::vector<int32_t>{1, 1, 0, 0, 0}));
    // Nothing framed yet: id 0 is a 104-byte message, more than the buffer holds.
    EXPECT_EQ(Reply(56, Xdr({0, 0, 0, buffer})), REFUSED);
    // The war-mode request built into it: five bytes, then the rest of the buffer.
    EXPECT_EQ(Reply(115, Xdr({0, 0, 0, buffer, 0, 1, 0, 0, 0, 0, 0, 4})), (std::vector<int32_t>{1, 1, 0}));
    // Row 115 writes into the buffer behind the handle, so its bytes can be looked at directly:
    // the message id 0x72, then the arguments 1, 0, 0 and 4 as one byte each.
    const std::vector<uint8_t>* bytes = ZarnHandles::Buffer(uint32_t(buffer));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ((std::vector<uint8_t>(bytes->begin(), bytes->begin() + 5)),
              (std::vector<uint8_t>{0x72, 1, 0, 0, 4}));
    EXPECT_EQ(Reply(56, Xdr({0, 0, 0, buffer})), (std::vector<int32_t>{1, 1, 0}));
    // Its bytes, counted.
    EXPECT_EQ(Reply(13 + 0, Xdr({2, 0, 0, 0, 4})).size(), 6u);
    EXPECT_EQ(Reply(14, Xdr({0, 0, 0, buffer})), (std::vector<int32_t>{1, 1, 0}));
    // Row 14 ends the handle: a second release is refused, and so is building a message into it.
    EXPECT_EQ(Reply(14, Xdr({0, 0, 0, buffer})), REFUSED);
    EXPECT_EQ(Reply(115, Xdr({0, 0, 0, buffer, 0, 1, 0, 0, 0, 0, 0, 4})), REFUSED);
}

} // namespace
