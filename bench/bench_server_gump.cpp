// A server gump from its message to its first picture: the test shard's 0xB0 (every element kind,
// 300 x 260) read, its layout parsed into the element tree and the tree painted once, then the
// gump closed. Read against BM_MemcpyFrame/300/260, one copy of a frame of the gump's size.
#include "KitInstallation.h"

#include "gumps/GenericGump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/LanguageManager.h"
#include "gumps/ServerGumpMessages.h"
#include "net/PacketReader.h"
#include "render/ArtLookup.h"
#include "render/BlendTables.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"
#include "testshard/ServerGumpScenario.h"

#include <benchmark/benchmark.h>

namespace {

// Replies and the automation event go nowhere.
class QuietGumpServices : public ServerGumpServices {
public:
    void Send(const PacketBuffer&) override {}
    void GumpOpened(GenericGump* gump, const std::string&) override { opened = gump; }
    GenericGump* opened = nullptr;
};

void BM_ServerGumpParseAndLayout(benchmark::State& state)
{
    KitInstallation kit(false);
    render::BuildRenderTables();
    render::HueManager::startup();
    render::FontManager::startup();
    render::LoadUnicodeFont();
    LanguageManager::startup([](const char*) -> const char* { return nullptr; });
    CGumpManager::startup();
    QuietGumpServices services;
    InstallServerGumpServices(&services);
    const std::vector<uint8_t> message = testshard::servergump::ServerGumpMessage();
    for (auto _ : state) {
        PacketReader reader(message.data(), static_cast<uint32_t>(message.size()));
        HandleServerGump(reader);
        benchmark::DoNotOptimize(services.opened->GetPixels());
        delete services.opened;
    }
    InstallServerGumpServices(nullptr);
    CGumpManager::shutdown();
    LanguageManager::reset();
    render::ForgetAllArt();
    render::FontManager::shutdown();
    for (int i = 0; i < render::UNICODE_FONTS; ++i)
        render::UnicodeSetFontData(i, nullptr, 0);
}
BENCHMARK(BM_ServerGumpParseAndLayout);

} // namespace
