// The whole client as main starts it: WinMain on the headless backend with the shell's own
// services, logged once into the test shard's world (over loopback, with the login road's own
// screens), then driven from the fuzzer's thread. Every input starts from the world as it was
// entered (the windows closed, the world-entry messages again) and is a sequence of steps:
// whole server messages, Huffman-coded and put through the receive stream's framing into the
// dispatcher on the client's own game connection; clicks, double clicks, drags and keys on
// whatever the screen shows; and frame updates. A client that an input took out of the world, or
// ended, is logged in afresh before the next one.
//
// Input: steps until the input ends, each a kind byte and its fields:
//   0 message: an id, then for a fixed-length id its bytes after the id (zeros once the input
//     ends), for a variable one a 16-bit payload length (at most MAX_PAYLOAD) and the payload;
//   1 click, 2 double click, 3 right click: x and y (16-bit each, folded into the screen);
//   4 drag: from x, y to x, y;
//   5 key: a key code byte (pressed and released) and a modifier byte (bit 0 Shift, 1 Ctrl, 2 Alt);
//   6 text: a length byte and that many bytes typed as characters;
//   7 frames: a byte, 1 + its value modulo 8 frame updates.
// Steps past MAX_STEPS, and frame updates past MAX_FRAMES, are left out; the input ends with a
// frame update.
#include "app/CApp.h"
#include "app/DrivenClient.h"
#include "datakit/WorldDemo.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StreamFeed.h"
#include "gumps/GumpManager.h"
#include "net/ConnectionManager.h"
#include "testshard/HuffmanEncoder.h"
#include "testshard/LoginScenario.h"
#include "testshard/PeripheryScenario.h"
#include "testshard/SpeechFixtures.h"
#include "testshard/TestShard.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fuzz_whole_client {

namespace {

constexpr int MAX_STEPS = 48;
// Frame updates of one input: a frame of the sanitizer build takes tens of milliseconds.
constexpr int MAX_FRAMES = 16;
constexpr uint16_t MAX_PAYLOAD = 2048;
constexpr uint32_t MOBILE = 0x00000200; // the world entry's other mobile
constexpr auto LOGIN_LIMIT = std::chrono::seconds(90);
constexpr auto STEP_LIMIT = std::chrono::seconds(30);

struct Client {
    int logins = 0;
    std::unique_ptr<testshard::LoginScenario> shard;
    std::unique_ptr<scripted::DrivenClient> driver;
    std::vector<fuzz::Bytes> entry;
};

// Never destroyed: the client's thread still stands in its poll when the fuzzer exits, and the
// process's end takes it with the shard's.
Client& TheClient()
{
    static Client* client = new Client;
    return *client;
}

bool InWorld()
{
    Client& c = TheClient();
    bool in = false;
    return c.driver && c.driver->Job([&] { in = CApp::InWorld(); }) && in;
}

// Ends a client run that is going and starts one logged into the world from a fresh user folder
// (the run before may have stored the account, which the login road's typing would add to).
void LogIn()
{
    Client& c = TheClient();
    if (c.driver) {
        c.driver->Stop();
        EndClientRun();
        c.driver.reset();
    }
    // A login costs seconds: how often inputs end the world shows in the log.
    std::fprintf(stderr, "whole_client: login %d\n", ++c.logins);
    std::error_code ignored;
    std::filesystem::remove_all(fuzz::UserFolder(), ignored);
    std::filesystem::create_directories(fuzz::UserFolder());
    scripted::PointAt(fuzz::UserFolder(), c.shard->LoginPort());
    std::vector<scripted::Step> steps = scripted::WorldEntrySteps();
    platform::HeadlessOptions options;
    options.drivenClock = true;
    options.ticks = -1;
    c.driver = std::make_unique<scripted::DrivenClient>(options, std::move(steps));
    WinMainSettings settings;
    settings.userFolder = fuzz::UserFolder();
    settings.env = FakeEnv({{"VT_INSTALL_DIR", fuzz::InstallFolder()}});
    settings.performExit = false;
    c.driver->Start(settings);
    if (!c.driver->Until([] { return CApp::InWorld() && CObjectManager::GetObjBySerial(MOBILE) != nullptr; },
                         LOGIN_LIMIT)) {
        std::fprintf(stderr, "whole_client: the client did not enter the world (%s; shard: %s)\n",
                     c.driver->stalledAt.c_str(), c.shard->LastError().c_str());
        std::abort();
    }
}

void Start()
{
    fuzz::CopyDemoInstallation();
    Client& c = TheClient();
    testshard::LoginScenarioOptions options;
    options.x = uint16_t(datakit::DemoWorld::CENTRE_X);
    options.y = uint16_t(datakit::DemoWorld::CENTRE_Y);
    options.facet = datakit::DemoWorld::FACET;
    options.walks = true;
    c.shard = std::make_unique<testshard::LoginScenario>(options);
    if (!c.shard->Start()) {
        std::fprintf(stderr, "whole_client: %s\n", c.shard->LastError().c_str());
        std::abort();
    }
    c.entry = c.shard->WorldEntryMessages();
    LogIn();
}

// Messages through the game connection's receive path: Huffman-coded as a server sends them,
// framed by a receive stream in game mode, and dispatched on the client's game socket (the one
// the shard is connected to). On the client's thread.
void Receive(const std::vector<fuzz::Bytes>& messages)
{
    CGameSock* socket = GetCurrentGameSocket();
    if (!socket)
        return;
    fuzz::Bytes wire;
    for (const fuzz::Bytes& m : messages)
        testshard::HuffmanCompress(m.data(), m.size(), wire);
    static ReceiveStream stream;
    stream.Reset();
    fuzz::DispatchSink sink(stream, *socket);
    size_t at = 0;
    while (at < wire.size()) {
        stream.Compact();
        uint32_t space = 0;
        uint8_t* to = stream.WriteSpace(space);
        const size_t n = std::min(wire.size() - at, static_cast<size_t>(space));
        if (n == 0)
            break;
        std::memcpy(to, wire.data() + at, n);
        stream.Commit(static_cast<uint32_t>(n));
        at += n;
        if (stream.Frame(true, sink) == ReceiveStream::Result::ProtocolError)
            break;
    }
    socket->SetGrouping(false);
}

// A whole message of the id from the input; empty for an id the length table does not know.
fuzz::Bytes ReadMessage(fuzz::InputReader& in)
{
    const uint8_t id = in.byte();
    const uint16_t entry = GetPacketLengthEntry(id);
    if (entry == 0)
        return {};
    fuzz::Bytes m{id};
    if (entry == PACKET_VARIABLE) {
        const uint16_t payload = static_cast<uint16_t>(in.u16() % (MAX_PAYLOAD + 1));
        const uint16_t total = static_cast<uint16_t>(3 + payload);
        m.push_back(static_cast<uint8_t>(total >> 8));
        m.push_back(static_cast<uint8_t>(total));
        for (uint16_t i = 0; i < payload; ++i)
            m.push_back(in.byte());
        return m;
    }
    for (uint16_t i = 1; i < entry; ++i)
        m.push_back(in.byte());
    return m;
}

// Key codes worth pressing: the editing keys, Enter and Escape, the arrows, letters and digits,
// and the function keys.
constexpr uint8_t KEYS[] = {0x08, 0x09, 0x0D, 0x1B, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
                            0x2E, '0',  '1',  '9',  'A',  'C',  'D',  'F',  'P',  'Q',  'V',  'W',  'X',
                            0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B};
constexpr uint32_t VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12;

// Runs frame updates while the input's allowance lasts.
struct Frames {
    scripted::DrivenClient& driver;
    int left = MAX_FRAMES;
    void Run(int count)
    {
        count = std::min(count, left);
        left -= count;
        if (count > 0)
            driver.Ticks(count, STEP_LIMIT);
    }
};

void Step(fuzz::InputReader& in, Frames& frames)
{
    scripted::DrivenClient& driver = frames.driver;
    const platform::Point size = driver.clientSize();
    const auto point = [&](int& x, int& y) {
        x = in.u16() % std::max(size.x, 1);
        y = in.u16() % std::max(size.y, 1);
    };
    int x = 0, y = 0;
    const uint8_t kind = in.byte() % 8;
    switch (kind) {
    case 0: {
        const fuzz::Bytes m = ReadMessage(in);
        if (!m.empty())
            driver.Job([&] { Receive({m}); });
        return;
    }
    case 1:
    case 2:
    case 3: {
        const bool right = kind == 3;
        const bool twice = kind == 2;
        point(x, y);
        driver.injectMove(x, y);
        for (int i = 0; i < (twice ? 2 : 1); ++i) {
            driver.injectButton(right, true, x, y);
            driver.injectButton(right, false, x, y);
        }
        frames.Run(2);
        return;
    }
    case 4: {
        int toX = 0, toY = 0;
        point(x, y);
        point(toX, toY);
        driver.injectMove(x, y);
        driver.injectButton(false, true, x, y);
        frames.Run(1);
        driver.injectMove(toX, toY);
        frames.Run(1);
        driver.injectButton(false, false, toX, toY);
        frames.Run(1);
        return;
    }
    case 5: {
        const uint32_t key = KEYS[in.byte() % sizeof KEYS];
        const uint8_t modifiers = in.byte();
        const uint32_t held[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
        for (int i = 0; i < 3; ++i)
            if (modifiers & (1 << i))
                driver.injectKey(held[i], true);
        driver.injectKey(key, true);
        driver.injectKey(key, false);
        for (int i = 0; i < 3; ++i)
            if (modifiers & (1 << i))
                driver.injectKey(held[i], false);
        frames.Run(1);
        return;
    }
    case 6: {
        const std::string_view text = in.take(in.byte());
        std::u16string units;
        for (char ch : text)
            units.push_back(static_cast<char16_t>(static_cast<uint8_t>(ch)));
        driver.injectChars(units);
        frames.Run(1);
        return;
    }
    default:
        frames.Run(1 + in.byte() % 8);
        return;
    }
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    Client& c = TheClient();
    // The world as it was entered: no windows but the view's own, the entry messages again (which
    // also bring back a client that the last input took out of the world while its connection
    // stayed); a client that ended or lost its connection logs in again.
    const auto enter = [&] {
        c.driver->Job([&] {
            CGumpManager::CloseAllExceptView();
            Receive(c.entry);
        });
    };
    if (!c.driver->HasEnded())
        enter();
    if (c.driver->HasEnded() || !InWorld()) {
        LogIn();
        enter();
    }
    scripted::DrivenClient& driver = *c.driver;
    driver.Ticks(1, STEP_LIMIT);
    fuzz::InputReader in(data, size);
    Frames frames{driver};
    for (int step = 0; step < MAX_STEPS && in.remaining() > 0 && !driver.HasEnded(); ++step)
        Step(in, frames);
    driver.Ticks(1, STEP_LIMIT);
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    // Every message the length table knows, a few to an input (each input starts the client's
    // frames anew, and the seeds all run however short the target's time): the id, then its bytes
    // (fixed) or its payload length and payload (variable).
    constexpr size_t PER_SEED = 16;
    const auto append = [](fuzz::Bytes& input, const fuzz::Bytes& m) {
        input.push_back(0);
        input.push_back(m[0]);
        if (IsVariablePacketId(m[0])) {
            fuzz::PutLE16(input, static_cast<uint16_t>(m.size() - 3));
            input.insert(input.end(), m.begin() + 3, m.end());
        } else {
            input.insert(input.end(), m.begin() + 1, m.end());
        }
    };
    fuzz::Bytes input;
    int known = 0;
    for (const fuzz::Bytes& m : fuzz::SampleMessages()) {
        if (GetPacketLengthEntry(m[0]) == 0)
            continue;
        append(input, m);
        if (++known % PER_SEED == 0) {
            seeds.add("messages" + std::to_string(known / PER_SEED), input);
            input.clear();
        }
    }
    if (!input.empty())
        seeds.add("messages_last", input);
    // A map item beside the player and its chart at the largest size the message can ask for,
    // which the shell's chart window bounds by the screen.
    fuzz::Bytes chart;
    for (fuzz::Bytes m : testshard::periphery::ChartSetUp(datakit::DemoWorld::CENTRE_X,
                                                          datakit::DemoWorld::CENTRE_Y, 0, {{10, 10}})) {
        if (m[0] == 0x90)
            std::fill(m.end() - 4, m.end(), 0xFF);
        append(chart, m);
    }
    seeds.add("chart", chart);
    // Speech over the mobile, a click on it, a typed line, a drag and frames.
    const fuzz::Bytes speech = testshard::UnicodeSpeechMessage(MOBILE, 0, "Bren", "ENU", u"Well met");
    fuzz::Bytes mixed{0, speech[0]};
    fuzz::PutLE16(mixed, static_cast<uint16_t>(speech.size() - 3));
    mixed.insert(mixed.end(), speech.begin() + 3, speech.end());
    const fuzz::Bytes actions{1,   64, 1, 240, 0, 2,  64, 1,   240, 0,   6, 5,   'h', 'e', 'l', 'l',
                              'o', 5,  2, 0,   4, 64, 1,  200, 0,   100, 0, 100, 0,   7,   3};
    mixed.insert(mixed.end(), actions.begin(), actions.end());
    seeds.add("mixed", mixed);
}

const fuzz::Target target("whole_client", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_whole_client
