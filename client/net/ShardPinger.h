// The UDP server ping of the server list: a worker thread probes every listed server about every
// five seconds with a 40-byte datagram the server echoes, and keeps the minimum, maximum and mean
// round-trip times and the probe and reply counts. The list handler starts it and adds the
// addresses; the server-list window reads the figures and takes the refresh mark the worker sets
// when new figures are there, and stops the pinger when it closes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include <unistd.h>

class ShardPinger {
public:
    static constexpr int MAX_SERVERS = 128;
    static constexpr uint16_t PING_PORT = 12000;
    static constexpr size_t DATAGRAM_SIZE = 40;
    static constexpr uint32_t PROBE_INTERVAL_MS = 5000;
    static constexpr uint32_t REFRESH_AFTER_REPLY_MS = 500;
    static constexpr uint32_t REFRESH_IDLE_MS = 5000;

    struct Server {
        uint32_t address = 0; // host order
        uint32_t probesSent = 0;
        uint32_t replies = 0;
        uint32_t minimum = 1000;
        uint32_t maximum = 0;
        uint32_t mean = 0;
        uint32_t lastProbe = 0;
    };

    // The ports: the local one the probes go out from and the servers' one; tests move both.
    struct Ports {
        uint16_t local = PING_PORT;
        uint16_t server = PING_PORT;
    };

    // Stops any running pinger and starts a new one without records; `thread` false leaves the
    // cycles to the caller (Poll).
    static void Start(bool thread = true);
    // Sets the stop flag, joins the worker, then closes the socket and forgets the records.
    static void Stop();
    static bool Running();

    // The new count, or -1 when the list is full or no pinger runs.
    static int AddServer(uint32_t address);
    // A copy of record `index`, taken under the lock; false for an index outside the list.
    static bool GetServer(int index, Server& out);
    static int Count();
    // True once since the worker last found new figures or the idle interval passed.
    static bool TakeRefresh();

    // One cycle: the socket made when missing, due probes sent, waiting replies counted.
    static void Poll();

    static Ports& ports();

    struct State {
        std::mutex lock;
        Server servers[MAX_SERVERS];
        int count = 0;
        int socket = -1;
        uint32_t lastRefresh = 0;
        bool running = false;
        std::atomic<bool> stop{false};
        std::atomic<bool> refresh{false};
        std::thread worker;
        Ports ports;

        // A pinger still running when the program ends is stopped before its thread is lost.
        ~State()
        {
            stop = true;
            if (worker.joinable())
                worker.join();
            if (socket != -1)
                ::close(socket);
        }
    };
    static State& state();
};
