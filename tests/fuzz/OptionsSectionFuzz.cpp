// The options window's section grammar over any entries (one a line of the input).
#include "frontend/OptionsSection.h"
#include "fuzz/FuzzSupport.h"

#include <string>

namespace fuzz_options_section {

// Splits the input at newlines into UTF-16 entries, parses them as an options section and traps
// when a row names a tab out of range or holds more choices than the limit.
int TestOneInput(const uint8_t* data, size_t size)
{
    // One empty entry to begin with, so that back() is valid for the first byte: "a\nb" gives two
    // entries, and empty input still gives one empty entry.
    std::vector<std::u16string> entries(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            entries.emplace_back();
        else
            entries.back().push_back(data[i]);
    }
    const OptionsSectionLayout layout = ParseOptionsSection(entries);
    for (const OptionRowDef& row : layout.rows) {
        if (row.tab < 0 || row.tab >= OptionsSectionLayout::TAB_COUNT ||
            row.choices.size() > OptionsSectionLayout::MAX_CHOICES)
            __builtin_trap();
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    using namespace std::literals;
    seeds.add("tabs",
              "restart\n##\n#TAB0\nGeneral\nabout\nMusic\n#CHECKBOX %Music\nVol\n#SLIDER %SoundVol [0-255]\n"
              "Size\n#RADIO %GamePlayWindowSize [640x480|800x600]\n#END\n"sv);
}

const fuzz::Target target("options_section", TestOneInput, WriteSeeds);

} // namespace fuzz_options_section
