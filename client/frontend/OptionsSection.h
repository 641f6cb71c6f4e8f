// The rows and tabs of the options window as the "options" language section describes them: entry
// 0 is the restart notice; then tab headers ("##", "#TAB<digit>", title, description) and rows
// (caption, kind entry "#CHECKBOX %Key" and the like) until "#END". Parsing stops at the first
// entry that breaks the grammar; what was read until then stays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class OptionRowKind { CheckBox, Color, Hue, Radio, UniFont, Slider, Dummy };

struct OptionRowDef {
    int tab = 0;
    OptionRowKind kind = OptionRowKind::Dummy;
    std::u16string caption;
    // A caption "#<number>" names a localized text; 0 for a caption used as written.
    uint32_t captionTextId = 0;
    std::string key; // the configuration key after the first '%'
    int sliderMin = 0, sliderMax = 0;
    std::vector<std::u16string> choices; // radio rows, at most 12
};

struct OptionsSectionLayout {
    static constexpr int TAB_COUNT = 10;
    static constexpr size_t MAX_CHOICES = 12;
    std::u16string restartNotice;
    std::u16string tabTitles[TAB_COUNT];
    std::u16string tabDescriptions[TAB_COUNT];
    std::vector<OptionRowDef> rows;
};

// `entries` are the section's numbered entries in order (a missing entry ends them). A check box
// row is kept only when its key names a boolean option, a colour or hue row only when it names a
// colour option; other rows are always kept.
OptionsSectionLayout ParseOptionsSection(const std::vector<std::u16string>& entries);
