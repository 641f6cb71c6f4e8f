// The world events against the demo world: graphic effects and what a recording sequence makes of
// them, the sequence's refusals and playback, light, sounds, charts, the direct server's edits,
// the notices and the season, each as the upward calls and world changes they cause.
#include "WorldMessageFixture.h"

#include "config/ConfigOptions.h"
#include "datafiles/DefTables.h"
#include "net/EventMessages.h"
#include "render/SeasonArt.h"
#include "world/ContainerObj.h"
#include "world/Sequence.h"
#include "world/TileData.h"
#include "world/UpdateRange.h"

#include <array>
#include <cstring>

namespace event_messages_test {

using namespace worldtest;
using W = datakit::DemoWorld;

// The decimal forms turn up in the expected texts: NPC is 512 there. MAP is not part of the demo
// world; the chart test creates it.
constexpr uint32_t NPC = 0x00000200;
constexpr uint32_t ITEM = 0x40000010;
constexpr uint32_t MAP = 0x40000077;

// Every upward call of the event handlers and of sequence playback as a short text.
struct EventRecorder : NullEventMessageServices, NullSequenceServices {
    // Calls from event handlers and from sequence playback go into one list, so their order
    // relative to each other can be compared too. Playback entries start with "play:", which tells
    // a recorded effect from one shown at once.
    std::vector<std::string> calls;
    // The answer playEffect gives to a sequence. With true the sequence stops at the effect until
    // Step is called, so a test decides when the effect ends.
    bool effectsWait = true;
    // The answer to chartShown; pin edits are taken only while it is true.
    bool chartOpen = false;
    void add(const std::string& s) { calls.push_back(s); }
    // Hands out the calls and leaves the list empty, so each comparison covers just what happened
    // since the one before.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    void graphicEffect(const GraphicEffectRequest& e) override
    {
        // Optional parts appear only when set, so an unexpected flag or mobile changes the text.
        // Kind 2 with graphic 14089, speed 10, duration 30 and the four flags reads
        // "effect:2:14089:30,40:s10d30rbfx"; source and target are missing there because neither
        // serial named a mobile.
        add("effect:" + std::to_string(e.kind) + ":" + std::to_string(e.graphic) + (e.source ? ":src" : "") +
            (e.target ? ":tgt" : "") + ":" + std::to_string(e.sourceX) + "," + std::to_string(e.targetX) +
            ":s" + std::to_string(e.speed) + "d" + std::to_string(e.duration) + (e.reverse ? "r" : "") +
            (e.bounce ? "b" : "") + (e.fixedDirection ? "f" : "") + (e.explode ? "x" : "") +
            (e.hued ? ":hue" + std::to_string(e.hue) + "/" + std::to_string(e.renderMode) : ""));
    }
    void modalMessage(const char* text) override { add(std::string("modal:") + text); }
    void setGameClock(int h, int m, int s) override
    {
        add("clock:" + std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s));
    }
    void weather(int t, int c, int d) override
    {
        add("weather:" + std::to_string(t) + ":" + std::to_string(c) + ":" + std::to_string(d));
    }
    void ambientSound(int id) override { add("ambient:" + std::to_string(id)); }
    void soundAt(int id, int x, int y, int z) override
    {
        add("sound:" + std::to_string(id) + "@" + std::to_string(x) + "," + std::to_string(y) + "," +
            std::to_string(z));
    }
    bool chartShown(CMapObj*) override { return chartOpen; }
    void openChart(CMapObj*, int art, int l, int t, int r, int b, int w, int h) override
    {
        add("chart:" + std::to_string(art) + ":" + std::to_string(l) + "," + std::to_string(t) + "," +
            std::to_string(r) + "," + std::to_string(b) + ":" + std::to_string(w) + "x" + std::to_string(h));
    }
    void chartPinsChanged(CMapObj* map) override { add("pins:" + std::to_string(map->pins.size())); }
    void chartEditing(CMapObj*, bool editing) override { add(editing ? "editing" : "notEditing"); }
    void systemMessage(int hue, int font, const char* text) override
    {
        add("sys:" + std::to_string(hue) + ":" + std::to_string(font) + ":" + text);
    }
    void updateArt(const uint8_t* record, uint32_t length, uint32_t id, uint32_t, uint32_t extra) override
    {
        // A null record is written as "none", which keeps a removal apart from a record whose
        // length is 0.
        add("art:" + std::to_string(id) + ":" + std::to_string(extra) +
            (record ? ":" + std::to_string(length) : ":none"));
    }
    void playMusic(int song) override { add("music:" + std::to_string(song)); }
    void warMode(int flag, uint8_t a, uint8_t b, uint8_t c) override
    {
        // The three bytes are joined without separators: 0, 0x32 and 0 come out as "0500".
        add("war:" + std::to_string(flag) + ":" + std::to_string(a) + std::to_string(b) + std::to_string(c));
    }
    void openPaperdoll(CMobile* m, const std::string& title, uint8_t flags) override
    {
        add("paperdoll:" + std::to_string(m->serial) + ":" + title + ":" + std::to_string(flags));
    }
    void openSign(uint32_t, int art, const std::string& a, const std::string& b) override
    {
        add("sign:" + std::to_string(art) + ":" + a + ":" + b);
    }
    void openBrowser(const std::string& address) override { add("browser:" + address); }
    void combatantChanged(uint32_t prev, uint32_t cur) override
    {
        add("combatant:" + std::to_string(prev) + ">" + std::to_string(cur));
    }
    void questArrow(int x, int y, bool active) override
    {
        add("arrow:" + std::to_string(x) + "," + std::to_string(y) + (active ? ":on" : ":off"));
    }
    void seasonSound(int, int, int) override { add("seasonSound"); }
    void typedCommandEvent(uint16_t sub, uint32_t serial, const TypedArg& list) override
    {
        add("typed:" + std::to_string(sub) + ":" + std::to_string(serial) + ":" +
            std::to_string(list.items.size()));
    }

    bool playEffect(CSequence*, int type, const SequenceEffectData& d) override
    {
        // Type is the sequence's own numbering and not the kind from the message: kind 3 is played
        // as type 1, kind 2 as type 0.
        add("play:" + std::to_string(type) + ":" + std::to_string(d.graphic));
        return effectsWait;
    }
    void playSound(int id, int, int, int) override { add("play:sound:" + std::to_string(id)); }
};

// Puts one recorder behind both the event handlers and the sequences, on top of the demo world of
// the base class. Handlers and sequences keep static state, so it is reset before and after each
// test.
class EventMessageTest : public WorldMessageTest {
protected:
    void SetUp() override
    {
        WorldMessageTest::SetUp();
        EventMessages::Reset();
        EventMessages::SetServices(&events);
        CSequence::Reset();
        CSequence::SetServices(&events);
    }
    void TearDown() override
    {
        // Sequences are reset while their services are still set, and the services are taken away
        // before the recorder, a member of this fixture, is destroyed. Otherwise the static
        // pointers would outlive it.
        CSequence::Reset();
        CSequence::SetServices(nullptr);
        EventMessages::SetServices(nullptr);
        EventMessages::Reset();
        // Options and season are global as well. A direct server address or a season left behind
        // would change how the next test's messages are handled.
        std::memset(Options::state().EditServerAddress, 0, 4);
        SeasonArtTable::SetSeason(0);
        WorldMessageTest::TearDown();
    }

    // Places the mobile two tiles from the centre by default, near enough to the player to be kept
    // in the world.
    void Npc(uint16_t x = W::CENTRE_X + 2, uint16_t y = W::CENTRE_Y)
    {
        Deliver(Msg(0x78).u32(NPC).u16(400).u16(x).u16(y).u8(0).u8(0).u16(0).u8(0).u8(1).u32(0).Var());
    }

    // Builds the three effect messages from one common part: 28 bytes for 0x70, 36 for 0xC0 with
    // hue and render mode, and 49 for 0xC7 with its 13-byte tail. The places are fixed at 30,31,0
    // and 40,41,5. Of the six variable bytes the first two are speed and duration, and the rest
    // set the flags.
    static Bytes Effect(uint8_t id, uint8_t kind, uint32_t source, uint32_t target, uint16_t graphic,
                        std::initializer_list<uint8_t> bytes = {3, 9, 0, 0, 0, 0})
    {
        Msg m(id);
        m.u8(kind).u32(source).u32(target).u16(graphic).u16(30).u16(31).u8(0).u16(40).u16(41).u8(5);
        for (uint8_t b : bytes)
            m.u8(b);
        if (id != 0x70)
            m.u32(0x21).u32(4);
        if (id == 0xC7)
            m.u16(1).u16(2).u16(3).u32(4).u8(5).u8(6).u8(7);
        return m.Fixed();
    }

    EventRecorder events;
};

// A serial becomes a source or target only if it names a mobile; for an item or 0 the coordinates
// alone remain. The hued forms add 0x21 and 4, read back as "hue33/4", and the extended form must
// give the same text despite its longer tail. Extended graphics 0 and 1 show nothing.
TEST_F(EventMessageTest, EffectsNameOnlyMobilesAndPassTheirBytes)
{
    Npc();
    item(0x10, W::ALE, 30, 30);
    struct Case {
        const char* name;
        Bytes message;
        std::vector<std::string> calls;
    } cases[] = {
        {"plain from a mobile",
         Effect(0x70, 0, NPC, PLAYER_SERIAL, 0x36D4),
         {"effect:0:14036:src:tgt:30,40:s3d9"}},
        {"an item as source is a place", Effect(0x70, 0, ITEM, 0, 0x36D4), {"effect:0:14036:30,40:s3d9"}},
        {"flags in order",
         Effect(0x70, 2, 0, 0, 0x3709, {10, 30, 1, 1, 1, 1}),
         {"effect:2:14089:30,40:s10d30rbfx"}},
        {"hued", Effect(0xC0, 3, NPC, 0, 0x3709), {"effect:3:14089:src:30,40:s3d9:hue33/4"}},
        {"extended reads its tail",
         Effect(0xC7, 1, NPC, 0, 0x3709),
         {"effect:1:14089:src:30,40:s3d9:hue33/4"}},
        {"extended graphic 0 shows nothing", Effect(0xC7, 0, NPC, 0, 0), {}},
        {"extended graphic 1 shows nothing", Effect(0xC7, 0, NPC, 0, 1), {}},
    };
    for (const Case& c : cases) {
        Deliver(c.message);
        EXPECT_EQ(events.Take(), c.calls) << c.name;
    }
}

TEST_F(EventMessageTest, AnimationsAndDeathsReachOnlyMobiles)
{
    Npc();
    // After the serial come action, frame count, repeat count, reverse, repeat and delay. The
    // values differ where possible, so two swapped fields would be noticed.
    Deliver(Msg(0x6E).u32(NPC).u16(12).u16(7).u16(2).u8(1).u8(0).u8(3).Fixed());
    CMobile* npc = Mob(NPC);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->action, 12);
    EXPECT_EQ(npc->actionFrameCount, 7);
    EXPECT_EQ(npc->actionRepeatCount, 2);
    EXPECT_EQ(npc->actionReverse, 1);
    EXPECT_EQ(npc->actionDelay, 3);
    EXPECT_TRUE(npc->actionActive);

    // Serial 0x999 names nobody, so this animation and the death after it have to pass without
    // effect.
    Deliver(Msg(0x6E).u32(0x999).u16(12).u16(7).u16(2).u8(1).u8(0).u8(3).Fixed());
    Deliver(Msg(0xAF).u32(0x999).u32(0x40000500).u32(0).Fixed());
    Deliver(Msg(0xAF).u32(NPC).u32(0x40000500).u32(0).Fixed());
    // Reads through the pointer fetched earlier because death sets the top bit of the serial, and
    // the mobile can no longer be counted on to be found under NPC.
    EXPECT_NE(npc->serial & 0x80000000u, 0u) << "a dying mobile's serial is marked";
}

// In 0x7B a byte of 0 starts a recording and any other value used here ends it and gives the
// number of passes. Ending without a recording and starting a second one are both refused with a
// message.
TEST_F(EventMessageTest, SequenceRefusalsAndAnEmptyRecording)
{
    Deliver(Msg(0x7B).u8(3).Fixed());
    EXPECT_EQ(events.Take(), std::vector<std::string>{"modal:not sequencing!"});

    Deliver(Msg(0x7B).u8(0).Fixed());
    CSequence* first = CSequence::Recording();
    ASSERT_NE(first, nullptr);
    Deliver(Msg(0x7B).u8(0).Fixed());
    EXPECT_EQ(events.Take(), std::vector<std::string>{"modal:already sequencing!"});
    EXPECT_EQ(CSequence::Recording(), first) << "the first recording goes on";

    // Three passes are asked for, but with no nodes there is nothing to play, so the sequence must
    // not stay in the live list.
    Deliver(Msg(0x7B).u8(3).Fixed());
    EXPECT_EQ(CSequence::Recording(), nullptr);
    EXPECT_TRUE(CSequence::state().live.empty()) << "an empty recording is deleted at once";
    EXPECT_TRUE(events.Take().empty());
}

// Three sounds and one effect played twice: the sounds at once, then the effect waits for its end.
TEST_F(EventMessageTest, SequenceRecordsThenPlaysItsPasses)
{
    Npc();
    Deliver(Msg(0x7B).u8(0).Fixed());
    // Sounds do not make a sequence wait, so all three should be heard in the same call that
    // starts playback.
    for (uint16_t id : {10, 11, 12})
        Deliver(Msg(0x54).u8(1).u16(id).u16(0).u16(30).u16(31).u16(0).Fixed());
    Deliver(Effect(0x70, 3, NPC, 0, 0x3709));
    Deliver(Msg(0x6E).u32(NPC).u16(12).u16(7).u16(1).u8(0).u8(0).u8(3).Fixed());
    EXPECT_TRUE(events.Take().empty()) << "nothing is heard or shown while recording";
    EXPECT_FALSE(Mob(NPC)->actionActive) << "the animation is recorded, not played";

    // Ends the recording and plays the first pass at once, up to the effect. The animation node
    // behind it has to wait, because effectsWait is true.
    Deliver(Msg(0x7B).u8(2).Fixed());
    CSequence* sequence = CSequence::state().live.at(0);
    const std::vector<std::string> pass{"play:sound:10", "play:sound:11", "play:sound:12", "play:1:14089"};
    EXPECT_EQ(events.Take(), pass);

    // Nothing draws the effect in this test, so its end is reported by hand.
    CSequence::Step(sequence); // the effect ended: the animation node plays
    EXPECT_TRUE(Mob(NPC)->actionActive);
    // The mobile keeps a link to the sequence it plays for. Through it StopAction can move the
    // sequence on, which is why no Step is needed after an animation.
    EXPECT_EQ(Mob(NPC)->sequence, sequence);
    Mob(NPC)->StopAction(); // the animation stopped: the second pass starts
    EXPECT_EQ(events.Take(), pass);
    CSequence::Step(sequence);
    // Ends the second and last pass. The local pointer must not be used from here on, since the
    // sequence has left the live list.
    Mob(NPC)->StopAction();
    EXPECT_TRUE(CSequence::state().live.empty()) << "the sequence ends after its second pass";
    EXPECT_TRUE(events.Take().empty());
}

// A recorded animation starts as it would have started when the server sent it: a reversed one at
// its last frame and its last repetition, so it plays back through every frame.
struct RecordedAnimationCase {
    // The name becomes part of the test's name, where GoogleTest wants plain letters and digits
    // and no duplicates.
    const char* name;
    uint16_t frames, repeatCount;
    uint8_t reverse, repeat;
};

class RecordedAnimation : public EventMessageTest,
                          public ::testing::WithParamInterface<RecordedAnimationCase> {};

// Delivers the same bytes twice, first straight to the mobile and then through a one-pass
// recording, and compares ten animation fields. No start values are written down, so the live path
// alone defines what is right.
TEST_P(RecordedAnimation, StartsAsItWouldHaveLive)
{
    const RecordedAnimationCase& c = GetParam();
    const Bytes animation =
        Msg(0x6E).u32(NPC).u16(12).u16(c.frames).u16(c.repeatCount).u8(c.reverse).u8(c.repeat).u8(3).Fixed();
    Npc();
    Deliver(animation);
    CMobile* npc = Mob(NPC);
    ASSERT_NE(npc, nullptr);
    // The fields are copied into an array because the same mobile is used again. A failed
    // comparison then prints both rows whole.
    const std::array<int, 10> live{npc->actionActive,   npc->actionFrame,  npc->actionFrameCount,
                                   npc->action,         npc->actionTimer,  npc->actionDelay,
                                   npc->actionReverse,  npc->actionRepeat, npc->actionRepeatCount,
                                   npc->actionLastFrame};
    // Clears the live animation, so that the second set of values can come only from playback.
    npc->StopAction();

    Deliver(Msg(0x7B).u8(0).Fixed());
    Deliver(animation);
    Deliver(Msg(0x7B).u8(1).Fixed());
    const std::array<int, 10> played{npc->actionActive,   npc->actionFrame,  npc->actionFrameCount,
                                     npc->action,         npc->actionTimer,  npc->actionDelay,
                                     npc->actionReverse,  npc->actionRepeat, npc->actionRepeatCount,
                                     npc->actionLastFrame};
    EXPECT_EQ(played, live);
}

// The four rows cover every combination of reverse and repeat, with differing frame and repeat
// counts.
INSTANTIATE_TEST_SUITE_P(EventMessageTest, RecordedAnimation,
                         ::testing::Values(RecordedAnimationCase{"Forward", 7, 2, 0, 0},
                                           RecordedAnimationCase{"Reversed", 7, 2, 1, 0},
                                           RecordedAnimationCase{"ReversedOnce", 5, 1, 1, 1},
                                           RecordedAnimationCase{"ForwardTurning", 5, 3, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nodes remember their mobile by something that must survive its removal. With the mobile gone,
// the effect is passed over without waiting, so nothing holds the sequence up and its three
// passes, one sound each, run to the end within a single delivery.
TEST_F(EventMessageTest, SequenceSkipsNodesWhoseMobileLeft)
{
    Npc();
    Deliver(Msg(0x7B).u8(0).Fixed());
    Deliver(Effect(0x70, 1, NPC, 0, 0x3709));
    Deliver(Msg(0x54).u8(1).u16(10).u16(0).u16(30).u16(31).u16(0).Fixed());
    // Removes the mobile while the recording is still open, after its effect was already recorded.
    Deliver(Msg(0x1D).u32(NPC).Fixed());
    ASSERT_EQ(Mob(NPC), nullptr);
    Deliver(Msg(0x7B).u8(3).Fixed());
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"play:sound:10", "play:sound:10", "play:sound:10"}));
    EXPECT_TRUE(CSequence::state().live.empty());
}

// The recording is one effect and one sound, played once. A step that arrives between HoldSteps
// and ReleaseSteps is kept and not lost: the sound stays silent until the release, and then the
// sequence finishes.
TEST_F(EventMessageTest, StepsHeldWhileEffectsGoRunAfterwards)
{
    Deliver(Msg(0x7B).u8(0).Fixed());
    Deliver(Effect(0x70, 2, 0, 0, 0x3709));
    Deliver(Msg(0x54).u8(1).u16(10).u16(0).u16(30).u16(31).u16(0).Fixed());
    Deliver(Msg(0x7B).u8(1).Fixed());
    CSequence* sequence = CSequence::state().live.at(0);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"play:0:14089"});
    CSequence::HoldSteps();
    CSequence::Step(sequence);
    EXPECT_TRUE(events.Take().empty());
    CSequence::ReleaseSteps();
    EXPECT_EQ(events.Take(), std::vector<std::string>{"play:sound:10"});
    EXPECT_TRUE(CSequence::state().live.empty());
}

TEST_F(EventMessageTest, SurroundingsLightClockWeatherAndSounds)
{
    // Sends the light level already in force first, which must leave it as it is, and then a
    // different one.
    const int light = CObjectManager::GlobalLight();
    Deliver(Msg(0x4F).u8(static_cast<uint8_t>(light)).Fixed());
    EXPECT_EQ(CObjectManager::GlobalLight(), light);
    Deliver(Msg(0x4F).u8(20).Fixed());
    EXPECT_EQ(CObjectManager::GlobalLight(), 20);

    // Values go on as they came: hour 25 and minute 70 are not limited, and weather byte 250 stays
    // 250 instead of turning negative. The height of a sound is signed, however, so 0xFFFE arrives
    // as -2. A first byte of 0 makes the sound ambient and ignores its place, and sound id 1238 is
    // dropped.
    struct Case {
        const char* name;
        Bytes message;
        std::vector<std::string> calls;
    } cases[] = {
        {"clock without range checks", Msg(0x5B).u8(25).u8(70).u8(3).Fixed(), {"clock:25:70:3"}},
        {"weather unchanged", Msg(0x65).u8(2).u8(40).u8(250).Fixed(), {"weather:2:40:250"}},
        {"ambient off", Msg(0x54).u8(0).u16(0).u16(0).u16(1).u16(2).u16(3).Fixed(), {"ambient:0"}},
        {"positioned", Msg(0x54).u8(1).u16(77).u16(0).u16(1).u16(2).u16(0xFFFE).Fixed(), {"sound:77@1,2,-2"}},
        {"past the last sound", Msg(0x54).u8(1).u16(1238).u16(0).u16(1).u16(2).u16(3).Fixed(), {}},
    };
    for (const Case& c : cases) {
        Deliver(c.message);
        EXPECT_EQ(events.Take(), c.calls) << c.name;
    }
}

TEST_F(EventMessageTest, ChartsOpenForMapItemsAndTakePinEdits)
{
    // The demo world has no map item, so one is made here. It must be placed in the world, since
    // the messages find it by serial.
    auto* map = new CMapObj(MAP, 0x14EB, 0, true);
    map->PlaceInWorld(30, 30, 0);
    ASSERT_EQ(Obj(MAP), map);
    // Three messages that must do nothing: art 5020 is one below the first chart art, ITEM is not
    // a map, and a pin edit comes while no chart is shown.
    Deliver(Msg(0x90).u32(MAP).u16(5020).u16(0).u16(0).u16(100).u16(100).u16(200).u16(200).Fixed());
    Deliver(Msg(0x90).u32(ITEM).u16(5021).u16(0).u16(0).u16(100).u16(100).u16(200).u16(200).Fixed());
    Deliver(Msg(0x56).u32(MAP).u8(1).u8(0).u16(10).u16(10).Fixed());
    EXPECT_TRUE(events.Take().empty())
        << "no window below art 5021, none for other objects, no pins without one";
    EXPECT_TRUE(map->pins.empty());

    Deliver(Msg(0x90).u32(MAP).u16(5021).u16(1).u16(2).u16(3).u16(4).u16(200).u16(150).Fixed());
    EXPECT_EQ(events.Take(), std::vector<std::string>{"chart:5021:1,2,3,4:200x150"});
    // From here the recorder reports the chart as open, which the edits below depend on.
    events.chartOpen = true;
    // The second field picks the edit: 1 appends, 5 clears, 6 does nothing, 7 switches editing and
    // 8 is the refusal. For 7 the next byte decides, 1 for editing and 2 for not. The rows share
    // one map, so the pin counts build on each other and their order matters.
    struct Case {
        const char* name;
        Bytes message;
        std::vector<std::string> calls;
        size_t pins;
    } cases[] = {
        {"append", Msg(0x56).u32(MAP).u8(1).u8(0).u16(10).u16(10).Fixed(), {"pins:1"}, 1},
        {"append at the margin", Msg(0x56).u32(MAP).u8(1).u8(0).u16(0).u16(0).Fixed(), {"pins:2"}, 2},
        {"no effect", Msg(0x56).u32(MAP).u8(6).u8(0).u16(0).u16(0).Fixed(), {}, 2},
        {"editing", Msg(0x56).u32(MAP).u8(7).u8(1).u16(0).u16(0).Fixed(), {"editing"}, 2},
        {"not editing", Msg(0x56).u32(MAP).u8(7).u8(2).u16(0).u16(0).Fixed(), {"notEditing"}, 2},
        {"refused",
         Msg(0x56).u32(MAP).u8(8).u8(0).u16(0).u16(0).Fixed(),
         {"sys:0:3:Request to edit denied."},
         2},
        {"clear", Msg(0x56).u32(MAP).u8(5).u8(0).u16(0).u16(0).Fixed(), {"pins:0"}, 0},
    };
    for (const Case& c : cases) {
        Deliver(c.message);
        EXPECT_EQ(events.Take(), c.calls) << c.name;
        EXPECT_EQ(map->pins.size(), c.pins) << c.name;
    }
    // A pin sent at 0,0 is stored at 24,31, so stored positions are not simply the numbers in the
    // message.
    Deliver(Msg(0x56).u32(MAP).u8(1).u8(0).u16(0).u16(0).Fixed());
    ASSERT_EQ(map->pins.size(), 1u);
    EXPECT_EQ(map->pins[0].x, 24);
    EXPECT_EQ(map->pins[0].y, 31);
}

TEST_F(EventMessageTest, DataEditsActOnlyForADirectServer)
{
    // Builds a whole 0x41 block of zeros and then writes the first row's flags into the finished
    // bytes. Offset 11 is id (1), length (2), group (4) and header (4). For 0x12345678 the loop
    // writes 0x12, 0x34, 0x56 and 0x78.
    auto tileBlock = [](uint32_t group, uint32_t firstFlags) {
        Msg m(0x41);
        m.u32(group).u32(0);
        for (int i = 0; i < 1280; ++i)
            m.u8(0);
        Bytes b = m.Var();
        // The first row's flags, big-endian, after the group number and the group header.
        for (int k = 0; k < 4; ++k)
            b[11 + k] = static_cast<uint8_t>(firstFlags >> (24 - 8 * k));
        return b;
    };
    // A group covers 32 ids, so group 511 starts at land tile 16352. Item groups begin at 512,
    // which puts group 513 at item 32.
    const uint32_t before = TileData::LandFlags(511 * 32);
    Deliver(tileBlock(511, 0x12345678));
    EXPECT_EQ(TileData::LandFlags(511 * 32), before) << "without a direct server nothing changes";

    // A first address byte other than 0 is what makes the server count as direct; the same block
    // that was ignored before now takes effect. TearDown clears the address again.
    Options::state().EditServerAddress[0] = 127;
    Deliver(tileBlock(511, 0x12345678));
    EXPECT_EQ(TileData::LandFlags(511 * 32), 0x12345678u) << "group 511 carries land rows";
    Deliver(tileBlock(512, 0x00000040));
    EXPECT_EQ(TileData::ItemFlags(0), 0x00000040u) << "group 512 carries item rows";
    Bytes cut = tileBlock(513, 1);
    // Drops one byte and writes the new length, 1290 or 0x050A, into the header as 5 and 10. The
    // message is then whole as a message, so it is the block's own size that gets it refused, and
    // its flag value 1 never reaches item 32.
    cut.resize(cut.size() - 1);
    cut[1] = static_cast<uint8_t>(cut.size() >> 8);
    cut[2] = static_cast<uint8_t>(cut.size());
    Deliver(cut);
    EXPECT_EQ(TileData::ItemFlags(32), 0u) << "a block that is not whole is refused";

    // The same two data bytes are sent twice. The third number 0xFFFFFFFF means that there is no
    // record, so they are ignored; with 0 they are passed on as a record of length 2.
    Deliver(Msg(0x42).u32(5).u32(9).u32(0xFFFFFFFF).u8(1).u8(2).Var());
    Deliver(Msg(0x42).u32(5).u32(9).u32(0).u8(1).u8(2).Var());
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"art:5:9:none", "art:5:9:2"}));
}

TEST_F(EventMessageTest, NoticesReachTheirServices)
{
    Npc();
    // The rows run in order against one world, and the two combatant rows depend on it: the second
    // names 512 as the previous one because the first set it. A sign whose second text claims 200
    // bytes but has 2 opens nothing at all, not even with its first text.
    struct Case {
        const char* name;
        Bytes message;
        std::vector<std::string> calls;
    } cases[] = {
        {"music", Msg(0x6D).u16(7).Fixed(), {"music:7"}},
        {"ping answers", Msg(0x73).u8(1).Fixed(), {}},
        {"war mode keeps its bytes", Msg(0x72).u8(1).u8(0).u8(0x32).u8(0).Fixed(), {"war:1:0500"}},
        {"paperdoll of a mobile",
         Msg(0x88).u32(NPC).text("Sir Test", 60).u8(3).Fixed(),
         {"paperdoll:512:Sir Test:3"}},
        {"no paperdoll of an unknown serial", Msg(0x88).u32(0x999).text("x", 60).u8(3).Fixed(), {}},
        {"sign",
         Msg(0x8B).u32(ITEM).u16(100).u16(3).text("ab", 3).u16(2).text("cd", 2).Var(),
         {"sign:100:ab:cd"}},
        {"sign text past the end",
         Msg(0x8B).u32(ITEM).u16(100).u16(3).text("ab", 3).u16(200).text("cd", 2).Var(),
         {}},
        {"browser",
         Msg(0xA5).text("https://example.invalid/", 25).Var(),
         {"browser:https://example.invalid/"}},
        {"combatant", Msg(0xAA).u32(NPC).Fixed(), {"combatant:0>512"}},
        {"combatant again", Msg(0xAA).u32(0).Fixed(), {"combatant:512>0"}},
        {"quest arrow", Msg(0xBA).u8(1).u16(100).u16(200).Fixed(), {"arrow:100,200:on"}},
        {"ignored", Msg(0xBB).u32(1).u32(2).Fixed(), {}},
    };
    for (const Case& c : cases) {
        Deliver(c.message);
        EXPECT_EQ(events.Take(), c.calls) << c.name;
    }
}

TEST_F(EventMessageTest, ViewRangeAndBlockCheck)
{
    Deliver(Msg(0xC8).u8(12).Fixed());
    EXPECT_EQ(player->GetUpdateRange(), 12);
    // Calls the handler directly with a reader that holds the id alone, to reach the case of a
    // missing range byte without going through Deliver.
    const Bytes idOnly{0xC8};
    PacketReader r(idOnly.data(), 1);
    HandleUpdateRange(r);
    EXPECT_EQ(player->GetUpdateRange(), 18) << "a missing byte counts as 18";
    Deliver(Msg(0xC6).Fixed());
    EXPECT_TRUE(MapManager::BlockCheckEnabled());
}

// Needs no fixture, because the next season follows from the four arguments alone. Unknown seasons
// such as 7 and 9 become 0. Season 4 needs the option, so without it season 1 stays; once in
// season 4, a change to 1 is ignored without the flag and taken with it.
TEST(SeasonRule, CurrentConnection)
{
    struct Case {
        int current, season;
        bool flag, desolation;
        int expected;
    } cases[] = {
        {0, 7, false, false, 0}, {0, 2, false, false, 2}, {1, 4, false, false, 1}, {1, 4, false, true, 4},
        {4, 1, false, true, 4},  {4, 1, true, true, 1},   {4, 9, true, false, 0},  {3, 3, false, false, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventMessages::NextSeason(c.current, c.season, c.flag, c.desolation), c.expected)
            << c.current << " " << c.season << " " << c.flag << " " << c.desolation;
}

TEST_F(EventMessageTest, SeasonChangeRebuildsTheViewAroundThePlayer)
{
    // The option is off, so season 4 is refused even though its flag is set, and no call reaches
    // the services.
    Options::state().Desolation = 0;
    Deliver(Msg(0xBC).u8(4).u8(1).Fixed());
    EXPECT_EQ(SeasonArtTable::GetSeason(), 0) << "the desolation needs its option";
    EXPECT_TRUE(events.Take().empty());

    Deliver(Msg(0xBC).u8(2).u8(0).Fixed());
    EXPECT_EQ(SeasonArtTable::GetSeason(), 2);
    // Rebuilding the view takes the player out for a time. The checks make sure that he is back at
    // his old place and that the map is still centred on him.
    EXPECT_FALSE(player->detached) << "the player is back in the world";
    EXPECT_EQ(player->locX, W::CENTRE_X);
    EXPECT_EQ(MapManager::CentreX(), W::CENTRE_X);

    Options::state().Desolation = 1;
    Deliver(Msg(0xBC).u8(4).u8(0).Fixed());
    EXPECT_EQ(SeasonArtTable::GetSeason(), 4);
    // Covers both changes since the last Take, to season 2 and to season 4: together they may
    // sound once.
    EXPECT_EQ(events.Take(), std::vector<std::string>{"seasonSound"});
    Deliver(Msg(0xBC).u8(1).u8(0).Fixed());
    EXPECT_EQ(SeasonArtTable::GetSeason(), 4) << "the desolation is left only with the flag";
    // Put back by hand, because TearDown resets the season but not this option.
    Options::state().Desolation = 0;
}

} // namespace event_messages_test
