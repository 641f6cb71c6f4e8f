/*
 * Sorts body ids into animation classes and answers yes-or-no questions about how a body is
 * animated. InitBodyAnimClasses expands the range lists into one shared array, which StoredClass
 * reads with a bounds check; the class predicates build on that, so they need the array filled
 * first. The other predicates compare the id with fixed numbers and work without it, and one of
 * them also asks a client feature flag.
 */
#include "render/BodyTables.h"

#include "world/FeatureFlags.h"

#include <initializer_list>
#include <utility>

namespace {

using BodyRanges = std::initializer_list<std::pair<int, int>>;

// Both ends count, so a single body is written as {24, 24}. The scan is linear and needs no
// sorting; an empty list gives false.
bool BodyInRanges(int body, BodyRanges ranges)
{
    for (const auto& r : ranges)
        if (body >= r.first && body <= r.second)
            return true;
    return false;
}

// Bodies per class, as inclusive ranges.
const BodyRanges MONSTER_BODIES = {
    {1, 4},     {7, 22},    {24, 24},   {26, 26},   {28, 28},   {30, 31},   {33, 33},   {35, 36},
    {38, 51},   {53, 62},   {66, 80},   {82, 87},   {89, 94},   {96, 96},   {101, 104}, {106, 113},
    {123, 126}, {128, 131}, {135, 143}, {146, 149}, {152, 155}, {157, 166}, {168, 168}, {172, 176},
    {180, 182}, {189, 189}, {206, 206}, {215, 215}, {300, 319}, {574, 574}, {746, 749}, {752, 758},
    {763, 790}, {792, 792}, {795, 798}, {804, 808}, {998, 999},
};
const BodyRanges NINE_ACTION_BODIES = {{144, 145}, {150, 151}};
const BodyRanges ANIMAL_BODIES = {
    {5, 6},     {23, 23},   {25, 25},   {27, 27},   {29, 29},   {34, 34},   {37, 37},   {52, 52},
    {63, 65},   {81, 81},   {88, 88},   {97, 100},  {114, 122}, {127, 127}, {132, 134}, {167, 167},
    {170, 171}, {177, 179}, {187, 188}, {190, 195}, {200, 205}, {207, 214}, {216, 221}, {223, 223},
    {225, 226}, {228, 228}, {231, 234}, {237, 238}, {290, 292}, {791, 791}, {793, 794}, {799, 799},
};
const BodyRanges PEOPLE_BODIES = {{183, 186}, {400, 403}, {744, 745}, {750, 751},
                                  {987, 988}, {990, 991}, {994, 994}};
// Unlisted bodies also read as PEOPLE_OTHER through GetBodyAnimClass, yet listing one here still
// matters: BodyHasAction12 goes by the stored class, so it accepts 404 but not the unlisted 420.
const BodyRanges PEOPLE_OTHER_BODIES = {
    {404, 419},   {430, 431},   {434, 435},   {447, 449},   {455, 455},   {465, 466},   {468, 469},
    {476, 477},   {479, 486},   {490, 490},   {492, 492},   {500, 505},   {521, 521},   {523, 523},
    {525, 525},   {527, 531},   {538, 538},   {540, 546},   {548, 550},   {554, 557},   {560, 565},
    {576, 582},   {584, 604},   {611, 631},   {633, 633},   {635, 639},   {643, 646},   {648, 649},
    {651, 651},   {653, 672},   {674, 683},   {687, 688},   {690, 703},   {710, 710},   {712, 713},
    {715, 716},   {720, 736},   {740, 740},   {742, 743},   {759, 762},   {800, 803},   {820, 820},
    {824, 828},   {846, 846},   {848, 848},   {900, 906},   {909, 913},   {921, 939},   {971, 973},
    {980, 985},   {992, 993},   {1404, 1419}, {1430, 1431}, {1434, 1435}, {1447, 1449}, {1455, 1455},
    {1465, 1466}, {1468, 1469}, {1476, 1477}, {1479, 1486}, {1490, 1490}, {1492, 1492}, {1521, 1521},
    {1523, 1523}, {1525, 1525}, {1527, 1531}, {1538, 1538}, {1540, 1540}, {1542, 1546}, {1548, 1550},
    {1554, 1557}, {1560, 1565}, {1672, 1672}, {1674, 1688}, {1690, 1703}, {1710, 1710}, {1712, 1713},
    {1715, 1716}, {1720, 1736}, {1740, 1740}, {1742, 1743}, {1759, 1759}, {1761, 1762}, {1900, 1903},
    {1909, 1913}, {1921, 1929}, {1971, 1971}, {1973, 1973},
};

} // namespace

// Zero is a real class, MONSTER, so the entries need -1 to tell an unset body from a monster.
BodyTables::State::State()
{
    for (int32_t& c : classes)
        c = -1;
}

BodyTables::State& BodyTables::state()
{
    static State s;
    return s;
}

// Writes only the listed bodies and leaves the rest at -1. Lists are applied in order, so a body
// named in two of them would end up with the class of the later one.
void BodyTables::InitBodyAnimClasses()
{
    State& s = state();
    const std::pair<int, const BodyRanges*> lists[] = {
        {MONSTER, &MONSTER_BODIES},  {NINE_ACTION, &NINE_ACTION_BODIES}, {ANIMAL, &ANIMAL_BODIES},
        {PEOPLE, &PEOPLE_BODIES},    {PEOPLE_OTHER, &PEOPLE_OTHER_BODIES},
    };
    // The b < BODIES test keeps a range that runs past the table from writing outside it.
    for (const auto& [cls, ranges] : lists)
        for (const auto& r : *ranges)
            for (int b = r.first; b <= r.second && b < BODIES; ++b)
                s.classes[b] = cls;
}

int BodyTables::StoredClass(int body)
{
    return body >= 0 && body < BODIES ? state().classes[body] : -1;
}

// Hides the difference between an unset body and a listed PEOPLE_OTHER one; callers that need to
// tell them apart use StoredClass.
int BodyTables::GetBodyAnimClass(int body)
{
    const int c = StoredClass(body);
    return c < 0 ? PEOPLE_OTHER : c;
}

bool IsPeopleBody(int body)
{
    return BodyTables::StoredClass(body) == BodyTables::PEOPLE;
}

bool IsAnimalBody(int body)
{
    return BodyTables::StoredClass(body) == BodyTables::ANIMAL;
}

// Every id below 400 counts as large whatever its class, including PEOPLE bodies such as 183 and
// negative ids. From 400 up the stored class decides: 574 is a MONSTER and so large, 400 is PEOPLE
// and is not.
bool IsLargeBody(int body)
{
    const int c = BodyTables::StoredClass(body);
    return body < 400 || c == BodyTables::MONSTER || c == BodyTables::ANIMAL;
}

// Both people classes qualify as a whole; from the other classes only the listed bodies do.
bool BodyHasAction12(int body)
{
    const int c = BodyTables::StoredClass(body);
    if (c == BodyTables::PEOPLE || c == BodyTables::PEOPLE_OTHER)
        return true;
    return BodyInRanges(body, {{4, 4}, {8, 10}, {12, 16}, {24, 24}, {29, 29}, {59, 61}, {72, 72}, {85, 85},
                               {574, 574}});
}

// Each body listed here is in ANIMAL_BODIES, so this answer departs from the stored class and has
// to be asked separately.
bool BodyUsesMonsterLayout(int body)
{
    return BodyInRanges(body, {{5, 6},
                               {23, 23},
                               {25, 25},
                               {27, 27},
                               {29, 29},
                               {34, 34},
                               {37, 37},
                               {52, 52},
                               {63, 65},
                               {81, 81},
                               {88, 88},
                               {97, 100},
                               {127, 127},
                               {133, 134}});
}

// The reverse case: both bodies are stored as MONSTER.
bool BodyUsesAnimalLayout(int body)
{
    return body == 206 || body == 215;
}

bool BodyMovesWithAction19(int body)
{
    // Body 46 is settled here and is not in the ranges below, so its answer follows the feature
    // flag at the time of the call.
    if (body == 46)
        return !ClientFeatureFlags::HasAnimSet(1);
    return BodyInRanges(body, {{4, 6},
                               {9, 10},
                               {12, 12},
                               {30, 30},
                               {38, 40},
                               {43, 43},
                               {49, 49},
                               {59, 62},
                               {67, 67},
                               {73, 73},
                               {102, 102},
                               {104, 104},
                               {106, 106},
                               {130, 130},
                               {317, 317},
                               {753, 755},
                               {758, 758}});
}

bool BodyIdlesWithAction8(int body)
{
    return BodyInRanges(body, {{13, 13}, {15, 16}, {158, 160}, {162, 162}, {164, 164}});
}

// Body 46 qualifies here whatever the feature flag says, unlike in BodyMovesWithAction19.
bool BodyMapsAction21To10(int body)
{
    return BodyInRanges(body, {{12, 12}, {46, 46}, {49, 49}, {59, 62}, {103, 104}, {106, 106}});
}

bool BodyRemapsActions7To19(int body)
{
    return body == 22 || body == 68 || body == 69;
}

// Shares no body with BodyRemapsActions7To19, so at most one of the two remaps applies to a body.
bool BodyRemapsActions10To16(int body)
{
    return body == 8 || body == 66 || body == 129;
}

bool BodyStands4As5(int body)
{
    return body == 782 || body == 806;
}
