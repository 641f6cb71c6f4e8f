// The demo's messenger service: a mailbox with one letter waiting for the character playing (the
// letter is addressed to whichever character is in the world when the mailbox is listed). Once the player
// is in the world it tells the client that mail is waiting ("/p"), lists the mailbox for "/s",
// sends a letter's text for "/r" and keeps the letter read once the client says so ("/j").
#pragma once

#include "testshard/MessengerPeer.h"

#include <functional>
#include <string>
#include <vector>

namespace testshard::demo {

constexpr int LETTER_ID = 1;
const std::u16string LETTER_FROM = u"Bram the Grocer";
const std::u16string LETTER_SUBJECT = u"Fresh bread at the shop";
const std::u16string LETTER_BODY =
    u"Good morrow! The first loaves are out of the oven. Come by before they are gone.";

// The name of the character in the world.
using PlayerName = std::function<std::u16string()>;

class DemoMailbox {
public:
    explicit DemoMailbox(PlayerName player) : m_player(std::move(player)) {}

    // What a connected client is told first, once its player is in the world.
    static std::u16string Greeting() { return u"/p: "; }
    // The lines that answer one line of the client (none for a line the service ignores).
    std::vector<std::u16string> Answer(const std::u16string& line);

private:
    PlayerName m_player;
    bool m_read = false;
    bool m_deleted = false;
};

// Serves the mailbox to one client connection after another until `stopped` says so. The client
// connects from the login screens already; the mail waiting is announced only once `inWorld`
// says the player is in the world, where the client shows the notice.
void ServeMessenger(MessengerPeer& peer, const PlayerName& player, const std::function<bool()>& inWorld,
                    const std::function<bool()>& stopped);

} // namespace testshard::demo
