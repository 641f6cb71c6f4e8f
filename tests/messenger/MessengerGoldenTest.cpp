// The messenger's windows on the desktop, each compared with its golden image.
#include "GoldenDesktop.h"
#include "render/GoldenImage.h"

#include "core/Random.h"
#include "gumps/HTMLDocument.h"
#include "messenger/ChatDialog.h"
#include "messenger/ChatGump.h"
#include "messenger/ContextHelp.h"
#include "messenger/ContextHelpManager.h"

namespace {

class MessengerGolden : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        SeedRandom(2626);
        ContextHelpManager::state().index.clear();
        ContextHelpManager::state().recent.clear();
        ContextHelpManager::state().history.clear();
        ContextHelpManager::startup();
    }
    void TearDown() override
    {
        GumpFixture::TearDown();
        InstallHTMLLinkServices(nullptr);
    }
    std::vector<uint16_t> present()
    {
        return PresentDesktop(shell, [&] { drawFrame(); });
    }
};

TEST_F(MessengerGolden, TheHelpWindowWithATopic)
{
    ContextHelpManager::ShowTopic(10, true);
    ASSERT_NE(ContextHelp::Find(), nullptr);
    const std::vector<uint16_t> presented = present();
    EXPECT_TRUE(rendertest::MatchesGolden("context_help_555", presented.data(), 640, 480,
                                          platform::PixelLayout::RGB555, "messenger/golden"));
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
    const std::u16string password = GetChatText(20);
    new ChatDialog(chat, -1, GetChatText(18), GetChatText(19), &password);
    const std::vector<uint16_t> presented = present();
    EXPECT_TRUE(rendertest::MatchesGolden("chat_555", presented.data(), 640, 480,
                                          platform::PixelLayout::RGB555, "messenger/golden"));
}

} // namespace
