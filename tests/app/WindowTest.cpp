// The window procedure's key routing (war-mode key, macro hot keys, F1, the focused gump, the
// input line), the character dispatch, the command table, clipboard paste limits and the title.
#include "ShellFixture.h"

#include "app/AppHouses.h"
#include "app/AppOptions.h"
#include "app/MainWindow.h"
#include "config/ConfigFile.h"
#include "core/FileManager.h"
#include "datafiles/CDHDCache.h"
#include "gumps/GenericGump.h"
#include "gumps/Gump.h"
#include "gumps/HTMLBox.h"
#include "gumps/ToggleControlGump.h"
#include "messenger/ContextHelp.h"
#include "platform/VirtualKeys.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"
#include "windows/HouseComponentsGump.h"
#include "world/HouseDesigner.h"
#include "world/Mobile.h"

#include "datakit/DemoCopy.h"
#include "datakit/FontEncoders.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::Event;
using platform::EventKind;

// Test gump that acts on nothing and only records: the key codes that reach it through OnKey and
// the child gumps that report to it through OnControl. The two flags let one class pose as a text
// field, a hot-key field or an ordinary gump, which is what the key routing and the paste limits
// ask about.
class KeyGump : public CGump {
public:
    KeyGump() : CGump(0, 0, nullptr, nullptr, 1, 100, 100) {}
    void OnKey(int code) override { keys.push_back(code); }
    void OnControl(CGump* child) override { controls.push_back(child); }
    bool IsInputControl() override { return textField; }
    bool IsHotKeyField() override { return hotKeyField; }
    // Plain characters and virtual keys share this list in arrival order; a virtual key is stored
    // as GUMP_KEY_VIRTUAL_BASE plus its code, so the two can be told apart.
    std::vector<int> keys;
    std::vector<CGump*> controls;
    bool textField = false;
    bool hotKeyField = false;
};

// Records the walk requests the keys send.
struct SentSteps : NullWalkServices {
    bool hasGameSocket() override { return true; }
    // Keeps the direction alone, one entry per request, so comparing the vector checks both the
    // directions and how many requests went out.
    void sendWalkRequest(uint8_t direction, uint8_t, uint32_t) override { directions.push_back(direction); }
    std::vector<int> directions;
};

// Tests inject input into the backend, pump() carries it through the accelerators and MainWndProc,
// and the results are read from the application's state. Walk requests end up in `sent` instead of
// going to a server.
class Window : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The walk queue gets the address of a fixture member, so TearDown must take it back
        // before this object is destroyed.
        WalkQueue::SetServices(&sent);
    }
    void TearDown() override
    {
        // Detached first, so that nothing during the rest of the teardown can send through `sent`.
        // The base fixture goes down last, the reverse of SetUp.
        WalkQueue::SetServices(nullptr);
        // Still null in the tests that never call playerFacing.
        if (player)
            player->Release();
        render::FontManager::shutdown();
        ShellFixture::TearDown();
    }
    // The player is in the world and the input line's font can draw what is typed.
    void enterWorldWithLineFont()
    {
        // Only slot 3 is filled, the font the input line draws with; the other three stay empty
        // optionals.
        std::vector<std::optional<datakit::BitmapFont>> slots(4);
        slots[3] = datakit::SyntheticBitmapFont(3, false);
        const std::vector<uint8_t> fonts = datakit::EncodeBitmapFonts(slots);
        render::FontManager::LoadFontsFromBytes(fonts.data(), fonts.size());
        CApp::SetInWorld(true);
    }
    // A player facing `facing`: with no ground around it, every other direction asks for a turn.
    void playerFacing(int facing)
    {
        player = new CPlayerMobile(0x42, 400, 0);
        // Set directly on the object, so preparing the player leaves no walk request in `sent`.
        player->direction = static_cast<uint8_t>(facing);
    }

    SentSteps sent;
    CPlayerMobile* player = nullptr;

    // Closes the window the way its close box does; `quit` gets the event the window posts in
    // answer, which must be the quit.
    void closeWindow(Event& quit)
    {
        backend->injectEvent(Event{EventKind::Close});
        ASSERT_TRUE(backend->pollEvent(quit));
        // The close event is polled and handled by hand rather than through pump(), which would go
        // on to consume the posted quit as well. The true returned here contrasts with the false
        // that the quit event itself gets.
        EXPECT_TRUE(MainWndProc(quit));
        ASSERT_TRUE(backend->pollEvent(quit));
        EXPECT_EQ(quit.kind, EventKind::Quit);
    }
    // Feeds the backend's pending events through accelerators and the window procedure.
    void pump()
    {
        Event e;
        // Runs until the queue is empty, so events that a handler posts while pumping are handled
        // in the same call.
        while (backend->pollEvent(e)) {
            // An accelerator adds a Command event ahead of the key and does not replace it:
            // MainWndProc sees the command first and then the original event too.
            if (const uint16_t cmd = TranslateAccelerator(e, backend->modifiers())) {
                Event c;
                c.kind = EventKind::Command;
                c.command = cmd;
                MainWndProc(c);
            }
            MainWndProc(e);
        }
    }
    // Pumps after every single injection, so the modifiers read during translation are those held
    // at that moment. Queuing Ctrl down, Q and Ctrl up together would have Q translated with the
    // modifiers as they stand at the end.
    void key(uint32_t vk, bool down)
    {
        backend->injectKey(vk, down);
        pump();
    }
    void tap(uint32_t vk)
    {
        key(vk, true);
        key(vk, false);
    }
    KeyGump* focusedGump()
    {
        auto* g = new KeyGump;
        CGumpManager::AddGump(g, nullptr);
        // Focus is given only after the gump is in the manager's list. Callers keep the returned
        // pointer to inspect what was recorded.
        CGumpManager::SetFocus(g);
        return g;
    }
};

// PendingWarMode is the requested mode, 1 or 0, or -1 when nothing is requested. Without the hold
// option a press asks for the opposite of the current mode, and a release asks for nothing.
TEST_F(Window, TabTogglesWarModeOnEachPressWithoutHold)
{
    CApp::SetInWorld(true);
    Options::state().HoldTabForCombat = 0;
    key(platform::VK_TAB, true);
    EXPECT_EQ(CApp::PendingWarMode(), 1);
    // Carries the request out, which leaves nothing pending; a repeat that wrongly counted as a
    // press would then show up as 0 instead of -1.
    CApp::ApplyWarMode(1);
    key(platform::VK_TAB, true); // a repeat of the held key does nothing
    EXPECT_EQ(CApp::PendingWarMode(), -1);
    // The release is needed for the next key down to count as a new press and not as another
    // repeat.
    key(platform::VK_TAB, false);
    key(platform::VK_TAB, true);
    EXPECT_EQ(CApp::PendingWarMode(), 0);
}

// With the hold option the release itself asks for peace: the press requests 1, the repeat
// requests nothing and the key up requests 0.
TEST_F(Window, HeldTabKeepsWarModeOnlyWhileHeld)
{
    CApp::SetInWorld(true);
    Options::state().HoldTabForCombat = 1;
    key(platform::VK_TAB, true);
    EXPECT_EQ(CApp::PendingWarMode(), 1);
    CApp::ApplyWarMode(1);
    key(platform::VK_TAB, true);
    EXPECT_EQ(CApp::PendingWarMode(), -1);
    key(platform::VK_TAB, false);
    EXPECT_EQ(CApp::PendingWarMode(), 0);
}

// The fixture starts outside the world, so without SetInWorld the press and the release must both
// leave -1.
TEST_F(Window, TabOutsideTheWorldLeavesWarModeAlone)
{
    tap(platform::VK_TAB);
    EXPECT_EQ(CApp::PendingWarMode(), -1);
}

// Whether the platform hands in the system character of an Alt key right after the key itself.
struct AltMacroCase {
    // Becomes part of the generated test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool systemCharacter;
};

class AltMacro : public Window, public ::testing::WithParamInterface<AltMacroCase> {};

// The character belonging to a macro's key has to be swallowed, yet it may never come. If the wait
// for it outlived the key, the case without a system character would lose the next one typed, and
// "hi" would arrive as "i".
TEST_P(AltMacro, RunsOnceAndOnlyItsOwnCharacterIsDropped)
{
    enterWorldWithLineFont();
    MacroPlayer::Macros().push_back(Macro{.virtualKey = 'Q', .alt = true, .actions = {}});
    key(platform::VK_MENU, true);
    key('Q', true);
    // RunningMacro is an index into Macros(), so 0 is the entry just added and -1 would mean that
    // none runs.
    EXPECT_EQ(MacroPlayer::RunningMacro(), 0);
    // The character that follows the hot key does not reach the input line.
    if (GetParam().systemCharacter) {
        backend->injectChars(u"q");
        pump();
    }
    key('Q', false);
    key(platform::VK_MENU, false);
    EXPECT_TRUE(input->Text().empty());
    // What the player types afterwards arrives whole.
    backend->injectChars(u"hi");
    pump();
    EXPECT_EQ(input->Text(), u"hi");
}

INSTANTIATE_TEST_SUITE_P(Keys, AltMacro,
                         ::testing::Values(AltMacroCase{"systemCharacterFollows", true},
                                           AltMacroCase{"noSystemCharacter", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same macro is tried twice: a bare Q must leave it at rest, and Q with Ctrl held must start
// it. The first half shows that a missing modifier is enough to refuse.
TEST_F(Window, MacroNeedsTheExactModifiers)
{
    MacroPlayer::Macros().push_back(Macro{.virtualKey = 'Q', .ctrl = true, .actions = {}});
    tap('Q');
    EXPECT_EQ(MacroPlayer::RunningMacro(), -1);
    key(platform::VK_CONTROL, true);
    tap('Q');
    EXPECT_EQ(MacroPlayer::RunningMacro(), 0);
}

TEST_F(Window, F1OpensOneHelpWindowAndBringsItUp)
{
    // The help window draws its frame and buttons from the installation's gump art.
    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/install/"));
    // The demo files must be on disk before the paths are set and the file manager starts, and the
    // cache is started after the file manager.
    FileManager::setInstallPaths(root + "/install/", "");
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();
    // A local object's destructor does the cleanup, so it also runs when an ASSERT leaves the test
    // early. The gumps are deleted before the cache and the files their art comes from are shut
    // down.
    struct Stop {
        ~Stop()
        {
            CGumpManager::CloseAllGumps();
            CGumpManager::DeletePending();
            CDHDCache::shutdown();
            FileManager::shutdown();
        }
    } stop;
    tap(platform::VK_F1);
    ContextHelp* help = ContextHelp::Find();
    ASSERT_NE(help, nullptr);
    auto* other = new KeyGump;
    CGumpManager::AddGump(other, nullptr);
    // A new gump goes to the head of the list, so the help window is now behind another one and
    // the second F1 has something to bring up.
    ASSERT_EQ(CGumpManager::Head(), other);
    tap(platform::VK_F1);
    EXPECT_EQ(CGumpManager::Head(), help);
    // Walking the whole list, help then other then the end, proves that no second help window was
    // created.
    EXPECT_EQ(help->next, other);
    EXPECT_EQ(other->next, nullptr);
}

// The A key itself must record nothing, because its character follows separately; forwarding both
// would put the letter in the list twice. The arrow key goes to the gump and asks for no step.
TEST_F(Window, NavigationKeysGoToTheFocusedGump)
{
    KeyGump* g = focusedGump();
    tap(platform::VK_LEFT);
    tap(platform::VK_DELETE);
    tap('A'); // a letter arrives as its character
    backend->injectChars(u"a");
    pump();
    EXPECT_EQ(g->keys, (std::vector<int>{GUMP_KEY_VIRTUAL_BASE + int(platform::VK_LEFT),
                                         GUMP_KEY_VIRTUAL_BASE + int(platform::VK_DELETE), 'a'}));
    EXPECT_TRUE(sent.directions.empty());
}

TEST_F(Window, HotKeyFieldTakesTheRawKey)
{
    auto* options = new KeyGump;
    CGumpManager::AddGump(options, nullptr);
    auto* field = new KeyGump;
    field->hotKeyField = true;
    CGumpManager::AddGump(field, options);
    CGumpManager::SetFocus(field);
    // A macro on the same plain Q makes a leak visible: if the field did not take the key,
    // RunningMacro would be 0.
    MacroPlayer::Macros().push_back(Macro{.virtualKey = 'Q', .actions = {}});
    tap('Q');
    // Press and release together give exactly one report, and it goes to the parent gump with the
    // field as its argument.
    EXPECT_EQ(options->controls, std::vector<CGump*>{field});
    EXPECT_EQ(MacroPlayer::RunningMacro(), -1);
    // The options window reads the key back with the flags its key name comes from.
    uint32_t vk = 0, flags = 0;
    AppOptionsServices().lastHotKey(vk, flags);
    EXPECT_EQ(vk, uint32_t('Q'));
    Macro typed;
    // KeyNameOf is given only the flags, not the virtual key, so the name "Q" has to come from
    // them alone.
    typed.keyCode = flags;
    EXPECT_EQ(MacroPlayer::KeyNameOf(typed), "Q");
    delete field;
}

// One key and the screen direction it stands for, 0 to 7 around the compass with 0 for Up.
struct WalkCase {
    uint32_t vk;
    int direction;
};

class WalkKeys : public Window, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkKeys, MovementKeysOfTheInputLineStepThePlayer)
{
    CApp::SetInWorld(true);
    // Keys give screen directions; the walk direction is one lower.
    const int walk = (GetParam().direction + 7) & 7;
    // Faces the player exactly opposite to the key. For Up the walk direction is 7, so the player
    // faces (7 + 4) & 7 = 3 and the key must ask for a turn.
    playerFacing((walk + 4) & 7);
    tap(GetParam().vk);
    // A single entry also shows that releasing the key sends no second request.
    EXPECT_EQ(sent.directions, std::vector<int>{walk});
}

INSTANTIATE_TEST_SUITE_P(Walk, WalkKeys,
                         ::testing::Values(WalkCase{platform::VK_HOME, 7}, WalkCase{platform::VK_UP, 0},
                                           WalkCase{platform::VK_PRIOR, 1}, WalkCase{platform::VK_LEFT, 6},
                                           WalkCase{platform::VK_RIGHT, 2}, WalkCase{platform::VK_END, 5},
                                           WalkCase{platform::VK_DOWN, 4}, WalkCase{platform::VK_NEXT, 3}));

// No gump is given the focus here, so the characters fall through to the input line.
TEST_F(Window, TypedCharactersGoToTheInputLineWithoutFocus)
{
    enterWorldWithLineFont();
    backend->injectChars(u"hi");
    pump();
    EXPECT_EQ(input->Text(), u"hi");
}

// Each Escape does one piece of work, in a fixed order: it answers the prompt, then cancels the
// target, and only when neither is left does it reach the focused gump as key 27.
TEST_F(Window, EscapeAnswersAPromptBeforeCancellingTheTarget)
{
    KeyGump* g = focusedGump();
    CInputWindow::SetPromptPending(1, 2, false);
    CApp::SetTargeting(true);
    CApp::HandleKey(27);
    EXPECT_FALSE(input->HasPrompt());
    EXPECT_TRUE(CApp::IsTargeting());
    CApp::HandleKey(27);
    EXPECT_FALSE(CApp::IsTargeting());
    EXPECT_TRUE(g->keys.empty());
    CApp::HandleKey(27);
    EXPECT_EQ(g->keys, std::vector<int>{27});
}

// What Escape meets while the house design window is open, and the tool it leaves.
struct EscapeDesignCase {
    // Also serves as the test name's suffix.
    const char* name;
    bool prompt;
    int target; // 0 none, 1 the server's, 2 the client's own
    int tool;   // the designer's mode when Escape comes
};

// Runs the Escape test against a real house design window, with the designer's services and the
// demo installation in place for the whole test.
class EscapeWhileDesigning : public Window, public ::testing::WithParamInterface<EscapeDesignCase> {
protected:
    // The design window draws its pages from the installation's art and text.
    void SetUp() override
    {
        Window::SetUp();
        ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/install/"));
        FileManager::setInstallPaths(root + "/install/", "");
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        HouseDesigner::SetServices(&designerServices);
    }
    void TearDown() override
    {
        // The design window goes first, while the designer, its services and the art are still
        // there. When no window is open this deletes a null pointer, which does nothing.
        delete CHouseComponentsGump::Current();
        HouseDesigner::Get().Reset();
        // The designer holds the address of the fixture's own services object, so it is detached
        // before that object is destroyed.
        HouseDesigner::SetServices(nullptr);
        CGumpManager::CloseAllGumps();
        CGumpManager::DeletePending();
        CDHDCache::shutdown();
        FileManager::shutdown();
        Window::TearDown();
    }
    AppHouseDesignerServices designerServices;
};

// Whatever Escape meets first, the designer must end up idle with no part selected and the erase
// box cleared. The cases differ in who else gets the key.
TEST_P(EscapeWhileDesigning, PutsDownTheChosenToolAfterwards)
{
    const EscapeDesignCase& c = GetParam();
    KeyGump* g = focusedGump();
    auto* design = new CHouseComponentsGump(50, 50);
    HouseDesigner& designer = HouseDesigner::Get();
    designer.SetMode(c.tool);
    // A selection other than -1, so that the check for -1 below proves it was cleared.
    designer.SetSelectedPart(1000);
    // The mode was set on the designer directly, so the box is made to agree with it by hand.
    design->eraseBox->checked = c.tool == HouseDesigner::ERASE;
    if (c.prompt)
        CInputWindow::SetPromptPending(1, 2, false);
    // The client's own targeting is begun through the shell with a callback, here one that does
    // nothing, while the server's is just the flag. Target 0 clears the flag.
    if (c.target == 2)
        TheAppGumpShell().BeginTargeting([](CObj*) {});
    else
        CApp::SetTargeting(c.target == 1);
    CApp::HandleKey(27);
    EXPECT_EQ(designer.Mode(), HouseDesigner::IDLE);
    EXPECT_EQ(designer.SelectedPart(), -1);
    EXPECT_FALSE(design->eraseBox->checked);
    // The key did its first work as well.
    EXPECT_FALSE(input->HasPrompt());
    // Holds for a prompt combined with the client's own target too: there a single Escape both
    // answers the prompt and ends the targeting, because putting the tool down ends its target.
    EXPECT_FALSE(CApp::IsTargeting());
    // Builds a vector of one 27 or of none. Only with neither a prompt nor a target does the
    // focused gump receive the key, as in KeyToTheFocus; in the other four cases something else
    // used it up.
    EXPECT_EQ(g->keys, std::vector<int>(!c.prompt && c.target == 0 ? 1 : 0, 27));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EscapeWhileDesigning,
    ::testing::Values(EscapeDesignCase{"PromptAnswered", true, 0, HouseDesigner::ERASE},
                      EscapeDesignCase{"PromptWhileTargeting", true, 2, HouseDesigner::PLACE},
                      EscapeDesignCase{"ServersTargetCancelled", false, 1, HouseDesigner::PICK},
                      EscapeDesignCase{"OwnTargetEnded", false, 2, HouseDesigner::PLACE},
                      EscapeDesignCase{"KeyToTheFocus", false, 0, HouseDesigner::ERASE}),
    [](const auto& info) { return std::string(info.param.name); });

struct PasteCase {
    const char* name;
    int focus; // 0 none (input line), 1 single-line field, 2 other gump
    std::u16string clipboard;
    // Characters that arrive: key codes recorded by the gump, or characters kept by the input
    // line.
    size_t expected;
};

class Paste : public Window, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(Paste, FeedsAtMostTheFieldsLimit)
{
    const PasteCase& c = GetParam();
    enterWorldWithLineFont();
    KeyGump* g = nullptr;
    if (c.focus) {
        g = focusedGump();
        // A gump that answers as an input control gets the single-line limit of 80; any other
        // focused gump gets 1000 and also receives line breaks.
        g->textField = c.focus == 1;
    }
    backend->setClipboardText(c.clipboard);
    // Called directly and not followed by pump(), so the characters must be delivered before it
    // returns.
    PasteFromClipboard();
    // For the input line this measures what was kept, not what was fed: of 300 characters 240 are
    // fed, and 600 / 6 = 100 remain.
    const size_t fed = g ? g->keys.size() : input->Text().size();
    EXPECT_EQ(fed, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Limits, Paste,
                         // The paste feeds 240 characters; the input line keeps what fits its 600 pixels (100
                         // of the synthetic font's 6-pixel x).
                         ::testing::Values(PasteCase{"inputLine300", 0, std::u16string(300, u'x'), 100},
                                           PasteCase{"inputLineStopsAtReturn", 0, u"abc\r\ndef", 3},
                                           PasteCase{"inputLineStopsAtLineFeed", 0, u"abcd\nef", 4},
                                           PasteCase{"field100", 1, std::u16string(100, u'x'), 80},
                                           PasteCase{"fieldStopsAtReturn", 1, u"ab\rcd", 2},
                                           PasteCase{"gump1200", 2, std::u16string(1200, u'x'), 1000},
                                           PasteCase{"gumpKeepsReturns", 2, u"ab\r\ncd", 6},
                                           PasteCase{"empty", 0, u"", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Characters are narrowed to one byte each: U+00E9 fits and arrives as 0xE9, while U+4E2D does not
// fit and becomes a question mark.
TEST_F(Window, PasteSendsBytes)
{
    KeyGump* g = focusedGump();
    backend->setClipboardText(u"\u00e9\u4e2d");
    PasteFromClipboard();
    EXPECT_EQ(g->keys, (std::vector<int>{0xE9, '?'}));
}

TEST_F(Window, CommandsToggleTheirOptions)
{
    const struct {
        uint16_t command;
        // Points into the live options, so reading it again after the pump gives the toggled
        // value.
        uint8_t* option;
    } table[] = {{CMD_OBSCENITY_FILTER, &Options::state().ObscenityFilter},
                 {CMD_FOOTSTEPS, &Options::state().Footsteps},
                 {CMD_MUSIC, &Options::state().Music},
                 {CMD_SOUND, &Options::state().Sound}};
    for (const auto& t : table) {
        const uint8_t before = *t.option;
        backend->postCommand(t.command);
        pump();
        // The negation yields exactly 0 or 1, so an option must be stored as one of these two and
        // not merely as some nonzero value.
        EXPECT_EQ(*t.option, !before) << t.command;
    }
}

// Shift is released before Z, so the second key is tried with Ctrl alone. Both checks compare with
// the value from the start: one toggle after F, and no further change after Z.
TEST_F(Window, CtrlShiftFTogglesFootstepsAndCtrlZDoesNothing)
{
    const uint8_t footsteps = Options::state().Footsteps;
    key(platform::VK_CONTROL, true);
    key(platform::VK_SHIFT, true);
    tap('F');
    key(platform::VK_SHIFT, false);
    EXPECT_EQ(Options::state().Footsteps, !footsteps);
    tap('Z');
    key(platform::VK_CONTROL, false);
    EXPECT_EQ(Options::state().Footsteps, !footsteps);
    EXPECT_FALSE(IsFullScreen());
}

// Commands sent outside the world are dropped and not kept for later: the pending mode is still -1
// afterwards, and the same commands work once the player is in the world.
TEST_F(Window, InWorldCommandsNeedTheWorld)
{
    backend->postCommand(CMD_WARMODE);
    backend->postCommand(CMD_RADAR);
    pump();
    EXPECT_EQ(CApp::PendingWarMode(), -1);
    CApp::SetInWorld(true);
    backend->postCommand(CMD_WARMODE);
    backend->postCommand(CMD_RADAR);
    pump();
    EXPECT_EQ(CApp::PendingWarMode(), 1);
    // The radar command is recognised by the last report's text, which must name the radar gump's
    // id.
    EXPECT_NE(std::string(VTReport::lastText()).find("gump id " + std::to_string(RADAR_GUMP_ID)),
              std::string::npos);
}

TEST_F(Window, CloseSavesAndQuitsWithCodeZero)
{
    Event e;
    // An ASSERT inside closeWindow only returns from that helper; this wrapper makes its failure
    // end the test as well.
    ASSERT_NO_FATAL_FAILURE(closeWindow(e));
    EXPECT_EQ(e.code, 0);
    // False for the quit event is the answer that tells the caller to stop, where the close event
    // got true.
    EXPECT_FALSE(MainWndProc(e));
}

// Closed from the front end with a character chosen (the world not yet entered, or the play
// refused), the window quits without writing that character's layout and settings: what is open
// is the front end, and the character's own files were not read yet.
TEST_F(Window, CloseOutsideTheWorldLeavesTheCharactersFilesAlone)
{
    LoginConfig::State& login = LoginConfig::state();
    // `login` refers to the live state shared with other tests, so a copy is kept and put back at
    // the end.
    const LoginConfig::State savedLogin = login;
    login.AccountName = "acct";
    login.ShardName = "shard";
    login.CharacterName = "hero";
    // The character's folder is built from the same account, shard and character names that were
    // just set, so a save on closing would land on these files.
    const std::string folder = root + "/Desktop/acct/shard/hero/";
    std::filesystem::create_directories(folder);
    const std::map<std::string, std::string> files = {
        {"desktop.vts", std::string("\x01\x02\x03\x04\x10", 5)},
        {"macros.txt", "the hero's own macros\r\n"},
        {"skillgrp.ksd", std::string(12, '\x05')},
        {"chardata.ksd", std::string(20, '\x33')},
    };
    // Binary mode keeps the "\r\n" as written on every platform, and each temporary stream closes
    // at the end of its statement, so the files are complete before the window is closed.
    for (const auto& [name, bytes] : files)
        std::ofstream(folder + name, std::ios::binary) << bytes;

    Event e;
    ASSERT_NO_FATAL_FAILURE(closeWindow(e));
    for (const auto& [name, bytes] : files) {
        std::ifstream in(folder + name, std::ios::binary);
        // Compares the whole file byte for byte; the empty braces are the end-of-stream iterator.
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), bytes) << name;
    }
    login = savedLogin;
}

TEST_F(Window, TitleTakesTheFormattedTextAndIsCut)
{
    SetWindowTitle("%s (%d)", "Averlon", 3);
    EXPECT_EQ(backend->title(), "Veltora Online - Averlon (3)");
    // A null format gives the bare name without the separator, unlike an empty text.
    SetWindowTitle(nullptr);
    EXPECT_EQ(backend->title(), "Veltora Online");
    // Any text, the empty one too, follows the separator.
    SetWindowTitle("%s", "");
    EXPECT_EQ(backend->title(), "Veltora Online - ");
    SetWindowTitle("%s", std::string(900, 'n').c_str());
    // The limit of 500 applies to the text after the separator, so 900 characters must come out
    // cut.
    EXPECT_LE(backend->title().size(), std::string("Veltora Online - ").size() + 500);
}

// With y at 100, x = 700 lies outside the game area and x = 100 inside it. The moves go out, in
// and out again to show that the system cursor is hidden and also comes back.
TEST_F(Window, SystemCursorHiddenOverTheGameAreaWithFocus)
{
    backend->focus();
    backend->injectMove(700, 100);
    pump();
    // This bare event is identical all three times, so the differing results come from the pointer
    // position injected before it.
    MainWndProc(Event{EventKind::MouseMove});
    EXPECT_TRUE(backend->systemCursorShown());
    backend->injectMove(100, 100);
    pump();
    MainWndProc(Event{EventKind::MouseMove});
    EXPECT_TRUE(SystemCursorHidden());
    EXPECT_FALSE(backend->systemCursorShown());
    backend->injectMove(700, 100);
    pump();
    MainWndProc(Event{EventKind::MouseMove});
    EXPECT_FALSE(SystemCursorHidden());
    EXPECT_TRUE(backend->systemCursorShown());
}

TEST_F(Window, SetPointerCursorMapsDirectionKinds)
{
    CApp::SetInWorld(true);
    SetPointerCursor(3);
    EXPECT_EQ(MouseManager::GetCursor(), 0);
    SetPointerCursor(19);
    EXPECT_EQ(MouseManager::GetCursor(), MouseManager::KIND_NORMAL);
}

// A link in a server gump's HTML box reaches the browser through the shell only as a whole http or
// https address; any other address is refused there.
TEST_F(Window, AServerGumpsHtmlLinkOpensOnlyWebAddresses)
{
    const std::vector<uint8_t> font = datakit::EncodeUnicodeFont(datakit::SyntheticUnicodeGlyphs(1));
    // The same synthetic font goes into every slot, so the links have measurable text whichever
    // font the box picks.
    for (int i = 0; i < render::UNICODE_FONTS; ++i)
        render::UnicodeSetFontData(i, font.data(), font.size());
    const std::vector<std::u16string> lines = {u"<A HREF=\"http://shard.test/news\">news</A>",
                                               u"<A HREF=\"file:///etc/passwd\">local</A>"};
    auto* gump =
        new GenericGump(10, 10, "{htmlgump 0 0 200 40 0 0 0}{htmlgump 0 50 200 40 1 0 0}", lines, 1, 2);
    for (const auto& e : gump->elements) {
        // The cast relies on the layout holding nothing but htmlgump entries.
        HTMLBox* box = static_cast<HtmlGumpElement&>(*e).box;
        ASSERT_NE(box, nullptr);
        // Press and release fall on the same point just inside the text's top left corner, which
        // lies on the link because the link is the whole text.
        box->OnLButtonDown(box->textRect.left + 1, box->textRect.top + 2);
        box->OnLButtonUp(box->textRect.left + 1, box->textRect.top + 2);
    }
    // Both links were clicked, so a single entry shows that the file address was refused.
    EXPECT_EQ(backend->openedUrls(), std::vector<std::string>{"http://shard.test/news"});
    delete gump;
    // The slots are emptied before `font` goes out of scope, and after the gump that draws with
    // them is deleted.
    for (int i = 0; i < render::UNICODE_FONTS; ++i)
        render::UnicodeSetFontData(i, nullptr, 0);
}

} // namespace
