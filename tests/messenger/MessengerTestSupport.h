// What the messenger tests share: services that record what the protocol asked of the windows and
// the game, and a fresh messenger socket whose queued lines the tests read back.
#pragma once

#include "csocket/ProtocolSettings.h"
#include "messenger/ContextHelpManager.h"
#include "messenger/GMSSock.h"
#include "messenger/MailboxStore.h"
#include "messenger/Messenger.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace messengertest {

// The help pages as at start-up: the index read again, no history but the index page, no recent
// topics.
inline void RestartHelpPages()
{
    ContextHelpManager::State& s = ContextHelpManager::state();
    s.index.clear();
    s.recent.clear();
    s.history.clear();
    ContextHelpManager::startup();
}

struct RecordingServices : NullMessengerServices {
    std::time_t clock = 1000000;
    bool game = true;
    bool pageOpen = false, gmOpen = false, mailbox = false;
    std::vector<std::u16string> pages, gmLines;
    std::vector<std::pair<std::u16string, int>> messages; // text and hue
    // Which system line took each message: the 8-bit one (bitmap font) or the UTF-16 one.
    struct SystemLine {
        std::u16string text;
        int hue = 0, font = 0;
        bool unicode = false;
        bool operator==(const SystemLine&) const = default;
        friend void PrintTo(const SystemLine& line, std::ostream* out)
        {
            *out << '"' << std::string(line.text.begin(), line.text.end()) << "\" hue " << line.hue
                 << " font " << line.font << (line.unicode ? " UTF-16" : " 8-bit");
        }
    };
    std::vector<SystemLine> systemLines;
    std::vector<int> bodies;
    int gmRequests = 0, gmEnds = 0, relayouts = 0, paperdolls = 0, presets = 0;
    std::string account = "acct", character = "Anna", shard = "Testshard";

    std::time_t now() override { return clock; }
    bool inGame() override { return game; }
    void systemMessage(const std::string& text, int hue, int font) override
    {
        const std::u16string wide(text.begin(), text.end());
        messages.emplace_back(wide, hue);
        systemLines.push_back({wide, hue, font, false});
    }
    void unicodeSystemMessage(const std::u16string& text, int hue, int font) override
    {
        messages.emplace_back(text, hue);
        systemLines.push_back({text, hue, font, true});
    }
    uint32_t playerSerial() override { return 4660; }
    std::string accountName() override { return account; }
    std::string characterName() override { return character; }
    std::string shardName() override { return shard; }
    void redrawPaperdolls() override { ++paperdolls; }
    bool pageWindowOpen() override { return pageOpen; }
    void showPage(const std::u16string& page) override { pages.push_back(page); }
    bool gmChatOpen() override { return gmOpen; }
    void gmChatEnded() override { ++gmEnds; }
    void gmChatRequested() override { ++gmRequests; }
    void gmChatLine(const std::u16string& line) override { gmLines.push_back(line); }
    bool mailboxOpen() override { return mailbox; }
    void messageBodyArrived(int index) override { bodies.push_back(index); }
    void relayoutMailWindows() override { ++relayouts; }
    void presetCompose(bool, bool, bool, const std::u16string&, const std::u16string&, const std::u16string&,
                       const std::u16string&, const std::u16string&, const std::u16string&, bool) override
    {
        ++presets;
    }
};

// The lines queued on the messenger socket so far, terminators removed.
inline std::vector<std::u16string> QueuedLines()
{
    std::vector<std::u16string> lines(1);
    const CGMSSock* socket = GetMessengerSocket();
    for (uint32_t i = 0; socket && i + 1 < socket->SendFill(); i += 2) {
        const char16_t c = static_cast<char16_t>(socket->SendData()[i] | socket->SendData()[i + 1] << 8);
        if (c == 0)
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    lines.pop_back();
    return lines;
}

// Installs the recording services over an empty mailbox and a fresh, closed messenger socket.
class MessengerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        messenger::SetServices(&services);
        RecreateMessengerSocket();
        MailboxStore::state().mailboxState = MAILBOX_UNAVAILABLE;
        gmssock::state().lastAttempt = 0;
    }
    void TearDown() override
    {
        gmssock::state().socket.reset();
        MailboxStore::DeleteAllMessages();
        MailboxStore::DeleteAllAddresses();
        messenger::SetServices(nullptr);
    }

    static std::vector<std::u16string> Queued() { return QueuedLines(); }

    // One incoming line as the connection delivers it.
    static void Receive(const std::u16string& line)
    {
        std::vector<uint8_t> bytes;
        for (char16_t c : line) {
            bytes.push_back(static_cast<uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
        MessengerReceive(bytes.data(), bytes.size());
    }

    RecordingServices services;
};

inline std::u16string U(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

inline std::string N(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

} // namespace messengertest
