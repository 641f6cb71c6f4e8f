// Bytes as the messenger connection delivers them: split into lines and dispatched (message lists,
// bodies, address lists, notices, GM chat requests), with the mailbox windows open; then the
// same bytes straight into the date parser.
#include "fuzz/FuzzSupport.h"
#include "messenger/GMSSock.h"
#include "messenger/MailboxStore.h"
#include "messenger/Messenger.h"

#include <cstdlib>
#include <string>

namespace fuzz_messenger_lines {

namespace {

// Every window that takes lines is open, and takes them without making windows of its own: the
// target's inputs would pile up request boxes and notices that no frame ever deletes.
struct OpenWindows : NullMessengerServices {
    bool inGame() override { return false; }
    void systemMessage(const std::string&, int, int) override {}
    void unicodeSystemMessage(const std::u16string&, int, int) override {}
    bool pageWindowOpen() override { return true; }
    void showPage(const std::u16string&) override {}
    bool gmChatOpen() override { return gmChat; }
    void gmChatEnded() override {}
    void gmChatRequested() override {}
    void gmChatLine(const std::u16string&) override {}
    bool mailboxOpen() override { return true; }
    void messageBodyArrived(int) override {}
    void relayoutMailWindows() override {}
    void presetCompose(bool, bool, bool, const std::u16string&, const std::u16string&, const std::u16string&,
                       const std::u16string&, const std::u16string&, const std::u16string&, bool) override
    {
    }
    bool gmChat = false;
};

fuzz::Bytes Line(const std::string& text)
{
    fuzz::Bytes b;
    for (char c : text)
        fuzz::PutLE16(b, static_cast<uint8_t>(c));
    fuzz::PutLE16(b, 0);
    return b;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    static OpenWindows services;
    static bool started = false;
    if (!started) {
        setenv("TZ", "UTC", 1);
        started = true;
    }
    messenger::SetServices(&services);
    // Half the inputs find a GM chat open.
    services.gmChat = size > 0 && (data[size - 1] & 1);
    // The queued replies only fill the send buffer; a new socket is made when it is half full.
    if (!GetMessengerSocket() || GetMessengerSocket()->SendFill() > CGMSSock::SEND_SIZE / 2)
        RecreateMessengerSocket();
    // Lines one after another, as SplitLines hands them over.
    size_t start = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        if (data[i] == 0 && data[i + 1] == 0) {
            MessengerReceive(data + start, i + 2 - start);
            start = i + 2;
        }
    if (start < size)
        MessengerReceive(data + start, size - start);
    std::string date(reinterpret_cast<const char*>(data), std::min<size_t>(size, 300));
    std::tm tm{};
    ParseMailDate(&tm, date.c_str());
    std::u16string line;
    for (size_t i = 0; i + 1 < size && i < 2000; i += 2)
        line.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    ExtractDelimited(line, u'<', 256);
    MailboxStore::ParseAddressLine(line);
    MailboxStore::DeleteAllMessages();
    MailboxStore::DeleteAllAddresses();
    messenger::SetServices(nullptr);
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const std::string header =
        "To: \"me\" <1@m> (1)\r\nFrom: \"Bo\" <2@m> (2)\r\nDate: Wed, Jan 15 10:00:00 2003 EST\r\n"
        "Subject: Hi\r\nRead: 0\r\n";
    fuzz::Bytes all;
    const std::string lines[] = {
        "/s: 4\r\n" + header + "5\r\n" + header,
        "/s: 5\r\nFrom: \"0\"<0@0>(0)\r\nSubject: NEW_ADDRESS\r\n",
        "/r: 4\r\nFrom: x\r\n\r\nbody\r\n.\r\n",
        "/r: 4\r\nDEAD\r\n",
        "/b: <9@m> \"Cy\" (5)\r\n<8@m> \"Al\" (\x03)\r\n.\r\n",
        "/K: notice\r\nrest",
        "/I  12 Anna",
        "/h: <b>page</b>",
        "/p: ",
        "Wed, Jan 15 10:00:00 2003 -0130",
    };
    int n = 0;
    for (const std::string& text : lines) {
        const fuzz::Bytes b = Line(text);
        seeds.add("line" + std::to_string(n++), b);
        all.insert(all.end(), b.begin(), b.end());
    }
    seeds.add("all", all);
}

const fuzz::Target target("messenger_lines", TestOneInput, WriteSeeds);

} // namespace fuzz_messenger_lines
