// The editions of the client the edition file "verinfo" can name, each with its distribution
// code. Two identifiers are longer forms of two others; the list keeps every longer form ahead of
// the identifier it begins with, so a reader that takes the first identifier a line begins with
// reads a longer form with its own pattern.
#pragma once

#include <cstddef>

struct Edition {
    const char* identifier;
    int code;
};

constexpr size_t EDITION_COUNT = 9;
// In test order; the codes run from 9 down to 1.
inline constexpr Edition EDITION_LIST[EDITION_COUNT] = {
    {"VTO_Collector_FanEvent", 9},
    {"VTO_Collector", 8},
    {"VTO_Retail_FanEvent", 7},
    {"VTO_Retail", 6},
    {"VTO_Download", 5},
    {"VTO_Bundle", 4},
    {"VTO_Trial", 3},
    {"VTO_Press", 2},
    {"VTO_Beta", 1},
};
