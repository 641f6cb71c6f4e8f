// Speech on screen: a stack of 8-bit labels over a mobile, an outlined Unicode label, a label
// half covered by a later one (drawn translucent), two damage numbers of one mobile stacked and
// risen under the driven clock, one of them past its fade, and the input line holding a long
// line. The presented frame is compared with a golden image.
#include "SpeechFixture.h"
#include "render/GoldenImage.h"

#include "gumps/DamageNumbersGump.h"
#include "gumps/InputWindow.h"

namespace {

class SpeechGolden : public SpeechFixture {
protected:
    void fillWorld()
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                shell.at(x, y) = render::MakePixel((x / 16) % 32, (y / 12) % 32, 12) | 1;
    }
};

TEST_F(SpeechGolden, LabelsNumbersAndTheInputLineMatchTheirPicture)
{
    fillWorld();
    CMobile* talker = mobile(0x100, 120, 220, 160, 290);
    talker->AddBark("Hail, traveller!", 52, 3, nullptr, false);
    talker->AddBark("Fine weather today.", 33, 3, nullptr, false);
    CBarkGump::SetNamePrefix(BARK_PREFIX_NAME, "Anna");
    talker->AddBark("Third line", 90, 1, nullptr, false);

    CMobile* other = mobile(0x200, 420, 160, 460, 230);
    AddUnicodeBark(other, u"Unicode \u00E9 label", 90, 0, "enu", nullptr);
    // A later label over the first one: the first is drawn half blended.
    CBarkGump* under = TextManager::SystemMessage(33, 3, "A system line underneath");
    CUnicodeBarkGump* over = UnicodeSystemMessage(52, 0, u"covers it", "enu");
    ASSERT_TRUE(under && over);
    over->x = under->x + 20;
    over->y = under->y + 4;

    CMobile* hurt = mobile(0x300, 300, 300, 340, 370);
    new CDamageNumbersGump(0x300, 12, CDamageNumbersGump::OTHER_HUE);
    clock += 200;
    new CDamageNumbersGump(0x300, 7, CDamageNumbersGump::PLAYER_HUE);
    clock += 1100;
    for (CDamageNumbersGump* n = CDamageNumbersGump::Newest(); n; n = n->OlderNumber())
        n->FollowMobile();
    (void)hurt;

    CInputWindow line;
    CInputWindow::SetEnabled(true);
    for (char c : std::string("a long line typed into the chat input line, running on and on"))
        line.OnChar(c);

    const std::vector<uint16_t> presented = rendertest::PresentedFrame(shell, [&] { drawFrame(); });
    CInputWindow::SetEnabled(false);
    ASSERT_EQ(shell.presents, 1);
    EXPECT_TRUE(
        rendertest::FrameMatchesGolden("speech_555", presented, shell.width, shell.height, "gumps/golden"));
}

} // namespace
