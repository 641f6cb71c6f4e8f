// The wiring test's harness: the client started as `main` starts it (WinMain on the headless
// backend, the shell's own services, the real start-up and main loop, nothing faked), logged into
// the world of the test shard once per test process, and then a table of rows. A row does one
// thing the server or the player does and names what the player must get from it: labels on the
// screen, windows open, sounds and songs heard, the picture presented, the bytes on the wire.
//
// The client runs WinMain on a thread of its own while the rows run (app/DrivenClient.h; the world
// is entered once for every run of rows in a row: the login costs more than the rows) and ends
// before any other test, or the next round of --gtest_repeat, starts. A case beside the rows that
// uses the world (World::Get) names its suite Wiring<Subject>, as WiringQuit does, so that the
// world is kept for it. The test's thread drives it: between
// the calls below the client stands still in its event poll, so whatever a row reads of the client
// is read with the client halted, and every question a row asks of the client's state is asked on
// the client's thread. While the harness waits for something, the client's driven clock goes no
// faster than real time, so that the shard's answers (real time) and the client's own timers
// (client time) keep pace as they do for a player. Every wait is bounded in real time
// (WAIT_LIMIT) and ends as soon as its condition holds: no sleep decides a result.
//
// The world: the player (PLAYER) at the demo world's centre, the mobile MOBILE one cell west and
// one south of it, a barrel and a crate; the shard acknowledges every step.
//
// Adding a row. In a file of your own (tests/app/Wiring<Subject>Test.cpp, listed in
// tests/app/CMakeLists.txt under app_wiring_tests) write a function returning the rows and
// instantiate the one parameterised test with it:
//
//     std::vector<wiring::Row> PartyRows()
//     {
//         using namespace wiring;
//         return {
//             {"PartyTextShowsALabel",
//              Push({PartyTextMessage(MOBILE, u"Hail")}),
//              {LabelShows("[Party] Hail")}},
//             {"SlashAcceptSendsTheAcceptance",
//              Plays(Type("/accept") + Enter()),
//              {Sends({0xBF, 0x00, 0x0A, 0x00, 0x06, 0x08, ...})}},
//         };
//     }
//     INSTANTIATE_TEST_SUITE_P(Party, WiringRows, testing::ValuesIn(PartyRows()), wiring::RowName);
//
// A row is {name, action, expectations[, after]}:
//   - the action: Push(messages) has the shard send whole server messages (id first, as the
//     server writes them; testshard/ has builders for most); Plays(script) plays headless script
//     lines through the backend (Type, Enter, Click, DoubleClick, Key below, or any line of
//     platform/headless/HeadlessScript.h) and waits until they were played, and Plays(fn) makes
//     the lines on the client's thread when the row runs (ObjectOnScreen finds where to click an
//     object); Answers(fn) has the shard answer the client's messages for the rest of the row (a
//     refused lift, a used object's reply); OnClient(fn) runs fn on the client's thread;
//     Idle(ticks) lets the client's time go by (a song changes at most once in 10 s, a label
//     lives 4 s a line); Then(a, b) does two actions in turn. A row sets up for itself whatever
//     it needs (a window open, a mobile present, a party joined) and then calls BeginsHere(), so
//     that its measures count nothing its set-up did; PlayerBackToStart() and LogsInAgain(login)
//     are there for rows that walk the player or need a login of their own.
//   - the expectations, all of which must hold together (each is asked at every poll until all
//     hold or WAIT_LIMIT passes, then each that does not hold fails the row with the pictures
//     the player had at the row's start and at its end, written under wiring-failures/ in the
//     working folder): LabelShows / LabelOver (speech and system labels made since the row
//     began), WindowOpens (a top-level window by its name, CGump::GetName: "paperdoll gump"),
//     SoundPlays / SongPlays (since the row began), Sends / SendsKind (game messages the client
//     wrote since the row began, byte for byte), FrameDarkens / FrameChanges / DrawnInHue (the
//     presented picture, whole or an area), and Holds(what, fn) for anything else read from the client's
//     state (fn runs on the client's thread, with the Since of the row: the messages, labels,
//     sounds, songs and pixels since the row began).
//   - after (optional): runs once the expectations were judged, to put the world back the way the
//     row found it (close a window the row opened, delete a mobile it brought). A row that cannot
//     put it back ends with Restart(); the next row then logs in afresh.
// Rows run against the one world, rows of other files too, in table order or shuffled
// (--gtest_shuffle: CI runs the suite both ways, and a shuffled run prints its seed for
// --gtest_random_seed to replay it), and each row passes alone (scripts/rows-alone.sh). So no row
// may lean on what another left behind, and the harness holds every row to that:
//   - before a row begins, the pointer goes to a rest on bare ground, a click of an earlier row
//     still waiting for its second press lapses, the labels and damage numbers earlier rows left
//     are taken away and the picture is presented without them: a
//     row's pictures and labels (FrameChanges, FrameDarkens, DrawnInHue, LabelShows, LabelOver)
//     count only what changed since it began, and nothing of an earlier row changes the picture
//     under it;
//   - once its after has run, the row must have left the world as it found it (the player's
//     place, facing, body and modes, the main window's place and size, the open windows, the
//     objects known, the party, the macros, the options), or the row fails naming what it left
//     changed.
// Rows waiting for a behaviour the client does not have yet belong in WiringPendingTest.cpp,
// which instantiates them only when VT_WIRING_PENDING=1 is set; move a row from there into its
// subject's file once it passes. The rows run as build/tests/app/app_wiring_tests (ctest -R
// app_wiring_tests); in the sanitizer build's joined executable, with
// --gtest_filter='*/WiringRows.*'.
#pragma once

#include "ScriptedRoad.h"

#include "config/ConfigOptions.h"
#include "testshard/LoginScenario.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class CGump;
class CShopGump;
struct Macro;

namespace wiring {

using Bytes = std::vector<uint8_t>;

// The longest any wait of a row may take in real time: generous, since a loaded machine (or a
// sanitizer build) runs the client many times slower than a player's.
constexpr std::chrono::seconds WAIT_LIMIT{20};
// The world the harness logs into: the player, a mobile beside it (the world entry's), and the
// shard's walk answers.
constexpr uint32_t PLAYER = 0x00000100;
constexpr uint32_t MOBILE = 0x00000200;

// A speech or system label on the screen.
struct Label {
    uint32_t owner = 0; // 0: ownerless (a system line)
    std::string text;   // UTF-8
    int hue = 0, font = 0;
    uint32_t shownAt = 0; // the client's time when it was made
};

// A rectangle of the screen, right and bottom exclusive; the default is the whole picture.
struct Area {
    int left = 0, top = 0, right = 1 << 16, bottom = 1 << 16;
};

class World;

// What the player got since a row began; every method is asked on the client's thread.
class Since {
public:
    // The game messages of `kind` the client sent since the row began, in order.
    std::vector<Bytes> Sent(uint8_t kind) const;
    std::vector<Bytes> SentAll() const;
    // Sound ids that started on a channel, songs that became the current song.
    std::vector<int> Sounds() const;
    std::vector<int> Songs() const;
    // The labels on the screen now, those made since the row began, and the top-level windows now
    // (their names, front first).
    static std::vector<Label> Labels();
    std::vector<Label> NewLabels() const;
    static std::vector<std::string> Windows();
    // Frames presented since the row began; the mean brightness (0-255) of an area of the last
    // one now and when the row began; the count of pixels of the area that changed since.
    // What the client wrote to its report log since the row began.
    std::string Reports() const;
    uint64_t Frames() const;
    double Brightness(Area area = {}) const;
    double BrightnessAtStart(Area area = {}) const;
    size_t PixelsChanged(Area area = {}) const;
    // The count of pixels of the area that changed since the row began to one of the 32 shades of
    // `hue` (1-3000).
    size_t PixelsChangedToHue(Area area, int hue) const;

private:
    friend class World;
    const World* m_world = nullptr;
    size_t m_messages = 0, m_sounds = 0, m_songs = 0, m_reports = 0;
    uint64_t m_frames = 0;
    uint32_t m_clientTime = 0;
    std::vector<uint16_t> m_frame;
    // The last answer about an area of a picture: conditions are asked at every poll, and the
    // picture changes only when one is presented.
    struct Measure {
        uint64_t frame = UINT64_MAX;
        Area area;
        double value = 0;
    };
    template <typename Fn> double Measured(Measure& cache, uint64_t frame, Area area, Fn fn) const;
    mutable Measure m_now, m_start, m_changed;
};

struct Expect {
    std::string what;
    std::function<bool(const Since&)> holds;
};

using Action = std::function<void(World&)>;

struct Row {
    std::string name; // a test name: letters and digits
    Action act;
    std::vector<Expect> expect;
    Action after = nullptr;
};

// The row's name for the parameterised test and its failure messages.
std::string RowName(const testing::TestParamInfo<Row>& info);
void PrintTo(const Row& row, std::ostream* out);

// Actions.
Action Push(std::vector<Bytes> messages);
Action Plays(std::string script);
// The script made on the client's thread when the row runs (from where windows and objects are).
Action Plays(std::function<std::string()> script);
Action OnClient(std::function<void()> fn);
// Lets `ticks` of the client's time go by (50 ms each) as fast as the client runs.
Action Idle(int ticks);
Action Then(Action first, Action second);
// The row's start is taken again here: what the set-up before it did (messages sent, sounds,
// songs, labels, the picture) is not the row's to measure.
Action BeginsHere();
// Walks the player back to the world entry's cell and facing, a key at a time (the after of a
// row that walked it).
Action PlayerBackToStart();
// The options as they were when the row began (the after of a row whose set-up or action
// changed them, as the world entry's reading of the configuration does).
Action PutOptionsBack();
// The main window's place and size as they were when the row began.
Action PutMainWindowBack();
// The player's macros as they were when the row began (the after of a row that set its own).
Action PutMacrosBack();
// Closes the top-level windows of a name (CGump::GetName), as the row found them.
Action CloseWindows(std::string name);
// A sound is not started again while a channel still plays it (the channel is handed back
// instead), so a one-shot of it that an earlier row left playing is stopped first. Loops are
// left alone: the ambient sound is the row's own business.
Action SoundStopped(int soundId);
// One action of a macro: its kind, its number and its text (none when empty).
struct MacroStep {
    MacroStep(int k, int a = 0, std::u16string t = {}) : kind(k), argument(a), text(std::move(t)) {}
    int kind;
    int argument;
    std::u16string text;
};
// The macro of the steps on a key without modifiers.
Macro MacroOf(uint32_t vk, const std::vector<MacroStep>& steps);
// A login of a row's own: the road through the front end (the first character by default), what
// the new user folder holds before the client starts, and the shard's settings (its feature flags,
// its characters).
struct Login {
    std::function<std::vector<scripted::Step>()> road = scripted::WorldEntrySteps;
    std::function<void(const std::string& userFolder)> prepare = nullptr;
    std::function<void(testshard::LoginScenarioOptions&)> shard = nullptr;
};
// A login's preparation: the installation's configuration with `lines` added, as the client would
// have written it.
std::function<void(const std::string& userFolder)> ConfigWith(std::string lines);
// Ends this world and logs into a new one as `login` says; the row goes on in the new world, its
// start taken again once the player is in it.
Action LogsInAgain(Login login);
// Has the shard send the messages and lets the client run until `taken` holds (it took them in).
Action PushUntil(std::vector<Bytes> messages, std::function<bool()> taken);
// Ends the client and the shard (the after of a row that cannot put the world back).
Action Restart();
// From now until the row ends the shard answers each game message it does not serve itself (the
// road's messages, walking and the keep-alive it serves) with what fn returns; fn runs on the
// shard's thread.
Action Answers(std::function<std::vector<Bytes>(const Bytes&)> fn);

// Script lines for Plays. Click and DoubleClick rest the pointer first, as a hand does; a single
// click in the world is taken only once the double-click time has passed, which Click waits out.
std::string Type(const std::string& text);
std::string Enter();
std::string Click(int x, int y);
std::string DoubleClick(int x, int y);
// A key pressed and let go, with the character it types (the script's "char" word) when it types one.
std::string Key(uint32_t vk, const std::string& typed = {});
// The screen point nearest the middle of an object's picture where a click reaches it (no window
// or other object over it); {-1, -1} when there is none. Asked on the client's thread.
scripted::ScreenPoint ObjectOnScreen(uint32_t serial);

// Expectations.
// A label made since the row began.
Expect LabelShows(const std::string& text);
Expect LabelOver(uint32_t owner, const std::string& text);
Expect WindowOpens(const std::string& name);
// A top-level window of the name shown now (asked on the client's thread).
bool WindowShown(const std::string& name);
Expect SoundPlays(int soundId);
Expect SongPlays(int song);
Expect Sends(Bytes message);
Expect SendsKind(uint8_t kind);
// The picture's mean brightness at most `factor` of what it was when the row began.
Expect FrameDarkens(double factor, Area area = {});
// At least `pixels` pixels of the area changed since the row began.
Expect FrameChanges(Area area, size_t pixels = 1);
// At least `pixels` pixels of the area (asked on the client's thread at every poll) changed since
// the row began to one of the shades of `hue`, and fewer than `pixels` to a shade of `notHue`.
Expect DrawnInHue(std::string what, std::function<Area()> area, int hue, int notHue, size_t pixels);
Expect Holds(std::string what, std::function<bool(const Since&)> holds);
// No line of the client's report log since the row began holds `text` (a stale reference found
// and dropped late says so there).
Expect NotReported(const std::string& text);
// Speech (0xAD) of a mode (0 said, 2 emote, 8 whisper, 9 yell) holding the words.
Expect SpeaksInMode(int mode, const std::u16string& words);
// At least `pixels` pixels of a window's area (the window found on the client's thread at every
// poll, none while it is null) changed since the row began.
Expect WindowRepainted(std::string what, std::function<CGump*()> window, size_t pixels);
// 0x2E: an item the server puts on one of a mobile's layers (the player's unless named).
Bytes Worn(uint32_t serial, uint16_t graphic, uint8_t layer, uint32_t wearer = PLAYER);
// 0x1D: an object the server deletes.
Bytes Deleted(uint32_t serial);
// 0x54: a sound effect at the player's feet, where it is heard at full level; mode 0 is the
// ambient sound, 1 a sound played once.
Bytes SoundAtFeet(uint16_t id, uint8_t mode = 1);
// 0x20: the server places the player; by default as the world entry does (the demo body at the
// world's centre, facing 2, on the ground).
struct PlayerPlace {
    uint16_t body = 0x190;
    uint16_t hue = 0;
    uint8_t flags = 0;
    int x = -1; // -1: the world's centre
    int y = -1;
    uint8_t facing = 2;
    int z = 0;
};
Bytes PlayerPlaced(const PlayerPlace& place);

// The backend WinMain runs on: the login road's script, then the test thread's commands at every
// poll, and the sounds and songs noted as they start.
class WiringBackend;

class World {
public:
    // The world of this process, logged into on first use and again when an earlier row left
    // the client ended or out of the world; null (with a failure) when the login fails.
    static World* Get();
    // Ends the client and the shard (the process's last step; a row that broke the world calls
    // it so the next row starts afresh).
    static void Restart();

    ~World();
    bool Alive() const;

    // Runs fn on the client's thread between two polls and returns when it is done.
    void Run(const std::function<void()>& fn);
    // Lets the client run (the clock held) until `holds` (asked on the client's thread at every
    // poll) is true; false when `limit` of real time passed first or the client ended.
    bool Until(const std::function<bool()>& holds, std::chrono::milliseconds limit = WAIT_LIMIT);
    // Lets `ticks` of client time pass as fast as the client runs.
    bool Ticks(int ticks);
    // Plays headless script lines and waits until the last was played.
    bool Play(const std::string& script);
    // Has the shard send these messages now.
    void Push(const std::vector<Bytes>& messages);
    // The client's report log.
    std::string ReportLog() const;
    // The shard's answer to the game messages it does not serve itself (null: none).
    void Answer(std::function<std::vector<Bytes>(const Bytes&)> fn);

    // The start of a row: what was sent, heard and shown so far.
    Since Mark();
    // The row's start is taken again now (BeginsHere).
    void BeginRowHere();
    // The options, the main window's place and size, and the macros, as the running row found them.
    void PutOptionsBack();
    void PutMainWindowBack();
    void PutMacrosBack();
    // Ends the client and the shard and logs in anew by `road` in the same world object; false
    // (with a failure) when the login fails.
    bool LogInAgain(const Login& login);
    // What the player has, for a failure message (the windows, labels, sounds, songs, messages).
    std::string Describe(const Since& since);
    // The pictures at the row's start and now, written as PNG files under wiring-failures/ in the
    // working folder; the line naming them, or empty when they could not be written.
    std::string Pictures(const Since& since, const std::string& name);
    testshard::LoginScenario& Shard() { return *m_shard; }
    platform::HeadlessBackend& Backend();

    // The row runner of the parameterised test.
    static void RunRow(const Row& row);

private:
    friend class Since;
    World() = default;
    bool Start(const Login& login);
    void Stop();
    // Puts the pointer at its rest, takes away the labels and damage numbers earlier rows left,
    // and has a picture presented without them.
    void Quieten();

    // The running row's start, for BeginsHere and LogsInAgain, and its options and macros then.
    Since* m_row = nullptr;
    std::shared_ptr<const Options::State> m_options;
    std::shared_ptr<const std::vector<Macro>> m_macros;
    int m_windowAt[4] = {}; // x, y, width, height

    ScratchFolders m_folders;
    std::unique_ptr<testshard::LoginScenario> m_shard;
    std::unique_ptr<WiringBackend> m_backend;
    std::mutex m_answerLock;
    std::function<std::vector<Bytes>(const Bytes&)> m_answer;
};

// The open container window of an object; null when there is none. Asked on the client's thread.
CGump* ContainerWindowOf(uint32_t container);
// The open vendor window; null when there is none. Asked on the client's thread.
CShopGump* OpenShop();
// A point of a container's window over one of its items, where a press reaches the window; {-1, -1}
// when there is none. Asked on the client's thread.
scripted::ScreenPoint ItemInContainerWindow(uint32_t container, uint32_t item);
// One record of a container's list (0x3C): an item at a point of the container's window.
Bytes InContainer(uint32_t container, uint32_t item, uint16_t graphic, uint16_t amount, uint16_t x,
                  uint16_t y);
// The world entry's login with a messenger service named in the configuration, listening at `port`
// on the loopback.
Login MessengerLogin(uint16_t port);

} // namespace wiring

// The one parameterised test the rows of every file instantiate.
class WiringRows : public testing::TestWithParam<wiring::Row> {};
