// The weapon special abilities: which two (a primary and a secondary, numbered 1-13) the weapon in
// the player's hands has, the one the player has armed, and the message that tells the server
// when the player arms or disarms one. The weapon and the armed ability are program-wide and
// outlive every window; the ability book and the ability icons show them.
#pragma once

#include <cstdint>
#include <vector>

namespace WeaponAbilities {

constexpr int ABILITY_COUNT = 13;
// The bare-hands pair, and the abilities of any weapon the tables do not list.
constexpr int DEFAULT_PRIMARY = 5;
constexpr int DEFAULT_SECONDARY = 11;
// The typed command's sub-command that arms an ability.
constexpr uint16_t ARM_SUB_COMMAND = 0x19;
// The weapon is the player's one-handed item, else the two-handed one.
constexpr int LAYER_ONE_HANDED = 1;
constexpr int LAYER_TWO_HANDED = 2;

struct State {
    uint16_t weaponGraphic = 0;
    int activeAbility = 0;
};
State& state();

// Forgets the weapon and the armed ability (login, tests).
void Reset();

} // namespace WeaponAbilities

// "Invalid" for a number outside 1-13.
const char* GetAbilityName(int ability);
// The icon art, icon tooltip and ability-page tooltip of an ability; numbers outside 1-13 give
// ability 1's icon and tooltip (the page tooltip follows the number as it is).
int GetAbilityIconArt(int ability);
uint32_t GetAbilityIconTextId(int ability);
uint32_t GetAbilityPageTextId(int ability);
// The weapon graphics shown on an ability's pages, in order; 0 stands for bare hands.
const std::vector<uint16_t>& GetAbilityWeapons(int ability);
int GetPrimaryAbilityOf(uint16_t graphic);
int GetSecondaryAbilityOf(uint16_t graphic);
// The current weapon's abilities.
int GetPrimaryAbility();
int GetSecondaryAbility();
int GetActiveAbility();

// Follows the player's one-handed weapon, else the two-handed one; a change refreshes the ability
// book and icons. Run on every world step.
void UpdateWeaponAbilities();
// Arms an ability, or disarms it when it is the armed one, and tells the server; a number outside
// 1-13 does nothing.
void SetActiveAbility(int ability);
// The server disarmed the ability: no message goes back.
void ClearActiveAbility();
// Every open ability book redraws and every ability icon repaints.
void RefreshAbilityWindows();
