// The messages that feed the player's windows, with the windows open: status blocks, the
// attribute bars, party lists and texts, stat locks and profiles. The first input byte picks the
// message; the rest is its body after the id and length. Open status windows and target bars of
// two mobiles, the party manifest and party chat repaint from whatever arrives.
#include "app/WorldShell.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "datafiles/CDHDCache.h"
#include "datakit/DemoInstallation.h"
#include "fuzz/FuzzSupport.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "gumps/TextManager.h"
#include "net/PacketReader.h"
#include "net/WorldHandlers.h"
#include "net/WorldMessages.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"
#include "windows/GameWindowServices.h"
#include "windows/PartyChatGump.h"
#include "windows/PartyGump.h"
#include "windows/ProfileGump.h"
#include "windows/StatusGump.h"
#include "windows/TargetGump.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace fuzz_game_windows {

namespace {

constexpr uint32_t FUZZ_PLAYER = 0x42;
constexpr uint32_t FUZZ_MOBILES[2] = {0x111, 0x222};

struct Kind {
    uint8_t id;
    int sub; // the extended command's sub-command, -1 for none
};
constexpr Kind KINDS[] = {{0x11, -1}, {0xA1, -1}, {0x2D, -1}, {0xBF, 0x06}, {0xBF, 0x19}, {0xB8, -1}};

AppWorldMessageServices& WindowSide()
{
    static AppWorldMessageServices side;
    return side;
}

void Start()
{
    fuzz::StartDemoGumps();
    TextManager::startup();
    CObjectManager::state().loginPlayerSerial = FUZZ_PLAYER;
    WorldMessages::SetServices(&WindowSide());
    GameWindows::Install();
}

// The windows of one input: two status bars, a target bar, the manifest and the chat window.
void OpenWindows(CMobile* (&mobiles)[2])
{
    for (int i = 0; i < 2; ++i) {
        mobiles[i] = new CMobile(FUZZ_MOBILES[i], 400, 0);
        StatusWindows::Open(mobiles[i], i == 1);
    }
    ShowLastTargetGump(mobiles[0]);
    OpenPartyGump();
    if (!PartyChatGump::Current())
        new PartyChatGump(1, 1, 200, 100);
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    WorldMessages::Reset();
    CMobile* mobiles[2] = {};
    OpenWindows(mobiles);
    fuzz::InputReader in(data, size);
    const Kind kind = KINDS[in.byte() % (sizeof KINDS / sizeof KINDS[0])];
    fuzz::Bytes m{kind.id, 0, 0};
    if (kind.sub >= 0)
        m.insert(m.end(), {0, static_cast<uint8_t>(kind.sub)});
    m.insert(m.end(), in.rest(), in.rest() + std::min<size_t>(in.remaining(), 65000));
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    PacketReader r(m.data(), static_cast<uint32_t>(m.size()));
    switch (kind.id) {
    case 0x11:
        HandleMobileStatus(r);
        break;
    case 0xA1:
        HandleStatBarUpdate(r);
        break;
    case 0x2D:
        HandleMobileAttributes(r);
        break;
    case 0xBF:
        HandleExtendedCommand(r);
        break;
    default:
        HandleProfile(r);
        break;
    }
    StatusWindows::RedrawAll();
    CGumpManager::Update();
    // Nothing of one input lives into the next.
    while (CGump* g = CGumpManager::Head())
        delete g;
    CGumpManager::DeletePending();
    for (CMobile* mobile : mobiles)
        delete mobile;
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const auto be16 = [](fuzz::Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); };
    const auto be32 = [&](fuzz::Bytes& b, uint32_t v) {
        be16(b, v >> 16);
        be16(b, v);
    };
    fuzz::Bytes status{0};
    be32(status, FUZZ_MOBILES[0]);
    for (char c : std::string("Orc Captain"))
        status.push_back(static_cast<uint8_t>(c));
    status.resize(status.size() + 30 - 11, 0);
    be16(status, 20);
    be16(status, 40);
    status.insert(status.end(), {1, 4, 0});
    for (int i = 0; i < 20; ++i)
        be16(status, static_cast<uint32_t>(i * 7));
    seeds.add("status_v4_rename", status);
    fuzz::Bytes hits{1};
    be32(hits, FUZZ_MOBILES[1]);
    be16(hits, 0);
    be16(hits, 30);
    seeds.add("hits_max_zero", hits);
    fuzz::Bytes party{3, 1, 3};
    for (uint32_t s : {FUZZ_PLAYER, FUZZ_MOBILES[0], FUZZ_MOBILES[1]})
        be32(party, s);
    seeds.add("party_list", party);
    fuzz::Bytes text{3, 4};
    be32(text, FUZZ_MOBILES[0]);
    for (char16_t c : std::u16string(u"hello"))
        be16(text, c);
    be16(text, 0);
    seeds.add("party_text", text);
    fuzz::Bytes locks{4, 2};
    be32(locks, FUZZ_MOBILES[0]);
    locks.insert(locks.end(), {0, 0x24});
    seeds.add("stat_locks", locks);
    fuzz::Bytes profile{5};
    be32(profile, FUZZ_PLAYER);
    for (char c : std::string("Title"))
        profile.push_back(static_cast<uint8_t>(c));
    profile.push_back(0);
    for (char16_t c : std::u16string(u"text a\rline two"))
        be16(profile, c);
    be16(profile, 0);
    for (int i = 0; i < 1100; ++i)
        be16(profile, u'b');
    be16(profile, 0);
    seeds.add("profile_long", profile);
}

const fuzz::Target target("game_windows", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_game_windows
