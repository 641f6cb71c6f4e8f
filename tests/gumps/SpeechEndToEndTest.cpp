// Speech over a real connection: the test shard, in the game phase (game keystream, Huffman
// coding and the receive pad), sends 8-bit speech and Unicode speech in every type; the client's
// pump dispatches them to the speech handlers, which make labels and journal lines. What the
// player types in the chat input line reaches the shard byte for byte.
#include "SpeechFixture.h"

#include "csocket/ClientSock.h"
#include "csocket/ProtocolSettings.h"
#include "gumps/InputWindow.h"
#include "gumps/SpeechMessages.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/NetTestSupport.h"
#include "net/PacketManager.h"
#include "testshard/SpeechFixtures.h"
#include "testshard/TestShard.h"

#include <chrono>
#include <thread>

namespace {

class SpeechEndToEnd : public SpeechFixture {
protected:
    void SetUp() override
    {
        SpeechFixture::SetUp();
        // The real way out: the current game connection.
        InstallSpeechServices(nullptr);
        m_saved = NetSettings::state();
        NetSettings::state().connectTimeoutMs = 2000;
        CClientSock::SetStoredSeed(0x0A0B0C0D);
        RegisterSpeechHandlers();
        ConnectionRecord* record = nullptr;
        const ::testing::AssertionResult connected = nettest::ConnectRecord(shard, "speech", true, record);
        SetCurrentGameSocket(record->socket);
        ASSERT_TRUE(connected);
    }
    void TearDown() override
    {
        ShutdownConnections();
        PacketManager::ClearHandlers();
        CClientSock::ClearStoredSeed();
        NetSettings::state() = m_saved;
        SpeechFixture::TearDown();
    }
    bool PumpUntil(const std::function<bool()>& done) { return nettest::PumpConnectionsUntil(done); }

    testshard::TestShard shard;
    NetSettings m_saved;
};

Bytes AsciiSpeech(uint32_t serial, uint8_t type, const std::string& text)
{
    return testshard::AsciiSpeechMessage(serial, type, "Bob", text);
}

Bytes UnicodeSpeech(uint32_t serial, uint8_t type, const std::u16string& text)
{
    return testshard::UnicodeSpeechMessage(serial, type, "Bob", "enu", text);
}

TEST_F(SpeechEndToEnd, EveryTypeFromTheShardEndsAsALabelOrAJournalLine)
{
    CMobile* bob = mobile(0x111, 100, 200, 140, 260);
    struct Case {
        uint8_t type;
        bool label; // over Bob, else at most a system line
        const char* journal;
    };
    const Case cases[] = {{0, true, "Bob: hi"},     {1, false, "Bob: hi"}, {2, true, "Bob: hi"},
                          {3, true, "Bob: hi"},     {4, true, "Bob: hi"},  {5, false, nullptr},
                          {6, true, "You see: hi"}, {7, true, "Bob: hi"},  {8, true, "Bob: hi"},
                          {9, true, "Bob: hi"},     {10, true, "Bob: hi"}};
    int marks = 0;
    for (bool unicode : {false, true}) {
        for (const Case& c : cases) {
            // Type 1 and 10 show nothing when they come as Unicode speech.
            const bool shows = unicode ? c.journal && c.type != 1 && c.type != 10 : c.journal != nullptr;
            bob->ClearBarks();
            while (CBarkGump* l = static_cast<CBarkGump*>(static_cast<CGump*>(bob->barks)))
                delete l;
            const size_t before = TextManager::Journal().size();
            const Bytes message =
                unicode ? UnicodeSpeech(0x111, c.type, u"hi") : AsciiSpeech(0x111, c.type, "hi");
            // A system line after the speech shows when the speech has been handled.
            const std::string mark = "mark " + std::to_string(++marks);
            ASSERT_TRUE(shard.SendMessages({message, AsciiSpeech(0xFFFFFFFF, 1, mark)}));
            ASSERT_TRUE(PumpUntil([&] { return lastJournal() == "[System]: " + mark; }))
                << int(c.type) << (unicode ? " unicode" : " ascii");
            const auto& journal = TextManager::Journal();
            ASSERT_EQ(journal.size(), before + (shows ? 2 : 1))
                << int(c.type) << (unicode ? " unicode" : " ascii");
            if (shows) {
                const JournalEntry& e = *std::prev(journal.end(), 2);
                const std::string text =
                    e.unicode ? std::string(e.unicodeText.begin(), e.unicodeText.end()) : e.text;
                EXPECT_EQ(text, c.journal) << int(c.type);
                EXPECT_EQ(stackOf(bob).empty(), !c.label) << int(c.type);
            }
        }
    }
}

TEST_F(SpeechEndToEnd, TypedSpeechReachesTheShardByteForByte)
{
    CInputWindow line;
    CInputWindow::SetEnabled(true);
    for (char16_t c : std::u16string(u"; hello there\r"))
        line.OnChar(c);
    ServiceConnections();
    Bytes expected{0xAD, 0, 0, 8, 0x02, 0xB2, 0, 3, 0, 0, 'e', 'n', 'u', 0};
    for (char c : std::string("hello there"))
        expected.insert(expected.end(), {0, uint8_t(c)});
    expected.insert(expected.end(), {0, 0});
    expected[2] = uint8_t(expected.size());
    EXPECT_TRUE(shard.Expect(expected)) << shard.LastError();
    CInputWindow::SetEnabled(false);
}

} // namespace
