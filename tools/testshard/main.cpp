// vttestshard: serves the login scenario on 127.0.0.1 until it is stopped (Ctrl+C or SIGTERM).
#include "testshard/DemoMessenger.h"
#include "testshard/DemoScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/MessengerPeer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// Written by the signal handler and polled by the wait loop in main and the messenger's stop
// callback.
volatile std::sig_atomic_t g_stop = 0;

// Sets the flag and nothing more, because little else is allowed inside a signal handler; main
// does the actual shutdown.
void OnSignal(int)
{
    g_stop = 1;
}

// Goes to stdout when asked for with --help and to stderr after a bad command line, so the caller
// picks the stream.
void Usage(FILE* out)
{
    std::fprintf(out,
                 "usage: vttestshard [options]\n"
                 "Serves the login road and the demo world on 127.0.0.1 until stopped.\n"
                 "  --login-port N     login port (default 2593; 0 picks a free one)\n"
                 "  --game-port N      game port (default 2594; 0 picks a free one)\n"
                 "  --account NAME     the account the shard accepts (default demo)\n"
                 "  --password TEXT    its password (default demo)\n"
                 "  --shard NAME       the one shard of the server list (default Loopback)\n"
                 "  --characters A,B   character names of slots 0-4 (default Alda,Bren; empty: none)\n"
                 "  --characters-file FILE  keep the characters made and deleted in FILE, and start\n"
                 "                     from it when it is there\n"
                 "  --scenario NAME    demo (default: the world answers the player), login (world\n"
                 "                     entry only), deny, down, full, play-error or delete-refused\n"
                 "  --messenger-port N also serve the messenger connection on this port (0: none)\n"
                 "  --code N           the refusal code of deny, play-error and delete-refused (default 0)\n"
                 "  --starter-layout FILE  write the demo installation's starter window layout\n"
                 "                     (its \"desktop.nwb\") to FILE, and serve nothing\n"
                 "  --help             this text\n"
                 "It prints the two ports once it listens.\n");
}

// Takes a whole decimal number within low and high. Empty text fails as end == text, "80x" because
// end stops at the x, and an overflowing number because strtol clamps it to a limit of long,
// outside the ranges used here. out is written only on success.
bool Number(const char* text, long low, long high, long& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || end == text || v < low || v > high)
        return false;
    out = v;
    return true;
}

} // namespace

// Exit codes: 0 after a normal stop, --help or a written layout, 1 when a file or port fails, 2
// for a bad command line.
int main(int argc, char** argv)
{
    testshard::LoginScenarioOptions o;
    o.loginPort = 2593;
    o.gamePort = 2594;
    std::string scenario = "demo";
    long code = 0;
    long messengerPort = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            Usage(stdout);
            return 0;
        }
        // Every option except --help takes a value. This is checked before the name is looked at,
        // so an unknown option in last place is reported as lacking its value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "vttestshard: %s needs a value\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
        const char* value = argv[++i];
        long n = 0;
        // A number out of range makes its condition false, so the argument falls through the chain
        // to the "bad option or value" branch at the end.
        if (arg == "--login-port" && Number(value, 0, 65535, n))
            o.loginPort = uint16_t(n);
        else if (arg == "--game-port" && Number(value, 0, 65535, n))
            o.gamePort = uint16_t(n);
        else if (arg == "--account")
            o.account = value;
        else if (arg == "--password")
            o.password = value;
        else if (arg == "--shard")
            o.servers[0].name = value;
        else if (arg == "--characters") {
            // The given names replace the default ones, and an empty value leaves no characters at
            // all.
            o.characters.clear();
            std::string list = value;
            // For "Alda,Bren" the first pass cuts at comma 4 and start becomes 5; the second finds
            // no comma, takes "Bren" and leaves the loop. As start may equal the size, a trailing
            // comma adds an empty name.
            for (size_t start = 0; start <= list.size() && !list.empty();) {
                const size_t comma = list.find(',', start);
                o.characters.push_back(
                    list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        } else if (arg == "--characters-file")
            o.charactersFile = value;
        else if (arg == "--scenario")
            scenario = value;
        else if (arg == "--code" && Number(value, 0, 255, n))
            code = n;
        else if (arg == "--messenger-port" && Number(value, 0, 65535, n))
            messengerPort = n;
        else if (arg == "--starter-layout") {
            // Written whole or not at all: the client reads a file cut short as no layout.
            const std::string layout = testshard::demo::StarterLayout();
            // Binary mode keeps line ends from being translated on Windows.
            FILE* f = std::fopen(value, "wb");
            bool written = f && std::fwrite(layout.data(), 1, layout.size(), f) == layout.size();
            // Buffered bytes may reach the disk only on closing, so a failed close counts as a
            // failed write.
            if (f && std::fclose(f) != 0)
                written = false;
            if (!written) {
                std::fprintf(stderr, "vttestshard: cannot write %s: %s\n", value, std::strerror(errno));
                std::remove(value);
                return 1;
            }
            // Returns from the middle of parsing: arguments after this one are not read and no
            // shard is started.
            return 0;
        } else {
            std::fprintf(stderr, "vttestshard: bad option or value: %s %s\n", arg.c_str(), value);
            Usage(stderr);
            return 2;
        }
    }
    // Stays null outside the demo scenario, which the messenger's name lookup below relies on. The
    // scenario is resolved after the loop so that --code works before or after --scenario.
    std::shared_ptr<testshard::demo::World> world;
    if (scenario == "deny")
        o.denyCode = int(code);
    else if (scenario == "down")
        o.serversDown = true;
    else if (scenario == "full")
        o.shardFull = true;
    else if (scenario == "play-error")
        o.playError = int(code);
    else if (scenario == "delete-refused")
        o.deleteRefusal = int(code);
    else if (scenario == "demo")
        world = testshard::demo::Configure(o);
    else if (scenario != "login") {
        std::fprintf(stderr, "vttestshard: unknown scenario %s\n", scenario.c_str());
        return 2;
    }

    // The scenario's choices must be in o by now, as the shard is built from it.
    testshard::LoginScenario shard(o);
    if (!shard.Start()) {
        std::fprintf(stderr, "vttestshard: %s\n", shard.LastError().c_str());
        return 1;
    }
    // Installed once the shard has started; a Ctrl+C during startup still ends the process in the
    // default way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The messenger service keeps the client's messenger connection, one at a time, with a letter
    // waiting in the mailbox of the character playing (of the first character outside the demo
    // world).
    std::thread messenger;
    // Port 0 leaves the thread object empty, which the joinable check at the end allows for.
    if (messengerPort) {
        auto peer = std::make_shared<testshard::MessengerPeer>(500, uint16_t(messengerPort));
        if (!peer->Listening()) {
            std::fprintf(stderr, "vttestshard: cannot listen on messenger port %ld\n", messengerPort);
            // The shard is already running here and has to be stopped before leaving.
            shard.Stop();
            return 1;
        }
        const std::string first = o.characters.empty() ? std::string() : o.characters[0];
        // Looked up at each call, so in the demo world the name follows whoever is playing.
        // Elsewhere the first character's name is widened byte by byte, "Alda" giving four units.
        const testshard::demo::PlayerName player = [world, first] {
            return world ? testshard::demo::PlayingName(*world) : std::u16string(first.begin(), first.end());
        };
        // The thread shares ownership of the peer but only refers to the shard, so it must end
        // before the shard does.
        messenger = std::thread([peer, player, &shard] {
            testshard::demo::ServeMessenger(
                *peer, player, [&shard] { return shard.InWorld(); }, [] { return g_stop != 0; });
        });
    }
    // The ports come from the shard rather than the options, because an option of 0 lets it pick a
    // free one.
    std::printf("vttestshard: login 127.0.0.1:%u game 127.0.0.1:%u account %s scenario %s\n",
                shard.LoginPort(), shard.GamePort(), o.account.c_str(), scenario.c_str());
    if (messengerPort)
        std::printf("vttestshard: messenger 127.0.0.1:%ld\n", messengerPort);
    // Output to a pipe is buffered in blocks; without the flush, a script waiting for the ports
    // would not see them while the shard runs.
    std::fflush(stdout);
    // Polling means a signal may take up to about 50 ms to be noticed.
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Joined before the shard stops, since the thread still asks it InWorld. Destroying a joinable
    // thread would also terminate the process.
    if (messenger.joinable())
        messenger.join();
    shard.Stop();
    return 0;
}
