/*
 * Drives a headless game client against an in-process shard and checks it row by row. One World,
 * kept in a process-wide instance, owns the shard, the client backend and a temporary folder, and
 * consecutive rows share it. A row quietens the client, records the world's shape, takes a Since
 * mark, runs its action and polls its expectations against what came after that mark. Its after
 * then puts things back, and the shape must match again. Client state is reached through functions
 * handed to Run and Until, while pushed and answered messages go through the shard.
 */
#include "WiringHarness.h"

#include "DrivenClient.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/MouseManager.h"
#include "audio/CStreamBuf.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "config/ConfigOptions.h"
#include "datakit/WorldDemo.h"
#include "frontend/MacroPlayer.h"
#include "gumps/BarkGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/MapGump.h"
#include "net/WorldMessages.h"
#include "platform/Clock.h"
#include "platform/PngFile.h"
#include "platform/TextUnits.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "render/DrawManager.h"
#include "render/HueManager.h"
#include "testshard/TestShard.h"
#include "windows/ShopGump.h"
#include "windows/WeaponAbilities.h"
#include "world/Mobile.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"
#include "world/PathFind.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace wiring {

namespace {

using Clock = std::chrono::steady_clock;

// Calls fn(index) for each pixel of a linear picture `width` wide inside the area.
template <typename Fn> void ForEachPixel(size_t count, int width, Area area, Fn fn)
{
    // Guards the division below; a picture with no width has no pixels, so fn is not called.
    if (width <= 0)
        return;
    // An incomplete last row is dropped by the integer division. The area is clamped to the
    // picture and its right and bottom edges are exclusive: on a picture 8 wide, left -5 and right
    // 10 visit x 0 to 7.
    const int height = int(count / size_t(width));
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, width); ++x)
            fn(size_t(y) * size_t(width) + size_t(x));
}

// The mean brightness (0-255) of an area of a presented picture: the mean of its three channels.
double MeanBrightness(const std::vector<uint16_t>& pixels, int width, platform::PixelLayout layout, Area area)
{
    // RGB565 has six bits of green and red from bit 11; the other layout has five bits for each
    // channel, red from bit 10, and its top bit is ignored.
    const bool six = layout == platform::PixelLayout::RGB565;
    double sum = 0;
    size_t count = 0;
    ForEachPixel(pixels.size(), width, area, [&](size_t i) {
        const uint16_t p = pixels[i];
        const int r = six ? p >> 11 : (p >> 10) & 0x1F;
        const int g = six ? (p >> 5) & 0x3F : (p >> 5) & 0x1F;
        const int b = p & 0x1F;
        // Each channel is scaled to 255 before it is added, so that green's wider range does not
        // weigh double. White adds 3 * 255 = 765, which the division by three at the end brings
        // back to 255.
        sum += r * 255.0 / 31 + g * 255.0 / (six ? 63 : 31) + b * 255.0 / 31;
        ++count;
    });
    // An area that misses the picture has no pixels and counts as black instead of dividing by
    // zero.
    return count ? sum / (3.0 * double(count)) : 0;
}

// The 5-bit red, green and blue of a presented pixel.
uint16_t As555(uint16_t p, platform::PixelLayout layout)
{
    if (layout != platform::PixelLayout::RGB565)
        return p & 0x7FFF;
    // Green is shifted by 6, not 5, which drops its lowest bit: pure green 0x07E0 becomes 0x03E0
    // and white 0xFFFF becomes 0x7FFF. Both layouts can then be compared with the same 15-bit
    // shades.
    return uint16_t(((p >> 11) & 0x1F) << 10 | ((p >> 6) & 0x1F) << 5 | (p & 0x1F));
}

// Bytes past the limit are left out and replaced by the total size, so a long message stays
// readable in a failure report.
std::string Hex(const Bytes& m, size_t limit = 24)
{
    std::string out;
    // Two digits, a space and the terminator fill the four characters exactly.
    char text[4];
    for (size_t i = 0; i < m.size() && i < limit; ++i) {
        std::snprintf(text, sizeof text, "%02X ", m[i]);
        out += text;
    }
    if (m.size() > limit)
        out += "... (" + std::to_string(m.size()) + " bytes)";
    return out;
}

} // namespace

class WiringBackend : public scripted::DrivenClient {
public:
    using DrivenClient::DrivenClient;
};

// --- Since -----------------------------------------------------------------------------------

std::vector<Bytes> Since::SentAll() const
{
    std::vector<Bytes> out;
    const auto messages = m_world->m_shard->Messages();
    // The mark is an index into the shard's whole log, all connections included, so the start must
    // be applied before the filter on the connection.
    for (size_t i = m_messages; i < messages.size(); ++i)
        if (messages[i].connection == 'G')
            out.push_back(messages[i].message);
    return out;
}

// The kind is a message's first byte, so empty messages are passed over before it is read. The
// messages are moved out of SentAll's own copy; the shard's log is untouched.
std::vector<Bytes> Since::Sent(uint8_t kind) const
{
    std::vector<Bytes> out;
    for (Bytes& m : SentAll())
        if (!m.empty() && m[0] == kind)
            out.push_back(std::move(m));
    return out;
}

// The backend keeps one growing list and the mark holds its length at the start of the row. A new
// backend starts a new list, so after a new login the mark must be taken again before this is
// called, or the offset could lie beyond the end.
std::vector<int> Since::Sounds() const
{
    const std::vector<int>& all = m_world->m_backend->Sounds();
    return std::vector<int>(all.begin() + std::ptrdiff_t(m_sounds), all.end());
}

std::vector<int> Since::Songs() const
{
    const std::vector<int>& all = m_world->m_backend->Songs();
    return std::vector<int>(all.begin() + std::ptrdiff_t(m_songs), all.end());
}

// Walks the client's live list of gumps, so it must be called from a function that runs on the
// client. Labels already closing are left out.
std::vector<Label> Since::Labels()
{
    std::vector<Label> out;
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (!g->IsBark() || g->closing)
            continue;
        auto* bark = static_cast<CBarkGump*>(g);
        Label label;
        // The two kinds of label keep their text differently; the cast to the Unicode class is
        // valid only once IsAsciiBark has said no.
        label.text = bark->IsAsciiBark()
                         ? bark->Text()
                         : platform::Utf16ToUtf8(static_cast<CUnicodeBarkGump*>(bark)->UnicodeText());
        const CObj* owner = bark->BarkOwner();
        // The serial is read from dynamic objects only; a label with no owner, or with one of
        // another kind, gets owner 0.
        label.owner = owner && owner->IsDynamic() ? static_cast<const CDynamicObj*>(owner)->serial : 0;
        label.hue = bark->Hue();
        label.font = bark->Font();
        label.shownAt = bark->StartTime();
        out.push_back(std::move(label));
    }
    return out;
}

std::vector<Label> Since::NewLabels() const
{
    std::vector<Label> out;
    // The signed difference keeps the order right when a 32-bit clock wraps: a mark at 0xFFFFFFF0
    // and a label shown at 5 differ by 21, so the label is new. One shown in the very millisecond
    // of the mark counts as new too.
    for (Label& l : Labels())
        if (int32_t(l.shownAt - m_clientTime) >= 0)
            out.push_back(std::move(l));
    return out;
}

// Hidden and closing windows are left out, and so are labels, which live in the same list. Like
// Labels, it must be called on the client.
std::vector<std::string> Since::Windows()
{
    std::vector<std::string> out;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->visible && !g->closing && !g->IsBark())
            out.emplace_back(g->GetName());
    return out;
}

std::string Since::Reports() const
{
    // Skips the part of the log that was there at the mark. If the log does not exist, or nothing
    // was added, the result is empty.
    std::ifstream in(m_world->ReportLog(), std::ios::binary);
    in.seekg(std::streamoff(m_reports));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

uint64_t Since::Frames() const
{
    return m_world->m_backend->framesPresented() - m_frames;
}

// Expectations are polled over and over, while a picture changes only when a frame is presented.
// The result is therefore kept with its frame number and area, and fn reads the pixels again only
// when one of these differs. Each measure needs a cache of its own, since the key does not say
// what was measured.
template <typename Fn> double Since::Measured(Measure& cache, uint64_t frame, Area area, Fn fn) const
{
    if (cache.frame != frame || cache.area.left != area.left || cache.area.top != area.top ||
        cache.area.right != area.right || cache.area.bottom != area.bottom)
        cache = {frame, area, fn()};
    return cache.value;
}

double Since::Brightness(Area area) const
{
    const platform::HeadlessBackend& b = *m_world->m_backend;
    return Measured(m_now, b.framesPresented(), area, [&] {
        return MeanBrightness(b.lastFrame(), b.clientSize().x, b.lastFrameLayout(), area);
    });
}

double Since::BrightnessAtStart(Area area) const
{
    const platform::HeadlessBackend& b = *m_world->m_backend;
    // The key is the frame number of the mark, which stays fixed, so the saved picture is measured
    // again only for another area. It is read with the present width, so the result has meaning
    // while the window keeps its size.
    return Measured(m_start, m_frames, area,
                    [&] { return MeanBrightness(m_frame, b.clientSize().x, b.lastFrameLayout(), area); });
}

size_t Since::PixelsChanged(Area area) const
{
    const platform::HeadlessBackend& b = *m_world->m_backend;
    return size_t(Measured(m_changed, b.framesPresented(), area, [&] {
        const std::vector<uint16_t> now = b.lastFrame();
        // Pictures of different sizes cannot be compared pixel by pixel, so the whole new picture
        // counts as changed whatever the area: going from 640 x 480 to 800 x 600 gives 480000.
        if (now.size() != m_frame.size())
            return double(now.size());
        size_t changed = 0;
        ForEachPixel(now.size(), b.clientSize().x, area, [&](size_t i) { changed += now[i] != m_frame[i]; });
        return double(changed);
    }));
}

// Counts pixels that differ from the start picture and now have one of the hue's shades. What
// already looked that way at the mark does not count. A resized picture or a hue out of range
// gives 0, the opposite of PixelsChanged.
size_t Since::PixelsChangedToHue(Area area, int hue) const
{
    const platform::HeadlessBackend& b = *m_world->m_backend;
    const std::vector<uint16_t> now = b.lastFrame();
    if (now.size() != m_frame.size() || hue < 1 || hue > render::HueManager::HUE_ROWS)
        return 0;
    // Hues are numbered from 1 and rows from 0, so hue 1 reads row 0. The 32 shades of a row are
    // searched below.
    const uint16_t* shades = render::HueRow(hue - 1);
    const platform::PixelLayout layout = b.lastFrameLayout();
    size_t count = 0;
    ForEachPixel(now.size(), b.clientSize().x, area, [&](size_t i) {
        if (now[i] == m_frame[i])
            return;
        const uint16_t p = As555(now[i], layout);
        count += std::find(shades, shades + 32, p) != shades + 32;
    });
    return count;
}

// --- rows ------------------------------------------------------------------------------------

std::string RowName(const testing::TestParamInfo<Row>& info)
{
    // The name becomes part of the test's name, so googletest needs it to be unique within an
    // instantiation and made of letters, digits and underscores. Pictures uses it for file names
    // as well.
    return info.param.name;
}

// googletest finds this by argument-dependent lookup and prints the name in its messages in place
// of the row's raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// Like the other builders of actions, this does nothing when the table is built; the returned
// function does its work when RunRow calls it with the world.
Action Idle(int ticks)
{
    return [ticks](World& w) { EXPECT_TRUE(w.Ticks(ticks)) << "the client's time did not go by"; };
}

// Returns as soon as the shard has been handed the messages. A row whose next step depends on
// their effect needs PushUntil.
Action Push(std::vector<Bytes> messages)
{
    return [messages = std::move(messages)](World& w) { w.Push(messages); };
}

Action Plays(std::string script)
{
    return [script = std::move(script)](World& w) {
        EXPECT_TRUE(w.Play(script)) << "the script was not played:\n" << script;
    };
}

// The script is made on the client when the action runs, not when the table is built, so that it
// can hold positions of things that only exist by then. The job that makes it is over before Play
// starts a job of its own.
Action Plays(std::function<std::string()> script)
{
    return [script = std::move(script)](World& w) {
        std::string lines;
        w.Run([&] { lines = script(); });
        EXPECT_TRUE(w.Play(lines)) << "the script was not played:\n" << lines;
    };
}

Action OnClient(std::function<void()> fn)
{
    return [fn = std::move(fn)](World& w) { w.Run(fn); };
}

// The function stays in force until another replaces it or the row ends, when RunRow clears it.
// The shard calls it, not the client, so it must not rely on running where client state may be
// read.
Action Answers(std::function<std::vector<Bytes>(const Bytes&)> fn)
{
    return [fn = std::move(fn)](World& w) { w.Answer(fn); };
}

// The second action runs even when the first reports a failure, since the expectations in these
// actions do not throw or stop the row.
Action Then(Action first, Action second)
{
    return [first = std::move(first), second = std::move(second)](World& w) {
        first(w);
        second(w);
    };
}

// Everything the row did up to this point becomes preparation: messages, sounds, labels and
// picture changes before it no longer count for the expectations.
Action BeginsHere()
{
    return [](World& w) { w.BeginRowHere(); };
}

// Named for this file: the harness shares its unity batch with the rows' files.
namespace harness_walk {

constexpr int START_FACING = 2; // the world entry's

// The keys of the eight walk directions, north first and then clockwise.
constexpr uint32_t DIRECTION_KEYS[8] = {platform::VK_PRIOR, platform::VK_RIGHT, platform::VK_NEXT,
                                        platform::VK_DOWN,  platform::VK_END,   platform::VK_LEFT,
                                        platform::VK_HOME,  platform::VK_UP};

// No step asked for or being walked, and the player stands still in its cell (the world view
// follows a step's picture until it ends).
bool WalkSettled()
{
    const WalkQueue::State& s = WalkQueue::state();
    const CPlayerMobile* p = CObjectManager::state().lists.player;
    // Without a player object the queue and the path finder alone decide, so that the wait can
    // still end.
    return s.pending == 0 && !s.blocked && !PathManager::WalkerActive() &&
           (!p ||
            (p->stepCount == 0 && p->stepFramesLeft == 0 && p->stepOffsetX == 0 && p->stepOffsetY == 0));
}

} // namespace harness_walk

// Each pass waits until the walk has settled, reads where the player is and presses one key
// towards the start. The place is read afresh every time, so nothing depends on what a press
// achieved. After 16 presses, or one wait that runs out, the row fails.
Action PlayerBackToStart()
{
    using W = datakit::DemoWorld;
    using namespace harness_walk;
    return [](World& w) {
        for (int i = 0; i < 16; ++i) {
            if (!w.Until(WalkSettled))
                break;
            int x = 0, y = 0, facing = 0;
            w.Run([&] {
                // The commas make the three assignments one statement, so all of them depend on
                // the player being there. The mask keeps the three bits that hold one of the eight
                // directions.
                if (const CPlayerMobile* p = CObjectManager::state().lists.player)
                    x = p->locX, y = p->locY, facing = p->direction & 7;
            });
            // The sign of each distance picks the direction. With x two above the centre and y one
            // below it, dx is -1 and dy is 1, a diagonal; once y is reached dy is 0 and the next
            // key is for a straight step.
            const int dx = (W::CENTRE_X > x) - (W::CENTRE_X < x), dy = (W::CENTRE_Y > y) - (W::CENTRE_Y < y);
            if (dx == 0 && dy == 0 && facing == START_FACING)
                return;
            // On the centre cell the search below is skipped and the key is the one for the start
            // facing, which deals with a player who stands right but looks elsewhere.
            int d = START_FACING;
            for (int k = 0; k < 8 && (dx || dy); ++k)
                if (WalkQueue::DIR_X[k] == dx && WalkQueue::DIR_Y[k] == dy)
                    d = k;
            w.Play(Key(DIRECTION_KEYS[d]));
        }
        ADD_FAILURE() << "the player did not get back to the start";
    };
}

// Meant for a row's after: it restores the copy that RunRow took before the row's action.
Action PutOptionsBack()
{
    return [](World& w) { w.PutOptionsBack(); };
}

Action PutMainWindowBack()
{
    return [](World& w) { w.PutMainWindowBack(); };
}

Action PutMacrosBack()
{
    return [](World& w) { w.PutMacrosBack(); };
}

// Fields that are not set here, such as any modifiers, keep the defaults of Macro and MacroAction.
Macro MacroOf(uint32_t vk, const std::vector<MacroStep>& steps)
{
    Macro m;
    m.virtualKey = vk;
    for (const MacroStep& s : steps) {
        MacroAction a;
        a.kind = s.kind;
        a.argument = s.argument;
        a.text = s.text;
        // Whether a step has text follows from the text itself, so a step cannot ask for an empty
        // text.
        a.hasText = !s.text.empty();
        m.actions.push_back(a);
    }
    return m;
}

// Frees each channel that holds a one-shot of this sound, so that a later start of it can be heard
// within the same row. Looping channels are left alone.
Action SoundStopped(int soundId)
{
    return OnClient([soundId] {
        for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i)
            if (CStreamBuf* c = SoundManager::GetChannel(i); c && c->soundId() == soundId && !c->loop())
                c->Free();
    });
}

// Closes every window of that exact name. DeleteLater only asks for the deletion, which comes at
// the client's next safe point, so the gump is still there for the loop to step on from.
Action CloseWindows(std::string name)
{
    return OnClient([name] {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (name == g->GetName())
                CGumpManager::DeleteLater(g);
    });
}

// The shard, the client and the folder are all replaced, but the World object stays the same, so
// the actions that follow in the row can go on using their reference.
Action LogsInAgain(Login login)
{
    return
        [login = std::move(login)](World& w) { EXPECT_TRUE(w.LogInAgain(login)) << "the new login failed"; };
}

// The condition is polled on the client and should test something the messages themselves change;
// one that is true beforehand ends the wait at once.
Action PushUntil(std::vector<Bytes> messages, std::function<bool()> taken)
{
    return [messages = std::move(messages), taken = std::move(taken)](World& w) {
        w.Push(messages);
        EXPECT_TRUE(w.Until(taken)) << "the client never took the shard's messages in";
    };
}

// The call destroys the world that was passed in, so this must be the last action of a sequence:
// nothing may touch the reference after it. RunRow checks for this before it compares the world's
// shape.
Action Restart()
{
    return [](World&) { World::Restart(); };
}

std::string Type(const std::string& text)
{
    return scripted::Type(text);
}

std::string Enter()
{
    return scripted::Enter();
}

std::string Click(int x, int y)
{
    // A click in the world is taken once no second one can follow.
    return scripted::Click({x, y}) + "wait 20\n";
}

std::string DoubleClick(int x, int y)
{
    return scripted::DoubleClickAt({x, y});
}

// Text in `typed` goes between the press and the release, as a character message would: key 0x41
// with "a" gives "key down 0x41", "char a", "key up 0x41" and "wait 1".
std::string Key(uint32_t vk, const std::string& typed)
{
    // The script names a key by its code in hexadecimal.
    char code[8];
    // The mask limits the code to two digits, so "0x41" and its terminator fit the buffer with
    // room to spare.
    std::snprintf(code, sizeof code, "0x%02X", vk & 0xFF);
    return std::string("key down ") + code + "\n" + (typed.empty() ? "" : "char " + typed + "\n") +
           "key up " + code + "\nwait 1\n";
}

scripted::ScreenPoint ObjectOnScreen(uint32_t serial)
{
    return scripted::ObjectOnScreen(serial);
}

// An expectation pairs a description, printed if it is not met, with a test that is polled on the
// client. The text must match as a whole. It is captured by value because the test outlives the
// call that builds it.
Expect LabelShows(const std::string& text)
{
    return {"a label \"" + text + "\"", [text](const Since& s) {
                const auto labels = s.NewLabels();
                return std::any_of(labels.begin(), labels.end(),
                                   [&](const Label& l) { return l.text == text; });
            }};
}

Expect LabelOver(uint32_t owner, const std::string& text)
{
    char serial[16];
    std::snprintf(serial, sizeof serial, "0x%08X", owner);
    return {"a label \"" + text + "\" over " + serial, [owner, text](const Since& s) {
                const auto labels = s.NewLabels();
                return std::any_of(labels.begin(), labels.end(),
                                   [&](const Label& l) { return l.owner == owner && l.text == text; });
            }};
}

bool WindowShown(const std::string& name)
{
    const auto windows = Since::Windows();
    return std::find(windows.begin(), windows.end(), name) != windows.end();
}

// Asks whether the window is open now, not whether it opened since the mark. A window that was
// already open meets it at the first poll.
Expect WindowOpens(const std::string& name)
{
    return {"the window \"" + name + "\" open", [name](const Since&) { return WindowShown(name); }};
}

Expect SoundPlays(int soundId)
{
    return {"sound " + std::to_string(soundId) + " played", [soundId](const Since& s) {
                const auto sounds = s.Sounds();
                return std::find(sounds.begin(), sounds.end(), soundId) != sounds.end();
            }};
}

Expect SongPlays(int song)
{
    return {"song " + std::to_string(song) + " played", [song](const Since& s) {
                const auto songs = s.Songs();
                return std::find(songs.begin(), songs.end(), song) != songs.end();
            }};
}

// The whole message must match byte for byte. Where some bytes vary from run to run, SendsKind or
// a test of one's own through Holds is the way.
Expect Sends(Bytes message)
{
    return {"the client sent " + Hex(message, 64), [message](const Since& s) {
                const auto sent = s.SentAll();
                return std::find(sent.begin(), sent.end(), message) != sent.end();
            }};
}

Expect SendsKind(uint8_t kind)
{
    return {"the client sent a message " + Hex({kind}),
            [kind](const Since& s) { return !s.Sent(kind).empty(); }};
}

Expect FrameDarkens(double factor, Area area)
{
    return {"the picture darkened to " + std::to_string(factor) + " of its brightness",
            [factor, area](const Since& s) {
                // Waits for at least one frame after the mark, since before that the picture is
                // still the start picture. With a factor of 0.5 and a start brightness of 120 it
                // holds at 60 or below.
                return s.Frames() > 0 && s.Brightness(area) <= s.BrightnessAtStart(area) * factor;
            }};
}

Expect FrameChanges(Area area, size_t pixels)
{
    return {"at least " + std::to_string(pixels) + " pixels changed in (" + std::to_string(area.left) + ", " +
                std::to_string(area.top) + ")-(" + std::to_string(area.right) + ", " +
                std::to_string(area.bottom) + ")",
            [area, pixels](const Since& s) { return s.PixelsChanged(area) >= pixels; }};
}

// The area is asked for at each poll because the thing may appear or move while the row waits.
// Hues can have shades in common, so reaching the wanted hue is not enough: the other hue must
// also stay under the same number of pixels.
Expect DrawnInHue(std::string what, std::function<Area()> area, int hue, int notHue, size_t pixels)
{
    return {std::move(what) + ": at least " + std::to_string(pixels) + " pixels changed to shades of hue " +
                std::to_string(hue) + ", fewer to hue " + std::to_string(notHue),
            [area = std::move(area), hue, notHue, pixels](const Since& s) {
                const Area a = area();
                return s.PixelsChangedToHue(a, hue) >= pixels && s.PixelsChangedToHue(a, notHue) < pixels;
            }};
}

// An absence holds from the first poll, so on its own it waits for nothing. It is of use beside an
// expectation that takes time, or after an action that has already waited, because all of a row's
// expectations must hold in the same poll.
Expect NotReported(const std::string& text)
{
    return {"no report of \"" + text + "\"",
            [text](const Since& s) { return s.Reports().find(text) == std::string::npos; }};
}

Expect Holds(std::string what, std::function<bool(const Since&)> holds)
{
    return {std::move(what), std::move(holds)};
}

// --- the world -------------------------------------------------------------------------------

namespace {

// A null world means that none is running. `failed` is separate because it must outlive the world:
// Restart clears the world but leaves the flag, so Get does not try again.
struct Instance {
    std::unique_ptr<World> world;
    bool failed = false;
};

Instance& TheInstance()
{
    static Instance instance;
    return instance;
}

// The suites that use the world: every file's instantiation of the rows ("Walk/WiringRows") and
// the cases beside them whose suite is named Wiring<Subject> (WiringQuit).
bool UsesTheWorld(const std::string& suite)
{
    // Only the part after the last slash counts: "Walk/WiringRows" is compared from position 5 and
    // "WiringQuit", which has no slash, from 0.
    const size_t slash = suite.rfind('/');
    return suite.compare(slash == std::string::npos ? 0 : slash + 1, 6, "Wiring") == 0;
}

// The world ends with the rows: at the first test of a suite that does not use it, and at the end
// of every round of the tests (--gtest_repeat), so that no test after the rows, nor the next
// round's, finds the client of the rows still running (its threads, its user folder, its place
// as the process's one running client). Consecutive suites of rows (every file's instantiation
// is a suite of its own) share one login.
class WorldEnder : public testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const testing::TestSuite& suite) override
    {
        if (!UsesTheWorld(suite.name()))
            World::Restart();
    }
    void OnTestIterationEnd(const testing::UnitTest&, int) override { World::Restart(); }
};

// The initializer is run for its side effect, which registers the listener without any code in
// main. googletest owns the listener once it is appended, so it is not deleted here.
[[maybe_unused]] const bool worldEnder = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new WorldEnder);
    return true;
}();

} // namespace

// Gives the running world, starting one if needed, or null once a login has failed. A world whose
// client has ended or left the game is replaced first, so a row that spoils its world does not
// spoil the next row.
World* World::Get()
{
    Instance& i = TheInstance();
    if (i.world && !i.world->Alive())
        Restart();
    if (!i.world && !i.failed) {
        i.world.reset(new World);
        if (!i.world->Start(Login{})) {
            // One failed login fails every row at once, not each after its own wait.
            i.failed = true;
            // Takes down the half-started world and leaves the pointer null, which is what RunRow
            // tests for.
            Restart();
        }
    }
    return i.world.get();
}

// Despite its name it only ends the world; the next call of Get starts a new one. It may be called
// when none is running.
void World::Restart()
{
    Instance& i = TheInstance();
    if (i.world)
        i.world->Stop();
    i.world.reset();
}

World::~World()
{
    // Usually Stop has run by now. It checks each part before it ends it, so a second call finds
    // nothing to do.
    Stop();
}

// The order matters: the folder must exist before settings are written, the shard must listen
// before its port is known, and the settings must be complete before the client starts. After a
// failure the parts already made stay in place until Stop.
bool World::Start(const Login& login)
{
    using W = datakit::DemoWorld;
    m_folders.Make("/tmp/vtwiringXXXXXX");
    // A fatal failure inside Make returns from Make alone, so it has to be looked for here.
    if (testing::Test::HasFatalFailure())
        return false;
    testshard::LoginScenarioOptions options;
    options.x = uint16_t(W::CENTRE_X);
    options.y = uint16_t(W::CENTRE_Y);
    options.facet = W::FACET;
    options.playerSerial = PLAYER;
    options.walks = true;
    // Runs after the defaults are set, so a login can change any of them; a change made later
    // would not reach the shard, which is built from these options.
    if (login.shard)
        login.shard(options);
    // The current answer is looked up for each message, so Answer can replace it while the shard
    // runs. The lambda holds `this`, so the shard has to stop before the World is gone, which the
    // destructor sees to.
    options.answer = [this](const Bytes& m) {
        std::lock_guard<std::mutex> hold(m_answerLock);
        return m_answer ? m_answer(m) : std::vector<Bytes>{};
    };
    m_shard = std::make_unique<testshard::LoginScenario>(options);
    if (!m_shard->Start()) {
        ADD_FAILURE() << "the shard did not start: " << m_shard->LastError();
        return false;
    }
    scripted::PointAt(m_folders.user, m_shard->LoginPort());
    // Comes after PointAt, so a login's own changes to the user folder are made last.
    if (login.prepare)
        login.prepare(m_folders.user);

    platform::HeadlessOptions headless;
    headless.drivenClock = true;
    headless.ticks = -1;
    m_backend = std::make_unique<WiringBackend>(headless, login.road());
    m_backend->Start(m_folders.Settings());

    // Being in the world is not enough: rows count on the demo mobile, so its arrival is awaited
    // too. A whole login takes longer than a row's step and gets its own limit of 90 seconds.
    const bool entered =
        Until([] { return CApp::InWorld() && CObjectManager::GetObjBySerial(MOBILE) != nullptr; },
              std::chrono::seconds(90));
    if (!entered) {
        ADD_FAILURE() << "the client did not enter the world"
                      << (m_backend->stalledAt.empty() ? ""
                                                       : "; the login stalled at " + m_backend->stalledAt)
                      << "\nshard: " << m_shard->LastError() << "\nplayed:\n"
                      << m_backend->played;
        return false;
    }
    // The world's first frames, drawn before the first row.
    return Ticks(10);
}

// The client goes first because it uses both others: the shard's connection and the files in the
// folder. The folder is removed last, and its name cleared so that a second call does not remove
// it again.
void World::Stop()
{
    if (m_backend) {
        m_backend->Stop();
        EndClientRun();
        m_backend.reset();
    }
    if (m_shard)
        m_shard->Stop();
    m_shard.reset();
    if (!m_folders.root.empty())
        datakit::RemoveTree(m_folders.root);
    m_folders.root.clear();
}

bool World::Alive() const
{
    if (!m_backend || m_backend->HasEnded())
        return false;
    bool inWorld = false;
    // If the client ends between the check above and this job, the flag keeps its false and the
    // answer is still right.
    m_backend->Job([&] { inWorld = CApp::InWorld(); });
    return inWorld;
}

platform::HeadlessBackend& World::Backend()
{
    return *m_backend;
}

void World::Run(const std::function<void()>& fn)
{
    // A client that has ended is reported without stopping the caller, so variables that fn is
    // meant to fill need a sensible value beforehand.
    EXPECT_TRUE(m_backend->Job(fn)) << "the client has ended";
}

bool World::Until(const std::function<bool()>& holds, std::chrono::milliseconds limit)
{
    return m_backend->Until(holds, limit);
}

bool World::Ticks(int ticks)
{
    return m_backend->Ticks(ticks, WAIT_LIMIT);
}

// Sets the script on the client, then waits until it has been played. False means that the script
// could not be read or was not finished within the limit.
bool World::Play(const std::string& script)
{
    bool parsed = true;
    Run([&] {
        std::istringstream in(script);
        std::vector<platform::ScriptAction> actions = platform::ParseHeadlessScript(in, "row");
        // A script that has text but yields no actions counts as unreadable. An empty script is
        // allowed and is done at once.
        parsed = !actions.empty() || script.empty();
        m_backend->setScript(std::move(actions));
    });
    return parsed && Until([this] { return m_backend->scriptDone(); });
}

void World::Push(const std::vector<Bytes>& messages)
{
    m_shard->Push(messages);
}

// The lock is the one the shard takes when it asks for an answer, so the function is not replaced
// while it is being called. Passing null goes back to answering nothing extra.
void World::Answer(std::function<std::vector<Bytes>(const Bytes&)> fn)
{
    std::lock_guard<std::mutex> hold(m_answerLock);
    m_answer = std::move(fn);
}

// Overwrites RunRow's own mark through m_row, so that the expectations, which refer to that
// object, see the new one. Its cached measures are replaced with it. Outside a row there is
// nothing to move.
void World::BeginRowHere()
{
    if (m_row)
        *m_row = Mark();
}

// Stops the old client before it starts the new one, as the process can have one running client.
// The new backend and shard count from zero again, so the old mark's positions would be wrong and
// a new mark is needed.
bool World::LogInAgain(const Login& login)
{
    Stop();
    if (!Start(login))
        return false;
    BeginRowHere();
    return true;
}

void World::PutOptionsBack()
{
    Run([this] {
        // The copy is missing until a first row has run in this world; then there is nothing to
        // put back.
        if (m_options)
            Options::state() = *m_options;
    });
}

void World::PutMainWindowBack()
{
    Run([this] {
        if (platform::Window* window = AppPlatform::GetWindow())
            window->setClientRect(m_windowAt[0], m_windowAt[1], m_windowAt[2], m_windowAt[3]);
    });
    // The game area follows the window at the next frame.
    EXPECT_TRUE(Ticks(2)) << "the client's time did not go by";
}

void World::PutMacrosBack()
{
    Run([this] {
        if (m_macros)
            MacroPlayer::ReplaceMacros(*m_macros);
    });
}

// Runs before the shape and the mark are taken, so that whatever it removes or lets finish belongs
// to neither. Waiting for pending clicks and help comes after moving the pointer, since the move
// itself could set something off.
void World::Quieten()
{
    // The pointer rests on bare ground at the game area's lower left: what an earlier row left
    // under it (an object asking for its help, a window showing its properties) is not this row's.
    constexpr int REST_X = 20, REST_Y = 470;
    int x = 0, y = 0;
    Run([&] { MouseManager::GetPointerPos(x, y); });
    // When the pointer is already at rest, nothing is played and the wait is saved.
    if (x != REST_X || y != REST_Y) {
        EXPECT_TRUE(Play("move " + std::to_string(REST_X) + " " + std::to_string(REST_Y) + "\nwait 2\n"))
            << "the pointer did not go to its rest";
    }
    // A press of an earlier row still within the double-click time would pair with the row's
    // first press (a right double click, a use instead of a look).
    EXPECT_TRUE(Until([] {
        // Without a world view there is no click to wait for.
        const CMapGump* view = CMapGump::Current();
        return !view || (view->leftClickState == 0 && view->rightClickState == 0);
    })) << "a click of an earlier row stays pending in the world view";
    // The hover help keeps the object an earlier row's pointer came to, and once its delay runs
    // out asks for that object's help (or, the object since deleted, reports it stale) wherever
    // the pointer rests by then: that request or report belongs before the row begins.
    EXPECT_TRUE(Until([] {
        const int help = MouseManager::HelpState();
        return help != 1 && help != 2;
    })) << "the hover help of an earlier row stays pending";
    Run([&] {
        // Old labels would still be found by Since::Labels, and both kinds would change the
        // picture when they vanish in the middle of the row. Those already closing need no second
        // request.
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if ((g->IsBark() || g->IsDamageNumbers()) && !g->closing)
                CGumpManager::DeleteLater(g);
        // A one-shot sound an earlier row left playing would keep the row's own start of that
        // sound from being heard: a sound is not started twice while a channel holds it.
        for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i)
            if (CStreamBuf* c = SoundManager::GetChannel(i); c && !c->loop())
                c->Free();
    });
    // Gone at the next safe point, and the picture the row starts from presented after it (and
    // after whatever the last row's after changed).
    EXPECT_TRUE(Ticks(2)) << "the client's time did not go by";
}

std::string World::ReportLog() const
{
    return m_folders.user + "/VTReport0.log";
}

// Notes how far each record has come rather than its contents, so Since can later cut off what was
// there before. The picture is the exception: it is copied whole, to be compared with later ones.
Since World::Mark()
{
    Since s;
    s.m_world = this;
    s.m_messages = m_shard->Messages().size();
    {
        // Opened at its end, so the position is the size. No log yet counts as 0, and everything
        // written later is then new.
        std::ifstream log(ReportLog(), std::ios::binary | std::ios::ate);
        s.m_reports = log ? size_t(log.tellg()) : 0;
    }
    // Taken in one job, so that the counts, the picture and the clock all belong to the same
    // moment.
    Run([&] {
        s.m_sounds = m_backend->Sounds().size();
        s.m_songs = m_backend->Songs().size();
        s.m_frames = m_backend->framesPresented();
        s.m_frame = m_backend->lastFrame();
        s.m_clientTime = GetTime();
    });
    return s;
}

// Builds the failure message's account of what the client did and shows. The client's part is read
// in a single job, so its lines agree with one another.
std::string World::Describe(const Since& since)
{
    std::ostringstream out;
    Run([&] {
        out << "windows:";
        for (const std::string& w : Since::Windows())
            out << " [" << w << "]";
        out << "\nlabels:";
        // std::hex stays set on a stream, so std::dec follows the owner at once; without it the
        // hue and font would be printed in hexadecimal.
        for (const Label& l : Since::Labels())
            out << "\n  \"" << l.text << "\" owner 0x" << std::hex << l.owner << std::dec << " hue " << l.hue
                << " font " << l.font;
        out << "\nsounds since the row began:";
        for (int id : since.Sounds())
            out << " " << id;
        out << "\nsongs since the row began:";
        for (int song : since.Songs())
            out << " " << song;
        out << " (current " << MusicManager::GetCurrentSong() << ")";
        out << "\nclient time since the row began: " << GetTime() - since.m_clientTime << " ms";
        out << "\nframes since the row began: " << since.Frames() << ", brightness "
            << since.BrightnessAtStart() << " -> " << since.Brightness();
        out << "\nsent since the row began:";
        for (const Bytes& m : since.SentAll())
            out << "\n  " << Hex(m);
    });
    // Whether what the row pushed ever left the shard: a message still waiting there is the
    // shard's or the connection's matter, not the client's.
    out << "\npushed by the shard: " << m_shard->PushedSent() << " of " << m_shard->Pushed() << " written";
    return out.str();
}

namespace harness_rows {

// What a row must leave as it found it: the player's place, facing, body and modes, the main
// window's place and size, the open windows, the objects known, the party, the macros and the
// options. Read on the client's thread.
struct WorldShape {
    // Kept as text, which serves both for the comparison and for the message. It is empty when
    // there is no player.
    std::string player;
    std::string mainWindow;
    std::vector<std::string> windows;
    std::vector<uint32_t> objects;
    std::vector<uint32_t> party;
    size_t macros = 0;
    std::string macroText; // the whole list as the client saves it
    // Each option's name and value, in the order the lists give them; ChangesFrom relies on that
    // order.
    std::vector<std::pair<std::string, int64_t>> options;

    // Compares every member, so a field added here takes part in the check of each row at once.
    bool operator==(const WorldShape&) const = default;

    static WorldShape Now()
    {
        WorldShape w;
        if (const CPlayerMobile* p = CObjectManager::state().lists.player) {
            std::ostringstream out;
            out << "at " << p->locX << ", " << p->locY << ", " << p->locZ << " facing " << (p->direction & 7)
                << ", body " << p->graphic << (p->warMode ? ", in war mode" : "")
                << (p->followActive ? ", following" : "") << (CApp::IsTargeting() ? ", targeting" : "")
                << (WorldMessages::state().target.active ? ", the server's target open" : "")
                << ", update range " << p->GetUpdateRange();
            // An ability is mentioned only when one is armed, which a row that arms one must undo.
            if (GetActiveAbility() != 0)
                out << ", ability " << GetActiveAbility() << " armed";
            w.player = out.str();
        }
        if (platform::Window* window = AppPlatform::GetWindow()) {
            const platform::Point at = window->position(), size = window->clientSize();
            w.mainWindow = std::to_string(size.x) + " x " + std::to_string(size.y) + " at " +
                           std::to_string(at.x) + ", " + std::to_string(at.y);
        }
        // A window on its way out still takes keys and clicks until it is deleted.
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (!g->IsBark() && !g->IsDamageNumbers())
                w.windows.push_back(std::string(g->GetName()) + (g->closing   ? " (closing)"
                                                                 : g->visible ? ""
                                                                              : " (hidden)"));
        // The order of the gump list is not part of the shape, so a window that merely moved
        // within the list does not count as a change. The serials below are sorted for the same
        // reason.
        std::sort(w.windows.begin(), w.windows.end());
        for (CDynamicObj* o = CObjectManager::state().lists.dynamicObjects.head; o; o = o->nextDynamic)
            w.objects.push_back(o->serial);
        std::sort(w.objects.begin(), w.objects.end());
        // Entries with serial 0 are empty and left out. The party is not sorted, so a change in
        // its order does count.
        for (const WorldMessages::PartyMember& m : WorldMessages::state().party)
            if (m.serial)
                w.party.push_back(m.serial);
        w.macros = MacroPlayer::Macros().size();
        w.macroText = MacroPlayer::FormatMacrosText(MacroPlayer::Macros());
        const Options::State& o = Options::state();
// The option lists call this once for each of their options: #var gives its name and o.var its
// value. An option added to one of the lists is thus compared without any change here. The cast
// brings switches, numbers and colours to one type.
#define HARNESS_OPTION(var, key, ...) w.options.emplace_back(#var, int64_t(o.var));
#define HARNESS_CONFIG_OPTION(var, def) w.options.emplace_back(#var, int64_t(o.var));
        VT_SWITCH_OPTIONS(HARNESS_OPTION)
        VT_RESTART_OPTIONS(HARNESS_OPTION)
        VT_COLOR_OPTIONS(HARNESS_OPTION)
        VT_INT_OPTIONS(HARNESS_OPTION)
        VT_FONT_OPTIONS(HARNESS_OPTION)
        VT_CONFIG_SWITCHES(HARNESS_CONFIG_OPTION)
        VT_CONFIG_NUMBERS(HARNESS_CONFIG_OPTION)
#undef HARNESS_OPTION
#undef HARNESS_CONFIG_OPTION
        uint32_t direct = 0;
        // Added by hand after the lists; memcpy takes the first four bytes as one number for the
        // comparison.
        std::memcpy(&direct, o.EditServerAddress, sizeof direct);
        w.options.emplace_back("EditServerAddress", int64_t(direct));
        return w;
    }

    // What differs from `before`, for the failure message.
    std::string ChangesFrom(const WorldShape& before) const
    {
        std::ostringstream out;
        // Uses a stream of its own, so that hexadecimal does not leak into the numbers written to
        // `out`.
        auto serials = [](const std::vector<uint32_t>& list) {
            std::ostringstream text;
            for (uint32_t serial : list)
                text << " 0x" << std::hex << serial;
            return text.str();
        };
        auto names = [](const std::vector<std::string>& list) {
            std::string text;
            for (const std::string& n : list)
                text += " [" + n + "]";
            return text;
        };
        if (player != before.player)
            out << "\n  the player: " << before.player << " -> " << player;
        if (mainWindow != before.mainWindow)
            out << "\n  the main window: " << before.mainWindow << " -> " << mainWindow;
        if (windows != before.windows)
            out << "\n  the windows:" << names(before.windows) << "\n   ->" << names(windows);
        if (objects != before.objects)
            out << "\n  the objects:" << serials(before.objects) << "\n   ->" << serials(objects);
        if (party != before.party)
            out << "\n  the party:" << serials(before.party) << " ->" << serials(party);
        // A different count says enough; the text is compared only when the count is the same, to
        // catch a macro that was edited or replaced.
        if (macros != before.macros)
            out << "\n  the macros: " << before.macros << " -> " << macros;
        else if (macroText != before.macroText)
            out << "\n  the macros: " << macros << ", changed";
        // Both lists were filled by the same code in the same order, so equal positions mean the
        // same option.
        for (size_t i = 0; i < options.size() && i < before.options.size(); ++i)
            if (options[i] != before.options[i])
                out << "\n  the option " << options[i].first << ": " << before.options[i].second << " -> "
                    << options[i].second;
        return out.str();
    }
};

} // namespace harness_rows

// Saves the picture at the mark and the latest one for a failed row, and gives their paths for the
// message, or nothing if they could not be written. A later failure of the same row overwrites
// them.
std::string World::Pictures(const Since& since, const std::string& name)
{
    std::string start = "wiring-failures/" + name + "-start.png",
                last = "wiring-failures/" + name + "-last.png";
    bool written = false;
    Run([&] {
        const platform::HeadlessBackend& b = *m_backend;
        const std::vector<uint16_t> now = b.lastFrame();
        const int width = b.clientSize().x;
        // The saved picture has no width of its own and is written with the present one, so both
        // must have the same number of pixels.
        if (width <= 0 || now.empty() || now.size() != since.m_frame.size())
            return;
        // An error here is not looked at because a folder that cannot be made shows up when
        // WritePng fails.
        std::error_code ignored;
        std::filesystem::create_directories("wiring-failures", ignored);
        written = platform::WritePng(start, since.m_frame.data(), width, int(now.size()) / width,
                                     b.lastFrameLayout(), nullptr) &&
                  platform::WritePng(last, now.data(), width, int(now.size()) / width, b.lastFrameLayout(),
                                     nullptr);
    });
    return written ? "\npictures: " + std::filesystem::absolute(start).string() + ", " +
                         std::filesystem::absolute(last).string()
                   : "";
}

// Order is the point here: the shape and the mark come after Quieten and before the action, the
// copies for the PutBack actions are taken before anything can change, and the shape is compared
// only once `after` has run. A row that fails still runs its `after`, so that the next row finds
// the world in order.
void World::RunRow(const Row& row)
{
    using harness_rows::WorldShape;
    World* w = Get();
    ASSERT_NE(w, nullptr) << "the client did not reach the world";
    w->Quieten();
    WorldShape before;
    w->Run([&] { before = WorldShape::Now(); });
    Since since = w->Mark();
    // Points at a local variable so that BeginRowHere can move the mark. It has to be cleared
    // before this function ends, so no return may be put between here and there.
    w->m_row = &since;
    w->Run([&] {
        w->m_options = std::make_shared<const Options::State>(Options::state());
        w->m_macros = std::make_shared<const std::vector<Macro>>(MacroPlayer::Macros());
        if (platform::Window* window = AppPlatform::GetWindow()) {
            const platform::Point at = window->position(), size = window->clientSize();
            const int rect[4] = {at.x, at.y, size.x, size.y};
            std::copy(std::begin(rect), std::end(rect), w->m_windowAt);
        }
    });
    if (row.act)
        row.act(*w);
    // All expectations must hold in the same poll, not one after another. `since` is taken by
    // reference, so a mark moved by the action is the one used. A row with no expectations passes
    // at once.
    const auto all = [&] {
        return std::all_of(row.expect.begin(), row.expect.end(),
                           [&](const Expect& e) { return e.holds(since); });
    };
    if (!w->Until(all)) {
        std::string failed;
        // Each expectation is asked once more to name those not met; one that came true after the
        // wait ran out is not listed.
        w->Run([&] {
            for (const Expect& e : row.expect)
                if (!e.holds(since))
                    failed += "\n  " + e.what;
        });
        ADD_FAILURE() << "not seen within " << WAIT_LIMIT.count() << " s:" << failed << "\n"
                      << w->Describe(since) << w->Pictures(since, row.name);
    }
    w->m_row = nullptr;
    // `after` may end this world (Restart).
    w->Answer(nullptr);
    if (row.after)
        row.after(*w);
    // The pointers are compared first because `after` may have destroyed the world, and then `w`
    // must not be used. A world that has ended has no shape to compare.
    if (TheInstance().world.get() != w || !w->Alive())
        return;
    // What the row changed may take a few frames to go (a window deleted at the next safe point).
    WorldShape now;
    // `now` is declared outside so that the last shape read is still there for the message when
    // the wait runs out.
    const bool kept = w->Until(
        [&] {
            now = WorldShape::Now();
            return now == before;
        },
        std::chrono::seconds(5));
    EXPECT_TRUE(kept) << "the row left the world changed (its after must put back what it changed, "
                         "or end with Restart()):"
                      << now.ChangesFrom(before);
}

Expect SpeaksInMode(int mode, const std::u16string& words)
{
    return Holds("speech of mode " + std::to_string(mode), [mode, words](const Since& s) {
        for (const Bytes& m : s.Sent(0xAD)) {
            // The mode is the low four bits of byte 3; the rest are masked off. Below 14 bytes
            // there is no room for a single character after the first 12.
            if (m.size() < 14 || (m[3] & 0x0F) != mode)
                continue;
            std::u16string text;
            // The characters are 16-bit with the high byte first: 0x00 0x48 gives 'H'. The words
            // are looked for anywhere in the text, so what surrounds them, a terminator included,
            // does not matter.
            for (size_t i = 12; i + 1 < m.size(); i += 2)
                text.push_back(char16_t(m[i] << 8 | m[i + 1]));
            if (text.find(words) != std::u16string::npos)
                return true;
        }
        return false;
    });
}

// The window is looked up at every poll, so it may open while the row waits; until then the
// expectation does not hold.
Expect WindowRepainted(std::string what, std::function<CGump*()> window, size_t pixels)
{
    return Holds(std::move(what), [window, pixels](const Since& s) {
        CGump* g = window();
        if (!g)
            return false;
        int x = 0, y = 0;
        // Turns the gump's own corner (0, 0) into screen coordinates, since changed pixels are
        // counted on the whole picture.
        g->GumpToScreenCoords(x, y);
        return s.PixelsChanged({x, y, x + g->width, y + g->height}) >= pixels;
    });
}

// The message is 15 bytes long, its numbers with the high byte first.
Bytes Worn(uint32_t serial, uint16_t graphic, uint8_t layer, uint32_t wearer)
{
    Bytes m{0x2E};
    testshard::AppendBe32(m, serial);
    testshard::AppendBe16(m, graphic);
    m.push_back(0);
    m.push_back(layer);
    testshard::AppendBe32(m, wearer);
    testshard::AppendBe16(m, 0);
    return m;
}

Bytes Deleted(uint32_t serial)
{
    Bytes m{0x1D};
    testshard::AppendBe32(m, serial);
    return m;
}

// Builds a message of 19 bytes that always concerns the demo world's player.
Bytes PlayerPlaced(const PlayerPlace& place)
{
    Bytes m{0x20};
    testshard::AppendBe32(m, PLAYER);
    testshard::AppendBe16(m, place.body);
    m.push_back(0);
    testshard::AppendBe16(m, place.hue);
    m.push_back(place.flags);
    // A negative coordinate stands for the start cell, each axis by itself, so a row can change
    // one and leave the other.
    testshard::AppendBe16(m, uint16_t(place.x < 0 ? datakit::DemoWorld::CENTRE_X : place.x));
    testshard::AppendBe16(m, uint16_t(place.y < 0 ? datakit::DemoWorld::CENTRE_Y : place.y));
    testshard::AppendBe16(m, 0);
    m.push_back(place.facing);
    // The height is a signed byte: -5 is sent as 0xFB.
    m.push_back(uint8_t(int8_t(place.z)));
    return m;
}

// The place is the demo world's centre, where the player enters, not wherever the player is now. A
// row that has walked away hears it from there.
Bytes SoundAtFeet(uint16_t id, uint8_t mode)
{
    Bytes m{0x54, mode};
    testshard::AppendBe16(m, id);
    testshard::AppendBe16(m, 0); // volume
    testshard::AppendBe16(m, uint16_t(datakit::DemoWorld::CENTRE_X));
    testshard::AppendBe16(m, uint16_t(datakit::DemoWorld::CENTRE_Y));
    testshard::AppendBe16(m, 0);
    return m;
}

// Gives the first shop window in the list that is not closing, or null. It must be called on the
// client, and the pointer is good only while that window lasts.
CShopGump* OpenShop()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsShopGump() && !g->closing)
            return static_cast<CShopGump*>(g);
    return nullptr;
}

CGump* ContainerWindowOf(uint32_t container)
{
    const CDynamicObj* obj = CObjectManager::GetObjBySerial(container);
    // An object the client does not know ends the loop before it starts, so a window without an
    // owner cannot be taken for its window.
    for (CGump* g = CGumpManager::Head(); g && obj; g = g->next)
        if (g->IsContainerGump() && !g->closing && g->owner == static_cast<const CObj*>(obj))
            return g;
    return nullptr;
}

// Asks the window pixel by pixel, from the top left, which item lies there, and gives the first
// such point on the screen. It gives (-1, -1) if the window or item is not there or is wholly
// covered.
scripted::ScreenPoint ItemInContainerWindow(uint32_t container, uint32_t item)
{
    CGump* window = ContainerWindowOf(container);
    for (int gy = 0; window && gy < window->height; ++gy)
        for (int gx = 0; gx < window->width; ++gx) {
            if (window->GetItemSerialAt(gx, gy) != item)
                continue;
            const scripted::ScreenPoint p = scripted::On(window, gx, gy);
            // Another window may lie over the item; a click there would go to that one, so such a
            // point is passed over and the search goes on.
            if (CGumpManager::GetGumpAt(p.x, p.y, nullptr, true) == window)
                return p;
        }
    return {-1, -1};
}

// One item's entry of 19 bytes. It starts with the serial and not with a message kind, so the
// caller has to put it inside a message.
Bytes InContainer(uint32_t container, uint32_t item, uint16_t graphic, uint16_t amount, uint16_t x,
                  uint16_t y)
{
    Bytes m;
    testshard::AppendBe32(m, item);
    testshard::AppendBe16(m, graphic);
    m.push_back(0);
    testshard::AppendBe16(m, amount);
    testshard::AppendBe16(m, x);
    testshard::AppendBe16(m, y);
    testshard::AppendBe32(m, container);
    testshard::AppendBe16(m, 0);
    return m;
}

std::function<void(const std::string& userFolder)> ConfigWith(std::string lines)
{
    return [lines = std::move(lines)](const std::string& userFolder) {
        // Opening the file empties any vt.cfg already in the user folder. The new one is the
        // installed configuration followed by the given lines.
        std::ofstream config(userFolder + "/vt.cfg");
        config << std::ifstream(userFolder + "/../install/vt.cfg").rdbuf() << lines;
    };
}

Login MessengerLogin(uint16_t port)
{
    // The settings are written by the login's prepare step, before the client starts and reads
    // them. No change to the shard is given, so Start keeps its own options for it.
    return {scripted::WorldEntrySteps,
            ConfigWith("MessengerHost=127.0.0.1\nMessengerPort=" + std::to_string(port) + "\n")};
}

} // namespace wiring

// The single body shared by every instantiation of the rows; what differs between the tests is the
// Row they are given.
TEST_P(WiringRows, Row)
{
    wiring::World::RunRow(GetParam());
}
