// The chat service's 0xB2 and 0xB3 from the shard, through their handlers, with a chat window
// open for half the inputs (the other half may open one by message). The input is a series of
// messages, each a byte that picks the message (even: 0xB2, odd: 0xB3), a length byte and that
// many body bytes after the id and length.
#include "fuzz/FuzzSupport.h"
#include "gumps/GumpManager.h"
#include "messenger/ChatGump.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <string>

namespace fuzz_chat_messages {

namespace {

constexpr int MESSAGE_LIMIT = 64;

fuzz::Bytes Wide(const std::u16string& text)
{
    fuzz::Bytes b;
    for (char16_t c : text) {
        b.push_back(static_cast<uint8_t>(c >> 8));
        b.push_back(static_cast<uint8_t>(c));
    }
    b.insert(b.end(), {0, 0});
    return b;
}

// A 0xB2 body: the number, the language, the two strings.
fuzz::Bytes Command(int number, const std::u16string& first, const std::u16string& second = u"")
{
    fuzz::Bytes b{static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number), 'e', 'n', 'u', 0};
    for (const std::u16string* s : {&first, &second}) {
        const fuzz::Bytes w = Wide(*s);
        b.insert(b.end(), w.begin(), w.end());
    }
    return b;
}

// A 0xB3 body: the language, the sender mode, the text.
fuzz::Bytes Text(int mode, const std::u16string& text)
{
    fuzz::Bytes b{'e', 'n', 'u', 0, 0, static_cast<uint8_t>(mode)};
    const fuzz::Bytes w = Wide(text);
    b.insert(b.end(), w.begin(), w.end());
    return b;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    if (size > 0 && (data[0] & 0x80))
        new ChatGump(0, 0, 640, 480, u"Me");
    for (int i = 0; i < MESSAGE_LIMIT && in.remaining() > 1; ++i) {
        const uint8_t id = (in.byte() & 1) ? 0xB3 : 0xB2;
        const size_t n = std::min<size_t>(in.byte(), in.remaining());
        fuzz::Bytes m{id, 0, 0};
        const std::string_view part = in.take(n);
        m.insert(m.end(), part.begin(), part.end());
        m[1] = static_cast<uint8_t>(m.size() >> 8);
        m[2] = static_cast<uint8_t>(m.size());
        PacketReader r(m.data(), static_cast<uint32_t>(m.size()));
        if (id == 0xB2)
            HandleChatMessage(r);
        else
            HandleChatText(r);
        CGumpManager::DeletePending();
    }
    CGumpManager::Update();
    while (CGump* g = CGumpManager::Head())
        delete g;
    CGumpManager::DeletePending();
    CGumpManager::SetModal(nullptr);
    CGumpManager::SetFocus(nullptr);
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    auto series = [](bool windowOpen, std::initializer_list<std::pair<uint8_t, fuzz::Bytes>> messages) {
        fuzz::Bytes b;
        bool first = true;
        for (const auto& [kind, body] : messages) {
            b.push_back(static_cast<uint8_t>(kind | (first && windowOpen ? 0x80 : 0)));
            b.push_back(static_cast<uint8_t>(std::min<size_t>(body.size(), 255)));
            b.insert(b.end(), body.begin(), body.begin() + std::min<size_t>(body.size(), 255));
            first = false;
        }
        return b;
    };
    seeds.add("open_and_talk", series(false, {{0, Command(1005, u"Me")},
                                              {0, Command(1000, u"General", u"0")},
                                              {0, Command(1009, u"General")},
                                              {0, Command(1006, u"3Anna")},
                                              {0, Command(37, u"0Anna", u"hello")},
                                              {1, Text(2, u"a line of text")}}));
    seeds.add("users_and_conferences", series(true, {{0, Command(1006, u"0Bo")},
                                                     {0, Command(1006, u"2Cy")},
                                                     {0, Command(3, u"Bo")},
                                                     {0, Command(1007, u"Cy")},
                                                     {0, Command(1001, u"General")},
                                                     {0, Command(1008, u"")},
                                                     {0, Command(12, u"x", u"y")}}));
    seeds.add("password_and_close", series(true, {{0, Command(1003, u"")},
                                                  {0, Command(39, u"4Me", u"whisper")},
                                                  {0, Command(9999, u"?")},
                                                  {0, Command(1004, u"")}}));
}

const fuzz::Target target("chat_messages", TestOneInput, WriteSeeds, fuzz::StartDemoGumps);

} // namespace fuzz_chat_messages
