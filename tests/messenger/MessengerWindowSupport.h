// What the tests of the messenger's windows against the messenger peer share: finding a window by
// its name, typing a line into a window as the player does, and passes of the client until a
// condition holds (a line the peer wrote may take more than one pass to land).
#pragma once

#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "messenger/GMSSock.h"
#include "testshard/MessengerPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace messengertest {

inline CGump* FindWindow(const char* name)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (!g->closing && std::string(g->GetName()) == name)
            return g;
    return nullptr;
}

// The keys of the text, then Enter.
inline void TypeLine(CGump* window, const std::u16string& text)
{
    for (char16_t c : text)
        window->OnKey(c);
    window->OnKey(13);
}

inline bool PumpUntil(const testshard::MessengerPeer::Pump& pump, const std::function<bool()>& done)
{
    for (int i = 0; i < 400 && !done(); ++i) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The messenger connection made from the client's own passes, as the pump makes it.
inline void ConnectToPeer(testshard::MessengerPeer& peer, const testshard::MessengerPeer::Pump& pump)
{
    ASSERT_TRUE(peer.Accept(pump)) << peer.LastError();
    for (int i = 0; i < 100 && !GetMessengerSocket()->Connected(); ++i)
        PollMessenger();
    ASSERT_TRUE(GetMessengerSocket()->Connected());
}

} // namespace messengertest
