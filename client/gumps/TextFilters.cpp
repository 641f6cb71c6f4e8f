#include "gumps/TextFilters.h"

#include "config/PlayerFiles.h"
#include "core/UnicodeUtils.h"

#include <algorithm>

namespace {

constexpr char REPLACEMENTS[] = "!@#$%&*";
constexpr size_t WORK_UNITS = 8192;

} // namespace

void FilterObsceneTextUnicode(std::u16string& text)
{
    for (const std::u16string& word : WordLists::state().ObsceneWords) {
        // An empty word would match everywhere and never move the search on.
        if (word.empty())
            continue;
        size_t from = 0;
        while (from < text.size()) {
            const int at = UnicodeFindNoCase(word.c_str(), text.c_str() + from);
            if (at < 0)
                break;
            const size_t start = from + static_cast<size_t>(at);
            // A NUL inside the text ends what the search sees; the match never runs past it.
            const size_t end = std::min(text.size(), start + word.size());
            for (size_t i = start; i < end; ++i)
                text[i] = static_cast<char16_t>(REPLACEMENTS[text[i] % 7]);
            from = end;
        }
    }
}

void FilterObsceneText(std::string& text)
{
    const size_t n = std::min(text.size(), WORK_UNITS - 1);
    std::u16string wide(n, u'\0');
    for (size_t i = 0; i < n; ++i)
        wide[i] = static_cast<unsigned char>(text[i]);
    FilterObsceneTextUnicode(wide);
    for (size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>(wide[i] & 0xFF);
}
