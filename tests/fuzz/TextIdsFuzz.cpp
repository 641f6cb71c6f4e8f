// Localized texts: a text-id file read into the table and every id in it looked up, or the token
// filler run over a text and a tab-separated argument list (both sent by servers), with a small
// table under it for the "~#id~" tokens and "#id" arguments. A fatal report is a fault here.
#include "datakit/InstallationFiles.h"
#include "datakit/LanguageFormats.h"
#include "fuzz/FuzzSupport.h"
#include "gumps/LanguageManager.h"

#include <string>

namespace fuzz_text_ids {

namespace {

// Little-endian UTF-16 units of `bytes` up to the first 0 unit; `used` gets the bytes taken.
std::u16string TextIdsFuzzUnits(const uint8_t* bytes, size_t size, size_t& used)
{
    std::u16string units;
    used = 0;
    while (used + 1 < size) {
        const char16_t unit = static_cast<char16_t>(bytes[used] | bytes[used + 1] << 8);
        used += 2;
        if (!unit)
            break;
        units += unit;
    }
    return units;
}

fuzz::Bytes TextIdsFuzzWide(const std::u16string& text)
{
    fuzz::Bytes b;
    for (char16_t unit : text)
        fuzz::PutLE16(b, unit);
    fuzz::PutLE16(b, 0);
    return b;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t which = in.byte() % 2;
    LanguageManager::reset();
    UnicodeString out;
    if (which == 0) {
        const uint8_t* file = in.rest();
        const size_t length = in.remaining();
        LanguageManager::PreloadImage(file, length, "fuzz");
        for (size_t at = 6; at + 7 <= length; at += 7 + (file[at + 5] | file[at + 6] << 8)) {
            const uint32_t id =
                file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
            LanguageManager::getString(out, id);
            LanguageManager::getString(out, id + 1, 0, 1);
        }
    } else {
        static const fuzz::Bytes table = datakit::TextIdFile(
            {{500000, "Welcome"}, {500001, "~1_NAME~ nested"}, {1999999, "Caf\xC3\xA9 \xE2\x82\xAC"}});
        LanguageManager::PreloadImage(table.data(), table.size(), "table");
        const uint32_t id = in.u32();
        size_t used = 0;
        const std::u16string text = TextIdsFuzzUnits(in.rest(), in.remaining(), used);
        in.take(used);
        const std::u16string arguments = TextIdsFuzzUnits(in.rest(), in.remaining(), used);
        out = text.c_str();
        LanguageManager::formatWithArguments(out, arguments.c_str(), id);
    }
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    for (const char* name : {"cliloc.enu", "cliloc.deu"}) {
        if (!kit.files().count(name))
            continue;
        fuzz::Bytes b{0};
        const fuzz::Bytes& bytes = kit.files().at(name);
        b.insert(b.end(), bytes.begin(), bytes.end());
        seeds.add(name, b);
    }
    const std::pair<const char*, std::pair<std::u16string, std::u16string>> tokens[] = {
        {"named", {u"~1_NAME~ has ~2_N~ items", u"Bob\t5"}},
        {"text_ids", {u"~#500000~, ~1~ \\~ ~#500001~", u"#1999999\t\tx"}},
        {"errors", {u"~3~ ~#42~ ~0~ ~-1", u"#42"}},
    };
    for (const auto& [name, pair] : tokens) {
        fuzz::Bytes b{1, 7, 0, 0, 0};
        const fuzz::Bytes text = TextIdsFuzzWide(pair.first);
        const fuzz::Bytes arguments = TextIdsFuzzWide(pair.second);
        b.insert(b.end(), text.begin(), text.end());
        b.insert(b.end(), arguments.begin(), arguments.end());
        seeds.add(std::string("tokens_") + name, b);
    }
}

const fuzz::Target target("text_ids", TestOneInput, WriteSeeds);

} // namespace fuzz_text_ids
