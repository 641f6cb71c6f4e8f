// The optional test automation hook's host: it holds the server every poll and every event goes
// to. Without the switch (the environment variable VT_AUTOMATION=1) the inert server stands in
// and each poll and post is one call that does nothing. With it, a server of our own takes the
// place of the external library through the same factory contract: the factory stores its
// server in the host and returns whether it started; the host then hands it the remote-call
// table. No library is ever loaded from a folder.
#pragma once

#include "platform/UserFolder.h"
#include "testhook/ZarnServer.h"

class ZarnHost {
public:
    using Factory = bool (*)(ZarnHost& host);

    // Before Load: where the switch is read (the process environment until set).
    static void SetEnvironment(const platform::EnvLookup& env);
    // The server that takes the library's place (the socket server unless a test sets another);
    // null restores it.
    static void SetFactory(Factory factory);
    // Once at start-up, before the configuration is read. False when the switch asked for the
    // server and it did not start (the inert one stands in).
    static bool Load();
    // Never null: the inert server until Load has run.
    static ZarnServer* GetServer();
    // First thing of every main-loop pass.
    static void Poll();
    // The automation peer is at work (ZarnSocketServer::Busy); false for the inert server and
    // for servers of another kind.
    static bool Busy();
    // Drops the server and its handles (exit handler and tests).
    static void Unload();

    ZarnServer* server = nullptr;
    // Kept for the factory contract; nothing is loaded here, so it stays null.
    void* library = nullptr;
};
