/*
 * Maps the weapon in the player's hands to its two special abilities and keeps track of the armed
 * one. UpdateWeaponAbilities copies the weapon's graphic into the shared State, and the primary
 * and secondary getters look that graphic up in two run tables each time they are asked.
 * SetActiveAbility toggles the armed number and sends it, while ClearActiveAbility only drops it.
 * Each of these changes ends in RefreshAbilityWindows, so the open icons follow the State. Names,
 * icon art and text ids are computed from the ability number alone.
 */
#include "windows/WeaponAbilities.h"

#include "gumps/GumpManager.h"
#include "net/PacketBuffer.h"
#include "net/TypedCommand.h"
#include "windows/IconGump.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

namespace weaponabilities_detail {

// One run of weapon graphics (from..to, inclusive) and the ability they carry.
struct GraphicRun {
    uint16_t from, to;
    uint8_t ability;
};

// Grouped by ability, not by graphic, and the runs do not overlap; keep it so, because the first
// match wins. Ability 5 has no run here since it is the fallback: a weapon left out of the table
// gets it.
constexpr GraphicRun PRIMARY[] = {
    {3907, 3908, 1},  {3936, 3939, 1},  {5039, 5040, 1},  {5047, 5048, 1},  {5120, 5121, 1},
    {5180, 5181, 1},  {9917, 9917, 1},  {9922, 9922, 1},  {9927, 9927, 1},  {9932, 9932, 1},
    {3719, 3720, 2},  {3778, 3779, 2},  {3909, 3912, 2},  {5124, 5125, 2},  {5184, 5185, 2},
    {9914, 9914, 2},  {9924, 9924, 2},  {3919, 3920, 3},  {3932, 3933, 3},  {5112, 5113, 3},
    {3713, 3714, 4},  {3913, 3914, 4},  {3934, 3935, 4},  {4020, 4021, 4},  {5049, 5050, 4},
    {5091, 5092, 4},  {5126, 5127, 4},  {5178, 5179, 4},  {9916, 9916, 4},  {9926, 9926, 4},
    {3570, 3573, 6},  {9920, 9920, 6},  {9930, 9930, 6},  {3717, 3718, 7},  {3721, 3722, 7},
    {3915, 3916, 7},  {5045, 5046, 7},  {5118, 5119, 7},  {5186, 5187, 7},  {9919, 9919, 7},
    {9921, 9921, 7},  {9923, 9923, 7},  {9929, 9929, 7},  {9931, 9931, 7},  {9933, 9933, 7},
    {3921, 3922, 8},  {5110, 5111, 8},  {5116, 5117, 10}, {3917, 3918, 11}, {5041, 5042, 11},
    {9915, 9915, 11}, {9918, 9918, 11}, {9925, 9925, 11}, {9928, 9928, 11}, {3780, 3781, 12},
    {5043, 5044, 12}, {5122, 5123, 12}, {3568, 3569, 13}, {5114, 5115, 13}, {5176, 5177, 13},
    {5182, 5183, 13},
};

// Runs differ from the primary table even for the same weapon. Graphic 3939 falls in 3936-3939
// there and gets ability 1, but the run here stops at 3937, so its secondary is the fallback 11.
constexpr GraphicRun SECONDARY[] = {
    {3934, 3935, 1},  {5118, 5119, 1},  {5039, 5040, 2},  {5114, 5115, 2},  {5126, 5127, 2},
    {3721, 3722, 3},  {3911, 3912, 3},  {3936, 3937, 3},  {5047, 5048, 3},  {5178, 5179, 3},
    {5182, 5183, 3},  {9920, 9920, 3},  {9930, 9930, 3},  {5176, 5177, 4},  {3570, 3573, 5},
    {3713, 3714, 5},  {3717, 3718, 5},  {3780, 3781, 5},  {3907, 3908, 5},  {3932, 3933, 5},
    {5110, 5111, 5},  {5124, 5125, 5},  {3719, 3720, 6},  {3913, 3914, 6},  {3917, 3918, 6},
    {5043, 5044, 6},  {5116, 5117, 6},  {9917, 9917, 6},  {9927, 9927, 6},  {3778, 3779, 8},
    {5120, 5121, 8},  {9918, 9919, 8},  {9928, 9929, 8},  {3909, 3910, 9},  {3919, 3920, 9},
    {5041, 5042, 9},  {5122, 5123, 9},  {5180, 5181, 9},  {9915, 9916, 9},  {9921, 9921, 9},
    {9925, 9926, 9},  {9931, 9931, 9},  {9922, 9923, 10}, {9932, 9933, 10}, {3921, 3922, 12},
    {4020, 4021, 12}, {5091, 5092, 12}, {5184, 5187, 12}, {3915, 3916, 13},
};

// Indexed by ability - 1, so the order is the numbering: "Disarm", the fifth, is ability 5.
const char* const NAMES[WeaponAbilities::ABILITY_COUNT] = {
    "Armor Ignore",    "Bleed Attack",  "Concussion Blow",  "Crushing Blow", "Disarm",
    "Dismount",        "Double Strike", "Infecting",        "Mortal Strike", "Moving Shot",
    "Paralyzing Blow", "Shadow Strike", "Whirlwind Attack",
};

// The lists are written out by hand and not derived from the run tables, so a change to a run may
// need one here too. Entry 0 is the empty list that numbers outside the range receive; it lets the
// function return a reference in every case, valid until the program ends.
const std::vector<uint16_t>& Weapons(int ability)
{
    static const std::vector<uint16_t> LISTS[WeaponAbilities::ABILITY_COUNT + 1] = {
        {},
        {3908, 5048, 3935, 5119, 9927, 5181, 5040, 5121, 3939, 9932},
        {3779, 5115, 3912, 3910, 5185, 9924, 5127, 5040, 3720, 5125},
        {5048, 3912, 5183, 5179, 3933, 5113, 3722, 9930, 3920},
        {5050, 3914, 3935, 3714, 5092, 5179, 5127, 5177, 9926, 4021},
        {5111, 3718, 3781, 3908, 3573, 3714, 3933, 5125, 0},
        {3918, 3914, 9927, 3573, 5044, 3720, 9930, 5117},
        {3718, 5187, 3916, 5046, 5119, 9931, 3722, 9929, 9933},
        {5111, 3779, 3922, 9928, 5121, 9929},
        {3910, 9925, 9931, 5181, 9926, 5123, 3920, 5042},
        {5117, 9932, 9933},
        {5050, 3918, 5046, 9924, 9925, 5113, 3569, 9928, 3939, 5042, 0},
        {3781, 5187, 5185, 5092, 5044, 3922, 5123, 4021},
        {5115, 5183, 3916, 5177, 3569},
    };
    // The 0 that ends lists 5 and 11 matches the default pair, which bare hands get.
    return ability >= 1 && ability <= WeaponAbilities::ABILITY_COUNT ? LISTS[ability] : LISTS[0];
}

// A linear search with both ends included. Graphic 0, meaning no weapon, lies in no run and so
// always takes the fallback.
template <size_t N> int Lookup(const GraphicRun (&runs)[N], uint16_t graphic, int fallback)
{
    for (const GraphicRun& run : runs)
        if (graphic >= run.from && graphic <= run.to)
            return run.ability;
    return fallback;
}

bool ValidAbility(int ability)
{
    return ability >= 1 && ability <= WeaponAbilities::ABILITY_COUNT;
}

} // namespace weaponabilities_detail

namespace WeaponAbilities {

State& state()
{
    static State s;
    return s;
}

// Sends nothing and repaints nothing; icons already open show the old state until their next
// refresh.
void Reset()
{
    state() = State{};
}

} // namespace WeaponAbilities

const char* GetAbilityName(int ability)
{
    return weaponabilities_detail::ValidAbility(ability) ? weaponabilities_detail::NAMES[ability - 1]
                                                         : "Invalid";
}

// Ability 1 gives 20992 and ability 13 gives 21004; an invalid number also gives 20992, so an icon
// always has a picture from this range.
int GetAbilityIconArt(int ability)
{
    return 20991 + (weaponabilities_detail::ValidAbility(ability) ? ability : 1);
}

uint32_t GetAbilityIconTextId(int ability)
{
    return 1028837u + static_cast<uint32_t>(weaponabilities_detail::ValidAbility(ability) ? ability : 1);
}

// Unlike the icon text there is no range check: the number is added as it stands, so callers must
// pass a valid one to get a valid text.
uint32_t GetAbilityPageTextId(int ability)
{
    return 1061692u + static_cast<uint32_t>(ability);
}

const std::vector<uint16_t>& GetAbilityWeapons(int ability)
{
    return weaponabilities_detail::Weapons(ability);
}

int GetPrimaryAbilityOf(uint16_t graphic)
{
    return weaponabilities_detail::Lookup(weaponabilities_detail::PRIMARY, graphic,
                                          WeaponAbilities::DEFAULT_PRIMARY);
}

int GetSecondaryAbilityOf(uint16_t graphic)
{
    return weaponabilities_detail::Lookup(weaponabilities_detail::SECONDARY, graphic,
                                          WeaponAbilities::DEFAULT_SECONDARY);
}

int GetPrimaryAbility()
{
    return GetPrimaryAbilityOf(WeaponAbilities::state().weaponGraphic);
}

int GetSecondaryAbility()
{
    return GetSecondaryAbilityOf(WeaponAbilities::state().weaponGraphic);
}

int GetActiveAbility()
{
    return WeaponAbilities::state().activeAbility;
}

// Walks the whole gump list and skips windows already closing. The IsAbilityIcon test is what
// makes the cast valid.
void RefreshAbilityWindows()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (g->closing)
            continue;
        if (g->IsAbilityIcon())
            static_cast<CAbilityIconGump*>(g)->Refresh();
    }
}

// Before there is a player the State is left alone. An item in the one-handed layer wins even if
// the two-handed layer is filled too. The armed ability is not touched when the weapon changes.
void UpdateWeaponAbilities()
{
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    if (!player)
        return;
    const CObj* weapon = player->layers[WeaponAbilities::LAYER_ONE_HANDED];
    if (!weapon)
        weapon = player->layers[WeaponAbilities::LAYER_TWO_HANDED];
    const uint16_t graphic = weapon ? weapon->graphic : 0;
    WeaponAbilities::State& s = WeaponAbilities::state();
    // Run on each step, so the unchanged case leaves early and the gump list is walked only on a
    // real change.
    if (graphic == s.weaponGraphic)
        return;
    s.weaponGraphic = graphic;
    RefreshAbilityWindows();
}

// Works as a toggle, with 0 meaning none. If 5 is armed, asking for 5 stores and sends 0, while
// asking for 7 replaces it with 7 in a single message. Passing 0 does not disarm, because the
// range check rejects it.
void SetActiveAbility(int ability)
{
    if (!weaponabilities_detail::ValidAbility(ability))
        return;
    WeaponAbilities::State& s = WeaponAbilities::state();
    s.activeAbility = s.activeAbility == ability ? 0 : ability;
    // The icons change at once, without waiting for an answer; ClearActiveAbility takes the state
    // back if the server refuses or uses it up.
    RefreshAbilityWindows();
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    PacketBuffer buffer(64);
    BuildTypedCommandArgs(buffer, player ? player->serial : 0, WeaponAbilities::ARM_SUB_COMMAND,
                          {TypedCommandArg::Integer(static_cast<uint32_t>(s.activeAbility))});
    SendPacket(buffer);
}

void ClearActiveAbility()
{
    // Set directly, since SetActiveAbility would send a message.
    WeaponAbilities::state().activeAbility = 0;
    RefreshAbilityWindows();
}
