// The events whose posters are windows and handlers of the layers below the hook: each is made or
// delivered over the demo world as the client does it, with the shell's own services between the
// poster and the hook, and the peer's view of the post (handles for references) is checked.
#include "PosterFixture.h"

#include "app/AppOptions.h"
#include "datakit/GumpArtData.h"
#include "frontend/OptionsGump.h"
#include "frontend/OptionsServices.h"
#include "gumps/BarkGump.h"
#include "gumps/GumpEvents.h"
#include "gumps/ListBoxControlGump.h"
#include "gumps/SpeechMessages.h"
#include "gumps/UnicodeSpeech.h"
#include "gumps/YesNoGump.h"
#include "net/MessageBytes.h"
#include "net/PacketReader.h"
#include "testshard/GameWindowScenario.h"
#include "testshard/SpeechFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace zarn_posters_test {

using namespace zarn_posts;
using worldtest::Bytes;
using Frames = datakit::FrameworkGumpIds;
using Windows = datakit::GameWindowGumpIds;
// A graphic whose gump art is the bag (art 60).
constexpr int BAG_GRAPHIC = 2480;

// Adds the shell's gump-event and options services to PosterFixture, so that windows posting
// through either of them also reach the recording server. The helpers find a label by its text and
// run a single message handler.
class ZarnPosters : public PosterFixture {
protected:
    void SetUp() override
    {
        PosterFixture::SetUp();
        GumpEvents::SetServices(&gumpEvents);
        OptionsWindow::SetServices(&options);
    }
    void TearDown() override
    {
        // The services are members of this fixture, so the pointers to them are cleared before it
        // is destroyed, in the reverse order of SetUp.
        OptionsWindow::SetServices(nullptr);
        GumpEvents::SetServices(nullptr);
        PosterFixture::TearDown();
    }

    // Walks the manager's window list from its head and returns the first bark with exactly this
    // text, or null. IsBark is tested first because the cast is only valid for a bark.
    static CGump* Label(const std::string& text)
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsBark() && static_cast<CBarkGump*>(g)->Text() == text)
                return g;
        return nullptr;
    }

    // Runs one handler on a reader spanning the whole of m, instead of passing the message to
    // deliver.
    template <class Handler> static void Feed(Handler handler, const Bytes& m)
    {
        PacketReader r(m.data(), uint32_t(m.size()));
        handler(r);
    }

    AppGumpEventServices gumpEvents;
    AppOptionsServices options;
};

TEST_F(ZarnPosters, WindowsTellTheHookTheyWereMade)
{
    auto* list = new CListBoxControlGump(100, 100, Frames::LIST_FRAME, 0, 0, 1, 902, 4);
    CGumpManager::AddGump(list, nullptr);
    auto* box = new CYesNoGump("Quit the game now?", nullptr, nullptr, nullptr);
    CGumpManager::AddGump(box, nullptr);
    CContainerObj* c = bag(0x300, BAG_GRAPHIC);
    CContainerGump* window = openContainer(c, Windows::BAG);
    auto* options = new OptionsGump(
        std::vector<std::u16string>{u"Restart to see it.", u"##", u"#TAB0", u"Title", u"Text"});
    CGumpManager::AddGump(options, nullptr);
    // Without a code, Posted gives the whole record, so an extra post or a changed order fails as
    // well. Event 11 names the container object before its window.
    EXPECT_EQ(Posted(), (std::vector<Post>{{22, "i", {Window(list)}, {}},
                                           {26, "is", {Window(box)}, {"Quit the game now?"}},
                                           {11, "ii", {Object(c), Window(window)}, {}},
                                           {7, "i", {Window(options)}, {}}}));
}

TEST_F(ZarnPosters, SpeechIsPostedAsItArrivesAndAsItIsShown)
{
    // An 8-bit line over the player: event 8 before anything, then its label's event 25 with the
    // journal line the label wrote.
    Feed(HandleAsciiSpeech, testshard::AsciiSpeechMessage(PLAYER_SERIAL, SPEECH_REGULAR, "Bob", "hail"));
    // The label's own text is the bare line; the speaker's name is added only in the journal line
    // that event 25 carries.
    CGump* label = Label("hail");
    ASSERT_NE(label, nullptr);
    // A Unicode line: 16 with the shown text in UTF-8 first, then 8 with the language and the
    // name; the Unicode label posts nothing.
    Feed(HandleUnicodeSpeech,
         testshard::UnicodeSpeechMessage(PLAYER_SERIAL, SPEECH_REGULAR, "Bob", "deu", u"h\u00e9"));
    // A system line from nobody: 8, then the ownerless label that shows it.
    Feed(HandleAsciiSpeech, testshard::AsciiSpeechMessage(SPEECH_NO_SERIAL, SPEECH_SYSTEM, "", "restart"));
    // Here the prefix is part of the label's own text, so the search has to include it.
    CGump* system = Label("[System]: restart");
    ASSERT_NE(system, nullptr);
    // The integers that the three speech events from the player have in common, whether the line
    // came in 8-bit or Unicode form.
    const int64_t fields[] = {PLAYER_SERIAL, 0x0190, 0, 0x22, 3};
    const std::vector<int64_t> speaker(std::begin(fields), std::end(fields));
    // The system line has -1 where the others have the player's serial, and its label has 0 for
    // both the window and the object it belongs to. The one accented character of the Unicode line
    // is read as the two bytes C3 A9.
    EXPECT_EQ(Posted(), (std::vector<Post>{
                            {8, "iiiiiss", speaker, {"Bob", "hail"}},
                            {25, "isii", {Window(label), 0, Object(player)}, {"Bob: hail"}},
                            {16, "iiiiiss", speaker, {"Bob", "h\xC3\xA9"}},
                            {8, "iiiiiss", speaker, {"deu", "Bob"}},
                            {8, "iiiiiss", {-1, 0x0190, 1, 0x22, 3}, {"", "restart"}},
                            {25, "isii", {Window(system), 0, 0}, {"[System]: restart"}},
                        }));
}

TEST_F(ZarnPosters, ALabelOfAnItemInAContainerNamesTheWindowItFollows)
{
    CContainerObj* c = bag(0x301, BAG_GRAPHIC);
    CContainerGump* window = openContainer(c, Windows::BAG);
    auto* item = new CDynamicObj(itemSerial(0x302), 0x0EED, 0);
    CObj::AddToContainer(item, c, 20, 20, 0);
    // Opening the container has already posted event 11; clearing the record leaves only the
    // label's post to compare.
    RecordingHost::Server().events.clear();
    // Must come before AddBark, because the label's post already uses the prefix: the label is
    // given "a coin" and the peer reads "You see: a coin".
    CBarkGump::SetNamePrefix(BARK_PREFIX_LOOK, "");
    CGump* label = item->AddBark("a coin", 0x3B2, 3, window, false);
    ASSERT_NE(label, nullptr);
    // The second integer is the container's window because AddBark was given it; the label over
    // the player in the speech test has 0 there.
    EXPECT_EQ(Posted(),
              (std::vector<Post>{
                  {25, "isii", {Window(label), Window(window), Object(item)}, {"You see: a coin"}}}));
}

TEST_F(ZarnPosters, APaperdollPostsWhenItOpensNotWhenItIsRaised)
{
    deliver(testshard::PaperdollMessage(PLAYER_SERIAL, "Tester the Brave", 0x03));
    CGump* doll = CGumpManager::FindObjectGump(player, true, false, CGumpManager::Head(), false);
    ASSERT_NE(doll, nullptr);
    // The same serial again, while its window is still open: this must not add a second event 50,
    // although the last argument has changed.
    deliver(testshard::PaperdollMessage(PLAYER_SERIAL, "Tester the Brave", 0x00));
    CMobile* other = mobileAt(0x701, 1, 0);
    deliver(testshard::PaperdollMessage(other->serial, "", 0x02));
    CGump* otherDoll = CGumpManager::FindObjectGump(other, true, false, CGumpManager::Head(), false);
    ASSERT_NE(otherDoll, nullptr);
    // The last integer follows the low bit of the message's last argument: 0x03 gives 1 and 0x02
    // gives 0. An empty title is still posted, as an empty text.
    EXPECT_EQ(Posted(50),
              (std::vector<Post>{{50, "iisi", {Window(doll), PLAYER_SERIAL, 1}, {"Tester the Brave"}},
                                 {50, "iisi", {Window(otherDoll), 0x701, 0}, {""}}}));
}

// The world handlers' events as the peer reads them: 8-bit and 16-bit fields zero-extended, the
// walk acknowledgement's second byte signed.
class ZarnHandlerEvents;
// One message and the posts it must cause. The message is built before delivery and the expected
// posts after it, so the latter can look up handles of objects in the world.
struct HandlerEventCase {
    const char* name;
    int code;
    // Gets the fixture so that a case can first put the objects its message speaks of into the
    // world.
    std::function<Bytes(ZarnHandlerEvents&)> message;
    // The posts of that code expected; none for an empty list.
    std::function<std::vector<Post>(ZarnHandlerEvents&)> expected;
};

void PrintTo(const HandlerEventCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZarnHandlerEvents : public ZarnPosters, public testing::WithParamInterface<HandlerEventCase> {
public:
    // The case functions stand outside the class, so what they need from the fixtures is offered
    // here as public members; Object, for one, is protected in PosterFixture.
    CContainerObj* Bag(uint32_t n) { return bag(n, BAG_GRAPHIC); }
    static uint32_t Item(uint32_t n) { return itemSerial(n); }
    static int64_t Handle(uint32_t serial) { return Object(CObjectManager::GetObjBySerial(serial)); }
};

TEST_P(ZarnHandlerEvents, PostTheirFieldsAsTheyCame)
{
    const HandlerEventCase& c = GetParam();
    // Building the message may add objects to the world, so it is done before the record is
    // cleared; only what the delivery itself posts is left.
    const Bytes m = c.message(*this);
    RecordingHost::Server().events.clear();
    deliver(m);
    // Only posts of the case's own code are compared, so other events caused by the same message
    // do not matter here.
    EXPECT_EQ(Posted(c.code), c.expected(*this));
}

using worldtest::Msg;

// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(
    Messages, ZarnHandlerEvents,
    testing::Values(
        HandlerEventCase{"WalkAcknowledgementSignsItsSecondByte", 10,
                         [](ZarnHandlerEvents&) { return Msg(0x22).u8(0xC8).u8(0xFE).Fixed(); },
                         [](ZarnHandlerEvents&) {
                             // 0xC8 stays 200, while 0xFE is read as signed: 254 - 256 = -2.
                             return std::vector<Post>{{10, "ii", {0xC8, -2}, {}}};
                         }},
        HandlerEventCase{
            "TargetRequest", 13,
            [](ZarnHandlerEvents&) {
                return Msg(0x6C).u8(1).u32(0x80000005).u8(2).u32(0).u16(0).u16(0).u16(0).u16(0).Fixed();
            },
            [](ZarnHandlerEvents&) {
                // The 32-bit value is posted as signed: 0x80000005 has its top bit set, so the
                // peer reads -2147483643. The cast keeps the expected value the same when it is
                // widened to 64 bits.
                return std::vector<Post>{{13, "iii", {1, int32_t(0x80000005), 2}, {}}};
            }},
        HandlerEventCase{"TargetCancelPostsNothing", 13,
                         [](ZarnHandlerEvents&) {
                             // The same layout as the request above, with 0, 7 and 3 in the
                             // leading fields. The empty list below makes the comparison a check
                             // that no event 13 came.
                             return Msg(0x6C).u8(0).u32(7).u8(3).u32(0).u16(0).u16(0).u16(0).u16(0).Fixed();
                         },
                         [](ZarnHandlerEvents&) { return std::vector<Post>{}; }},
        HandlerEventCase{"DropRefused", 14,
                         [](ZarnHandlerEvents&) { return Msg(0x28).u16(0).u16(0).Fixed(); },
                         [](ZarnHandlerEvents&) {
                             // Both answers to a drop share event 14, and its one integer tells
                             // them apart: 0 for message 0x28 and 1 for message 0x29.
                             return std::vector<Post>{{14, "i", {0}, {}}};
                         }},
        HandlerEventCase{"DropAccepted", 14, [](ZarnHandlerEvents&) { return Msg(0x29).Fixed(); },
                         [](ZarnHandlerEvents&) {
                             return std::vector<Post>{{14, "i", {1}, {}}};
                         }},
        HandlerEventCase{
            "SkillWithoutCap", 17,
            [](ZarnHandlerEvents&) { return Msg(0x3A).u8(0xFF).u16(3).u16(0xFFF0).u16(500).u8(2).Var(); },
            [](ZarnHandlerEvents&) {
                // This message ends without a cap, and the peer gets 1000 in its place. 0xFFF0 is
                // posted as 65520, not -16, since 16-bit fields are zero-extended.
                return std::vector<Post>{{17, "iiiii", {3, 0xFFF0, 500, 2, 1000}, {}}};
            }},
        HandlerEventCase{"SkillWithCap", 17,
                         [](ZarnHandlerEvents&) {
                             // The first byte differs from the case above and a further 16-bit
                             // field follows; that field, 1200, is posted as the cap instead of
                             // 1000.
                             return Msg(0x3A).u8(0xDF).u16(4).u16(250).u16(240).u8(1).u16(1200).Var();
                         },
                         [](ZarnHandlerEvents&) {
                             return std::vector<Post>{{17, "iiiii", {4, 250, 240, 1, 1200}, {}}};
                         }},
        HandlerEventCase{"FacingTarget", 19,
                         [](ZarnHandlerEvents&) { return Msg(0x2F).u8(0x90).u32(0x11).u32(0x22).Fixed(); },
                         [](ZarnHandlerEvents&) {
                             // The order changes on the way: the byte 0x90 comes first in the
                             // message but last in the post, after the two 32-bit values.
                             return std::vector<Post>{{19, "iii", {0x11, 0x22, 0x90}, {}}};
                         }},
        HandlerEventCase{"CorpseEquipmentOfNothing", 18,
                         [](ZarnHandlerEvents&) { return Msg(0x89).u32(0x40009999).u8(0).Var(); },
                         [](ZarnHandlerEvents&) {
                             // No object has this serial, so the handle is 0, but the event is
                             // still posted with the serial itself.
                             return std::vector<Post>{{18, "ii", {0x40009999, 0}, {}}};
                         }},
        HandlerEventCase{
            "CorpseEquipmentNamesTheObjectOfItsSerial", 18,
            [](ZarnHandlerEvents& f) {
                // The bag has to exist before the message is delivered, or the second value would
                // be 0 as in the case above.
                f.Bag(0x3F0);
                return Msg(0x89).u32(ZarnHandlerEvents::Item(0x3F0)).u8(0).Var();
            },
            [](ZarnHandlerEvents&) {
                const uint32_t serial = ZarnHandlerEvents::Item(0x3F0);
                // The handle is looked up after the delivery, so this relies on the object keeping
                // the handle it was given for the post.
                return std::vector<Post>{{18, "ii", {serial, ZarnHandlerEvents::Handle(serial)}, {}}};
            }}),
    [](const testing::TestParamInfo<HandlerEventCase>& info) { return std::string(info.param.name); });

} // namespace zarn_posters_test
