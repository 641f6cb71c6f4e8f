// Framing of both phases, grouping and the stream's protocol errors, without a socket: bytes
// are fed as a read would and a recording sink stands in for the dispatcher (it starts a group
// on an opening marker, as the dispatcher does).
#include "csocket/ReceiveStream.h"
#include "testshard/HuffmanEncoder.h"
#include "testshard/TestShard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using testshard::HuffmanCompress;
using testshard::VariableMessage;

// Holds a reference to the stream under test because a group has to be started from inside
// DeliverMessage, while Frame is still running: the messages after the opener in the same pass
// must already be held back.
class RecordingSink : public IMessageSink {
public:
    explicit RecordingSink(ReceiveStream& s) : stream(s) {}
    bool DeliverMessage(const uint8_t* m, uint32_t len) override
    {
        // Any non-zero second byte opens a group, and openers are counted rather than recorded.
        // The id is tested first, so m[1] is not read for a one-byte message such as 0x55. A
        // closing marker (0x33 0x00) that gets this far falls through to the else branch and is
        // recorded like any other message.
        if (m[0] == 0x33 && m[1] != 0) {
            stream.SetGrouping(true);
            ++openers;
        } else {
            // The bytes are copied because m points into the stream's own buffer, which later
            // passes move and overwrite.
            got.emplace_back(m, m + len);
        }
        // False tells the stream that the connection is gone. With closeAfter at 0 the answer is
        // always true; openers do not count towards the limit.
        return !(closeAfter && got.size() >= closeAfter);
    }
    ReceiveStream& stream;
    std::vector<Bytes> got;
    int openers = 0;
    size_t closeAfter = 0; // report the connection gone after this many messages
};

class ReceiveStreamTest : public testing::Test {
protected:
    // Copies the bytes into the stream's free space and commits them, as a socket read would.
    // Nothing is framed until Frame is called. The input has to fit the space left, so a test with
    // large input depends on Compact having run first.
    void Feed(const Bytes& bytes)
    {
        uint32_t space = 0;
        uint8_t* at = stream.WriteSpace(space);
        ASSERT_LE(bytes.size(), space);
        if (!bytes.empty())
            std::memcpy(at, bytes.data(), bytes.size());
        stream.Commit((uint32_t)bytes.size());
    }
    // One read pass: compact, feed, frame. Compact comes first so that the bytes used up by the
    // previous pass make room for the new ones and an unfinished message is moved to the front
    // before its rest is appended.
    ReceiveStream::Result FeedAndFrame(const Bytes& bytes, bool game)
    {
        stream.Compact();
        Feed(bytes);
        return stream.Frame(game, sink);
    }
    // Compresses each message by a call of its own and appends the results, so the game framing
    // can tell where one ends and the next begins.
    static Bytes Compress(const std::vector<Bytes>& msgs)
    {
        Bytes out;
        for (const Bytes& m : msgs)
            HuffmanCompress(m.data(), m.size(), out);
        return out;
    }
    static Bytes Concat(const std::vector<Bytes>& msgs)
    {
        Bytes out;
        for (const Bytes& m : msgs)
            out.insert(out.end(), m.begin(), m.end());
        return out;
    }

    // Declared before the sink, which binds a reference to it; members are built in this order and
    // destroyed in reverse.
    ReceiveStream stream;
    RecordingSink sink{stream};
};

const Bytes kPing{0x73, 0x00};
const Bytes kLoginComplete{0x55};
// A variable message is its id, a two-byte length with the high byte first, and the payload. The
// length counts the whole message, so this one is 1C 00 06 'h' 'i' 00.
const Bytes kSpeech = VariableMessage(0x1C, {'h', 'i', 0});
const Bytes kStatus = VariableMessage(0x11, Bytes(40, 7));
const Bytes kOpen{0x33, 0x01};
const Bytes kOpen5{0x33, 0x05};
const Bytes kClose{0x33, 0x00};

TEST_F(ReceiveStreamTest, LoginMessagesSplitAtEveryPointArriveWhole)
{
    const std::vector<Bytes> msgs{kSpeech, kPing, kStatus, kLoginComplete};
    const Bytes all = Concat(msgs);
    // The four messages take 6 + 2 + 43 + 1 = 52 bytes, giving 53 splits. The first and last leave
    // one of the two feeds empty, which must be accepted as well.
    for (size_t split = 0; split <= all.size(); ++split) {
        stream.Reset();
        sink.got.clear();
        ASSERT_EQ(FeedAndFrame(Bytes(all.begin(), all.begin() + split), false), ReceiveStream::Result::Ok);
        ASSERT_EQ(FeedAndFrame(Bytes(all.begin() + split, all.end()), false), ReceiveStream::Result::Ok);
        ASSERT_EQ(sink.got, msgs) << "split " << split;
        EXPECT_EQ(stream.RawPending(), 0u);
    }
}

// The raw bytes move down once per read pass (Compact), never once per message: the messages of
// one pass are handed out where they lie, and the unfinished rest starts the buffer after the
// next compaction.
TEST_F(ReceiveStreamTest, RawBytesMoveDownOncePerPassNotPerMessage)
{
    struct AddressSink : IMessageSink {
        bool DeliverMessage(const uint8_t* m, uint32_t) override
        {
            at.push_back(m);
            return true;
        }
        std::vector<const uint8_t*> at;
    } addresses;
    uint32_t space = 0;
    // On an empty stream the write position is the start of the raw buffer, so later addresses can
    // be compared with it.
    const uint8_t* base = stream.WriteSpace(space);
    // Seven bytes: messages start at offsets 0, 2 and 3, and the first two bytes of the speech
    // message stay pending at offset 5.
    Feed(Concat({kPing, kLoginComplete, kPing, Bytes(kSpeech.begin(), kSpeech.begin() + 2)}));
    ASSERT_EQ(stream.Frame(false, addresses), ReceiveStream::Result::Ok);
    EXPECT_EQ(addresses.at, (std::vector<const uint8_t*>{base, base + 2, base + 3}));
    EXPECT_EQ(stream.RawPending(), 2u);

    stream.Compact();
    // The two pending bytes now lie at the front, so writing goes on right behind them and the
    // rest of the buffer is free.
    EXPECT_EQ(stream.WriteSpace(space), base + 2);
    EXPECT_EQ(space, ReceiveStream::RAW_BUFFER_SIZE - 2);
    Feed(Bytes(kSpeech.begin() + 2, kSpeech.end()));
    ASSERT_EQ(stream.Frame(false, addresses), ReceiveStream::Result::Ok);
    ASSERT_EQ(addresses.at.size(), 4u);
    EXPECT_EQ(addresses.at[3], base);
    EXPECT_TRUE(std::equal(kSpeech.begin(), kSpeech.end(), base));
}

TEST_F(ReceiveStreamTest, LoginPhaseCutsOddMessages)
{
    // In this phase an odd message is cut, not refused. An id outside the table gives a message of
    // one byte, so 0xE0 and 0xFF arrive separately. A stated length of 1 is raised to 3, the size
    // of the header, so framing still moves on and finds the 0x55 behind it. The first case shows
    // that a one-byte message is delivered without waiting for more input.
    struct Case {
        const char* name;
        Bytes input;
        std::vector<Bytes> expected;
    } cases[] = {
        {"one-byte message at the end", {0x73, 0x00, 0x55}, {kPing, kLoginComplete}},
        {"id outside the table is one byte", {0xE0, 0xFF, 0x55}, {{0xE0}, {0xFF}, kLoginComplete}},
        {"variable length below 3 is cut as 3",
         {0x1C, 0x00, 0x01, 0x55},
         {{0x1C, 0x00, 0x01}, kLoginComplete}},
    };
    for (const Case& c : cases) {
        stream.Reset();
        sink.got.clear();
        EXPECT_EQ(FeedAndFrame(c.input, false), ReceiveStream::Result::Ok) << c.name;
        EXPECT_EQ(sink.got, c.expected) << c.name;
    }
}

TEST_F(ReceiveStreamTest, GroupIsDeliveredWhenItClosesInBothPhases)
{
    // The second opener stands inside the group and does not nest: a single closing marker ends
    // it. Of the six messages only the speech, the ping and the login-complete behind the marker
    // are to reach the sink's record.
    const std::vector<Bytes> group{kOpen, kSpeech, kOpen5, kPing, kClose, kLoginComplete};
    for (bool game : {false, true}) {
        stream.Reset();
        sink.got.clear();
        sink.openers = 0;
        // In the game phase, compressing the first four messages alone gives the offset of the
        // closing marker, because each message is compressed separately. In the login phase the
        // offset is the plain sum 2 + 6 + 2 + 2 = 12.
        const Bytes wire = game ? Compress(group) : Concat(group);
        // Everything up to the closing marker: nothing may come out yet.
        const size_t head =
            game ? Compress({kOpen, kSpeech, kOpen5, kPing}).size() : 2 + kSpeech.size() + 2 + 2;
        ASSERT_EQ(FeedAndFrame(Bytes(wire.begin(), wire.begin() + head), game), ReceiveStream::Result::Ok);
        EXPECT_TRUE(sink.got.empty()) << "game " << game;
        EXPECT_TRUE(stream.Grouping());
        ASSERT_EQ(FeedAndFrame(Bytes(wire.begin() + head, wire.end()), game), ReceiveStream::Result::Ok);
        EXPECT_EQ(sink.got, (std::vector<Bytes>{kSpeech, kPing, kLoginComplete})) << "game " << game;
        EXPECT_EQ(sink.openers, 1) << "the second opener reached the dispatcher";
        EXPECT_FALSE(stream.Grouping());
        EXPECT_EQ(stream.HeldBytes(), 0u);
    }
}

TEST_F(ReceiveStreamTest, GameStreamSplitAtRandomPoints)
{
    // A fixed seed makes every run use the same messages and the same cuts.
    std::mt19937 rng(3);
    std::vector<Bytes> msgs;
    for (int i = 0; i < 200; ++i) {
        Bytes payload(rng() % 50);
        for (auto& b : payload)
            b = (uint8_t)rng();
        msgs.push_back(i % 3 == 0 ? kPing : VariableMessage(0x1C, payload));
    }
    const Bytes wire = Compress(msgs);
    size_t at = 0;
    while (at < wire.size()) {
        // Each piece has 1 to 40 bytes. The minimum of 1 keeps the loop moving, and the small
        // sizes put cuts in the middle of compressed messages. The sink is not cleared between
        // pieces, so its record adds up to the whole list.
        const size_t n = std::min<size_t>(wire.size() - at, 1 + rng() % 40);
        ASSERT_EQ(FeedAndFrame(Bytes(wire.begin() + at, wire.begin() + at + n), true),
                  ReceiveStream::Result::Ok);
        at += n;
    }
    EXPECT_EQ(sink.got, msgs);
}

TEST_F(ReceiveStreamTest, MalformedGameMessagesAreProtocolErrors)
{
    // Here the end of a message comes from the compression, so its decoded size can be checked
    // against the table or the stated length. For example, 1C 00 09 'a' 'b' states 9 bytes but
    // holds 5. The login phase has no such second measure and cuts instead.
    struct Case {
        const char* name;
        Bytes message;
    } cases[] = {
        {"id outside the table", {0xE5, 0x01, 0x02}},
        {"fixed message too short", {0x73}},
        {"fixed message too long", {0x73, 0x00, 0x00}},
        {"stated length differs", {0x1C, 0x00, 0x09, 'a', 'b'}},
        {"variable message without its length", {0x1C, 0x00}},
    };
    for (const Case& c : cases) {
        stream.Reset();
        sink.got.clear();
        EXPECT_EQ(FeedAndFrame(Compress({kPing, c.message, kPing}), true),
                  ReceiveStream::Result::ProtocolError)
            << c.name;
        // The ping before the bad message is delivered, the one behind it is not: an error stops
        // the pass but takes nothing back.
        EXPECT_EQ(sink.got, std::vector<Bytes>{kPing}) << c.name;
        EXPECT_FALSE(stream.ErrorText().empty());
    }
}

TEST_F(ReceiveStreamTest, EmptyGameMessageIsSkipped)
{
    // Compressing no bytes still yields the mark that ends a message. The stream must step over it
    // without calling the sink and go on to the ping.
    Bytes wire = HuffmanCompress(Bytes{});
    const Bytes ping = HuffmanCompress(kPing);
    wire.insert(wire.end(), ping.begin(), ping.end());
    EXPECT_EQ(FeedAndFrame(wire, true), ReceiveStream::Result::Ok);
    EXPECT_EQ(sink.got, std::vector<Bytes>{kPing});
}

TEST_F(ReceiveStreamTest, OversizedGameMessageIsAProtocolError)
{
    // 70,000 decoded bytes with no end symbol can never be a message.
    Bytes wire(70000 / 4, 0x00);
    // The 17,500 wire bytes fit into the raw buffer; it is the decoded size that passes the limit,
    // so the stream reports an error instead of waiting for an end that cannot fit.
    EXPECT_EQ(FeedAndFrame(wire, true), ReceiveStream::Result::ProtocolError);
    EXPECT_TRUE(sink.got.empty());
}

TEST_F(ReceiveStreamTest, GroupFillingTheDecodedBufferIsReleasedNotStalled)
{
    // Held messages of 60,000 bytes, then a 10,000-byte one: it cannot fit behind them.
    std::vector<Bytes> msgs{kOpen};
    // Each message is 9,997 bytes of payload and 3 of header, so six of them hold 60,000 bytes.
    for (int i = 0; i < 6; ++i)
        msgs.push_back(VariableMessage(0x1C, Bytes(9997, (uint8_t)i)));
    const Bytes big = VariableMessage(0x1C, Bytes(9997, 0xEE));
    msgs.push_back(big);
    msgs.push_back(kClose);
    msgs.push_back(kPing);
    ASSERT_EQ(FeedAndFrame(Compress(msgs), true), ReceiveStream::Result::Ok);
    // Released early, the closing marker then arrives outside a group and goes to the dispatcher.
    EXPECT_EQ(sink.got, std::vector<Bytes>(msgs.begin() + 1, msgs.end()));
}

TEST_F(ReceiveStreamTest, ClosedConnectionStopsFramingAtOnce)
{
    // The first ping makes the sink answer false. Frame must leave the other two pings undelivered
    // and still return Ok, since a closed connection is no protocol error.
    sink.closeAfter = 1;
    EXPECT_EQ(FeedAndFrame(Concat({kPing, kPing, kPing}), false), ReceiveStream::Result::Ok);
    EXPECT_EQ(sink.got.size(), 1u);
}

} // namespace
