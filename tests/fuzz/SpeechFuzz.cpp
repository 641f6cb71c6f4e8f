// The speech and localized-text handlers (0x1C, 0xAE, 0xC1, 0xCC) and the damage sub-command:
// random bodies, names, token arguments and text ids, against the data kit's fonts and localized
// texts, with speakers that exist, one that is ignored, and the obscenity filter on.
#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "core/FileManager.h"
#include "datafiles/CDHDCache.h"
#include "datakit/DemoInstallation.h"
#include "fuzz/FuzzSupport.h"
#include "gumps/BarkGump.h"
#include "gumps/DamageNumbersGump.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "gumps/SpeechMessages.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeSpeech.h"
#include "net/PacketReader.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"
#include "world/Mobile.h"

#include <memory>
#include <string>

namespace fuzz_speech {

namespace {

constexpr uint8_t IDS[] = {0x1C, 0xAE, 0xC1, 0xCC, 0xBF};
// Entries 0, 1 and 3 are the objects Start creates; 0xFFFFFFFF and 0 match none of them, so the
// handlers also meet speakers that Start did not place.
constexpr uint32_t SERIALS[] = {0x111, 0x40000222, 0xFFFFFFFF, 0x333, 0};

// The gumps and the text manager are set up before the speakers. Each speaker gets its own draw
// rectangle, set by hand because no world is drawn here to supply one.
void Start()
{
    fuzz::StartDemoGumps();
    TextManager::startup();
    // Speakers: a mobile, an item lying in the world, and an ignored mobile.
    auto* bob = new CMobile(0x111, 400, 0);
    bob->SetDrawRect(render::Rect{100, 100, 140, 160});
    auto* box = new CDynamicObj(0x40000222, 0x0E75, 0);
    box->SetDrawRect(render::Rect{300, 200, 320, 220});
    auto* quiet = new CMobile(0x333, 400, 0);
    quiet->SetDrawRect(render::Rect{500, 50, 540, 110});
    WordLists::state().Ignored.push_back({"quiet", 0x333});
    // The ASCII seeds say "darn it all", so the first word gives the filter a match; the second is
    // a word of one letter.
    WordLists::state().ObsceneWords = {u"darn", u"a"};
    Options::state().ObscenityFilter = 1;
}

} // namespace

// Input byte 0 picks the message and byte 1 the speaker, both by remainder, so any value is valid.
// What is left becomes the body after the serial. For example, 1 and 3 give 0xAE spoken by 0x333.
int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t id = IDS[in.byte() % sizeof IDS];
    const uint32_t serial = SERIALS[in.byte() % (sizeof SERIALS / sizeof SERIALS[0])];
    fuzz::Bytes m{id, 0, 0};
    if (id == 0xBF) {
        // The damage sub-command's payload: unused byte, serial, amount.
        fuzz::Bytes body{0xDA, 0, 0};
        // The chosen serial is not used on this path: the payload carries its own. Three bytes
        // stand before it, where the other messages have their id and length.
        body.insert(body.end(), in.rest(), in.rest() + std::min<size_t>(in.remaining(), 64));
        PacketReader damage(body.data(), static_cast<uint32_t>(body.size()));
        OnDamageMessage(damage);
    } else {
        // The serial goes out high byte first: 0x40000222 becomes 40 00 02 22.
        for (int i = 3; i >= 0; --i)
            m.push_back(static_cast<uint8_t>(serial >> (8 * i)));
        // With 7 bytes already written, the cap keeps the total at 65007 or less, which fits the
        // 16-bit length field.
        m.insert(m.end(), in.rest(), in.rest() + std::min<size_t>(in.remaining(), 65000));
        // The length can be filled in only now that the body is complete. It counts the whole
        // message, id included: 300 bytes give 01 2C.
        m[1] = static_cast<uint8_t>(m.size() >> 8);
        m[2] = static_cast<uint8_t>(m.size());
        PacketReader r(m.data(), static_cast<uint32_t>(m.size()));
        switch (id) {
        case 0x1C:
            HandleAsciiSpeech(r);
            break;
        case 0xAE:
            HandleUnicodeSpeech(r);
            break;
        case 0xC1:
            HandleLocalizedMessage(r);
            break;
        // Only 0xCC gets here, since 0xBF took the branch above.
        default:
            HandleLocalizedAffix(r);
            break;
        }
    }
    // Labels and numbers of one input do not pile up into the next.
    CGumpManager::DeletePending();
    // The next pointer is read before the delete, because g must not be touched afterwards. Other
    // gumps stay, as this function does not build them again.
    for (CGump* g = CGumpManager::Head(); g;) {
        CGump* next = g->next;
        if (g->IsBark() || g->IsDamageNumbers())
            delete g;
        g = next;
    }
    return 0;
}

// Each seed starts with the two selector bytes that TestOneInput reads. The serial is left out,
// since it is added there from SERIALS.
void WriteSeeds(fuzz::Seeds& seeds)
{
    // The name field has a fixed width of 30 bytes: "Bob" is followed by 27 zeros, and a longer
    // name would be cut.
    auto name30 = [](fuzz::Bytes& b, const std::string& n) {
        std::string f = n;
        f.resize(30, '\0');
        b.insert(b.end(), f.begin(), f.end());
    };
    // These are the fields between serial and name or text id: body 0x0190 (400, as the mobiles
    // have), type 0, hue 0x0022 and font 3.
    const fuzz::Bytes header{0x01, 0x90, 0x00, 0x00, 0x22, 0x00, 0x03};
    for (uint8_t type : {0, 1, 6, 7, 10}) {
        fuzz::Bytes ascii{0, 0};
        ascii.insert(ascii.end(), header.begin(), header.end());
        // Index 4 is the type: two selector bytes and the two body bytes come before it.
        ascii[4] = type;
        name30(ascii, "Bob");
        for (char c : std::string("darn it all"))
            ascii.push_back(static_cast<uint8_t>(c));
        ascii.push_back(0);
        seeds.add("ascii" + std::to_string(type), ascii);
    }
    fuzz::Bytes unicode{1, 0};
    unicode.insert(unicode.end(), header.begin(), header.end());
    unicode.insert(unicode.end(), {'d', 'e', 'u', 0});
    name30(unicode, "Bob");
    // Units go high byte first here, so U+00E9 is written 00 E9.
    for (char16_t u : std::u16string(u"hello \u00E9\u4E2D"))
        unicode.insert(unicode.end(), {static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)});
    unicode.insert(unicode.end(), {0, 0});
    seeds.add("unicode", unicode);
    // 500002 is "~1_NAME~ has ~2_N~ items", 500003 names another text.
    for (uint32_t textId : {500002u, 500003u, 1044060u, 7u}) {
        fuzz::Bytes localized{2, 2};
        localized.insert(localized.end(), header.begin(), header.end());
        for (int i = 3; i >= 0; --i)
            localized.push_back(static_cast<uint8_t>(textId >> (8 * i)));
        name30(localized, "Bob");
        // This message takes its arguments low byte first, unlike the affix message below: 'A' is
        // 41 00 here and 00 41 there. The second argument names another text by its id.
        for (char16_t u : std::u16string(u"Anna\t#500000\t3"))
            localized.insert(localized.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)});
        localized.insert(localized.end(), {0, 0});
        seeds.add("localized" + std::to_string(textId), localized);

        fuzz::Bytes affix{3, 0};
        affix.insert(affix.end(), header.begin(), header.end());
        for (int i = 3; i >= 0; --i)
            affix.push_back(static_cast<uint8_t>(textId >> (8 * i)));
        // The remainder varies the affix flags from seed to seed: 500002 gives 6, 1044060 gives 3,
        // and 500003 and 7 give 0.
        affix.push_back(static_cast<uint8_t>(textId % 7));
        name30(affix, "Bob");
        for (char c : std::string(" (affix)"))
            affix.push_back(static_cast<uint8_t>(c));
        affix.push_back(0);
        for (char16_t u : std::u16string(u"Anna\t2"))
            affix.insert(affix.end(), {static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)});
        affix.insert(affix.end(), {0, 0});
        seeds.add("affix" + std::to_string(textId), affix);
    }
    // Selector 4 is the damage path and the next 0 an unused speaker choice. Then come the unused
    // byte 1, serial 0x00000111 and amount 25.
    seeds.add("damage", fuzz::Bytes{4, 0, 0x01, 0x00, 0x00, 0x01, 0x11, 25});
}

const fuzz::Target target("speech", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_speech
