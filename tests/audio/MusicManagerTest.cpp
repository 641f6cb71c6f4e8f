// The music manager on the MIDI fake with the demo's songs: song range, the 10-second rule,
// region, death and combat songs, the MIDI sequence, switching music off and on, the volume and
// the end of the program.
#include "audio/AudioFixture.h"

#include "audio/DigitalMusicPlayer.h"
#include "audio/MusicManager.h"
#include "core/AppFlags.h"
#include "world/Mobile.h"

#include <cstdio>

namespace {

// Runs the static music manager against the headless MIDI player of the base fixture, so the tests
// read which file is open, whether it plays and what volume was set. Manager state and global
// options outlive a single test, and so SetUp sets them and TearDown puts them back. Time moves
// only when a test advances the clock, which makes the ten-second rule exact.
class MusicManagerTest : public AudioFixture {
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        Options::state().CombatMusic = 1;
        startSound();
        // Drops the calls made while sound started, so a call list that is not empty later comes
        // from the music manager.
        midi().clearCalls();
    }
    void TearDown() override
    {
        // The manager was given the MIDI player by reference and also looks at the player mobile,
        // so it is shut down before either goes away.
        MusicManager::shutdown();
        delete player;
        player = nullptr;
        // This flag is global. Left set by the exit test, it would make the manager refuse songs
        // in the tests that follow.
        AppFlags::state().exiting = false;
        AudioFixture::TearDown();
    }
    // With music on, a theme starts right here. Most tests therefore pass false and call
    // EnableMusic(true) afterwards: music is then on with no song current, and the first request
    // is not held back by the ten-second rule.
    void start(bool musicOn = true)
    {
        Options::state().Music = musicOn;
        MusicManager::startup(midi(), nullptr, false);
    }
    platform::HeadlessMidiPlayer& midi() { return backend->midiFake(); }
    // Gives the bare file name of the open song, or an empty string when nothing plays, so one
    // comparison checks both the file and that it is playing.
    std::string playingFile()
    {
        const std::string path = midi().openPath();
        const size_t slash = path.rfind('/');
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is
        // returned.
        return midi().isPlaying() ? path.substr(slash + 1) : std::string();
    }
    std::string songFile(int song) { return MusicManager::SongFileName(song); }
    // The mobile is not handed to the manager: creating it is all that is needed to count as being
    // in the world. A second call keeps the same mobile and only changes its war mode.
    void enterWorld(bool war = false)
    {
        if (!player)
            player = new CPlayerMobile(0x42, 400, 0);
        player->warMode = war;
    }
    // The song ends and its end event is handled, as the window procedure does.
    void endSong()
    {
        midi().endSong();
        MusicManager::OnMusicFinished();
    }

    // Owned by the fixture and null until enterWorld, which is the state before login.
    CPlayerMobile* player = nullptr;
};

TEST_F(MusicManagerTest, StartUpPlaysAGeneralThemeChosenByTheClockForSongZero)
{
    start();
    const int song = MusicManager::GetCurrentSong();
    // The clock makes the choice, so the test can only bound it to the themes 0 to 8 and then
    // check that the file matches the song reported.
    EXPECT_GE(song, 0);
    EXPECT_LE(song, 8);
    EXPECT_EQ(playingFile(), songFile(song));
    ASSERT_FALSE(midi().calls().empty());
    // The volume goes to the MIDI output once the first song plays: 255 on both sides.
    EXPECT_EQ(midi().volume(), 255u * 0x01000100u);
}

TEST_F(MusicManagerTest, SongsOutsideTheTableAreRefused)
{
    start(false);
    MusicManager::EnableMusic(true);
    // 48 is the last song, so 49 is the first number past the table. A refused number must not
    // disturb the valid request that follows.
    EXPECT_FALSE(MusicManager::PlaySong(49, true, false));
    EXPECT_FALSE(MusicManager::PlaySong(-1, true, false));
    EXPECT_FALSE(MusicManager::PlaySong(0xFFFF, true, false));
    EXPECT_TRUE(MusicManager::PlaySong(48, true, false));
    EXPECT_EQ(MusicManager::GetCurrentSong(), 48);
    EXPECT_EQ(playingFile(), songFile(48));
}

TEST_F(MusicManagerTest, ASecondRegionSongWithinTenSecondsIsIgnoredButRemembered)
{
    start(false);
    MusicManager::EnableMusic(true);
    MusicManager::PlayRegionSong(12);
    EXPECT_EQ(MusicManager::GetCurrentSong(), 12);
    advance(3000);
    // Only 3 seconds have passed since song 12 began, so 12 stays current while 20 is stored as
    // the region song.
    MusicManager::PlayRegionSong(20);
    EXPECT_EQ(MusicManager::GetCurrentSong(), 12);
    EXPECT_EQ(MusicManager::GetRegionSong(), 20);
    // The death song is forced through.
    EXPECT_TRUE(MusicManager::PlaySong(MusicManager::DEATH_SONG, true, true));
    EXPECT_EQ(MusicManager::GetCurrentSong(), MusicManager::DEATH_SONG);
    EXPECT_EQ(playingFile(), songFile(MusicManager::DEATH_SONG));
    // The ten seconds now count from the death song, and exactly 10000 ms is already enough for
    // the region song to replace it.
    advance(10000);
    MusicManager::PlayRegionSong(20);
    EXPECT_EQ(MusicManager::GetCurrentSong(), 20);
}

TEST_F(MusicManagerTest, WarModeBringsACombatSongAndPeaceTheRegionSongOrSilence)
{
    start(false);
    MusicManager::EnableMusic(true);
    enterWorld(true);
    MusicManager::PlayRegionSong(15);
    int steps = 0;
    // Stops at the step that changes the song. If none does within one check period, song 15 is
    // still current and the range check below fails. The clock stands still here, so the combat
    // song is not held back by the ten-second rule.
    while (steps < MusicManager::WAR_CHECK_STEPS && MusicManager::GetCurrentSong() == 15) {
        MusicManager::Update();
        ++steps;
    }
    const int combat = MusicManager::GetCurrentSong();
    EXPECT_GE(combat, 38);
    EXPECT_LE(combat, 40);
    EXPECT_EQ(playingFile(), songFile(combat));

    player->warMode = 0;
    // Takes the clock past the ten-second rule, which would otherwise be able to hold back the
    // return to song 15.
    advance(20000);
    for (int i = 0; i < MusicManager::WAR_CHECK_STEPS; ++i)
        MusicManager::Update();
    EXPECT_EQ(MusicManager::GetCurrentSong(), 15);

    // Without a region song, peace stops the combat song.
    MusicManager::StopSong();
    MusicManager::shutdown();
    // The restart clears the remembered region song 15, while the player mobile lives on in the
    // fixture.
    start(false);
    MusicManager::EnableMusic(true);
    player->warMode = 1;
    for (int i = 0; i < MusicManager::WAR_CHECK_STEPS; ++i)
        MusicManager::Update();
    ASSERT_GE(MusicManager::GetCurrentSong(), 38);
    player->warMode = 0;
    for (int i = 0; i < MusicManager::WAR_CHECK_STEPS; ++i)
        MusicManager::Update();
    // The clock has not moved since the combat song began: stopping for peace does not wait for
    // the ten seconds, and -1 means no song.
    EXPECT_EQ(MusicManager::GetCurrentSong(), -1);
    EXPECT_FALSE(midi().isPlaying());
}

// The message's song number is 16 bits wide, so 0xFFFF is the server naming no region song: peace
// then ends the combat song instead of leaving it to play on.
TEST_F(MusicManagerTest, ARegionSongOf0xFFFFIsNoneAndPeaceStopsTheCombatSong)
{
    start(false);
    MusicManager::EnableMusic(true);
    enterWorld(true);
    MusicManager::PlayRegionSong(15);
    MusicManager::PlayRegionSong(0xFFFF);
    EXPECT_EQ(MusicManager::GetRegionSong(), -1);
    for (int i = 0; i < MusicManager::WAR_CHECK_STEPS; ++i)
        MusicManager::Update();
    ASSERT_GE(MusicManager::GetCurrentSong(), 38);

    player->warMode = 0;
    // With the ten seconds over, a region song 15 that had survived the 0xFFFF would be free to
    // start, and the checks below would show it.
    advance(20000);
    for (int i = 0; i < MusicManager::WAR_CHECK_STEPS; ++i)
        MusicManager::Update();
    EXPECT_EQ(MusicManager::GetCurrentSong(), -1);
    EXPECT_FALSE(midi().isPlaying());
}

TEST_F(MusicManagerTest, CombatMusicOffKeepsTheRegionSongInWar)
{
    Options::state().CombatMusic = 0;
    start(false);
    MusicManager::EnableMusic(true);
    enterWorld(true);
    MusicManager::PlayRegionSong(15);
    // Two full periods, so at least one war check falls inside the loop wherever the step counter
    // stood.
    for (int i = 0; i < 2 * MusicManager::WAR_CHECK_STEPS; ++i)
        MusicManager::Update();
    EXPECT_EQ(MusicManager::GetCurrentSong(), 15);
}

TEST_F(MusicManagerTest, TheEndOfAMidiSongMovesThroughTheGeneralThemesInTheWorld)
{
    start(false);
    MusicManager::EnableMusic(true);
    enterWorld();
    std::vector<int> played;
    // The first call finds nothing playing and starts the sequence at 0. Eleven ends cover one
    // full round, the return to 0 and the step after it.
    for (int i = 0; i < 11; ++i) {
        endSong();
        played.push_back(MusicManager::GetCurrentSong());
    }
    // The sequence's song 0 is itself replaced by a theme chosen by the clock.
    const std::vector<int> expected = {played[0], 1, 2, 3, 4, 5, 6, 7, 8, played[9], 1};
    // Entries 0 and 9 are compared with themselves because the clock picks them. The 1 after each
    // shows that the sequence counts from its own 0 and not from the theme picked: if the clock
    // picks 5, the next song is still 1.
    EXPECT_EQ(played, expected);
    EXPECT_LE(played[0], 8);
    EXPECT_LE(played[9], 8);
}

TEST_F(MusicManagerTest, BeforeLoginTheSequenceRunsThroughAllSongs)
{
    start(false);
    MusicManager::EnableMusic(true);
    endSong(); // song 0
    for (int song = 1; song < MusicManager::SONG_COUNT; ++song) {
        endSong();
        ASSERT_EQ(MusicManager::GetCurrentSong(), song);
    }
    endSong();
    EXPECT_LE(MusicManager::GetCurrentSong(), 8); // back to song 0, a theme by the clock
}

TEST_F(MusicManagerTest, InWarTheSequenceCyclesTheCombatSongs)
{
    start(false);
    MusicManager::EnableMusic(true);
    for (int i = 0; i <= 40; ++i)
        endSong(); // before login: songs 0 to 40
    enterWorld(true);
    std::vector<int> played;
    for (int i = 0; i < 5; ++i) {
        endSong();
        played.push_back(MusicManager::GetCurrentSong());
    }
    // The next song is settled when the one before it starts. Song 41 was lined up behind 40
    // before login, so it still plays once, and only then does the war cycle of 38 to 40 take
    // over.
    EXPECT_EQ(played, (std::vector<int>{41, 38, 39, 40, 38}));
}

TEST_F(MusicManagerTest, MusicOffStopsAtOnceAndOnStartsNothingUntilTheNextRequest)
{
    start(false);
    MusicManager::EnableMusic(true);
    MusicManager::PlayRegionSong(30);
    ASSERT_TRUE(midi().isPlaying());
    MusicManager::EnableMusic(false);
    EXPECT_FALSE(midi().isPlaying());
    EXPECT_EQ(MusicManager::GetCurrentSong(), -1);
    EXPECT_TRUE(MusicManager::PlaySong(31, true, false)); // accepted, plays nothing
    EXPECT_FALSE(midi().isPlaying());
    MusicManager::EnableMusic(true);
    // Neither the stopped song 30 nor the accepted song 31 is kept for later.
    EXPECT_FALSE(midi().isPlaying());
    MusicManager::PlayRegionSong(30);
    // The clock has not moved since the first request for 30, so the ten-second rule does not hold
    // a song back after music was switched off.
    EXPECT_EQ(MusicManager::GetCurrentSong(), 30);
    EXPECT_EQ(playingFile(), songFile(30));
}

TEST_F(MusicManagerTest, AMissingSongFileFailsAndLeavesNoSongCurrent)
{
    std::remove((install + "music/" + songFile(25)).c_str());
    start(false);
    MusicManager::EnableMusic(true);
    EXPECT_FALSE(MusicManager::PlaySong(25, true, false));
    EXPECT_EQ(MusicManager::GetCurrentSong(), -1);
    // A song file in another case is found on the second look.
    std::rename((install + "music/" + songFile(26)).c_str(), (install + "music/DUNGEON.MID").c_str());
    EXPECT_TRUE(MusicManager::PlaySong(26, true, false));
}

TEST_F(MusicManagerTest, TheVolumeReachesTheMidiOutputOnEveryWorldStepAndIsRestoredAtExit)
{
    // Set before start-up, because the volume found then is the one that shutdown puts back at the
    // end of this test.
    midi().setVolume(0x12341234);
    start(false);
    MusicManager::SetVolume(128);
    EXPECT_EQ(midi().volume(), 128u * 0x01000100u);
    // Stands for something else changing the output's volume; the next Update writes the manager's
    // own value again.
    midi().setVolume(0);
    MusicManager::Update();
    EXPECT_EQ(midi().volume(), 128u * 0x01000100u);
    MusicManager::SetVolume(400);
    // 400 is cut to 255. The factor puts the volume in the high byte of both 16-bit halves, so 255
    // becomes 0xFF00FF00 and 128 becomes 0x80008000.
    EXPECT_EQ(midi().volume(), 255u * 0x01000100u);
    MusicManager::shutdown();
    EXPECT_EQ(midi().volume(), 0x12341234u);
}

TEST_F(MusicManagerTest, WithoutVolumeControlTheMidiOutputIsLeftAlone)
{
    midi().setVolumeControl(false);
    midi().setVolume(0x1000);
    midi().clearCalls();
    start();
    MusicManager::SetVolume(10);
    MusicManager::Update();
    EXPECT_EQ(midi().volume(), 0x1000u);
}

TEST_F(MusicManagerTest, SongRequestsAfterTheExitBeganAreRefused)
{
    start(false);
    MusicManager::EnableMusic(true);
    AppFlags::state().exiting = true;
    // The last argument, which carries the death song through the ten-second rule, does not get a
    // song past the exit flag.
    EXPECT_FALSE(MusicManager::PlaySong(5, true, true));
    EXPECT_NE(std::string(VTReport::lastText()).find("shutdownSequenceStarted"), std::string::npos);
}

} // namespace
