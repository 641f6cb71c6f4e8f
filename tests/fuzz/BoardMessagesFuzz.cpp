// The bulletin boards' 0x71 with their windows installed. The input is a count, then that many
// messages, each a length byte and that many body bytes after the id and length, delivered to
// one board with
// three message items on it; then the last view's composer (if any) is typed into with the
// remaining bytes as keys, so the threads, the list, the view and the body editing all run.
#include "datakit/WorldDemo.h"
#include "fuzz/FuzzSupport.h"
#include "gumps/GumpManager.h"
#include "gumps/TextManager.h"
#include "net/BoardMessages.h"
#include "net/PacketReader.h"
#include "testshard/PeripheryFixtures.h"
#include "windows/BBMsgGump.h"
#include "windows/BulletinBoard.h"
#include "windows/GameWindowServices.h"
#include "world/ContainerObj.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace fuzz_board_messages {

namespace {

constexpr uint32_t FUZZ_BOARD = 0x40000B01;
constexpr uint32_t FUZZ_MESSAGES[3] = {0x40000C01, 0x40000C02, 0x40000C03};
constexpr int MESSAGE_LIMIT = 24;
constexpr int KEY_LIMIT = 300;

void Start()
{
    fuzz::StartDemoGumps();
    TextManager::startup();
    GameWindows::Install();
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    BoardWindows::state() = {};
    CDynamicObj* board = CObjectManager::CreateObject(FUZZ_BOARD, datakit::DemoWorld::CRATE, 0);
    for (uint32_t serial : FUZZ_MESSAGES)
        CObjectManager::HandleContainerItem(serial, datakit::DemoWorld::GLASS, 0, 1, 10, 10, FUZZ_BOARD, 0);
    fuzz::InputReader in(data, size);
    const int count = in.byte() % (MESSAGE_LIMIT + 1);
    for (int i = 0; i < count && in.remaining() > 0; ++i) {
        const size_t n = std::min<size_t>(in.byte(), in.remaining());
        fuzz::Bytes m{0x71, 0, 0};
        const std::string_view part = in.take(n);
        m.insert(m.end(), part.begin(), part.end());
        m[1] = static_cast<uint8_t>(m.size() >> 8);
        m[2] = static_cast<uint8_t>(m.size());
        PacketReader r(m.data(), static_cast<uint32_t>(m.size()));
        HandleBulletinBoard(r);
    }
    if (CBBGump* window = board && board->IsContainer()
                              ? CBBGump::Of(static_cast<CContainerObj*>(static_cast<CObj*>(board)))
                              : nullptr) {
        for (const KeptPtr<CBBLineGump>& line : std::vector<KeptPtr<CBBLineGump>>(window->lines))
            if (line)
                window->Toggle(line);
        window->ScrollDown();
        window->NewPost();
    }
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsBBMsgGump() && static_cast<CBBMsgGump*>(g)->compose) {
            CGumpManager::SetFocus(g);
            for (size_t i = 0; i < in.remaining() && i < KEY_LIMIT; ++i)
                g->OnKey(fuzz::KeyOf(in.rest()[i]));
            break;
        }
    CGumpManager::Update();
    while (CGump* g = CGumpManager::Head())
        delete g;
    CGumpManager::DeletePending();
    CGumpManager::SetModal(nullptr);
    if (board)
        board->Release();
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    namespace ts = testshard;
    // A message's body after its id and length, with its length byte in front.
    auto body = [](const fuzz::Bytes& message) {
        fuzz::Bytes b{static_cast<uint8_t>(message.size() - 3)};
        b.insert(b.end(), message.begin() + 3, message.end());
        return b;
    };
    const fuzz::Bytes open = body(ts::BoardOpenMessage(FUZZ_BOARD, "Board"));
    const fuzz::Bytes topic =
        body(ts::BoardSummaryMessage(FUZZ_BOARD, FUZZ_MESSAGES[0], 0, "Ann", "Wolves", "noon"));
    const fuzz::Bytes reply =
        body(ts::BoardSummaryMessage(FUZZ_BOARD, FUZZ_MESSAGES[1], FUZZ_MESSAGES[0], "Bo", "Seen", "one"));
    const fuzz::Bytes text = body(ts::BoardBodyMessage(FUZZ_BOARD, FUZZ_MESSAGES[1], "Bo", "Seen", "one",
                                                       {"North.", std::string(100, 'n')}));
    auto series = [](std::initializer_list<const fuzz::Bytes*> messages) {
        fuzz::Bytes b{static_cast<uint8_t>(messages.size())};
        for (const fuzz::Bytes* m : messages)
            b.insert(b.end(), m->begin(), m->end());
        return b;
    };
    seeds.add("threads", series({&open, &topic, &reply}));
    seeds.add("body", series({&open, &topic, &reply, &text}));
    fuzz::Bytes typing = series({&open});
    for (int i = 0; i < 120; ++i)
        typing.push_back(static_cast<uint8_t>(i % 9 == 0 ? 13 : i % 5 == 0 ? ' ' : 'q'));
    seeds.add("compose", typing);
}

const fuzz::Target target("board_messages", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_board_messages
