// The contrast ratio of two 5-5-5 colours as a display shows them, for tests that hold a text
// readable on what it is drawn over.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace rendertest {

// Relative luminance of a 5-5-5 colour.
inline double Luminance(uint16_t p)
{
    const auto channel = [](int c) {
        const double v = c / 31.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((p >> 10) & 31) + 0.7152 * channel((p >> 5) & 31) + 0.0722 * channel(p & 31);
}

inline double Contrast(uint16_t a, uint16_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The `n` commonest colours of `pixels`, the commonest first: what a text stands on, or the
// colour of its strokes. The transparent colour 0 is left out when `skipTransparent` is set.
inline std::vector<uint16_t> CommonestColours(const std::vector<uint16_t>& pixels, size_t n,
                                              bool skipTransparent = false)
{
    std::map<uint16_t, int> counts;
    for (uint16_t p : pixels)
        if (p || !skipTransparent)
            ++counts[p];
    std::vector<std::pair<int, uint16_t>> byCount;
    for (const auto& [colour, count] : counts)
        byCount.emplace_back(count, colour);
    std::stable_sort(byCount.begin(), byCount.end(),
                     [](const auto& l, const auto& r) { return l.first > r.first; });
    std::vector<uint16_t> commonest;
    for (size_t i = 0; i < byCount.size() && i < n; ++i)
        commonest.push_back(byCount[i].second);
    return commonest;
}

} // namespace rendertest
