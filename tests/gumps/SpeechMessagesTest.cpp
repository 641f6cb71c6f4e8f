// The speech and localized-text messages 0x1C, 0xC1 and 0xCC: where each type of 8-bit speech
// ends, texts without terminators, token filling from the server's arguments and the affix.
#include "SpeechFixture.h"

#include "datakit/LanguageFormats.h"
#include "gumps/LanguageManager.h"
#include "gumps/SpeechMessages.h"
#include "gumps/UnicodeSpeech.h"
#include "net/PacketReader.h"
#include "render/WorldFrame.h"
#include "world/ContainerObj.h"

namespace {

using TextIds = datakit::DemoTextIds;

// Builds raw server messages byte by byte, hands them straight to the three handlers and reads the
// outcome from the journal and the label stacks. Each builder writes the shared header first,
// appends its own fields in wire order and ends with Finish, which fills in the length once the
// size is known. The journal and the labels outlive a single message, so the tables of cases clear
// them before feeding the next one; otherwise an old line could pass for a new result.
class SpeechMessages : public SpeechFixture {
protected:
    void SetUp() override
    {
        SpeechFixture::SetUp();
        // Resetting first drops whatever language state an earlier test left, so the start below
        // begins from nothing.
        LanguageManager::reset();
        LanguageManager::startup([](const char*) -> const char* { return nullptr; });
    }
    void TearDown() override
    {
        LanguageManager::reset();
        SpeechFixture::TearDown();
    }

    // Writes the 14 bytes the three messages share, with the serial high byte first (0x111 becomes
    // 00 00 01 11) and the type at offset 9. Bytes 1 and 2 stay zero until Finish runs.
    static Bytes Header(uint8_t id, uint32_t serial, uint8_t type)
    {
        Bytes m{id, 0, 0};
        for (int i = 3; i >= 0; --i)
            m.push_back(uint8_t(serial >> (8 * i)));
        m.insert(m.end(), {0x01, 0x90, type, 0x00, 0x22, 0x00, 0x03});
        return m;
    }
    static void PutName(Bytes& m, const std::string& name)
    {
        // The field takes 30 bytes whatever the name: a short one is padded with zeros, a longer
        // one is cut. A name of exactly 30 characters leaves no zero at all, which the bounds test
        // relies on.
        std::string field = name;
        field.resize(30, '\0');
        m.insert(m.end(), field.begin(), field.end());
    }
    static void PutId(Bytes& m, uint32_t id)
    {
        for (int i = 3; i >= 0; --i)
            m.push_back(uint8_t(id >> (8 * i)));
    }
    // Has to run after the last field is appended, because it stores the whole size, header
    // included, high byte first. A message of 3,045 bytes gets 0x0B and 0xE5.
    static Bytes& Finish(Bytes& m)
    {
        m[1] = uint8_t(m.size() >> 8);
        m[2] = uint8_t(m.size());
        return m;
    }
    // The text starts at byte 44, after the header and the name. With terminated false no zero
    // follows it, so the message length is the only thing that ends it.
    static Bytes Ascii(uint32_t serial, uint8_t type, const std::string& name, const std::string& text,
                       bool terminated = true)
    {
        Bytes m = Header(0x1C, serial, type);
        PutName(m, name);
        m.insert(m.end(), text.begin(), text.end());
        if (terminated)
            m.push_back(0);
        return Finish(m);
    }
    static Bytes Localized(uint32_t serial, uint8_t type, uint32_t id, const std::u16string& args)
    {
        Bytes m = Header(0xC1, serial, type);
        PutId(m, id);
        PutName(m, "Bob");
        // The arguments of 0xC1 go low byte first, while those of 0xCC below go high byte first.
        // The two loops can't be merged without swapping the bytes of one message.
        for (char16_t u : args) {
            m.push_back(uint8_t(u));
            m.push_back(uint8_t(u >> 8));
        }
        m.insert(m.end(), {0, 0});
        return Finish(m);
    }
    static Bytes Affix(uint32_t serial, uint32_t id, uint8_t flags, const std::string& affix,
                       const std::u16string& args)
    {
        Bytes m = Header(0xCC, serial, 0);
        PutId(m, id);
        m.push_back(flags);
        PutName(m, "Bob");
        m.insert(m.end(), affix.begin(), affix.end());
        m.push_back(0);
        for (char16_t u : args) {
            m.push_back(uint8_t(u >> 8));
            m.push_back(uint8_t(u));
        }
        m.insert(m.end(), {0, 0});
        return Finish(m);
    }
    // Calls the handler directly, with no dispatch on the id byte, so the caller must pair each
    // message with its own handler.
    static void Feed(const Bytes& m, void (*handler)(PacketReader&))
    {
        PacketReader r(m.data(), uint32_t(m.size()));
        handler(r);
    }
    // Empties the journal by restarting the text manager and deletes the labels that have no
    // owner. The loop asks for the head again each time because deleting a label changes it.
    // Labels over a mobile are left alone, so a test that counts them must clear them itself.
    void Reset()
    {
        TextManager::shutdown();
        TextManager::startup();
        while (CBarkGump* l = CBarkGump::OwnerlessHead())
            delete l;
    }
};

TEST_F(SpeechMessages, AsciiSpeechEndsWhereItsTypeSays)
{
    CMobile* bob = mobile(0x111, 100, 200, 140, 260);
    struct Case {
        uint32_t serial;
        uint8_t type;
        const char* journal;
        size_t labels;
        bool kept;
    };
    // Serial 0x999 belongs to no object: its line is journaled without a name and gets no label.
    // Types 5 and 11 leave no trace, and type 10 is the one whose label carries the keep flag.
    for (const Case& c : {Case{0xFFFFFFFF, 1, "[System]: hi", 0, false}, Case{0x111, 1, "Bob: hi", 0, false},
                          Case{0x111, 0, "Bob: hi", 1, false}, Case{0x111, 9, "Bob: hi", 1, false},
                          Case{0x111, 6, "You see: hi", 1, false}, Case{0x111, 7, "Bob: hi", 1, false},
                          Case{0x111, 10, "Bob: hi", 1, true}, Case{0x999, 0, "hi", 0, false},
                          Case{0x999, 7, "hi", 0, false}, Case{0xFFFFFFFF, 6, "hi", 0, false},
                          Case{0x111, 5, "<none>", 0, false}, Case{0x111, 11, "<none>", 0, false}}) {
        Reset();
        while (CBarkGump* l = static_cast<CBarkGump*>(static_cast<CGump*>(bob->barks)))
            delete l;
        Feed(Ascii(c.serial, c.type, "Bob", "hi"), HandleAsciiSpeech);
        EXPECT_EQ(lastJournal(), c.journal) << c.serial << "/" << int(c.type);
        const auto stack = stackOf(bob);
        ASSERT_EQ(stack.size(), c.labels) << int(c.type);
        if (!stack.empty()) {
            EXPECT_EQ(stack[0]->GetKeepFlag(), c.kept);
        }
    }
}

TEST_F(SpeechMessages, ReplaceTwiceLeavesOneLabelAndIgnoredSpeakersAreSilent)
{
    CMobile* bob = mobile(0x111, 100, 200, 140, 260);
    Feed(Ascii(0x111, 7, "Bob", "one"), HandleAsciiSpeech);
    Feed(Ascii(0x111, 7, "Bob", "two"), HandleAsciiSpeech);
    ASSERT_EQ(stackOf(bob).size(), 1u);
    EXPECT_EQ(stackOf(bob)[0]->Text(), "two");
    // Added only now, since the two lines above have to be shown first. The Reset that follows
    // empties the journal, so anything found there later came from the ignored speaker.
    WordLists::state().Ignored.push_back({"Bob", 0x111});
    Reset();
    for (uint8_t type : {0, 6, 7, 10})
        Feed(Ascii(0x111, type, "Bob", "quiet"), HandleAsciiSpeech);
    EXPECT_TRUE(TextManager::Journal().empty());
}

// A look at an item in a bag hangs the label on the bag's open window; spoken lines follow no window.
TEST_F(SpeechMessages, ALookAtAContainedItemHangsOverItsContainersWindow)
{
    class BagWindow : public ProbeGump {
    public:
        explicit BagWindow(CObj* bag) : ProbeGump(300, 100, 120, 90, "bag") { owner = bag; }
        bool IsContainerGump() override { return true; }
    };
    auto* bag = new CContainerObj(0x40000222, 0x0E75, 0, true);
    objects.push_back(bag);
    bag->PlaceInWorld(10, 10, 0);
    CDynamicObj* coin = itemAt(0x333, 0, 0, 10, 10);
    ASSERT_TRUE(CObj::AddToContainer(coin, bag, 20, 30, 0));
    // The coin is the last entry because it was made after the bag. Left in the list, it would be
    // deleted a second time when the scene is cleared.
    objects.pop_back(); // the bag takes the coin with it
    auto* window = new BagWindow(bag);
    CGumpManager::AddGump(window, nullptr);

    struct Case {
        uint8_t type;
        CGump* attached;
    };
    for (const Case& c : {Case{6, window}, Case{0, nullptr}, Case{10, nullptr}}) {
        // Without this the previous case's label would still be on the coin and the count of one
        // would fail.
        coin->ClearBarks();
        // The serial is read from the coin because itemAt adds the item bit to the 0x333 it was
        // given.
        Feed(Ascii(coin->serial, c.type, "coins", "gold"), HandleAsciiSpeech);
        const auto stack = stackOf(coin);
        ASSERT_EQ(stack.size(), 1u) << int(c.type);
        EXPECT_EQ(stack[0]->AttachedWindow(), c.attached) << int(c.type);
    }
}

// While the death is shown nothing spoken reaches the screen or the journal, system lines included.
TEST_F(SpeechMessages, NothingSpokenShowsWhileTheDeathIsShown)
{
    CMobile* bob = mobile(0x111, 100, 200, 140, 260);
    WorldFrame::StartDeadScreen();
    // Type 1 is sent with the system serial and the others with Bob's, so both kinds of speaker
    // are covered.
    for (uint8_t type : {0, 1, 6, 7, 10})
        Feed(Ascii(type == 1 ? 0xFFFFFFFF : 0x111, type, "Bob", "boo"), HandleAsciiSpeech);
    EXPECT_TRUE(TextManager::Journal().empty());
    EXPECT_TRUE(stackOf(bob).empty());
    EXPECT_TRUE(stackOf(nullptr).empty());
    // Ends the death screen for this test's last check and for the tests after it. The checks
    // above are EXPECTs, so a failure there still reaches this line.
    WorldFrame::StopDeadScreen();
    Feed(Ascii(0x111, 0, "Bob", "back"), HandleAsciiSpeech);
    EXPECT_EQ(lastJournal(), "Bob: back");
}

TEST_F(SpeechMessages, TextsAreBoundedByTheMessage)
{
    // No terminator: the text ends with the message.
    Feed(Ascii(0xFFFFFFFF, 1, "", "unterminated", false), HandleAsciiSpeech);
    EXPECT_EQ(lastJournal(), "[System]: unterminated");
    // A name without its NUL is cut at 29 characters.
    CMobile* bob = mobile(0x111, 100, 200, 140, 260);
    (void)bob;
    // Thirty letters fill the field completely; the expected 29 show that the last byte is given
    // up as if it were the terminator.
    Feed(Ascii(0x111, 0, std::string(30, 'N'), "x"), HandleAsciiSpeech);
    EXPECT_EQ(lastJournal(), std::string(29, 'N') + ": x");
    // Longer than 1,024 bytes: cut.
    Feed(Ascii(0xFFFFFFFF, 0, "", std::string(3000, 'a')), HandleAsciiSpeech);
    EXPECT_EQ(TextManager::Journal().back().text.size(), MAX_ASCII_SPEECH);
    // Too short for the fixed fields: dropped.
    Bytes cut = Ascii(0xFFFFFFFF, 1, "", "x");
    // Twenty bytes keep the header and only 6 of the name's 30. Finish then rewrites the length to
    // 20, so the message is consistent but too short.
    cut.resize(20);
    Finish(cut);
    // Earlier lines are still in the journal, so the test compares counts instead of expecting it
    // to be empty.
    const size_t before = TextManager::Journal().size();
    Feed(cut, HandleAsciiSpeech);
    EXPECT_EQ(TextManager::Journal().size(), before);
}

TEST_F(SpeechMessages, LocalizedTextFillsItsTokens)
{
    struct Case {
        uint32_t id;
        std::u16string args;
        std::string shown;
    };
    // Tabs separate the arguments. One that starts with # is looked up as a text id, so #500000
    // becomes "Welcome", and arguments beyond the tokens are ignored.
    for (const Case& c :
         {Case{TextIds::GREETING, u"", "Welcome"}, Case{TextIds::ITEMS, u"Anna\t3", "Anna has 3 items"},
          Case{TextIds::ITEMS, u"Anna\t#500000", "Anna has Welcome items"},
          Case{TextIds::NAMED_TEXT, u"Bob", "Welcome, Bob!"},
          Case{TextIds::GREETING, u"extra\targs", "Welcome"}}) {
        Reset();
        Feed(Localized(0xFFFFFFFF, 0, c.id, c.args), HandleLocalizedMessage);
        EXPECT_EQ(lastJournal(), c.shown) << c.id;
    }
    // A missing argument and an unknown id show the error texts, never more than the line holds.
    Reset();
    Feed(Localized(0xFFFFFFFF, 0, TextIds::ITEMS, u"Anna"), HandleLocalizedMessage);
    EXPECT_NE(lastJournal().find("Error"), std::string::npos);
    Reset();
    Feed(Localized(0xFFFFFFFF, 0, TextIds::ITEMS, std::u16string(5000, u'x') + u"\t1"),
         HandleLocalizedMessage);
    EXPECT_LE(TextManager::Journal().back().unicodeText.size(), MAX_LOCALIZED_UNITS);
}

TEST_F(SpeechMessages, TheAffixGoesBeforeOrAfterAndFlagsTwoAndThreeAreSystemLines)
{
    CMobile* bob = mobile(0x111, 100, 200, 140, 260);
    struct Case {
        uint8_t flags;
        const char* journal;
        size_t labels;
    };
    // Bit 0 puts the affix in front and bit 1 makes a system line, without name or label. Adding 4
    // changes nothing for 0 and 1, yet 6 shows nothing at all, so the flags can't be read purely
    // bit by bit.
    for (const Case& c : {Case{0, "Bob: Welcome!", 1}, Case{1, "Bob: !Welcome", 1}, Case{2, "Welcome!", 0},
                          Case{3, "!Welcome", 0}, Case{4, "Bob: Welcome!", 1}, Case{5, "Bob: !Welcome", 1},
                          Case{6, "<none>", 0}}) {
        Reset();
        bob->ClearBarks();
        Feed(Affix(0x111, TextIds::GREETING, c.flags, "!", u""), HandleLocalizedAffix);
        EXPECT_EQ(lastJournal(), c.journal) << int(c.flags);
        EXPECT_EQ(stackOf(bob).size(), c.labels) << int(c.flags);
    }
    Reset();
    // The affix joins the finished sentence, after the tokens are filled: "Anna has 2 items" and
    // then " (new)".
    Feed(Affix(0xFFFFFFFF, TextIds::ITEMS, 0, " (new)", u"Anna\t2"), HandleLocalizedAffix);
    EXPECT_EQ(lastJournal(), "Anna has 2 items (new)");
}

} // namespace
