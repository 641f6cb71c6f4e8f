// The messenger's windows on the desktop, each compared with its golden image.
#include "GoldenDesktop.h"

#include "MessengerTestSupport.h"

#include "core/Random.h"
#include "gumps/HTMLDocument.h"
#include "messenger/ChatDialog.h"
#include "messenger/ChatGump.h"
#include "messenger/ContextHelp.h"
#include "messenger/ContextHelpManager.h"
#include "messenger/GMChatGump.h"
#include "messenger/HTMLMessageBox.h"
#include "messenger/HTMLPageGump.h"

namespace {

// Opens the messenger's windows with fixed texts and compares the drawn desktop with stored
// images. Each test builds its windows, then calls matches(), which hands a frame-drawing callback
// and an image name to DesktopMatchesGolden. The fixture fixes the random seed and restarts the
// help pages first, so a picture does not depend on the tests that ran before it.
class MessengerGolden : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        // An image comparison needs the same random numbers on each run, so the seed is set before
        // a test creates its windows.
        SeedRandom(2626);
        messengertest::RestartHelpPages();
    }
    void TearDown() override
    {
        GumpFixture::TearDown();
        InstallHTMLLinkServices(nullptr);
    }
    ::testing::AssertionResult matches(const std::string& name)
    {
        return DesktopMatchesGolden(
            shell, [&] { drawFrame(); }, name);
    }
};

TEST_F(MessengerGolden, TheHelpWindowWithATopic)
{
    ContextHelpManager::ShowTopic(10, true);
    // Stops here when no help window came up, so a missing window is not reported as a mere
    // picture difference.
    ASSERT_NE(ContextHelp::Find(), nullptr);
    EXPECT_TRUE(matches("context_help_555"));
}

TEST_F(MessengerGolden, TheChatWindowWithAMenuOpenAndAPrompt)
{
    auto* chat = new ChatGump(10, 10, 560, 400, u"Anna");
    chat->AddSystemLine(1, u"Bo", u"");
    chat->AddMessageLine(37, 1, u"Bo", u"Good evening, everyone in the lobby.", "enu");
    chat->AddMessageLine(37, 0, u"Anna", u"Hello Bo.", "enu");
    chat->AddUser(u'1', u"Bo");
    chat->AddUser(u'0', u"Anna");
    chat->AddUser(u'2', u"Cy");
    chat->AddConference(u"Lobby", false);
    chat->AddConference(u"Guild hall", true);
    chat->SetConferenceHeader(u"Lobby");
    chat->ToggleConferenceMenu();
    // The dialog takes this text by pointer, so it needs a named string; the local outlives the
    // comparison below.
    const std::u16string password = GetChatText(20);
    new ChatDialog(chat, -1, GetChatText(18), GetChatText(19), &password);
    EXPECT_TRUE(matches("chat_555"));
}

TEST_F(MessengerGolden, TheGMChatWindow)
{
    auto* gm = new GMChatGump(20, 30, 520, 380, 12, u"Anna");
    gm->AddMessage(u"/m: Anna: Good evening. How can I help?", 0, -1, -1, nullptr);
    gm->AddMessage(u"/m: Alda: My horse is stuck behind the inn.", 0, -1, -1, nullptr);
    // Typed key by key with no Enter after it, so the picture is taken with the reply still
    // unsent.
    for (char16_t c : std::u16string(u"Thank you"))
        gm->OnKey(c);
    EXPECT_TRUE(matches("gm_chat_555"));
}

TEST_F(MessengerGolden, ThePageWindowUnderAConfirmationAndANotice)
{
    // The page window's state is shared and outlives a test, so it is reset before the page is
    // made and again at the end, together with the visited links.
    pagewindow::state() = {};
    auto* page = new HTMLPageGump(10, 10, 560, 420);
    page->SetPage(u"<TITLE>Town news</TITLE><BODY><B>Market day</B><BR>Stalls open at dawn in the square."
                  u"<BR><A HREF=\"news2\">Older news</A></BODY>");
    new HTMLMessageBox(nullptr, 80, 120, 260, 190, 47, u"Are you sure you want to delete this message?",
                       false);
    new HTMLNoticeBox(nullptr, 360, 260, 150, 100, 0, u"The GM has ended this chat session.");
    EXPECT_TRUE(matches("page_and_boxes_555"));
    pagewindow::state() = {};
    HTMLClearVisitedLinks();
}

} // namespace
