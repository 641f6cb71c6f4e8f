// The macros file: any bytes are read as records. A long 8-bit line doubles in size when it is
// written as UTF-16 and is cut when read again, so the list settles after one more pass; from then
// on writing and reading give the same bytes.
#include "frontend/MacroPlayer.h"
#include "fuzz/FuzzSupport.h"
#include "platform/VirtualKeys.h"

#include <cstdlib>
#include <string>

namespace fuzz_macros {

namespace {

void UsePlatformKeyNames()
{
    std::vector<std::string> names;
    for (int s = 0; s < MacroPlayer::KEY_NAME_COUNT; ++s) {
        const char* n = platform::KeyNameOfScanCode(static_cast<uint8_t>(s), false);
        names.push_back(n ? n : "");
    }
    MacroPlayer::SetKeyNames(names);
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    static const bool named = (UsePlatformKeyNames(), true);
    (void)named;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Macro> first;
    MacroPlayer::ReadMacrosText(text, first);
    std::vector<Macro> second, third;
    MacroPlayer::ReadMacrosText(MacroPlayer::FormatMacrosText(first), second);
    const std::string written = MacroPlayer::FormatMacrosText(second);
    MacroPlayer::ReadMacrosText(written, third);
    if (MacroPlayer::FormatMacrosText(third) != written)
        std::abort();
    MacroAction action;
    MacroPlayer::ParseAction(text.substr(0, 300), action);
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    using namespace std::literals;
    seeds.add("plain", "F2 0 0 0\r\nSay Hail!\r\nWalk SE\r\nOpen Spellbook\r\n########\r\n"sv);
    seeds.add("utf16", "A 1 0 1\r\n+S\0a\0y\0 \0h\0i\0\r\n+S a y   h i \r\n########\r\n"sv);
    seeds.add("bad", "Nokey 0 0 0\r\nSay x\r\n########\r\nB 1\r\n\n\rBogus\n\r########"sv);
}

const fuzz::Target target("macros", TestOneInput, WriteSeeds);

} // namespace fuzz_macros
