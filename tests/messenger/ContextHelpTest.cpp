// The help pages over the data kit's help index, the history and recent lists, search, the
// server's help command and the help window's buttons and links.
#include "gumps/GumpFixture.h"

#include "MessengerTestSupport.h"

#include "datakit/MessengerData.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpText.h"
#include "gumps/HTMLDocument.h"
#include "gumps/InputControlGump.h"
#include "messenger/ContextHelp.h"
#include "messenger/ContextHelpManager.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"

namespace {

// Keeps the menu bar hints in the order they came, so a test can check both their number and the
// last value. The fixed 600 x 460 game area gives the server's centring command known numbers to
// work with.
struct HelpServices : NullContextHelpServices {
    std::vector<bool> hints;
    void setMenuBarHint(bool on) override { hints.push_back(on); }
    int gameAreaWidth() override { return 600; }
    int gameAreaHeight() override { return 460; }
};

// The services are installed before the help pages restart, so the restart already finds them. In
// TearDown the base goes first, while they are still in place. The pointer must be cleared before
// the fixture dies, because the object it points to is a member.
class ContextHelpTest : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        ContextHelpManager::SetServices(&services);
        messengertest::RestartHelpPages();
    }
    void TearDown() override
    {
        GumpFixture::TearDown();
        ContextHelpManager::SetServices(nullptr);
        InstallHTMLLinkServices(nullptr);
    }

    static std::u16string Current()
    {
        std::u16string page;
        ContextHelpManager::BuildCurrentPage(page);
        return page;
    }

    // 0xBF 0x17 with the command bytes that follow the sub-command.
    static void HelpCommand(std::vector<uint8_t> fields)
    {
        // Five header bytes: the packet id, two length bytes and the two-byte sub-command. The
        // fields follow from index 5, the same number handed to the handler below.
        std::vector<uint8_t> message = {0xBF, 0, 0, 0x00, 0x17};
        message.insert(message.end(), fields.begin(), fields.end());
        // Only the low length byte is filled in, which holds for messages up to 255 bytes. Six
        // fields, for example, give 5 + 6 = 11.
        message[2] = static_cast<uint8_t>(message.size());
        ContextHelpManager::HandleHelpMessage(message.data(), static_cast<uint32_t>(message.size()), 5);
    }

    HelpServices services;
};

TEST_F(ContextHelpTest, PagesAreBuiltFromTheIndex)
{
    using datakit::HelpIds;
    struct Case {
        int kind;
        uint32_t topic;
        const char16_t* page;
    } cases[] = {
        {HELP_PAGE_TOPIC, HelpIds::WALKING,
         u"<U>WALKING</U> <A HREF=\"?RelatedTopics10\">Related</A><BR>Click where you want to go."},
        {HELP_PAGE_TOPIC, HelpIds::FIGHTING,
         u"<U>FIGHTING</U><BR>Press the war button, then double-click your foe."},
        {HELP_PAGE_TOPIC, 77, u""},
        {HELP_PAGE_RELATED, HelpIds::WALKING,
         u"<A HREF=\"?10\">WALKING</A><BR>   <A HREF=\"?20\">Fighting</A><BR>"
         u"<A HREF=\"?RelatedTopics30\">[+]</A> <A HREF=\"?30\">Secret houses</A><BR>"},
        // Topic 99 is named as related but defined by no line: it is passed over.
        {HELP_PAGE_RELATED, HelpIds::BROKEN, u"<A HREF=\"?40\">LOST TOPICS</A><BR>"},
        {HELP_PAGE_RELATED, 77, u""},
        // The unlisted topic 30 and the line with a zero id stay off the index.
        {HELP_PAGE_INDEX, 0,
         u"<A HREF=\"?RelatedTopics10\">[+]</A> <A HREF=\"?10\">Walking</A><BR>   <A "
         u"HREF=\"?20\">Fighting</A><BR>"
         u"<A HREF=\"?RelatedTopics40\">[+]</A> <A HREF=\"?40\">Lost topics</A><BR>"
         u"   <A HREF=\"?143\">House design</A><BR>"},
        {HELP_PAGE_SEARCH, 0, u""},
        {HELP_PAGE_NONE, 0, u""},
    };
    for (const Case& c : cases) {
        // The page starts with old text so that the cases expecting an empty page prove that
        // BuildPage replaces what it is given, even for an unknown topic such as 77.
        std::u16string page = u"old";
        ContextHelpManager::BuildPage(HelpPage{c.kind, c.topic, {}}, page);
        EXPECT_EQ(page, c.page) << c.kind << " " << c.topic;
    }
    EXPECT_EQ(ContextHelpManager::state().index.count(99), 0u);
    EXPECT_EQ(ContextHelpManager::state().index.count(0), 0u);
    EXPECT_FALSE(ContextHelpManager::state().index.at(30).listed);
}

TEST_F(ContextHelpTest, RecentTopicsAndHistoryKeepTheirLimits)
{
    ASSERT_EQ(ContextHelpManager::state().history.size(), 1u) << "the history starts with the index page";
    // Topic 0 is no topic: the call returns 0, and neither the recent list nor the hint count
    // below shows a trace of it.
    EXPECT_EQ(ContextHelpManager::ShowTopic(0, false), 0);
    ContextHelpManager::ShowTopic(10, false);
    ContextHelpManager::ShowTopic(20, false);
    ContextHelpManager::ShowTopic(10, false);
    // The newest topic stands in front. Showing 10 again moves it there instead of listing it
    // twice, so 10, 20, 10 leaves {10, 20}.
    EXPECT_EQ(ContextHelpManager::state().recent, (std::deque<uint32_t>{10, 20}));
    std::u16string recent;
    ContextHelpManager::BuildRecentPage(recent);
    EXPECT_EQ(recent, u"<A HREF=\"?10\">Walking</A><BR><A HREF=\"?20\">Fighting</A><BR>");
    for (uint32_t id = 1000; id < 1020; ++id)
        ContextHelpManager::ShowTopic(id, false);
    // Twenty more distinct topics push the list past its limit. The oldest fall off the back, and
    // the last one shown, 1019, is in front.
    EXPECT_EQ(ContextHelpManager::state().recent.size(), ContextHelpManager::MAX_RECENT);
    EXPECT_EQ(ContextHelpManager::state().recent.front(), 1019u);
    for (uint32_t id = 2000; id < 2040; ++id)
        ContextHelpManager::ShowTopic(id, false);
    EXPECT_EQ(ContextHelpManager::state().history.size(), ContextHelpManager::MAX_HISTORY);
    EXPECT_EQ(ContextHelp::Find(), nullptr) << "without the open flag no window is made";
    // One hint for each real topic shown: 3 + 20 + 40 = 63. The call with topic 0 gave none.
    EXPECT_EQ(services.hints.size(), 63u);
    EXPECT_TRUE(services.hints.back());
}

TEST_F(ContextHelpTest, SearchFindsEitherWordOnceInIndexOrder)
{
    // A tab parts the words just as a space does, and letter case does not matter. The first word
    // brings in 10 and 30, the second adds 20.
    EXPECT_EQ(ContextHelpManager::Search(u"WALKING\twar"), 3);
    EXPECT_EQ(ContextHelpManager::state().results, (std::vector<uint32_t>{10, 30, 20}))
        << "the second word's new matches follow the first word's; the unlisted topic is found";
    // Blanks around the word do not count as words of their own; an empty word could otherwise
    // match every topic.
    EXPECT_EQ(ContextHelpManager::Search(u"  walls  "), 1);
    // Opening the search page runs the search with the text given. Neither word stands in the
    // titles listed below, so a topic can be found by more than its title.
    ContextHelpManager::OpenPage(HELP_PAGE_SEARCH, 0, u"combat hidden");
    EXPECT_EQ(Current(), u"<A HREF=\"?20\">Fighting</A><BR><A HREF=\"?30\">Secret houses</A><BR>");
    // A search that finds nothing says so on the page, while a search page built without any text,
    // as in the page table above, stays empty.
    ContextHelpManager::OpenPage(HELP_PAGE_SEARCH, 0, u"nothing-like-this");
    EXPECT_EQ(Current(), u"No topics found.");
}

TEST_F(ContextHelpTest, BackStopsAtTheIndexPage)
{
    std::u16string index, page;
    ContextHelpManager::BuildIndexPage(index);
    // With only the index page in the history there is nothing to step back to: the page is built
    // again and the entry stays.
    ContextHelpManager::GoBack(page);
    EXPECT_EQ(page, index);
    EXPECT_EQ(ContextHelpManager::state().history.size(), 1u);
    ContextHelpManager::ShowTopic(20, false);
    ContextHelpManager::OpenPage(HELP_PAGE_RELATED, 10, {});
    // The history now holds the index, topic 20 and the related page. Each step drops the last
    // entry and shows the one before it, so two steps lead back to the index alone.
    ContextHelpManager::GoBack(page);
    EXPECT_EQ(page, u"<U>FIGHTING</U><BR>Press the war button, then double-click your foe.");
    ContextHelpManager::GoBack(page);
    EXPECT_EQ(page, index);
    EXPECT_EQ(ContextHelpManager::state().history.size(), 1u);
}

TEST_F(ContextHelpTest, TheServersHelpCommand)
{
    HelpCommand({3, 5});
    HelpCommand({4, 1});
    EXPECT_EQ(ContextHelp::Find(), nullptr) << "placing and locking need a window";
    // Command 1 carries the topic as four bytes, highest first, then the open flag. Here that is
    // topic 20 with the flag off: the hint lights up but no window is made.
    HelpCommand({1, 0, 0, 0, 20, 0});
    EXPECT_EQ(ContextHelp::Find(), nullptr);
    EXPECT_EQ(services.hints, std::vector<bool>{true});
    // Command 2 puts the hint out again.
    HelpCommand({2});
    EXPECT_EQ(services.hints, (std::vector<bool>{true, false}));
    HelpCommand({1, 0, 0, 0, 10, 1});
    ContextHelp* window = ContextHelp::Find();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->PageText(),
              u"<U>WALKING</U> <A HREF=\"?RelatedTopics10\">Related</A><BR>Click where you want to go.");
    HelpCommand({3, 5});
    // Place 5 is the middle of the game area: a 400 x 300 window in 600 x 460 lands at 100, 80.
    // Place 1 below is the top left corner.
    EXPECT_EQ(window->x, (600 - 400) / 2);
    EXPECT_EQ(window->y, (460 - 300) / 2);
    HelpCommand({3, 1});
    EXPECT_EQ(window->x, 0);
    EXPECT_EQ(window->y, 0);
    HelpCommand({3, 12});
    EXPECT_EQ(window->x, 0) << "an unknown place leaves the window where it is";
    HelpCommand({4, 1});
    EXPECT_FALSE(window->movable);
    HelpCommand({5, 1});
    EXPECT_TRUE(window->keepOpen);
    HelpCommand({4});
    EXPECT_TRUE(window->movable) << "a missing field reads as 0";
    // An unknown command and a message without any command byte: nothing is expected afterwards
    // except that the handler returns.
    HelpCommand({9, 1});
    HelpCommand({});
}

TEST_F(ContextHelpTest, TheWindowsButtonsAndLinks)
{
    ContextHelp::Open();
    ContextHelp* window = ContextHelp::Find();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->PageText(), Current());
    ContextHelp::Open();
    EXPECT_EQ(ContextHelp::Find(), window) << "a second open brings up the same window";
    int w = 0, h = 0;
    render::GumpArt::GetSize(2445, w, h);
    // The four buttons keep 42 pixels free on either side, 84 together. If four of the first art
    // would fill the 400 pixels, the other art is used.
    const int art = 4 * w + 84 >= 400 ? 2443 : 2445;
    render::GumpArt::GetSize(art, w, h);
    // The free 400 - 84 = 316 pixels are 4 x 79, so 4 x (79 - w) remain for the three gaps. A
    // width of 60 gives 76 / 3 = 25 and the places 42, 127, 212 and 297.
    const int gap = (79 - w) * 4 / 3;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(window->buttons[k]->x, 42 + k * (w + gap)) << k;
        EXPECT_EQ(window->buttons[k]->y, 260) << k;
    }

    struct Link {
        const char16_t* link;
        const char16_t* page;
    } links[] = {
        {u"?RelatedTopics40", u"<A HREF=\"?40\">LOST TOPICS</A><BR>"},
        {u"?20", u"<U>FIGHTING</U><BR>Press the war button, then double-click your foe."},
        {u"?0", u"<U>FIGHTING</U><BR>Press the war button, then double-click your foe."},
        {u"?x", u"<U>FIGHTING</U><BR>Press the war button, then double-click your foe."},
        {u"?INDEX", nullptr},
    };
    // The order matters, since each link starts from the page the one before it left. ?0 and ?x
    // name no topic, so the page of ?20 must stay.
    for (const Link& l : links) {
        window->OnLink(l.link);
        // The label takes three units of the link. For ?0 and ?x the third is the terminator, so a
        // link in this table needs at least two characters.
        EXPECT_EQ(window->PageText(), l.page ? std::u16string(l.page) : Current())
            << std::string(l.link, l.link + 3);
    }
    window->OnButton(ContextHelp::BACK);
    EXPECT_EQ(window->PageText(), u"<U>FIGHTING</U><BR>Press the war button, then double-click your foe.");
    // Enter on an empty search entry closes it and runs no search: the page stays.
    window->OnButton(ContextHelp::SEARCH);
    ASSERT_TRUE(window->Searching());
    window->OnEnter();
    EXPECT_FALSE(window->Searching());
    EXPECT_EQ(window->PageText(), u"<U>FIGHTING</U><BR>Press the war button, then double-click your foe.");
    // Only topic 20 is listed: the related page of 40 and the index were opened too, but they do
    // not count as recent topics.
    window->OnButton(ContextHelp::RECENT);
    EXPECT_EQ(window->PageText(), u"<A HREF=\"?20\">Fighting</A><BR>");

    // Enter opens the search entry when it is closed and submits it when it is open. The search
    // button does the same, as the next steps show.
    window->OnEnter();
    ASSERT_TRUE(window->Searching());
    EXPECT_FALSE(window->buttons[0]->visible);
    window->searchEntry->SetText(u"combat");
    window->OnButton(ContextHelp::SEARCH);
    EXPECT_FALSE(window->Searching());
    EXPECT_TRUE(window->buttons[0]->visible);
    EXPECT_EQ(window->PageText(), u"<A HREF=\"?20\">Fighting</A><BR>");

    window->keepOpen = true;
    window->OnRButtonUp(5, 5);
    // Closing only marks a window for deletion. Without this pass the check after it could not
    // tell a window that was kept from one still waiting to go.
    CGumpManager::DeletePending();
    ASSERT_EQ(ContextHelp::Find(), window);
    window->keepOpen = false;
    window->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(ContextHelp::Find(), nullptr);
    EXPECT_EQ(ContextHelpManager::state().window, nullptr);
}

// The title goes into the background in Unicode font 0 with style 0, centred on the window, and
// the font and style that were in force before the draw are in force after it.
TEST_F(ContextHelpTest, TheTitleIsDrawnInFontZeroAndLeavesTheFontAlone)
{
    ContextHelp::Open();
    ContextHelp* window = ContextHelp::Find();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->frames[0].bitmap);
    // A copy, taken before the first draw puts the title into the frame's own picture.
    const render::Bitmap16 untitled = *window->frames[0].bitmap;
    const std::u16string title = GumpLocalizedText(ContextHelp::TITLE_TEXT, false);
    // Draws the expected title on a fresh copy of the untitled picture, so one font's result never
    // lies under another's. The style is set before the font and restored at the end, which leaves
    // the text state balanced for the real draw.
    const auto titled = [&](int font) {
        render::Bitmap16 picture = untitled;
        render::UnicodeSetStyle(0);
        render::UnicodeSetFont(font);
        const int w = render::UnicodeStringWidth(title.c_str());
        render::UnicodeDrawString(picture.pixels.data(), picture.width, title.c_str(), (400 - w) / 2, 20,
                                  0x0386, render::Rect{0, 20, 400, 40});
        render::UnicodeRestoreStyle();
        return picture.pixels;
    };
    const std::vector<render::Pixel> inFontZero = titled(0);
    // If both fonts drew the same pixels, the comparison after the draw could not show which one
    // the window used.
    ASSERT_NE(inFontZero, titled(1)) << "the kit's fonts 0 and 1 must draw the title apart";
    ASSERT_NE(inFontZero, untitled.pixels);

    // Font and style both differ from the title's own 0 and 0, so a draw that left its settings
    // behind would be noticed.
    render::UnicodeSetFont(1);
    render::UnicodeSetStyle(0x2);
    const render::UnicodeTextState before = render::UnicodeGetTextState();
    window->Draw(render::Rect{0, 0, 640, 480});
    EXPECT_EQ(window->frames[0].bitmap->pixels, inFontZero);
    const render::UnicodeTextState after = render::UnicodeGetTextState();
    EXPECT_EQ(after.font, 2);
    EXPECT_EQ(after.style, 0x2u);
    EXPECT_EQ(after.savedFont, before.savedFont) << "a style bracket around the draw keeps what it saved";
    EXPECT_EQ(after.savedStyle, before.savedStyle);
}

TEST_F(ContextHelpTest, OverlongIndexLinesAreDropped)
{
    // The fixture has already filled the index, so it is emptied first and the counts speak only
    // for the lines read here.
    ContextHelpManager::state().index.clear();
    ContextHelpManager::ReadIndex("5\t1\t2\t3\t" + std::string(600, '7') + "\n6\t1\t2\t3\n7\t1\t2");
    EXPECT_EQ(ContextHelpManager::state().index.count(5), 0u);
    EXPECT_EQ(ContextHelpManager::state().index.count(6), 1u);
    EXPECT_EQ(ContextHelpManager::state().index.count(7), 0u) << "fewer than four fields define nothing";

    // The limit counts the line break as one character, whether the file breaks its lines with LF
    // or with CR LF.
    struct Case {
        size_t characters; // before the line break
        const char* lineBreak;
        bool kept;
    } cases[] = {
        {509, "\n", true},
        {510, "\n", false},
        {509, "\r\n", true},
        {510, "\r\n", false},
    };
    for (const Case& c : cases) {
        // Without this, topic 6 from a kept case would still be there when the next case expects
        // it to be dropped.
        ContextHelpManager::state().index.clear();
        std::string line = "6\t1\t2\t3\t14";
        // Blanks stretch the ten characters to the wanted length. They follow the related topic 14
        // and must not change it or add another.
        line.resize(c.characters, ' ');
        ContextHelpManager::ReadIndex(line + c.lineBreak);
        EXPECT_EQ(ContextHelpManager::state().index.count(6), c.kept ? 1u : 0u)
            << c.characters << (c.lineBreak[0] == '\r' ? " + CR LF" : " + LF");
        if (c.kept)
            EXPECT_EQ(ContextHelpManager::state().index[6].related, std::vector<uint32_t>{14});
    }
}

} // namespace
