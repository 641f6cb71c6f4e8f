// The trade window drawn from the data kit's art, compared pixel for pixel: both panes with the
// partner's offer, the two names and the accept boxes in different states.
#include "WindowFixture.h"
#include "render/GoldenImage.h"

#include "config/ConfigFile.h"
#include "testshard/TradeScenario.h"
#include "windows/TradeGump.h"

namespace {

namespace script = testshard::trade;

class TradeWindowsGolden : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        shell.inWorld = false;
        savedName = LoginConfig::state().CharacterName;
        LoginConfig::state().CharacterName = "Alda";
    }
    void TearDown() override
    {
        LoginConfig::state().CharacterName = savedName;
        WindowFixture::TearDown();
    }
    ::testing::AssertionResult matches(const std::string& name)
    {
        std::vector<uint16_t> presented;
        shell.onPresent = [&] { presented = shell.picture(); };
        drawFrame();
        if (presented.empty())
            return ::testing::AssertionFailure() << "nothing was presented";
        return rendertest::MatchesGolden(name, presented.data(), shell.width, shell.height,
                                         platform::PixelLayout::RGB555, "windows/golden");
    }
    std::string savedName;
};

TEST_F(TradeWindowsGolden, TradeWithTheOfferAndTheAcceptStates)
{
    for (const Bytes& m : script::SetUpMessages(PLAYER_SERIAL, PX, PY, 0))
        deliver(m);
    deliver(script::OpenMessage());
    deliver(script::AcceptMessage(false, true));
    CTradeGump* window = nullptr;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsTradeGump())
            window = static_cast<CTradeGump*>(g);
    ASSERT_NE(window, nullptr);
    window->MoveTo(20, 30, true, nullptr, false);
    EXPECT_TRUE(matches("trade_555"));
}

} // namespace
