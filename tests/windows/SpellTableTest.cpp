// The spell table's rows and rules, the spells of a spellbook from either source, the cast and
// open-spellbook requests in both message forms, and the weapon abilities with their arming
// message, against the demo world with a socket that records what the client sends.
#include "windows/WindowFixture.h"

#include "windows/IconGump.h"
#include "windows/SpellTable.h"
#include "windows/WeaponAbilities.h"
#include "world/ContainerObj.h"
#include "world/FeatureFlags.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using worldtest::Msg;

constexpr uint32_t BOOK = 0x40000100;

class SpellTableTest : public WindowFixture {
protected:
    // The spell table, the abilities and the feature flags are global state that outlives a test,
    // so each test starts from known values. startup() comes before lastSpell is cleared.
    void SetUp() override
    {
        WindowFixture::SetUp();
        SpellTable::startup();
        SpellTable::state().lastSpell = 0;
        WeaponAbilities::Reset();
        ClientFeatureFlags::state().itemProperties = 0;
    }
    void TearDown() override
    {
        ClientFeatureFlags::state().itemProperties = 0;
        WeaponAbilities::Reset();
        WindowFixture::TearDown();
    }

    // Places the item one tile from the centre and returns null if no object came of it or if its
    // graphic is not a spellbook's; the cast is valid just after that check. Callers assert the
    // result before using it.
    CSpellbookObj* bookAt(uint32_t serial, int graphic = 3643)
    {
        CObjectManager::HandleMove(serial, graphic, 0, 1, datakit::DemoWorld::CENTRE_X + 1,
                                   datakit::DemoWorld::CENTRE_Y, 0, 0, 0, 0);
        CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
        return obj && obj->IsSpellbook() ? static_cast<CSpellbookObj*>(obj) : nullptr;
    }
    // Builds the spellbook content message. first is the spell that bit 0 of the first byte stands
    // for. The graphic is fixed at 0x0EFA even for books of another kind. Passing fewer than eight
    // bytes makes a message that is cut short.
    static Bytes content(uint32_t serial, uint16_t first, std::initializer_list<uint8_t> bits)
    {
        Msg m(0xBF);
        m.u16(0x1B).u16(1).u32(serial).u16(0x0EFA).u16(first);
        for (uint8_t b : bits)
            m.u8(b);
        return m.Var();
    }
};

struct SpellRule {
    int32_t spell;
    int circle, mana, tithing, minSkill, iconArt;
    uint32_t nameText;
};

class SpellRules : public ::testing::TestWithParam<SpellRule> {};

TEST_P(SpellRules, FollowTheIdRanges)
{
    SpellTable::startup();
    const SpellRule& c = GetParam();
    EXPECT_EQ(GetSpellCircle(c.spell), c.circle);
    EXPECT_EQ(GetSpellManaCost(c.spell), c.mana);
    EXPECT_EQ(GetSpellTithingCost(c.spell), c.tithing);
    EXPECT_EQ(GetSpellMinSkill(c.spell), c.minSkill);
    EXPECT_EQ(GetSpellIconArt(c.spell), c.iconArt);
    EXPECT_EQ(GetSpellNameTextId(c.spell), c.nameText);
    // The tooltip text has no range check: it is a plain offset, so spell 1 gives 1061290. For -5
    // the unsigned addition wraps around and gives 1061284.
    EXPECT_EQ(GetSpellTooltipTextId(c.spell), static_cast<uint32_t>(c.spell) + 1061289u);
}

// Each id range counts from its own base. Spells 1..64 have eight to a circle, so 8 is still in
// circle 1 and 57 starts circle 8; their icon is 2239 + id, so 64 gives 2303. Spell 101 starts at
// icon 20480, so 116 gives 20495. In the 200s icons follow 20535 + id, so 206 gives 20741, and
// these samples alone cost tithing. Ids outside the ranges, such as 0, 65, 200 and -5, get circle
// 1 and zero for the rest.
INSTANTIATE_TEST_SUITE_P(
    Spells, SpellRules,
    ::testing::Values(SpellRule{1, 1, 4, 0, 0, 2240, 3002011}, SpellRule{8, 1, 4, 0, 0, 2247, 3002018},
                      SpellRule{57, 8, 50, 0, 0, 2296, 3002067}, SpellRule{64, 8, 50, 0, 0, 2303, 3002074},
                      SpellRule{65, 1, 0, 0, 0, 0, 0}, SpellRule{0, 1, 0, 0, 0, 0, 0},
                      SpellRule{101, 1, 23, 0, 40, 20480, 1060509},
                      SpellRule{116, 2, 17, 0, 20, 20495, 1060524}, SpellRule{200, 1, 0, 0, 0, 0, 0},
                      SpellRule{206, 2, 20, 10, 45, 20741, 1060590},
                      SpellRule{208, 2, 20, 30, 65, 20743, 1060592},
                      SpellRule{210, 2, 10, 15, 15, 20745, 1060594}, SpellRule{-5, 1, 0, 0, 0, 0, 0}));

TEST(SpellTableRows, HoldNinetyRowsInIdOrderWithTheirTextsAndWords)
{
    SpellTable::startup();
    // Ids 1..64, 101..116 and 201..210 make 64 + 16 + 10 = 90 rows.
    ASSERT_EQ(GetSpellCount(), 90);
    // Indexed by the number of words in a spell, which is 2 to 4; the first two entries stay
    // unused.
    int words[5] = {};
    int32_t previous = 0;
    for (int i = 0; i < GetSpellCount(); ++i) {
        const int32_t id = GetSpellIdByIndex(i);
        // Strictly rising ids also rule out duplicates.
        EXPECT_GT(id, previous);
        previous = id;
        std::istringstream in(GetSpellWords(id));
        std::string word, initials;
        int n = 0;
        while (in >> word) {
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(word[0]))) << id << " " << word;
            // The limit of 2 to 5 letters holds for the first two ranges; longer words may appear
            // from 201 on.
            if (id <= 116) {
                EXPECT_TRUE(word.size() >= 2 && word.size() <= 5) << id << " " << word;
            }
            // Collects first letters with a space between them, so words "Ab Cd" would give "A C".
            // This is the form the rune text of spells up to 64 must have.
            initials += (initials.empty() ? "" : " ") + word.substr(0, 1);
            ++n;
        }
        // Has to be an ASSERT, because n indexes words on the next line and a value above 4 would
        // write outside the array.
        ASSERT_TRUE(n >= 2 && n <= 4) << id;
        ++words[n];
        if (id <= 64) {
            EXPECT_EQ(SpellRuneText(id), initials) << id;
        }
        // Spells from 201 on have no reagents, which is given as an empty string and not as the
        // "Bad Spell" of an unknown id.
        if (id >= 201)
            EXPECT_STREQ(GetSpellReagents(id), "");
        else
            EXPECT_STRNE(GetSpellReagents(id), "");
    }
    // The three totals add up to the 90 rows: 41 + 33 + 16.
    EXPECT_EQ(words[2], 41);
    EXPECT_EQ(words[3], 33);
    EXPECT_EQ(words[4], 16);
    EXPECT_EQ(GetSpellIdByIndex(0), 1);
    EXPECT_EQ(GetSpellIdByIndex(89), 210);
    EXPECT_STREQ(GetSpellName(40), "Summ. Creature");
    EXPECT_STREQ(GetSpellName(116), "Wraith Form");
    EXPECT_STREQ(GetSpellReagents(1), "Bloodmoss\nNightshade");
    EXPECT_STREQ(GetSpellReagents(19), "Sulfurous Ash\nBloodmoss\nGarlic");
    EXPECT_STREQ(GetSpellReagents(26), "Garlic\nGinseng\nMandrake Root\nSulfurous Ash");
    EXPECT_STREQ(GetSpellReagents(107), "Nox Crystal\nDaemon Blood\nGrave Dust");
    // These ids sit directly beside the edges of the three ranges, where an off-by-one in the
    // lookup would show.
    for (int32_t bad : {0, 65, 100, 117, 211})
        EXPECT_STREQ(GetSpellName(bad), "Bad Spell");
    EXPECT_STREQ(GetSpellWords(99), "Bad Spell");
    EXPECT_STREQ(SpellRuneText(101), "");
}

TEST(SpellbookKinds, FollowTheItemGraphic)
{
    // Two graphics share kind 1. Kind 0 means the item is not a spellbook, as for 3642, which is
    // right beside a valid graphic.
    const std::pair<uint16_t, int> cases[] = {{3643, 1}, {3834, 1}, {8787, 2}, {8786, 3}, {3642, 0}, {0, 0}};
    for (const auto& [graphic, kind] : cases)
        EXPECT_EQ(GetSpellbookType(graphic), kind) << graphic;
    // Kind 1 has eight index pages, as many as its spells have circles; the other two kinds have
    // two.
    EXPECT_EQ(GetSpellbookIndexPages(1), 8);
    EXPECT_EQ(GetSpellbookIndexPages(2), 2);
    EXPECT_EQ(GetSpellbookIndexPages(3), 2);
}

TEST_F(SpellTableTest, ContentMessageReplacesTheListWithTheSetBits)
{
    // With this flag set, the book's spells are read from the list the content message fills.
    // Without it they would come from the items in the container, and this book has none.
    ClientFeatureFlags::state().itemProperties = 1;
    CSpellbookObj* book = bookAt(BOOK, 8787);
    ASSERT_TRUE(book);
    // A spell's id is first + 8 * byte + bit. 0xFF gives 101 to 108, and bit 0 of the second byte
    // gives 101 + 8 = 109.
    deliver(content(BOOK, 101, {0xFF, 0x01, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(book->spellContent, (std::vector<uint32_t>{101, 102, 103, 104, 105, 106, 107, 108, 109}));
    // Bit 7 of the third byte is 1 + 16 + 7 = 24 and bit 7 of the eighth is 1 + 56 + 7 = 64, the
    // last spell that eight bytes can name.
    deliver(content(BOOK, 1, {0x00, 0x00, 0x80, 0, 0, 0, 0, 0x80}));
    EXPECT_EQ(book->spellContent, (std::vector<uint32_t>{24, 64})) << "replaced, not added to";
    EXPECT_EQ(GetBookSpellCount(book), 2);
    EXPECT_EQ(GetBookSpellAt(book, 1), 64);
    // An index outside the list returns -1, which is no spell's id.
    EXPECT_EQ(GetBookSpellAt(book, 2), -1);
    EXPECT_EQ(GetBookSpellAt(book, -1), -1);

    // A message cut after two content bytes still replaces the list with what it carries.
    deliver(content(BOOK, 1, {0x03, 0x01}));
    EXPECT_EQ(book->spellContent, (std::vector<uint32_t>{1, 2, 9}));
}

TEST_F(SpellTableTest, ContentForAnythingButASpellbookChangesNothing)
{
    CSpellbookObj* book = bookAt(BOOK);
    ASSERT_TRUE(book);
    // A list set beforehand makes a stray write visible, whether it clears the list or adds to it.
    book->spellContent = {7};
    CObjectManager::HandleMove(BOOK + 1, 0x0E75, 0, 1, datakit::DemoWorld::CENTRE_X,
                               datakit::DemoWorld::CENTRE_Y, 0, 0, 0, 0);
    // The first message names an existing item that is not a spellbook, the second a serial that
    // no object has.
    deliver(content(BOOK + 1, 1, {0xFF, 0, 0, 0, 0, 0, 0, 0}));
    deliver(content(0x40009999, 1, {0xFF, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(book->spellContent, (std::vector<uint32_t>{7}));
}

TEST_F(SpellTableTest, OlderServersListTheSpellsAsContainerItemAmounts)
{
    CSpellbookObj* book = bookAt(BOOK);
    ASSERT_TRUE(book);
    // This list has to be ignored while the feature flag is 0. It has four entries against three
    // items, so the count alone tells which source was used.
    book->spellContent = {1, 2, 3, 4};
    uint32_t serial = BOOK + 10;
    for (uint16_t amount : {5, 2, 40})
        CObjectManager::HandleContainerItem(serial++, 0x1F2E, 0, amount, 10, 10, BOOK, 0);
    ASSERT_EQ(GetBookSpellCount(book), 3);
    std::vector<int32_t> spells;
    // Runs one step past the last spell on purpose, so the closing -1 is compared too; the
    // expected list gets its own -1 below.
    for (int i = 0; i <= 3; ++i)
        spells.push_back(GetBookSpellAt(book, i));
    // The container keeps its newest item first; the book follows the content list's order.
    std::vector<int32_t> listed;
    for (const CObj* item = book->contents; item; item = item->nextObj)
        listed.push_back(item->amount);
    listed.push_back(-1);
    EXPECT_EQ(spells, listed);
    EXPECT_TRUE(BookHoldsSpell(book, 40));
    // Spell 1 is in the ignored list but not among the items, so finding it would mean the wrong
    // source was read.
    EXPECT_FALSE(BookHoldsSpell(book, 1));
}

struct CastCase {
    bool extended;
    int32_t spell;
    uint32_t book;
    std::vector<uint8_t> bytes;
};

class CastRequests : public SpellTableTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(CastRequests, UseTheFormTheServerSpeaks)
{
    const CastCase& c = GetParam();
    ClientFeatureFlags::state().itemProperties = c.extended ? 1 : 0;
    // The last argument says whether the spell is remembered. The cast itself is sent either way.
    CastSpell(c.spell, c.book, false);
    EXPECT_EQ(sent(), (std::vector<Bytes>{c.bytes}));
    EXPECT_EQ(LastSpell(), 0) << "only a remembered cast is kept";
    CastSpell(c.spell, c.book, true);
    EXPECT_EQ(LastSpell(), c.spell);
}

// The older form is text: 18 without a book takes 3 + 1 + 2 + 1 = 7 bytes, ending in a zero. With
// a book, a space and the serial in decimal follow, 0x40000100 being 1073742080, which makes 18
// bytes. The newer form is binary: 0x0001 precedes a book serial and then the spell, while 0x0002
// is followed by the spell alone, 0x00CE = 206.
INSTANTIATE_TEST_SUITE_P(
    Both, CastRequests,
    ::testing::Values(CastCase{false, 18, 0, {0x12, 0x00, 0x07, 0x56, '1', '8', 0}},
                      CastCase{false,
                               18,
                               0x40000100,
                               {0x12, 0x00, 0x12, 0x27, '1', '8', ' ', '1', '0', '7', '3', '7', '4', '2', '0',
                                '8', '0', 0}},
                      CastCase{
                          true,
                          18,
                          0x40000100,
                          {0xBF, 0x00, 0x0D, 0x00, 0x1C, 0x00, 0x01, 0x40, 0x00, 0x01, 0x00, 0x00, 0x12}},
                      CastCase{true, 206, 0, {0xBF, 0x00, 0x09, 0x00, 0x1C, 0x00, 0x02, 0x00, 0xCE}}));

TEST_F(SpellTableTest, OpenSpellbookRequestsNameTheKind)
{
    // Kinds 0 and 4 lie outside 1..3 and send nothing, so five calls make three messages. The kind
    // goes out as an ASCII digit.
    for (int kind = 0; kind <= 4; ++kind)
        RequestOpenSpellbook(kind);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x12, 0x00, 0x06, 0x43, '1', 0},
                                          {0x12, 0x00, 0x06, 0x43, '2', 0},
                                          {0x12, 0x00, 0x06, 0x43, '3', 0}}));
}

TEST_F(SpellTableTest, SpellIconCastsAndRemembersOnADoubleClick)
{
    auto* icon = new CSpellIconGump(100, 100, 20);
    CGumpManager::AddGump(icon, nullptr);
    // The tooltip is the spell's name text, 3002010 + 20.
    EXPECT_EQ(icon->tooltipId, 3002030);
    // The first click must send nothing. The second follows at once at the same spot, so the pair
    // counts as a double click.
    icon->OnLButtonDown(2, 2);
    icon->OnLButtonUp(2, 2);
    EXPECT_TRUE(sent().empty());
    icon->OnLButtonDown(2, 2);
    icon->OnLButtonUp(2, 2);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x12, 0x00, 0x07, 0x56, '2', '0', 0}}));
    EXPECT_EQ(LastSpell(), 20);
}

struct WeaponCase {
    uint16_t graphic;
    int primary, secondary;
};

class WeaponAbilityTable : public ::testing::TestWithParam<WeaponCase> {};

TEST_P(WeaponAbilityTable, GivesThePairOfTheGraphic)
{
    const WeaponCase& c = GetParam();
    EXPECT_EQ(GetPrimaryAbilityOf(c.graphic), c.primary);
    EXPECT_EQ(GetSecondaryAbilityOf(c.graphic), c.secondary);
}

// Graphic 0, the empty hand, and 1234 give the same pair, 5 and 11, which is the answer for
// graphics without an entry of their own.
INSTANTIATE_TEST_SUITE_P(Weapons, WeaponAbilityTable,
                         ::testing::Values(WeaponCase{0, 5, 11}, WeaponCase{3568, 13, 11},
                                           WeaponCase{3915, 7, 13}, WeaponCase{3571, 6, 5},
                                           WeaponCase{3938, 1, 11}, WeaponCase{5186, 7, 12},
                                           WeaponCase{9933, 7, 10}, WeaponCase{9914, 2, 11},
                                           WeaponCase{1234, 5, 11}));

TEST(WeaponAbilityTexts, NameIconAndWeaponsOfEachAbility)
{
    EXPECT_STREQ(GetAbilityName(1), "Armor Ignore");
    EXPECT_STREQ(GetAbilityName(13), "Whirlwind Attack");
    // Abilities run from 1 to 13, so 0 and 14 are the nearest invalid numbers.
    EXPECT_STREQ(GetAbilityName(0), "Invalid");
    EXPECT_STREQ(GetAbilityName(14), "Invalid");
    // The icon is 20991 + ability, so 13 gives 21004. An invalid number such as 99 falls back to
    // the icon of ability 1, and the icon text of 0 falls back in the same way.
    EXPECT_EQ(GetAbilityIconArt(13), 21004);
    EXPECT_EQ(GetAbilityIconArt(99), 20992);
    EXPECT_EQ(GetAbilityIconTextId(2), 1028839u);
    EXPECT_EQ(GetAbilityIconTextId(0), 1028838u);
    EXPECT_EQ(GetAbilityPageTextId(11), 1061703u);
    // The list ends with graphic 0, in step with the weapon table, where an empty hand has 11 as
    // its secondary ability.
    ASSERT_EQ(GetAbilityWeapons(11).size(), 11u);
    EXPECT_EQ(GetAbilityWeapons(11).back(), 0) << "bare hands";
    EXPECT_TRUE(GetAbilityWeapons(14).empty());
}

TEST_F(SpellTableTest, ArmingTwiceSendsTheAbilityThenZero)
{
    // The expected message is 15 bytes long, 0x0F. The upper three bytes of the player's serial
    // are written as zeros, so this holds just for a serial below 256.
    auto arm = [](uint8_t ability) {
        return Bytes{0xD7, 0x00, 0x0F, 0x00, 0x00,    0x00, PLAYER_SERIAL & 0xFF, 0x00, 0x19,
                     0x00, 0x00, 0x00, 0x00, ability, 0x07};
    };
    auto* icon = new CAbilityIconGump(10, 10, 1);
    CGumpManager::AddGump(icon, nullptr);
    // Takes a copy, since arming changes the icon's own pixels and the test needs the old ones for
    // both comparisons.
    const std::vector<render::Pixel> plain = icon->frames[0].bitmap->pixels;
    SetActiveAbility(GetPrimaryAbility());
    EXPECT_EQ(GetActiveAbility(), 5);
    EXPECT_NE(icon->frames[0].bitmap->pixels, plain) << "the armed icon is tinted";
    // Choosing the ability that is already armed turns it off, which the server learns from a
    // message with ability 0.
    SetActiveAbility(5);
    EXPECT_EQ(GetActiveAbility(), 0);
    EXPECT_EQ(icon->frames[0].bitmap->pixels, plain);
    // Clearing when nothing is armed and choosing a number past 13 both send nothing, so two
    // messages remain in total.
    SetActiveAbility(0);
    SetActiveAbility(14);
    EXPECT_EQ(sent(), (std::vector<Bytes>{arm(5), arm(0)}));

    SetActiveAbility(11);
    // Empties the record of sent messages, so that the check below sees just what
    // ClearActiveAbility does. Unlike choosing the ability again, it disarms without telling the
    // server.
    sent();
    ClearActiveAbility();
    EXPECT_EQ(GetActiveAbility(), 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(SpellTableTest, TheWeaponInHandChoosesTheAbilities)
{
    auto equip = [&](uint32_t serial, uint16_t graphic, uint8_t layer) {
        deliver(Msg(0x2E).u32(serial).u16(graphic).u8(0).u8(layer).u32(PLAYER_SERIAL).u16(0).Fixed());
    };
    // The argument 2 ties the icon to the secondary ability and not to a fixed one: it shows 11
    // with empty hands and 13 once graphic 3915 is held.
    auto* icon = new CAbilityIconGump(10, 10, 2);
    CGumpManager::AddGump(icon, nullptr);
    UpdateWeaponAbilities();
    EXPECT_EQ(GetPrimaryAbility(), 5);
    EXPECT_EQ(icon->tooltipId, static_cast<int>(GetAbilityIconTextId(11)));
    equip(0x40000200, 3915, 2);
    UpdateWeaponAbilities();
    EXPECT_EQ(GetPrimaryAbility(), 7);
    EXPECT_EQ(icon->Ability(), 13);
    EXPECT_EQ(icon->tooltipId, static_cast<int>(GetAbilityIconTextId(13))) << "the icon follows the weapon";
    // Graphic 3915 stays on layer 2 while 3568 goes to layer 1. Their primary abilities are 7 and
    // 13, so the result tells which layer is looked at first.
    equip(0x40000201, 3568, 1);
    UpdateWeaponAbilities();
    EXPECT_EQ(GetPrimaryAbility(), 13) << "the one-handed item wins";
}

} // namespace
