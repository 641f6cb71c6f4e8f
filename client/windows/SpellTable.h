// The client's fixed knowledge of spells: for every spell id its name, reagents and words of power,
// and the small rules keyed by id (circle, costs, minimum skill, icon art, localized text ids); the
// spellbook kind of an item graphic and the spells one spellbook object holds; and the cast and
// open-spellbook requests. Spell ids come in three ranges, one per spellbook kind: 1-64 (kind 1,
// eight circles of eight), 101-116 (kind 2, two circles of eight) and 201-210 (kind 3, two circles
// of five). Every rule takes any 32-bit id; an id without a row answers the "no spell" values.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CObj;
class CSpellbookObj;
class PacketReader;

struct SpellInfo {
    const char* name;
    // Reagent names ended from each other by "\n"; empty for kind 3.
    const char* reagents;
    // Two to four words separated by single blanks.
    const char* words;
};

namespace SpellTable {

constexpr int ROW_COUNT = 90;

struct State {
    // Filled once at start-up; ascending id order is the order every walk of it follows.
    std::map<int32_t, SpellInfo> rows;
    // The rune text of each kind-1 spell (index 1-64): the initials of its words.
    std::string runeText[65];
    // The last spell cast with the remember flag; 0 matches no spell.
    int32_t lastSpell = 0;
};
State& state();

// Fills the table (again after a reset); the shell calls it once at start-up.
void startup();

} // namespace SpellTable

// The record's texts, or "Bad Spell" for an id without a row.
const char* GetSpellName(int32_t spell);
const char* GetSpellReagents(int32_t spell);
const char* GetSpellWords(int32_t spell);
// The kind-1 rune text, or the empty text for any other id.
const char* SpellRuneText(int32_t spell);
int GetSpellCount();
// The n-th id in ascending order; 0 outside 0..count-1.
int32_t GetSpellIdByIndex(int n);

int GetSpellCircle(int32_t spell);
int GetSpellIconArt(int32_t spell);
uint32_t GetSpellNameTextId(int32_t spell);
uint32_t GetSpellTooltipTextId(int32_t spell);
int GetSpellManaCost(int32_t spell);
int GetSpellMinSkill(int32_t spell);
int GetSpellTithingCost(int32_t spell);
// Index pages of a spellbook window of a kind: 8 for kind 1, 2 otherwise.
int GetSpellbookIndexPages(int kind);
// The spellbook kind of an item graphic (1, 2, 3), 0 when it is no spellbook.
int GetSpellbookType(uint16_t graphic);

// The spells of a book, from the content message or from its container items (one item per
// spell, its amount the id), whichever the server's message forms use.
int GetBookSpellCount(const CSpellbookObj* book);
// -1 past the end.
int32_t GetBookSpellAt(const CSpellbookObj* book, int index);
bool BookHoldsSpell(const CSpellbookObj* book, int32_t spell);

// Sends the cast request; `remember` keeps the spell for the next spellbook's opening page.
void CastSpell(int32_t spell, uint32_t bookSerial, bool remember);
int32_t LastSpell();
// Kinds 1-3 ask the server to open the player's spellbook of that kind; other kinds send nothing.
void RequestOpenSpellbook(int kind);
