// The dispatcher: which connection may pass what, statistics of accepted messages, grouping
// markers and ids without a handler. Messages are handed in directly, no socket is connected.
#include "NetTestSupport.h"

namespace {

using namespace nettest;

// Two listed records, neither connected, with the first one's socket as the current one. The tests
// hand messages to either socket and look at what was recorded, counted or logged.
class PacketManagerTest : public NetTest {
protected:
    void SetUp() override
    {
        // Has to run first: it installs the recording handler and empties the record of messages
        // that the tests compare.
        NetTest::SetUp();
        current = AddRecord("one");
        other = AddRecord("two");
        SetCurrentGameSocket(current->socket);
    }
    ConnectionRecord* AddRecord(const char* name)
    {
        auto rec = std::make_unique<ConnectionRecord>();
        rec->serverName = name;
        rec->socket = new CGameSock();
        ConnectionManager::state().records.push_back(std::move(rec));
        // `rec` is empty after the move, so the pointer is fetched from the list. It stays valid
        // when more records are added, because the list holds owning pointers and not the records
        // themselves.
        return ConnectionManager::state().records.back().get();
    }
    static void Deliver(CGameSock* s, const Bytes& m) { s->HandleMessage(m.data(), (uint32_t)m.size()); }
    static uint32_t Counted(CGameSock* s, uint8_t id)
    {
        const auto& by = s->Stats(CMeteredSocket::RECEIVED).ById();
        auto it = by.find(id);
        // An id that was never counted has no entry, which reads as 0.
        return it == by.end() ? 0 : it->second.count;
    }

    ConnectionRecord* current = nullptr;
    ConnectionRecord* other = nullptr;
};

// An id outside the restricted set; the length 5 covers the id, the length itself, 'h' and the
// NUL.
const Bytes kSpeech{0x1C, 0x00, 0x05, 'h', 0};
const Bytes kExtended{0xBF, 0x00, 0x05, 0x00, 0x08};

TEST_F(PacketManagerTest, GamePhaseSecondConnectionPassesOnlyTheRestrictedSet)
{
    // Only the second connection enters the game phase; the current one stays as it was.
    other->socket->SetGameMode(true);
    Deliver(other->socket, kSpeech);
    Deliver(other->socket, kPing);
    Deliver(other->socket, kExtended);
    EXPECT_EQ(Recorded(), (std::vector<Bytes>{kPing, kExtended}));
    // A refused message is not counted either, so the statistics show accepted messages only.
    EXPECT_EQ(Counted(other->socket, 0x1C), 0u);
    EXPECT_EQ(Counted(other->socket, 0x73), 1u);
    EXPECT_EQ(Counted(other->socket, 0xBF), 1u);
}

TEST_F(PacketManagerTest, RestrictedSetIsExactlyTheTwelveIds)
{
    const std::vector<int> expected{0x0E, 0x1B, 0x33, 0x35, 0x73, 0x8C, 0xA9, 0xBD, 0xBE, 0xBF, 0xC3, 0xCB};
    std::vector<int> got;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    // Rising ids give the same order as the list above.
    for (int id = 0; id < 256; ++id)
        if (PacketManager::IsRestrictedSetId((uint8_t)id))
            got.push_back(id);
    EXPECT_EQ(got, expected);
}

TEST_F(PacketManagerTest, LoginPhaseSecondConnectionPassesEverything)
{
    Deliver(other->socket, kSpeech);
    Deliver(current->socket, kSpeech);
    EXPECT_EQ(Recorded(), (std::vector<Bytes>{kSpeech, kSpeech}));
    EXPECT_EQ(Counted(other->socket, 0x1C), 1u);
}

TEST_F(PacketManagerTest, DeliveringSocketsRecordIsServiced)
{
    // Static, so that the handler can set it without a capture.
    static ConnectionRecord* seen = nullptr;
    PacketManager::SetHandler(0x8C, [](PacketReader&) { seen = GetServicedRecord(); });
    Deliver(other->socket, Bytes{0x8C, 127, 0, 0, 1, 0x0A, 0x21, 1, 2, 3, 4});
    EXPECT_EQ(seen, other);
    CGameSock stray;
    // No record owns this socket. `seen` going from `other` back to null shows that the handler
    // did run, with no record being serviced.
    Deliver(&stray, Bytes{0x8C, 127, 0, 0, 1, 0x0A, 0x21, 1, 2, 3, 4});
    EXPECT_EQ(seen, nullptr);
}

TEST_F(PacketManagerTest, GroupMarkers)
{
    Deliver(current->socket, Bytes{0x33, 0x00});
    EXPECT_FALSE(current->socket->Grouping()) << "a closing marker outside a group does nothing";
    Deliver(current->socket, Bytes{0x33, 0x05});
    EXPECT_TRUE(current->socket->Grouping());
    EXPECT_FALSE(other->socket->Grouping());
    EXPECT_TRUE(Recorded().empty()) << "markers never reach a handler";
    // Both markers count, even the closing one that had no effect.
    EXPECT_EQ(Counted(current->socket, 0x33), 2u);
}

TEST_F(PacketManagerTest, IdsWithoutHandlerAreCountedLoggedAndDropped)
{
    Deliver(current->socket, Bytes{0xE4});
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(current->socket->Stats(CMeteredSocket::RECEIVED).ById().at(0xE4).bytes, 1u);
    EXPECT_NE(std::string(VTReport::lastText()).find("0xE4"), std::string::npos);

    // Takes away the recording handler from the set-up, so an id that was handled before is now
    // dropped and logged like an unknown one.
    PacketManager::SetHandler(0x1C, nullptr);
    Deliver(current->socket, kSpeech);
    EXPECT_NE(std::string(VTReport::lastText()).find("0x1C"), std::string::npos);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(PacketManagerTest, HandlerReadingPastTheEndIsStoppedAndLogged)
{
    static bool secondReadFailed = false;
    PacketManager::SetHandler(0x1C, [](PacketReader& r) {
        uint16_t count = 0;
        const uint8_t* bytes = nullptr;
        r.GetShort(count);
        secondReadFailed = !r.GetBytes(bytes, count);
    });
    // The handler reads 0xFFFF as its count and asks for 65535 bytes while one is left, so
    // GetBytes must return false.
    Deliver(current->socket, Bytes{0x1C, 0x00, 0x06, 0xFF, 0xFF, 'x'});
    EXPECT_TRUE(secondReadFailed);
    EXPECT_NE(std::string(VTReport::lastText()).find("ended early"), std::string::npos);
}

TEST_F(PacketManagerTest, LossOfAnotherSocketKeepsTheServicedRecord)
{
    // While one record is serviced, a different (closed) socket reports its loss.
    SetServicedRecord(current);
    other->socket->Poll();
    // The loss was reported, yet both records stay listed, since the serviced one belongs to
    // another socket.
    EXPECT_EQ(ConnectionManager::state().records.size(), 2u);
    EXPECT_EQ(GetServicedRecord(), current);
    // Its own record being serviced, the loss drops exactly that record.
    SetServicedRecord(other);
    other->socket->Poll();
    // Must hold before front() is used. `other` points to a dropped record from here on and must
    // not be touched.
    ASSERT_EQ(ConnectionManager::state().records.size(), 1u);
    EXPECT_EQ(ConnectionManager::state().records.front().get(), current);
    // Cleared along with the drop, so nothing keeps pointing at the removed record.
    EXPECT_EQ(GetServicedRecord(), nullptr);
}

} // namespace
