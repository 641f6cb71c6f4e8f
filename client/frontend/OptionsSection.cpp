/*
 * Turns the numbered entries of the "options" language section into tab texts and row definitions
 * for the options window. ParseOptionsSection walks the list once with a single cursor: a tab
 * header takes four entries, a row takes two, and a row belongs to the tab of the last header
 * before it. The helpers match the markers and cut the key, the bracketed text and the numbers out
 * of a kind entry; they keep no state between calls.
 */
#include "frontend/OptionsSection.h"

#include "config/ConfigOptions.h"

namespace {

struct KindPrefix {
    const char* text;
    OptionRowKind kind;
};

constexpr KindPrefix KIND_PREFIXES[] = {
    {"#CHECKBOX", OptionRowKind::CheckBox}, {"#COLOR", OptionRowKind::Color},
    {"#HUE", OptionRowKind::Hue},           {"#RADIO", OptionRowKind::Radio},
    {"#UNIFONT", OptionRowKind::UniFont},   {"#SLIDER", OptionRowKind::Slider},
    {"#DUMMY", OptionRowKind::Dummy},
};

// Case matters here, so "#checkbox" names no kind, while "#end" still closes the section through
// EqualsIgnoringCase. Text after the prefix is accepted, which leaves room for the key and the
// brackets.
bool StartsWith(const std::u16string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size() || text[i] != static_cast<unsigned char>(prefix[i]))
            return false;
    }
    return true;
}

char16_t Upper(char16_t u)
{
    return u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - 32) : u;
}

// The length check at the end demands a whole match: "#ENDING" does not close the section.
bool EqualsIgnoringCase(const std::u16string& text, const char* word)
{
    size_t i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size() || Upper(text[i]) != Upper(static_cast<unsigned char>(word[i])))
            return false;
    }
    return i == text.size();
}

// The key after the first '%', up to a blank or a '['.
std::string KeyOf(const std::u16string& entry)
{
    const size_t at = entry.find(u'%');
    std::string key;
    if (at == std::u16string::npos)
        return key;
    // A character outside ASCII becomes '?'. "#SLIDER %Volume [0-100]" gives "Volume".
    for (size_t i = at + 1; i < entry.size() && entry[i] != u' ' && entry[i] != u'[' && entry[i] != u']'; ++i)
        key.push_back(entry[i] < 0x80 ? static_cast<char>(entry[i]) : '?');
    return key;
}

// The text inside the first pair of square brackets (to the end when ']' is missing).
std::u16string Bracketed(const std::u16string& entry)
{
    const size_t open = entry.find(u'[');
    if (open == std::u16string::npos)
        return {};
    const size_t close = entry.find(u']', open + 1);
    return entry.substr(open + 1, close == std::u16string::npos ? std::u16string::npos : close - open - 1);
}

// Leaves `at` on the first character that is not a digit, so the caller can read on from there.
// Once the value reaches 100000000 further digits are skipped, which keeps the result within an
// int: "12345678901" gives 123456789.
int Decimal(const std::u16string& text, size_t& at)
{
    int value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = value < 100000000 ? value * 10 + (text[at] - u'0') : value;
    return value;
}

} // namespace

OptionsSectionLayout ParseOptionsSection(const std::vector<std::u16string>& entries)
{
    OptionsSectionLayout layout;
    if (entries.empty())
        return layout;
    layout.restartNotice = entries[0];
    int tab = -1;
    size_t i = 1;
    while (i < entries.size()) {
        const std::u16string& entry = entries[i];
        if (EqualsIgnoringCase(entry, "#END"))
            break;
        if (EqualsIgnoringCase(entry, "##")) {
            // A header cut short by the end of the list stops the parse before any title is
            // stored.
            if (i + 3 >= entries.size())
                break;
            const std::u16string& header = entries[i + 1];
            // The single digit at index 4 keeps `tab` within 0 to 9, the size of the title arrays;
            // characters after it are ignored.
            if (!StartsWith(header, "#TAB") || header.size() < 5 || header[4] < u'0' || header[4] > u'9')
                break;
            tab = header[4] - u'0';
            layout.tabTitles[tab] = entries[i + 2];
            layout.tabDescriptions[tab] = entries[i + 3];
            i += 4;
            continue;
        }
        // A row: its caption, then its kind entry.
        if (tab < 0 || i + 1 >= entries.size())
            break;
        const std::u16string& kindEntry = entries[i + 1];
        const KindPrefix* kind = nullptr;
        for (const KindPrefix& k : KIND_PREFIXES) {
            if (StartsWith(kindEntry, k.text)) {
                kind = &k;
                break;
            }
        }
        if (!kind)
            break;
        OptionRowDef row;
        row.tab = tab;
        row.kind = kind->kind;
        row.caption = entry;
        // "#3000123" gives 3000123; a '#' without a digit behind it leaves the id at 0.
        if (!entry.empty() && entry[0] == u'#') {
            size_t at = 1;
            row.captionTextId = static_cast<uint32_t>(Decimal(entry, at));
        }
        row.key = KeyOf(kindEntry);
        if (row.kind == OptionRowKind::Slider) {
            const std::u16string range = Bracketed(kindEntry);
            size_t at = 0;
            // "[0-255]" gives 0, steps over the '-', then gives 255. Without brackets both ends
            // are 0.
            row.sliderMin = Decimal(range, at);
            if (at < range.size() && range[at] == u'-')
                ++at;
            row.sliderMax = Decimal(range, at);
        } else if (row.kind == OptionRowKind::Radio && kindEntry.find(u'[') != std::u16string::npos) {
            // Without a bracket the row offers nothing: no button with an empty text to pick.
            const std::u16string choices = Bracketed(kindEntry);
            size_t start = 0;
            // "Low||High" gives three choices, the middle one empty. Text behind the twelfth
            // choice is dropped.
            while (row.choices.size() < OptionsSectionLayout::MAX_CHOICES) {
                const size_t bar = choices.find(u'|', start);
                row.choices.push_back(choices.substr(start, bar == std::u16string::npos ? bar : bar - start));
                if (bar == std::u16string::npos)
                    break;
                start = bar + 1;
            }
        }
        // The cursor moves on before the filter below, so a row with an unknown key is left out
        // without ending the parse.
        i += 2;
        const bool kept = row.kind == OptionRowKind::CheckBox ? IsBoolOption(row.key)
                          : row.kind == OptionRowKind::Color || row.kind == OptionRowKind::Hue
                              ? IsColorOption(row.key)
                              : true;
        if (kept)
            layout.rows.push_back(std::move(row));
    }
    return layout;
}
