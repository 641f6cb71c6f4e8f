/*
 * Builds the client's language files in memory and adds a demo set of them to an Installation.
 * Sections and the language list are nested IFF: the chunk functions fill a payload, IffChunk
 * gives it a tag and size, and IffForm wraps the results from the inside out. Numbered texts use a
 * separate flat format, written by TextIdFile. AddLanguageDemoData gathers the texts of the other
 * demo parts first and encodes each list once it is complete.
 */
#include "datakit/LanguageFormats.h"

#include "datakit/CreationData.h"
#include "datakit/HouseWindowArt.h"
#include "datakit/MahjongArt.h"
#include "datakit/MessengerData.h"
#include "datakit/PlayerWindowArt.h"
#include "datakit/WorldDemo.h"

#include "datakit/ArtEncoders.h"

#include <cstdio>

namespace datakit {

namespace {

// Chunk and form sizes are big-endian as IFF has them, while the numbers inside the payloads go
// through PutIffInts and are little-endian.
void PutIffBE32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutIffInts(Bytes& out, std::initializer_list<int32_t> values)
{
    for (int32_t v : values)
        PutLE32(out, static_cast<uint32_t>(v));
}

constexpr uint32_t DEMO_SKILL_COUNT = 52;

// Neutral words, one per skill slot, so that every name differs.
const char* const DEMO_SKILL_WORDS[DEMO_SKILL_COUNT] = {
    "Archery",    "Baking",    "Carving",   "Dyeing",    "Etching",   "Fishing",   "Gardening",  "Herding",
    "Inking",     "Juggling",  "Knotting",  "Lacing",    "Masonry",   "Netting",   "Oratory",    "Pottery",
    "Quilting",   "Rowing",    "Sailing",   "Tanning",   "Tinkering", "Vaulting",  "Weaving",    "Whittling",
    "Yarncraft",  "Zoology",   "Brewing",   "Climbing",  "Drumming",  "Engraving", "Felting",    "Glazing",
    "Hunting",    "Ironwork",  "Jewelling", "Kiting",    "Lore",      "Milling",   "Navigation", "Orchards",
    "Painting",   "Quarrying", "Roofing",   "Sculpting", "Tailoring", "Ushering",  "Veterinary", "Wayfinding",
    "Xylography", "Yeomanry",  "Zeal",      "Alchemy",
};

} // namespace

// The size leaves out the pad byte that keeps the next chunk on an even offset: 5 bytes of data
// give a size of 5 and 14 bytes in all. The tag must have at least four characters.
Bytes IffChunk(const char* tag, const Bytes& data)
{
    Bytes b(tag, tag + 4);
    PutIffBE32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1)
        b.push_back(0);
    return b;
}

// The size covers the type and the children with their pad bytes: one 14-byte child gives a size
// of 18 and 26 bytes in all. Children must come encoded, in file order.
Bytes IffForm(const char* type, const std::vector<Bytes>& children)
{
    Bytes body(type, type + 4);
    for (const Bytes& c : children)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b{'F', 'O', 'R', 'M'};
    PutIffBE32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The zero byte is the only end mark, so text holding a zero itself would read back as two
// strings.
void PutIffString(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

std::vector<TextRecord> TextRecords(std::span<const TextEntry> entries)
{
    std::vector<TextRecord> records;
    records.reserve(entries.size());
    for (const TextEntry& e : entries)
        records.push_back({e.id, e.utf8});
    return records;
}

// Builds each string from its pointer, so the pointers must be non-null and zero-terminated.
std::vector<std::u16string> Utf16Texts(std::span<const char16_t* const> texts)
{
    return {texts.begin(), texts.end()};
}

// A six-byte header, then the records in the order given, without sorting or a check for repeated
// ids. Nothing holds the number of records, so a reader goes on to the end of the file.
Bytes TextIdFile(const std::vector<TextRecord>& records)
{
    Bytes b;
    PutLE32(b, 2);
    PutLE16(b, 1);
    for (const TextRecord& r : records) {
        PutLE32(b, r.id);
        b.push_back(r.flag);
        // The length counts UTF-8 bytes, not characters, in 16 bits: the accented demo text has 6
        // characters but a length of 9. A text must stay within 65535 bytes.
        PutLE16(b, static_cast<uint16_t>(r.utf8.size()));
        b.insert(b.end(), r.utf8.begin(), r.utf8.end());
    }
    return b;
}

// The strings are not padded, so the number starts right behind the code's zero byte, wherever
// that falls.
Bytes LanguageCodeChunk(const LanguageRecord& record)
{
    Bytes data;
    PutIffString(data, record.code);
    PutIffInts(data, {record.number});
    PutIffString(data, record.name);
    PutIffString(data, record.region);
    return IffChunk("CODE", data);
}

// Takes finished chunks, so a caller can supply its own in place of those made from records; the
// overload below ends here too.
Bytes LanguageCodeFile(const std::vector<Bytes>& win3Chunks)
{
    return IffForm("DATA", {IffForm("LANG", {IffForm("WIN3", win3Chunks)})});
}

Bytes LanguageCodeFile(const std::vector<LanguageRecord>& records)
{
    std::vector<Bytes> chunks;
    for (const LanguageRecord& r : records)
        chunks.push_back(LanguageCodeChunk(r));
    return LanguageCodeFile(chunks);
}

// The count is a parameter and is not taken from the section, so a caller can write one that
// differs from the texts.
Bytes SectionInfoChunk(const SectionDescription& section, int32_t stringCount)
{
    Bytes data;
    PutIffString(data, section.code);
    PutIffInts(data, {section.characterSize, section.infoValue1});
    PutIffString(data, section.name);
    PutIffInts(data, {section.infoValue2, stringCount});
    return IffChunk("INFO", data);
}

// The texts stand one after another, each with a terminator as wide as its characters: "Hi" takes
// 3 bytes at size 1 and 6 at size 2. A text is found only by counting terminators, so empty ones
// must be written too.
Bytes SectionTextChunk(const std::vector<std::u16string>& texts, int32_t characterSize)
{
    Bytes data;
    for (const std::u16string& text : texts) {
        for (char16_t unit : text) {
            if (characterSize == 2)
                PutLE16(data, unit);
            else
                data.push_back(static_cast<uint8_t>(unit));
        }
        if (characterSize == 2)
            PutLE16(data, 0);
        else
            data.push_back(0);
    }
    return IffChunk("TEXT", data);
}

// INFO comes first and TEXT is always there, even without strings; the other chunks are left out
// when their list is empty. The order of the pushes is the order in the file.
std::vector<Bytes> SectionChunks(const SectionDescription& s)
{
    std::vector<Bytes> chunks{SectionInfoChunk(s, static_cast<int32_t>(s.texts.size()))};
    if (!s.colors.empty()) {
        Bytes data;
        for (const auto& c : s.colors)
            PutIffInts(data, {c[0], c[1], c[2]});
        chunks.push_back(IffChunk("COLR", data));
    }
    if (!s.fonts.empty()) {
        Bytes data;
        for (int32_t f : s.fonts)
            PutIffInts(data, {f});
        chunks.push_back(IffChunk("FONT", data));
    }
    if (!s.positions.empty()) {
        Bytes data;
        for (const auto& p : s.positions)
            PutIffInts(data, {p[0], p[1]});
        chunks.push_back(IffChunk("POSN", data));
    }
    chunks.push_back(SectionTextChunk(s.texts, s.characterSize));
    if (!s.times.empty()) {
        Bytes data;
        for (const auto& t : s.times)
            PutIffInts(data, {t[0], t[1]});
        chunks.push_back(IffChunk("TIME", data));
    }
    if (!s.keys.empty()) {
        Bytes data;
        // Entries vary in length, so each gives its key count before the keys: a string with two
        // keys takes four numbers, 16 bytes.
        for (const SectionKeys& k : s.keys) {
            PutIffInts(data, {k.stringIndex, static_cast<int32_t>(k.keys.size())});
            for (int32_t key : k.keys)
                PutIffInts(data, {key});
        }
        chunks.push_back(IffChunk("TKEY", data));
    }
    return chunks;
}

Bytes SectionFile(const std::vector<Bytes>& langChunks)
{
    return IffForm("DATA", {IffForm("LANG", langChunks)});
}

Bytes SectionFile(const SectionDescription& section)
{
    return SectionFile(SectionChunks(section));
}

// The German list is left shorter than the English one on purpose of the data: ids found only in
// English give a look-up something to fall back from. Calling this twice on one installation adds
// the same file names again.
void AddLanguageDemoData(Installation& inst)
{
    static constexpr TextEntry ENGLISH[] = {
        {DemoTextIds::GREETING, "Welcome"},
        {DemoTextIds::ENGLISH_ONLY, "Only in English"},
        {DemoTextIds::ITEMS, "~1_NAME~ has ~2_N~ items"},
        {DemoTextIds::NAMED_TEXT, "~#500000~, ~1_NAME~!"},
        {DemoTextIds::ACCENTED, "Caf\xC3\xA9 \xE2\x82\xAC"},
        {DemoTextIds::PROPERTY_TEXT_BLOCK, "Text:"},
        {DemoTextIds::PROPERTY_ABORTED, "Unidentified"},
    };
    static constexpr TextEntry GERMAN[] = {
        {DemoTextIds::GREETING, "Willkommen"},
        {DemoTextIds::ITEMS, "~1_NAME~ hat ~2_N~ Dinge"},
    };
    std::vector<TextRecord> english = TextRecords(ENGLISH), german = TextRecords(GERMAN);
    const char* const menuEntries[DemoTextIds::MENU_ENTRY_COUNT] = {"Open", "Buy", "Sell", "Train", "Bank"};
    // Menu ids run on from FIRST_MENU_ENTRY in array order, so moving a word changes its id.
    for (int i = 0; i < DemoTextIds::MENU_ENTRY_COUNT; ++i)
        english.push_back({DemoTextIds::FIRST_MENU_ENTRY + uint32_t(i), menuEntries[i]});
    // The skill's position in the word table is its id offset. Of the 52 skills, 13 get a German
    // name: 0, 4, 8 and so on to 48.
    for (uint32_t i = 0; i < DEMO_SKILL_COUNT; ++i) {
        english.push_back({DemoTextIds::FIRST_SKILL + i, DEMO_SKILL_WORDS[i]});
        // Every fourth skill has a German name; the others stay English.
        if (i % 4 == 0)
            german.push_back(
                {DemoTextIds::FIRST_SKILL + i, std::string("Fertigkeit ") + DEMO_SKILL_WORDS[i]});
    }
    // From here on the other demo parts append their own texts, to the English list only. Ids are
    // not compared, so a new part must choose ones that are still free.
    for (const TextRecord& t : PlayerWindowTexts())
        english.push_back(t);
    for (const TextRecord& t : CreationTexts())
        english.push_back(t);
    for (const TextRecord& t : MessengerTexts())
        english.push_back(t);
    for (const TextRecord& t : MahjongTexts())
        english.push_back(t);
    for (const TextRecord& t : HouseWindowTexts())
        english.push_back(t);
    for (const TextRecord& t : WorldDemoTexts())
        english.push_back(t);
    // The server list's column headers and the sort buttons' label.
    english.insert(english.end(),
                   {{1044577, "Ping"}, {1044578, "Loss"}, {1044579, "Shard"}, {1044580, "Sort by:"}});
    // Both lists must be complete here, as the files are encoded from them at once.
    inst.addFile("cliloc.enu", TextIdFile(english));
    inst.addFile("cliloc.deu", TextIdFile(german));

    inst.addFile("language/langcode.iff", LanguageCodeFile(std::vector<LanguageRecord>{
                                              {"enu", 101, "English", "United States"},
                                              {"deu", 49, "German", "Germany"},
                                              {"fra", 33, "French", "France"},
                                              {"jpn", 81, "Japanese", "Japan"},
                                          }));

    // Times, positions, colours and fonts have three entries each, matching the three texts by
    // position; a text added here needs one in each list.
    SectionDescription intro;
    intro.name = "intro";
    intro.texts = {u"The tale begins.", u"A ship comes ashore.", u"Night falls."};
    intro.times = {{600, 700}, {701, 820}, {900, 1000}};
    intro.positions = {{40, 400}, {40, 400}, {40, 420}};
    intro.colors = {{255, 255, 255}, {255, 255, 0}, {128, 128, 255}};
    intro.fonts = {0, 0, 1};
    inst.addFile("intro.enu", SectionFile(intro));
    // The same description is used again: only code, character size and texts change, while the
    // name, timing and looks carry over to the German file.
    intro.code = "deu";
    // Two-byte characters here, so that the demo holds both text widths.
    intro.characterSize = 2;
    intro.texts = {u"Die Geschichte beginnt.", u"Ein Schiff landet.", u"Die Nacht f\u00E4llt."};
    inst.addFile("intro.deu", SectionFile(intro));

    // The gump-art tooltip sections: entry i names art base + i. The paperdoll's arts (2000 on)
    // are named for what they do; an empty entry gives its art no tooltip. The other sections
    // name their arts by number, which the tests of the look-up read.
    SectionDescription paperdollTips;
    paperdollTips.name = "gt_2000";
    // The 34 entries reach just far enough for the last button, whose looks are 31, 32 and 33.
    paperdollTips.texts.assign(34, u"");
    const std::pair<int, const char16_t*> paperdollButtons[] = {
        {6, u"Options"}, {9, u"Log Out"}, {12, u"Journal"}, {15, u"Skills"}, {18, u"Chat"},
        {21, u"Peace"},  {24, u"War"},    {27, u"Status"},  {31, u"Help"}};
    // Each button's normal, pressed and pointer-over looks.
    for (const auto& [first, tip] : paperdollButtons)
        for (int look = 0; look < 3; ++look)
            paperdollTips.texts[size_t(first + look)] = tip;
    inst.addFile("gt_2000.enu", SectionFile(paperdollTips));
    struct ArtTips {
        const char* name;
        const char16_t* prefix;
    };
    for (const ArtTips& t :
         {ArtTips{"gt_0000", u"Art "}, ArtTips{"gt_1010", u"Frame "}, ArtTips{"gt_2310", u"Option "},
          ArtTips{"gt_2400", u"Button "}, ArtTips{"gt_4000", u"Gump "}, ArtTips{"gt_5000", u"Book "},
          ArtTips{"gt_5400", u"Menu "}}) {
        SectionDescription tips;
        tips.name = t.name;
        // Eight tips a section, "Art 0" to "Art 7"; the number is a single digit character, so
        // this way of making it works for ten at most.
        for (int i = 0; i < 8; ++i)
            tips.texts.push_back(t.prefix + std::u16string(1, char16_t(u'0' + i)));
        inst.addFile(std::string(t.name) + ".enu", SectionFile(tips));
    }

    SectionDescription options;
    options.name = "optnvtnx";
    options.texts = {u"General", u"Sound", u"Display"};
    inst.addFile("optnvtnx.enu", SectionFile(options));

    SectionDescription tooltips;
    tooltips.name = "tooltips";
    tooltips.texts = {u"Close", u"Minimize", u"Help"};
    inst.addFile("tooltips.enu", SectionFile(tooltips));

    SectionDescription chat;
    chat.name = "chat";
    // The chat texts come from their own part of the demo, so this section's length follows that
    // list.
    chat.texts = ChatSectionTexts();
    inst.addFile("chat.enu", SectionFile(chat));
}

} // namespace datakit
