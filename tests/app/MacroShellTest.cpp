// The macros in the shell: the list saved under the user folder, a save that cannot be written,
// and actions going out through the shell's services as protocol messages.
#include "ShellFixture.h"
#include "net/SentMessages.h"

#include "app/AppMacros.h"
#include "app/AppOptions.h"
#include "config/ConfigFile.h"
#include "core/FileManager.h"
#include "core/SafeFile.h"
#include "datafiles/CDHDCache.h"
#include "datakit/DemoCopy.h"
#include "frontend/OptionsGump.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "windows/PartyChatGump.h"
#include "windows/SkillTable.h"
#include "windows/SpellTable.h"
#include "world/Mobile.h"

#include <fstream>

namespace {

// Each case runs against one global macro player, so SetUp plugs in this fixture's own services
// and a new socket, and TearDown undoes both. Cases load a macro with ReplaceMacros, start it with
// RunMacro(0), step it with Update and read what reached the socket.
class MacroShell : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        LoginConfig::Reset();
        // No spell remembered, as at program start: a case before (or the same case, repeated)
        // may have cast one with the remember flag.
        SpellTable::state().lastSpell = 0;
        MacroPlayer::SetServices(&services);
        socket = new CGameSock();
        SetCurrentGameSocket(socket);
        // The table is indexed by scan code. Entry 0x3B is the only one named, and it matches the
        // key that F1() builds.
        std::vector<std::string> names(MacroPlayer::KEY_NAME_COUNT);
        names[0x3B] = "F1";
        MacroPlayer::SetKeyNames(names);
    }
    void TearDown() override
    {
        // Unset before the delete, so the global current socket never points at freed memory.
        SetCurrentGameSocket(nullptr);
        delete socket;
        // The services object is a member of this fixture, so the player must let go of its
        // pointer before the fixture is destroyed.
        MacroPlayer::SetServices(nullptr);
        MacroPlayer::FreeAll();
        LoginConfig::Reset();
        ShellFixture::TearDown();
    }
    static Macro F1(std::vector<MacroAction> actions)
    {
        Macro m;
        // The scan code sits above the low 16 bits: 0x3B << 16 leads back to names[0x3B], while
        // 0x70 is the virtual key code of F1.
        m.keyCode = 0x3B << 16;
        m.virtualKey = 0x70;
        m.actions = std::move(actions);
        return m;
    }

    AppMacroServices services;
    CGameSock* socket = nullptr;
    // Read position in the socket's output, carried from one SentMessages call to the next, so
    // each call yields only messages sent since the last one. A call whose result is ignored just
    // skips what was sent so far.
    uint32_t sentFrom = 0;
};

TEST_F(MacroShell, SavedIntoTheCharactersFolder)
{
    LoginConfig::state().AccountName = "acct";
    LoginConfig::state().ShardName = "Shard";
    LoginConfig::state().CharacterName = "Hero";
    MacroAction say;
    say.kind = 1;
    say.text = u"hail";
    MacroPlayer::ReplaceMacros({F1({say})});
    CApp::SaveMacros();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(root + "/Desktop/acct/Shard/Hero/macros.txt", bytes));
    // Compared with the formatter's output rather than a literal, so this checks where the file
    // goes and that it is complete, not the text format.
    EXPECT_EQ(bytes, MacroPlayer::FormatMacrosText(MacroPlayer::Macros()));
}

TEST_F(MacroShell, ASaveThatCannotBeWrittenKeepsTheMacros)
{
    LoginConfig::state().AccountName = "acct";
    LoginConfig::state().ShardName = "Shard";
    LoginConfig::state().CharacterName = "Hero";
    // A plain file named Desktop blocks the folder path, because no directory can be created
    // beneath it.
    std::ofstream(root + "/Desktop") << "a file where the folder would be";
    MacroPlayer::ReplaceMacros({F1({})});
    CApp::SaveMacros();
    EXPECT_EQ(MacroPlayer::Macros().size(), 1u);
    EXPECT_FALSE(PathExists(root + "/Desktop/acct"));
    // The plain file takes them instead, and the next loading finds them there.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(root + "/macros.txt", bytes));
    EXPECT_EQ(bytes, MacroPlayer::FormatMacrosText(MacroPlayer::Macros()));
}

TEST_F(MacroShell, ActionsGoOutAsMessages)
{
    CApp::SetInWorld(true);
    MacroAction bow, skill, door;
    bow.kind = 18;
    skill.kind = 13;
    skill.argument = 7;
    door.kind = 12;
    MacroPlayer::ReplaceMacros({F1({bow, skill, door})});
    MacroPlayer::RunMacro(0);
    // Three actions, one Update for each.
    for (int i = 0; i < 3; ++i)
        MacroPlayer::Update();
    const auto sent = SentMessages(*socket, sentFrom);
    ASSERT_EQ(sent.size(), 3u);
    // Layout: id 0x12, a big-endian length counting the whole message, a type byte, then
    // zero-terminated text. For "bow" that is 1 + 2 + 1 + 3 + 1 = 8; the door has empty text,
    // hence 5.
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x12, 0x00, 0x08, 0xC7, 'b', 'o', 'w', 0x00}));
    EXPECT_EQ(sent[1], (std::vector<uint8_t>{0x12, 0x00, 0x08, 0x24, '7', ' ', '0', 0x00}));
    EXPECT_EQ(sent[2], (std::vector<uint8_t>{0x12, 0x00, 0x05, 0x58, 0x00}));
    CApp::SetInWorld(false);
}

TEST_F(MacroShell, CastsGoThroughTheSpellTable)
{
    SpellTable::startup();
    CApp::SetInWorld(true);
    MacroAction cast, last;
    cast.kind = 15;
    cast.argument = 5;
    last.kind = 16;
    MacroPlayer::ReplaceMacros({F1({cast, last})});
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update();
    MacroPlayer::Update();
    // A macro's cast is not remembered, so LastSpell finds nothing yet.
    EXPECT_EQ(SentMessages(*socket, sentFrom),
              (std::vector<std::vector<uint8_t>>{{0x12, 0x00, 0x06, 0x56, '5', 0x00}}));
    // Cast outside the macro with the remember flag set, which gives LastSpell something to
    // repeat.
    CastSpell(7, 0, true);
    // Drops the message of the direct cast, so that only the macro's own messages are counted
    // below.
    SentMessages(*socket, sentFrom);
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update();
    MacroPlayer::Update();
    const auto sent = SentMessages(*socket, sentFrom);
    ASSERT_EQ(sent.size(), 2u);
    // The second run casts 5 first and then repeats 7. A '5' here would mean that the macro's cast
    // had overwritten the remembered spell.
    EXPECT_EQ(sent[1], (std::vector<uint8_t>{0x12, 0x00, 0x06, 0x56, '7', 0x00}));
    // The spell table names the spells in the macros file.
    MacroAction read;
    // Round trip through the name: spell 5 becomes text, parses back to argument 5 and formats to
    // the same line. Widening char by char is enough for ASCII names.
    const std::string line = std::string("CastSpell ") + GetSpellName(5);
    ASSERT_TRUE(MacroPlayer::ParseAction(line, read));
    EXPECT_EQ(read.argument, 5);
    EXPECT_EQ(MacroPlayer::FormatAction(read), std::u16string(line.begin(), line.end()));
    CApp::SetInWorld(false);
}

// A run starts with no skill used: LastSkill has nothing to repeat until the player uses one.
TEST_F(MacroShell, LastSkillRepeatsOnlyASkillThePlayerUsed)
{
    CApp::SetInWorld(true);
    // Takes the default from a fresh State instead of a literal, since the global state may still
    // hold a skill used by an earlier case.
    mobiles::state().lastSkillUsed = mobiles::State{}.lastSkillUsed;
    MacroAction last;
    last.kind = 14;
    MacroPlayer::ReplaceMacros({F1({last})});
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update();
    EXPECT_TRUE(SentMessages(*socket, sentFrom).empty());
    mobiles::UseSkill(3);
    SentMessages(*socket, sentFrom);
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update();
    EXPECT_EQ(SentMessages(*socket, sentFrom),
              (std::vector<std::vector<uint8_t>>{{0x12, 0x00, 0x08, 0x24, '3', ' ', '0', 0x00}}));
    CApp::SetInWorld(false);
}

// Open, by window kind: the request the server answers with the window, or the window that comes
// up at once.
struct OpenCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits or underscores.
    const char* name;
    int kind;
    std::vector<std::vector<uint8_t>> sent;
    bool (*opened)(CGump*); // null: no window comes up at once
};

std::vector<uint8_t> SpellbookRequest(char book)
{
    return {0x12, 0x00, 0x06, 0x43, static_cast<uint8_t>(book), 0x00};
}

std::vector<uint8_t> MobileQuery(uint8_t type)
{
    // The last four bytes are the big-endian serial 0x42, which must stay equal to that of the
    // player created in the test.
    return {0x34, 0xED, 0xED, 0xED, 0xED, type, 0x00, 0x00, 0x00, 0x42};
}

std::vector<uint8_t> OpenChatRequest()
{
    std::vector<uint8_t> b(64, 0);
    b[0] = 0xB5;
    return b;
}

class MacroOpens : public MacroShell, public testing::WithParamInterface<OpenCase> {};

TEST_P(MacroOpens, TheWindowOfItsKind)
{
    const OpenCase& c = GetParam();
    // The windows draw from the installation's art.
    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/install/"));
    FileManager::setInstallPaths(root + "/install/", "");
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();
    auto* player = new CPlayerMobile(0x42, 400, 0);
    // Cleans up on every way out of the test and before TearDown runs. Windows are closed and
    // deleted first, while the art they draw from is still loaded; the caches and file manager go
    // last, in reverse order of their startup.
    struct Stop {
        CPlayerMobile* player;
        ~Stop()
        {
            CApp::SetInWorld(false);
            // The Skills case leaves this global flag set, so it is cleared for the cases that
            // follow.
            SkillTable::SetOpenSkillGumpOnReply(false);
            CGumpManager::CloseAllGumps();
            CGumpManager::DeletePending();
            player->Release();
            CDHDCache::shutdown();
            FileManager::shutdown();
        }
    } stop{player};
    CApp::SetInWorld(true);
    MacroAction open;
    open.kind = 8;
    open.argument = c.kind;
    MacroPlayer::ReplaceMacros({F1({open})});
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update();
    // For a window that opens locally the expected list is empty, so this also proves that nothing
    // was sent.
    EXPECT_EQ(SentMessages(*socket, sentFrom), c.sent);
    if (c.opened) {
        bool found = false;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            found = found || c.opened(g);
        EXPECT_TRUE(found);
    }
    // The skills window waits for the server's reply, so the request must also leave the flag that
    // lets the reply open it.
    if (c.kind == 4) {
        EXPECT_TRUE(SkillTable::GetOpenSkillGumpOnReply());
    }
}

// The paperdoll request carries the serial with its top bit set: 0x80000000 | 0x42 gives 80 00 00
// 42. The spellbook kinds 5, 12 and 13 map to the book digits '1', '2' and '3'.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MacroOpens,
    testing::Values(OpenCase{"Paperdoll", 1, {{0x06, 0x80, 0x00, 0x00, 0x42}}, nullptr},
                    OpenCase{"Status", 2, {MobileQuery(4)}, nullptr},
                    OpenCase{"Skills", 4, {MobileQuery(5)}, nullptr},
                    OpenCase{"MageSpellbook", 5, {SpellbookRequest('1')}, nullptr},
                    OpenCase{"Chat", 6, {OpenChatRequest()}, nullptr},
                    OpenCase{"PartyManifest", 10, {}, [](CGump* g) { return g->IsPartyGump(); }},
                    OpenCase{"NecroSpellbook", 12, {SpellbookRequest('2')}, nullptr},
                    OpenCase{"PaladinSpellbook", 13, {SpellbookRequest('3')}, nullptr}),
    [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

// The party chat is known as the one open party chat window: Minimize and Maximize reach it, but
// Close finds no window of that kind and leaves it open.
struct PartyChatCase {
    const char* name;
    int kind; // Close, Minimize or Maximize
    bool minimisedFirst;
    // The state expected after the macro; minimised is checked only when open is true.
    bool open, minimised;
};

class MacroPartyChat : public MacroShell, public testing::WithParamInterface<PartyChatCase> {};

TEST_P(MacroPartyChat, ReachesTheOneOpenWindow)
{
    const PartyChatCase& c = GetParam();
    // The chat window draws its borders from the installation's art.
    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/install/"));
    FileManager::setInstallPaths(root + "/install/", "");
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();
    struct Stop {
        ~Stop()
        {
            CApp::SetInWorld(false);
            CGumpManager::CloseAllGumps();
            CGumpManager::DeletePending();
            CDHDCache::shutdown();
            FileManager::shutdown();
        }
    } stop;
    CApp::SetInWorld(true);
    auto* chat = new PartyChatGump(1, 1, 200, 100);
    // Maximize starts from a minimised window, otherwise the case would pass without the action
    // doing anything.
    if (c.minimisedFirst)
        chat->Minimize();
    MacroAction a;
    a.kind = c.kind;
    // The window kind that the action addresses, here the party chat; unrelated to action kind 11,
    // Maximize.
    a.argument = 11;
    MacroPlayer::ReplaceMacros({F1({a})});
    MacroPlayer::RunMacro(0);
    MacroPlayer::Update();
    // Closed windows are deleted only here, so a close that did reach the chat would show up in
    // Current() below.
    CGumpManager::DeletePending();
    // Must be an ASSERT: had the chat been deleted, going on would read IsMinimized() through a
    // dangling pointer.
    ASSERT_EQ(PartyChatGump::Current() != nullptr, c.open);
    if (c.open) {
        EXPECT_EQ(chat->IsMinimized(), c.minimised);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MacroPartyChat,
                         testing::Values(PartyChatCase{"CloseLeavesItOpen", 9, false, true, false},
                                         PartyChatCase{"MinimizeMinimisesIt", 10, false, true, true},
                                         PartyChatCase{"MaximizeRestoresIt", 11, true, true, false}),
                         [](const testing::TestParamInfo<PartyChatCase>& info) { return info.param.name; });

} // namespace
