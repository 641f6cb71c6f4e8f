/*
 * Checks options by key: lookups and defaults, the setters with their side effects, and the vt.cfg
 * text that saving produces. The fixture registers a RecordingServices, so the effect of a setter
 * shows either in the shared Options, CharData and LoginConfig states or as a line in
 * services.calls. The saving tests write a vt.cfg into the user folder, change the state, save,
 * and compare the text they read back. The recorder has to be registered before a test body runs
 * and dropped again before the fixture goes away.
 */
#include "datafiles/FilesFixture.h"

#include "RecordingServices.h"
#include "config/PlayerFiles.h"
#include "config/StoredPassword.h"
#include "core/UnicodeString.h"

#include <filesystem>
#include <set>

namespace {

class OptionTablesTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        SetOptionServices(&services);
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture and dies with it, so the registered pointer is
        // replaced first; otherwise a later option call could reach a destroyed object.
        SetOptionServices(nullptr);
        FilesFixture::TearDown();
    }
    RecordingServices services;
};

TEST_F(OptionTablesTest, LookupsByKeyIgnoreCaseAndUnknownKeysGiveNothing)
{
    EXPECT_TRUE(IsBoolOption("footsteps"));
    // The $ belongs to the key: "PageFlip$" is found but "PageFlip" is not, and "Sound$" fails
    // because that key is plain "Sound".
    EXPECT_TRUE(IsBoolOption("PageFlip$"));
    EXPECT_FALSE(IsBoolOption("PageFlip"));
    EXPECT_FALSE(IsBoolOption("Sound$"));
    EXPECT_EQ(GetBoolOptionDefault("DarkNights"), 0);
    EXPECT_EQ(GetBoolOptionDefault("MouseThread$"), 1);
    EXPECT_TRUE(IsColorOption("%SpeechHue"));
    EXPECT_EQ(GetColorOptionDefault("HighlightColorFriend"), 63);
    EXPECT_EQ(GetIntOptionDefault("HouseCacheSize"), 300);
    EXPECT_EQ(GetFontOptionDefault("ChatFontNumber"), 2);
    EXPECT_EQ(GetChoiceOptionDefault("itempropsmode"), "Follow Mouse");
    EXPECT_EQ(GetIntOption("NoSuchOption"), 0);
    EXPECT_EQ(GetChoiceOption("NoSuchOption"), "");
    // Setting an unknown key has to return quietly; reaching the next line is the whole check.
    SetIntOption("NoSuchOption", 5);
    EXPECT_EQ(GetIntOption(OptionKey(UnicodeString(u"soundVOL"))), 255);
}

TEST_F(OptionTablesTest, RestartSwitchesOnlyRecordAPendingValue)
{
    // Setting the value that already holds is no change, so no restart is asked for.
    SetBoolOption("PageFlip$", 1); // the current value
    EXPECT_FALSE(Options::state().RestartNeeded);
    EXPECT_EQ(GetBoolOption("PageFlip$"), 1);
    // 0 differs from the running 1: RestartNeeded goes up and the getter reports the pending 0,
    // while the PageFlip field stays at 1.
    SetBoolOption("PageFlip$", 0);
    EXPECT_TRUE(Options::state().RestartNeeded);
    EXPECT_EQ(GetBoolOption("PageFlip$"), 0);
    EXPECT_EQ(Options::state().PageFlip, 1); // this run keeps flipping
}

TEST_F(OptionTablesTest, SwitchesReachTheirSubsystems)
{
    SetBoolOption("FullScreen", 1);
    SetBoolOption("Sound", 0);
    // The whole list is compared, so the order counts and an extra call would fail the test too.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"setFullScreen 1", "enableSound 0"}));
    EXPECT_EQ(Options::state().FullScreen, 1);
    EXPECT_EQ(Options::state().Sound, 0);
}

TEST_F(OptionTablesTest, LargeWindowRaisesTheFullScreenResolution)
{
    SetSavedRadioConfigOption("GamePlayWindowSize", "800x600");
    EXPECT_EQ(GetChoiceOption("FullScreenRes"), "800x600");
    EXPECT_EQ(services.calls, (std::vector<std::string>{"setScreenSize 800 600"}));
    SetSavedRadioConfigOption("GamePlayWindowSize", "1024x768");
    // The window size is not passed straight on: 1024x768 ends in a 640 480 call. Only the last
    // call is compared, so others before it would go unnoticed.
    EXPECT_EQ(services.calls.back(), "setScreenSize 640 480");
}

TEST_F(OptionTablesTest, SpeechHueDefaultIsARandomHue)
{
    std::set<int32_t> seen;
    // The default is drawn anew on each call, from 1 to 1000. Fifty draws that all agree are
    // practically impossible for a random hue, so two distinct values are enough to tell it from a
    // constant.
    for (int i = 0; i < 50; ++i) {
        int32_t hue = GetColorOptionDefault("%SpeechHue");
        EXPECT_GE(hue, 1);
        EXPECT_LE(hue, 1000);
        seen.insert(hue);
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(OptionTablesTest, PerCharacterHuesFollowTheSelectedSlot)
{
    LoginConfig::state().CurrentCharSlot = 2;
    SetColorOption("%SpeechHue", 321);
    EXPECT_EQ(CharData::state().SpeechHue[2], 321);
    EXPECT_EQ(GetColorOption("%SpeechHue"), 321);
    // The % prefix does not by itself mean per character: this hue lands in Options, not in the
    // CharData slot.
    SetColorOption("%PartyMessageColor", 77);
    EXPECT_EQ(Options::state().PartyMessageColor, 77);
}

TEST(OptionLines, RecogniseTheSeparatorAndTableKeys)
{
    // Lines are recognised by key, with either "=" or a space after it. A table key's $ is left
    // out in the file, so "MouseThread=off" matches "MouseThread$", while "Sound$=on" matches
    // nothing. A short run of dashes is not the separator.
    const std::pair<const char*, bool> cases[] = {{";------------------------------", true},
                                                  {";-----", false},
                                                  {"Sound=on", true},
                                                  {"sound on", true},
                                                  {"MouseThread=off", true},
                                                  {"%SpeechHue=4", true},
                                                  {"SoundVol=3", true},
                                                  {"Language=English", true},
                                                  {"AcctID=me", false},
                                                  {"CacheSize=3", false},
                                                  {"", false},
                                                  {"Sound$=on", false}};
    for (auto [line, yes] : cases)
        EXPECT_EQ(IsOptionLine(line), yes) << line;
}

TEST_F(OptionTablesTest, SavingRewritesTheOptionBlockAndKeepsOtherLines)
{
    // Option lines stand on both sides of the separator to show that they are dropped by key and
    // not by position. The file is never read into the state before the save, so Sound=off and
    // Music=off come back as "on" from memory.
    writeFile(user + "vt.cfg", "AcctID=me\r\nSound=off\r\n# note\r\n;------------------------------\r\n"
                               "Music=off\r\nSoundVol=3\r\nAcctPassword=x\r\n\r\n\r\n");
    Options::state().SoundVol = 255;         // default: not written
    Options::state().MusicVol = 128;         // changed: written
    Options::state().ChatColorText = 0x7C00; // colour
    Options::state().PartyMessageColor = 33; // hue
    SetBoolOption("UnicodeSpeech$", 1);
    std::snprintf(Options::state().Language, Options::CHOICE_LENGTH, "%s", "German");
    // With this switch off, the save drops the AcctPassword line and writes no RememberAcctPW line
    // either.
    Options::state().RememberAcctPW = 0;
    ASSERT_TRUE(SaveConfigOptionsOldWay());
    std::string text = readFile(user + "vt.cfg");
    std::string head = "AcctID=me\r\n# note\r\n;------------------------------\r\nSound=on\r\nMusic=on\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("\r\nFootsteps=on\r\n"), std::string::npos);
    EXPECT_EQ(text.find("RememberAcctPW"), std::string::npos);
    EXPECT_EQ(text.find("AcctPassword"), std::string::npos);
    EXPECT_NE(text.find("\r\nUnicodeSpeech=on\r\n"), std::string::npos);
    EXPECT_EQ(text.find("PageFlip"), std::string::npos);
    // 0x7C00 is full red with five bits per channel: 31 shifted left by 3 is 248, or f8. The low
    // bits stay zero, and reading the text back gives 0x7C00 again.
    EXPECT_NE(text.find("\r\nChatColorText=#f80000\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nPartyMessageColor=33\r\n"), std::string::npos);
    EXPECT_EQ(text.find("SoundVol"), std::string::npos);
    EXPECT_NE(text.find("\r\nMusicVol=128\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nLanguage=German\r\n"), std::string::npos);
    // First and last match coincide, so the old separator was not carried over beside the new one.
    EXPECT_EQ(text.find(";------------------------------"), text.rfind(";------------------------------"));

    // Reading the saved file gives back the same options.
    Options::ResetToDefaults();
    // Memory is back at the defaults here, so the values expected below can only come from the
    // file.
    ResetConfigReadState();
    Options::state().ClientLogin = 5;
    ASSERT_TRUE(ReadConfig("vt.cfg", true));
    EXPECT_EQ(Options::state().MusicVol, 128);
    EXPECT_EQ(Options::state().ChatColorText, 0x7C00);
    EXPECT_EQ(Options::state().UnicodeSpeech, 1);
}

TEST_F(OptionTablesTest, RememberedPasswordLinesSurviveTheMainSave)
{
    const std::string stored = ProtectPassword("x");
    writeFile(user + "vt.cfg", "AcctPassword=" + stored + "\r\nRememberAcctPW=on\r\n");
    Options::state().RememberAcctPW = 1;
    ASSERT_TRUE(SaveConfigOptionsOldWay());
    std::string text = readFile(user + "vt.cfg");
    // rfind with position 0 is a "starts with" test. The password line has to come through
    // unchanged and stay above the separator, outside the option block.
    EXPECT_EQ(text.rfind("AcctPassword=" + stored + "\r\n;----", 0), 0u);
    EXPECT_NE(text.find("RememberAcctPW=on"), std::string::npos);
}

TEST_F(OptionTablesTest, CharacterCopyIsOnlyRewrittenWhenItExists)
{
    writeFile(user + "vt.cfg", "AcctID=me\r\n");
    LoginConfig::state().ShardName = "S";
    LoginConfig::state().CharacterName = "C";
    LoginConfig::state().AccountName = "A";
    std::string characterFile = user + "Desktop/A/S/C/vt.cfg";
    // The first save creates the character's folder with chardata.ksd in it but no vt.cfg there.
    // Once the test puts one in that folder, the second save rewrites it.
    SaveConfigOptions();
    EXPECT_FALSE(std::filesystem::exists(characterFile));
    EXPECT_TRUE(std::filesystem::exists(user + "Desktop/A/S/C/chardata.ksd"));
    writeFile(characterFile, "NumPassTries=2\r\nMacroNote=1\r\n");
    SaveConfigOptions();
    std::string text = readFile(characterFile);
    // NumPassTries is dropped as an option line, and MacroNote is kept above the new separator.
    EXPECT_EQ(text.rfind("MacroNote=1\r\n;----", 0), 0u);
    EXPECT_EQ(text.find("RememberAcctPW"), std::string::npos);
}

} // namespace
