// The test shard's server gump on the desktop, with every element kind, a focused entry with its
// caret and the virtue picture's label, compared with its golden image.
#include "GumpFixture.h"
#include "render/GoldenImage.h"

#include "core/Random.h"
#include "gumps/GenericGump.h"
#include "gumps/ServerGumpMessages.h"
#include "net/PacketReader.h"
#include "testshard/ServerGumpScenario.h"

namespace {

namespace script = testshard::servergump;

class ServerGumpGolden : public GumpFixture {};

TEST_F(ServerGumpGolden, TheShardsWindowWithEveryElementKind)
{
    SeedRandom(4242);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            shell.at(x, y) = render::MakePixel(6 + (x / 16) % 4, 10, 6 + (y / 16) % 4);
    const std::vector<uint8_t> m = script::ServerGumpMessage();
    PacketReader reader(m.data(), uint32_t(m.size()));
    HandleServerGump(reader);
    GenericGump* g = nullptr;
    for (CGump* c = CGumpManager::Head(); c && !g; c = c->next)
        if (c->IsGenericGump())
            g = static_cast<GenericGump*>(c);
    ASSERT_NE(g, nullptr);
    g->OnLButtonDown(script::SHORT_ENTRY_AT.x, script::SHORT_ENTRY_AT.y);
    g->OnLButtonUp(script::SHORT_ENTRY_AT.x, script::SHORT_ENTRY_AT.y);
    g->OnMouseOver(script::VIRTUE_AT.x, script::VIRTUE_AT.y);
    EXPECT_TRUE(rendertest::PresentedFrameMatches(
        shell, [&] { drawFrame(); }, "server_gump_555", "gumps/golden"));
}

} // namespace
