// The bulletin boards from the shard's 0x71 to their windows and back: one window a board, threads
// one level deep with their boxes, the list area and scrolling, one body request at a time, the
// message view, replies that hang under the thread's first message, posting, and the composer's
// body editing.
#include "windows/WindowFixture.h"

#include "app/LoginControl.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "datafiles/CDHDCache.h"
#include "datakit/ArtEncoders.h"
#include "gumps/InputControlGump.h"
#include "render/ArtLookup.h"
#include "testshard/PeripheryFixtures.h"
#include "windows/BBMsgGump.h"
#include "windows/BoardTestSupport.h"
#include "windows/BulletinBoard.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace ts = testshard;
using boardtest::Click;
using boardtest::Views;
using W = datakit::DemoWorld;

// Two tests write this serial as the bytes 40 00 0B 01, in an expected post and in a delete
// message; they must change along with it.
constexpr uint32_t BOARD = 0x40000B01;
// The tests hang ANSWER under TOPIC and let SECOND stand by itself. Serial 0x40000FFF stands for
// an object that does not exist, so nothing may be created with it.
constexpr uint32_t TOPIC = 0x40000C01, ANSWER = 0x40000C02, SECOND = 0x40000C03;

// Sets one board into the world and plays the shard's side: a message item, then its summary, then
// its body. The window's answers are read back with sentWithId, which also takes them away, so
// each check covers what was sent since the last.
class BulletinBoard : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // This state lives outside the fixture, so without the reset here and in TearDown a test
        // would begin with whatever the one before it left behind.
        BoardWindows::state() = {};
        // The fixture does not delete the board; the object belongs to the world and goes when the
        // world does.
        board = new CContainerObj(BOARD, W::CRATE, 0, true);
        board->PlaceInWorld(PX + 1, PY, 0);
    }
    void TearDown() override
    {
        BoardWindows::state() = {};
        WindowFixture::TearDown();
    }
    CBBGump* open()
    {
        deliver(ts::BoardOpenMessage(BOARD, "Town board"));
        return CBBGump::Of(board);
    }
    // A message item put on the board (0x25); the open board asks for its summary.
    void post(uint32_t serial) { deliver(ts::BoardItemMessage(serial, BOARD)); }
    // A parent of 0 makes the message the first of a thread; another message's serial makes it a
    // reply under that one.
    void summary(uint32_t serial, uint32_t parent, const std::string& subject)
    {
        deliver(ts::BoardSummaryMessage(BOARD, serial, parent, "Ann", subject, "noon"));
    }
    // The tests use kind 4 for a summary and kind 3 for a body. The client's own builder makes the
    // bytes, so these checks cover kinds and serials, not the layout.
    static Bytes request(uint8_t kind, uint32_t message)
    {
        PacketBuffer b(16);
        BuildBoardRequest(b, kind, BOARD, message);
        return built(b);
    }
    // No longer valid once a test removes the board. It must then be pointed at a new one before
    // open() is called, since open() finds the window through it.
    CContainerObj* board = nullptr;
};

TEST_F(BulletinBoard, ABoardOpensOnceAndOnlyForAnObjectThatIsThere)
{
    CBBGump* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, u"Town board");
    EXPECT_EQ(window->x, (CGumpManager::ScreenWidth() - window->width) / 2);
    // Left under another window, part way off the screen or whole on it: opened again, the board
    // is raised and pulled back whole onto the screen, and one that is on it stays where it is.
    const int farX = CGumpManager::ScreenWidth() - window->width;
    const int farY = CGumpManager::ScreenHeight() - window->height;
    struct Case {
        int x, y, wantX, wantY;
    };
    for (const Case c :
         {Case{-100, -40, 0, 0}, Case{farX + 50, farY + 30, farX, farY}, Case{12, 34, 12, 34}}) {
        window->x = c.x;
        window->y = c.y;
        // Covers the board with a plain window, since a board that was already at the head of the
        // list could not be seen to be raised.
        CGumpManager::AddGump(new CGump(0, 0, nullptr, nullptr, 1, 10, 10), nullptr);
        EXPECT_EQ(open(), window);
        EXPECT_EQ(CGumpManager::Head(), window) << "the open board is raised";
        EXPECT_EQ(std::pair(window->x, window->y), std::pair(c.wantX, c.wantY))
            << "left at " << c.x << ", " << c.y;
    }
    int boards = 0;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        boards += g->IsBBGump() ? 1 : 0;
    EXPECT_EQ(boards, 1);
    // No object has this serial, so the message must open nothing, and the one board window stays
    // the one found by name.
    deliver(ts::BoardOpenMessage(0x40000FFF, "Nowhere"));
    EXPECT_EQ(CGumpManager::FindGumpByName("bulletinboard gump"), window);
}

TEST_F(BulletinBoard, AMessagePutOnTheOpenBoardAsksForItsSummaryAndLeavingTakesItsLine)
{
    post(TOPIC);
    EXPECT_TRUE(sentWithId(0x71).empty()) << "no board window, no request";
    CBBGump* window = open();
    post(SECOND);
    // TOPIC was put on the board before it opened and is not asked for afterwards; the request
    // comes from an item arriving while the window is there.
    EXPECT_EQ(sentWithId(0x71), std::vector<Bytes>{request(4, SECOND)});
    summary(SECOND, 0, "Lost cat");
    ASSERT_EQ(window->lines.size(), 1u);
    CObjectManager::GetObjBySerial(SECOND)->Release();
    // Checked before DeletePending: the line has to leave the list as soon as its object goes, not
    // when its window is finally deleted.
    EXPECT_TRUE(window->lines.empty());
    CGumpManager::DeletePending();
}

TEST_F(BulletinBoard, AReplyUnderAFoldedThreadShowsIndentedAfterOneClickOnTheBox)
{
    CBBGump* window = open();
    post(TOPIC);
    post(ANSWER);
    summary(TOPIC, 0, "Wolves");
    summary(ANSWER, TOPIC, "Seen them");
    ASSERT_EQ(window->lines.size(), 2u);
    CBBLineGump* topic = window->lines[0];
    CBBLineGump* answer = window->lines[1];
    EXPECT_EQ(topic->thread, CBBLineGump::COLLAPSED);
    EXPECT_FALSE(answer->visible) << "a reply under a folded thread stays hidden";
    EXPECT_EQ(topic->y, CBBGump::LIST_TOP);
    // Five pixels in, the click lands on the thread's box; the clicks at 60 in other tests land on
    // the subject and, made twice, ask for the body.
    Click(topic, 5, 5);
    EXPECT_EQ(topic->thread, CBBLineGump::EXPANDED);
    EXPECT_TRUE(answer->visible);
    EXPECT_EQ(answer->x - topic->x, CBBGump::REPLY_INDENT);
    EXPECT_EQ(answer->y, topic->y + CBBGump::LINE_HEIGHT);
    // Forgets the first click, so the next one folds the thread again instead of counting as the
    // second half of a double click.
    topic->clickState = 0;
    Click(topic, 5, 5);
    EXPECT_FALSE(answer->visible);

    // A summary for a board that does not exist. Nothing is checked right after it; the test has
    // only to get past it unharmed.
    deliver(ts::BoardSummaryMessage(0x40000FFF, SECOND, 0, "x", "y", "z"));
    // SECOND gets no summary and so has no line in the list, yet closing the board must let it go
    // as well.
    post(SECOND);
    window->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    EXPECT_EQ(board->contents, nullptr) << "closing the board lets its messages go";
    summary(SECOND, 0, "After closing");
    EXPECT_EQ(CBBGump::Of(board), nullptr) << "a summary for a closed board is dropped";
}

TEST_F(BulletinBoard, TwoDoubleClicksBeforeTheBodyArrivesSendOneRequest)
{
    CBBGump* window = open();
    post(TOPIC);
    summary(TOPIC, 0, "Wolves");
    sent();
    CBBLineGump* line = window->lines[0];
    // Two clicks a round make two double clicks. The first sends the request, and the second finds
    // it still unanswered and sends nothing.
    for (int i = 0; i < 2; ++i) {
        Click(line, 60, 5);
        Click(line, 60, 5);
    }
    EXPECT_EQ(sentWithId(0x71), std::vector<Bytes>{request(3, TOPIC)});
    deliver(ts::BoardBodyMessage(BOARD, TOPIC, "Ann", "Wolves", "noon", {"Beware."}));
    ASSERT_EQ(Views().size(), 1u);
    // The body has come and its view is open, so a new double click on the same line is free to
    // ask once more.
    Click(line, 60, 5);
    Click(line, 60, 5);
    EXPECT_EQ(sentWithId(0x71), std::vector<Bytes>{request(3, TOPIC)}) << "the body cleared the pending flag";
    // The message went before its body came: nothing opens, and the next double click asks again.
    deliver(ts::BoardBodyMessage(BOARD, 0x40000FFF, "Ann", "Gone", "noon", {"x"}));
    EXPECT_EQ(Views().size(), 1u);
    Click(line, 60, 5);
    Click(line, 60, 5);
    EXPECT_EQ(sentWithId(0x71), std::vector<Bytes>{request(3, TOPIC)})
        << "a body for a missing message answers too";
}

// A body asked for just before the player leaves the world never comes: the connection that would
// carry it is gone. The next world's boards must still open their messages.
TEST_F(BulletinBoard, ABodyRequestLeftUnansweredAtLogoutDoesNotHoldTheNextWorldsBoards)
{
    CBBGump* window = open();
    post(TOPIC);
    summary(TOPIC, 0, "Wolves");
    sent();
    // This request is left unanswered on purpose. The test does not reset the board state itself,
    // so only the logout can lift the wait.
    Click(window->lines[0], 60, 5);
    Click(window->lines[0], 60, 5);
    ASSERT_EQ(sentWithId(0x71), std::vector<Bytes>{request(3, TOPIC)});

    LoginControl::LogoutToMainMenu();
    CGumpManager::DeletePending();
    ASSERT_EQ(CObjectManager::GetObjBySerial(BOARD), nullptr) << "the old world went with the logout";
    // The old board died with its world, so a new object takes over both the serial and the
    // fixture's pointer before the window is opened again.
    board = new CContainerObj(BOARD, W::CRATE, 0, true);
    board->PlaceInWorld(PX + 1, PY, 0);
    window = open();
    ASSERT_NE(window, nullptr);
    post(TOPIC);
    ASSERT_EQ(sentWithId(0x71), std::vector<Bytes>{request(4, TOPIC)}) << "the next world's requests go out";
    summary(TOPIC, 0, "Wolves");
    ASSERT_EQ(window->lines.size(), 1u);
    Click(window->lines[0], 60, 5);
    Click(window->lines[0], 60, 5);
    // Had the wait outlived the logout, this double click would send nothing. The summary request
    // above shows that sending as such works, which narrows a failure down to the wait.
    EXPECT_EQ(sentWithId(0x71), std::vector<Bytes>{request(3, TOPIC)});
}

TEST_F(BulletinBoard, ABodyOfNinetyLinesKeepsEighty)
{
    open();
    post(TOPIC);
    std::vector<std::string> lines;
    for (int i = 0; i < 90; ++i)
        lines.push_back("line " + std::to_string(i));
    // No request goes before this body: one that arrives unasked opens a view too, provided the
    // message is on the board.
    deliver(ts::BoardBodyMessage(BOARD, TOPIC, "Ann", "Long", "noon", lines));
    ASSERT_EQ(Views().size(), 1u);
    CBBMsgGump* view = Views()[0];
    ASSERT_EQ(view->body.size(), 80u);
    EXPECT_EQ(view->body[79], u"line 79");
    EXPECT_EQ(view->texts.subject, u"Long");
    deliver(ts::BoardBodyMessage(BOARD, 0x40000FFF, "Ann", "Gone", "noon", {"x"}));
    EXPECT_EQ(Views().size(), 1u) << "a body for a message that is not there is ignored";
}

// A press on a subject line moves the board only once it is a drag: past 4 pixels from the press,
// or held past the double-click time; a click's tremor leaves the board where it stands, and a
// double click with one still asks for the body.
TEST_F(BulletinBoard, ASubjectLineDragsTheBoardOnlyPastFourPixelsOrWhenHeld)
{
    // The limit holds for each direction by itself: four across and four up is more than five
    // pixels in a straight line and still counts as a tremor. The times 499 and 501 lie on either
    // side of the double-click time.
    const struct {
        const char* what;
        int dx, dy;
        uint32_t held;
        bool moves;
    } cases[] = {
        {"a tremor of four pixels", 4, -4, 0, false},
        {"five pixels across", 5, 0, 0, true},
        {"five pixels up", 0, -5, 0, true},
        {"two pixels once the double-click time ran out", 2, 0, 501, true},
        {"two pixels within the double-click time", 2, 0, 499, false},
    };
    CBBGump* window = open();
    post(TOPIC);
    summary(TOPIC, 0, "Wolves");
    CBBLineGump* line = window->lines[0];
    for (const auto& c : cases) {
        window->x = 100, window->y = 50;
        // A long pause, so this press is not paired with the previous case's click as a double
        // click.
        clock += 10000;
        line->OnLButtonDown(60, 5);
        clock += c.held;
        // The tick comes after the clock has moved and before the mouse does, so in the held case
        // the time has already run out when the drag begins.
        line->OnHoverTick();
        line->OnMouseDrag(60 + c.dx, 5 + c.dy);
        line->OnLButtonUp(60 + c.dx, 5 + c.dy);
        // Once it counts as a drag the board follows the full distance from the press, not just
        // the part past the limit: five pixels across take it from 100 to 105.
        EXPECT_EQ(window->x, 100 + (c.moves ? c.dx : 0)) << c.what;
        EXPECT_EQ(window->y, 50 + (c.moves ? c.dy : 0)) << c.what;
    }
    sent();
    window->x = 100, window->y = 50;
    clock += 10000;
    line->OnLButtonDown(60, 5);
    // Three pixels across and one down stay under the limit. The clock stands still until the
    // second press, so the two clicks form a double click.
    line->OnMouseDrag(63, 6);
    line->OnLButtonUp(63, 6);
    line->OnLButtonDown(63, 6);
    line->OnLButtonUp(63, 6);
    EXPECT_EQ(window->x, 100);
    EXPECT_EQ(window->y, 50);
    EXPECT_EQ(sentWithId(0x71), std::vector<Bytes>{request(3, TOPIC)}) << "the double click still counts";
}

// The body's lines are stepped by the measuring font's line, not the body font's: that step must
// still leave a blank row between one line's descenders and the next line's ascenders.
TEST_F(BulletinBoard, BodyLinesKeepABlankRowBetweenThem)
{
    open();
    post(TOPIC);
    // The first line is rich in descenders and the second in ascenders, the pairing most likely to
    // touch.
    deliver(ts::BoardBodyMessage(BOARD, TOPIC, "Ann", "Lines", "noon", {"gyp, jq", "Hdlk bT"}));
    ASSERT_EQ(Views().size(), 1u);
    CBBMsgGump* view = Views()[0];
    view->RedrawText();
    // A copy, because the same frame is redrawn without text just below. Where the two pictures
    // differ is ink, so the scroll art behind it drops out.
    const render::Bitmap16 written = *view->frames[0].bitmap;
    view->body.clear();
    view->RedrawText();
    const render::Bitmap16& blank = *view->frames[0].bitmap;
    std::vector<bool> inked;
    for (int y = CBBMsgGump::TEXT_TOP; y < view->TextBottom(); ++y) {
        bool any = false;
        for (int x = CBBMsgGump::TEXT_LEFT; x <= CBBMsgGump::TEXT_RIGHT && !any; ++x)
            any = written.at(x, y) != blank.at(x, y);
        inked.push_back(any);
    }
    int runs = 0;
    // Counts the rows where ink begins after a blank one. Rows 0 1 1 0 1 1 give two runs; with no
    // gap, 0 1 1 1 1 would give one.
    for (size_t i = 0; i < inked.size(); ++i)
        runs += inked[i] && (i == 0 || !inked[i - 1]);
    EXPECT_EQ(runs, 2) << "the two lines' ink runs together";
}

TEST_F(BulletinBoard, AReplyToAReplyPostsUnderTheThreadWithRe)
{
    CBBGump* window = open();
    post(TOPIC);
    post(ANSWER);
    summary(TOPIC, 0, "Wolves");
    summary(ANSWER, TOPIC, "Seen them");
    // Unfolds the thread first, as the reply's line is hidden until then and could not be clicked
    // by a player.
    Click(window->lines[0], 5, 5);
    CBBLineGump* answer = window->lines[1];
    Click(answer, 60, 5);
    Click(answer, 60, 5);
    deliver(ts::BoardBodyMessage(BOARD, ANSWER, "Bo", "Seen them", "one", {"North."}));
    ASSERT_EQ(Views().size(), 1u);
    CBBMsgGump* view = Views()[0];
    // The body was ANSWER's, but threads go one level deep, so a reply to it must hang under
    // TOPIC.
    EXPECT_EQ(view->replyTo, TOPIC);
    view->Reply();
    // This local hides the fixture's open() for the rest of the test.
    std::vector<CBBMsgGump*> open = Views();
    ASSERT_EQ(open.size(), 2u);
    // Makes no assumption about the order of the views and picks the composer by its flag.
    CBBMsgGump* composer = open[0]->compose ? open[0] : open[1];
    EXPECT_EQ(composer->Subject(), u"RE: Seen them");
    EXPECT_EQ(composer->texts.time, u"-/-");
    sent();
    composer->Post();
    CGumpManager::DeletePending();
    PacketBuffer expected;
    BuildBoardPost(expected, BOARD, TOPIC, u"RE: Seen them", {});
    EXPECT_EQ(sentWithId(0x71), std::vector<Bytes>{built(expected)});
    EXPECT_EQ(Views().size(), 1u) << "posting closes the composer";
}

TEST_F(BulletinBoard, AnEmptySubjectIsOneZeroByte)
{
    CBBGump* window = open();
    window->NewPost();
    ASSERT_EQ(Views().size(), 1u);
    CBBMsgGump* composer = Views()[0];
    EXPECT_TRUE(composer->compose);
    sent();
    composer->Post();
    // Fourteen bytes, as the length 00 0E says: id, length, kind 5, the board, four zeros for a
    // post that answers nothing, one zero for the empty subject and one for the empty body.
    EXPECT_EQ(sentWithId(0x71),
              (std::vector<Bytes>{{0x71, 0x00, 0x0E, 5, 0x40, 0, 0x0B, 0x01, 0, 0, 0, 0, 0, 0}}));
}

TEST_F(BulletinBoard, AComposerWhoseBoardIsGonePostsToBoardZero)
{
    CBBGump* window = open();
    window->NewPost();
    ASSERT_EQ(Views().size(), 1u);
    CBBMsgGump* composer = Views()[0];
    // A delete message for the board: the id, then its serial. The fixture's pointer must not be
    // used after this.
    deliver({0x1D, 0x40, 0x00, 0x0B, 0x01});
    CGumpManager::DeletePending();
    ASSERT_EQ(Views().size(), 1u) << "the composer outlives its board";
    sent();
    composer->Post();
    CGumpManager::DeletePending();
    // The same fourteen bytes as any empty post, but with zeros where the board's serial would be.
    EXPECT_EQ(sentWithId(0x71), (std::vector<Bytes>{{0x71, 0x00, 0x0E, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_TRUE(Views().empty()) << "posting closes the composer";
}

TEST_F(BulletinBoard, ANewPostIsSignedWithThePlayersCharacterName)
{
    LoginConfig::state().CharacterName = "Mira";
    CBBGump* window = open();
    // The last status block the shard sent was of another mobile.
    deliver(statusMessage(0x00000777, "Grim", 10, 20));
    window->NewPost();
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_EQ(Views()[0]->texts.poster, u"Mira");
    // The login settings outlive the test, so the name is taken out again for the tests that
    // follow.
    LoginConfig::state().CharacterName.clear();
}

// The view is as wide as its scroll art, a narrow one too (an editing server's here).
TEST_F(BulletinBoard, AMessageViewIsAsWideAsItsArt)
{
    CBBGump* window = open();
    window->NewPost();
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_EQ(Views()[0]->width, render::GumpArt::GetWidth(CBBMsgGump::BACKGROUND_ART));
    // Takes the first composer away, so that the one opened later is the single view and can be
    // read as Views()[0].
    CGumpManager::DeleteLater(Views()[0]);
    CGumpManager::DeletePending();

    const uint8_t editServer[4] = {127, 0, 0, 1};
    std::memcpy(Options::state().EditServerAddress, editServer, 4);
    // A plain picture 200 wide and 300 high, added under the number of the scroll art so that the
    // view finds it in the usual one's place.
    const datakit::GumpRecord narrow =
        datakit::EncodeGumpArt(datakit::Image{200, 300, std::vector<uint16_t>(200 * 300, 0x4210)});
    ASSERT_TRUE(CDHDCache::AddVersionedItem(11, 12, CBBMsgGump::BACKGROUND_ART, int32_t(narrow.extra),
                                            narrow.bytes.data(), int32_t(narrow.bytes.size())));
    // The first composer already looked up the wide art, so what is held of it has to go before
    // the new picture can be found.
    render::ForgetAllArt();
    window->NewPost();
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_EQ(Views()[0]->width, 200);
    // Draws the narrow view once; nothing is compared, the drawing just has to go through.
    drawFrame();
    CGumpManager::DeleteLater(Views()[0]);
    CGumpManager::DeletePending();
    // Keeps the narrow picture from being handed on to later tests.
    render::ForgetAllArt();
}

TEST_F(BulletinBoard, RemovingTheTopLineOfAScrolledListMakesTheNextTheTop)
{
    CBBGump* window = open();
    for (uint32_t i = 0; i < 12; ++i) {
        // The serials run in list order, so lines[2] belongs to 0x40000D02, the one released
        // further down.
        post(0x40000D00 + i);
        summary(0x40000D00 + i, 0, "Topic " + std::to_string(i));
    }
    // The number of whole lines the list area shows. It has to stay below the twelve posted, or
    // lines[fit] would lie past the end of the list.
    const int fit = (CBBGump::LIST_BOTTOM - CBBGump::LIST_TOP) / CBBGump::LINE_HEIGHT;
    EXPECT_TRUE(window->lines[size_t(fit) - 1]->visible);
    EXPECT_FALSE(window->lines[size_t(fit)]->visible) << "lines past the list area are hidden";
    window->ScrollDown();
    window->ScrollDown();
    ASSERT_EQ(window->topLine, window->lines[2]);
    EXPECT_FALSE(window->lines[1]->visible);
    EXPECT_EQ(window->lines[2]->y, CBBGump::LIST_TOP);
    // Kept as a pointer because the indexes shift on removal: what is lines[3] now becomes
    // lines[2].
    CBBLineGump* next = window->lines[3];
    CObjectManager::GetObjBySerial(0x40000D02)->Release();
    EXPECT_EQ(window->topLine, next);
    EXPECT_EQ(next->y, CBBGump::LIST_TOP);
    window->ScrollUp();
    // The removed line lay below this one, so lines[1] is still the same message as before, and
    // one step up brings it back to the top.
    EXPECT_EQ(window->topLine, window->lines[1]);
    CGumpManager::DeletePending();
}

TEST_F(BulletinBoard, TheComposerLosingTheFocusTakesTheCaretOutOfThePicture)
{
    CBBGump* window = open();
    window->NewPost();
    CBBMsgGump* composer = Views()[0];
    composer->OnLButtonDown(CBBMsgGump::TEXT_LEFT + 2, CBBMsgGump::TEXT_TOP + 2);
    ASSERT_EQ(CGumpManager::GetFocus(), composer);
    const std::vector<render::Pixel> withCaret = composer->frames[0].bitmap->pixels;
    CGumpManager::CommitFocus();
    // Copied before RedrawText, which would draw the text without a caret anyway; losing the focus
    // has to bring the picture up to date by itself.
    const std::vector<render::Pixel> afterCommit = composer->frames[0].bitmap->pixels;
    composer->RedrawText();
    const std::vector<render::Pixel>& without = composer->frames[0].bitmap->pixels;
    ASSERT_NE(withCaret, without) << "the focused composer shows a caret";
    EXPECT_EQ(afterCommit, without) << "the caret stayed after the focus went";
}

TEST_F(BulletinBoard, TheComposerWrapsTypingAndStopsAtItsLastLine)
{
    CBBGump* window = open();
    window->NewPost();
    CBBMsgGump* composer = Views()[0];
    composer->OnLButtonDown(CBBMsgGump::TEXT_LEFT + 2, CBBMsgGump::TEXT_TOP + 2);
    ASSERT_EQ(CGumpManager::GetFocus(), composer);
    // Ends in a blank, so the text put after itself still has its words apart.
    const std::string words = "the quick brown fox jumps over the lazy dog and runs far away ";
    for (char c : words + words)
        composer->OnKey(c);
    ASSERT_GE(composer->body.size(), 2u) << "typing past the width wraps";
    for (const std::u16string& line : composer->body) {
        EXPECT_LE(composer->body.size(), CBBMsgGump::COMPOSE_LINES);
        EXPECT_FALSE(line.empty());
    }
    // The composer breaks differently from the book: the blank stays at the end of the upper line,
    // and the next one starts with a word.
    EXPECT_EQ(composer->body[1].front() != u' ', true) << "the cut is after a blank";
    // Presses Enter often enough to run into the line limit, so the count must come to rest
    // exactly on it.
    for (int i = 0; i < 100; ++i)
        composer->OnKey(13);
    EXPECT_EQ(composer->body.size(), CBBMsgGump::COMPOSE_LINES) << "Enter is refused at the last line";
    composer->OnKey(8);
    EXPECT_EQ(composer->body.size(), CBBMsgGump::COMPOSE_LINES - 1)
        << "Backspace joins a line to the one above";
}

} // namespace
