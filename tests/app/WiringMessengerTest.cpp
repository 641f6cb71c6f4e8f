// The wiring rows of the messenger's windows in the world: the page window showing the page the
// service sends, a GM's chat request, lines and end, the mailbox's sound as it opens, and the
// sender a new message names. The service's lines are taken in on the client's thread as the
// messenger connection hands them over.
#include "WiringHarness.h"

#include "audio/CStreamBuf.h"
#include "audio/SoundManager.h"
#include "gumps/BarkGump.h"
#include "gumps/GumpManager.h"
#include "gumps/HTMLBox.h"
#include "messenger/GMChatGump.h"
#include "messenger/HTMLGump.h"
#include "messenger/HTMLPageGump.h"
#include "messenger/MailWindows.h"
#include "messenger/MailboxStore.h"
#include "messenger/Messenger.h"

#include <algorithm>
#include <cstdlib>

namespace wiring_messenger_test {

using namespace wiring;

// One line of the messenger service, as its connection hands it over: UTF-16 units low byte
// first, ended by a zero unit.
Action ServiceSays(std::u16string line)
{
    return OnClient([line] {
        std::vector<uint8_t> bytes;
        for (char16_t unit : line) {
            bytes.push_back(uint8_t(unit));
            bytes.push_back(uint8_t(unit >> 8));
        }
        bytes.insert(bytes.end(), {0, 0});
        MessengerReceive(bytes.data(), bytes.size());
    });
}

// A window of the name (CGump::GetName) shown now, not on its way out.
template <class Kind = CGump> Kind* Shown(const std::string& name)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (!g->closing && g->GetName() == name)
            return static_cast<Kind*>(g);
    return nullptr;
}

// A message box of the messenger's showing `text`.
Expect BoxSays(const std::string& name, const std::u16string& text)
{
    return Holds(name + " saying its text", [name, text](const Since&) {
        const auto* box = Shown<HTMLGump>(name);
        return box && box->body.find(text) != std::u16string::npos;
    });
}

// The GM chat window, open as the player's acceptance of a request opens it.
Action GMChatOpen()
{
    return OnClient([] { new GMChatGump(0, 0, 640, 480, 12, u"Bob"); });
}

bool GMChatShows(const std::u16string& text)
{
    const GMChatGump* gm = GMChatGump::Current();
    if (!gm || !gm->chatText)
        return false;
    const auto& lines = gm->chatText->Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const ChatLine& l) { return l.text.find(text) != std::u16string::npos; });
}

// Waits until no channel plays the sound: a sound still playing is not started again, so an
// earlier row's opening of the mailbox would leave this one's silent.
Action SoundEnded(int soundId)
{
    return [soundId](World& world) {
        world.Until([soundId] {
            for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i)
                if (const CStreamBuf* c = SoundManager::GetChannel(i);
                    c && c->buffer() && c->soundId() == soundId)
                    return false;
            return true;
        });
    };
}

// A system line (a label without owner) of the text, hue and font, made in the 8-bit line (bitmap
// font) or the UTF-16 one (Unicode font).
Expect SystemLineShows(const std::u16string& text, int hue, int font, bool unicode)
{
    return Holds("a system line in its font", [=](const Since&) {
        for (CGump* g = CGumpManager::Head(); g; g = g->next) {
            if (!g->IsBark() || g->closing)
                continue;
            auto* bark = static_cast<CBarkGump*>(g);
            const std::u16string shown = bark->IsAsciiBark()
                                             ? std::u16string(bark->Text().begin(), bark->Text().end())
                                             : static_cast<CUnicodeBarkGump*>(bark)->UnicodeText();
            if (!bark->BarkOwner() && shown == text && bark->Hue() == hue && bark->Font() == font &&
                bark->IsAsciiBark() != unicode)
                return true;
        }
        return false;
    });
}

// The From line of the open compose window.
std::u16string ComposeSender()
{
    const auto* compose = Shown<HTMLGump>("ComposeMessageGump");
    return compose ? compose->headerValue[HTMLHEADER_FROM] : std::u16string();
}

std::vector<Row> MessengerRows()
{
    return {
        // The page the service sends goes into the open page window, which takes its title.
        {"PageLineShowsInThePageWindow",
         Then(Then(OnClient([] { OpenMessengerPage(); }), BeginsHere()),
              ServiceSays(u"/h: <html><title>Notices</title>The ferry leaves at dawn.</html>")),
         {Holds("the page window titled as the page",
                [](const Since&) {
                    const HTMLPageGump* page = HTMLPageGump::Current();
                    return page && page->title == u"Notices";
                })},
         CloseWindows("HTMLPageGump")},
        // A GM asks for a chat: the player is asked whether to take it.
        {"GMChatRequestAsksThePlayer",
         ServiceSays(u"/i: 12 Bob"),
         {BoxSays("HTMLMessageBox", u"A GM is requesting a chat session.")},
         CloseWindows("HTMLMessageBox")},
        // Once the chat is open, a GM's line shows in it, and a second request asks nothing.
        {"GMChatLineShowsInTheChatWindow",
         Then(Then(GMChatOpen(), BeginsHere()),
              Then(ServiceSays(u"/m: Bob: How can I help?"), ServiceSays(u"/i: 13 Cara"))),
         {Holds("the GM's line in the chat window",
                [](const Since&) { return GMChatShows(u"How can I help?"); }),
          Holds("no second request", [](const Since&) { return Shown("HTMLMessageBox") == nullptr; })},
         CloseWindows("GMChatGump")},
        // The GM ends the chat: the window goes and a notice says why.
        {"GMChatEndClosesTheChatWithANotice",
         Then(Then(GMChatOpen(), BeginsHere()), ServiceSays(u"/e: ")),
         {BoxSays("HTMLNoticeBox", u"The GM has ended this chat session."),
          Holds("the chat window gone", [](const Since&) { return GMChatGump::Current() == nullptr; })},
         CloseWindows("HTMLNoticeBox")},
        {"MailboxOpensWithItsSound",
         Then(Then(SoundEnded(HTMLGump::RESTORE_SOUND), BeginsHere()), OnClient([] { OpenMailbox(); })),
         {WindowOpens("MailboxGump"), SoundPlays(HTMLGump::RESTORE_SOUND)},
         CloseWindows("MailboxGump")},
        // Unread mail in the service's list is told in the game's own system line; a notice of the
        // service's own comes in its UTF-16 text.
        {"NewMailIsToldInTheSystemLine",
         ServiceSays(u"/s: 4\r\nTo: \"me\" <1@m>\r\nFrom: \"Bo\" <2@m>\r\nSubject: Hi\r\nRead: 0\r\n"),
         {SystemLineShows(u"You have a new message.", 0, 3, false)},
         OnClient([] { MailboxStore::ResetMessageList(); })},
        {"ServiceNoticeIsAUnicodeSystemLine",
         ServiceSays(u"/K: Server going down\r\n"),
         {SystemLineShows(u" Server going down", 43, 3, true)}},
        // A new message is signed with the character and the shard it plays on.
        {"NewMessageNamesTheCharacterAndShard",
         Then(OnClient([] { OpenMailbox(); }), OnClient([] {
                  if (auto* mailbox = Shown<HTMLGump>("MailboxGump"))
                      mailbox->OnWindowButton(HTMLBUTTON_NEW_MESSAGE);
              })),
         {Holds("the sender \"Alda of Loopback\"",
                [](const Since&) { return ComposeSender() == u"Alda of Loopback"; })},
         Then(CloseWindows("ComposeMessageGump"), CloseWindows("MailboxGump"))},
        // The mail the new message would send comes from the player's own address.
        {"NewMessageComesFromThePlayersAddress",
         Then(OnClient([] { OpenMailbox(); }), OnClient([] {
                  if (auto* mailbox = Shown<HTMLGump>("MailboxGump"))
                      mailbox->OnWindowButton(HTMLBUTTON_NEW_MESSAGE);
              })),
         {Holds("the mail from <256@...>",
                [](const Since&) {
                    const auto* compose = Shown<ComposeMessageGump>("ComposeMessageGump");
                    return compose && compose->MailText().find(u"From: <256@") != std::u16string::npos;
                })},
         Then(CloseWindows("ComposeMessageGump"), CloseWindows("MailboxGump"))},
        // Shift with an arrow key selects in the new message's body, as it does in any text.
        {"ShiftArrowSelectsInTheMessagesBody",
         Then(Then(OnClient([] { OpenMailbox(); }), OnClient([] {
                       if (auto* mailbox = Shown<HTMLGump>("MailboxGump"))
                           mailbox->OnWindowButton(HTMLBUTTON_NEW_MESSAGE);
                   })),
              Plays([] {
                  const auto* compose = Shown<ComposeMessageGump>("ComposeMessageGump");
                  if (!compose || !compose->bodyBox)
                      return std::string();
                  const scripted::ScreenPoint body = scripted::On(compose->bodyBox, 10, 10);
                  return Click(body.x, body.y) + Type("Ahoy") + "key down 0x10\nwait 1\n" + Key(0x25) +
                         Key(0x25) + "key up 0x10\nwait 1\n";
              })),
         {Holds("two letters selected",
                [](const Since&) {
                    const auto* compose = Shown<ComposeMessageGump>("ComposeMessageGump");
                    const HTMLBox* body = compose ? compose->bodyBox.get() : nullptr;
                    return body && body->selEnd >= 0 && std::abs(body->selAnchor - body->selEnd) == 2;
                })},
         Then(CloseWindows("ComposeMessageGump"), CloseWindows("MailboxGump"))},
        // To a group it is signed with the account instead, once the player picks the group.
        {"MessageToAGroupIsSignedWithTheAccount",
         Then(Then(OnClient([] { OpenMailbox(); }), ServiceSays(u"/b: <guild@mail> \"Guild\" (\x01)\n.")),
              OnClient([] {
                  if (auto* mailbox = Shown<HTMLGump>("MailboxGump"))
                      mailbox->OnWindowButton(HTMLBUTTON_NEW_MESSAGE);
                  if (auto* compose = Shown<HTMLGump>("ComposeMessageGump"))
                      compose->OnKeyCommand(MAIL_CMD_RECIPIENT, {}, 0);
              })),
         {Holds("the sender \"demo\"", [](const Since&) { return ComposeSender() == u"demo"; })},
         Then(Then(CloseWindows("ComposeMessageGump"), CloseWindows("MailboxGump")),
              OnClient([] { MailboxStore::ResetAddressList(); }))},
    };
}

INSTANTIATE_TEST_SUITE_P(Messenger, WiringRows, testing::ValuesIn(MessengerRows()), wiring::RowName);

} // namespace wiring_messenger_test
