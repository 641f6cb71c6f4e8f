// The staff's page queue: the call time and type texts, the page from 0xC3 with its bounded
// fields, the queue count's texts, the commands by menu id, and the exact bytes of the
// resolutions and the escalation.
#include "windows/WindowFixture.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "datafiles/CDHDCache.h"
#include "datakit/ArtEncoders.h"
#include "net/LoginState.h"
#include "net/StaffMessages.h"
#include "render/ArtLookup.h"
#include "testshard/PeripheryFixtures.h"
#include "windows/EscalateGump.h"
#include "windows/StaffQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

namespace ts = testshard;

// 1911 in decimal, as the expected commands write it.
constexpr uint32_t CUSTOMER = 0x00000777;

class StaffQueueTest : public WindowFixture {
protected:
    // The queue's state is shared by all tests, so the call, the marked customer and the page
    // start empty here. OFFLINE in markedCustomer stands for nobody marked. The services point
    // into that same state, which is how delivered messages reach the queue.
    void SetUp() override
    {
        WindowFixture::SetUp();
        StaffQueue::state().current = StaffCall{};
        StaffQueue::state().markedCustomer = StaffCall::OFFLINE;
        StaffQueue::state().pageWindow = nullptr;
        StaffMessages::SetServices(&StaffQueue::state().messages);
    }
    // The services are unhooked and the page pointer dropped before the base fixture goes down, so
    // nothing in the shared state refers to this test's windows.
    void TearDown() override
    {
        StaffMessages::SetServices(nullptr);
        StaffQueue::state().pageWindow = nullptr;
        WindowFixture::TearDown();
    }
    // A complete call that a test copies and then changes in the one or two fields it is about.
    // The expected page text is made from these values, so a change here has to be carried over
    // there.
    static ts::PageCallFixture call()
    {
        ts::PageCallFixture c;
        c.callId = 42;
        c.customerNumber = 7;
        c.customerNumber2 = 9;
        c.customerSerial = CUSTOMER;
        c.name = "Ann";
        c.shard = "";
        c.callTime = 3661;
        c.x = 1000;
        c.y = 2000;
        c.z = -5;
        c.type = 5;
        c.sameShard = true;
        c.tag = "ABC";
        c.text = u"Help me";
        return c;
    }
    // Whether a speech message (0xAD) carries a text, in its big-endian UTF-16.
    static bool speaks(const std::vector<Bytes>& messages, const std::string& text)
    {
        // The search takes a part of a message, so a test can ask for "=tp (" without knowing the
        // coordinates that follow.
        Bytes wide;
        for (char c : text) {
            wide.push_back(0);
            wide.push_back(uint8_t(c));
        }
        for (const Bytes& m : messages)
            if (std::search(m.begin(), m.end(), wide.begin(), wide.end()) != m.end())
                return true;
        return false;
    }
    // The expected bytes come from the same builder the client uses, so a comparison with them
    // checks the type, the text and the order of commands, not the layout. The escalation test
    // spells its bytes out and covers that.
    static Bytes textCommand(uint8_t type, const std::string& text)
    {
        PacketBuffer b(64);
        BuildTextCommand(b, type, text);
        return built(b);
    }
};

struct TimeCase {
    uint32_t seconds;
    const char* text;
};

class CallTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(CallTimes, HoursAndMinutesOnlyPastTheirUnit)
{
    EXPECT_EQ(StaffQueue::FormatCallTime(GetParam().seconds), GetParam().text);
}

// A unit is used only when the time is greater than it, not equal: 3600 stays "60m 0s" and 60
// stays "60s". 3661 is above 3600, which gives 1h and leaves 61, and that is above 60, which gives
// 1m 1s. 7200 leaves nothing after its 2h, so the minutes are skipped and "0s" closes the text.
INSTANTIATE_TEST_SUITE_P(Times, CallTimes,
                         ::testing::Values(TimeCase{3600, "60m 0s"}, TimeCase{3661, "1h 1m 1s"},
                                           TimeCase{59, "59s"}, TimeCase{60, "60s"}, TimeCase{61, "1m 1s"},
                                           TimeCase{7200, "2h 0s"}));

TEST_F(StaffQueueTest, TheCallsPageShowsItsFieldsAndAnUnknownType)
{
    deliver(ts::PageCallMessage(call()));
    CPageCallBox* page = StaffQueue::state().pageWindow;
    ASSERT_NE(page, nullptr);
    int lastX = 0, lastY = 0;
    // The position is asked for instead of being written as (10, 10), because it outlives a window
    // and another test in this process may have moved a page.
    HTMLBoxLastPosition(lastX, lastY);
    EXPECT_EQ(std::pair(page->x, page->y), std::pair(lastX, lastY))
        << "where the player last left a page, (10, 10) before any was moved";
    // customerNumber2 comes first and customerNumber follows in brackets, hence "9 (7)". The space
    // before the first <BR> is where "Offline" stands for a customer who is not there. Type 5 has
    // no name and shows as UNKNOWN, and the 3661 seconds show as 1h 1m 1s.
    const std::u16string expected = u"Customer: Ann 9 (7) <BR>Coords:  (1000,2000,-5) map Vandrel<BR>"
                                    u"ID: 42  Rank: 0  Volume: 0<BR>Type: UNKNOWN<BR>Call Time: 1h 1m 1s<BR>"
                                    u"<BR>[ABC] Help me";
    EXPECT_EQ(StaffQueue::PageText(StaffQueue::state().current), expected);
    EXPECT_EQ(StaffQueue::state().markedCustomer, CUSTOMER);

    // The second call arrives while the first is still shown, so this also checks that the window
    // is reused. The name of 40 letters is kept to 31, and type 8 is one that has a name.
    ts::PageCallFixture offline = call();
    offline.customerSerial = StaffCall::OFFLINE;
    offline.name = std::string(40, 'n');
    offline.type = 8;
    deliver(ts::PageCallMessage(offline));
    EXPECT_EQ(StaffQueue::state().pageWindow, page) << "a new call replaces the shown one";
    const std::u16string text = StaffQueue::PageText(StaffQueue::state().current);
    EXPECT_NE(text.find(u"Customer: " + std::u16string(31, u'n') + u" 9 (7) Offline<BR>"),
              std::u16string::npos);
    EXPECT_NE(text.find(u"Type: HELPME<BR>"), std::u16string::npos);
}

TEST_F(StaffQueueTest, TheCallTextIsBoundedByTheMessage)
{
    // The message ends with a two-byte count and then two bytes for each character. For the 7
    // characters of "Help me" the count therefore starts 14 + 2 bytes before the end.
    Bytes m = ts::PageCallMessage(call());
    // The count says 200 characters; only the 7 there are are read.
    const size_t countAt = m.size() - 2 * 7 - 2;
    // The count has its high byte first, so these two bytes say 200.
    m[countAt] = 0;
    m[countAt + 1] = 200;
    deliver(m);
    EXPECT_EQ(StaffQueue::state().current.text, u"Help me");
    Bytes cut = ts::PageCallMessage(call());
    // The length in bytes 1 and 2 is set to the new size as well, so the message agrees with
    // itself and it is the call's fields that run short.
    cut.resize(30);
    cut[1] = 0;
    cut[2] = 30;
    // The earlier call is forgotten first; otherwise its id would still be there and the check
    // could not tell whether the cut one was stored.
    StaffQueue::state().current = StaffCall{};
    deliver(cut);
    EXPECT_EQ(StaffQueue::state().current.callId, StaffCall::NO_CALL) << "a cut call shows nothing";
}

TEST_F(StaffQueueTest, QueueCountsAndAnEmptyQueueAreSystemMessages)
{
    // The three counts cover the wording: 1 takes "is" and "call", while 0 and 5 take "are" and
    // "calls".
    for (uint32_t n : {0u, 1u, 5u})
        deliver({0xCB, 0, 0, 0, 0, 0, uint8_t(n)});
    // A call message without a call id is the answer for an empty queue: it adds a journal line
    // and opens no page.
    ts::PageCallFixture none;
    none.callId = StaffCall::NO_CALL;
    deliver(ts::PageCallMessage(none));
    // journalHas counts the matching lines, so 1u also rules out a text that was written twice.
    EXPECT_EQ(journalHas("There are currently 0 calls in the global queue that you can answer."), 1u);
    EXPECT_EQ(journalHas("There is currently 1 call in the global queue that you can answer."), 1u);
    EXPECT_EQ(journalHas("There are currently 5 calls in the global queue that you can answer."), 1u);
    EXPECT_EQ(journalHas("There is nothing in the queue available to you at this time."), 1u);
    EXPECT_EQ(StaffQueue::state().pageWindow, nullptr);
}

TEST_F(StaffQueueTest, MenuIdsGiveTheirCommands)
{
    StaffCall c;
    c.customerSerial = CUSTOMER;
    c.x = 10;
    c.y = 20;
    c.z = -3;
    c.facet = 1;
    // The last argument, 66, is the player's own serial: id 39 follows the customer and id 40 the
    // player. Id 21 goes by the call's coordinates instead of a serial, id 38 writes the serial
    // without "#", and an id with no player command, such as 23, gives an empty text.
    const std::pair<int, std::string> cases[] = {
        {20, "=go #1911"}, {21, "=tp (10 20 -3) l"}, {5, "=tr #1911"}, {3, "=ip #1911"},
        {38, "=ss 1911"},  {39, "=fl #1911"},        {40, "=fl #66"},  {23, ""},
    };
    for (const auto& [id, command] : cases)
        EXPECT_EQ(StaffQueue::PlayerCommand(id, c, 66), command) << id;
    // A customer serial of 0 means there is nobody to follow, so id 39 falls back to the player's
    // own serial and gives the same text as id 40.
    c.customerSerial = 0;
    EXPECT_EQ(StaffQueue::PlayerCommand(39, c, 66), "=fl #66") << "following nobody follows oneself";
}

// A call that may come from another shard, against the player on "Loopback" (server id 1) with
// "Elsewhere" also in the server list.
struct ShardCase {
    // The shard is the one named in the call and the flag is what the call says about it; the
    // three booleans and the message are the expected results. A null message means that no
    // journal line is checked.
    const char* name;
    const char* shard;
    bool sameShardFlag;
    bool marked, stored, teleports;
    const char* message;
};

class CallShards : public StaffQueueTest, public ::testing::WithParamInterface<ShardCase> {};

TEST_P(CallShards, MarkTheCustomerOrLeaveForItsShard)
{
    const ShardCase& c = GetParam();
    // The player's own shard is known by its configured name, and the server list with the
    // selected id matches it. Both are shared state and are put back at the end of the test.
    LoginConfig::state().ShardName = "Loopback";
    LoginState::State& login = LoginState::state();
    login.servers = {{1, "Loopback", 0, 0, 0, 0, 0}, {2, "Elsewhere", 0, 0, 0, 0, 0}};
    login.selectedServerId = 1;
    ts::PageCallFixture page = call();
    page.shard = c.shard;
    page.sameShard = c.sameShardFlag;
    // What was sent so far is dropped, so a teleport found below comes from this call.
    sent();
    deliver(ts::PageCallMessage(page));
    EXPECT_EQ(StaffQueue::state().markedCustomer, c.marked ? CUSTOMER : StaffCall::OFFLINE);
    // Leaving for another shard stores the state once; a customer on this shard stores nothing.
    EXPECT_EQ(windowServices.storedStates, c.stored ? 1 : 0);
    EXPECT_EQ(speaks(sentWithId(0xAD), "=tp ("), c.teleports);
    if (c.message) {
        EXPECT_EQ(journalHas(c.message), 1u);
    }
    LoginState::Reset();
    LoginConfig::state().ShardName.clear();
}

// The flag alone is enough, even with another shard's name beside it. Without the flag the names
// are compared with no regard to case, so "LOOPBACK" is still the player's own shard. A foreign
// shard stores the state in both cases, but the teleport goes out only for one in the server list;
// for the other the journal says why not.
const ShardCase SHARD_CASES[] = {
    {"flagged_same", "Elsewhere", true, true, false, false, nullptr},
    {"own_shard_in_other_letters", "LOOPBACK", false, true, false, false, nullptr},
    {"listed_shard", "Elsewhere", false, false, true, true, nullptr},
    {"unlisted_shard", "Faraway", false, false, true, false, "You are not connected to Faraway!"},
};

// The row's name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Shards, CallShards, testing::ValuesIn(SHARD_CASES),
                         [](const testing::TestParamInfo<ShardCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StaffQueueTest, AResolutionClosesTheCallWithItsBytes)
{
    deliver(ts::PageCallMessage(call()));
    sent();
    StaffQueue::RunCommand(StaffQueue::FIND_PLAYER);
    EXPECT_TRUE(speaks(sentWithId(0xAD), "=go #1911"));
    EXPECT_NE(StaffQueue::state().pageWindow, nullptr) << "a player command leaves the page open";
    // One resolution sends several messages: speech that makes the player follow oneself again,
    // then the command that resets the vislist, then the resolution itself with its code "2".
    StaffQueue::RunCommand(25);
    const std::vector<Bytes> out = sent();
    EXPECT_TRUE(speaks(out, "=fl #66"));
    std::vector<Bytes> commands;
    // The text commands are picked out with their order kept, since the speech goes out under
    // another id. The comparison then also fails on an extra command or a changed order.
    std::copy_if(out.begin(), out.end(), std::back_inserter(commands),
                 [](const Bytes& m) { return m[0] == 0x12; });
    EXPECT_EQ(commands, (std::vector<Bytes>{textCommand(0x6B, "vislist 0"), textCommand(0xDB, "2")}));
    EXPECT_EQ(StaffQueue::state().pageWindow, nullptr);
    EXPECT_EQ(StaffQueue::state().markedCustomer, StaffCall::OFFLINE);
}

TEST_F(StaffQueueTest, TheEscalationCarriesItsNoteInLittleEndian)
{
    deliver(ts::PageCallMessage(call()));
    StaffQueue::RunCommand(StaffQueue::ESCALATE);
    EXPECT_NE(StaffQueue::state().pageWindow, nullptr) << "the page waits for the note";
    // The cast keeps a null pointer null, so the check after it still catches a window that was
    // not found.
    auto* note = static_cast<CEscalateGump*>(CGumpManager::FindGumpByName("escalate gump"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->x, 170);
    // The note takes keys once it has the focus, which a click inside it gives.
    note->OnLButtonDown(100, 150);
    note->OnLButtonUp(100, 150);
    ASSERT_EQ(CGumpManager::GetFocus(), note);
    // The keys are a, x, Backspace, b, Tab, Enter and c. Backspace takes the x away, Tab adds
    // nothing and Enter adds a carriage return, which leaves four characters.
    for (int key : {int('a'), int('x'), 8, int('b'), 9, 13, int('c')})
        note->OnKey(key);
    EXPECT_EQ(note->note, u"ab\rc") << "Backspace deletes, Tab is ignored, Enter goes in as it is";
    sent();
    note->OnButton(CEscalateGump::OK_ID);
    CGumpManager::DeletePending();
    // The length 0x11 is the whole message: 4 bytes of head, "14" with its zero, a two-byte count
    // and 8 bytes of note. The count is in bytes, not characters, and has its high byte first,
    // while the note's characters have their low byte first.
    EXPECT_EQ(sentWithId(0x12), (std::vector<Bytes>{{0x12, 0x00, 0x11, 0xEF, '1', '4', 0, 0x00, 0x08, 'a', 0,
                                                     'b', 0, 0x0D, 0, 'c', 0}}));
    EXPECT_EQ(StaffQueue::state().pageWindow, nullptr);
    EXPECT_EQ(CGumpManager::FindGumpByName("escalate gump"), nullptr);
}

TEST_F(StaffQueueTest, ThePageIsMovedAndSizedAndTheNextPageOpensSo)
{
    deliver(ts::PageCallMessage(call()));
    CPageCallBox* page = StaffQueue::state().pageWindow;
    ASSERT_NE(page, nullptr);
    const int x = page->x, y = page->y, width = page->width, height = page->height;
    // The page moves by the distance between press and drag, here 40 across and 30 down.
    page->OnLButtonDown(50, 50);
    page->OnMouseDrag(90, 80);
    page->OnLButtonUp(90, 80);
    EXPECT_EQ(std::pair(page->x, page->y), std::pair(x + 40, y + 30)) << "a press and drag moves the page";
    // Shift is down before the press, so the drag of 20 and 10 goes into the size and leaves the
    // corner where it is.
    shell.modifiers.shift = true;
    page->OnLButtonDown(100, 100);
    page->OnMouseDrag(120, 110);
    page->OnLButtonUp(120, 110);
    shell.modifiers.shift = false;
    EXPECT_EQ(std::pair(page->width, page->height), std::pair(width + 20, height + 10))
        << "Shift and a drag size it";
    // The first page is really gone before the next call arrives, so the new window cannot simply
    // have kept its place; it has to take position and size from what was remembered.
    StaffQueue::RunCommand(StaffQueue::CLOSE);
    CGumpManager::DeletePending();
    deliver(ts::PageCallMessage(call()));
    CPageCallBox* next = StaffQueue::state().pageWindow;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(std::vector<int>({next->x, next->y, next->width, next->height}),
              std::vector<int>({x + 40, y + 30, width + 20, height + 10}))
        << "the next call's page opens where the player left the last one";
}

TEST_F(StaffQueueTest, ANoteSentAfterItsPageClosedLeavesTheNextCallsPage)
{
    deliver(ts::PageCallMessage(call()));
    StaffQueue::RunCommand(StaffQueue::ESCALATE);
    auto* note = static_cast<CEscalateGump*>(CGumpManager::FindGumpByName("escalate gump"));
    ASSERT_NE(note, nullptr);
    // Closing the page leaves the note open, so the note can outlive the call it was written for.
    StaffQueue::RunCommand(StaffQueue::CLOSE);
    CGumpManager::DeletePending();
    ts::PageCallFixture next = call();
    // Another call id makes this a different call from the one the note belongs to.
    next.callId = 43;
    deliver(ts::PageCallMessage(next));
    CPageCallBox* page = StaffQueue::state().pageWindow;
    ASSERT_NE(page, nullptr);
    sent();
    note->OnButton(CEscalateGump::OK_ID);
    CGumpManager::DeletePending();
    EXPECT_EQ(sentWithId(0x12).size(), 1u) << "the escalation goes";
    EXPECT_EQ(StaffQueue::state().pageWindow, page) << "the page of the call shown now stays";
    // The pointer alone would not show a page that is marked to close but not yet removed, so the
    // mark is checked too.
    EXPECT_FALSE(page->closing);
}

// The note is as wide as its scroll art: the kit's, and a narrower one an editing server sent.
TEST_F(StaffQueueTest, TheNoteIsAsWideAsItsScrollArt)
{
    // Each opening needs a call on show first, so the call is delivered again before the
    // escalation is chosen.
    const auto openNote = [this] {
        deliver(ts::PageCallMessage(call()));
        StaffQueue::RunCommand(StaffQueue::ESCALATE);
        return static_cast<CEscalateGump*>(CGumpManager::FindGumpByName("escalate gump"));
    };
    CEscalateGump* note = openNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->width, render::GumpArt::GetWidth(CEscalateGump::BACKGROUND_ART));
    note->Cancel();
    CGumpManager::DeletePending();

    const uint8_t editServer[4] = {127, 0, 0, 1};
    std::memcpy(Options::state().EditServerAddress, editServer, 4);
    // A plain picture of one colour, 200 by 300, made in the format the art files use; its width
    // is what the note is measured against below.
    const datakit::GumpRecord narrow =
        datakit::EncodeGumpArt(datakit::Image{200, 300, std::vector<uint16_t>(200 * 300, 0x4210)});
    ASSERT_TRUE(CDHDCache::AddVersionedItem(11, 12, CEscalateGump::BACKGROUND_ART, int32_t(narrow.extra),
                                            narrow.bytes.data(), int32_t(narrow.bytes.size())));
    // The kit's picture was already loaded for the first note. Unless it is forgotten, the lookup
    // could go on giving that one instead of the new item.
    render::ForgetAllArt();
    note = openNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->width, 200);
    ASSERT_NE(note->CurrentBitmap(), nullptr);
    EXPECT_EQ(note->CurrentBitmap()->width, 200) << "the picture too";
    // A typed letter and a drawn frame take the narrower picture through the note's own drawing as
    // well.
    CGumpManager::SetFocus(note);
    note->OnKey('n');
    drawFrame();
    note->Cancel();
    CGumpManager::DeletePending();
    // The narrow picture is dropped from the loaded art, so it is not handed to a later test.
    render::ForgetAllArt();
}

// Only a click, released before the double-click time (500 ms here), takes the keyboard; a
// press held longer, as when the note's window is dragged slowly, leaves the focus where it was.
TEST_F(StaffQueueTest, OnlyAQuickClickGivesTheNoteTheKeyboard)
{
    // The limit itself is already too long: 499 ms gives the focus and 500 ms does not.
    const struct {
        uint32_t held;
        bool focused;
    } cases[] = {{0, true}, {499, true}, {500, false}, {2000, false}};
    deliver(ts::PageCallMessage(call()));
    StaffQueue::RunCommand(StaffQueue::ESCALATE);
    auto* note = static_cast<CEscalateGump*>(CGumpManager::FindGumpByName("escalate gump"));
    ASSERT_NE(note, nullptr);
    for (const auto& c : cases) {
        // The focus is taken away before each case, so one that gives it cannot make the next case
        // look right.
        CGumpManager::SetFocus(nullptr);
        // Ten seconds between the cases keep two clicks from counting as a double click.
        clock += 10000;
        note->OnLButtonDown(100, 150);
        clock += c.held;
        note->OnLButtonUp(100, 150);
        EXPECT_EQ(CGumpManager::GetFocus() == note, c.focused) << "held " << c.held << " ms";
    }
}

TEST_F(StaffQueueTest, ACancelledNoteSendsNothingAndTheNoteStopsAtItsLimit)
{
    deliver(ts::PageCallMessage(call()));
    StaffQueue::RunCommand(StaffQueue::ESCALATE);
    auto* note = static_cast<CEscalateGump*>(CGumpManager::FindGumpByName("escalate gump"));
    ASSERT_NE(note, nullptr);
    CGumpManager::SetFocus(note);
    // The 300 keys go past the limit; those beyond it are ignored and the text typed before them
    // stays.
    for (int i = 0; i < 300; ++i)
        note->OnKey('n');
    EXPECT_EQ(note->note.size(), CEscalateGump::NOTE_LIMIT);
    sent();
    note->OnButton(CEscalateGump::CANCEL_ID);
    CGumpManager::DeletePending();
    EXPECT_TRUE(sentWithId(0x12).empty());
    EXPECT_NE(StaffQueue::state().pageWindow, nullptr) << "the call stays shown";

    // A right-button release closes the note as it closes any window, and sends nothing either.
    StaffQueue::RunCommand(StaffQueue::ESCALATE);
    note = static_cast<CEscalateGump*>(CGumpManager::FindGumpByName("escalate gump"));
    ASSERT_NE(note, nullptr);
    // Some text is typed first, so that there would be something to send.
    note->OnKey('n');
    sent();
    note->OnRButtonUp(20, 20);
    CGumpManager::DeletePending();
    EXPECT_EQ(CGumpManager::FindGumpByName("escalate gump"), nullptr);
    EXPECT_TRUE(sentWithId(0x12).empty());
    EXPECT_NE(StaffQueue::state().pageWindow, nullptr);
}

// Only typing and a click pull the caret into view: the thumb scrolls a focused note up as well
// (to read the prompt again), and the next key brings the caret back.
TEST_F(StaffQueueTest, TheThumbScrollsAFocusedNoteAndTypingBringsTheCaretBack)
{
    deliver(ts::PageCallMessage(call()));
    StaffQueue::RunCommand(StaffQueue::ESCALATE);
    auto* note = static_cast<CEscalateGump*>(CGumpManager::FindGumpByName("escalate gump"));
    ASSERT_NE(note, nullptr);
    CGumpManager::SetFocus(note);
    // Each round ends with Enter, so the caret finishes on an empty line below the twenty written
    // ones.
    for (int line = 0; line < 20; ++line) {
        note->OnKey('a');
        note->OnKey(13);
    }
    const int typed = note->scroll;
    ASSERT_GT(typed, 0) << "twenty lines reach below the clip";
    ASSERT_GT(note->scrollRange, 0);

    // Position 0 of the track is the top of the note, whatever its range.
    note->OnScroll(0, note->scrollRange, nullptr);
    EXPECT_EQ(note->scroll, 0) << "the thumb moved the focused note to its top";

    // The letter goes onto the empty last line and adds no new one, so the scroll comes back to
    // exactly the value it had after typing.
    note->OnKey('b');
    EXPECT_EQ(note->scroll, typed) << "typing at the end brings the caret back into view";

    // A click that gives the note the keyboard scrolls to the caret too.
    note->OnScroll(0, note->scrollRange, nullptr);
    // The focus is dropped first, so that the click below is what gives it back.
    CGumpManager::SetFocus(nullptr);
    note->OnLButtonDown(100, 150);
    note->OnLButtonUp(100, 150);
    ASSERT_EQ(CGumpManager::GetFocus(), note);
    EXPECT_EQ(note->scroll, typed);
}

} // namespace
