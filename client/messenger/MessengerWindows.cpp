// The messenger services' window half: what the protocol asks of the page, GM chat and mail
// windows, answered by those windows.
#include "messenger/Messenger.h"

#include "gumps/GumpManager.h"
#include "messenger/GMChatGump.h"
#include "messenger/HTMLMessageBox.h"
#include "messenger/HTMLPageGump.h"
#include "messenger/MailWindows.h"

namespace messengerwindows_detail {

// Both message boxes in this file use this size, and half of it is subtracted to centre them: on
// an 800-pixel-wide screen a request box starts at (800 - 150) / 2 = 325.
constexpr int BOX_W = 150, BOX_H = 100;
// Compose window size used when no mailbox is open to lend its own.
constexpr int PRESET_W = 450, PRESET_H = 400;

} // namespace messengerwindows_detail

using namespace messengerwindows_detail;

bool MessengerWindows::PageWindowOpen()
{
    // Open means that a current instance exists; its position or visibility is not looked at.
    return HTMLPageGump::Current() != nullptr;
}

void MessengerWindows::ShowPage(const std::u16string& page)
{
    // The window is looked up for each page, and a page that arrives while none is open is
    // dropped.
    if (HTMLPageGump* window = HTMLPageGump::Current())
        window->SetPage(page);
}

bool MessengerWindows::GMChatOpen()
{
    return GMChatGump::Current() != nullptr;
}

void MessengerWindows::GMChatEnded()
{
    // The notice takes its place from the chat window, so the window must still exist here and is
    // given up only after the box is built. Without a chat window there is nothing to end and no
    // notice appears.
    GMChatGump* gm = GMChatGump::Current();
    if (!gm)
        return;
    // Centred on the chat window: one at x 100 with width 400 puts the box at 100 + 200 - 75 =
    // 225.
    new HTMLNoticeBox(nullptr, gm->x + gm->width / 2 - BOX_W / 2, gm->y + gm->height / 2 - BOX_H / 2, BOX_W,
                      BOX_H, 0, u"The GM has ended this chat session.");
    CGumpManager::DeleteLater(gm);
}

void MessengerWindows::GMChatRequested()
{
    // The request has no window to stand on; it is centred on the screen.
    new HTMLMessageBox(nullptr, (CGumpManager::ScreenWidth() - BOX_W) / 2,
                       (CGumpManager::ScreenHeight() - BOX_H) / 2, BOX_W, BOX_H,
                       HTMLMessageBox::GM_CHAT_COMMAND, u"A GM is requesting a chat session.", false);
}

void MessengerWindows::GMChatLine(const std::u16string& line)
{
    // A line that comes without an open chat window is dropped, not kept for a later one.
    if (GMChatGump* gm = GMChatGump::Current())
        gm->AddMessage(line, 0, -1, -1, nullptr);
}

bool MessengerWindows::MailboxOpen()
{
    return mailwindows::Mailbox() != nullptr;
}

void MessengerWindows::MessageBodyArrived(int index)
{
    mailwindows::OpenRequestedMessage(index);
}

void MessengerWindows::RelayoutMailWindows()
{
    mailwindows::RelayoutAll();
}

// The sender id is left unnamed because the compose window is not given it; of the sender's
// details only `sign` goes on.
void MessengerWindows::PresetCompose(bool editTo, bool editSubject, bool editBody,
                                     const std::u16string& address, const std::u16string& name,
                                     const std::u16string& subject, const std::u16string& body,
                                     const std::u16string& title, const std::u16string&, bool sign)
{
    // At the origin with the mailbox's size, as the other windows of a mail window open.
    const MailboxGump* mailbox = mailwindows::Mailbox();
    // Width and height come from the same source, both from the mailbox or both from the presets.
    const int w = mailbox ? mailbox->width : PRESET_W, h = mailbox ? mailbox->height : PRESET_H;
    // The constructor's order differs from this function's: each edit flag stands before the texts
    // it governs, with `sign` after the name. Swapped flags would still compile, so check the
    // order when changing either list.
    new PresetComposeGump(nullptr, 0, 0, w, h, editTo, address, name, sign, editSubject, subject, editBody,
                          body, title);
}

// The null implementation reaches the windows and the game as the running client does.
bool NullMessengerServices::pageWindowOpen()
{
    // These forwards end in the window functions above, none of which calls Services() itself. One
    // that did would come back here and recurse without end while this implementation answers.
    return MessengerWindows::PageWindowOpen();
}

void NullMessengerServices::showPage(const std::u16string& page)
{
    MessengerWindows::ShowPage(page);
}

bool NullMessengerServices::gmChatOpen()
{
    return MessengerWindows::GMChatOpen();
}

void NullMessengerServices::gmChatEnded()
{
    MessengerWindows::GMChatEnded();
}

void NullMessengerServices::gmChatRequested()
{
    MessengerWindows::GMChatRequested();
}

void NullMessengerServices::gmChatLine(const std::u16string& line)
{
    MessengerWindows::GMChatLine(line);
}

bool NullMessengerServices::mailboxOpen()
{
    return MessengerWindows::MailboxOpen();
}

void NullMessengerServices::messageBodyArrived(int index)
{
    MessengerWindows::MessageBodyArrived(index);
}

void NullMessengerServices::relayoutMailWindows()
{
    MessengerWindows::RelayoutMailWindows();
}

void NullMessengerServices::presetCompose(bool editTo, bool editSubject, bool editBody,
                                          const std::u16string& address, const std::u16string& name,
                                          const std::u16string& subject, const std::u16string& body,
                                          const std::u16string& title, const std::u16string& senderId,
                                          bool sign)
{
    MessengerWindows::PresetCompose(editTo, editSubject, editBody, address, name, subject, body, title,
                                    senderId, sign);
}

bool NullMessengerServices::inGame()
{
    // From here on the forwards go to the messenger namespace, which answers for the game rather
    // than the windows.
    return messenger::InGame();
}

void NullMessengerServices::systemMessage(const std::string& text, int hue, int font)
{
    messenger::SystemMessage(text, hue, font);
}

void NullMessengerServices::unicodeSystemMessage(const std::u16string& text, int hue, int font)
{
    messenger::UnicodeSystemMessage(text, hue, font);
}

uint32_t NullMessengerServices::playerSerial()
{
    return messenger::PlayerSerial();
}
