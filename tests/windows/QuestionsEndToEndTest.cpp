// The server's questions over a real connection: the test shard sends picker menus (0x7C), text
// queries (0xAB) and prompts (0x9A, 0xC2), and the player's answers reach the shard byte for byte:
// a right click on the object picker chooses nothing, a double click after two scrolls chooses the
// fifth entry, the text picker answers its box; "250" typed into a number query, Escape only where
// the query allows it; prompts answered through the chat line in the widest form asked.
#include "windows/ShardWindowFixture.h"

#include "gumps/InputControlGump.h"
#include "gumps/InputWindow.h"
#include "gumps/ToggleControlGump.h"
#include "testshard/GameWindowFixtures.h"
#include "windows/PickerGumps.h"
#include "windows/StringQueryGump.h"

#include <gtest/gtest.h>

namespace {

namespace ts = testshard;
using W = datakit::DemoWorld;

constexpr uint32_t MENU_SERIAL = 0x40000123;
constexpr uint16_t MENU = 9;

class QuestionsEndToEnd : public ShardWindowFixture {
protected:
    template <class T> static T* find(const char* name)
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (!g->closing && std::string(g->GetName()) == name)
                return static_cast<T*>(g);
        return nullptr;
    }
    static CObjPickerGump* objectPicker() { return find<CObjPickerGump>("objpicker gump"); }
    static CStringPickerGump* textPicker() { return find<CStringPickerGump>("stringpicker gump"); }
    static CStringQueryGump* query() { return find<CStringQueryGump>("Stringquery gump"); }

    static void put32(Bytes& b, uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(v >> s));
    }
    static void put16(Bytes& b, uint16_t v)
    {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    }
    static Bytes pickerAnswer(uint16_t index, uint16_t graphic, uint16_t hue)
    {
        Bytes m{0x7D};
        put32(m, MENU_SERIAL);
        put16(m, MENU);
        put16(m, index);
        put16(m, graphic);
        put16(m, hue);
        return m;
    }
    static Bytes queryAnswer(uint32_t serial, uint16_t context, uint8_t ok, const std::string& text)
    {
        Bytes m{0xAC};
        put16(m, uint16_t(12 + text.size() + 1));
        put32(m, serial);
        put16(m, context);
        m.push_back(ok);
        put16(m, uint16_t(text.size() + 1));
        m.insert(m.end(), text.begin(), text.end());
        m.push_back(0);
        return m;
    }
    static void click(CGump* g, int px, int py)
    {
        g->OnLButtonDown(px, py);
        g->OnLButtonUp(px, py);
    }
    // A picker answers as it goes, from its deferred deletion; then the answer leaves.
    static void answerOut()
    {
        CGumpManager::DeletePending();
        flush();
    }
    static void settle(CObjPickerGump* picker)
    {
        for (int i = 0; i < 200 && picker->scrolling; ++i)
            picker->Update();
    }
};

TEST_F(QuestionsEndToEnd, PickerAnswersReachTheShard)
{
    ASSERT_TRUE(receive({ts::PickerMenuMessage(MENU_SERIAL, MENU, "Pick", {{W::GLASS, 5, "glass"}})},
                        [] { return objectPicker() != nullptr; }));
    objectPicker()->OnRButtonUp(10, 10);
    answerOut();
    EXPECT_TRUE(shard.Expect(pickerAnswer(0, 0, 0))) << shard.LastError();

    ASSERT_TRUE(receive({ts::PickerMenuMessage(MENU_SERIAL, MENU, "Pick",
                                               {{W::GLASS, 1, ""},
                                                {W::ALE, 2, ""},
                                                {W::CRATE, 3, ""},
                                                {W::BARREL, 4, ""},
                                                {W::GLASS, 5, "fifth"},
                                                {W::ALE, 6, ""}})},
                        [] { return objectPicker() != nullptr; }));
    CObjPickerGump* picker = objectPicker();
    for (int i = 0; i < 2; ++i) {
        picker->ScrollRight();
        settle(picker);
    }
    ASSERT_EQ(picker->firstShown, 2);
    // Past the crate (30) and the barrel (22): the glass of entry 5.
    const int px = CObjPickerGump::STRIP.left + 30 + 22 + 3, py = 60;
    picker->OnMouseOver(px, py);
    click(picker, px, py);
    click(picker, px, py);
    answerOut();
    EXPECT_TRUE(shard.Expect(pickerAnswer(5, W::GLASS, 5))) << shard.LastError();

    ASSERT_TRUE(receive(
        {ts::PickerMenuMessage(MENU_SERIAL, MENU, "Which one?", {{0, 0, "first"}, {77, 0, "second"}})},
        [] { return textPicker() != nullptr; }));
    CStringPickerGump* texts = textPicker();
    ASSERT_EQ(texts->boxes.size(), 2u);
    click(texts->boxes[1], 2, 2);
    texts->Accept();
    answerOut();
    EXPECT_TRUE(shard.Expect(pickerAnswer(2, 77, 0))) << shard.LastError();
    EXPECT_TRUE(shard.ExpectSilence(100));
}

TEST_F(QuestionsEndToEnd, QueryAnswersReachTheShardAndEscapeOnlyWhereAllowed)
{
    ASSERT_TRUE(receive({ts::TextQueryMessage(0x01020304, 0x0506, "How many?", 1, 2, 500, "Up to 500")},
                        [] { return query() != nullptr; }));
    CStringQueryGump* number = query();
    ASSERT_TRUE(number->input);
    for (char c : std::string("250"))
        number->input->OnKey(c);
    number->OnEnter();
    flush();
    EXPECT_TRUE(shard.Expect(queryAnswer(0x01020304, 0x0506, 1, "250"))) << shard.LastError();
    EXPECT_EQ(query(), nullptr);

    // Without the cancel flag Escape and a right click leave the query open and answer nothing.
    ASSERT_TRUE(
        receive({ts::TextQueryMessage(5, 6, "Name?", 0, 1, 20, "")}, [] { return query() != nullptr; }));
    CStringQueryGump* strict = query();
    strict->input->OnKey(27);
    strict->OnRButtonUp(1, 1);
    flush();
    EXPECT_TRUE(shard.ExpectSilence(100));
    ASSERT_EQ(query(), strict);
    CStringQueryGump::Accept(strict);
    flush();
    EXPECT_TRUE(shard.Expect(queryAnswer(5, 6, 1, ""))) << shard.LastError();

    // With it Escape cancels, keeping what was typed.
    ASSERT_TRUE(
        receive({ts::TextQueryMessage(5, 6, "Name?", 1, 1, 500, "")}, [] { return query() != nullptr; }));
    CStringQueryGump* lenient = query();
    for (char c : std::string("Bob"))
        lenient->input->OnKey(c);
    lenient->input->OnKey(27);
    flush();
    EXPECT_TRUE(shard.Expect(queryAnswer(5, 6, 0, "Bob"))) << shard.LastError();
    EXPECT_EQ(query(), nullptr);
}

TEST_F(QuestionsEndToEnd, PromptsAreAnsweredThroughTheChatLine)
{
    CInputWindow line;
    // A prompt asked in 8 bits alone is answered in 8 bits.
    ASSERT_TRUE(receive({ts::PromptMessage(9, 10, "Again?")}, [&] { return line.HasPrompt(); }));
    line.ReplyToPrompt(1, "Bob");
    flush();
    Bytes reply;
    ASSERT_TRUE(shard.ReceiveMessage(reply)) << shard.LastError();
    Bytes narrow{0x9A};
    put16(narrow, 3 + 12 + 4);
    put32(narrow, 9);
    put32(narrow, 10);
    put32(narrow, 1);
    narrow.insert(narrow.end(), {'B', 'o', 'b', 0});
    EXPECT_EQ(reply, narrow);

    // Once a UTF-16 prompt came, the answer keeps that form: serial, prompt, type, language and the
    // text in little-endian UTF-16.
    ASSERT_TRUE(receive({ts::UnicodePromptMessage(7, 8, u"Name?"), ts::PromptMessage(9, 10, "Again?")},
                        [&] { return line.HasPrompt(); }));
    line.ReplyToPrompt(1, "Bob");
    flush();
    ASSERT_TRUE(shard.ReceiveMessage(reply)) << shard.LastError();
    ASSERT_EQ(reply.size(), 3u + 12u + 4u + 6u);
    EXPECT_EQ(reply[0], 0xC2);
    EXPECT_EQ(Bytes(reply.begin() + 3, reply.begin() + 15), (Bytes{0, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0, 1}));
    EXPECT_EQ(Bytes(reply.end() - 6, reply.end()), (Bytes{'B', 0, 'o', 0, 'b', 0}));
    EXPECT_TRUE(shard.ExpectSilence(100));
}

} // namespace
