// The staff's page queue with its windows installed: the first input byte picks 0xCB or 0xC3,
// then a call's body length (16 bits, little-endian) and the message's body after its id (and
// length); a shown call's escalation note is typed into with what is left, and sent.
#include "fuzz/FuzzSupport.h"
#include "gumps/GumpManager.h"
#include "gumps/TextManager.h"
#include "net/PacketReader.h"
#include "net/StaffMessages.h"
#include "testshard/PeripheryFixtures.h"
#include "windows/EscalateGump.h"
#include "windows/GameWindowServices.h"
#include "windows/StaffQueue.h"

#include <algorithm>

namespace fuzz_staff_messages {

namespace {

// At most this many bytes are typed into one note; the rest of a longer input is ignored.
constexpr size_t KEY_LIMIT = 300;

void Start()
{
    fuzz::StartDemoGumps();
    TextManager::startup();
    GameWindows::Install();
}

} // namespace

// The message is built, handled and followed through to its window, and then the gumps and queue
// state are cleared, so that one input's call cannot show up in the next.
int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const bool call = in.byte() & 1;
    fuzz::Bytes m{uint8_t(call ? 0xC3 : 0xCB)};
    if (call)
        m.insert(m.end(), {0, 0});
    // The cap leaves room for the 3 header bytes: 65003 still fits the 16-bit length. The count
    // message has no length field and is 7 bytes with its id.
    const size_t bodySize = call ? std::min<size_t>(in.u16(), 65000) : 6;
    const std::string_view body = in.take(bodySize);
    m.insert(m.end(), body.begin(), body.end());
    if (call) {
        m[1] = static_cast<uint8_t>(m.size() >> 8);
        m[2] = static_cast<uint8_t>(m.size());
    } else {
        // A short input may supply fewer than 6 body bytes, and zeros make up the fixed size.
        m.resize(7, 0);
    }
    PacketReader r(m.data(), static_cast<uint32_t>(m.size()));
    if (call)
        HandleGlobalQueueCall(r);
    else
        HandleGlobalQueueCount(r);
    // Without a page window there is no call to escalate. The note is looked up by name and may be
    // absent, in which case nothing is typed.
    if (StaffQueue::state().pageWindow) {
        StaffQueue::RunCommand(StaffQueue::ESCALATE);
        if (auto* note = static_cast<CEscalateGump*>(CGumpManager::FindGumpByName("escalate gump"))) {
            CGumpManager::SetFocus(note);
            const std::string_view keys = in.take(KEY_LIMIT);
            for (char k : keys)
                note->OnKey(static_cast<uint8_t>(k));
            note->Accept();
        }
    }
    CGumpManager::Update();
    // The head is read afresh on each pass, so the loop relies on a deleted gump leaving the list.
    while (CGump* g = CGumpManager::Head())
        delete g;
    CGumpManager::DeletePending();
    // The window was deleted with the others, and a pointer left here would pass the test above on
    // the next input.
    StaffQueue::state().pageWindow = nullptr;
    StaffQueue::state().current = StaffCall{};
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    namespace ts = testshard;
    ts::PageCallFixture c;
    c.callId = 42;
    c.customerSerial = 0x777;
    c.name = "Ann";
    c.shard = "Elsewhere";
    c.callTime = 3661;
    c.tag = "ABC";
    c.text = u"Help me, I am stuck";
    const fuzz::Bytes message = ts::PageCallMessage(c);
    // The fixture's own id and length are dropped because TestOneInput writes them again. The size
    // is stored low byte first, so 300 would be 2C 01.
    const size_t body = message.size() - 3;
    fuzz::Bytes seed{1, uint8_t(body), uint8_t(body >> 8)};
    seed.insert(seed.end(), message.begin() + 3, message.end());
    // Whatever follows the body is typed as keys, here including a carriage return.
    for (char k : std::string("Escalated:\rnot mine"))
        seed.push_back(uint8_t(k));
    seeds.add("call", seed);
    seeds.add("count", fuzz::Bytes{0, 0, 0, 0, 0, 0, 5});
}

const fuzz::Target target("staff_messages", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_staff_messages
