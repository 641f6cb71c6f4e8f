// The chat input line: typed sequences and what they send (0xAD in each mode, the party's
// messages, the prompt replies 0x9A and 0xC2, the client commands), the prefix modes, the
// length limits, recall and walking.
#include "SpeechFixture.h"

#include "app/LoginControl.h"

#include "gumps/InputGump.h"
#include "gumps/InputWindow.h"
#include "gumps/UnicodeSpeech.h"
#include "platform/Events.h"
#include "platform/VirtualKeys.h"
#include "render/FontManager.h"
#include "world/WalkQueue.h"

namespace {

// Builds the expected 0xAD message: a 14-byte head with the hue high byte first, the text as
// big-endian UTF-16 and a two-byte zero at the end. The length covers the whole message, so it is
// filled in last: "hello" gives 14 + 10 + 2 = 26, stored as 0, 26.
Bytes Speech(uint8_t type, uint16_t hue, const std::u16string& text)
{
    Bytes m{0xAD, 0, 0, type, uint8_t(hue >> 8), uint8_t(hue), 0, 3, 0, 0, 'e', 'n', 'u', 0};
    for (char16_t u : text)
        m.insert(m.end(), {uint8_t(u >> 8), uint8_t(u)});
    m.insert(m.end(), {0, 0});
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    return m;
}

// Starts a message with its id, two bytes left free for the length, and each value as four bytes,
// highest first: 5 becomes 0, 0, 0, 5. The length stays zero until Sized is called.
Bytes Numbers(uint8_t id, std::initializer_list<uint32_t> values)
{
    Bytes m{id, 0, 0};
    for (uint32_t v : values)
        for (int i = 3; i >= 0; --i)
            m.push_back(uint8_t(v >> (8 * i)));
    return m;
}

// Writes the total size into bytes 1 and 2, high byte first. It changes m in place and returns the
// same object, so call it after the last byte has been appended.
Bytes& Sized(Bytes& m)
{
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    return m;
}

class InputLine : public SpeechFixture {
protected:
    void SetUp() override
    {
        SpeechFixture::SetUp();
        line = std::make_unique<CInputWindow>();
        // The switch belongs to the class and outlasts the line, so TearDown turns it off again.
        // Clearing the walk queue keeps steps of an earlier test from counting in this one.
        CInputWindow::SetEnabled(true);
        WalkQueue::Clear();
    }
    void TearDown() override
    {
        line.reset();
        CInputWindow::SetEnabled(false);
        delete player;
        player = nullptr;
        SpeechFixture::TearDown();
    }
    // Sends one OnChar per UTF-16 unit, control characters included: \r enters the line and \b is
    // backspace.
    void type(const std::u16string& keys)
    {
        for (char16_t c : keys)
            line->OnChar(c);
    }
    // The serial 0x42 is 66 in decimal, the number the party test expects when the player leaves.
    // TearDown deletes one player, so call this at most once in a test.
    void makePlayer(int body) { player = new CPlayerMobile(0x42, body, 0); }

    std::unique_ptr<CInputWindow> line;
    CPlayerMobile* player = nullptr;
};

struct TypedCase {
    const char* name;
    bool unicode;
    std::u16string keys;
    Bytes sent;
};

class TypedSpeech : public InputLine, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedSpeech, SendsTheModesMessage)
{
    Options::state().UnicodeSpeech = GetParam().unicode;
    type(GetParam().keys);
    // An ASSERT, because the next check reads sent[0] and must not run on an empty list.
    ASSERT_EQ(speech.sent.size(), 1u);
    EXPECT_EQ(speech.sent[0], GetParam().sent);
    EXPECT_TRUE(line->Text().empty());
    EXPECT_EQ(line->GetMode(), CInputWindow::SAY);
}

// The space after a prefix is not sent, and an emote is wrapped in asterisks and takes its own
// hue: ": waves" goes out as "*waves*" in 549. The 8-bit cases expect the same 0xAD form as the
// Unicode ones, so the option must not change the message.
INSTANTIATE_TEST_SUITE_P(Modes, TypedSpeech,
                         testing::Values(TypedCase{"say", true, u"hello\r", Speech(0, 690, u"hello")},
                                         TypedCase{"say8bit", false, u"hello\r", Speech(0, 690, u"hello")},
                                         TypedCase{"emote", true, u": waves\r", Speech(2, 549, u"*waves*")},
                                         TypedCase{"yell", false, u"! hey\r", Speech(9, 690, u"hey")},
                                         TypedCase{"whisper", true, u"; psst\r", Speech(8, 690, u"psst")},
                                         TypedCase{"apostrophe", true, u"' said\r", Speech(0, 690, u"said")},
                                         TypedCase{"wide", true, u"caf\u00E9\r",
                                                   Speech(0, 690, u"caf\u00E9")},
                                         TypedCase{"backspace", true, u"hix\b\r", Speech(0, 690, u"hi")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputLine, EmptyEnterSendsNothingAndPrefixesShowInTheLine)
{
    type(u"\r");
    EXPECT_TRUE(speech.sent.empty());
    type(u": ");
    EXPECT_EQ(line->GetMode(), CInputWindow::EMOTE);
    EXPECT_TRUE(line->Text().empty());
    ASSERT_NE(line->Picture(), nullptr);
    // Backspace on an empty line keeps the mode outside party mode; in party mode it returns to say.
    type(u"\b");
    EXPECT_EQ(line->GetMode(), CInputWindow::EMOTE);
    // The \r on the empty line drops the emote mode first, so that the slash is read as the party
    // prefix.
    type(u"\r/");
    EXPECT_EQ(line->GetMode(), CInputWindow::PARTY);
    type(u"\b");
    EXPECT_EQ(line->GetMode(), CInputWindow::SAY);
    // '.' starts a command only for the command body.
    type(u".");
    EXPECT_EQ(line->Text(), u".");
}

TEST_F(InputLine, LengthLimitsBySayAndPartyMode)
{
    Options::state().UnicodeSpeech = 0;
    type(std::u16string(129, u' '));
    EXPECT_EQ(line->Text().size(), 128u);
    // Enter clears the full say line before the slash opens party mode, where the limit is 116
    // instead of 128.
    type(u"\r/");
    type(std::u16string(117, u' '));
    EXPECT_EQ(line->Text().size(), 116u);
}

TEST_F(InputLine, PartyCommandsAndMessages)
{
    makePlayer(400);
    speech.inParty = true;
    speech.roster[2] = 0x77;
    speech.roster[3] = 0x42;
    speech.roster[9] = 0x88;
    // Member numbers count from 1: 3 reads roster[2], which is 0x77 or 119, and the space after
    // the number stays in the text, hence the two spaces in the result. "/tx" has no number and
    // goes to the whole party. 4 is the player's own serial, so the words become a note in the
    // journal. 5 is an empty place and sends nothing.
    type(u"/t3 hello\r");
    type(u"/tx\r");
    type(u"/T 4 me\r");
    type(u"/t5 empty\r");
    // The number is read whole: 10 is the tenth member, 12 no member at all.
    type(u"/t10 far\r");
    type(u"/t12 x\r");
    type(u"/quit\r");
    type(u"/rem\r");
    EXPECT_EQ(speech.party, (std::vector<std::string>{"tell 119  hello", "party tx", "tell 136  far",
                                                      "party t12 x", "remove 66", "remove 0"}));
    EXPECT_EQ(lastJournal(), "Note to self:  me");

    speech.party.clear();
    speech.inParty = false;
    type(u"/rem\r");
    EXPECT_EQ(lastJournal(), "You are not in a party.");
    type(u"/accept\r");
    EXPECT_EQ(lastJournal(), "No one has invited you to be in a party.");
    speech.invited = true;
    type(u"/accept\r");
    EXPECT_EQ(speech.party, std::vector<std::string>{"accept"});
    EXPECT_FALSE(speech.invited);
    type(u"/hi there\r");
    EXPECT_EQ(lastJournal(), "Note to self: hi there");
    // Covers both halves of the test: no party line, inside or outside a party, may go out as
    // ordinary speech.
    EXPECT_TRUE(speech.sent.empty());
}

TEST_F(InputLine, PromptRepliesInEachEncoding)
{
    Options::state().UnicodeSpeech = 1;
    CInputWindow::SetPromptPending(5, 6, true);
    // An 8-bit prompt after a Unicode one is still answered in UTF-16.
    CInputWindow::SetPromptPending(5, 6, false);
    type(u"h\u00E9\r");
    CInputWindow::SetPromptPending(7, 8, false);
    type(u"h\u00E9\r");
    CInputWindow::SetPromptPending(9, 10, false);
    // A reply of kind 0 cancels the prompt: the third number is 0 instead of 1 and the text is
    // empty.
    line->ReplyToPrompt(0, "");
    ASSERT_EQ(speech.sent.size(), 3u);
    Bytes wide = Numbers(0xC2, {5, 6, 1});
    // Here the text is UTF-16 with the low byte first and no closing zero, unlike the 0xAD speech,
    // though the numbers before it are still high byte first.
    wide.insert(wide.end(), {'e', 'n', 'u', 0, 'h', 0, 0xE9, 0});
    EXPECT_EQ(speech.sent[0], Sized(wide));
    Bytes narrow = Numbers(0x9A, {7, 8, 1});
    narrow.insert(narrow.end(), {'h', 0});
    EXPECT_EQ(speech.sent[1], Sized(narrow));
    Bytes cancel = Numbers(0x9A, {9, 10, 0});
    cancel.push_back(0);
    EXPECT_EQ(speech.sent[2], Sized(cancel));
    EXPECT_FALSE(line->HasPrompt());
}

// A prompt the server left unanswered when the player leaves the world (logout, or the next login
// confirmation) belongs to that world: the next world's first line is speech, not its answer.
TEST_F(InputLine, APromptLeftPendingWhenTheWorldIsLeftIsNotAnsweredInTheNextWorld)
{
    Options::state().UnicodeSpeech = 1;
    CInputWindow::SetPromptPending(5, 6, true);
    LoginControl::ResetWorldState();
    EXPECT_FALSE(line->HasPrompt());
    // With the prompt gone this goes out as 0xAD speech; had it survived the reset, the line would
    // have been sent as a 0xC2 reply.
    type(u"hi\r");
    ASSERT_EQ(speech.sent.size(), 1u);
    EXPECT_EQ(speech.sent[0], Speech(0, 690, u"hi"));
}

TEST_F(InputLine, ClientCommandsForTheCommandBody)
{
    makePlayer(CInputWindow::COMMAND_BODY);
    type(u".next foo\r");
    type(u".con Other Shard\r");
    type(u"=sw\r");
    type(u".dis\r");
    type(u".xyz\r");
    // "=" opens a command just as "." does, and "sw" without a number is passed on as -1. ".next"
    // is missing here because it is sent to the server as a 0x12 message, and the unknown ".xyz"
    // is spoken, with "=" in place of its dot.
    EXPECT_EQ(speech.commands, (std::vector<std::string>{"con Other Shard", "sw -1", "dis"}));
    ASSERT_EQ(speech.sent.size(), 2u);
    Bytes next{0x12, 0, 0, 0xDA, 'f', 'o', 'o', 0};
    EXPECT_EQ(speech.sent[0], Sized(next));
    EXPECT_EQ(speech.sent[1], Speech(0, 690, u"=xyz"));
}

TEST_F(InputLine, CtrlQRecallsTheLastLineAndItsMode)
{
    type(u"! hi\r");
    EXPECT_TRUE(line->OnKeyDown(0x51, 0, true));
    EXPECT_EQ(line->Text(), u"hi");
    EXPECT_EQ(line->GetMode(), CInputWindow::YELL);
    // The key press that recalls the line is followed by its character, which must be swallowed or
    // the text would become "hiq".
    type(u"q");
    EXPECT_EQ(line->Text(), u"hi");
}

// Records the walk requests the arrow keys send.
struct SentSteps : NullWalkServices {
    // Reports a connection although the test has none, so that steps reach sendWalkRequest and can
    // be recorded.
    bool hasGameSocket() override { return true; }
    void sendWalkRequest(uint8_t direction, uint8_t, uint32_t) override { directions.push_back(direction); }
    std::vector<int> directions;
};

TEST_F(InputLine, ArrowsWalkOnlyWhileNoLineIsTyped)
{
    SentSteps sent;
    WalkQueue::SetServices(&sent);
    makePlayer(400);
    // Left is screen direction 6, walk direction 5; facing away, the key asks for a turn.
    player->direction = 1;
    EXPECT_TRUE(line->OnKeyDown(platform::VK_LEFT, 0));
    EXPECT_EQ(sent.directions, std::vector<int>{5});
    // Removes the turn still waiting from the first key, so that the missing second request is due
    // to the typed text and not to a busy queue.
    WalkQueue::Clear();
    type(u"a");
    EXPECT_TRUE(line->OnKeyDown(platform::VK_UP, 0));
    EXPECT_EQ(sent.directions, std::vector<int>{5});
    // sent lives on this test's stack, so the queue must let go of it before the test returns.
    WalkQueue::SetServices(nullptr);
    // Alt+F4 and Alt+Tab belong to the desktop.
    EXPECT_FALSE(line->OnKeyDown(0x73, platform::KEYF_ALT_DOWN));
    CInputWindow::SetEnabled(false);
    type(u"b");
    EXPECT_EQ(line->Text(), u"a");
}

// The buffer's size is asked of the class, not of one picture. It must not shrink when the long
// line gives way to an empty one, and the new picture must still end at the bottom edge, 480.
TEST_F(InputLine, TheLinesPictureKeepsItsLargestBuffer)
{
    Options::state().UnicodeSpeech = 0;
    type(std::u16string(40, u'x'));
    const size_t large = CInputGump::BufferBytes();
    type(u"\r");
    EXPECT_EQ(CInputGump::BufferBytes(), large);
    EXPECT_EQ(line->Picture()->GetY() + line->Picture()->height, 480);
}

} // namespace

namespace {

// The 8-bit line's picture is exactly the text's size: it must hold every glyph whole, the last
// one (often the caret) and the lowest row included, as the text drawn with room to spare shows.
TEST_F(InputLine, TheEightBitLinesPictureHoldsTheWholeText)
{
    constexpr int FONT = 1, HUE = 33, ROOM = 8;
    for (const char* text : {"Hail_", "ab", "gy_", "W"}) {
        CInputGump line8(std::string(text), HUE, FONT);
        const render::Bitmap16& picture = *line8.frames[0].bitmap;
        int w = 0, h = 0, baseline = 0;
        render::FontManager::CalcInfo(FONT, text, &w, &h, &baseline);
        // These stop the test on a mismatch because the loop below steps through the picture's
        // pixels with w as the row length.
        ASSERT_EQ(picture.width, w) << text;
        ASSERT_EQ(picture.height, h) << text;
        std::vector<uint16_t> roomy(size_t(w + ROOM) * size_t(h + ROOM), 0);
        render::FontManager::Drawstring(0, baseline, FONT, HUE, text, roomy.data(), w + ROOM,
                                        {0, 0, w + ROOM, h + ROOM});
        // outside counts ink beyond the measured size, which would mean that CalcInfo gives too
        // little room; differing counts pixels inside it where the picture departs from the roomy
        // drawing. The spare 8 pixels lie to the right and below, so the same x and y fit both,
        // but the row lengths differ: w + 8 against w.
        int differing = 0, outside = 0;
        for (int y = 0; y < h + ROOM; ++y)
            for (int x = 0; x < w + ROOM; ++x) {
                const uint16_t want = roomy[size_t(y) * size_t(w + ROOM) + size_t(x)];
                if (x >= w || y >= h)
                    outside += want != 0;
                else
                    differing += picture.pixels[size_t(y) * size_t(w) + size_t(x)] != want;
            }
        EXPECT_EQ(outside, 0) << text;
        EXPECT_EQ(differing, 0) << text;
    }
}

} // namespace
