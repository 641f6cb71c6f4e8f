// Server gumps from the server's bytes: a 0xB0 message built around random layout text and text
// lines is read and its gump made, then driven by random clicks, pointer moves and keys, its
// tooltip asked and its reply built, which must always fit one message; a 0xB7 help text follows.
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "datafiles/CDHDCache.h"
#include "datakit/DemoInstallation.h"
#include "fuzz/FuzzSupport.h"
#include "gumps/GenericGump.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "gumps/ServerGumpMessages.h"
#include "net/PacketReader.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"
#include "world/Mobile.h"

#include <cstdlib>
#include <string>

namespace fuzz_server_gump {

namespace {

// Stands in for the services a server gump calls: it keeps the gump that was opened and aborts on
// a message that failed to build or is too long. Start installs it once; each input then becomes a
// 0xB0 message, and the gump that comes back through the recorder is driven by four events, asked
// for its reply and freed. The same bytes are then read as a 0xB7 help text, and pending gumps are
// deleted before the next input.
class Recorder : public ServerGumpServices {
public:
    void Send(const PacketBuffer& m) override
    {
        if (m.Failed() || m.Length() > PacketBuffer::MAX_PACKET_LENGTH)
            std::abort();
    }
    void GumpOpened(GenericGump* gump, const std::string&) override { opened = gump; }
    GenericGump* opened = nullptr;
};

Recorder& recorder()
{
    // Static, because the address handed over in Start has to stay valid for all later inputs.
    static Recorder r;
    return r;
}

void Start()
{
    fuzz::StartDemoGumps();
    InstallServerGumpServices(&recorder());
    Options::state().PopupHelpConfigured = 1;
    Options::state().PopupHelpEnabled = 1;
    // The help message in TestOneInput names this serial, so the object has to exist before the
    // first input.
    new CDynamicObj(0x40000222, 0x0E75, 0);
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    // Control bytes: the events after the gump is made.
    uint8_t events[16];
    for (uint8_t& e : events)
        e = in.byte();
    fuzz::Bytes m{0xB0, 0, 0};
    // The cap keeps the total at 65003 bytes or less, which still fits the 16-bit length written
    // into bytes 1 and 2.
    m.insert(m.end(), in.rest(), in.rest() + std::min<size_t>(in.remaining(), 65000));
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    // The gump of the previous input is gone by now, and the pointer would otherwise still refer
    // to it if this message opens none.
    recorder().opened = nullptr;
    PacketReader message(m.data(), static_cast<uint32_t>(m.size()));
    HandleServerGump(message);
    if (GenericGump* g = recorder().opened) {
        // Four bytes an event (kind, x, y, extra), so i runs over 0, 4, 8 and 12; the loop ends
        // early once an event has set the gump closing.
        for (size_t i = 0; i + 3 < sizeof events && !g->closing; i += 4) {
            const int x = events[i + 1] * 2, y = events[i + 2] * 2;
            switch (events[i] % 6) {
            case 0:
                g->OnLButtonDown(x, y);
                // The release lands 0 to 7 pixels to the right of the press, so it may fall
                // outside the control that was pressed.
                g->OnLButtonUp(x + events[i + 3] % 8, y);
                break;
            case 1:
                g->OnMouseOver(x, y);
                break;
            case 2:
                // Every multiple of four becomes key 8, so that key comes up for 64 of the 256
                // byte values.
                g->OnKey(events[i + 3] % 4 == 0 ? 8 : events[i + 3]);
                break;
            case 3: {
                std::u16string tip;
                g->GetTooltip(tip, x, y);
                break;
            }
            case 4:
                g->OnRButtonUp(x, y);
                break;
            default:
                g->OnMouseLeave();
                break;
            }
        }
        PacketBuffer reply;
        // The reply is built even for a closing gump, so this must come before anything is
        // deleted.
        g->BuildReply(reply, 1);
        recorder().Send(reply);
        // A gump already closing is left to DeletePending; deleting it here as well could free it
        // twice.
        if (!g->closing)
            delete g;
        CGumpManager::DeletePending();
    }
    // The same bytes as a help text for an object that exists.
    fuzz::Bytes help{0xB7, 0, 0, 0x40, 0, 0x02, 0x22};
    // Bytes 3 to 6 are the serial 0x40000222, high byte first, of the object made in Start.
    help.insert(help.end(), in.rest(), in.rest() + std::min<size_t>(in.remaining(), 2000));
    help[1] = static_cast<uint8_t>(help.size() >> 8);
    help[2] = static_cast<uint8_t>(help.size());
    PacketReader helpMessage(help.data(), static_cast<uint32_t>(help.size()));
    HandleHelpText(helpMessage);
    if (CGump* h = CGumpManager::GetHelpTextGump()) {
        // The manager lets go of the gump before it is deleted, so it keeps no pointer to freed
        // memory.
        CGumpManager::SetHelpTextGump(nullptr);
        delete h;
    }
    CGumpManager::DeletePending();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const char* layouts[] = {
        "{page 0}{resizepic 0 0 3000 200 150}{text 10 10 33 0}{button 10 100 2440 2442 1 0 5}"
        "{checkbox 100 10 210 211 5 9}{textentry 10 40 150 20 0 3 1}{tooltip 1061000}",
        "{group 1}{radio 0 0 210 211 1 1}{group 2}{radio 0 20 210 211 0 2}{group 0}"
        "{page 1}{button 0 40 2440 2442 0 2 0}{page 2}{croppedtext 0 0 30 18 0 0}",
        "{nomove}{noclose}{nodispose}{gumppic 0 0 2074 hue=33 class=VirtueGumpItem}"
        "{tilepic 10 10 3821,5}{tilepichue 20 20 3821 12}{gumppictiled 0 0 40 40 2443}"
        "{checkertrans 0 0 20 20}",
        "{htmlgump 0 0 150 60 0 1 1}{xmfhtmlgump 0 70 150 60 500000 0 0}"
        "{xmfhtmlgumpcolor 0 140 150 60 500001 1 0 31744}",
        "{ PAGE 2 }{button 10 10 4005 4007 1 0 5}{bogus}{text 1 1 1 999}{textentry 1 1 1 1 1 1}",
    };
    const char16_t* lines[] = {u"Hello there", u"entry text",
                               u"<B>bold</B> and <A HREF=\"http://x.test\">a link</A>"};
    int n = 0;
    for (const char* layout : layouts) {
        // The sixteen event bytes. The first four press at (44, 64) and release at (48, 64); the
        // third group sends key 8, as 0x10 is a multiple of four; the last has kind 6, which wraps
        // to 0, another click.
        fuzz::Bytes b{0, 0x16, 0x20, 4, 0, 0x20, 0x80, 0, 2, 0x30, 0, 0x10, 6, 0x30, 0x20, 0x10};
        const uint32_t header[4] = {0x00000101, 0x0000ABCD, 40, 60};
        // High byte first, as the message carries its numbers: 0x0000ABCD goes out as 00 00 AB CD.
        for (uint32_t v : header)
            for (int i = 3; i >= 0; --i)
                b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        const std::string text = layout;
        b.push_back(static_cast<uint8_t>(text.size() >> 8));
        b.push_back(static_cast<uint8_t>(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        // The count of text lines as two bytes; it must match the entries of lines.
        b.push_back(0);
        b.push_back(3);
        for (const char16_t* line : lines) {
            const std::u16string l = line;
            // The length counts UTF-16 units, not bytes: "Hello there" is written as 11 and
            // followed by 22 bytes.
            b.push_back(static_cast<uint8_t>(l.size() >> 8));
            b.push_back(static_cast<uint8_t>(l.size()));
            for (char16_t u : l) {
                b.push_back(static_cast<uint8_t>(u >> 8));
                b.push_back(static_cast<uint8_t>(u));
            }
        }
        seeds.add("server_gump" + std::to_string(n++), b);
    }
}

const fuzz::Target target("server_gump", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_server_gump
