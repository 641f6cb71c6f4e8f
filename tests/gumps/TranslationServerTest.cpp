// The translation service client: configured and installed but never running, so every request
// is refused and speech is shown at once.
#include "SpeechFixture.h"

#include "config/ConfigOptions.h"
#include "gumps/LanguageManager.h"
#include "gumps/TranslationServer.h"
#include "gumps/UnicodeSpeech.h"

#include <algorithm>
#include <iterator>

namespace {

// Sets up the translation client through its static calls, installs it, and reads the result from
// its getters and from the message boxes the shell recorded. Settings have to be in place before
// install, which judges the address. The client's state is static, so it is reset after each test
// of this fixture. The last test needs none of this and checks only the bytes of a request.
class Translation : public SpeechFixture {
protected:
    void TearDown() override
    {
        LanguageTranslationServer::reset();
        SpeechFixture::TearDown();
    }
};

TEST_F(Translation, InstallPicksTheLoopbackServiceAndRequestsAreRefused)
{
    LanguageTranslationServer::enable();
    LanguageTranslationServer::install();
    // Installed and running are separate states: the first holds here although no service is ever
    // reached.
    EXPECT_TRUE(LanguageTranslationServer::isInstalled());
    EXPECT_FALSE(LanguageTranslationServer::isRunning());
    EXPECT_EQ(LanguageTranslationServer::address(), LanguageTranslationServer::LOOPBACK);
    EXPECT_EQ(LanguageTranslationServer::port(), LanguageTranslationServer::DEFAULT_PORT);
    EXPECT_TRUE(shell.boxes.empty());
    LanguageTranslationServer::setUserLanguageCode("eng");
    // "enu" is refused as a source for a user of "eng", though the strings differ, so more than
    // plain equality is compared. An empty code is refused too, and only "deu" is accepted.
    EXPECT_FALSE(LanguageTranslationServer::setSourceLanguage("enu"));
    EXPECT_FALSE(LanguageTranslationServer::setSourceLanguage(""));
    EXPECT_TRUE(LanguageTranslationServer::setSourceLanguage("deu"));
    EXPECT_EQ(LanguageTranslationServer::request(nullptr, u"hallo", nullptr, nullptr, 0), -1);
}

TEST_F(Translation, AnotherAddressIsRefusedWithOneBox)
{
    LanguageTranslationServer::enable();
    LanguageTranslationServer::setIPAddress(0x0A000001);
    LanguageTranslationServer::setPort(5000);
    LanguageTranslationServer::install();
    // The second call must stay silent, so a repeated install doesn't bother the player with the
    // same box again.
    LanguageTranslationServer::install();
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxCaptions[0], "LanguageTranslationServer::install:");
    EXPECT_NE(shell.boxes[0].find("loopback"), std::string::npos) << shell.boxes[0];
    EXPECT_FALSE(LanguageTranslationServer::isRunning());
}

TEST_F(Translation, ANullUserCodeIsRefusedWithABox)
{
    LanguageTranslationServer::setUserLanguageCode("deu");
    LanguageTranslationServer::setUserLanguageCode(nullptr);
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0], "! ul. not setting user language code");
    EXPECT_EQ(shell.boxCaptions[0], "LanguageTranslationServer::setUserLanguageCode:");
    // The refused null leaves the earlier code in place.
    EXPECT_STREQ(LanguageTranslationServer::getUserLanguageCode(), "deu");
}

TEST_F(Translation, AutomaticTranslationFallsBackToShowingTheLine)
{
    Options::state().TranslationServerAutomatic = 1;
    LanguageTranslationServer::enable();
    LanguageTranslationServer::install();
    // The user's language has to differ from the speaker's "deu", or there would be nothing to
    // translate and the fallback wouldn't be tried.
    LanguageTranslationServer::setUserLanguageCode("enu");
    CMobile* hans = mobile(0x5, 100, 100, 140, 160);
    const std::u16string text = u"Guten Tag";
    ShowUnicodeSpeech(0x5, 400, SPEECH_REGULAR, 33, 3, "deu", "Hans", &text);
    // One label, not none or two: the line is neither lost while waiting for an answer nor shown
    // twice.
    EXPECT_EQ(stackOf(hans).size(), 1u);
    EXPECT_EQ(lastJournal(), "Hans: Guten Tag");
}

// Start-up installs the service from the configuration's settings, with the user's language.
TEST_F(Translation, StartUpInstallsTheConfiguredService)
{
    // The options are shared by all tests, so they are copied here and put back at the end. The
    // checks between are EXPECTs, which don't leave the test early.
    const Options::State saved = Options::state();
    Options::State& o = Options::state();
    o.TranslationServer = 1;
    const uint8_t address[4] = {10, 0, 0, 1};
    std::copy(std::begin(address), std::end(address), std::begin(o.TranslationServerAddress));
    o.TranslationServerPort = 5000;
    o.TranslationServerTranslatorName = "Mira";
    LanguageManager::installTranslationServer();
    EXPECT_TRUE(LanguageTranslationServer::isInstalled());
    // The first byte of the configured array becomes the highest byte of the packed address.
    EXPECT_EQ(LanguageTranslationServer::address(), 0x0A000001u);
    EXPECT_EQ(LanguageTranslationServer::port(), 5000u);
    // Enabled: a service elsewhere than on this computer is refused with a box.
    EXPECT_EQ(shell.boxes.size(), 1u);
    EXPECT_STREQ(LanguageTranslationServer::getUserLanguageCode(),
                 LanguageManager::getUserLanguageCodeString());
    Options::state() = saved;
}

TEST(TranslationRequest, TheMessageLayout)
{
    const std::vector<uint8_t> m = LanguageTranslationServer::BuildRequest(0x01020304, "deu", "enu", u"Hi");
    // Four bytes of request number, low byte first, then eight more before the text at offset 12.
    // "Hi" takes six bytes as UTF-16 with its closing zero unit, and 12 + 6 = 18.
    ASSERT_EQ(m.size(), 18u);
    EXPECT_EQ(std::vector<uint8_t>(m.begin(), m.begin() + 4), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(m[5], 0);
    EXPECT_EQ(m[6], 'u');
    EXPECT_EQ(m[10], 'u');
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + 12, m.end()), (std::vector<uint8_t>{'H', 0, 'i', 0, 0, 0}));
}

} // namespace
