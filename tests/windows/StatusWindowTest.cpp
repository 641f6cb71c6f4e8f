// Status windows and target bars fed by the status messages: the record, renaming (0x75), stat
// locks (0xBF 0x1A), the slot reuse with its message and the server told to stop (0xBF 0x0C),
// the bar groups, the party buttons and the target bars' lifetime.
#include "WindowFixture.h"

#include "app/EventShell.h"
#include "config/ConfigOptions.h"
#include "gumps/GumpManagerState.h"
#include "gumps/InputControlGump.h"
#include "render/DrawManager.h"
#include "windows/StatusGump.h"
#include "windows/TargetGump.h"

namespace {

using Bytes = std::vector<uint8_t>;

class StatusWindow : public WindowFixture {
protected:
    CStatusGump* open(CMobile* m) { return StatusWindows::Open(m, !m->IsPlayer()); }
    // A block of version 0, as servers send for other mobiles: hits 7 of 30, nothing after them.
    static Bytes versionZeroBlock(uint32_t serial)
    {
        testshard::StatusFixture status;
        status.serial = serial;
        status.name = "Orc";
        status.hits = 7;
        status.hitsMax = 30;
        status.version = 0;
        return testshard::StatusMessage(status);
    }
};

Bytes CloseStatus(uint32_t serial)
{
    return {0xBF,
            0x00,
            0x09,
            0x00,
            0x0C,
            uint8_t(serial >> 24),
            uint8_t(serial >> 16),
            uint8_t(serial >> 8),
            uint8_t(serial)};
}

TEST_F(StatusWindow, TheStatusMessageFillsTheRecordAndTheMobilesPairsWin)
{
    CMobile* m = mobileAt(0x500);
    CStatusGump* w = open(m);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->IsSmall());
    EXPECT_EQ(sentWithId(0x34).size(), 1u) << "the window asks for the status";
    deliver(statusMessage(0x500, "Orc", 20, 40));
    EXPECT_STREQ(w->record.name, "Orc");
    EXPECT_EQ(w->record.hits, 20);
    EXPECT_EQ(w->record.armor, uint16_t(-3));
    // A later hits update reaches the window through the mobile.
    deliver(worldtest::Msg(0xA1).u32(0x500).u16(50).u16(10).Fixed());
    EXPECT_EQ(w->record.hits, 10);
    EXPECT_EQ(w->record.hitsMax, 50);
    EXPECT_STREQ(w->record.name, "Orc");
}

// Every status block is copied whole when it arrives, the same block twice as well; an attribute
// message only ever gives its pairs, never an older block that happens to be of this serial.
TEST_F(StatusWindow, EachStatusBlockIsCopiedWholeAndAttributesGiveOnlyTheirPairs)
{
    CMobile* m = mobileAt(0x5B0);
    const Bytes block = versionZeroBlock(0x5B0);
    deliver(block);
    // Opened after the block: the answer to its query has not come yet when the hits change.
    CStatusGump* w = open(m);
    ASSERT_TRUE(w);
    deliver(worldtest::Msg(0xA1).u32(0x5B0).u16(30).u16(12).Fixed());
    EXPECT_EQ(w->record.hits, 12) << "the older block's hits came back with the pair";
    deliver(block);
    EXPECT_EQ(w->record.hits, 7);
    deliver(worldtest::Msg(0xA1).u32(0x5B0).u16(30).u16(12).Fixed());
    EXPECT_EQ(w->record.hits, 12);
    deliver(block);
    EXPECT_EQ(w->record.hits, 7) << "a block equal to the one before is still the newest word";
    EXPECT_EQ(w->record.hitsMax, 30);
}

// Each attribute message writes only the pairs it carries into the window; the others keep what
// the last status block said, even where the mobile still holds older values (a block of version
// 0 leaves the mobile's pairs and zeroes the record's mana and stamina).
struct AttributeCase {
    const char* name;
    Bytes message;
    uint16_t hits, hitsMax, mana, manaMax, stamina, staminaMax;
    friend void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }
};

class StatusAttributes : public StatusWindow, public testing::WithParamInterface<AttributeCase> {};

TEST_P(StatusAttributes, TheWindowTakesOnlyThePairsTheMessageCarries)
{
    const AttributeCase& c = GetParam();
    CMobile* m = mobileAt(0x5C0);
    CStatusGump* w = open(m);
    ASSERT_TRUE(w);
    deliver(worldtest::Msg(0x2D).u32(0x5C0).u16(40).u16(40).u16(20).u16(10).u16(10).u16(5).Fixed());
    deliver(versionZeroBlock(0x5C0));
    deliver(c.message);
    const StatusRecord& r = w->record;
    EXPECT_EQ(r.hits, c.hits);
    EXPECT_EQ(r.hitsMax, c.hitsMax);
    EXPECT_EQ(r.mana, c.mana);
    EXPECT_EQ(r.manaMax, c.manaMax);
    EXPECT_EQ(r.stamina, c.stamina);
    EXPECT_EQ(r.staminaMax, c.staminaMax);
    EXPECT_STREQ(r.name, "Orc");
}

INSTANTIATE_TEST_SUITE_P(
    Messages, StatusAttributes,
    testing::Values(
        AttributeCase{"Hits", worldtest::Msg(0xA1).u32(0x5C0).u16(50).u16(25).Fixed(), 25, 50, 0, 0, 0, 0},
        AttributeCase{"Mana", worldtest::Msg(0xA2).u32(0x5C0).u16(50).u16(25).Fixed(), 7, 30, 25, 50, 0, 0},
        AttributeCase{"Stamina", worldtest::Msg(0xA3).u32(0x5C0).u16(50).u16(25).Fixed(), 7, 30, 0, 0, 25,
                      50},
        AttributeCase{"AllThree",
                      worldtest::Msg(0x2D).u32(0x5C0).u16(60).u16(30).u16(50).u16(25).u16(40).u16(20).Fixed(),
                      30, 60, 25, 50, 20, 40}),
    [](const testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.name); });

TEST_F(StatusWindow, TheBigFormShowsTheDamageFromMinimumToMaximum)
{
    // The block carries the minimum (offset 80) before the maximum (offset 82).
    Bytes block = statusMessage(PLAYER_SERIAL, "Me", 20, 40);
    ASSERT_GE(block.size(), 84u);
    block[80] = 0;
    block[81] = 4;
    block[82] = 0;
    block[83] = 9;
    CStatusGump* w = open(player);
    deliver(block);
    EXPECT_EQ(w->record.damageMin, 4);
    EXPECT_EQ(w->record.damageMax, 9);
    EXPECT_EQ(StatusDamageText(w->record), "4-9");
}

// The gump manager asks for the tooltip at the pointer's screen position; the big form's stat
// areas are the window's own, wherever the window stands.
TEST_F(StatusWindow, TheBigFormsStatTooltipsFollowTheWindow)
{
    CStatusGump* w = open(player);
    ASSERT_TRUE(w && !w->IsSmall());
    deliver(statusMessage(PLAYER_SERIAL, "Me", 20, 40));
    w->MoveTo(230, 170, true, nullptr, false);
    Options::state().UseToolTips = 1;
    shell.pointerX = w->GetX() + 60;
    shell.pointerY = w->GetY() + 80;
    drawFrame();
    EXPECT_EQ(CGumpManager::state().hoverText, GetTooltipText(1061146));
    EXPECT_FALSE(CGumpManager::state().hoverText.empty());
}

TEST_F(StatusWindow, RenameSendsTheNameAndRefusesABadOne)
{
    CMobile* m = mobileAt(0x501);
    CStatusGump* w = open(m);
    deliver(statusMessage(0x501, "Pet", 5, 5, true));
    ASSERT_TRUE(w->nameField);
    EXPECT_EQ(w->record.name[0], 0) << "the name is not drawn while it is edited";
    sent();
    w->nameField->SetText("1bad");
    w->OnEnter();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(CGumpManager::GetModal()) << "Unacceptable name.";
    w->nameField->SetText("Fluffy");
    w->OnEnter();
    Bytes expected{0x75, 0, 0, 0x05, 0x01, 'F', 'l', 'u', 'f', 'f', 'y'};
    expected.resize(35, 0);
    const std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], expected);
}

// The name field goes once the new name is sent; the bar must not lose its picture with it. A
// bar whose record holds no name paints nothing, so a later repaint (here a hits message the
// server sends before, or instead of, a new status block) would leave an empty frame.
TEST_F(StatusWindow, ARenamedBarStillShowsItsBarsBeforeTheServerAnswers)
{
    CMobile* m = mobileAt(0x502);
    CStatusGump* w = open(m);
    ASSERT_TRUE(w->IsSmall());
    deliver(statusMessage(0x502, "Pet", 5, 10, true));
    ASSERT_TRUE(w->nameField);
    w->nameField->SetText("Fluffy");
    w->OnEnter();
    ASSERT_EQ(sentWithId(0x75).size(), 1u);
    EXPECT_FALSE(w->nameField);
    deliver(worldtest::Msg(0xA1).u32(0x502).u16(10).u16(5).Fixed());
    const render::Bitmap16* overlay = w->frames[2].bitmap.get();
    ASSERT_TRUE(overlay);
    // The hit-point bar of another mobile: background at 34,38, 109 x 11.
    EXPECT_NE(overlay->at(34 + 2, 38 + 5), 0) << "the hit-point bar is painted";
    EXPECT_STREQ(w->record.name, "Fluffy") << "the name the player gave shows until the server's";
}

TEST_F(StatusWindow, StatLocksStepAndSendTheirState)
{
    CStatusGump* w = open(player);
    EXPECT_FALSE(w->IsSmall()) << "the player's own window opens big";
    EXPECT_FALSE(w->lockButtons[0]->visible);
    // 0xBF 0x19 type 2: strength locked, dexterity lowered, intelligence raised.
    deliver(worldtest::Msg(0xBF).u16(0x19).u8(2).u32(PLAYER_SERIAL).u8(0).u8(0x24).Var());
    EXPECT_TRUE(w->lockButtons[0]->visible);
    EXPECT_EQ(w->lockStates[0], 2u);
    EXPECT_EQ(w->lockButtons[0]->artId, 2092);
    EXPECT_EQ(w->lockButtons[1]->artId, 2437);
    sent();
    for (int stat = 0; stat < 3; ++stat) {
        w->lockButtons[stat]->callback(w);
    }
    const std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], (Bytes{0xBF, 0, 7, 0, 0x1A, 0, 0}));
    EXPECT_EQ(out[1], (Bytes{0xBF, 0, 7, 0, 0x1A, 1, 2}));
    EXPECT_EQ(out[2], (Bytes{0xBF, 0, 7, 0, 0x1A, 2, 1}));
    EXPECT_EQ(w->lockButtons[0]->artId, 2435);
}

TEST_F(StatusWindow, TheEleventhBarReusesTheFirstSlotWithoutATargetBar)
{
    std::vector<CStatusGump*> bars;
    for (uint32_t s = 0x600; s < 0x60A; ++s)
        bars.push_back(open(mobileAt(s, int(s - 0x600) % 5 + 1, int(s - 0x600) / 5 + 1)));
    ShowLastTargetGump(static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(0x600))));
    sent();
    CStatusGump* eleventh = open(mobileAt(0x700, -2, -2));
    EXPECT_EQ(StatusBarSlots::Find(0x700), 11) << "slot 10's serial has a target bar";
    EXPECT_FALSE(StatusBarSlots::Contains(0x601));
    const std::vector<Bytes> out = sent();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], CloseStatus(0x601));
    EXPECT_EQ(journalHas(STATUS_REUSE_MESSAGE), 1u);
    CGumpManager::DeletePending();
    EXPECT_EQ(StatusWindows::FindBySerial(0x601), nullptr) << "the pushed-out window went";
    EXPECT_TRUE(sentWithId(0xBF).empty()) << "its destruction does not tell the server twice";
    EXPECT_EQ(StatusWindows::FindBySerial(0x700), eleventh);
}

TEST_F(StatusWindow, ClosingTheLastWindowOfASerialTellsTheServer)
{
    CMobile* m = mobileAt(0x520);
    CStatusGump* w = open(m);
    ShowLastTargetGump(m);
    sent();
    w->OnRButtonUp(0, 0);
    CGumpManager::DeletePending();
    EXPECT_TRUE(sentWithId(0xBF).empty()) << "the target bar still follows it";
    CloseTargetGumpOfKind(CTargetGump::LAST_TARGET);
    CGumpManager::DeletePending();
    EXPECT_EQ(sentWithId(0xBF), (std::vector<Bytes>{CloseStatus(0x520)}));
    EXPECT_FALSE(StatusBarSlots::Contains(0x520));
}

TEST_F(StatusWindow, ThePointerOnAWindowMarksItsMobileInTheWorldUntilTheWindowGoes)
{
    CMobile* m = mobileAt(0x521);
    CStatusGump* w = open(m);
    w->OnMouseOver(5, 5);
    EXPECT_EQ(player->highlightSerial, 0x521u);
    EXPECT_EQ(player->highlightWindow, w);
    w->OnRButtonUp(0, 0);
    CGumpManager::DeletePending();
    EXPECT_EQ(player->highlightSerial, 0u);
    EXPECT_EQ(player->highlightWindow, nullptr);
}

TEST_F(StatusWindow, BarsSnapIntoAGroupThatMovesAndClosesAsOne)
{
    CStatusGump* a = open(mobileAt(0x530));
    CStatusGump* b = open(mobileAt(0x531, 2));
    a->MoveTo(100, 100, true, nullptr, false);
    b->MoveTo(300, 300, true, nullptr, false);
    // Drag b to a little left of a's right edge, a little low: it snaps flush to the right.
    b->OnLButtonDown(10, 10);
    b->OnMouseDrag(10 + (100 + a->width - 10) - 300, 10 + (104 - 300));
    EXPECT_EQ(b->snapTarget, a);
    EXPECT_EQ(b->snapSide, CStatusGump::SNAP_RIGHT);
    EXPECT_EQ(b->x, a->x + a->width) << "placed flush";
    EXPECT_EQ(b->y, a->y);
    b->OnLButtonUp(0, 0);
    EXPECT_EQ(b->GroupHead(), a);
    EXPECT_EQ(a->right, b);
    EXPECT_EQ(b->left, a);
    // Dragging the head moves the member by the same offset.
    const int bx = b->x;
    a->clickState = 0;
    a->OnLButtonDown(5, 5);
    a->OnMouseDrag(25, 5);
    EXPECT_EQ(b->x, bx + 20);
    a->OnLButtonUp(0, 0);
    // Alt at release takes a bar out before anything else.
    shell.modifiers.alt = true;
    b->clickState = 0;
    b->OnLButtonDown(5, 5);
    b->OnLButtonUp(5, 5);
    shell.modifiers.alt = false;
    EXPECT_EQ(b->GroupHead(), b);
    EXPECT_EQ(a->right, nullptr);
    EXPECT_EQ(a->groupHead, nullptr) << "a group of one is no group";
}

// Dragged by its head, a group keeps its outermost bars on the screen: the rightmost and the
// bottommost stop 51 pixels inside the far edges, the leftmost and the topmost keep 50 pixels of
// the head's size in sight; the other bars move by what the head moved.
TEST_F(StatusWindow, AGroupDraggedByItsHeadKeepsItsOutermostBarsOnTheScreen)
{
    CStatusGump* a = open(mobileAt(0x550));
    CStatusGump* b = open(mobileAt(0x551, 2));
    CStatusGump* c = open(mobileAt(0x552, 3));
    a->MoveTo(200, 150, true, nullptr, false);
    b->MoveTo(200 + a->minWidth, 150, true, nullptr, false);
    c->MoveTo(200, 150 + a->minHeight, true, nullptr, false);
    for (CStatusGump* w : {b, c}) {
        w->snapTarget = a;
        w->snapSide = w == b ? CStatusGump::SNAP_RIGHT : CStatusGump::SNAP_BELOW;
        w->OnLButtonUp(0, 0);
    }
    ASSERT_EQ(b->GroupHead(), a);
    ASSERT_EQ(c->GroupHead(), a);
    const int sw = CGumpManager::ScreenWidth(), sh = CGumpManager::ScreenHeight();
    const struct {
        const char* name;
        int dx, dy;
        CStatusGump* bar;
        int CGump::*field;
        int expected;
    } cases[] = {
        {"right", 2000, 0, b, &CGump::x, sw - 51},
        {"left", -2000, 0, a, &CGump::x, 50 - a->minWidth},
        {"down", 0, 2000, c, &CGump::y, sh - 51},
        {"up", 0, -2000, a, &CGump::y, 50 - a->minHeight},
    };
    for (const auto& d : cases) {
        SCOPED_TRACE(d.name);
        const int bOffset = b->x - a->x, cOffset = c->y - a->y;
        a->clickState = 0;
        a->OnLButtonDown(5, 5);
        a->OnMouseDrag(5 + d.dx, 5 + d.dy);
        a->OnLButtonUp(0, 0);
        EXPECT_EQ(d.bar->*d.field, d.expected);
        EXPECT_EQ(b->x - a->x, bOffset) << "the group keeps its shape";
        EXPECT_EQ(c->y - a->y, cOffset);
    }
}

TEST_F(StatusWindow, ARightClickClosesTheWholeGroup)
{
    CStatusGump* a = open(mobileAt(0x540));
    CStatusGump* b = open(mobileAt(0x541, 2));
    CStatusGump* c = open(mobileAt(0x542, 3));
    for (CStatusGump* w : {b, c}) {
        w->snapTarget = a;
        w->snapSide = w == b ? CStatusGump::SNAP_RIGHT : CStatusGump::SNAP_BELOW;
        w->OnLButtonUp(0, 0);
    }
    EXPECT_EQ(c->GroupHead(), a);
    b->OnRButtonUp(0, 0);
    CGumpManager::DeletePending();
    EXPECT_EQ(StatusWindows::FindBySerial(0x540), nullptr);
    EXPECT_EQ(StatusWindows::FindBySerial(0x541), nullptr);
    EXPECT_EQ(StatusWindows::FindBySerial(0x542), nullptr);
}

TEST_F(StatusWindow, DoubleClicksOpenThePlayersBigFormAndUseOthers)
{
    CStatusGump* own = StatusWindows::Open(player, true);
    ASSERT_TRUE(own->IsSmall());
    own->OnLButtonDown(5, 5);
    own->OnLButtonUp(5, 5);
    own->OnLButtonDown(5, 5);
    own->OnLButtonUp(5, 5);
    EXPECT_FALSE(own->IsSmall());
    CStatusGump* other = open(mobileAt(0x550));
    input.sent.clear();
    other->OnLButtonDown(5, 5);
    other->OnLButtonUp(5, 5);
    other->OnLButtonDown(5, 5);
    other->OnLButtonUp(5, 5);
    EXPECT_TRUE(other->IsSmall());
    ASSERT_EQ(input.sent.size(), 1u);
    EXPECT_EQ(input.sent[0], (Bytes{0x06, 0, 0, 0x05, 0x50}));
}

// The player's bar in a group opens its big form and stays in the group, so the group still
// moves and closes as one; a double click on the big form takes it out of the group.
TEST_F(StatusWindow, ThePlayersBarOpensBigInsideItsGroupAndLeavesItOnTheNextDoubleClick)
{
    CStatusGump* own = StatusWindows::Open(player, true);
    CStatusGump* other = open(mobileAt(0x553));
    other->snapTarget = own;
    other->snapSide = CStatusGump::SNAP_RIGHT;
    other->OnLButtonUp(0, 0);
    ASSERT_EQ(other->GroupHead(), own);
    const auto doubleClick = [](CStatusGump* w) {
        w->clickState = 0;
        for (int i = 0; i < 2; ++i) {
            w->OnLButtonDown(5, 5);
            w->OnLButtonUp(5, 5);
        }
    };
    doubleClick(own);
    ASSERT_FALSE(own->IsSmall());
    EXPECT_EQ(own->groupHead, own) << "the big form is still the head of its group";
    EXPECT_EQ(own->right, other);
    doubleClick(own);
    EXPECT_FALSE(own->IsSmall());
    EXPECT_EQ(own->groupHead, nullptr);
    EXPECT_EQ(other->groupHead, nullptr) << "a group of one is no group";
}

// A bar pulled out of the world view comes out small under the pointer, the player's own as well
// as any other mobile's; the big form is the double click's.
TEST_F(StatusWindow, ABarPulledOutOfTheWorldStartsSmall)
{
    for (CMobile* m : {static_cast<CMobile*>(player), mobileAt(0x551)}) {
        auto* window = static_cast<CStatusGump*>(TheAppWorldInput().statusWindowFor(m));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsSmall()) << (m == player ? "player" : "other");
    }
}

// Pulling out a mobile whose bar is already open takes that bar: it comes to the pointer, held
// by its small form's centre as the world view sets it, and follows it.
TEST_F(StatusWindow, AnOpenBarPulledOutOfTheWorldFollowsThePointer)
{
    CMobile* m = mobileAt(0x552);
    CStatusGump* bar = open(m);
    bar->x = bar->normalX = 300;
    bar->y = bar->normalY = 200;
    CGump* pulled = TheAppWorldInput().statusWindowFor(m);
    ASSERT_EQ(pulled, bar);
    // What the world view does with the window it is given.
    pulled->pressX = pulled->minWidth / 2;
    pulled->pressY = pulled->minHeight / 2;
    const int pointerX = 100, pointerY = 120;
    pulled->OnMouseDrag(pointerX - pulled->x, pointerY - pulled->y);
    EXPECT_EQ(pulled->x, pointerX - pulled->minWidth / 2);
    EXPECT_EQ(pulled->y, pointerY - pulled->minHeight / 2);
}

TEST_F(StatusWindow, AClickWithATargetCursorTargetsTheMobile)
{
    CMobile* m = mobileAt(0x560);
    CStatusGump* w = open(m);
    input.targetUp = true;
    w->OnLButtonDown(3, 3);
    ASSERT_EQ(input.answers.size(), 1u);
    EXPECT_EQ(input.answers[0], m);
}

TEST_F(StatusWindow, PartyBarsCarrySpellButtonsThatWaitForTheTarget)
{
    CMobile* m = mobileAt(0x570);
    CStatusGump* w = open(m);
    deliver(statusMessage(0x570, "Friend", 10, 20));
    EXPECT_EQ(w->healButton, nullptr);
    deliver(partyList({PLAYER_SERIAL, 0x570}));
    ASSERT_TRUE(w->healButton);
    EXPECT_TRUE(w->cureButton);
    EXPECT_LT(StatusBarSlots::Find(0x570), 10) << "moved into the party range";
    w->pressedButtonId = 1;
    CallOnButton(w);
    EXPECT_EQ(sentWithId(0x12), (std::vector<Bytes>{{0x12, 0x00, 0x07, 0x56, '1', '1', 0}}));
    EXPECT_TRUE(w->healPending);
    input.targetUp = true;
    // No status message comes: the frame's refresh of the bars answers the target.
    drawFrame();
    EXPECT_FALSE(w->healPending);
    ASSERT_EQ(input.answers.size(), 1u);
    EXPECT_EQ(input.answers[0], m);
}

// A party list moves only the bars of members who are in sight: a member listed as away keeps
// its bar where it stands, without the spell buttons it could not be the target of.
TEST_F(StatusWindow, APartyListLeavesTheBarOfAMemberOutOfSight)
{
    CMobile* m = mobileAt(0x571);
    CStatusGump* w = open(m);
    deliver(statusMessage(0x571, "Roamer", 10, 20));
    const int slot = StatusBarSlots::Find(0x571);
    ASSERT_GE(slot, 10);
    deliver(worldtest::Msg(0x1D).u32(0x571).Fixed());
    deliver(partyList({PLAYER_SERIAL, 0x571}));
    EXPECT_EQ(StatusBarSlots::Find(0x571), slot) << "not moved into the party range";
    EXPECT_EQ(w->healButton, nullptr);
    mobileAt(0x571);
    deliver(partyList({PLAYER_SERIAL, 0x571}));
    EXPECT_LT(StatusBarSlots::Find(0x571), 10) << "back in sight, the next list moves it";
    EXPECT_TRUE(w->healButton);
}

TEST_F(StatusWindow, TargetBarsFollowHitsAndGoWithTheirMobile)
{
    CMobile* m = mobileAt(0x580);
    ShowLastTargetGump(m);
    CTargetGump* bar = FindTargetGumpBySerial(0x580);
    ASSERT_TRUE(bar);
    EXPECT_EQ(WorldMessages::state().lastTarget.serial, 0x580u);
    EXPECT_TRUE(StatusBarSlots::Contains(0x580));
    deliver(worldtest::Msg(0xA1).u32(0x580).u16(40).u16(10).Fixed());
    EXPECT_EQ(bar->hits, 10u);
    EXPECT_EQ(bar->hitsMax, 40u);
    // The combatant message's service shows the second bar.
    AppEventServices events;
    events.combatantChanged(0, 0x580);
    ASSERT_TRUE(FindTargetGumpBySerial(0x580));
    CloseTargetGumpOfKind(CTargetGump::LAST_TARGET);
    CGumpManager::DeletePending();
    EXPECT_TRUE(StatusBarSlots::Contains(0x580)) << "the combatant bar still follows it";
    sent();
    deliver(worldtest::Msg(0x1D).u32(0x580).Fixed());
    CGumpManager::Update();
    CGumpManager::DeletePending();
    EXPECT_EQ(FindTargetGumpBySerial(0x580), nullptr);
    EXPECT_EQ(sentWithId(0xBF), (std::vector<Bytes>{CloseStatus(0x580)}));
}

TEST_F(StatusWindow, DeletingTheLastTargetClosesItsCombatantBarAtOnce)
{
    CMobile* m = mobileAt(0x590);
    ShowLastTargetGump(m);
    AppEventServices().combatantChanged(0, 0x590);
    auto bars = [] {
        int n = 0;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            n += g->IsTargetGump() && !g->closing;
        return n;
    };
    ASSERT_EQ(bars(), 2);
    deliver(worldtest::Msg(0x1D).u32(0x590).Fixed());
    EXPECT_EQ(bars(), 0) << "neither bar waits for a later update to notice its mobile is gone";
}

TEST_F(StatusWindow, AStatusBlockOfVersionZeroReachesTheTargetBars)
{
    CMobile* m = mobileAt(0x5A0);
    deliver(worldtest::Msg(0xA1).u32(0x5A0).u16(40).u16(40).Fixed());
    ShowLastTargetGump(m);
    CTargetGump* bar = FindTargetGumpBySerial(0x5A0);
    ASSERT_TRUE(bar);
    deliver(versionZeroBlock(0x5A0));
    EXPECT_EQ(m->hits, 40) << "a block of version 0 leaves the mobile's pair";
    EXPECT_EQ(bar->hits, 7u);
    EXPECT_EQ(bar->hitsMax, 30u);
    // The bar's own update only repaints and places it; the mobile's older pair stays out.
    bar->Update();
    EXPECT_EQ(bar->hits, 7u);
    EXPECT_EQ(bar->hitsMax, 30u);
    // Mana and stamina say nothing of hits: the bar keeps what the block showed.
    for (uint8_t id : {uint8_t(0xA2), uint8_t(0xA3)}) {
        deliver(worldtest::Msg(id).u32(0x5A0).u16(60).u16(15).Fixed());
        EXPECT_EQ(bar->hits, 7u) << std::hex << int(id);
        EXPECT_EQ(bar->hitsMax, 30u) << std::hex << int(id);
    }
    deliver(worldtest::Msg(0xA1).u32(0x5A0).u16(50).u16(20).Fixed());
    EXPECT_EQ(bar->hits, 20u) << "a later attribute message is newer than the block";
}

TEST_F(StatusWindow, AWindowKeepsItsSerialWhileItsMobileIsAway)
{
    CMobile* m = mobileAt(0x590);
    CStatusGump* w = open(m);
    deliver(statusMessage(0x590, "Wanderer", 3, 9));
    deliver(worldtest::Msg(0x1D).u32(0x590).Fixed());
    w->Redraw();
    EXPECT_EQ(w->LiveMobile(), nullptr);
    EXPECT_EQ(w->serial, 0x590u);
    EXPECT_TRUE(w->HitTest(1, 1)) << "without a mobile the whole rectangle takes the pointer";
    sent();
    CMobile* back = mobileAt(0x590);
    w->Redraw();
    EXPECT_EQ(w->LiveMobile(), back);
    EXPECT_EQ(sentWithId(0x34).size(), 1u) << "found again, it asks for the status";
}

// The paperdoll's status button brings an open window out whole and takes it out of its group:
// the player's bar turns back into the full window, another mobile's bar stays a bar.
TEST_F(StatusWindow, ThePaperdollsStatusButtonBringsABarOutOfItsGroup)
{
    CStatusGump* own = StatusWindows::Open(player, true);
    CStatusGump* other = open(mobileAt(0x560));
    CStatusGump* third = open(mobileAt(0x561, 2));
    ASSERT_TRUE(own->IsSmall());
    for (CStatusGump* w : {own, third}) {
        w->snapTarget = other;
        w->snapSide = w == own ? CStatusGump::SNAP_RIGHT : CStatusGump::SNAP_BELOW;
        w->OnLButtonUp(0, 0);
    }
    ASSERT_EQ(own->GroupHead(), other);
    EXPECT_EQ(StatusWindows::ShowFromPaperdoll(player, false), own);
    EXPECT_FALSE(own->IsSmall());
    EXPECT_EQ(own->GroupHead(), own);
    EXPECT_EQ(other->right, nullptr);
    EXPECT_EQ(StatusWindows::ShowFromPaperdoll(third->mobile, true), third);
    EXPECT_TRUE(third->IsSmall());
    EXPECT_EQ(third->GroupHead(), third);
    EXPECT_EQ(other->bottom, nullptr);
}

// A world view stands open; the bar's corner is held inside the game area, not the whole screen.
struct OpenWorldView : CGump {
    bool IsMapGump() override { return true; }
};

TEST_F(StatusWindow, ATargetBarStaysInsideTheGameAreaOfALargerScreen)
{
    shell.width = 1024;
    shell.height = 768;
    shell.RecreateBackBuffer();
    CGumpManager::AddGump(new OpenWorldView, nullptr);
    CMobile* m = mobileAt(0x580);
    ShowLastTargetGump(m);
    CTargetGump* bar = FindTargetGumpBySerial(0x580);
    ASSERT_TRUE(bar);
    int ax = 0, ay = 0;
    m->GetScreenAnchor(ax, ay);
    DrawManager::State& view = DrawManager::state();
    const int keptX = view.viewOffsetX, keptY = view.viewOffsetY;
    // The mobile stands far right of and below the 640 x 480 game area, still on the screen.
    view.viewOffsetX = ax - 900;
    view.viewOffsetY = ay - 700;
    bar->Update();
    view.viewOffsetX = keptX;
    view.viewOffsetY = keptY;
    EXPECT_EQ(bar->x, 640);
    EXPECT_EQ(bar->y, 480);
}

} // namespace
