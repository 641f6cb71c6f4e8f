// Unicode speech: the UTF-8 encoder, keyword matching and packing, the three forms of 0xAD byte
// for byte, the spam limiter's two ways, and incoming speech shown by type.
#include "SpeechFixture.h"

#include "gumps/UnicodeSpeech.h"
#include "net/PacketReader.h"
#include "testshard/SpeechFixtures.h"

namespace {

// 0xAD with its length filled in: type, hue, font, two empty bytes, "enu", then the body.
Bytes SpeechMessage(uint8_t type, uint16_t hue, const Bytes& body)
{
    // The header is 14 bytes, so a body begins at index 14. Bytes 1 and 2 are left zero here
    // because the length isn't known until the body is in. The hue goes high byte first.
    Bytes m{0xAD, 0, 0, type, uint8_t(hue >> 8), uint8_t(hue), 0, 3, 0, 0, 'e', 'n', 'u', 0};
    m.insert(m.end(), body.begin(), body.end());
    // The length counts the whole message, header included. For u"hi" the body is 6 bytes, so 14 +
    // 6 = 20 is stored as 0x00, 0x14.
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    return m;
}

Bytes BigEndian(const std::u16string& text)
{
    // u"hi" becomes 00 68 00 69 00 00. An empty text still gives the two closing zeros.
    Bytes b;
    for (char16_t u : text) {
        b.push_back(uint8_t(u >> 8));
        b.push_back(uint8_t(u));
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

TEST(SpeechUtf8, EncodesEachUnitInOneToThreeBytes)
{
    struct Case {
        std::u16string in;
        std::string out;
    };
    // The cases sit on the edges of the encoding: U+07FF is the last unit to take two bytes and
    // U+0800 the first to take three. The final literal is split because a "b" straight after \xAD
    // would be read as another hex digit.
    for (const Case& c :
         {Case{u"", ""}, Case{u"abc", "abc"}, Case{u"\u00E9", "\xC3\xA9"}, Case{u"\u07FF", "\xDF\xBF"},
          Case{u"\u0800", "\xE0\xA0\x80"}, Case{u"\uFFFF", "\xEF\xBF\xBF"},
          Case{u"a\u4E2Db", "a\xE4\xB8\xAD"
                            "b"}}) {
        std::string out;
        EXPECT_EQ(Utf16ToUtf8(&out, c.in.data(), c.in.size()), c.out.size());
        EXPECT_EQ(out, c.out);
        // With no output string the encoder only measures, and must report the same byte count.
        EXPECT_EQ(Utf16ToUtf8(nullptr, c.in.data(), c.in.size()), c.out.size());
    }
}

TEST(Keywords, MatchByTheirStars)
{
    // The last id, 4097, is above 4095, the largest value 12 bits can hold, so the line "x" is
    // expected to give nothing although "*x*" is in the table.
    const std::vector<SpeechKeyword> table{{"*bank*", 1},     {"hail*", 2}, {"*guards", 3},
                                           {"vendor buy", 4}, {"*a*b*", 5}, {"*x*", 4097}};
    struct Case {
        const char* line;
        std::vector<uint16_t> ids;
    };
    // A star stands for further words, not for more letters: "bank," and "bank!" match "*bank*",
    // "banking" and "riverbank" do not. Without stars the whole line must be equal, so "vendor buy
    // now" fails.
    for (const Case& c :
         {Case{"bank", {1}}, Case{"the bank!", {1}}, Case{"bank, please", {1}}, Case{"banking", {}},
          Case{"riverbank", {}}, Case{"hail there", {2}}, Case{"a hail", {}}, Case{"call the guards", {3}},
          Case{"guards here", {}}, Case{"vendor buy", {4}}, Case{"vendor buy now", {}},
          Case{"hail the bank guards", {1, 2, 3}}, Case{"x", {}}}) {
        EXPECT_EQ(FindSpeechKeywords(c.line, table), c.ids) << c.line;
    }
    // Bytes of 128 and above are neither blanks nor punctuation.
    EXPECT_FALSE(MatchKeywordWord("\xC3\xA9"
                                  "bank",
                                  "*bank*"));
}

TEST(Keywords, PackAsTwelveBitValuesCountFirst)
{
    struct Case {
        std::vector<uint16_t> ids;
        Bytes block;
    };
    // Each value takes three hex digits, and an odd number of values is padded with a zero digit.
    // {3, 5} is written as 002 003 005 and becomes 00 20 03 00 50; {0xABC} is 001 ABC and needs no
    // padding.
    for (const Case& c : {Case{{3, 5}, {0x00, 0x20, 0x03, 0x00, 0x50}}, Case{{0xABC}, {0x00, 0x1A, 0xBC}},
                          Case{{1, 2, 3}, {0x00, 0x30, 0x01, 0x00, 0x20, 0x03}}, Case{{}, {0x00, 0x00}}})
        EXPECT_EQ(PackKeywordBlock(c.ids), c.block);
}

class OutgoingSpeech : public SpeechFixture {};

TEST_F(OutgoingSpeech, EachFormHasItsBytes)
{
    // The table is out of order and holds id 3 twice on purpose: the message must carry 3 and 5,
    // ascending and once each.
    speech.keywords = {{"hail*", 5}, {"*bank*", 3}, {"*bank*", 3}};
    SendUnicodeSpeech(u"hi", SPEECH_REGULAR);
    SendUnicodeSpeech(u"waves", SPEECH_EMOTE);
    // The capital H still matches "hail*", while the text is sent with its capital.
    SendUnicodeSpeech(u"Hail bank!", SPEECH_YELL);
    // An emote never goes out with keywords.
    SendUnicodeSpeech(u"hail", SPEECH_EMOTE);
    ASSERT_EQ(speech.sent.size(), 4u);
    EXPECT_EQ(speech.sent[0], SpeechMessage(0, 690, BigEndian(u"hi")));
    // An emote gets its own hue, 549 in place of 690, and the sender puts the stars around the
    // text.
    EXPECT_EQ(speech.sent[1], SpeechMessage(2, 549, BigEndian(u"*waves*")));
    Bytes keyword{0x00, 0x20, 0x03, 0x00, 0x50};
    // In the keyword form the text takes one byte for each ASCII letter and ends with a single
    // zero, not the two of the plain form.
    for (char c : std::string("Hail bank!"))
        keyword.push_back(uint8_t(c));
    keyword.push_back(0);
    EXPECT_EQ(speech.sent[2], SpeechMessage(9 | 0xC0, 690, keyword));
    EXPECT_EQ(speech.sent[3], SpeechMessage(2, 549, BigEndian(u"*hail*")));
}

TEST_F(OutgoingSpeech, TheKeywordFormCarriesUtf8AsTyped)
{
    // The keyword is spelled in UTF-8, so the accented letter of the line has to be compared as
    // the same two bytes, C3 A9.
    speech.keywords = {{"*caf\xC3\xA9*", 7}};
    EXPECT_EQ(SendKeywordSpeech(u"un caf\u00E9", SPEECH_REGULAR), 2);
    ASSERT_EQ(speech.sent.size(), 1u);
    const Bytes& m = speech.sent[0];
    EXPECT_EQ(m[3], 0xC0);
    // One keyword packs as 001 007, three bytes after the 14-byte header, so the text starts at
    // index 17.
    EXPECT_EQ(Bytes(m.begin() + 14, m.begin() + 17), (Bytes{0x00, 0x10, 0x07}));
    EXPECT_EQ(std::string(m.begin() + 17, m.end()), std::string("un caf\xC3\xA9", 8) + '\0');
    // With no keyword found the result is 0 and nothing is sent.
    EXPECT_EQ(SendKeywordSpeech(u"nothing", SPEECH_REGULAR), 0);
    EXPECT_EQ(speech.sent.size(), 1u);
}

TEST_F(OutgoingSpeech, TheSpamLimitQueuesInsteadOfSending)
{
    QueueOrSendSpeech(u"first", SPEECH_REGULAR);
    EXPECT_EQ(speech.sent.size(), 1u);
    EXPECT_EQ(speech.count, 5);
    speech.canSpeak = false;
    QueueOrSendSpeech(u"second", SPEECH_WHISPER);
    QueueOrSendSpeechAscii("third", SPEECH_YELL);
    EXPECT_EQ(speech.sent.size(), 1u);
    EXPECT_EQ(speech.notices, 2);
    // "third" came in as 8-bit text but is queued as UTF-16 like the other. Texts and modes are
    // separate lists matched by index.
    EXPECT_EQ(speech.queued, (std::vector<std::u16string>{u"second", u"third"}));
    EXPECT_EQ(speech.queuedModes, (std::vector<int>{SPEECH_WHISPER, SPEECH_YELL}));
    // The 8-bit sender past the limiter goes out at once.
    SendSpeechAscii("plain", SPEECH_REGULAR);
    // canSpeak is still false here, so this message can't have come through the limiter.
    EXPECT_EQ(speech.sent.back(), SpeechMessage(0, 690, BigEndian(u"plain")));
}

// --- incoming ------------------------------------------------------------------------------------

class IncomingSpeech : public SpeechFixture {
protected:
    // The language is "deu" so that a label's language can't be mistaken for the "enu" of outgoing
    // speech.
    static Bytes Message(uint32_t serial, uint8_t type, const std::string& name, const std::u16string& text,
                         bool terminated = true)
    {
        return testshard::UnicodeSpeechMessage(serial, type, name, "deu", text, terminated);
    }
    static void Feed(const Bytes& m)
    {
        PacketReader r(m.data(), uint32_t(m.size()));
        HandleUnicodeSpeech(r);
    }
};

TEST_F(IncomingSpeech, EachTypeEndsAsALabelASystemLineOrNothing)
{
    CMobile* bob = mobile(0x111, 100, 200, 140, 260);
    struct Case {
        uint8_t type;
        uint32_t serial;
        const char* journal; // "<none>": nothing shown
        bool overObject;
    };
    // Type 6 replaces the speaker's name with "You see". Serial 0x999 belongs to no object, so its
    // text becomes a bare line without a name and nothing is put over bob.
    for (const Case& c : {Case{0, 0x111, "Bob: hello", true}, Case{2, 0x111, "Bob: hello", true},
                          Case{3, 0x111, "Bob: hello", true}, Case{4, 0x111, "Bob: hello", true},
                          Case{8, 0x111, "Bob: hello", true}, Case{9, 0x111, "Bob: hello", true},
                          Case{6, 0x111, "You see: hello", true}, Case{7, 0x111, "Bob: hello", true},
                          Case{0, 0x999, "hello", false}, Case{6, 0xFFFFFFFF, "hello", false},
                          Case{1, 0x111, "<none>", false}, Case{5, 0x111, "<none>", false},
                          Case{10, 0x111, "<none>", false}, Case{200, 0x111, "<none>", false}}) {
        // Journal and labels are emptied before each case, or a type that shows nothing would be
        // judged by the line of the case before.
        TextManager::shutdown();
        TextManager::startup();
        bob->ClearBarks();
        // The loop ends because deleting a label also takes it off the ownerless list.
        while (CBarkGump* l = CBarkGump::OwnerlessHead())
            delete l;
        Feed(Message(c.serial, c.type, "Bob", u"hello"));
        EXPECT_EQ(lastJournal(), c.journal) << int(c.type);
        EXPECT_EQ(stackOf(bob).size(), c.overObject ? 1u : 0u) << int(c.type);
        if (c.overObject) {
            EXPECT_STREQ(stackOf(bob)[0]->Language(), "deu");
        }
    }
}

TEST_F(IncomingSpeech, IgnoredFilteredAndDeadCases)
{
    CMobile* bob = mobile(0x111, 100, 200, 140, 260);
    WordLists::state().Ignored.push_back({"Bob", 0x111});
    Feed(Message(0x111, 0, "Bob", u"hello"));
    EXPECT_TRUE(stackOf(bob).empty());
    EXPECT_TRUE(TextManager::Journal().empty());
    WordLists::state().Ignored.clear();

    WordLists::state().ObsceneWords = {u"darn"};
    Options::state().ObscenityFilter = 1;
    Feed(Message(0x111, 0, "Bob", u"Darn \u00E9 it"));
    // The listed word is lower case but "Darn" is still masked, four signs for four letters, and
    // the accented letter comes through unchanged.
    EXPECT_EQ(TextManager::Journal().back().unicodeText, u"Bob: &*#& \u00E9 it");

    // Without a terminator the text ends with the message.
    Feed(Message(0x111, 0, "Bob", u"cut", false));
    EXPECT_EQ(lastJournal(), "Bob: cut");
    // A message too short for its fields is dropped.
    Bytes shortMessage = Message(0x111, 0, "Bob", u"x");
    shortMessage.resize(20);
    // The length field is set to 20 as well, so the message agrees with its own size and only the
    // missing fields can cause the drop.
    shortMessage[1] = 0;
    shortMessage[2] = 20;
    Feed(shortMessage);
    EXPECT_EQ(lastJournal(), "Bob: cut");
}

} // namespace
