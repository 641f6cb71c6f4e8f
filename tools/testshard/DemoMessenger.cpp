/*
 * Plays the far side of a messenger connection with a mailbox of one letter. ServeMessenger
 * accepts a peer, greets it and passes each line it reads to DemoMailbox::Answer, then sends back
 * the lines that returns. The read and deleted marks last as long as the connection.
 */
#include "testshard/DemoMessenger.h"

namespace testshard::demo {

namespace {

// The number at the start of a command's argument ("/r 1" gives 1), -1 without one.
int LeadingNumber(const std::u16string& line, size_t from)
{
    int n = -1;
    // The limit keeps `n` below 1000000, so it cannot overflow: "1234567" reads as 123456.
    for (size_t i = from; i < line.size() && line[i] >= u'0' && line[i] <= u'9' && n < 100000; ++i)
        n = (n < 0 ? 0 : n * 10) + (line[i] - u'0');
    return n;
}

bool Starts(const std::u16string& line, const char16_t* prefix)
{
    return line.rfind(prefix, 0) == 0;
}

} // namespace

std::vector<std::u16string> DemoMailbox::Answer(const std::u16string& line)
{
    const std::string number = std::to_string(LETTER_ID);
    const std::u16string id(number.begin(), number.end());
    if (Starts(line, u"/s ")) {
        std::u16string list = u"/s: ";
        // After a deletion the bare "/s: " still goes back as the answer.
        if (!m_deleted)
            list += id + u"\r\nTo: \"" + m_player() + u"\" <256@demo>\r\nFrom: \"" + LETTER_FROM +
                    u"\" <2@demo>\r\nDate: Wed, Dec 16 09:30:00 2026 +0000\r\nSubject: " + LETTER_SUBJECT +
                    u"\r\nRead: " + (m_read ? u"1" : u"0") + u"\r\n";
        return {list};
    }
    if (Starts(line, u"/r ") && LeadingNumber(line, 3) == LETTER_ID) {
        if (m_deleted)
            return {u"/r: " + id + u"\r\n\r\nDEAD\r\n"};
        return {u"/r: " + id + u"\r\nSubject: " + LETTER_SUBJECT + u"\r\n\r\n" + LETTER_BODY + u"\r\n.\r\n"};
    }
    // Fetching the letter with /r leaves it unread; /j marks it. Neither /j nor /o gets an answer
    // line.
    if (Starts(line, u"/j ") && LeadingNumber(line, 3) == LETTER_ID)
        m_read = true;
    else if (Starts(line, u"/o ") && LeadingNumber(line, 3) == LETTER_ID)
        m_deleted = true;
    return {};
}

void ServeMessenger(MessengerPeer& peer, const PlayerName& player, const std::function<bool()>& inWorld,
                    const std::function<bool()>& stopped)
{
    DemoMailbox box(player);
    bool greeted = false;
    while (!stopped()) {
        if (!peer.Connected()) {
            // Goes round again so that `stopped` is asked between attempts.
            if (!peer.Accept(nullptr))
                continue;
            // The new connection must not inherit the last one's marks, and gets a greeting of its
            // own.
            box = DemoMailbox(player);
            greeted = false;
        }
        // Sent once, when the player is in the world; lines that come earlier are still answered
        // below.
        if (!greeted && inWorld()) {
            peer.SendLine(DemoMailbox::Greeting(), nullptr);
            greeted = true;
        }
        std::u16string line;
        if (peer.ReadLine(line, nullptr))
            for (const std::u16string& answer : box.Answer(line))
                peer.SendLine(answer, nullptr);
    }
}

} // namespace testshard::demo
