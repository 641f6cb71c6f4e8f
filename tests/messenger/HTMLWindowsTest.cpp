// The messenger's HTML windows: the base's button places and mouse rules, the confirmation and
// notice boxes against owners that go away, the page window's ring of addresses, and the GM chat
// window's lines.
#include "gumps/GumpFixture.h"

#include "MessengerTestSupport.h"

#include "gumps/ButtonGump.h"
#include "gumps/HTMLBox.h"
#include "gumps/HTMLDocument.h"
#include "messenger/GMChatGump.h"
#include "messenger/HTMLMessageBox.h"
#include "messenger/HTMLPageGump.h"

using messengertest::QueuedLines;

namespace {

// Sound and the resize outline written down; the windows themselves answer the rest.
struct WindowServices : NullMessengerServices {
    bool inGame() override { return true; }
    uint32_t playerSerial() override { return 4660; }
    void playSound(int id) override { sounds.push_back(id); }
    void openResizeOutline(CGump* window, int minW, int minH, int maxW, int maxH) override
    {
        outlines.push_back({window, minW, minH, maxW, maxH});
    }
    struct Outline {
        CGump* window;
        int minW, minH, maxW, maxH;
    };
    std::vector<int> sounds;
    std::vector<Outline> outlines;
};

class MessengerWindows : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        messenger::SetServices(&services);
        RecreateMessengerSocket();
    }
    void TearDown() override
    {
        GumpFixture::TearDown();
        gmssock::state().socket.reset();
        MailboxStore::DeleteAllMessages();
        MailboxStore::DeleteAllAddresses();
        messenger::SetServices(nullptr);
    }
    // A click on a window button as the player makes it.
    static void Click(CGump* button)
    {
        ASSERT_NE(button, nullptr);
        button->OnLButtonDown(1, 1);
        button->OnLButtonUp(1, 1);
    }
    static bool Alive(CGump* gump)
    {
        return PointerRegistry::state().IsValid(gump) && !CGumpManager::IsPendingDelete(gump);
    }

    WindowServices services;
};

// A window of the base with the buttons a test asks for and a record of what reaches it.
class ProbeWindow : public HTMLGump {
public:
    ProbeWindow(int w, int h, std::initializer_list<std::pair<int, int>> kinds) : HTMLGump(0)
    {
        Place(10, 20, w, h, nullptr);
        for (const auto& [kind, placement] : kinds)
            AddWindowButton(kind, placement);
        Relayout(0, 0);
    }
    void OnWindowButton(int kind) override { pressedKinds.push_back(kind); }
    bool OnKeyCommand(int command, const std::u16string& text, int) override
    {
        commands.emplace_back(command, text);
        if (deleteSelfOn == command) {
            CGumpManager::DeleteLater(this);
            return false;
        }
        return true;
    }
    std::vector<int> pressedKinds;
    std::vector<std::pair<int, std::u16string>> commands;
    int deleteSelfOn = -1;
};

TEST_F(MessengerWindows, PlacementCodesSpreadButtonsAlongTheBottom)
{
    auto* window = new ProbeWindow(400, 300, {{HTMLBUTTON_CLOSE, 0}});
    // The kit's top-right frame corner is C x K (30 x 30); a 60 x 20 button sits K + 20 above the
    // bottom. Six buttons do not fit a 400-wide window with these corners: the gaps are negative.
    constexpr int C = 30, K = 30, B = 300 - K - 20;
    constexpr int GAP6 = (400 - 2 * C - 6 * 60 - 10) / 5, GAP4 = (400 - 2 * C - 4 * 60 - 10) / 3;
    struct Case {
        int kind, placement, x, y;
    } cases[] = {
        {HTMLBUTTON_SEND, 1, C + 5, B},
        {HTMLBUTTON_SEND, 6, GAP6 + 60 + C + 5, B},
        {HTMLBUTTON_SEND, 7, 2 * (GAP6 + 60) + C + 5, B},
        {HTMLBUTTON_SEND, 8, 3 * (GAP6 + 60) + C + 5, B},
        {HTMLBUTTON_SEND, 9, 4 * (GAP6 + 60) + C + 5, B},
        {HTMLBUTTON_SEND, 5, 400 - 60 - C - 5, B},
        {HTMLBUTTON_SEND, 2, 170, B},
        {HTMLBUTTON_SEND, 3, GAP4 + 60 + C + 5, B},
        {HTMLBUTTON_SEND, 4, 400 - 120 - GAP4 - C - 5, B},
        // Code 0: each kind its own corner; the minimise button stands left of the close button.
        {HTMLBUTTON_RESIZE, 0, 340, 280},
        {HTMLBUTTON_CLOSE, 0, 400 - 60 - C, 12},
        {HTMLBUTTON_MINIMISE, 0, 400 - 60 - C - 16, 12},
        {HTMLBUTTON_SEND, 0, 170, 300 - K},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        window->PlaceFor(c.kind, c.placement, 60, 20, x, y);
        EXPECT_EQ(x, c.x) << "code " << c.placement << " kind " << c.kind;
        EXPECT_EQ(y, c.y) << "code " << c.placement << " kind " << c.kind;
    }
    // A gap that five does not divide: each place takes its share of the whole, 403 - 2 C - 370 =
    // -27, so the third place is 3 x -27 / 5 = -16 from its buttons, not 3 x (-27 / 5) = -15.
    window->width = 403;
    const struct {
        int placement, x;
    } shares[] = {
        {6, -5 + 60 + C + 5}, {7, -10 + 120 + C + 5}, {8, -16 + 180 + C + 5}, {9, -21 + 240 + C + 5}};
    for (const auto& share : shares) {
        int x = -1, y = -1;
        window->PlaceFor(HTMLBUTTON_SEND, share.placement, 60, 20, x, y);
        EXPECT_EQ(x, share.x) << "code " << share.placement;
    }
    // Six buttons that do not fit overlap; nothing goes left of the window.
    window->width = 150;
    int x = -1, y = -1;
    window->PlaceFor(HTMLBUTTON_SEND, 6, 60, 20, x, y);
    EXPECT_EQ(x, (150 - 2 * C - 370) / 5 + 60 + C + 5);
    window->PlaceFor(HTMLBUTTON_SEND, 0, 200, 20, x, y);
    EXPECT_EQ(x, 0);
}

TEST_F(MessengerWindows, TheBodyEndsAboveTheToggleWhoseStatusLineItWouldHide)
{
    // The kit's top-right frame corner is 30 high: a body reaches down to a pixel above it.
    constexpr int K = 30, H = 300;
    for (const bool status : {false, true}) {
        auto* window = new ProbeWindow(450, H, {{HTMLBUTTON_TOGGLE, 1}});
        window->bodyBox = new HTMLBox(window, 0, 0, 0, true);
        if (status)
            window->SetStatusText(u"Include Original Message");
        window->Relayout(0, 0);
        const CButtonGump* toggle = window->WindowButton(HTMLBUTTON_TOGGLE);
        ASSERT_NE(toggle, nullptr);
        const HTMLBox* body = window->bodyBox;
        if (status)
            EXPECT_LE(body->y + body->height, toggle->y) << "the body covers the status line";
        else
            EXPECT_EQ(body->y + body->height, H - K - 1) << "without a status line the body keeps its length";
        CGumpManager::DeleteLater(window);
        CGumpManager::DeletePending();
    }
}

TEST_F(MessengerWindows, AButtonKindIsMadeOnceAndKeepsItsFirstPlace)
{
    auto* window = new ProbeWindow(400, 300, {{HTMLBUTTON_REPLY, 1}});
    CButtonGump* first = window->WindowButton(HTMLBUTTON_REPLY);
    window->AddWindowButton(HTMLBUTTON_REPLY, 5);
    window->AddWindowButton(15, 1);
    window->AddWindowButton(-1, 1);
    window->Relayout(0, 0);
    EXPECT_EQ(window->WindowButton(HTMLBUTTON_REPLY), first);
    EXPECT_EQ(first->x, 30 + 5) << "inside the frame's corner";
    int children = 0;
    for (CGump* child = window->firstChild; child; child = child->next)
        ++children;
    EXPECT_EQ(children, 1);

    // Its kind reaches the window; a disabled button does not act.
    Click(first);
    window->EnableWindowButton(HTMLBUTTON_REPLY, false);
    Click(first);
    EXPECT_EQ(window->pressedKinds, std::vector<int>{HTMLBUTTON_REPLY});
}

TEST_F(MessengerWindows, OnlyAWindowWithAResizeButtonIsDraggedAndResized)
{
    auto* fixed = new ProbeWindow(320, 160, {});
    fixed->OnLButtonDown(50, 50);
    fixed->OnMouseDrag(80, 70);
    fixed->OnLButtonUp(80, 70);
    EXPECT_EQ(fixed->x, 10);
    EXPECT_EQ(fixed->y, 20);

    auto* sizable = new ProbeWindow(320, 160, {{HTMLBUTTON_RESIZE, 0}});
    sizable->OnLButtonDown(50, 50);
    sizable->OnMouseDrag(80, 70);
    sizable->OnLButtonUp(80, 70);
    EXPECT_EQ(sizable->x, 40);
    EXPECT_EQ(sizable->y, 40);

    Click(sizable->WindowButton(HTMLBUTTON_RESIZE));
    ASSERT_EQ(services.outlines.size(), 1u);
    EXPECT_EQ(services.outlines[0].window, sizable);
    EXPECT_EQ(services.outlines[0].maxW, 640 - 40);
    EXPECT_EQ(services.outlines[0].maxH, 480 - 40);
    // The outline's own minimum is smaller than the window's: the window's holds.
    sizable->OnResize(100, 110, 0);
    EXPECT_EQ(sizable->width, 320);
    EXPECT_EQ(sizable->height, 160);
    sizable->OnResize(500, 350, 0);
    EXPECT_EQ(sizable->width, 500);
    ASSERT_NE(sizable->frames[0].bitmap, nullptr);
    EXPECT_EQ(sizable->frames[0].bitmap->width, 500);
}

TEST_F(MessengerWindows, AMinimisedWindowShowsUnreadMailAndComesBackOnADoubleClick)
{
    auto* window = new ProbeWindow(320, 160, {{HTMLBUTTON_MINIMISE, 0}, {HTMLBUTTON_CLOSE, 0}});
    Click(window->WindowButton(HTMLBUTTON_MINIMISE));
    ASSERT_TRUE(window->IsMinimized());
    drawFrame();
    EXPECT_EQ(window->frames[1].tag, uint32_t(HTMLGump::MINIMISED_ART));
    MailboxStore::ParseMessageList(u"3\r\nFrom: \"Bo\" <1@m>\r\nSubject: Hi\r\n");
    drawFrame();
    EXPECT_EQ(window->frames[1].tag, uint32_t(HTMLGump::MINIMISED_UNREAD_ART));
    // Only the picture is hit while minimised, never a button under it.
    EXPECT_EQ(window->GetGumpAt(2, 2, nullptr), window);

    // Two clicks too far apart are two first clicks.
    window->OnLButtonDown(2, 2);
    window->OnLButtonUp(2, 2);
    clock += 600;
    window->OnHoverTick();
    window->OnLButtonDown(2, 2);
    window->OnLButtonUp(2, 2);
    EXPECT_TRUE(window->IsMinimized());
    clock += 100;
    window->OnLButtonDown(2, 2);
    window->OnLButtonUp(2, 2);
    EXPECT_FALSE(window->IsMinimized());
    EXPECT_EQ(services.sounds, std::vector<int>{HTMLGump::RESTORE_SOUND});
}

// Minimised, a window's boxes are off the screen: keys its body box held go back to the world, so
// that walking, speaking and macros answer again at once.
TEST_F(MessengerWindows, MinimisingHandsTheKeysOfItsBoxesBackToTheWorld)
{
    auto* window = new ProbeWindow(320, 160, {{HTMLBUTTON_MINIMISE, 0}, {HTMLBUTTON_CLOSE, 0}});
    window->bodyBox = new HTMLBox(window, 0, 0, 0, true);
    window->Relayout(0, 0);
    window->bodyBox->TakeFocus();
    ASSERT_EQ(CGumpManager::GetFocus(), window->bodyBox.get());
    Click(window->WindowButton(HTMLBUTTON_MINIMISE));
    ASSERT_TRUE(window->IsMinimized());
    EXPECT_EQ(CGumpManager::GetFocus(), nullptr);
    delete window;
}

// A messenger window is drawn whole, colour 0 included: the world never shows through a hole in
// its frame.
TEST_F(MessengerWindows, AWindowCoversTheWorldEvenWhereItsPictureHoldsColourZero)
{
    auto* window = new ProbeWindow(320, 160, {});
    ASSERT_NE(window->frames[0].bitmap, nullptr);
    window->frames[0].bitmap->at(1, 1) = 0;
    window->frames[0].bitmap->at(2, 1) = 0x1234;
    for (int y = 0; y < shell.height; ++y)
        for (int x = 0; x < shell.width; ++x)
            shell.at(x, y) = 0x0421;
    std::vector<uint16_t> seen;
    shell.onPresent = [&] {
        seen = {shell.at(window->x + 1, window->y + 1), shell.at(window->x + 2, window->y + 1)};
    };
    drawFrame();
    EXPECT_EQ(seen, (std::vector<uint16_t>{0, 0x1234}));
}

TEST_F(MessengerWindows, ARightClickClosesAWindow)
{
    auto* window = new ProbeWindow(320, 160, {});
    window->OnRButtonUp(5, 5);
    EXPECT_FALSE(Alive(window));
}

TEST_F(MessengerWindows, AConfirmationReportsToItsOwnerOnce)
{
    auto* owner = new ProbeWindow(400, 300, {});
    auto* box = new HTMLMessageBox(owner, 70, 55, 260, 190, 8,
                                   u"Are you sure you want to delete this message?", false);
    EXPECT_EQ(box->parent, owner);
    Click(box->WindowButton(HTMLBUTTON_CONFIRM));
    EXPECT_EQ(owner->commands, (std::vector<std::pair<int, std::u16string>>{{8, u""}}));
    EXPECT_FALSE(Alive(box));
    CGumpManager::DeletePending();

    // Cancel and a right click report nothing.
    auto* cancelled = new HTMLMessageBox(owner, 0, 0, 260, 190, 9, u"Sure?", false);
    Click(cancelled->WindowButton(HTMLBUTTON_CANCEL));
    auto* dismissed = new HTMLMessageBox(owner, 0, 0, 260, 190, 9, u"Sure?", false);
    dismissed->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(owner->commands.size(), 1u);

    // An owner that deletes itself in its handler takes the box along; the box does not delete
    // itself a second time.
    owner->deleteSelfOn = 47;
    auto* last = new HTMLMessageBox(owner, 0, 0, 260, 190, 47,
                                    u"Are you sure you want to delete these messages?", false);
    Click(last->WindowButton(HTMLBUTTON_CONFIRM));
    EXPECT_FALSE(CGumpManager::IsPendingDelete(last));
    CGumpManager::DeletePending();
    EXPECT_FALSE(PointerRegistry::state().IsValid(owner));
    EXPECT_FALSE(PointerRegistry::state().IsValid(last));
}

TEST_F(MessengerWindows, TextsAreCutAtTheirFields)
{
    const std::u16string longText(400, u'x');
    auto* box = new HTMLMessageBox(nullptr, 0, 0, 100, 50, 1, longText, false);
    EXPECT_EQ(box->body.size(), HTMLGump::TEXT_UNITS);
    // A box smaller than the least is raised to it (a long text raises the height further).
    auto* small = new HTMLMessageBox(nullptr, 0, 0, 100, 50, 1, u"Sure?", false);
    EXPECT_EQ(small->width, 150);
    EXPECT_EQ(small->height, 100);
    auto* notice = new HTMLNoticeBox(nullptr, 0, 0, 150, 100, 0, longText);
    EXPECT_EQ(notice->body.size(), HTMLGump::TEXT_UNITS);
    auto* html = new HTMLMessageBox(nullptr, 0, 0, 200, 150, 1, u"<B>Bold</B> words", true);
    ASSERT_NE(html->textBox, nullptr);
    ASSERT_NE(html->textBox->document, nullptr);
    EXPECT_EQ(html->frameStyle, 1);
}

// The lowest row of frame 0 holding a pixel of the body text's colour (1), -1 for none.
int LowestTextRow(const CGump& box)
{
    const render::Bitmap16& frame = *box.frames[0].bitmap;
    for (int y = frame.height - 1; y >= 0; --y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.pixels[size_t(y) * frame.width + x] == 1)
                return y;
    return -1;
}

TEST_F(MessengerWindows, ABoxGrowsSoThatItsTextEndsAboveItsButtons)
{
    const int screen = CGumpManager::ScreenHeight();
    struct Case {
        const char* what;
        bool notice;
        int w, h;
        std::u16string text;
        int height; // the box's height afterwards; 0 when it had to grow past the one asked for
    } cases[] = {
        {"the chat-ended notice", true, 150, 100, u"The GM has ended this chat session.", 0},
        {"the chat request", false, 150, 100, u"A GM is requesting a chat session.", 0},
        {"the table's leave question", false, 240, 140, u"Do you want to leave the table?", 140},
        {"a mail confirmation", false, 260, 190, u"Are you sure you want to delete this message?", 190},
        {"the longest text", true, 150, 100, std::u16string(HTMLGump::TEXT_UNITS, u'x'), 0},
        {"text taller than the screen", true, 150, 100, std::u16string(HTMLGump::TEXT_UNITS, u'\u6F22'),
         screen},
    };
    for (const Case& c : cases) {
        HTMLGump* box = c.notice
                            ? static_cast<HTMLGump*>(new HTMLNoticeBox(nullptr, 0, 0, c.w, c.h, 0, c.text))
                            : new HTMLMessageBox(nullptr, 0, 0, c.w, c.h, 1, c.text, false);
        ASSERT_NE(box->frames[0].bitmap, nullptr) << c.what;
        const CButtonGump* confirm = box->WindowButton(HTMLBUTTON_CONFIRM);
        ASSERT_NE(confirm, nullptr) << c.what;
        const int lowest = LowestTextRow(*box);
        ASSERT_GE(lowest, 0) << c.what;
        if (c.height == screen) {
            // Past the screen the box stops growing; the text is cut by the frame, not the box.
            EXPECT_EQ(box->height, screen) << c.what;
        } else {
            EXPECT_LT(lowest, confirm->y) << c.what << ": the button stands over the text";
            if (c.height)
                EXPECT_EQ(box->height, c.height) << c.what << ": a box whose text fits keeps its size";
            else
                EXPECT_GT(box->height, c.h) << c.what;
        }
        EXPECT_EQ(box->width, c.w) << c.what;
        CGumpManager::DeleteLater(box);
        CGumpManager::DeletePending();
    }
}

TEST_F(MessengerWindows, TheGMRequestBoxOpensTheChatOnlyForItsCommand)
{
    // Without a connection the chat cannot open, whatever the box says.
    auto* request =
        new HTMLMessageBox(nullptr, 0, 0, 150, 100, HTMLMessageBox::GM_CHAT_COMMAND, u"Chat?", false);
    Click(request->WindowButton(HTMLBUTTON_CONFIRM));
    EXPECT_EQ(GMChatGump::Current(), nullptr);
    EXPECT_FALSE(Alive(request));

    // The request line opens the box; confirmed with no socket to talk over, nothing opens.
    messenger::state().gmChatId = 12;
    services.gmChatRequested();
    int boxes = 0;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (!g->closing && std::string(g->GetName()) == "HTMLMessageBox")
            ++boxes;
    EXPECT_EQ(boxes, 1);
}

TEST_F(MessengerWindows, TheDescriptionEditorHandsBackTheEditedText)
{
    auto* owner = new ProbeWindow(400, 400, {});
    auto* editor = new EditDescriptionGump(owner, 75, 125, 250, 150, 11, u"Ann", u"77");
    EXPECT_EQ(editor->title, u"Edit Description");
    EXPECT_TRUE(editor->bodyLabel);
    ASSERT_NE(editor->bodyBox, nullptr);
    EXPECT_FALSE(editor->bodyBox->placeholder);
    Click(editor->WindowButton(HTMLBUTTON_CONFIRM));
    ASSERT_EQ(owner->commands.size(), 1u);
    EXPECT_EQ(owner->commands[0], std::make_pair(11, std::u16string(u"77")));
}

TEST_F(MessengerWindows, ThePageButtonWalksTheRing)
{
    pagewindow::state() = {};
    NetSettings::state().messengerStartPage = "start";
    auto* page = new HTMLPageGump(0, 0, 200, 100);
    EXPECT_EQ(page->width, 320);
    EXPECT_EQ(page->height, 160);
    EXPECT_EQ(page->title, u"LOADING");
    ASSERT_EQ(HTMLVisitedLinkCount(), 1u);
    EXPECT_EQ(HTMLVisitedLinkAt(0), u"start");
    HTMLAddVisitedLink(u"one");
    HTMLAddVisitedLink(u"two");
    pagewindow::state().place = 2;
    Click(page->WindowButton(HTMLBUTTON_5));
    EXPECT_EQ(pagewindow::state().place, 1);
    Click(page->WindowButton(HTMLBUTTON_5));
    EXPECT_EQ(pagewindow::state().place, 2);
    EXPECT_EQ(QueuedLines(), (std::vector<std::u16string>{u"/g two\r\n", u"/g one\r\n"}));

    pagewindow::state().place = -1;
    drawFrame();
    EXPECT_TRUE(page->WindowButton(HTMLBUTTON_5)->disabled);

    // A page's title becomes the window's; one without a title leaves it empty.
    services.showPage(u"<TITLE>News</TITLE><BODY>Fresh</BODY>");
    EXPECT_EQ(page->title, u"News");
    services.showPage(u"<BODY>Untitled</BODY>");
    EXPECT_EQ(page->title, u"");

    // Closing it in the world says so to the service.
    shell.inWorld = true;
    delete page;
    EXPECT_EQ(QueuedLines().back(), u"ECHO: leaving\r\n");
    EXPECT_FALSE(services.pageWindowOpen());
    pagewindow::state() = {};
    HTMLClearVisitedLinks();
    NetSettings::state().messengerStartPage.clear();
}

// The place counts additions: past a full ring it walks on to the newest address, held in the slot
// of its remainder, and turns back only there.
TEST_F(MessengerWindows, PastAFullRingThePageButtonWalksOnToTheNewest)
{
    pagewindow::state() = {};
    NetSettings::state().messengerStartPage = "start";
    auto* page = new HTMLPageGump(0, 0, 320, 160);
    const auto address = [](int n) {
        const std::string digits = std::to_string(n);
        return u"page" + std::u16string(digits.begin(), digits.end());
    };
    for (int n = 1; n <= HTMLPageGump::RING_SLOTS + 1; ++n)
        HTMLAddVisitedLink(address(n));
    ASSERT_EQ(HTMLVisitedLinkCount(), 502u);
    pagewindow::state().place = HTMLPageGump::RING_SLOTS - 1;
    std::vector<int64_t> places;
    for (int press = 0; press < 4; ++press) {
        Click(page->WindowButton(HTMLBUTTON_5));
        places.push_back(pagewindow::state().place);
    }
    EXPECT_EQ(places, (std::vector<int64_t>{500, 501, 500, 501}));
    // Slot 499 holds the 499th addition, slots 0 and 1 the 500th and 501st.
    const auto line = [&](int n) { return u"/g " + address(n) + u"\r\n"; };
    EXPECT_EQ(QueuedLines(), (std::vector<std::u16string>{line(499), line(500), line(501), line(500)}));
    delete page;
    pagewindow::state() = {};
    HTMLClearVisitedLinks();
    NetSettings::state().messengerStartPage.clear();
}

TEST_F(MessengerWindows, GMChatJoinsLeavesAndShowsOnlyTheServicesLines)
{
    auto* gm = new GMChatGump(0, 0, 640, 480, 12, u"Anna");
    EXPECT_TRUE(services.gmChatOpen());
    const size_t before = gm->chatText->Lines().size();
    gm->OnTextEntered(u"hello there", gm->input);
    EXPECT_EQ(gm->chatText->Lines().size(), before) << "typed text waits for the service's echo";
    services.gmChatLine(u"/m: Anna: hello there");
    ASSERT_EQ(gm->chatText->Lines().size(), before + 1);
    EXPECT_EQ(gm->chatText->Lines().back().text, u"/m: Anna: hello there");

    // The thumb's moves do not scroll the chat text.
    const int position = gm->chatText->scrollPos;
    gm->ScrollTo(50, 100, gm->scrollBar);
    EXPECT_EQ(gm->chatText->scrollPos, position);

    // The service ends the chat: a notice, and the window goes (saying so once).
    services.gmChatEnded();
    CGumpManager::DeletePending();
    EXPECT_EQ(GMChatGump::Current(), nullptr);
    EXPECT_EQ(QueuedLines(), (std::vector<std::u16string>{u"/i 12 Anna\r\n", u"/m 12 Anna hello there\r\n",
                                                          u"/e 12 Anna\r\n"}));
    bool notice = false;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        notice = notice || std::string(g->GetName()) == "HTMLNoticeBox";
    EXPECT_TRUE(notice);
}

TEST_F(MessengerWindows, AGMNameIsCutAndTheScrollBarIsWiderThanItsTrack)
{
    auto* gm = new GMChatGump(0, 0, 400, 300, 3, std::u16string(300, u'n'));
    EXPECT_EQ(gm->gmName.size(), GMChatGump::NAME_UNITS);
    EXPECT_EQ(gm->scrollBar->width, render::GumpArt::GetWidth(ChatScrollBar::TRACK_ART) + 2);
    delete gm;
}

} // namespace
