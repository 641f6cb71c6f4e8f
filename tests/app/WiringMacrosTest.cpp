// The wiring rows of the macros: one row for every action kind a macro can hold, each a macro on a
// hot key the player presses in the running client, and what the server, the screen and the
// player's settings then get.
#include "WiringHarness.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/MouseManager.h"
#include "config/ConfigOptions.h"
#include "core/SafeFile.h"
#include "datakit/WorldDemo.h"
#include "frontend/MacroPlayer.h"
#include "frontend/OptionsGump.h"
#include "gumps/DesktopFile.h"
#include "gumps/DesktopLayout.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "gumps/YesNoGump.h"
#include "net/WorldMessages.h"
#include "platform/Shell.h"
#include "platform/VirtualKeys.h"
#include "testshard/HouseScenario.h"
#include "testshard/PeripheryScenario.h"
#include "testshard/TestShard.h"
#include "windows/SpellTable.h"
#include "windows/TargetGump.h"
#include "windows/WeaponAbilities.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/UpdateRange.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace wiring_macros_test {

using namespace wiring;
// Named here: a file-level PLAYER of another file in the unity batch would make the
// directive's name ambiguous.
using wiring::MOBILE;
using wiring::PLAYER;
namespace periphery = testshard::periphery;

// F9: no key of the client's own.
constexpr uint32_t HOT_KEY = 0x78;

// The player's only macro holds the steps; the hot key is pressed.
Action Runs(std::vector<MacroStep> steps)
{
    return Then(OnClient([steps] { MacroPlayer::ReplaceMacros({MacroOf(HOT_KEY, steps)}); }),
                Plays(Key(HOT_KEY)));
}

// The same with the steps made on the client's thread when the row runs.
Action RunsMade(std::function<std::vector<MacroStep>()> steps)
{
    return Then(OnClient([steps] { MacroPlayer::ReplaceMacros({MacroOf(HOT_KEY, steps())}); }),
                Plays(Key(HOT_KEY)));
}

// A row whose after puts back the macros it found before it does whatever more the row needs.
Row MacroRow(std::string name, Action act, std::vector<Expect> expect, Action more = nullptr)
{
    return {std::move(name), std::move(act), std::move(expect),
            more ? Then(PutMacrosBack(), std::move(more)) : PutMacrosBack()};
}

CGump* FindWindow(const std::function<bool(CGump*)>& pick)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (!g->closing && pick(g))
            return g;
    return nullptr;
}

bool IsOptions(CGump* g)
{
    return g->IsOptionsGump();
}

bool IsJournal(CGump* g)
{
    return g->IsTextGump();
}

bool AnyJournal()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (IsJournal(g))
            return true;
    return false;
}

// Every journal closed and gone: a window still on its way out would be raised instead of a new one.
Action CloseJournals()
{
    return [](World& w) {
        w.Run([] {
            for (CGump* g = CGumpManager::Head(); g; g = g->next)
                if (IsJournal(g))
                    CGumpManager::DeleteLater(g);
        });
        EXPECT_TRUE(w.Until([] { return !AnyJournal(); })) << "a journal stays open";
    };
}

// A fresh journal opened as the window command opens it, once it stands on the screen.
Action JournalOpen()
{
    return [](World& w) {
        CloseJournals()(w);
        w.Run([] { CGumpManager::OpenGump(nullptr, 7, nullptr, false, false); });
        EXPECT_TRUE(w.Until([] { return FindWindow(IsJournal) != nullptr; })) << "no journal";
    };
}

Expect WindowWhere(std::string what, std::function<bool(CGump*)> pick)
{
    return Holds(std::move(what), [pick](const Since&) { return FindWindow(pick) != nullptr; });
}

size_t Count(const std::vector<Bytes>& sent, const Bytes& message)
{
    return size_t(std::count(sent.begin(), sent.end(), message));
}

// A message the row's action sent a second time, after the one its preparation sent.
Expect SendsTwice(std::string what, Bytes message)
{
    return Holds(std::move(what), [message](const Since& s) { return Count(s.SentAll(), message) >= 2; });
}

// The server's request for an object target.
Bytes TargetRequest()
{
    Bytes m{0x6C, 0x00, 0x00, 0x00, 0x00, 0x42, 0x00};
    m.resize(19, 0);
    return m;
}

Action TargetCursorUp()
{
    return PushUntil({TargetRequest()}, [] { return CApp::IsTargeting(); });
}

// The target replies naming the object.
size_t Replies(const Since& s, uint32_t serial)
{
    Bytes named;
    testshard::AppendBe32(named, serial);
    const auto sent = s.Sent(0x6C);
    return size_t(std::count_if(sent.begin(), sent.end(), [&](const Bytes& m) {
        return m.size() >= 11 && Bytes(m.begin() + 7, m.begin() + 11) == named;
    }));
}

Expect RepliesNaming(uint32_t serial, size_t times = 1)
{
    return Holds("target replies naming the object",
                 [serial, times](const Since& s) { return Replies(s, serial) >= times; });
}

CPlayerMobile* ThePlayer()
{
    return CObjectManager::state().lists.player;
}

CMobile* TheMobile()
{
    CDynamicObj* o = CObjectManager::GetObjBySerial(MOBILE);
    return o && o->IsMobile() ? static_cast<CMobile*>(static_cast<CObj*>(o)) : nullptr;
}

// What the player targeted last, and its bar, as the row found them: aiming at a mobile opens the
// last target's bar, and the macros after the row would aim at the row's target.
struct LastTargetKept {
    WorldMessages::LastTarget target;
};

Action KeepLastTarget(std::shared_ptr<LastTargetKept> kept)
{
    return OnClient([kept] { kept->target = WorldMessages::state().lastTarget; });
}

Action LastTargetBack(std::shared_ptr<LastTargetKept> kept)
{
    return OnClient([kept] {
        CloseTargetGumpOfKind(CTargetGump::LAST_TARGET);
        WorldMessages::state().lastTarget = kept->target;
    });
}

// The arming of an ability: the typed command 0x19 for the player with the ability's number.
Bytes ArmsAbility(int ability)
{
    Bytes m{0xD7, 0x00, 0x0F};
    testshard::AppendBe32(m, PLAYER);
    m.insert(m.end(), {0x00, 0x19, 0x00, 0x00, 0x00, 0x00, uint8_t(ability), 0x07});
    return m;
}

Expect ArmsTheAbility(std::string what, int (*ability)())
{
    return Holds(std::move(what), [ability](const Since& s) {
        const int wanted = ability();
        const auto sent = s.Sent(0xD7);
        return GetActiveAbility() == wanted &&
               std::find(sent.begin(), sent.end(), ArmsAbility(wanted)) != sent.end();
    });
}

Action NewerAbilities(bool on)
{
    return OnClient([on] { ClientFeatureFlags::state().itemProperties = on ? 1 : 0; });
}

// The shard applies every update range the client asks for.
Action RangesApplied()
{
    return Answers([](const Bytes& m) -> std::vector<Bytes> {
        if (!m.empty() && m[0] == 0xC8 && m.size() >= 2)
            return {{0xC8, m[1]}};
        return {};
    });
}

Expect RangeBecomes(int range)
{
    return Holds("the update range " + std::to_string(range) + " asked for and applied",
                 [range](const Since& s) {
                     const auto sent = s.Sent(0xC8);
                     const CPlayerMobile* player = ThePlayer();
                     return std::find(sent.begin(), sent.end(), Bytes{0xC8, uint8_t(range)}) != sent.end() &&
                            player && player->GetUpdateRange() == range;
                 });
}

// The range the row found, asked for and applied, and the player's range then.
struct RangeKept {
    UpdateRange::Range range;
    int applied = 0;
};

// The row starts from `from` applied (no row leans on the range another left), its macro runs,
// and its after puts the range it found back.
Row RangeRow(std::string name, int from, std::vector<MacroStep> steps, Expect expect)
{
    auto kept = std::make_shared<RangeKept>();
    return MacroRow(std::move(name),
                    Then(Then(OnClient([kept, from] {
                                  kept->range = UpdateRange::state();
                                  kept->applied = ThePlayer() ? ThePlayer()->GetUpdateRange() : 0;
                                  UpdateRange::Apply(from);
                                  UpdateRange::Range& now = UpdateRange::state();
                                  now.desired = from;
                                  now.automatic = now.pending = false;
                              }),
                              Then(BeginsHere(), RangesApplied())),
                         Runs(std::move(steps))),
                    {std::move(expect)}, OnClient([kept] {
                        UpdateRange::Apply(kept->applied);
                        static_cast<UpdateRange::Range&>(UpdateRange::state()) = kept->range;
                    }));
}

Expect OutOfRangeColour(bool on)
{
    return Holds(on ? "the out-of-range colour on" : "the out-of-range colour off",
                 [on](const Since&) { return UpdateRange::GetColorOutOfRange() == on; });
}

std::string DesktopFile()
{
    const std::string path = DesktopLayout::CharacterDesktopPath();
    return path.empty() ? path : UserPath(path);
}

// The character's macros file holding one macro of the steps on the hot key, as the client saves it.
void SaveMacroFile(const std::vector<MacroStep>& steps)
{
    Macro m = MacroOf(HOT_KEY, steps);
    for (int scan = 0; scan < MacroPlayer::KEY_NAME_COUNT; ++scan)
        if (platform::VirtualKeyFromScanCode(uint8_t(scan), false) == HOT_KEY)
            m.keyCode = uint32_t(scan) << 16;
    const std::string path = UserPath(MacroPlayer::CharacterMacrosPath());
    ASSERT_TRUE(MakeFolders(path.substr(0, path.rfind('/'))));
    ASSERT_TRUE(WriteFileAtomic(path, MacroPlayer::FormatMacrosText({m})));
}

// A macro of one step saved on the hot key, read again as the world is entered, then played.
Action SavedMacroPlayed(MacroStep step)
{
    return Then(Then(OnClient([step] { SaveMacroFile({step}); }),
                     [](World& w) {
                         w.Run([] { MacroPlayer::ReplaceMacros({}); });
                         w.Push(w.Shard().WorldEntryMessages());
                         EXPECT_TRUE(w.Until([] { return MacroPlayer::Macros().size() == 1; }))
                             << "no macro read";
                     }),
                Plays(Key(HOT_KEY)));
}

// The player's backpack and a weapon in its right hand (hand 2 of the arm macro, layer 1), the
// rows' own: the world entry dresses the player in nothing.
constexpr uint32_t BACKPACK = 0x40000900, WEAPON = 0x40000901;
constexpr uint8_t WEAPON_LAYER = 1;

// 0x25: an item put into a container.
Bytes PutInto(uint32_t serial, uint16_t graphic, uint32_t container)
{
    Bytes m{0x25};
    const Bytes record = InContainer(container, serial, graphic, 1, 40, 50);
    m.insert(m.end(), record.begin(), record.end());
    return m;
}

CDynamicObj* Weapon()
{
    return CObjectManager::GetObjBySerial(WEAPON);
}

bool WeaponWorn()
{
    const CPlayerMobile* player = ThePlayer();
    return player && Weapon() && player->layers[WEAPON_LAYER] == static_cast<CObj*>(Weapon());
}

bool WeaponInBackpack()
{
    const CDynamicObj* weapon = Weapon();
    return weapon && weapon->container &&
           static_cast<CObj*>(weapon->container) ==
               static_cast<CObj*>(CObjectManager::GetObjBySerial(BACKPACK));
}

// The demo kit's crate (a container in its tile data) stands in for the backpack.
constexpr uint16_t BACKPACK_GRAPHIC = 209, WEAPON_GRAPHIC = 0x0F5E;

// The backpack on the player and the weapon in its hand.
Action Armed()
{
    return PushUntil({Worn(BACKPACK, BACKPACK_GRAPHIC, uint8_t(CMobile::LAYER_BACKPACK)),
                      Worn(WEAPON, WEAPON_GRAPHIC, WEAPON_LAYER)},
                     [] { return WeaponWorn() && CObjectManager::GetObjBySerial(BACKPACK); });
}

Bytes PickUp(uint32_t serial)
{
    Bytes m{0x07};
    testshard::AppendBe32(m, serial);
    testshard::AppendBe16(m, 0);
    return m;
}

// 0x13: an item put on the player's layer.
Bytes Equip(uint32_t serial, uint8_t layer)
{
    Bytes m{0x13};
    testshard::AppendBe32(m, serial);
    m.push_back(layer);
    testshard::AppendBe32(m, PLAYER);
    return m;
}

Bytes DropInto(uint32_t serial, uint32_t container)
{
    Bytes m{0x08};
    testshard::AppendBe32(m, serial);
    m.insert(m.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x00});
    testshard::AppendBe32(m, container);
    return m;
}

// The running macro done: what it sent went out before anything the row has the shard send next.
Action MacroEnded()
{
    return [](World& w) {
        EXPECT_TRUE(w.Until([] { return MacroPlayer::RunningMacro() < 0; })) << "the macro did not end";
    };
}

// The arm macro's wait gone by: it counts world steps, one every other tick. An arm within the
// wait is only told to wait.
Action ArmWaitOver()
{
    return Idle(2 * MacroPlayer::ARM_COOLDOWN + 4);
}

// The macros as the row found them, the arm macro's wait gone by, and the backpack and weapon gone.
Action Disarmed()
{
    return Then(Then(PutMacrosBack(), ArmWaitOver()), PushUntil({Deleted(WEAPON), Deleted(BACKPACK)}, [] {
                    return !Weapon() && !CObjectManager::GetObjBySerial(BACKPACK);
                }));
}

// An item beside the player, lifted by the pointer (pressed on and dragged a little, the button
// held).
constexpr uint32_t LIFTED = 0x40000902;

Action ItemLifted()
{
    return Then(
        Then(
            PushUntil({testshard::house::ItemMessage(LIFTED, 205, uint16_t(datakit::DemoWorld::CENTRE_X + 1),
                                                     uint16_t(datakit::DemoWorld::CENTRE_Y + 1), 0)},
                      [] { return CObjectManager::GetObjBySerial(LIFTED) && ObjectOnScreen(LIFTED).x >= 0; }),
            Plays([] {
                const scripted::ScreenPoint p = ObjectOnScreen(LIFTED);
                return "move " + scripted::At(p) + "\nwait 2\nbutton left down " + scripted::At(p) +
                       "\nwait 2\nmove " + scripted::At({p.x + 12, p.y}) + "\nwait 4\n";
            })),
        [](World& w) {
            EXPECT_TRUE(w.Until([] { return CObjectManager::state().held.lifted; })) << "nothing lifted";
        });
}

// The button let go, the lift refused (the item comes back) and the item gone.
Action ItemPutBack()
{
    return Then(
        Plays([] {
            int x = 0, y = 0;
            MouseManager::GetPointerPos(x, y);
            return "button left up " + std::to_string(x) + " " + std::to_string(y) + "\nwait 2\n";
        }),
        Then(PushUntil({{0x27, 0x00}}, [] { return CObjectManager::GetObjBySerial(LIFTED) != nullptr; }),
             PushUntil({Deleted(LIFTED)}, [] { return !CObjectManager::GetObjBySerial(LIFTED); })));
}

// Kinds of the action table, by name.
enum Kind {
    SAY = 1,
    EMOTE,
    WHISPER,
    YELL,
    WALK,
    WAR_PEACE,
    PASTE,
    OPEN,
    CLOSE,
    MINIMIZE,
    MAXIMIZE,
    OPEN_DOOR,
    USE_SKILL,
    LAST_SKILL,
    CAST_SPELL,
    LAST_SPELL,
    LAST_OBJECT,
    BOW,
    SALUTE,
    QUIT_GAME,
    ALL_NAMES,
    LAST_TARGET,
    TARGET_SELF,
    ARM_DISARM,
    WAIT_FOR_TARGET,
    TARGET_NEXT,
    ATTACK_LAST,
    DELAY,
    CIRCLE_TRANS,
    COMMAND,
    CLOSE_GUMPS,
    ALWAYS_RUN,
    SAVE_DESKTOP,
    KILL_GUMP_OPEN,
    PRIMARY_ABILITY,
    SECONDARY_ABILITY,
    SET_UPDATE_RANGE,
    MODIFY_UPDATE_RANGE,
    INCREASE_UPDATE_RANGE,
    DECREASE_UPDATE_RANGE,
    MAX_UPDATE_RANGE,
    MIN_UPDATE_RANGE,
    DEFAULT_UPDATE_RANGE,
    UPDATE_RANGE_INFO,
    ENABLE_RANGE_COLOR,
    DISABLE_RANGE_COLOR,
    TOGGLE_RANGE_COLOR
};
static_assert(TOGGLE_RANGE_COLOR == MacroPlayer::ACTION_KINDS);

constexpr int JOURNAL = 3;

std::vector<Row> MacroRows()
{
    const Bytes bow = periphery::ExpectedTextCommand(0xC7, "bow");
    const auto aimed = std::make_shared<LastTargetKept>();
    const auto starter = std::make_shared<bool>(false);
    return {
        MacroRow("MacroSays", Runs({{SAY, 0, u"Fair winds"}}), {SpeaksInMode(0, u"Fair winds")}),
        MacroRow("MacroEmotes", Runs({{EMOTE, 0, u"waves"}}), {SpeaksInMode(2, u"waves")}),
        MacroRow("MacroWhispers", Runs({{WHISPER, 0, u"psst"}}), {SpeaksInMode(8, u"psst")}),
        MacroRow("MacroYells", Runs({{YELL, 0, u"Ahoy"}}), {SpeaksInMode(9, u"Ahoy")}),
        // Away from where the player faces, so the request turns it on its cell; a player
        // following someone stops first.
        MacroRow("MacroWalksAndStopsFollowing",
                 Then(PushUntil({{0x15, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00}},
                                [] { return ThePlayer() && ThePlayer()->followActive; }),
                      RunsMade([] {
                          return std::vector<MacroStep>{{WALK, (ThePlayer()->direction + 4) & 7}};
                      })),
                 {LabelOver(PLAYER, "Stopped following."), Holds("a walk request the way the macro names",
                                                                 [](const Since& s) {
                                                                     const auto walks = s.Sent(0x02);
                                                                     const CPlayerMobile* player =
                                                                         ThePlayer();
                                                                     return !walks.empty() && player &&
                                                                            (walks.back()[1] & 0x07) ==
                                                                                (player->direction & 0x07);
                                                                 })},
                 PlayerBackToStart()),
        MacroRow("MacroTogglesWarMode", Runs({{WAR_PEACE}}),
                 {Holds("the war mode asked for",
                        [](const Since& s) {
                            const auto sent = s.Sent(0x72);
                            return !sent.empty() && sent.back()[1] == 1;
                        })},
                 OnClient([] {
                     CApp::SetWarMode(0);
                     CApp::ApplyWarMode(0);
                 })),
        MacroRow("MacroPastesIntoTheChatLine",
                 Then(OnClient([] { AppPlatform::GetShell()->setClipboardText(u"pasted words"); }),
                      Runs({{PASTE}})),
                 {Holds("the chat line holds the clipboard's text",
                        [](const Since&) {
                            const CInputWindow* line = CInputWindow::Current();
                            return line && line->Text() == u"pasted words";
                        })},
                 OnClient([] {
                     for (size_t i = 0; i < std::u16string(u"pasted words").size(); ++i)
                         CApp::HandleKey(8);
                 })),
        MacroRow("MacroOpensTheJournal", Runs({{OPEN, JOURNAL}}),
                 {WindowWhere("the journal open", IsJournal)}, CloseJournals()),
        MacroRow("MacroClosesTheJournal", Then(JournalOpen(), Runs({{CLOSE, JOURNAL}})),
                 {Holds("no journal", [](const Since&) { return FindWindow(IsJournal) == nullptr; })}),
        MacroRow(
            "MacroMinimisesTheJournal", Then(JournalOpen(), Runs({{MINIMIZE, JOURNAL}})),
            {WindowWhere("the journal minimised", [](CGump* g) { return IsJournal(g) && g->IsMinimized(); })},
            CloseJournals()),
        MacroRow(
            "MacroRestoresTheJournal",
            Then(Then(JournalOpen(), OnClient([] {
                          if (CGump* journal = FindWindow(IsJournal))
                              journal->Minimize();
                      })),
                 Runs({{MAXIMIZE, JOURNAL}})),
            {WindowWhere("the journal restored", [](CGump* g) { return IsJournal(g) && !g->IsMinimized(); })},
            CloseJournals()),
        MacroRow("MacroOpensTheDoor", Runs({{OPEN_DOOR}}), {Sends(periphery::ExpectedTextCommand(0x58, ""))}),
        MacroRow("MacroUsesASkill", Runs({{USE_SKILL, 7}}),
                 {Sends(periphery::ExpectedTextCommand(0x24, "7 0"))}),
        MacroRow("MacroUsesTheLastSkill", Then(OnClient([] { mobiles::UseSkill(21); }), Runs({{LAST_SKILL}})),
                 {SendsTwice("the skill used again", periphery::ExpectedTextCommand(0x24, "21 0"))}),
        MacroRow("MacroCastsASpell", Runs({{CAST_SPELL, 5}}),
                 {Sends(periphery::ExpectedTextCommand(0x56, "5"))}),
        MacroRow("MacroCastsTheLastSpell",
                 Then(OnClient([] { CastSpell(7, 0, true); }), Runs({{LAST_SPELL}})),
                 {SendsTwice("the spell cast again", periphery::ExpectedTextCommand(0x56, "7"))}),
        MacroRow("MacroUsesTheLastObject",
                 Then(OnClient([] { CObjectManager::UseObject(CObjectManager::GetObjBySerial(MOBILE)); }),
                      Runs({{LAST_OBJECT}})),
                 {SendsTwice("the mobile used again", {0x06, 0x00, 0x00, 0x02, 0x00})}),
        MacroRow("MacroBows", Runs({{BOW}}), {Sends(bow)}),
        MacroRow("MacroSalutes", Runs({{SALUTE}}), {Sends(periphery::ExpectedTextCommand(0xC7, "salute"))}),
        MacroRow(
            "MacroAsksBeforeQuitting", Runs({{QUIT_GAME}}),
            {Holds("the quit question open", [](const Since&) { return CYesNoGump::Current() != nullptr; })},
            OnClient([] {
                if (CYesNoGump* box = CYesNoGump::Current())
                    CGumpManager::DeleteLater(box);
            })),
        MacroRow("MacroAsksForTheNamesOnScreen", Runs({{ALL_NAMES}}),
                 {Sends({0x09, 0x00, 0x00, 0x02, 0x00}),
                  Holds("no name asked for the player itself",
                        [](const Since& s) {
                            const auto asked = s.Sent(0x09);
                            return std::find(asked.begin(), asked.end(),
                                             Bytes{0x09, 0x00, 0x00, 0x01, 0x00}) == asked.end();
                        })}),
        // The mobile the player targeted answers the next cursor.
        MacroRow("MacroAnswersTheCursorWithTheLastTarget",
                 Then(Then(KeepLastTarget(aimed), Then(TargetCursorUp(), Plays([] {
                                                           const scripted::ScreenPoint p =
                                                               ObjectOnScreen(MOBILE);
                                                           return Click(p.x, p.y);
                                                       }))),
                      Then(TargetCursorUp(), Runs({{LAST_TARGET}}))),
                 {RepliesNaming(MOBILE, 2),
                  Holds("the cursor down", [](const Since&) { return !CApp::IsTargeting(); })},
                 LastTargetBack(aimed)),
        MacroRow("MacroAnswersTheCursorWithThePlayer", Then(TargetCursorUp(), Runs({{TARGET_SELF}})),
                 {RepliesNaming(PLAYER),
                  Holds("the reply with the player's place and body",
                        [](const Since& s) {
                            // x, y, z and the graphic after the serial.
                            const Bytes place{0x00, uint8_t(datakit::DemoWorld::CENTRE_X),
                                              0x00, uint8_t(datakit::DemoWorld::CENTRE_Y),
                                              0x00, 0x00,
                                              0x01, 0x90};
                            for (const Bytes& m : s.Sent(0x6C))
                                if (m.size() == 19 && Bytes(m.begin() + 11, m.end()) == place)
                                    return true;
                            return false;
                        }),
                  Holds("the cursor down", [](const Since&) { return !CApp::IsTargeting(); })}),
        // Nothing in the demo player's hands: a disarmed weapon first, then the cool-down.
        MacroRow("MacroArmsOnlyWhatWasDisarmedAndWaits", Runs({{ARM_DISARM, 1}, {ARM_DISARM, 1}}),
                 {LabelShows("You must first disarm a weapon in order to arm one."),
                  LabelShows("You must wait to perform another action.")}),
        // A weapon in hand is lifted and dropped into the backpack.
        MacroRow("MacroDisarmsTheWeaponIntoTheBackpack",
                 Then(Then(Then(ArmWaitOver(), Armed()), BeginsHere()), Runs({{ARM_DISARM, 2}})),
                 {Sends(PickUp(WEAPON)), Sends(DropInto(WEAPON, BACKPACK))}, Disarmed()),
        // With an item on the pointer the arm macro leaves the hands alone (the bow after it shows
        // that the macro ran).
        MacroRow("MacroLeavesTheWeaponInHandWhileAnItemIsHeld",
                 Then(Then(Then(ArmWaitOver(), Armed()), Then(ItemLifted(), BeginsHere())),
                      Then(Runs({{ARM_DISARM, 2}, {BOW}}), MacroEnded())),
                 {Sends(bow),
                  Holds("no lift of the weapon",
                        [](const Since& s) {
                            const auto lifts = s.Sent(0x07);
                            return std::find(lifts.begin(), lifts.end(), PickUp(WEAPON)) == lifts.end();
                        }),
                  Holds("the weapon in hand", [](const Since&) { return WeaponWorn(); })},
                 Then(ItemPutBack(), Disarmed())),
        // The disarmed weapon, now in the backpack, is lifted to the hand again; the server takes it
        // away and refuses the lift, and the weapon comes back where it was: in the backpack.
        MacroRow("MacroArmsTheDisarmedWeaponAndARefusedLiftLeavesItInTheBackpack",
                 Then(Then(Then(Then(ArmWaitOver(), Armed()), Then(Runs({{ARM_DISARM, 2}}), MacroEnded())),
                           Then(PushUntil({PutInto(WEAPON, WEAPON_GRAPHIC, BACKPACK)}, WeaponInBackpack),
                                ArmWaitOver())),
                      Then(Then(BeginsHere(), Answers([](const Bytes& m) -> std::vector<Bytes> {
                                    if (m == PickUp(WEAPON))
                                        return {Deleted(WEAPON), {0x27, 0x00}};
                                    return {};
                                })),
                           Plays(Key(HOT_KEY)))),
                 {Sends(PickUp(WEAPON)), Sends(Equip(WEAPON, WEAPON_LAYER)),
                  LabelShows("You can not pick that up."),
                  Holds("the weapon back in the backpack", [](const Since&) { return WeaponInBackpack(); })},
                 Disarmed()),
        // The wait holds the answer back until the cursor the shard sends later comes up.
        MacroRow("MacroWaitsForTheCursor",
                 Then(Runs({{WAIT_FOR_TARGET}, {TARGET_SELF}}), Then(Idle(10), Push({TargetRequest()}))),
                 {RepliesNaming(PLAYER)}),
        // A fresh run: the mobile TargetNext takes is the one LastTarget answers with.
        MacroRow(
            "MacroTargetsTheNextMobileForTheCursor",
            Then(Then(Then(KeepLastTarget(aimed), OnClient([] { WorldMessages::state().lastTarget = {}; })),
                      TargetCursorUp()),
                 Runs({{TARGET_NEXT}, {LAST_TARGET}})),
            {Holds("a reply naming the mobile TargetNext took",
                   [](const Since& s) {
                       const uint32_t taken = WorldMessages::state().lastTarget.serial;
                       return (taken == PLAYER || taken == MOBILE) && Replies(s, taken) == 1;
                   })},
            LastTargetBack(aimed)),
        // The target bar's mobile is attacked though no target was answered yet.
        MacroRow("MacroAttacksTheLastTarget",
                 Then(Then(KeepLastTarget(aimed), OnClient([] {
                               WorldMessages::state().lastTarget = {};
                               ShowLastTargetGump(TheMobile());
                           })),
                      Runs({{ATTACK_LAST}})),
                 {Sends({0x05, 0x00, 0x00, 0x02, 0x00})}, LastTargetBack(aimed)),
        MacroRow("MacroBowsAfterItsDelay", Runs({{DELAY, 0, u"3"}, {BOW}}), {Sends(bow)}),
        MacroRow("MacroTogglesTheCircleOfTransparency",
                 Then(OnClient([] { Options::state().UseCircleTrans = 0; }), Runs({{CIRCLE_TRANS}})),
                 {Holds("the circle on", [](const Since&) { return Options::state().UseCircleTrans != 0; })},
                 OnClient([] { Options::state().UseCircleTrans = 0; })),
        // A command step does nothing and the macro goes on.
        MacroRow("MacroPassesOverACommand", Runs({{COMMAND, 0, u"anything"}, {BOW}}), {Sends(bow)}),
        MacroRow("MacroTogglesAlwaysRun",
                 Then(OnClient([] { Options::state().AlwaysRun = 0; }), Runs({{ALWAYS_RUN}})),
                 {LabelShows("Always Run is now on."),
                  Holds("always run on", [](const Since&) { return Options::state().AlwaysRun != 0; })},
                 OnClient([] { Options::state().AlwaysRun = 0; })),
        MacroRow(
            "MacroSavesTheDesktop",
            Then(OnClient([] { std::remove(DesktopFile().c_str()); }), Runs({{SAVE_DESKTOP}})),
            {LabelShows("Done saving desktop."),
             Holds("the layout written", [](const Since&) { return std::ifstream(DesktopFile()).good(); })}),
        // A layout read with a container to open again: the macro empties the queue.
        MacroRow("MacroCancelsTheContainersReopening",
                 Then(OnClient([starter] {
                          *starter = DesktopLayout::state().starterLayout;
                          DesktopRecord container;
                          container.kind = DSK_CONTAINER;
                          container.serial = 0x40000904;
                          container.x = container.y = 100;
                          ::DesktopFile file;
                          file.hasSerial = true;
                          file.playerSerial = PLAYER;
                          file.records = {container};
                          // As the player's own layout is read (not the starter layout a new player gets).
                          DesktopLayout::state().starterLayout = false;
                          DesktopLayout::LoadDesktop(file);
                          EXPECT_FALSE(DesktopReopenQueue::Idle()) << "nothing waits to open";
                      }),
                      Runs({{KILL_GUMP_OPEN}})),
                 {LabelShows("Cancelled opening containers."),
                  Holds("nothing waits to open", [](const Since&) { return DesktopReopenQueue::Idle(); })},
                 OnClient([starter] {
                     DesktopReopenQueue::Clear();
                     DesktopLayout::state().starterLayout = *starter;
                 })),
        MacroRow("MacroAsksForThePrimaryAbility", Then(NewerAbilities(false), Runs({{PRIMARY_ABILITY}})),
                 {Sends({0xBF, 0x00, 0x05, 0x00, 0x09})}),
        MacroRow("MacroAsksForTheSecondaryAbility", Then(NewerAbilities(false), Runs({{SECONDARY_ABILITY}})),
                 {Sends({0xBF, 0x00, 0x05, 0x00, 0x0A})}),
        // Under the newer ability system the ability book's own arming.
        MacroRow("MacroArmsThePrimaryAbility", Then(NewerAbilities(true), Runs({{PRIMARY_ABILITY}})),
                 {ArmsTheAbility("the weapon's primary ability armed", GetPrimaryAbility)},
                 Then(NewerAbilities(false), OnClient([] { ClearActiveAbility(); }))),
        MacroRow("MacroArmsTheSecondaryAbility", Then(NewerAbilities(true), Runs({{SECONDARY_ABILITY}})),
                 {ArmsTheAbility("the weapon's secondary ability armed", GetSecondaryAbility)},
                 Then(NewerAbilities(false), OnClient([] { ClearActiveAbility(); }))),
        RangeRow("MacroSetsTheUpdateRange", 18, {{SET_UPDATE_RANGE, 0, u"12"}}, RangeBecomes(12)),
        RangeRow("MacroChangesTheUpdateRange", 12, {{MODIFY_UPDATE_RANGE, 0, u"-2"}}, RangeBecomes(10)),
        RangeRow("MacroWidensTheUpdateRange", 10, {{INCREASE_UPDATE_RANGE}}, RangeBecomes(11)),
        RangeRow("MacroNarrowsTheUpdateRange", 11, {{DECREASE_UPDATE_RANGE}}, RangeBecomes(10)),
        RangeRow("MacroNarrowsTheUpdateRangeMost", 10, {{MIN_UPDATE_RANGE}}, RangeBecomes(5)),
        RangeRow("MacroWidensTheUpdateRangeMost", 5, {{MAX_UPDATE_RANGE}}, RangeBecomes(18)),
        RangeRow("MacroPutsBackTheDefaultUpdateRange", 9, {{DEFAULT_UPDATE_RANGE}}, RangeBecomes(18)),
        RangeRow("MacroReportsTheUpdateRange", 13, {{UPDATE_RANGE_INFO}},
                 LabelShows("Current update range is 13")),
        MacroRow("MacroColoursWhatIsOutOfRange",
                 Then(OnClient([] { UpdateRange::DisableOutOfRangeColor(); }), Runs({{ENABLE_RANGE_COLOR}})),
                 {OutOfRangeColour(true)}, PutOptionsBack()),
        MacroRow("MacroStopsColouringWhatIsOutOfRange",
                 Then(OnClient([] { UpdateRange::EnableOutOfRangeColor(); }), Runs({{DISABLE_RANGE_COLOR}})),
                 {OutOfRangeColour(false)}, PutOptionsBack()),
        MacroRow("MacroTogglesTheOutOfRangeColour",
                 Then(OnClient([] { UpdateRange::DisableOutOfRangeColor(); }), Runs({{TOGGLE_RANGE_COLOR}})),
                 {OutOfRangeColour(true)}, PutOptionsBack()),
        // A macro the character saved before, read again as the world is entered: its UseSkill
        // names the skill it was saved with, its CastSpell the spell. Entering the world again set
        // the view, the options and the windows up anew.
        {"SavedUseSkillMacroUsesItsSkillAfterEnteringTheWorld",
         SavedMacroPlayed({USE_SKILL, 21}),
         {Sends(periphery::ExpectedTextCommand(0x24, "21 0"))},
         Restart()},
        {"SavedCastSpellMacroCastsItsSpellAfterEnteringTheWorld",
         SavedMacroPlayed({CAST_SPELL, 5}),
         {Sends(periphery::ExpectedTextCommand(0x56, "5"))},
         Restart()},
        // The options window's Apply saves the player's macros to the character's file, with the
        // layout's saving off too.
        {"OptionsApplySavesTheMacros",
         Then(Then(OnClient([] {
                       std::remove(UserPath(MacroPlayer::CharacterMacrosPath()).c_str());
                       // Without the layout's save, which writes the macros as well.
                       Options::state().SaveDesktop = 0;
                       MacroPlayer::ReplaceMacros({MacroOf(HOT_KEY, {{BOW}})});
                       CGumpManager::OpenGump(nullptr, OptionsGump::GUMP_ID, nullptr, false, false);
                   }),
                   [](World& w) { EXPECT_TRUE(w.Until([] { return FindWindow(IsOptions) != nullptr; })); }),
              OnClient(
                  [] { static_cast<OptionsGump*>(FindWindow(IsOptions))->OnButton(OptionsGump::APPLY); })),
         {Holds("the macros file holds the macro",
                [](const Since&) {
                    std::string text;
                    return ReadWholeFile(UserPath(MacroPlayer::CharacterMacrosPath()), text) &&
                           text == MacroPlayer::FormatMacrosText(MacroPlayer::Macros());
                })},
         Then(OnClient([] {
                  if (CGump* options = FindWindow(IsOptions))
                      CGumpManager::DeleteLater(options);
                  std::remove(UserPath(MacroPlayer::CharacterMacrosPath()).c_str());
              }),
              Then(PutMacrosBack(), PutOptionsBack()))},
        // Last: it takes the layout's windows with it, so the next row logs in afresh.
        MacroRow("MacroClosesTheWindows", Then(JournalOpen(), Runs({{CLOSE_GUMPS}})),
                 {Holds("no journal", [](const Since&) { return FindWindow(IsJournal) == nullptr; })},
                 Restart()),
    };
}

INSTANTIATE_TEST_SUITE_P(Macros, WiringRows, testing::ValuesIn(MacroRows()), RowName);

} // namespace wiring_macros_test
