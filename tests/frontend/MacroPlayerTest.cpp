// The macros: the action lines of "macros.txt" (8-bit, UTF-16 and repaired), the record reader
// and writer, the step timing of a running macro (delays, target waits, failures, hot keys cutting
// a delay), Arm/Disarm, TargetNext and the list handed to the automation hook.
#include "frontend/MacroPlayer.h"

#include "core/PathSafety.h"
#include "datafiles/FilesFixture.h"
#include "datakit/DemoCopy.h"
#include "net/WorldMessages.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace std::literals;

namespace {

// Records what the actions asked for, with a world and a target cursor the test drives.
class RecordingServices : public NullMacroServices {
public:
    // Read by the player through inWorld(); a test clears it to act as if no game were running.
    bool world = true;
    // The test raises it to bring up a target cursor, and endTargeting() lowers it, so it also
    // shows whether an answer closed the cursor.
    bool cursor = false;
    // Each request as one line of text in the order it came, such as "speak 0 first", so a single
    // comparison checks the requests, their arguments and their order.
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::vector<uint32_t> mobiles;
    // Indexed by layer: 1 for the right hand, 2 for the left. Only 0 to 2 are valid, and 0 as a
    // value means an empty hand.
    uint32_t layerItem[3] = {0, 0, 0};
    // 1073741825 in decimal, the number that follows the item in a "drop" line.
    uint32_t backpack = 0x40000001;

    bool inWorld() override { return world; }
    // Each UTF-16 unit is cut down to one char, so tests that compare spoken text keep to ASCII.
    void speak(std::u16string_view text, int mode) override
    {
        calls.push_back("speak " + std::to_string(mode) + " " + std::string(text.begin(), text.end()));
    }
    bool targetCursorUp() override { return cursor; }
    // Written as type, serial, x,y,z and graphic, for example "target 0 4660 10,20,5 0".
    void answerTarget(uint8_t type, uint32_t serial, int x, int y, int z, uint32_t graphic) override
    {
        calls.push_back("target " + std::to_string(type) + " " + std::to_string(serial) + " " +
                        std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + " " +
                        std::to_string(graphic));
    }
    void endTargeting() override { cursor = false; }
    void systemMessage(const char* text) override { messages.push_back(text); }
    void mobileSerials(std::vector<uint32_t>& out) override { out = mobiles; }
    void showLastTarget(uint32_t serial) override { calls.push_back("show " + std::to_string(serial)); }
    uint32_t playerLayerItem(int layer) override { return layerItem[layer]; }
    uint32_t backpackSerial() override { return backpack; }
    // An item remembered by Arm/Disarm is thus never taken for gone.
    bool objectExists(uint32_t) override { return true; }
    void sendPickUp(uint32_t serial) override { calls.push_back("pick " + std::to_string(serial)); }
    void sendDropInto(uint32_t serial, uint32_t container) override
    {
        calls.push_back("drop " + std::to_string(serial) + " " + std::to_string(container));
    }
    // The third argument is left out of the record, so no test here checks it.
    void sendEquip(uint32_t serial, int layer, uint32_t) override
    {
        calls.push_back("equip " + std::to_string(serial) + " " + std::to_string(layer));
    }
};

// The key names our platform gives scan codes 0-88, as the data kit's "keynames.txt" lists them.
std::vector<std::string> PlatformKeyNames()
{
    std::vector<std::string> names;
    for (int s = 0; s < MacroPlayer::KEY_NAME_COUNT; ++s) {
        const char* n = platform::KeyNameOfScanCode(static_cast<uint8_t>(s), false);
        // A scan code without a name gets an empty string and isn't skipped, because the index
        // into the list is the scan code.
        names.push_back(n ? n : "");
    }
    return names;
}

MacroAction Action(int kind, int argument = 0, std::u16string text = {})
{
    MacroAction a;
    a.kind = kind;
    a.argument = argument;
    a.text = std::move(text);
    return a;
}

// Builds a line as the UTF-16 form of the file has it: a '+', then two bytes a unit, the low one
// first. "Say" becomes '+', 'S', 0, 'a', 0, 'y', 0.
std::string Utf16Line(std::u16string_view text)
{
    std::string line = "+";
    for (char16_t u : text) {
        line.push_back(static_cast<char>(u & 0xFF));
        line.push_back(static_cast<char>(u >> 8));
    }
    return line;
}

// The player's state is static and outlives a test, so each test begins by wearing down whatever
// the one before left behind and only then gets its empty records.
class MacroTest : public ::testing::Test {
protected:
    // The player holds only a pointer to this member, which is why TearDown takes it back before
    // the fixture goes.
    RecordingServices services;
    void SetUp() override
    {
        MacroPlayer::FreeAll();
        // The names turn a key's name in the file into its scan code; they come from the platform
        // here, so these tests need no data files.
        MacroPlayer::SetKeyNames(PlatformKeyNames());
        MacroPlayer::SetServices(&services);
        WorldMessages::Reset();
        // Any delay, wait, failure count or cool-down left by an earlier test runs out.
        for (int i = 0; i < 200; ++i) {
            MacroPlayer::Update();
            MacroPlayer::TickCooldown();
        }
        // The failure count survives both a finished run and a new list, and goes back to 0 only
        // at the eleventh failure. LastTarget fails here since the world is up without a cursor,
        // so each round adds one: a leftover count of 4 takes seven rounds.
        while (MacroPlayer::FailureCount() != 0) {
            MacroPlayer::ReplaceMacros({Macro{.actions = {Action(22)}}});
            MacroPlayer::RunMacro(0);
            MacroPlayer::Update();
        }
        // Drops the helper macro of the loop above; the key names are then given anew, so that
        // each test starts with the full table.
        MacroPlayer::FreeAll();
        MacroPlayer::SetKeyNames(PlatformKeyNames());
        // Last, so that nothing asked for during the clean-up counts for the test.
        services.calls.clear();
        services.messages.clear();
    }
    void TearDown() override
    {
        MacroPlayer::FreeAll();
        MacroPlayer::SetServices(nullptr);
    }
    // Steps until the first recorded call; the number of steps it took.
    int stepsUntilCall(int limit = 300)
    {
        for (int i = 1; i <= limit; ++i) {
            MacroPlayer::Update();
            if (!services.calls.empty())
                return i;
        }
        return -1;
    }
};

// --- action lines ------------------------------------------------------------------------------

struct ParseCase {
    // One line and what it should become; for a line that doesn't parse, the last three fields
    // aren't looked at.
    const char* name;
    std::string line;
    bool parses;
    int kind;
    int argument;
    std::u16string text;
};

class ParseActionLine : public MacroTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseActionLine, GivesKindArgumentAndText)
{
    const ParseCase& c = GetParam();
    MacroAction a;
    ASSERT_EQ(MacroPlayer::ParseAction(c.line, a), c.parses);
    // Kind, argument and text are only checked after a successful parse.
    if (!c.parses)
        return;
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.argument, c.argument);
    EXPECT_EQ(a.text, c.text);
}

// Action names must match in case, while "LeftHand" may be written in any. An unknown argument
// never fails the line but falls back: 0 for Walk and the windows, 2 for the hand. The cut line
// starts as '+' and 127 units, 255 bytes; 254 of them hold the '+', 126 whole units ("Say " and
// 122 letters) and one odd byte, which is dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseActionLine,
    testing::Values(ParseCase{"say_8bit", "Say hello there", true, 1, 0, u"hello there"},
                    ParseCase{"say_utf16_runs_of_blanks", Utf16Line(u"Say  many   blanks here "), true, 1, 0,
                              u"many blanks here"},
                    ParseCase{"utf16_non_latin", Utf16Line(u"Yell \u00e9t\u00e9 \u2603"), true, 4, 0,
                              u"\u00e9t\u00e9 \u2603"},
                    // UTF-16 whose zero bytes were turned into blanks on the way.
                    ParseCase{"repaired_utf16", "+S a y   h i ", true, 1, 0, u"hi"},
                    ParseCase{"walk_named", "Walk SE", true, 5, 4, u""},
                    ParseCase{"walk_unknown_is_nw", "Walk Up", true, 5, 0, u""},
                    ParseCase{"walk_no_token_is_nw", "Walk", true, 5, 0, u""},
                    ParseCase{"open_spellbook_alias", "Open Spellbook", true, 8, 5, u""},
                    ParseCase{"minimize_mail", "Minimize Mail", true, 10, 9, u""},
                    ParseCase{"close_unknown_is_configuration", "Close Nothing", true, 9, 0, u""},
                    ParseCase{"hand_left_any_case", "Arm/Disarm lEFThAND", true, 24, 1, u""},
                    ParseCase{"hand_other_is_right", "Arm/Disarm Left", true, 24, 2, u""},
                    ParseCase{"old_ability_names", "WresDisarm", true, 35, 0, u""},
                    ParseCase{"old_ability_names_2", "WresStun", true, 36, 0, u""},
                    ParseCase{"delay_text", "Delay 5", true, 28, 0, u"5"},
                    ParseCase{"range_without_number", "SetUpdateRange", true, 37, 0, u""},
                    ParseCase{"plain_kind_ignores_rest", "LastTarget junk here", true, 22, 0, u""},
                    ParseCase{"names_are_case_sensitive", "say hello", false, 0, 0, u""},
                    ParseCase{"empty", "", false, 0, 0, u""},
                    ParseCase{"leading_blank", " Say x", false, 0, 0, u""},
                    ParseCase{"null_row_never_matches", "NULL", false, 0, 0, u""},
                    ParseCase{"plus_alone", "+", false, 0, 0, u""},
                    // The zero after the line's end is a lone last byte's high byte.
                    ParseCase{"odd_utf16_tail", "+S\0a\0y\0 \0x"s, true, 1, 0, u"x"},
                    ParseCase{"repaired_utf16_without_last_blank", "+S a y   h i", true, 1, 0, u"hi"},
                    // A line cut at 254 bytes keeps 126 whole units after the '+'.
                    ParseCase{"cut_line_keeps_whole_units",
                              Utf16Line(u"Say " + std::u16string(122, u'a') + u"b").substr(0, 254), true, 1, 0,
                              std::u16string(122, u'a')}),
    [](const auto& info) { return std::string(info.param.name); });

// A skill is stored as its index in the table, so the same line can mean another number when
// another table is loaded.
TEST_F(MacroTest, SkillNamesResolveAgainstTheLoadedSkillTable)
{
    WorldMessages::State& w = WorldMessages::state();
    w.skillNames[0].name = "Alchemy";
    w.skillNames[1].name = "Animal Lore";
    w.skillNameCount = 2;
    MacroAction a;
    // The run of blanks shrinks to one before the comparison, which is why the name still matches
    // entry 1 and is written back with a single blank.
    ASSERT_TRUE(MacroPlayer::ParseAction("UseSkill Animal   Lore", a));
    EXPECT_EQ(a.argument, 1);
    EXPECT_EQ(MacroPlayer::FormatAction(a), u"UseSkill Animal Lore");
    // An unknown skill still parses and falls back to 0; since the same action object held 1
    // before, this also shows that the argument is overwritten.
    ASSERT_TRUE(MacroPlayer::ParseAction("UseSkill Fishing", a));
    EXPECT_EQ(a.argument, 0);
}

// The way back from ParseCase: an action and the text it is shown or written as.
struct FormatCase {
    const char* name;
    int kind, argument;
    std::u16string text;
    std::u16string line;
};

class FormatActionText : public MacroTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatActionText, NamesTheActionAndItsArgument)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(MacroPlayer::FormatAction(Action(c.kind, c.argument, c.text)), c.line);
}

// Only hand 1 is written as LeftHand, so a step with hand 0 comes out as RightHand. An action
// without an argument keeps the blank after its name, which the reader has to accept.
INSTANTIATE_TEST_SUITE_P(Actions, FormatActionText,
                         testing::Values(FormatCase{"emote", 2, 0, u"waves", u"Emote waves"},
                                         FormatCase{"walk", 5, 7, u"", u"Walk W"},
                                         FormatCase{"maximize", 11, 14, u"", u"Maximize CombatBook"},
                                         FormatCase{"left_hand", 24, 1, u"", u"Arm/Disarm LeftHand"},
                                         FormatCase{"other_hand", 24, 0, u"", u"Arm/Disarm RightHand"},
                                         FormatCase{"no_argument_keeps_blank", 22, 0, u"", u"LastTarget "},
                                         FormatCase{"optional_number", 38, 0, u"-2",
                                                    u"ModifyUpdateRange -2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the file ----------------------------------------------------------------------------------

TEST_F(MacroTest, FileRoundTripKeepsKeysModifiersAndActions)
{
    std::vector<Macro> macros(2);
    // The scan code sits from bit 16 up, so 0x3B gives 0x3B0000; the low 16 bits stay 0.
    macros[0].keyCode = 0x3B << 16; // F1
    macros[0].virtualKey = platform::VK_F1;
    macros[0].ctrl = true;
    macros[0].shift = true;
    // One action for each way an argument is stored: text beyond ASCII, a number kept as text, a
    // direction, a window, a hand and none at all.
    macros[0].actions = {Action(1, 0, u"hail \u00e9t\u00e9"),
                         Action(28, 0, u"5"),
                         Action(5, 3),
                         Action(8, 12),
                         Action(24, 1),
                         Action(22)};
    macros[1].keyCode = 0x10 << 16; // Q
    macros[1].virtualKey = 'Q';
    macros[1].alt = true;
    // The text is empty, so this also covers an optional number that was left out.
    macros[1].actions = {Action(37, 0, u"")};

    const std::string text = MacroPlayer::FormatMacrosText(macros);
    // The key's name and then Ctrl, Alt and Shift as 1 or 0; the record's first line stays 8-bit,
    // while the action lines begin with '+' and are UTF-16. "F1 1 0 1" is 8 characters, the line
    // end 2 and "+S" 2, which makes the 12.
    EXPECT_EQ(text.substr(0, 12), "F1 1 0 1\r\n+S");
    std::vector<Macro> read;
    MacroPlayer::ReadMacrosText(text, read);
    // Asserted, not expected, because the loop below indexes the records that were read.
    ASSERT_EQ(read.size(), 2u);
    for (size_t m = 0; m < 2; ++m) {
        EXPECT_EQ(read[m].keyCode, macros[m].keyCode);
        EXPECT_EQ(read[m].virtualKey, macros[m].virtualKey);
        EXPECT_EQ(read[m].ctrl, macros[m].ctrl);
        EXPECT_EQ(read[m].alt, macros[m].alt);
        EXPECT_EQ(read[m].shift, macros[m].shift);
        ASSERT_EQ(read[m].actions.size(), macros[m].actions.size());
        for (size_t a = 0; a < macros[m].actions.size(); ++a) {
            EXPECT_EQ(read[m].actions[a].kind, macros[m].actions[a].kind);
            EXPECT_EQ(read[m].actions[a].argument, macros[m].actions[a].argument);
            EXPECT_EQ(read[m].actions[a].text, macros[m].actions[a].text);
        }
    }
    // Written again, the file is the same bytes.
    EXPECT_EQ(MacroPlayer::FormatMacrosText(read), text);
}

// One text holds five records with four kinds of line end. "Nokey" and the short "A" are skipped
// whole, and B, C and D come through, so a bad record must not swallow the good one after it.
TEST_F(MacroTest, RecordsAreSkippedOrCutAsTheReaderFindsThem)
{
    std::string text;
    text += "\r\n";                                    // empty lines before a record
    text += "Nokey 0 0 0\r\nSay lost\r\n########\r\n"; // unknown key: whole record skipped
    text += "A 1\r\nSay lost too\r\n########\r\n";     // too few flags: skipped
    text += "B 0 1 0\n\rSay one\n\rBogus line\n\rSay skipped\n\r########\n\r"; // LF CR ends
    text += "C 1 0 1\r";
    // The texts are the numbers 0 to 10, so the last one kept must be "9" and "10" is the one cut
    // off.
    for (int i = 0; i < 11; ++i)
        text += "Say " + std::to_string(i) + "\r";
    text += "########\r";
    text += "D 0 0 0\nSay unterminated"; // the end of the file ends the record
    std::vector<Macro> read;
    MacroPlayer::ReadMacrosText(text, read);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].virtualKey, uint32_t('B'));
    EXPECT_TRUE(read[0].alt);
    ASSERT_EQ(read[0].actions.size(), 1u); // the bad line drops the rest of its record
    EXPECT_EQ(read[1].virtualKey, uint32_t('C'));
    ASSERT_EQ(read[1].actions.size(), 10u); // eleven lines, ten kept
    EXPECT_EQ(read[1].actions[9].text, u"9");
    EXPECT_EQ(read[2].virtualKey, uint32_t('D'));
    EXPECT_EQ(read[2].actions.size(), 1u);
}

// Taken from the front, the first three digits of "1 0 1 1" would be 1, 0, 1 and turn Ctrl on and
// Alt off; from the end they are 0, 1, 1.
TEST_F(MacroTest, FlagsAreTheLastThreeBinaryDigits)
{
    // The digit key "1" is itself a '1'; the flags still come from the end of the line.
    std::vector<Macro> read;
    MacroPlayer::ReadMacrosText("1 0 1 1\r\n########\r\n", read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].virtualKey, uint32_t('1'));
    EXPECT_FALSE(read[0].ctrl);
    EXPECT_TRUE(read[0].alt);
    EXPECT_TRUE(read[0].shift);
}

TEST_F(MacroTest, WithoutKeyNamesNothingIsRead)
{
    // No key name can be looked up in an empty table, so a record that is otherwise in order is
    // skipped like one with an unknown key.
    MacroPlayer::SetKeyNames({});
    std::vector<Macro> read;
    MacroPlayer::ReadMacrosText("A 0 0 0\r\nSay x\r\n########\r\n", read);
    EXPECT_TRUE(read.empty());
}

// --- running -----------------------------------------------------------------------------------

struct DelayCase {
    // Written into the macro as a single digit, so a case may only use 0 to 9.
    int delay;
    int stepsToSay; // the Delay's own step, then the held-back steps, then the Say
};

class DelayTiming : public MacroTest, public ::testing::WithParamInterface<DelayCase> {};

// With a length of 0 the Say comes at step 3: the Delay, one step held back, the Say. With 5 it is
// 1 + 6 + 1 = 8.
TEST_P(DelayTiming, HoldsTheNextActionBackOneStepMoreThanItsLength)
{
    MacroPlayer::ReplaceMacros(
        {Macro{.actions = {Action(28, 0, std::u16string(u"") + char16_t(u'0' + GetParam().delay)),
                           Action(1, 0, u"go")}}});
    MacroPlayer::RunMacro(0);
    EXPECT_EQ(stepsUntilCall(), GetParam().stepsToSay);
    // The run ends in the same step as its last action, not one step later.
    EXPECT_EQ(MacroPlayer::RunningMacro(), -1);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DelayTiming, testing::Values(DelayCase{0, 3}, DelayCase{5, 8}));

TEST_F(MacroTest, WaitForTargetEndsWhenACursorComesUpThenLastTargetAnswers)
{
    // The first number tells an object from a location: 1 is answered as type 0 with the serial,
    // 0x1234 or 4660 in decimal.
    WorldMessages::state().lastTarget = {1, 0x1234, 10, 20, 5, 0};
    MacroPlayer::ReplaceMacros({Macro{.actions = {Action(25), Action(22)}}});
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update(); // WaitForTarg
    // While no cursor is up, these steps only use up the wait and LastTarget isn't tried, so no
    // failure is counted either.
    for (int i = 0; i < 5; ++i)
        MacroPlayer::Update();
    EXPECT_NE(MacroPlayer::TargetWait(), 0);
    services.cursor = true;
    // This step only ends the wait; the answer goes out in the next one, which is why the calls
    // are still empty in between.
    MacroPlayer::Update(); // sees the cursor
    EXPECT_EQ(MacroPlayer::TargetWait(), 0);
    EXPECT_TRUE(services.calls.empty());
    MacroPlayer::Update();
    EXPECT_EQ(services.calls, std::vector<std::string>{"target 0 4660 10,20,5 0"});
    EXPECT_FALSE(services.cursor);
    EXPECT_EQ(MacroPlayer::RunningMacro(), -1);
}

TEST_F(MacroTest, TargetWaitRunsOutAndLastTargetFailsElevenTimes)
{
    MacroPlayer::ReplaceMacros({Macro{.actions = {Action(25), Action(22)}}});
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update();
    // No cursor ever comes, so the wait has to run out by itself before LastTarget gets its turn.
    for (int i = 0; i < MacroPlayer::TARGET_WAIT_STEPS; ++i)
        MacroPlayer::Update();
    EXPECT_EQ(MacroPlayer::TargetWait(), 0);
    // A failed action is tried again at each step and keeps the macro at its place; ten failures
    // are allowed.
    for (int i = 1; i <= 10; ++i) {
        MacroPlayer::Update();
        EXPECT_EQ(MacroPlayer::FailureCount(), i);
        EXPECT_EQ(MacroPlayer::RunningMacro(), 0);
    }
    // The eleventh failure gives up: the run ends and the count starts again from 0.
    MacroPlayer::Update();
    EXPECT_EQ(MacroPlayer::RunningMacro(), -1);
    EXPECT_EQ(MacroPlayer::FailureCount(), 0);
}

TEST_F(MacroTest, FailuresCarryOverToTheNextRun)
{
    // A first number of 2 marks a location, which is answered as type 1 with serial 0 and the
    // coordinates.
    WorldMessages::state().lastTarget = {2, 0, 1, 2, 3, 0};
    MacroPlayer::ReplaceMacros({Macro{.actions = {Action(22)}}});
    MacroPlayer::RunMacro(0);
    // Without a cursor these four steps are four failures.
    for (int i = 0; i < 4; ++i)
        MacroPlayer::Update();
    services.cursor = true;
    MacroPlayer::Update(); // answers (location: type 1, serial 0) and ends the run
    EXPECT_EQ(services.calls, std::vector<std::string>{"target 1 0 1,2,3 0"});
    EXPECT_EQ(MacroPlayer::RunningMacro(), -1);
    // The success ended the run but didn't clear the count.
    EXPECT_EQ(MacroPlayer::FailureCount(), 4);
    MacroPlayer::RunMacro(0);
    // Six more make 4 + 6 = 10, still within the limit, so the macro keeps trying.
    for (int i = 0; i < 6; ++i)
        MacroPlayer::Update();
    EXPECT_EQ(MacroPlayer::RunningMacro(), 0);
    MacroPlayer::Update(); // the seventh further failure
    EXPECT_EQ(MacroPlayer::RunningMacro(), -1);
}

TEST_F(MacroTest, AHotKeyCutsTheDelayAndStartsNothing)
{
    MacroPlayer::ReplaceMacros({Macro{.actions = {Action(28, 0, u"100"), Action(1, 0, u"first")}},
                                Macro{.actions = {Action(1, 0, u"second")}}});
    MacroPlayer::RunMacro(0);
    // The first step runs the Delay itself and the second is already held back by it.
    MacroPlayer::Update();
    MacroPlayer::Update();
    EXPECT_TRUE(MacroPlayer::DelayActive());
    // With a macro running and its delay active, the call only ends the delay. Macro 1 is neither
    // started nor queued, and macro 0 goes on with its Say at the next step.
    MacroPlayer::RunMacro(1);
    EXPECT_FALSE(MacroPlayer::DelayActive());
    EXPECT_EQ(MacroPlayer::RunningMacro(), 0);
    MacroPlayer::Update();
    EXPECT_EQ(services.calls, std::vector<std::string>{"speak 0 first"});
}

// The delay belongs to the player and not to the macro. Since no macro is running any more, the
// second RunMacro starts its macro instead of cutting the delay, and a length of 3 holds it back
// for four steps.
TEST_F(MacroTest, ALastDelayEndsTheMacroButHoldsBackTheNextOne)
{
    MacroPlayer::ReplaceMacros(
        {Macro{.actions = {Action(28, 0, u"3")}}, Macro{.actions = {Action(2, 0, u"x")}}});
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update();
    EXPECT_EQ(MacroPlayer::RunningMacro(), -1);
    MacroPlayer::RunMacro(1);
    EXPECT_EQ(stepsUntilCall(), 5); // four steps of the delay, then the Emote
}

// The Say is passed over, and LastTarget, which would fail in the world without a cursor, counts
// as done here; otherwise the macro would stay and gather failures.
TEST_F(MacroTest, WorldActionsDoNothingOutsideTheWorld)
{
    services.world = false;
    MacroPlayer::ReplaceMacros({Macro{.actions = {Action(1, 0, u"x"), Action(22)}}});
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update();
    MacroPlayer::Update(); // LastTarget succeeds outside the world
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(MacroPlayer::FailureCount(), 0);
    EXPECT_EQ(MacroPlayer::RunningMacro(), -1);
}

TEST_F(MacroTest, ReplacingTheListStopsTheRunningMacro)
{
    MacroPlayer::ReplaceMacros({Macro{.actions = {Action(1, 0, u"a"), Action(1, 0, u"b")}}});
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update();
    // Done between the two Says: the next step must not go on with an action of the old list.
    MacroPlayer::ReplaceMacros({});
    MacroPlayer::Update();
    EXPECT_EQ(services.calls, std::vector<std::string>{"speak 0 a"});
    EXPECT_EQ(MacroPlayer::RunningMacro(), -1);
}

TEST_F(MacroTest, HotKeysMatchExactModifiersAndTheFirstMacroWins)
{
    // The second and third macros have the same key and modifiers. The second wins by its place
    // although it has no actions, so an empty macro can hide a later one.
    MacroPlayer::ReplaceMacros({Macro{.virtualKey = 'Q', .ctrl = true, .actions = {}},
                                Macro{.virtualKey = 'Q', .actions = {}},
                                Macro{.virtualKey = 'Q', .actions = {Action(1)}}});
    EXPECT_EQ(MacroPlayer::FindHotKey('Q', true, false, false), 0);
    EXPECT_EQ(MacroPlayer::FindHotKey('Q', false, false, false), 1);
    // An added modifier makes it another combination; nothing falls back to the plain Q.
    EXPECT_EQ(MacroPlayer::FindHotKey('Q', false, false, true), -1);
    EXPECT_EQ(MacroPlayer::FindHotKey('W', false, false, false), -1);
}

// --- Arm/Disarm and TargetNext -----------------------------------------------------------------

TEST_F(MacroTest, ArmDisarmTakesOffRemembersAndPutsBack)
{
    // 1073785514 in decimal, the item number in the lines below.
    services.layerItem[2] = 0x4000AAAA; // left hand works on layer 2
    // The hand is full, so the item is picked up, dropped into the backpack and remembered for
    // this hand.
    MacroPlayer::ArmDisarm(1);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"pick 1073785514", "drop 1073785514 1073741825"}));
    // Still within the cool-down: only the message appears and no further request goes out.
    MacroPlayer::ArmDisarm(1);
    EXPECT_EQ(services.messages, std::vector<std::string>{"You must wait to perform another action."});
    for (int i = 0; i < MacroPlayer::ARM_COOLDOWN; ++i)
        MacroPlayer::TickCooldown();
    // The services don't carry out the requests themselves, so the test empties the hand the way
    // the finished move would.
    services.layerItem[2] = 0;
    services.calls.clear();
    MacroPlayer::ArmDisarm(1);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"pick 1073785514", "equip 1073785514 2"}));
    // One tick isn't enough, and the other hand is refused too: both share one cool-down.
    MacroPlayer::TickCooldown();
    MacroPlayer::ArmDisarm(2);
    EXPECT_EQ(services.messages.back(), "You must wait to perform another action.");
    for (int i = 0; i < MacroPlayer::ARM_COOLDOWN; ++i)
        MacroPlayer::TickCooldown();
    MacroPlayer::ArmDisarm(2); // nothing on layer 1 and nothing remembered for the right hand
    EXPECT_EQ(services.messages.back(), "You must first disarm a weapon in order to arm one.");
    for (int i = 0; i < MacroPlayer::ARM_COOLDOWN; ++i)
        MacroPlayer::TickCooldown();
    // 0 is a step whose hand was never chosen; it is turned down with a message of its own.
    MacroPlayer::ArmDisarm(0);
    EXPECT_EQ(services.messages.back(), "You must select the right or left arm in the macro options.");
}

TEST_F(MacroTest, TargetNextCyclesThroughTheMobiles)
{
    MacroPlayer::TargetNext();
    EXPECT_EQ(services.messages, std::vector<std::string>{"There are no mobiles on screen to select."});
    services.mobiles = {11, 22, 33};
    // One call more than there are mobiles, so the fourth has to go back to the first.
    for (int i = 0; i < 4; ++i)
        MacroPlayer::TargetNext();
    EXPECT_EQ(services.calls, (std::vector<std::string>{"show 11", "show 22", "show 33", "show 11"}));
    // The remembered mobile went away: the one after the first is next.
    services.mobiles = {22, 33};
    // Mobile 11 was shown last and is no longer in the list. The search then counts as standing on
    // the first place, so 22 is passed over and 33 comes next.
    services.calls.clear();
    MacroPlayer::TargetNext();
    EXPECT_EQ(services.calls, std::vector<std::string>{"show 33"});
}

// XDR writes numbers as four bytes with the highest first and fills text up to a multiple of four.
// The last row is the text: its length 2, the letter as two UTF-8 bytes, then two zero bytes.
TEST_F(MacroTest, SerializedListIsXdrOfEveryField)
{
    MacroPlayer::ReplaceMacros(
        {Macro{.virtualKey = 0x70, .keyCode = 0x3B0000, .ctrl = true, .actions = {Action(1, 0, u"\u00e9")}}});
    const std::string bytes = MacroPlayer::SerializeMacros();
    // The length is given because the bytes are full of zeros, at the first of which a plain
    // literal would end: ten numbers of 4 bytes and 8 for the text make 48.
    const std::string expected("\0\0\0\0"
                               "\0\0\0\1"
                               "\0\0\0\0"
                               "\0\x3B\0\0"
                               "\0\0\0\x70"
                               "\0\0\0\1"
                               "\0\0\0\1"
                               "\0\0\0\0"
                               "\0\0\0\0"
                               "\0\0\0\0"
                               "\0\0\0\2\xC3\xA9\0\0",
                               48);
    EXPECT_EQ(bytes, expected);
}

} // namespace

// --- the files in their folders ----------------------------------------------------------------

class MacroFiles : public FilesFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first since it provides the folders, and the installation must be
        // written there before the file manager starts up.
        FilesFixture::SetUp();
        ASSERT_TRUE(datakit::WriteDemoInstallation(install));
        FileManager::startup();
    }
    void TearDown() override
    {
        // Drops the loaded macros and key names while the fixture's folders still exist. No
        // services are set here, as these tests only load and look up.
        MacroPlayer::FreeAll();
        FilesFixture::TearDown();
    }
};

TEST_F(MacroFiles, TheKitsKeyNamesAgreeWithThePlatformKeys)
{
    // Loads the key names along with the macros, so the loop below compares the table from the
    // file and not one set by the test.
    MacroPlayer::LoadMacros();
    // The tests above take their key names from the platform in place of the file, so what they
    // show holds for the installation only while both agree.
    for (int s = 0; s < MacroPlayer::KEY_NAME_COUNT; ++s) {
        const char* name = platform::KeyNameOfScanCode(static_cast<uint8_t>(s), false);
        EXPECT_EQ(MacroPlayer::KeyName(s), name ? name : "") << "scan code " << s;
    }
    // The installation's plain list, read through the key names.
    const std::vector<Macro>& macros = MacroPlayer::Macros();
    ASSERT_EQ(macros.size(), 5u);
    // The function keys' codes follow one another, so one above F1 is F2.
    EXPECT_EQ(macros[0].virtualKey, platform::VK_F1 + 1);
    EXPECT_EQ(macros[2].actions.size(), 3u);
    EXPECT_EQ(MacroPlayer::FindHotKey('W', true, false, false), 2);
    // F3 opens the mailbox (the open-window action on the mail window).
    EXPECT_EQ(MacroPlayer::FindHotKey(platform::VK_F1 + 2, false, false, false), 3);
    ASSERT_EQ(macros[3].actions.size(), 1u);
    EXPECT_EQ(MacroPlayer::WindowKindName(macros[3].actions[0].argument), std::string("Mail"));
    // F4 the combat ability book.
    EXPECT_EQ(MacroPlayer::FindHotKey(platform::VK_F1 + 3, false, false, false), 4);
    ASSERT_EQ(macros[4].actions.size(), 1u);
    EXPECT_EQ(MacroPlayer::WindowKindName(macros[4].actions[0].argument), std::string("CombatBook"));
}

TEST_F(MacroFiles, TheCharactersOwnFileComesFirst)
{
    LoginConfig::State& login = LoginConfig::state();
    // The names are chosen to be awkward as folders: a slash that would open another level and
    // ".." that would lead out of the account's folder. The slash becomes '_' and ".." is replaced
    // as a whole.
    login.AccountName = "acct";
    login.ShardName = "Shard/One";
    login.CharacterName = "..";
    const std::string own = MacroPlayer::CharacterMacrosPath();
    EXPECT_EQ(own, std::string("Desktop/acct/Shard_One_/") + PATH_PLACEHOLDER + "/macros.txt");
    // The path is relative to the user folder. A single macro on a key of its own tells this file
    // from the plain list of five.
    writeFile(user + own, "Z 0 0 1\r\nBow \r\n########\r\n");
    MacroPlayer::LoadMacros();
    ASSERT_EQ(MacroPlayer::Macros().size(), 1u);
    EXPECT_EQ(MacroPlayer::Macros()[0].virtualKey, uint32_t('Z'));
    // Without its own file the character gets the plain one.
    std::filesystem::remove(user + own);
    // Loading again replaces the list, so the count is 5 and not 6.
    MacroPlayer::LoadMacros();
    EXPECT_EQ(MacroPlayer::Macros().size(), 5u);
}
