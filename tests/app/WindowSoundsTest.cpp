// The plain sounds the windows play through the world-input service (a container window opening
// or closing, a book, a refused drop), on the headless sound device with the demo's sound records.
#include "audio/AudioFixture.h"

#include "app/AppWorldInput.h"

namespace {

using datakit::SoundIds;

class WindowSoundsTest : public AudioFixture {
protected:
    void SetUp() override
    {
        AudioFixture::SetUp();
        startSound();
    }
};

// Closing three windows at once, or opening a second bag while the first one's sound still plays,
// is heard once: the sound already on a channel is not started again on another.
TEST_F(WindowSoundsTest, ASoundStillPlayingIsNotStartedAgain)
{
    AppWorldInput input;
    for (int i = 0; i < 3; ++i)
        input.playSound(SoundIds::DROP);
    EXPECT_EQ(SoundManager::GetChannel(0)->soundId(), SoundIds::DROP);
    for (int channel = 1; channel < SoundManager::CHANNEL_COUNT; ++channel)
        EXPECT_EQ(SoundManager::GetChannel(channel)->soundId(), CStreamBuf::FREE) << "channel " << channel;
}

} // namespace
