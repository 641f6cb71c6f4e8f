/*
 * Answers questions about spells by number, reads which spells a spellbook holds, and sends the
 * requests to cast a spell or open a book. startup() must run first: it copies the constant rows
 * into state().rows, which the name, reagent, words, count and index lookups search, and derives
 * the rune texts. Circle, icon, text number, mana, skill and tithing are instead worked out from
 * the spell number, mostly through KindOf, and need no startup.
 * ClientFeatureFlags::ItemPropertiesOn() decides both where a book's spells are read from and
 * which message form CastSpell sends.
 */
#include "windows/SpellTable.h"

#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "world/ContainerObj.h"
#include "world/FeatureFlags.h"

#include <cstdio>

namespace spelltable_detail {

// One constant row, copied into the lookup table by startup(). Reagents are separated by line
// breaks and words by single spaces, which Initials depends on; the rows from 201 to 210 have no
// reagents.
struct SpellRow {
    int32_t id;
    SpellInfo info;
};

// The words of power are this client's own; the kind-3 phrases are two longer words each.
constexpr SpellRow ROWS[] = {
    {1, {"Clumsy", "Bloodmoss\nNightshade", "Kem Eth"}},
    {2, {"Create Food", "Bloodmoss", "Mun Umb"}},
    {3, {"Feeblemind", "Nightshade", "Arn Ris"}},
    {4, {"Heal", "Black Pearl\nSulfurous Ash", "Sar Bel"}},
    {5, {"Magic Arrow", "Sulfurous Ash", "Nar Cor"}},
    {6, {"Night Sight", "Black Pearl\nMandrake Root\nSpiders' Silk\nSulfurous Ash", "Hes Cor"}},
    {7, {"Reactive Armor", "Spiders' Silk", "Hes Umb"}},
    {8, {"Weaken", "Garlic", "Bel Hes"}},
    {9, {"Agility", "Bloodmoss\nMandrake Root", "Jor Nar"}},
    {10, {"Cunning", "Bloodmoss\nMandrake Root", "Jor Ris"}},
    {11, {"Cure", "Black Pearl\nNightshade", "Sar Umb"}},
    {12, {"Harm", "Black Pearl", "Ris Wyr"}},
    {13, {"Magic Trap", "Garlic\nGinseng\nSpiders' Silk\nSulfurous Ash", "Tul Gar"}},
    {14, {"Magic Untrap", "Bloodmoss\nGarlic\nNightshade\nSulfurous Ash", "Sar Dov"}},
    {15, {"Protection", "Bloodmoss\nMandrake Root", "Wyr Yth"}},
    {16, {"Strength", "Garlic\nGinseng\nNightshade\nSulfurous Ash", "Jor Quo"}},
    {17, {"Bless", "Spiders' Silk", "Tul Cor"}},
    {18, {"Fireball", "Garlic\nGinseng\nSpiders' Silk", "Fel Yth"}},
    {19, {"Magic Lock", "Sulfurous Ash\nBloodmoss\nGarlic", "Bel Ves"}},
    {20, {"Poison", "Garlic\nNightshade\nSulfurous Ash", "Cor Yth"}},
    {21, {"Telekinesis", "Black Pearl\nBloodmoss\nGarlic\nSpiders' Silk", "Tul Pel"}},
    {22, {"Teleport", "Black Pearl", "Pel Wyr"}},
    {23, {"Unlock", "Garlic\nNightshade\nSulfurous Ash", "Xal Wyr"}},
    {24, {"Wall of Stone", "Black Pearl\nGarlic\nGinseng", "Mun Cul"}},
    {25, {"Arch Cure", "Black Pearl\nBloodmoss\nGarlic\nSpiders' Silk", "Fel Tul Dru"}},
    {26, {"Arch Protection", "Garlic\nGinseng\nMandrake Root\nSulfurous Ash", "Xal Hes Mun"}},
    {27, {"Curse", "Bloodmoss\nGinseng\nNightshade\nSulfurous Ash", "Mun Dov Bes"}},
    {28, {"Fire Field", "Spiders' Silk\nSulfurous Ash", "Ris Ild Cul"}},
    {29, {"Greater Heal", "Bloodmoss\nGinseng\nNightshade\nSulfurous Ash", "Ris Ild Wyr"}},
    {30, {"Lightning", "Ginseng\nNightshade", "Eth Cor Fel"}},
    {31, {"Mana Drain", "Garlic\nMandrake Root", "Hes Ath Pel"}},
    {32, {"Recall", "Bloodmoss\nNightshade\nSulfurous Ash", "Ath Eth Nar"}},
    {33, {"Blade Spirits", "Sulfurous Ash", "Bes Quo Tul"}},
    {34, {"Dispel Field", "Black Pearl\nGinseng\nSpiders' Silk\nSulfurous Ash", "Cul Bes Yth"}},
    {35, {"Incognito", "Ginseng", "Pel Umb Mun"}},
    {36, {"Magic Reflection", "Bloodmoss\nGarlic", "Cor Gar Oth"}},
    {37, {"Mind Blast", "Garlic", "Tul Bel Dru"}},
    {38, {"Paralyze", "Bloodmoss", "Ris Dru Lor"}},
    {39, {"Poison Field", "Garlic\nNightshade\nSpiders' Silk\nSulfurous Ash", "Bes Gar Tul"}},
    {40, {"Summ. Creature", "Bloodmoss", "Tul Lor Pel"}},
    {41, {"Dispel", "Black Pearl\nBloodmoss\nGarlic\nSulfurous Ash", "Bes Pel Oth"}},
    {42, {"Energy Bolt", "Nightshade\nSpiders' Silk\nSulfurous Ash", "Dru Xal Kem"}},
    {43, {"Explosion", "Bloodmoss\nNightshade", "Fel Quo Ath"}},
    {44, {"Invisibility", "Mandrake Root", "Wyr Ris Dov"}},
    {45, {"Mark", "Bloodmoss\nGarlic\nNightshade", "Umb Bes Cor"}},
    {46, {"Mass Curse", "Bloodmoss\nGinseng\nMandrake Root", "Yth Hes Ris"}},
    {47, {"Paralyze Field", "Bloodmoss\nGinseng\nMandrake Root\nSulfurous Ash", "Zor Hes Arn"}},
    {48, {"Reveal", "Mandrake Root", "Lor Xal Ath"}},
    {49, {"Chain Lightning", "Nightshade\nSpiders' Silk\nSulfurous Ash", "Pel Ild Gar"}},
    {50, {"Energy Field", "Ginseng", "Lor Cor Hes"}},
    {51, {"Flame Strike", "Mandrake Root\nSulfurous Ash", "Pel Gar Kem"}},
    {52, {"Gate Travel", "Sulfurous Ash", "Cul Tul Arn"}},
    {53, {"Mana Vampire", "Bloodmoss", "Dov Umb Lor"}},
    {54, {"Mass Dispel", "Bloodmoss\nSulfurous Ash", "Dov Mun Zor"}},
    {55, {"Meteor Swarm", "Bloodmoss\nNightshade\nSpiders' Silk", "Nar Zor Umb"}},
    {56, {"Polymorph", "Garlic", "Mun Oth Xal"}},
    {57, {"Earthquake", "Garlic\nGinseng\nMandrake Root\nSpiders' Silk", "Fel Eth Ath Sar"}},
    {58, {"Energy Vortex", "Black Pearl\nSulfurous Ash", "Ves Dov Lor Eth"}},
    {59, {"Resurrection", "Spiders' Silk\nSulfurous Ash", "Zor Xal Umb Dru"}},
    {60, {"Air Elemental", "Garlic\nGinseng\nMandrake Root", "Gar Arn Bes Ath"}},
    {61, {"Summon Daemon", "Bloodmoss\nSpiders' Silk\nSulfurous Ash", "Hes Yth Sar Kem"}},
    {62, {"Earth Elemental", "Bloodmoss\nMandrake Root\nSpiders' Silk\nSulfurous Ash", "Bel Dov Xal Lor"}},
    {63, {"Fire Elemental", "Black Pearl\nBloodmoss\nGarlic\nMandrake Root", "Ris Eth Quo Ath"}},
    {64, {"Water Elemental", "Black Pearl", "Fel Eth Pel Tul"}},
    {101, {"Animate Dead", "Batwing\nNox Crystal\nPig Iron", "Kem Ves"}},
    {102, {"Blood Oath", "Daemon Blood", "Cul Ris"}},
    {103, {"Corpse Skin", "Batwing", "Gar Ild"}},
    {104, {"Curse Weapon", "Pig Iron", "Quo Oth"}},
    {105, {"Evil Omen", "Nox Crystal", "Ris Ath"}},
    {106, {"Horrific Beast", "Daemon Blood\nGrave Dust\nPig Iron", "Kem Tul"}},
    {107, {"Lich Form", "Nox Crystal\nDaemon Blood\nGrave Dust", "Ild Oth"}},
    {108, {"Mind Rot", "Daemon Blood\nPig Iron", "Quo Ris Zor"}},
    {109, {"Pain Spike", "Daemon Blood\nPig Iron", "Wyr Quo Cul Dov"}},
    {110, {"Poison Strike", "Nox Crystal", "Arn Oth Eth Nar"}},
    {111, {"Strangle", "Nox Crystal", "Oth Kem Cor Ves"}},
    {112, {"Summon Familiar", "Daemon Blood", "Cor Gar Ves Jor"}},
    {113, {"Vampiric Embrace", "Grave Dust", "Wyr Umb Ves Lor"}},
    {114, {"Vengeful Spirit", "Batwing\nDaemon Blood\nNox Crystal", "Cul Eth Oth Hes"}},
    {115, {"Wither", "Nox Crystal", "Fel Ves Arn Hes"}},
    {116, {"Wraith Form", "Grave Dust", "Quo Mun Kem Nar"}},
    {201, {"Cleanse by Fire", "", "Ferovan Ushtael"}},
    {202, {"Close Wounds", "", "Morelin Qathar"}},
    {203, {"Consecrate Weapon", "", "Velasti Domoren"}},
    {204, {"Dispel Evil", "", "Ushari Belteno"}},
    {205, {"Divine Fury", "", "Corvane Ithelas"}},
    {206, {"Enemy of One", "", "Tharemo Quelios"}},
    {207, {"Holy Light", "", "Lumareth Osvine"}},
    {208, {"Noble Sacrifice", "", "Sederan Kalvoth"}},
    {209, {"Remove Curse", "", "Ithmoren Vasque"}},
    {210, {"Sacred Journey", "", "Orvelan Teshari"}},
};
// Stops the build when a row is added or removed without changing ROW_COUNT; the rows are 64 + 16
// + 10 = 90.
static_assert(sizeof(ROWS) / sizeof(ROWS[0]) == SpellTable::ROW_COUNT);

// Returned by the name, reagent and words lookups for an unknown number, so their callers get
// printable text and never null.
constexpr const char* BAD_SPELL = "Bad Spell";

// Indexed by circle - 1, because all eight spells of a kind-1 circle cost the same.
constexpr int KIND1_MANA[8] = {4, 6, 9, 11, 14, 20, 40, 50};
// The kind-2 and kind-3 tables have one entry per spell, indexed by its number less the first of
// its range: 101 is entry 0 and 116 is entry 15. Widening a range in KindOf without growing these
// tables would read past their ends.
constexpr int KIND2_MANA[16] = {23, 13, 11, 7, 11, 11, 23, 17, 5, 17, 29, 17, 23, 41, 23, 17};
constexpr int KIND3_MANA[10] = {10, 10, 10, 10, 15, 20, 10, 20, 20, 10};
constexpr int KIND2_SKILL[16] = {40, 20, 20, 0, 20, 40, 70, 30, 20, 50, 65, 30, 99, 80, 60, 20};
constexpr int KIND3_SKILL[10] = {5, 0, 15, 35, 25, 45, 55, 65, 5, 15};

// The spellbook kind whose id range holds the spell, 0 for none.
int KindOf(int32_t spell)
{
    if (spell >= 1 && spell <= 64)
        return 1;
    if (spell >= 101 && spell <= 116)
        return 2;
    if (spell >= 201 && spell <= 210)
        return 3;
    return 0;
}

// Returns null for a number without a row, and for every number before startup(). The pointer
// refers to the stored entry and lasts until startup() clears the rows.
const SpellInfo* Find(int32_t spell)
{
    const auto& rows = SpellTable::state().rows;
    const auto it = rows.find(spell);
    return it == rows.end() ? nullptr : &it->second;
}

// Takes the first letter of each word and puts one space between them: "Kem Eth" gives "K E".
// Repeated or leading spaces add nothing, and an empty text gives an empty result.
std::string Initials(const char* words)
{
    std::string out;
    bool start = true;
    for (const char* p = words; *p; ++p) {
        if (*p == ' ') {
            start = true;
        } else if (start) {
            if (!out.empty())
                out += ' ';
            out += *p;
            start = false;
        }
    }
    return out;
}

} // namespace spelltable_detail

namespace SpellTable {

State& state()
{
    static State s;
    return s;
}

void startup()
{
    State& s = state();
    // emplace leaves an existing key alone, so the rows are cleared to let a repeated call rebuild
    // them.
    s.rows.clear();
    for (const spelltable_detail::SpellRow& row : spelltable_detail::ROWS) {
        s.rows.emplace(row.id, row.info);
        // Rune texts exist for kind 1 alone. The array is indexed by the spell number itself, so
        // this test also keeps 101 and above out of it.
        if (row.id >= 1 && row.id <= 64)
            s.runeText[row.id] = spelltable_detail::Initials(row.info.words);
    }
}

} // namespace SpellTable

// The text is a string literal from the constant rows, so the pointer stays valid even after the
// table is rebuilt.
const char* GetSpellName(int32_t spell)
{
    const SpellInfo* info = spelltable_detail::Find(spell);
    return info ? info->name : spelltable_detail::BAD_SPELL;
}

const char* GetSpellReagents(int32_t spell)
{
    const SpellInfo* info = spelltable_detail::Find(spell);
    return info ? info->reagents : spelltable_detail::BAD_SPELL;
}

const char* GetSpellWords(int32_t spell)
{
    const SpellInfo* info = spelltable_detail::Find(spell);
    return info ? info->words : spelltable_detail::BAD_SPELL;
}

// An unknown spell gives an empty text here, not "Bad Spell" as in GetSpellWords. The pointer
// belongs to the stored string, so it should not be kept across a startup() call.
const char* SpellRuneText(int32_t spell)
{
    return spell >= 1 && spell <= 64 ? SpellTable::state().runeText[spell].c_str() : "";
}

int GetSpellCount()
{
    return static_cast<int>(SpellTable::state().rows.size());
}

// Pairs with GetSpellCount to walk all spells: n runs from 0 to count - 1 in the container's own
// order. Outside that range the result is 0, which no row uses as its number.
int32_t GetSpellIdByIndex(int n)
{
    const auto& rows = SpellTable::state().rows;
    if (n < 0 || n >= static_cast<int>(rows.size()))
        return 0;
    auto it = rows.begin();
    std::advance(it, n);
    return it->first;
}

// Kinds 1 and 2 have eight spells to a circle and kind 3 has five. Spell 8 gives 7 / 8 + 1 = 1,
// spell 9 gives 2 and spell 64 gives 8; 116 gives 2, and 206 gives 5 / 5 + 1 = 2. An unknown
// number counts as circle 1, so the result is no proof that the spell exists.
int GetSpellCircle(int32_t spell)
{
    switch (spelltable_detail::KindOf(spell)) {
    case 1:
        return (spell - 1) / 8 + 1;
    case 2:
        return (spell - 101) / 8 + 1;
    case 3:
        return (spell - 201) / 5 + 1;
    default:
        return 1;
    }
}

// Each kind has its own unbroken run of art numbers: 1-64 map to 2240-2303, 101-116 to 20480-20495
// and 201-210 to 20736-20745. 0 means the spell has no icon.
int GetSpellIconArt(int32_t spell)
{
    switch (spelltable_detail::KindOf(spell)) {
    case 1:
        return spell + 2239;
    case 2:
        return spell + 20379;
    case 3:
        return spell + 20535;
    default:
        return 0;
    }
}

// The offsets differ because each kind's names start elsewhere in the text list: spell 1 gives
// 3002011, 101 gives 1060509 and 201 gives 1060585. 0 stands for an unknown spell.
uint32_t GetSpellNameTextId(int32_t spell)
{
    switch (spelltable_detail::KindOf(spell)) {
    case 1:
        return static_cast<uint32_t>(spell + 3002010);
    case 2:
        return static_cast<uint32_t>(spell + 1060408);
    case 3:
        return static_cast<uint32_t>(spell + 1060384);
    default:
        return 0;
    }
}

// One offset serves every kind, so 1 gives 1061290 and 201 gives 1061490. The number is not
// checked: an unknown spell still yields a non-zero result, unlike GetSpellNameTextId.
uint32_t GetSpellTooltipTextId(int32_t spell)
{
    return static_cast<uint32_t>(spell) + 1061289u;
}

int GetSpellManaCost(int32_t spell)
{
    switch (spelltable_detail::KindOf(spell)) {
    case 1:
        // Spell 25 is in circle 4, so it costs KIND1_MANA[3] = 11. KindOf has already limited the
        // number to 1-64, which keeps the circle within 1-8.
        return spelltable_detail::KIND1_MANA[GetSpellCircle(spell) - 1];
    case 2:
        return spelltable_detail::KIND2_MANA[spell - 101];
    case 3:
        return spelltable_detail::KIND3_MANA[spell - 201];
    default:
        return 0;
    }
}

// Kind 1 has no table and falls to the default, so 0 means either a kind-1 spell or an unknown
// one. Spell 113 reads entry 12, which is 99.
int GetSpellMinSkill(int32_t spell)
{
    switch (spelltable_detail::KindOf(spell)) {
    case 2:
        return spelltable_detail::KIND2_SKILL[spell - 101];
    case 3:
        return spelltable_detail::KIND3_SKILL[spell - 201];
    default:
        return 0;
    }
}

// Kind 3 alone has this cost: 10 for each spell except 208 and 210, and 0 for the other kinds.
int GetSpellTithingCost(int32_t spell)
{
    if (spelltable_detail::KindOf(spell) != 3)
        return 0;
    if (spell == 208)
        return 30;
    if (spell == 210)
        return 15;
    return 10;
}

// One page per circle, in step with GetSpellCircle: eight for kind 1 and two for kinds 2 and 3.
// Any other kind also gets 2, so the kind must be checked beforehand.
int GetSpellbookIndexPages(int kind)
{
    return kind == 1 ? 8 : 2;
}

// Maps a book's graphic to the same kind numbers that KindOf and RequestOpenSpellbook use; two
// graphics share kind 1, and 0 means the graphic is no known spellbook.
int GetSpellbookType(uint16_t graphic)
{
    switch (graphic) {
    case 3643:
    case 3834:
        return 1;
    case 8787:
        return 2;
    case 8786:
        return 3;
    default:
        return 0;
    }
}

int GetBookSpellCount(const CSpellbookObj* book)
{
    if (!book)
        return 0;
    // GetBookSpellAt tests the same flag, so a count and the indexes taken from it must be used
    // under one setting; the two sources need not agree.
    if (ClientFeatureFlags::ItemPropertiesOn())
        return static_cast<int>(book->spellContent.size());
    return book->GetItemCount();
}

// Spells are numbered from 0. A missing book, a negative index or one past the end gives -1, which
// is no spell number.
int32_t GetBookSpellAt(const CSpellbookObj* book, int index)
{
    if (!book || index < 0)
        return -1;
    if (ClientFeatureFlags::ItemPropertiesOn())
        return index < static_cast<int>(book->spellContent.size())
                   ? static_cast<int32_t>(book->spellContent[static_cast<size_t>(index)])
                   : -1;
    // Without item properties each spell is an item in the book's linked list, and its amount
    // field carries the spell number. The walk stops at the end of the list, so an index that is
    // too large finds null.
    const CObj* item = book->contents;
    for (int i = 0; item && i < index; ++i)
        item = item->nextObj;
    return item ? static_cast<int32_t>(item->amount) : -1;
}

// Goes through the two functions above, so it works for both ways a book stores its spells; a null
// book counts 0 and gives false.
bool BookHoldsSpell(const CSpellbookObj* book, int32_t spell)
{
    const int count = GetBookSpellCount(book);
    for (int i = 0; i < count; ++i)
        if (GetBookSpellAt(book, i) == spell)
            return true;
    return false;
}

// Sends the request without checking the spell number or waiting for an answer. A bookSerial of 0
// means the cast names no book, and each message form has its own way to say so.
void CastSpell(int32_t spell, uint32_t bookSerial, bool remember)
{
    PacketBuffer buffer(64);
    if (ClientFeatureFlags::ItemPropertiesOn()) {
        BuildExtendedCommand(buffer, 0x1C);
        // The short before the spell tells the two layouts apart: 1 is followed by the book's
        // serial and then the spell, 2 by the spell alone.
        if (bookSerial != 0) {
            PutShort(buffer, 1);
            PutLong(buffer, bookSerial);
        } else {
            PutShort(buffer, 2);
        }
        PutShort(buffer, static_cast<uint16_t>(spell));
    } else {
        // Two 32-bit numbers take at most 11 characters each, so with the space and the terminator
        // 24 bytes are enough.
        char text[32];
        if (bookSerial != 0) {
            // Spell 4 from book 0x40000010 gives "4 1073741840". The serial is printed as a signed
            // number, so one with its top bit set appears negative.
            std::snprintf(text, sizeof text, "%d %d", spell, static_cast<int>(bookSerial));
            BuildTextCommand(buffer, 0x27, std::string(text));
        } else {
            // Without a book the text holds just the spell, and the command number changes from
            // 0x27 to 0x56 to match.
            std::snprintf(text, sizeof text, "%d", spell);
            BuildTextCommand(buffer, 0x56, std::string(text));
        }
    }
    SendPacket(buffer);
    // With remember false the earlier spell stays the one LastSpell() returns.
    if (remember)
        SpellTable::state().lastSpell = spell;
}

int32_t LastSpell()
{
    return SpellTable::state().lastSpell;
}

void RequestOpenSpellbook(int kind)
{
    if (kind < 1 || kind > 3)
        return;
    // The range check above keeps kind to a single digit, so adding it to '0' gives its character:
    // kind 2 sends "2". The second element ends the string.
    const char text[2] = {static_cast<char>('0' + kind), 0};
    PacketBuffer buffer(16);
    BuildTextCommand(buffer, 0x43, std::string(text));
    SendPacket(buffer);
}
