// The periphery windows against the test shard over a real loopback connection: a bulletin board
// read and answered, a course chart edited, the pointer arrow clicked and a help call resolved and
// escalated from the staff's menu. The shard's messages go through the real dispatcher; what the
// windows send is read back by the shard byte for byte.
#include "windows/ShardWindowFixture.h"

#include "net/StaffMessages.h"
#include "testshard/PeripheryScenario.h"
#include "windows/BBMsgGump.h"
#include "windows/BoardTestSupport.h"
#include "windows/BulletinBoard.h"
#include "windows/CourseGump.h"
#include "windows/EscalateGump.h"
#include "windows/PointerGump.h"
#include "windows/PopupListGump.h"
#include "windows/StaffQueue.h"
#include "world/ContainerObj.h"

#include <gtest/gtest.h>

namespace {

namespace scene = testshard::periphery;
using boardtest::Click;
using boardtest::Views;

class PeripheryEndToEnd : public ShardWindowFixture {
protected:
    void SetUp() override
    {
        ShardWindowFixture::SetUp();
        BoardWindows::state() = {};
        StaffQueue::state() = StaffQueue::State{};
        StaffMessages::SetServices(&StaffQueue::state().messages);
    }
    void TearDown() override
    {
        StaffMessages::SetServices(nullptr);
        StaffQueue::state().pageWindow = nullptr;
        BoardWindows::state() = {};
        ShardWindowFixture::TearDown();
    }
    // Answers a message view: the composer it opens gets `body` typed into its text area and posts.
    static void replyWith(CBBMsgGump* view, const std::string& body)
    {
        view->Reply();
        CBBMsgGump* composer = nullptr;
        for (CBBMsgGump* open : Views())
            if (open->compose)
                composer = open;
        ASSERT_NE(composer, nullptr);
        if (!body.empty())
            composer->OnLButtonDown(CBBMsgGump::TEXT_LEFT + 2, CBBMsgGump::TEXT_TOP + 2);
        for (char c : body)
            composer->OnKey(c);
        composer->Post();
        CGumpManager::DeletePending();
    }
    // Every message the shard reads until it has `count`.
    std::vector<Bytes> readMessages(size_t count)
    {
        std::vector<Bytes> out;
        Bytes m;
        while (out.size() < count && shard.ReceiveMessage(m))
            out.push_back(m);
        return out;
    }
    static CBBGump* board()
    {
        auto* obj = CObjectManager::GetObjBySerial(scene::BOARD);
        return obj && obj->IsContainer() ? CBBGump::Of(static_cast<CContainerObj*>(static_cast<CObj*>(obj)))
                                         : nullptr;
    }
};

TEST_F(PeripheryEndToEnd, ABoardIsReadAndAReplyPostedUnderItsThread)
{
    ASSERT_TRUE(receive(scene::BoardSetUp(PX, PY, 0), [] { return board() != nullptr; }));
    flush();
    EXPECT_TRUE(shard.Expect(scene::ExpectedBoardRequest(4, scene::TOPIC))) << shard.LastError();
    EXPECT_TRUE(shard.Expect(scene::ExpectedBoardRequest(4, scene::ANSWER))) << shard.LastError();
    ASSERT_TRUE(receive(scene::BoardSummaries(), [] { return board() && board()->lines.size() == 2; }));
    CBBGump* window = board();
    CBBLineGump* topic = window->lines[0];
    CBBLineGump* answer = window->lines[1];
    EXPECT_FALSE(answer->visible) << "the reply waits under its folded thread";
    Click(topic, 5, 5);
    ASSERT_TRUE(answer->visible);
    // Two double clicks before the body comes ask once.
    for (int i = 0; i < 2; ++i) {
        Click(answer, 60, 5);
        Click(answer, 60, 5);
    }
    flush();
    EXPECT_TRUE(shard.Expect(scene::ExpectedBoardRequest(3, scene::ANSWER))) << shard.LastError();
    EXPECT_TRUE(shard.ExpectSilence(50));
    ASSERT_TRUE(receive({scene::BoardBody(scene::ANSWER, "Seen them", {"North of the mill."})},
                        [] { return Views().size() == 1; }));
    // A reply to the reply hangs under the thread's first message, with its subject after "RE: "
    // and the body typed into the composer; an empty line between two goes as its NUL alone.
    replyWith(Views()[0], "Two wolves.\r\rNorth.");
    flush();
    EXPECT_TRUE(
        shard.Expect(scene::ExpectedBoardPost(scene::TOPIC, "RE: Seen them", {"Two wolves.", "", "North."})))
        << shard.LastError();

    // So does a reply to the first message itself, once its body is asked for and read.
    for (CBBMsgGump* view : Views())
        view->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    topic->clickState = 0;
    Click(topic, 60, 5);
    Click(topic, 60, 5);
    flush();
    EXPECT_TRUE(shard.Expect(scene::ExpectedBoardRequest(3, scene::TOPIC))) << shard.LastError();
    ASSERT_TRUE(receive({scene::BoardBody(scene::TOPIC, "Wolves", {"By the mill."})},
                        [] { return Views().size() == 1; }));
    replyWith(Views()[0], "");
    flush();
    EXPECT_TRUE(shard.Expect(scene::ExpectedBoardPost(scene::TOPIC, "RE: Wolves", {}))) << shard.LastError();
    EXPECT_TRUE(shard.ExpectSilence(50));
}

TEST_F(PeripheryEndToEnd, ChartEditsGoToTheShardAsTheyHappen)
{
    ASSERT_TRUE(receive(scene::ChartSetUp(PX, PY, 0, {{10, 10}, {50, 10}, {90, 50}}), [] {
        auto* obj = CObjectManager::GetObjBySerial(scene::CHART);
        auto* map = obj ? static_cast<CMapObj*>(static_cast<CObj*>(obj)) : nullptr;
        return map && CCourseGump::Of(map) && map->pins.size() == 3 && CCourseGump::Of(map)->editing;
    }));
    auto* map = static_cast<CMapObj*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(scene::CHART)));
    CCourseGump* chart = CCourseGump::Of(map);
    ASSERT_NE(chart, nullptr);
    // The line from pin 2 (74, 41) to pin 3 (114, 81): a click on it inserts pin 2 at its middle.
    chart->AddPinAt(95, 60);
    // The last pin dragged off the chart is removed.
    chart->clickState = 0;
    chart->OnLButtonDown(114, 81);
    chart->OnMouseDrag(400, 400);
    chart->OnLButtonUp(400, 400);
    chart->ClearCourse();
    // Closing while editing tells the server as the window goes.
    chart->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    flush();
    for (const Bytes& expected :
         {scene::PinEdit(2, 2, 94 - CCourseGump::CHART_LEFT, 61 - CCourseGump::CHART_TOP),
          scene::PinEdit(4, 3, 0, 0), scene::PinEdit(5, 0, 0, 0), scene::PinEdit(6, 0, 0, 0)})
        EXPECT_TRUE(shard.Expect(expected)) << shard.LastError();
    EXPECT_EQ(map->chartGump, nullptr);
}

TEST_F(PeripheryEndToEnd, TheArrowReportsItsClicks)
{
    ASSERT_TRUE(receive({scene::ArrowMessage(true, uint16_t(PX + 6), uint16_t(PY - 2))},
                        [] { return PointerArrow::Current() != nullptr; }));
    pointgump* arrow = PointerArrow::Current();
    arrow->OnLButtonUp(1, 1);
    arrow->OnRButtonUp(1, 1);
    flush();
    EXPECT_TRUE(shard.Expect(scene::ExpectedArrowClick(0))) << shard.LastError();
    EXPECT_TRUE(shard.Expect(scene::ExpectedArrowClick(1))) << shard.LastError();
    ASSERT_TRUE(receive({scene::ArrowMessage(false, 0, 0)}, [arrow] { return !arrow->visible; }));
}

TEST_F(PeripheryEndToEnd, ACallIsAnsweredFromTheMenuAndEscalatedWithANote)
{
    ASSERT_TRUE(receive({scene::QueueCountMessage(2), scene::CallMessage()},
                        [] { return StaffQueue::state().pageWindow != nullptr; }));
    CPageCallBox* page = StaffQueue::state().pageWindow;
    auto menu = [&] {
        CGumpManager::SetCapture(page);
        page->OnRButtonDown(20, 20);
        return CPopupListGump::Current();
    };
    // A player command by its letters: the page stays.
    CPopupListGump* popup = menu();
    ASSERT_NE(popup, nullptr);
    popup->OnKey('p');
    popup->OnKey('j');
    flush();
    std::vector<Bytes> out = readMessages(1);
    ASSERT_EQ(out.size(), 1u) << shard.LastError();
    EXPECT_TRUE(scene::SpeechCarries(out[0], "=ip #1365"));
    ASSERT_EQ(StaffQueue::state().pageWindow, page);

    // Escalation: the stop-follow command, then the note when it is sent.
    popup = menu();
    ASSERT_NE(popup, nullptr);
    popup->OnKey('d');
    popup->OnKey('e');
    flush();
    out = readMessages(1);
    ASSERT_EQ(out.size(), 1u) << shard.LastError();
    EXPECT_TRUE(scene::SpeechCarries(out[0], "=fl #66"));
    auto* note = static_cast<CEscalateGump*>(CGumpManager::FindGumpByName("escalate gump"));
    ASSERT_NE(note, nullptr);
    CGumpManager::SetFocus(note);
    for (char c : std::string("Lag"))
        note->OnKey(c);
    note->OnButton(CEscalateGump::OK_ID);
    flush();
    EXPECT_TRUE(shard.Expect(scene::ExpectedEscalation(u"Lag"))) << shard.LastError();
    EXPECT_EQ(StaffQueue::state().pageWindow, nullptr);

    // The next call is resolved as stuck in the map.
    ASSERT_TRUE(receive({scene::CallMessage()}, [] { return StaffQueue::state().pageWindow != nullptr; }));
    page = StaffQueue::state().pageWindow;
    popup = menu();
    ASSERT_NE(popup, nullptr);
    popup->OnKey('d');
    popup->OnKey('s');
    flush();
    out = readMessages(3);
    ASSERT_EQ(out.size(), 3u) << shard.LastError();
    EXPECT_TRUE(scene::SpeechCarries(out[0], "=fl #66"));
    EXPECT_EQ(out[1], scene::ExpectedTextCommand(0x6B, "vislist 0"));
    EXPECT_EQ(out[2], scene::ExpectedTextCommand(0xDB, "2"));
    EXPECT_EQ(StaffQueue::state().pageWindow, nullptr);
    EXPECT_TRUE(shard.ExpectSilence(50));
}

} // namespace
