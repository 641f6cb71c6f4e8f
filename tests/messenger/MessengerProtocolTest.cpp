// The messenger's command lines both ways: what each outgoing command puts on the wire, and what
// each incoming line does to the mailbox, the windows and the game.
#include "MessengerTestSupport.h"

using namespace messengertest;

namespace {

// Checks the messenger's text commands in both directions without a connection. Outgoing lines are
// composed into a string or read back from the socket's send buffer, while Receive encodes a line
// and feeds it straight to MessengerReceive. Its effects then show in the recording services, the
// MailboxStore and messenger::state(). The fixture gives each of its tests a fresh socket and an
// empty mailbox, but inside a test the queued lines and counters add up, so the order of the lines
// matters.
TEST(MessengerCompose, EveryCommandsLine)
{
    // Commands 2, 9 and 13 drop their argument but keep the space after the letter, and 7 puts its
    // text on a new line after /x. The numbers 0, 16 and -1 have no command letter and give an
    // ECHO line.
    struct Case {
        int number;
        const char16_t* argument;
        const char16_t* line;
    } cases[] = {
        {1, u"page.html", u"/g page.html\r\n"},
        {2, u"ignored", u"/b \r\n"},
        {3, u"<1@m> x", u"/a <1@m> x\r\n"},
        {4, u"a", u"/d a\r\n"},
        {5, u"a", u"/v a\r\n"},
        {6, u"12", u"/r 12\r\n"},
        {7, u"To: x\r\n\r\nbody", u"/x\r\nTo: x\r\n\r\nbody\r\n"},
        {8, u"12", u"/o 12\r\n"},
        {9, u"ignored", u"/s \r\n"},
        {10, u"3 Bo", u"/i 3 Bo\r\n"},
        {11, u"3 Bo", u"/e 3 Bo\r\n"},
        {12, u"3 Bo hi", u"/m 3 Bo hi\r\n"},
        {13, u"ignored", u"/y \r\n"},
        {14, u"12 1", u"/j 12 1\r\n"},
        {15, u"q", u"/q q\r\n"},
        {0, u"leaving", u"ECHO: leaving\r\n"},
        {16, u"x", u"ECHO: x\r\n"},
        {-1, u"", u"ECHO: \r\n"},
    };
    for (const Case& c : cases) {
        // Text already in the buffer shows that composing appends: number 6 with 12 must give
        // "kept/r 12" and the line end.
        std::u16string buffer = u"kept";
        MessengerCompose(&buffer, c.number, c.argument);
        EXPECT_EQ(buffer, std::u16string(u"kept") + c.line) << c.number;
    }
    // A null buffer must be tolerated; the check is simply that the call returns.
    MessengerCompose(nullptr, 6, u"12");
    std::u16string longLine;
    MessengerCompose(&longLine, 1, std::u16string(40000, u'a'));
    // The limit covers the whole line, line end included: the long argument is cut so that the
    // closing CR LF still fits.
    EXPECT_EQ(longLine.size(), MESSENGER_COMPOSE_UNITS);
    EXPECT_EQ(longLine.substr(longLine.size() - 2), u"\r\n");
}

class MessengerProtocolTest : public MessengerFixture {};

TEST_F(MessengerProtocolTest, QueuedLinesAreLittleEndianWithATerminator)
{
    // The result counts bytes with the terminator: "/r 12" and CR LF are 7 units, the zero unit
    // makes 8, so 16 bytes.
    EXPECT_EQ(MessengerSendText(6, "12"), 16u);
    const uint8_t expected[] = {'/', 0, 'r', 0, ' ', 0, '1', 0, '2', 0, '\r', 0, '\n', 0, 0, 0};
    const CGMSSock* socket = GetMessengerSocket();
    ASSERT_EQ(socket->SendFill(), sizeof expected);
    EXPECT_EQ(std::vector<uint8_t>(socket->SendData(), socket->SendData() + socket->SendFill()),
              std::vector<uint8_t>(expected, expected + sizeof expected));
    EXPECT_EQ(MessengerSendWideText(1, u"\u00e9\u4e2d"), 16u);
    // The second line starts at byte 16, right behind the first one's terminator. Its "/g " takes
    // 6 bytes, so U+00E9 begins at offset 6 and U+4E2D at offset 8, low byte first.
    EXPECT_EQ(socket->SendData()[16 + 6], 0xE9);
    EXPECT_EQ(socket->SendData()[16 + 8], 0x2D);
    EXPECT_EQ(socket->SendData()[16 + 9], 0x4E);
}

TEST_F(MessengerProtocolTest, AFullSendBufferTakesNothingMore)
{
    CGMSSock* socket = GetMessengerSocket();
    const std::u16string big(10000, u'x');
    uint32_t total = 0;
    // Queue takes a line whole or not at all and returns 0 on refusal, which ends this loop.
    while (uint32_t n = socket->Queue(big))
        total += n;
    EXPECT_EQ(total, socket->SendFill());
    // Each line is 10000 units and a terminator, 20002 bytes; three fit and the fourth is refused.
    EXPECT_EQ(total, 3u * 20002u);
    const uint32_t room = CGMSSock::SEND_SIZE - total;
    // This many units would fill the remaining room exactly and leave no 2 bytes for the
    // terminator. One unit fewer uses the room to the last byte, after which even an empty line is
    // refused, since it still needs its terminator.
    EXPECT_EQ(socket->Queue(std::u16string(room / 2, u'y')), 0u) << "the terminator does not fit";
    EXPECT_EQ(socket->Queue(std::u16string(room / 2 - 1, u'y')), room);
    EXPECT_EQ(socket->SendFill(), CGMSSock::SEND_SIZE);
    EXPECT_EQ(socket->Queue(u""), 0u);
}

TEST_F(MessengerProtocolTest, NothingIsQueuedWithoutASocket)
{
    gmssock::state().socket.reset();
    // Both send calls must report 0 bytes when the state holds no socket, rather than reach
    // through the empty pointer.
    EXPECT_EQ(MessengerSendText(9, ""), 0u);
    EXPECT_EQ(MessengerSendWideText(6, u"1"), 0u);
}

TEST_F(MessengerProtocolTest, GMChatRequestReadsIdAndNameWhateverTheLettersCase)
{
    // The colon is optional and extra spaces before the number are skipped; after the number, the
    // rest of the line is the name, inner space included.
    Receive(u"/I  12 Anna Smith");
    EXPECT_EQ(services.gmRequests, 1);
    EXPECT_EQ(messenger::state().gmChatId, 12);
    EXPECT_EQ(messenger::state().gmChatPeerName, u"Anna Smith");
    // A request without a name must clear the earlier one, or Anna Smith would stay on as the name
    // for chat 7.
    Receive(u"/i: 7");
    EXPECT_EQ(messenger::state().gmChatId, 7);
    EXPECT_EQ(messenger::state().gmChatPeerName, u"");
    Receive(u"/i: 9 " + std::u16string(600, u'n'));
    EXPECT_EQ(messenger::state().gmChatPeerName.size(), GM_NAME_UNITS);
    services.gmOpen = true;
    Receive(u"/i: 5 Other");
    // The three counted requests are 12, 7 and 9. The fourth changes neither the counter nor the
    // stored id, which stays 9.
    EXPECT_EQ(services.gmRequests, 3) << "ignored while a GM chat is open";
    EXPECT_EQ(messenger::state().gmChatId, 9);
}

TEST_F(MessengerProtocolTest, WindowLinesReachOnlyOpenWindows)
{
    // The same four commands are sent twice, first with both windows closed, where they must leave
    // no trace, then with both open.
    Receive(u"/h: <b>page</b>");
    Receive(u"/f: ");
    Receive(u"/m: 3 hello");
    Receive(u"/e: ");
    EXPECT_TRUE(services.pages.empty());
    EXPECT_TRUE(services.gmLines.empty());
    EXPECT_EQ(services.gmEnds, 0);
    services.pageOpen = services.gmOpen = true;
    Receive(u"/H: <b>page</b>");
    Receive(u"/f: ");
    Receive(u"/m: 3 hello");
    Receive(u"/E: ");
    // /h hands on its text without the prefix, while /f carries none and shows a fixed error text
    // through the same showPage call.
    EXPECT_EQ(services.pages,
              (std::vector<std::u16string>{u"<b>page</b>", u"Cannot load the requested page."}));
    EXPECT_EQ(services.gmLines, (std::vector<std::u16string>{u"/m: 3 hello"}))
        << "the whole line, prefix included";
    EXPECT_EQ(services.gmEnds, 1);
}

TEST_F(MessengerProtocolTest, MailLinesFillTheStoreAndAskForMore)
{
    // This line brings no mail itself: it sets the mailbox to waiting and queues the /s request
    // for the list.
    Receive(u"/p: ");
    EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_WAITING);
    EXPECT_EQ(Queued(), (std::vector<std::u16string>{u"/s \r\n"}));
    // The 4 that opens the entry identifies the message; the /r lines below name it again to
    // attach their body to the entry at index 0.
    Receive(u"/s: 4\r\nTo: \"me\" <1@m>\r\nFrom: \"Bo\" <2@m>\r\nSubject: Hi\r\nRead: 0\r\n");
    EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_RECEIVED);
    EXPECT_EQ(MailboxStore::MessageCount(), 1);
    EXPECT_EQ(services.paperdolls, 1);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], std::make_pair(std::u16string(u"You have a new message."), 0));
    Receive(u"/r: 4\r\nFrom: x\r\n\r\nthe body");
    EXPECT_FALSE(MailboxStore::Message(0)->bodyLoaded) << "bodies are taken only while the mailbox is open";
    services.mailbox = true;
    // The body is what follows the blank line, so the From header sent with it is not part of the
    // stored text.
    Receive(u"/R: 4\r\nFrom: x\r\n\r\nthe body");
    EXPECT_EQ(services.bodies, std::vector<int>{0});
    EXPECT_EQ(MailboxStore::Message(0)->body, u"the body");
    // The line holding just a dot adds no address, so the count stays at 1.
    Receive(u"/b: <9@m> \"Cy\" (5)\r\n.\r\n");
    ASSERT_EQ(MailboxStore::AddressCount(), 1);
    EXPECT_EQ(MailboxStore::Address(0)->name, u"Cy");
    // A list replaces the stored one, so an empty list removes the message held until now.
    Receive(u"/s: ");
    EXPECT_EQ(MailboxStore::MessageCount(), 0);
    EXPECT_EQ(services.messages.size(), 1u) << "an empty list brings no notice";
}

TEST_F(MessengerProtocolTest, NoticesAndUnknownLines)
{
    Receive(u"/K: Server going down\r\nignored");
    Receive(u"/z: nothing");
    Receive(u"/");
    Receive(u"");
    ASSERT_EQ(services.messages.size(), 1u);
    // The notice ends at the first line break and keeps the space after the colon. The unknown
    // letter, the lone slash and the empty line add nothing.
    EXPECT_EQ(services.messages[0], std::make_pair(std::u16string(u" Server going down"), 43));
    EXPECT_TRUE(Queued().empty());
}

// The new-mail notice is the game's own 8-bit system line, as other fixed notices are; only the
// service's own text comes in UTF-16 and takes the Unicode line.
TEST_F(MessengerProtocolTest, EachNoticeTakesItsSystemLine)
{
    using Line = RecordingServices::SystemLine;
    // The expected line is given as text, hue, font and whether it took the UTF-16 call.
    struct Case {
        const char16_t* received;
        Line shown;
    } cases[] = {
        {u"/s: 4\r\nTo: \"me\" <1@m>\r\nFrom: \"Bo\" <2@m>\r\nSubject: Hi\r\nRead: 0\r\n",
         {u"You have a new message.", 0, 3, false}},
        {u"/K: Server going down\r\nignored", {u" Server going down", 43, 3, true}},
    };
    for (const Case& c : cases) {
        // The recorder only appends, so the previous case's line has to go before the next
        // comparison.
        services.systemLines.clear();
        Receive(c.received);
        EXPECT_EQ(services.systemLines, std::vector<Line>{c.shown}) << "hue " << c.shown.hue;
    }
}

TEST_F(MessengerProtocolTest, AnOverlongOrUnendedLineIsDropped)
{
    // This is "/p: " without its zero unit. Had it been accepted, the mailbox would be waiting and
    // a /s request queued, which is what the checks at the end rule out.
    std::vector<uint8_t> bytes = {'/', 0, 'p', 0, ':', 0, ' ', 0};
    MessengerReceive(bytes.data(), bytes.size());
    std::vector<uint8_t> longLine = bytes;
    // Pads the line to four units over the limit; the two zero bytes then end it properly, so its
    // length is the sole reason to drop it.
    longLine.resize(2 * (MESSENGER_MAX_LINE_UNITS + 4), 'a');
    longLine.push_back(0);
    longLine.push_back(0);
    MessengerReceive(longLine.data(), longLine.size());
    EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_UNAVAILABLE);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(MessengerProtocolTest, HelpMailIsOneMailLine)
{
    NetSettings::state().messengerMailHost = "mail.test";
    MessengerHelpMail("help@staff", "Staff", "Stuck", "I am stuck");
    // The server's address is the sender even when it sent none: the player's serial stands in
    // only where no sender was given at all.
    MessengerHelpMail("", "Staff", "Stuck", "I am stuck");
    // With no shard name the sender's title falls back to "Anna of Nowhere", and with a null
    // sender the address is the player's serial, 4660.
    services.shard.clear();
    MessengerSendMail(false, false, false, u"a@b", u"Bo", u"S", u"B", u"t", nullptr, false);
    services.account = "acct";
    const std::u16string sender = u"77";
    // The given sender 77 replaces the serial, and the last flag puts the account name in place of
    // the character and shard.
    MessengerSendMail(false, false, false, u"a@b", u"Bo", u"S", u"B", u"t", &sender, true);
    MessengerSendMail(false, true, false, u"a@b", u"Bo", u"S", u"B", u"t", nullptr, false);
    // The fixture's TearDown does not touch this setting, so it is cleared here before later tests
    // can see it.
    NetSettings::state().messengerMailHost.clear();
    EXPECT_EQ(
        Queued(),
        (std::vector<std::u16string>{
            u"/x\r\nTo: <help@staff> \"Staff\" (dummy)\r\nFrom: <help@staff@mail.test> \"Anna of "
            u"Testshard\"\r\n"
            u"Subject: Stuck\r\n\r\nI am stuck\r\n",
            u"/x\r\nTo: <> \"Staff\" (dummy)\r\nFrom: <@mail.test> \"Anna of Testshard\"\r\nSubject: "
            u"Stuck\r\n\r\nI am stuck\r\n",
            u"/x\r\nTo: <a@b> \"Bo\" (dummy)\r\nFrom: <4660@mail.test> \"Anna of Nowhere\"\r\nSubject: "
            u"S\r\n\r\nB\r\n",
            u"/x\r\nTo: <a@b> \"Bo\" (dummy)\r\nFrom: <77@mail.test> \"acct\"\r\nSubject: S\r\n\r\nB\r\n",
        }));
    // The fifth mail is counted here and is absent from the four queued lines above.
    EXPECT_EQ(services.presets, 1) << "an edit flag opens the compose window instead";
}

} // namespace
