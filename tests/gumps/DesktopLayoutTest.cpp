// The saved window layout: the file's records and their bounds, reading a layout into windows and
// requests, the write-then-read round trip in the user folder, the starter layout, and the reopen
// queue on a driven clock.
#include "WorldGumpFixture.h"
#include "net/SentMessages.h"

#include "config/ConfigFile.h"
#include "config/PlayerFiles.h"
#include "core/SafeFile.h"
#include "gumps/DesktopLayout.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"

#include <string>
#include <vector>

using namespace std::literals;

namespace {

using Bytes = std::vector<uint8_t>;

std::string Le32(uint32_t v)
{
    // The lowest byte comes first, so 0x1234 becomes 34 12 00 00. The braces build the string from
    // four separate chars, which keeps the zero bytes.
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// --- the file ----------------------------------------------------------------------------------

struct RecordCase {
    // The payload counts the bytes after the kind byte.
    const char* name;
    uint8_t kind;
    size_t payload;
};

class DesktopRecordBytes : public ::testing::TestWithParam<RecordCase> {};

TEST_P(DesktopRecordBytes, ReadAndWrittenAgainToTheSameBytes)
{
    const RecordCase& c = GetParam();
    EXPECT_EQ(DesktopPayloadSize(c.kind), c.payload);
    // A file is a serial of four bytes followed by records, each a kind byte and then its payload.
    std::string bytes = Le32(0x1234);
    bytes.push_back(static_cast<char>(c.kind));
    for (size_t i = 0; i < c.payload; ++i)
        bytes.push_back(static_cast<char>(i % 4 == 0 ? 1 : 0)); // every value 1, in range for every field
    const DesktopFile file = ParseDesktopFile(bytes);
    ASSERT_FALSE(file.truncated);
    ASSERT_EQ(file.records.size(), 1u);
    // Comparing bytes checks the serial, the order of the fields and their widths together, which
    // comparing single fields would not.
    EXPECT_EQ(FormatDesktopFile(file), bytes);
    // One byte short: the record is not taken.
    const DesktopFile cut = ParseDesktopFile(std::string_view(bytes).substr(0, bytes.size() - 1));
    // For a kind without payload the cut takes away the kind byte itself. Only the serial is left,
    // with no half record to notice.
    if (c.payload > 0) {
        EXPECT_TRUE(cut.truncated);
        EXPECT_TRUE(cut.records.empty());
    }
}

// The kinds without a meaning, such as 17, 19 and those above 23, must have size 0: a reader that
// skipped any bytes for them would lose its place in the records that follow.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DesktopRecordBytes,
    testing::Values(RecordCase{"paperdoll", DSK_PAPERDOLL, 9}, RecordCase{"text", DSK_TEXT, 13},
                    RecordCase{"container", DSK_CONTAINER, 13}, RecordCase{"spellbook", DSK_SPELLBOOK, 14},
                    RecordCase{"help", DSK_HELPTEXT, 8}, RecordCase{"chat", DSK_CHAT, 32},
                    RecordCase{"game", DSK_GAMEWINDOW, 24}, RecordCase{"mailbox", DSK_MAILBOX, 24},
                    RecordCase{"game_ex", DSK_GAMEWINDOW_EX, 25}, RecordCase{"unused_17", 17, 0},
                    RecordCase{"unused_19", 19, 0}, RecordCase{"ability_book", DSK_ABILITYBOOK, 10},
                    RecordCase{"item_props", DSK_ITEMPROPS, 8}, RecordCase{"above_23", 24, 0},
                    RecordCase{"top_kind", 255, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopFileRead, ShortKindsKeepTheLow16BitsAndTheWriterStoresNoNegatives)
{
    // 70000 is 0x11170, and its low 16 bits are 0x1170 = 4464; in the same way 0xFFFFFFFF becomes
    // 0xFFFF. The status record keeps all 32 bits, so it can hold 70000 and -5.
    std::string bytes = Le32(7);
    bytes += char(DSK_ITEMPROPS) + Le32(70000) + Le32(0xFFFFFFFF);
    bytes += char(DSK_STATUS) + Le32(70000) + Le32(uint32_t(-5)) + char(2); // minimised only when 1
    const DesktopFile file = ParseDesktopFile(bytes);
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[0].x, 4464);
    EXPECT_EQ(file.records[0].y, 0xFFFF);
    EXPECT_EQ(file.records[1].x, 70000);
    EXPECT_EQ(file.records[1].y, -5);
    EXPECT_FALSE(file.records[1].minimised);

    DesktopFile out;
    DesktopRecord book;
    book.kind = DSK_SPELLBOOK;
    book.x = -10;
    book.y = 20;
    out.records.push_back(book);
    // The writer turns x = -10 into 0, although the reader would accept a negative value in some
    // kinds.
    EXPECT_EQ(ParseDesktopFile(FormatDesktopFile(out)).records[0].x, 0);
}

TEST(DesktopFileRead, KindsWithoutPayloadDoNotEndTheRead)
{
    std::string bytes = Le32(7) + char(17) + char(18) + char(19) + char(30);
    bytes += char(DSK_HELPTEXT) + Le32(5) + Le32(6);
    const DesktopFile file = ParseDesktopFile(bytes);
    // The four kinds without payload count as records too, so the help record comes fifth, at
    // index 4, and its place is read from the right bytes.
    ASSERT_EQ(file.records.size(), 5u);
    EXPECT_EQ(file.records[4].x, 5);
    // Two bytes are too few for the serial of four. This is told by hasSerial rather than by an
    // invented serial.
    EXPECT_FALSE(ParseDesktopFile("ab").hasSerial);
}

// --- reading into windows ------------------------------------------------------------------------

// A status window the fake services make, known to the writer by its kind predicate.
class DesktopStatusProbe : public ProbeGump {
public:
    // The owner ties the window to a character, as the status window belongs to the player.
    DesktopStatusProbe(int x, int y, CObj* o) : ProbeGump(x, y, 60, 40, "status") { owner = o; }
    bool IsStatusGump() override { return true; }
};

// Each request that reaches the services is written down as text, so a test can compare both the
// requests and their order with one list.
class RecordingDesktop : public NullDesktopServices {
public:
    std::vector<std::string> calls;
    std::vector<std::string> screens; // the game-window records that reached the display
    CObj* player = nullptr;
    CGump* makeWindow(const DesktopRecord& d) override
    {
        calls.push_back("make " + std::to_string(d.kind) + " " + std::to_string(d.x) + "," +
                        std::to_string(d.y) + (d.minimised ? " min" : ""));
        // Other kinds are recorded but get no window, so the caller must cope with a null result.
        if (d.kind != DSK_STATUS)
            return nullptr;
        // The window is made at (0, 0) and not at the record's place. A window found elsewhere
        // afterwards was moved by the layout code, which the round trip checks.
        auto* g = new DesktopStatusProbe(0, 0, player);
        CGumpManager::AddGump(g, nullptr);
        if (d.minimised)
            g->Minimize();
        return g;
    }
    void saveCharacterSettings() override { calls.push_back("save settings"); }
    void starterLayoutChosen() override { calls.push_back("starter"); }
    void openSkillWindowOnReply() override { calls.push_back("skills on reply"); }
    void setItemPropsPosition(int x, int y) override
    {
        calls.push_back("props " + std::to_string(x) + "," + std::to_string(y));
    }
    bool applyGameWindow(const DesktopRecord& d) override
    {
        // Only the size is kept, in a list of its own, so that game-window records don't mix with
        // the calls.
        screens.push_back(std::to_string(d.screenWidth) + "x" + std::to_string(d.screenHeight));
        return true;
    }
    bool messengerUp() override { return messenger; }
    void openMessengerPage() override { calls.push_back("page"); }
    void openMailbox() override { calls.push_back("mailbox"); }
    // The messenger's windows stand in as probes named after their record kind.
    uint8_t messengerRecordKind(CGump* g) override
    {
        // Any other name gives 0, which marks the window as none of the messenger's.
        const std::string label = g->GetName();
        return label == "gm chat" ? DSK_GMCHAT : label == "page" ? DSK_MSGRPAGE : 0;
    }
    void layoutSaved() override { calls.push_back("saved"); }
    bool messenger = false;
};

// The layout keeps its state outside the test object, so each case has to start and end with a
// reset. The services and the socket belong to this fixture and must be unhooked before they go
// away.
class DesktopTest : public WorldGumpFixture {
protected:
    void SetUp() override
    {
        WorldGumpFixture::SetUp();
        // The reset comes before the services are set, so nothing left from an earlier case meets
        // the new services.
        DesktopLayout::Reset();
        services.player = player;
        DesktopLayout::SetServices(&services);
        socket = new CGameSock();
        SetCurrentGameSocket(socket);
        // The reopen queue empties itself outside the world, so the flag must be on for requests
        // to wait in it.
        ConnectionManager::state().inWorldFlag = true;
        // These three names make up the folder the layout is saved in: Desktop/acct/Shard/Hero
        // below the user folder.
        LoginConfig::state().AccountName = "acct";
        LoginConfig::state().ShardName = "Shard";
        LoginConfig::state().CharacterName = "Hero";
    }
    void TearDown() override
    {
        ConnectionManager::state().inWorldFlag = false;
        // The global pointer is cleared before the socket is deleted, so it never points at a dead
        // object.
        SetCurrentGameSocket(nullptr);
        delete socket;
        DesktopLayout::SetServices(nullptr);
        DesktopLayout::Reset();
        // The restore reads the character's own hues; the next case starts from the defaults.
        CharData::state() = CharData::State{};
        // The windows are closed while the world still stands, since some hold an owner in it. The
        // base class takes the world down last.
        CGumpManager::CloseAllGumps();
        CGumpManager::DeletePending();
        WorldGumpFixture::TearDown();
    }
    // A call returns what was sent since the call before it. sentFrom keeps the place, so asking
    // twice does not show the same message twice.
    std::vector<Bytes> sentNow() { return SentMessages(*socket, sentFrom); }
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    CDynamicObj* backpack()
    {
        CDynamicObj* pack = item(0x500, datakit::DemoWorld::CRATE, player->locX, player->locY);
        EXPECT_TRUE(CObj::EquipOn(pack, player, CMobile::LAYER_BACKPACK));
        return pack;
    }
    // The longs are written low byte first after the kind. The tail takes what is not a 32-bit
    // value, such as a minimised byte or a pair of 16-bit sizes.
    static std::string Record(uint8_t kind, std::initializer_list<uint32_t> longs, std::string tail = {})
    {
        std::string r(1, char(kind));
        for (uint32_t v : longs)
            r += Le32(v);
        return r + tail;
    }

    RecordingDesktop services;
    CGameSock* socket = nullptr;
    uint32_t sentFrom = 0;
};

TEST_F(DesktopTest, ALayoutOfAnotherCharacterIsIgnored)
{
    // The record itself is sound; only the serial, one above the player's, makes the file someone
    // else's. It must be refused before anything is asked for or queued.
    const std::string bytes = Le32(PLAYER_SERIAL + 1) + Record(DSK_PAPERDOLL, {10, 20}, "\1");
    EXPECT_FALSE(DesktopLayout::LoadDesktop(ParseDesktopFile(bytes)));
    EXPECT_TRUE(sentNow().empty());
    EXPECT_TRUE(DesktopLayout::state().reopen.empty());
}

TEST_F(DesktopTest, ServerWindowsAreAskedForAndWaitInTheReopenTable)
{
    CDynamicObj* pack = backpack();
    // The skills tail is a zero byte for minimised, then width 0x50 and height 0x60 as 16-bit
    // values, low byte first. The explicit length and the s suffix keep zero bytes that a plain
    // literal would end at.
    const std::string bytes = Le32(PLAYER_SERIAL) + Record(DSK_PAPERDOLL, {10, 20}, "\1") +
                              Record(DSK_SKILLS, {30, 40}, std::string("\0", 1) + "\x50\0\x60\0"s) +
                              Record(DSK_CONTAINER, {50, 60, pack->serial}, "\0"s) +
                              Record(DSK_ITEMPROPS, {70000, 12});
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(bytes)));
    const std::vector<Bytes> sent = sentNow();
    ASSERT_EQ(sent.size(), 2u);
    // Both messages carry the player's serial 0x42, high byte first, and the paperdoll's also has
    // the top bit set. The container sends nothing yet; its request waits in the queue, which is
    // why that is not idle.
    EXPECT_EQ(sent[0], (Bytes{0x06, 0x80, 0x00, 0x00, 0x42}));
    EXPECT_EQ(sent[1], (Bytes{0x34, 0xED, 0xED, 0xED, 0xED, 0x05, 0x00, 0x00, 0x00, 0x42}));
    // The item properties window needs no answer from the server, so its place is passed on at
    // once, with x cut to 16 bits: 70000 becomes 4464.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"skills on reply", "props 4464,12"}));
    EXPECT_TRUE(DesktopLayout::state().restoring);
    EXPECT_FALSE(DesktopReopenQueue::Idle());

    DesktopLayout::ReopenEntry e;
    // Taking an entry removes it, so a window arriving later a second time finds none and is not
    // moved again. The entries can be taken in another order than the file's.
    ASSERT_TRUE(DesktopLayout::TakeReopenEntry(DSK_SKILLS, e));
    EXPECT_EQ(e.width, 0x50);
    EXPECT_EQ(e.height, 0x60);
    ASSERT_TRUE(DesktopLayout::TakeReopenEntry(DSK_PAPERDOLL, e));
    EXPECT_TRUE(e.minimised);
    EXPECT_FALSE(DesktopLayout::TakeReopenEntry(DSK_PAPERDOLL, e));
    EXPECT_TRUE(DesktopLayout::state().restoring); // the container's entry still waits
}

TEST_F(DesktopTest, AFullReopenTableReadsFurtherServerWindowsAndIgnoresThem)
{
    std::string bytes = Le32(PLAYER_SERIAL);
    // A spellbook record has x and y, two single bytes and then the serial, 14 bytes in all. The
    // serials differ, so each record fills a table entry and a queue place of its own.
    for (int i = 0; i < DesktopLayout::MAX_REOPEN; ++i)
        bytes += Record(DSK_SPELLBOOK, {uint32_t(i), 0}, "\0\0"s + Le32(0x40007000 + uint32_t(i)));
    // These records find no room, yet their bytes must still be read past. Otherwise the help
    // record after them would start in the wrong place.
    bytes += Record(DSK_PAPERDOLL, {10, 20}, "\1") +
             Record(DSK_SKILLS, {30, 40}, std::string("\0", 1) + "\x50\0\x60\0"s) +
             Record(DSK_CONTAINER, {50, 60, 0x40008000}, "\0"s) + Record(DSK_HELPTEXT, {7, 8});
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(bytes)));
    EXPECT_EQ(DesktopLayout::state().reopen.size(), size_t(DesktopLayout::MAX_REOPEN));
    // A request without a table entry would open a window that has no saved place to go to.
    EXPECT_TRUE(sentNow().empty()) << "neither the paperdoll nor the skill list is asked for";
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(DesktopLayout::state().queue.size(), size_t(DesktopLayout::MAX_REOPEN));
    // The records after them are read as usual.
    EXPECT_EQ(DesktopLayout::state().helpX, 7);
}

// The record holds the game area the player left, which may be any size a window took; only a
// size no game area ever had is skipped, and then the main window still waits to be placed.
TEST_F(DesktopTest, GameWindowRecordsPassTheSavedGameAreaAndSkipAnEmptyOne)
{
    const auto game = [](uint8_t kind, uint32_t w, uint32_t h) {
        // Six longs make the 24 bytes of the plain record; the extended one has a further byte.
        // The last two longs are the game area's width and height.
        return Record(kind, {0, 0, 10, 20, w, h}, kind == DSK_GAMEWINDOW_EX ? std::string("\0", 1) : "");
    };
    DesktopLayout::state().windowPositionPending = true;
    // One side being zero or negative is enough to skip the record: 0x0, 1024x-740 and 0x480 are
    // each refused.
    const std::string empty = Le32(PLAYER_SERIAL) + game(DSK_GAMEWINDOW, 0, 0) +
                              game(DSK_GAMEWINDOW_EX, 1024, uint32_t(-740)) + game(DSK_GAMEWINDOW, 0, 480);
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(empty)));
    EXPECT_TRUE(services.screens.empty());
    EXPECT_TRUE(DesktopLayout::state().windowPositionPending);

    const std::string shown = Le32(PLAYER_SERIAL) + game(DSK_GAMEWINDOW, 640, 480) +
                              game(DSK_GAMEWINDOW_EX, 800, 600) + game(DSK_GAMEWINDOW_EX, 1024, 740) +
                              game(DSK_GAMEWINDOW, 70000, 5);
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(shown)));
    // The small and the very large size pass alike. 70000 also shows that this record's width is
    // not cut to 16 bits.
    EXPECT_EQ(services.screens, (std::vector<std::string>{"640x480", "800x600", "1024x740", "70000x5"}));
    // One accepted record settles the place, so the pending flag is cleared.
    EXPECT_FALSE(DesktopLayout::state().windowPositionPending);
}

TEST_F(DesktopTest, ReopenQueueAsksEveryThreeSecondsUntilTheWindowOpens)
{
    CDynamicObj* pack = backpack();
    const std::string bytes = Le32(PLAYER_SERIAL) + Record(DSK_CONTAINER, {50, 60, pack->serial}, "\1") +
                              Record(DSK_CONTAINER, {0, 0, 0x40009999}, "\0"s);
    // The clock is passed in as a number of seconds, so the test sets the last step to 100 and
    // needs no waiting: at 102 it is too early, at 103 the three seconds are over.
    DesktopLayout::state().lastStep = 100;
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(bytes)));
    DesktopReopenQueue::Update(102);
    EXPECT_TRUE(sentNow().empty());
    DesktopReopenQueue::Update(103);
    // The request names the container by its serial 0x40000500, high byte first.
    EXPECT_EQ(sentNow(), (std::vector<Bytes>{{0x06, 0x40, 0x00, 0x05, 0x00}}));
    DesktopReopenQueue::Update(106);
    EXPECT_EQ(sentNow().size(), 1u); // the same container again

    ProbeGump window(0, 0, 40, 40);
    // A serial that is not queued changes nothing. The next call with the container's own serial
    // gives the window its saved place and minimised state, and takes the serial out of the queue.
    EXPECT_FALSE(DesktopReopenQueue::Remove(0x12345, &window, nullptr));
    ASSERT_TRUE(DesktopReopenQueue::Remove(pack->serial, &window, nullptr));
    EXPECT_EQ(window.x, 50);
    EXPECT_EQ(window.y, 60);
    EXPECT_TRUE(window.IsMinimized());
    // The next serial names nothing in the world: it is dropped and the queue runs dry.
    DesktopReopenQueue::Update(109);
    // 0x40009999 was in the layout, but asking for it could never open a window, so it must not
    // hold the queue for ever.
    EXPECT_TRUE(sentNow().empty());
    EXPECT_TRUE(DesktopLayout::state().queue.empty());

    // Outside the world the queue is emptied.
    DesktopLayout::state().queue.push_back(pack->serial);
    // The queue holds a valid serial at this moment, so it is the missing world alone that makes
    // the update drop it.
    ConnectionManager::state().inWorldFlag = false;
    DesktopReopenQueue::Update(112);
    EXPECT_TRUE(DesktopReopenQueue::Idle());
    EXPECT_TRUE(DesktopLayout::state().queue.empty());
}

TEST_F(DesktopTest, SavedLayoutComesBackInTheUserFolder)
{
    auto* status = new DesktopStatusProbe(0, 0, player);
    CGumpManager::AddGump(status, nullptr);
    // The place is set after minimising, so 123,45 is surely where the minimised window stands
    // when it is saved.
    status->Minimize();
    status->x = 123;
    status->y = 45;
    DesktopLayout::state().helpX = 9;
    DesktopLayout::SaveDesktop();
    const std::string path = user + "Desktop/acct/Shard/Hero/desktop.vts";
    ASSERT_TRUE(PathExists(path));
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(PathExists(path + ".tmp"));
    CGumpManager::CloseAllGumps();
    CGumpManager::DeletePending();
    // The value and the recorded calls are cleared, so what is found after the restore can only
    // have come from the file.
    DesktopLayout::state().helpX = 0;
    services.calls.clear();

    DesktopLayout::RestoreDesktop(500);
    // The 1 is the status record's kind, and the place and the minimised state are those given
    // before saving.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"make 1 123,45 min"}));
    EXPECT_EQ(DesktopLayout::state().helpX, 9);
    EXPECT_FALSE(DesktopLayout::state().starterLayout);
    ASSERT_NE(DesktopLayout::state().restoredStatus, nullptr);
    // The services made this window at x 0, so 123 shows that the restore placed it.
    EXPECT_EQ(DesktopLayout::state().restoredStatus->x, 123);
}

TEST_F(DesktopTest, MessengerWindowsReopenOnlyOverAnOpenMessenger)
{
    // x, y, width, height, minimised, open.
    const std::string bytes = Le32(PLAYER_SERIAL) + Record(DSK_GMCHAT, {5, 6, 300, 200, 1, 1}) +
                              Record(DSK_MSGRPAGE, {7, 8, 500, 400, 0, 1}) +
                              Record(DSK_MAILBOX, {9, 10, 400, 350, 1, 1}) +
                              Record(DSK_MAILBOX, {9, 10, 1, 1, 0, 0});
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(bytes)));
    // The open marks have no effect without the messenger, but the places are still kept for
    // windows opened later.
    EXPECT_TRUE(services.calls.empty()) << "no messenger connection, nothing to show";
    const DesktopLayout::SavedRect& gm = DesktopLayout::state().gmChat;
    EXPECT_EQ(std::vector<int>({gm.x, gm.y, gm.width, gm.height, gm.minimised}),
              std::vector<int>({5, 6, 300, 200, 1}));
    const DesktopLayout::SavedRect& page = DesktopLayout::state().messengerPage;
    EXPECT_EQ(std::vector<int>({page.x, page.y, page.width, page.height, page.minimised}),
              std::vector<int>({7, 8, 500, 400, 0}));
    EXPECT_EQ(DesktopLayout::state().mailbox.width, 1) << "the last record's place counts";

    // The GM chat is the staff's to open: its record only keeps the place.
    services.messenger = true;
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(bytes)));
    // The page and the mailbox are each opened once: the second mailbox record is marked closed
    // and asks for nothing, nor does it undo the first.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"page", "mailbox"}));
}

TEST_F(DesktopTest, OpenMessengerWindowsAreSavedOpenWithTheirPlaces)
{
    auto* gm = new ProbeGump(11, 12, 300, 200, "gm chat");
    CGumpManager::AddGump(gm, nullptr);
    auto* page = new ProbeGump(13, 14, 500, 400, "page");
    CGumpManager::AddGump(page, nullptr);
    const DesktopFile file = DesktopLayout::CollectDesktop();
    std::vector<std::string> records;
    // Records of other kinds in the collected layout are passed over, so this test depends only on
    // the messenger's windows.
    for (const DesktopRecord& d : file.records)
        if (d.kind == DSK_GMCHAT || d.kind == DSK_MSGRPAGE || d.kind == DSK_MAILBOX)
            records.push_back(std::to_string(d.kind) + " " + std::to_string(d.x) + "," + std::to_string(d.y) +
                              " " + std::to_string(d.wide) + "x" + std::to_string(d.high) + " open " +
                              std::to_string(d.open));
    // Topmost first, as the windows stand.
    EXPECT_EQ(records, (std::vector<std::string>{"13 13,14 500x400 open 1", "12 11,12 300x200 open 1"}));
    // Collecting also brings the kept place up to date, not just the record that goes into the
    // file.
    EXPECT_EQ(DesktopLayout::state().messengerPage.width, 500);

    // Writing the layout makes the mailbox forget its lists, as the messenger asks.
    DesktopLayout::SaveDesktop();
    // The character's settings are written before the layout, and the services hear of the
    // finished save last.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"save settings", "saved"}));
    CGumpManager::CloseAllGumps();
    CGumpManager::DeletePending();
    services.calls.clear();
    services.messenger = true;
    DesktopLayout::RestoreDesktop(500);
    // Both windows were saved open, but only the page is opened again; the GM chat's record brings
    // back its place alone. No mailbox was open, so none is asked for.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"page"}));
}

// At start-up no character is chosen yet, so its own hues can only come back with its desktop.
TEST_F(DesktopTest, RestoringTheDesktopReadsTheCharactersOwnHues)
{
    // Each slot gets its own value, so a shifted or mixed-up slot is noticed: slot 4 must come
    // back as 104. The emote hue is negative to check that the sign survives the file.
    for (int i = 0; i < CharData::SLOTS; ++i)
        CharData::state().SpeechHue[i] = 100 + i;
    CharData::state().EmoteHue[3] = -12;
    ASSERT_TRUE(CharData::Save());
    ASSERT_TRUE(PathExists(user + "Desktop/acct/Shard/Hero/chardata.ksd"));
    // The defaults are put back in memory, so the hues found below must have been read from the
    // file.
    CharData::state() = CharData::State{};

    // Only the hues were saved here and no layout, so they must be read even when there is no
    // saved desktop to restore.
    DesktopLayout::RestoreDesktop(500);
    EXPECT_EQ(CharData::state().SpeechHue[4], 104);
    EXPECT_EQ(CharData::state().EmoteHue[3], -12);
}

TEST_F(DesktopTest, WithoutASavedLayoutTheStarterLayoutIsRead)
{
    CDynamicObj* pack = backpack();
    LoginConfig::state().CurrentCharSlot = 7; // no slot file either
    // The file's serial is not the player's, which a saved layout would be refused for. The
    // container's serial 0x40001111 names nothing in this world either.
    writeFile(install + "desktop.nwb", Le32(0xDEADBEEF) + Record(DSK_CONTAINER, {5, 6, 0x40001111}, "\0"s) +
                                           Record(DSK_STATUS, {1, 2}));
    DesktopLayout::RestoreDesktop(500);
    EXPECT_TRUE(DesktopLayout::state().starterLayout);
    EXPECT_EQ(services.calls, std::vector<std::string>{"starter"});
    // Any serial is taken, and the container stands for the backpack. The status record was cut
    // short, so no window is made from it.
    ASSERT_EQ(DesktopLayout::state().queue.size(), 1u);
    // The queue holds the real backpack's serial in place of the 0x40001111 from the file.
    EXPECT_EQ(DesktopLayout::state().queue.front(), pack->serial);
}

} // namespace
