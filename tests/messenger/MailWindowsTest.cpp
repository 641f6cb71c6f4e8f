// The mail windows against the messenger service: the command lines each action queues (deletes
// of one and of several messages, greeting cards, replies with and without a known sender,
// forwards, the address book's edits, the mail text sent), which buttons act, and which windows
// come and go together.
#include "MailWindowsTestSupport.h"

#include "gumps/ButtonGump.h"
#include "gumps/HTMLDocument.h"
#include "messenger/AddressListBox.h"
#include "messenger/HTMLMessageBox.h"
#include "messenger/MailWindows.h"
#include "messenger/MessageListBox.h"

using namespace mailtest;

namespace {

class MailWindows : public MailFixture {
protected:
    // The newest confirmation box of a window, null when none is open.
    static HTMLMessageBox* BoxOf(CGump* window)
    {
        // The walk goes through all children and keeps the last match, so of several boxes the one
        // latest in the list wins. Alive leaves out a box that is already closing but still
        // linked, and the name is compared first because the cast itself checks nothing.
        HTMLMessageBox* found = nullptr;
        for (CGump* child = window->firstChild; child; child = child->next)
            if (std::string(child->name) == "HTMLMessageBox" && Alive(child))
                found = static_cast<HTMLMessageBox*>(child);
        return found;
    }
    // Answers the box as the player would. The assertion ends just this helper, not the case that
    // called it, so a missing box is reported and the case goes on. Pending deletes are run at the
    // end, so a caller can check at once which windows are gone.
    static void Confirm(CGump* window)
    {
        HTMLMessageBox* box = BoxOf(window);
        ASSERT_NE(box, nullptr);
        Click(box->WindowButton(HTMLBUTTON_CONFIRM));
        CGumpManager::DeletePending();
    }
    // Sets both ends of the range, which include the messages named, without a press; a press
    // could open a message or depend on the modifier keys. The rebuild is needed for the rows to
    // show the new selection.
    static void Select(MailboxGump* mailbox, int first, int last)
    {
        mailbox->messageList->selFirst = first;
        mailbox->messageList->selLast = last;
        mailbox->messageList->Rebuild();
    }
    // The buttons are refreshed first, as their disabled flag could otherwise be that of an
    // earlier state. A kind for which the window has no button also gives false.
    static bool Enabled(HTMLGump* window, int kind)
    {
        window->RefreshButtons();
        CButtonGump* button = window->WindowButton(kind);
        return button && !button->disabled;
    }
    // Gives a message its body without the service: with bodyLoaded set, reading or replying goes
    // ahead at once and no request for the body is queued. The lock is held while the message is
    // reached and changed.
    static void LoadBody(int index, const char* body)
    {
        MailboxLock lock;
        MailboxStore::Message(index)->bodyLoaded = true;
        MailboxStore::Message(index)->body = U(body);
    }
    // The lines queued since the case began, or since the first `skip`.
    static std::vector<std::string> Lines(size_t skip = 0)
    {
        std::vector<std::string> out;
        for (const std::u16string& line : Sent())
            out.push_back(N(line));
        // The count is cut to the size of the list, so a skip beyond the end gives an empty result
        // and not an erase past the end.
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(skip, out.size())));
        return out;
    }
};

TEST_F(MailWindows, DeletingSeveralMessagesSendsOneDeleteEach)
{
    SetMail({{"Bo", "a", 1, "", 11}, {"Bo", "b", 1, "", 12}, {"Bo", "c", 1, "", 13}, {"Cy", "d", 1, "", 14}});
    auto* mailbox = new MailboxGump(0, 0, 400, 400);
    Select(mailbox, 0, 2);
    Click(mailbox->WindowButton(HTMLBUTTON_DELETE));
    ASSERT_NE(BoxOf(mailbox), nullptr);
    EXPECT_EQ(N(BoxOf(mailbox)->body), "Are you sure you want to delete these messages?");
    EXPECT_TRUE(Lines().empty()) << "nothing goes before the player confirms";
    Confirm(mailbox);
    // The lines carry the message ids, not the indexes, which shift as messages leave the store:
    // what was at index 3 is at index 0 afterwards.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"/o 11\r\n", "/o 12\r\n", "/o 13\r\n"}));
    ASSERT_EQ(MailboxStore::MessageCount(), 1);
    EXPECT_EQ(N(MailboxStore::Message(0)->fromName), "Cy");
}

TEST_F(MailWindows, DeleteCommandsOfTheMailboxAndTheReadWindow)
{
    struct Case {
        // The two greeting card rows show that the card belongs to the correspondent and not to
        // the message: two selected messages from Bo still send one card delete, followed by one
        // request for the list. The selected messages leave the store all the same, without delete
        // lines of their own, so 2 of 3 are left and then 1 of 3.
        const char* what;
        int first, last;
        int button;
        const char* question;
        std::vector<std::string> lines;
        int left;
    } cases[] = {
        {"one message",
         1,
         1,
         HTMLBUTTON_DELETE,
         "Are you sure you want to delete this message?",
         {"/o 12\r\n"},
         2},
        {"one greeting card",
         0,
         0,
         HTMLBUTTON_DELETE_CARD,
         "This will permanently delete the greeting card you gave Bo. Are you sure you want to do this?",
         {"/v <Bo@mail> \"Bo\" (5)\r\n", "/s \r\n"},
         2},
        {"several greeting cards",
         0,
         1,
         HTMLBUTTON_DELETE_CARD,
         "This will permanently delete all of these greeting cards. Are you sure you want to do this?",
         {"/v <Bo@mail> \"Bo\" (5)\r\n", "/s \r\n"},
         1},
    };
    for (const Case& c : cases) {
        SetMail({{"Bo", "a", 1, "", 11}, {"Bo", "b", 1, "", 12}, {"Cy", "c", 1, "", 13}});
        SetAddresses({{"Bo", "5"}});
        // The queue keeps growing over the cases, so the number of lines already there is noted
        // and skipped in the comparison.
        const size_t before = Lines().size();
        auto* mailbox = new MailboxGump(0, 0, 400, 400);
        Select(mailbox, c.first, c.last);
        Click(mailbox->WindowButton(c.button));
        ASSERT_NE(BoxOf(mailbox), nullptr) << c.what;
        EXPECT_EQ(N(BoxOf(mailbox)->body), c.question) << c.what;
        Confirm(mailbox);
        EXPECT_EQ(Lines(before), c.lines) << c.what;
        EXPECT_EQ(MailboxStore::MessageCount(), c.left) << c.what;
        CGumpManager::DeleteLater(mailbox);
        CGumpManager::DeletePending();
    }

    SetMail({{"Bo", "a", 0, "", 11}});
    LoadBody(0, "Hello there");
    const size_t before = Lines().size();
    auto* read = new ReadMessageGump(nullptr, 0, 0, 450, 300, 0);
    // The body is already loaded, so making the window marks the message read at once, in the
    // store and with a line to the service. That is why the mark stands before the delete in the
    // lines below.
    EXPECT_EQ(MailboxStore::Message(0)->readState, 1);
    Click(read->WindowButton(HTMLBUTTON_DELETE));
    Confirm(read);
    EXPECT_EQ(Lines(before), (std::vector<std::string>{"/j 11 1\r\n", "/o 11\r\n"}));
    EXPECT_FALSE(Alive(read));
    EXPECT_EQ(MailboxStore::MessageCount(), 0);
}

TEST_F(MailWindows, AReplyToAnUnknownSenderHasNoRecipientAndCannotBeSent)
{
    // No address entry is set up, so Zed cannot be found in the address book and the reply is left
    // without a recipient.
    SetMail({{"Zed", "Question", 0, "", 21}});
    LoadBody(0, "Are you there?");
    auto* mailbox = new MailboxGump(0, 0, 400, 400);
    Select(mailbox, 0, 0);
    Click(mailbox->WindowButton(HTMLBUTTON_REPLY));
    ComposeMessageGump* compose = mailwindows::Compose();
    ASSERT_NE(compose, nullptr);
    EXPECT_TRUE(compose->reply);
    EXPECT_EQ(compose->recipientBox, nullptr) << "a reply has no box to choose a recipient in";
    EXPECT_FALSE(compose->recipient.has_value());
    EXPECT_EQ(N(compose->title), "Reply To Message");
    EXPECT_EQ(N(compose->headerValue[HTMLHEADER_TO]), "[Click here to select recipient.]");
    EXPECT_EQ(TextOf(compose->subjectBox), "Re: Question");
    // A body is typed in so that the missing recipient is the one reason left for Send to be off.
    compose->bodyBox->TakeFocus();
    compose->bodyBox->InsertText(u"Yes.");
    EXPECT_FALSE(Enabled(compose, HTMLBUTTON_SEND));
    Click(compose->WindowButton(HTMLBUTTON_SEND));
    // The click on the disabled button queued nothing; the one line is the read mark sent when the
    // reply was opened.
    EXPECT_EQ(Lines(), std::vector<std::string>{"/j 21 1\r\n"});
    EXPECT_TRUE(Alive(compose));
    EXPECT_EQ(MailboxStore::Message(0)->readState, 1);
    // While it is open the mailbox answers and makes no second one.
    EXPECT_FALSE(Enabled(mailbox, HTMLBUTTON_REPLY));
    EXPECT_FALSE(Enabled(mailbox, HTMLBUTTON_NEW_MESSAGE));
    EXPECT_TRUE(Enabled(mailbox, HTMLBUTTON_DELETE));
}

TEST_F(MailWindows, AReplyToAKnownSenderSendsTheMailTextWithTheQuote)
{
    // The message is already read, and opening the reply still sends its read mark, which is the
    // first line expected at the end.
    SetMail({{"Bo", "Plans", 1, "", 31}});
    LoadBody(0, "Meet at noon");
    SetAddresses({{"Bo", "7"}});
    auto* mailbox = new MailboxGump(0, 0, 400, 400);
    Select(mailbox, 0, 0);
    Click(mailbox->WindowButton(HTMLBUTTON_REPLY));
    ComposeMessageGump* compose = mailwindows::Compose();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(N(compose->headerValue[HTMLHEADER_TO]), "Bo (7)");
    EXPECT_EQ(N(compose->headerValue[HTMLHEADER_FROM]), "Anna of Testshard");
    EXPECT_TRUE(Enabled(compose, HTMLBUTTON_SEND)) << "the quoted text counts as a body";
    // The recipient's id from the address entry stands in brackets after the name. Mail to a
    // single person is signed "Anna of Testshard", while the next case shows that a group gets it
    // from "acct".
    const std::string head = "To: <Bo@mail> \"Bo\" (7)\r\nFrom: <4660@mail.test> \"Anna of Testshard\"\r\n"
                             "Subject: Re: Plans\r\n\r\n";
    // Each block after the first goes in its own quote, as the engine cut the document.
    EXPECT_EQ(N(compose->MailText()),
              head + "[Enter message body here.]\n\n<BQ>\nMeet at noon\n\n\n</BQ><BQ>\n</BQ>");

    // Without the quote only the first block goes.
    Click(compose->WindowButton(HTMLBUTTON_TOGGLE));
    EXPECT_FALSE(compose->quote);
    // The flag hides the quote in the box, and the quote field keeps it out of the text sent; both
    // have to change together, or the player would see something other than what goes out.
    EXPECT_TRUE(compose->bodyBox->flags & ComposeMessageGump::HIDE_QUOTES);
    compose->bodyBox->TakeFocus();
    // Typing after the box takes the focus replaces the prompt, which is still in the text checked
    // above but not in the mail sent.
    compose->bodyBox->InsertText(u"I will be there.");
    Click(compose->WindowButton(HTMLBUTTON_SEND));
    CGumpManager::DeletePending();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"/j 31 1\r\n", "/x\r\n" + head + "I will be there.\r\n"}));
    EXPECT_EQ(mailwindows::Compose(), nullptr);
}

TEST_F(MailWindows, ANewMessageTakesItsRecipientFromThePicker)
{
    SetAddresses({{"Guild", "\2"}, {"Ann", "77"}});
    auto* mailbox = new MailboxGump(100, 100, 400, 400);
    Click(mailbox->WindowButton(HTMLBUTTON_NEW_MESSAGE));
    ComposeMessageGump* compose = mailwindows::Compose();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(TextOf(compose->recipientBox), "[Click here to select recipient.]");
    EXPECT_FALSE(Enabled(compose, HTMLBUTTON_SEND));

    Click(compose->recipientBox);
    AddressPickerGump* picker = mailwindows::Picker();
    ASSERT_NE(picker, nullptr);
    // OK with nothing chosen closes the picker and leaves the recipient as it was.
    Click(picker->WindowButton(HTMLBUTTON_CONFIRM));
    CGumpManager::DeletePending();
    EXPECT_EQ(mailwindows::Picker(), nullptr);
    EXPECT_EQ(TextOf(compose->recipientBox), "[Click here to select recipient.]");
    Click(compose->recipientBox);
    picker = mailwindows::Picker();
    ASSERT_NE(picker, nullptr);
    Press(picker->addressList->rows[0]);
    Click(picker->WindowButton(HTMLBUTTON_CONFIRM));
    CGumpManager::DeletePending();
    EXPECT_EQ(mailwindows::Picker(), nullptr);
    EXPECT_EQ(TextOf(compose->recipientBox), "Guild");
    EXPECT_EQ(N(compose->headerValue[HTMLHEADER_FROM]), "acct") << "a group hears from the account";
    EXPECT_FALSE(Enabled(compose, HTMLBUTTON_SEND)) << "the body is still the prompt";
    compose->bodyBox->TakeFocus();
    compose->bodyBox->InsertText(u"Hello all");
    ASSERT_TRUE(Enabled(compose, HTMLBUTTON_SEND));
    Click(compose->WindowButton(HTMLBUTTON_SEND));
    // The subject was not filled in and goes out empty, so Send depends on the recipient and the
    // body alone. The group's id is sent as the raw character in the brackets.
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"/x\r\nTo: <Guild@mail> \"Guild\" (\2)\r\nFrom: <4660@mail.test> "
                                       "\"acct\"\r\nSubject: \r\n\r\nHello all\r\n"});
}

// The windows a mail window opens stand where its size puts them, wherever the opener stands: the
// same places as a reply's and a read window's.
TEST_F(MailWindows, OpenedWindowsTakeTheirPlacesFromTheOpenersSizeAlone)
{
    SetAddresses({{"Ann", "77"}});
    // The mailbox stands away from the origin, so a place worked out from the opener's position
    // would differ from the expected ones.
    auto* mailbox = new MailboxGump(120, 90, 480, 400);
    Click(mailbox->WindowButton(HTMLBUTTON_ADDRESS_BOOK));
    AddressBookGump* book = mailwindows::AddressBook();
    ASSERT_NE(book, nullptr);
    Click(mailbox->WindowButton(HTMLBUTTON_NEW_MESSAGE));
    ComposeMessageGump* fresh = mailwindows::Compose();
    ASSERT_NE(fresh, nullptr);
    Click(fresh->recipientBox);
    AddressPickerGump* picker = mailwindows::Picker();
    ASSERT_NE(picker, nullptr);
    // Address book and picker open at a quarter of their opener's width and height: the mailbox of
    // 480 by 400 gives 120 and 100. A new message has the fixed place 5, 5.
    const struct {
        const char* window;
        CGump* opened;
        int x, y;
    } places[] = {
        {"address book", book, 480 / 4, 400 / 4},
        {"new message", fresh, 5, 5},
        {"picker", picker, fresh->width / 4, fresh->height / 4},
    };
    for (const auto& place : places)
        EXPECT_EQ(std::make_pair(place.opened->x, place.opened->y), std::make_pair(place.x, place.y))
            << place.window;

    book->x = 60;
    Press(book->addressList->rows[0]);
    Click(book->WindowButton(HTMLBUTTON_SEND));
    ComposeMessageGump* toAnn = mailwindows::Compose();
    ASSERT_NE(toAnn, nullptr);
    EXPECT_EQ(std::make_pair(toAnn->x, toAnn->y), std::make_pair(5, 5)) << "a message from the address book";

    // The help mail that asks for editing opens at the origin with the mailbox's size.
    MessengerSendMail(true, false, false, u"help@mail", u"Help", u"", u"", u"Help Email", nullptr, false);
    // The 480 by 400 checked below is the size given to the mailbox at the start of the case; the
    // call passes no size.
    ComposeMessageGump* preset = mailwindows::Compose();
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(std::string(preset->name), "PresetComposeGump");
    EXPECT_EQ(std::make_pair(preset->x, preset->y), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(preset->width, preset->height), std::make_pair(480, 400));
}

TEST_F(MailWindows, AForwardMarksTheMessageReadEvenWhenDiscarded)
{
    SetMail({{"Bo", "News", 0, "", 41}});
    auto* mailbox = new MailboxGump(0, 0, 400, 400);
    Select(mailbox, 0, 0);
    // The body is not here yet: the window waits for the service.
    Click(mailbox->WindowButton(HTMLBUTTON_FORWARD));
    EXPECT_EQ(mailwindows::Compose(), nullptr);
    EXPECT_EQ(Lines(), std::vector<std::string>{"/r 41\r\n"});
    // The request is remembered as a pending forward made from the mailbox, so that the answer
    // with the body can open the right window.
    EXPECT_EQ(messenger::state().pendingAction, PENDING_FORWARD);
    EXPECT_TRUE(messenger::state().pendingInMailbox);
    ASSERT_TRUE(peer.SendLine(u"/r: 41\r\nFrom: x\r\n\r\nThe news.\r\n.\r\n", pump));
    // The pump has sent the queue on: the service reads the request, then the mark.
    EXPECT_TRUE(peer.ExpectLine(u"/r 41\r\n", pump)) << peer.LastError();
    // The message is marked read as soon as the forward window opens, before any mail is sent.
    EXPECT_TRUE(peer.ExpectLine(u"/j 41 1\r\n", pump)) << peer.LastError();
    ComposeMessageGump* compose = mailwindows::Compose();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(N(compose->title), "Forward Message");
    EXPECT_EQ(TextOf(compose->subjectBox), "Fwd: News");
    EXPECT_EQ(MailboxStore::Message(0)->readState, 1);
    Click(compose->WindowButton(HTMLBUTTON_CANCEL));
    EXPECT_EQ(N(BoxOf(compose)->body),
              "You have not sent this message. Are you sure you want to discard it?");
    Confirm(compose);
    EXPECT_EQ(mailwindows::Compose(), nullptr);
    EXPECT_EQ(MailboxStore::Message(0)->readState, 1);
}

TEST_F(MailWindows, TheAddressBookEditsAndDeletesOnlyPlainEntries)
{
    SetAddresses({{"Guild", "\1"}, {"Ann", "77"}});
    auto* mailbox = new MailboxGump(0, 0, 400, 400);
    Click(mailbox->WindowButton(HTMLBUTTON_ADDRESS_BOOK));
    AddressBookGump* book = mailwindows::AddressBook();
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(Enabled(book, HTMLBUTTON_SEND));
    Press(book->addressList->rows[0]);
    // Sending needs just a selected entry, while editing and deleting also need one that is not a
    // group.
    EXPECT_TRUE(Enabled(book, HTMLBUTTON_SEND));
    EXPECT_FALSE(Enabled(book, HTMLBUTTON_EDIT_DESCRIPTION)) << "a group keeps its description";
    EXPECT_FALSE(Enabled(book, HTMLBUTTON_DELETE_CARD));

    Press(book->addressList->rows[1]);
    ASSERT_TRUE(Enabled(book, HTMLBUTTON_EDIT_DESCRIPTION));
    Click(book->WindowButton(HTMLBUTTON_EDIT_DESCRIPTION));
    EXPECT_TRUE(book->OnKeyCommand(MAIL_CMD_EDIT_DESCRIPTION, u"my friend", 0));
    EXPECT_EQ(N(MailboxStore::Address(1)->idText), "my friend");
    EXPECT_EQ(TextOf(book->addressList->rows[1]->box), "Ann (my friend)");

    Click(book->WindowButton(HTMLBUTTON_DELETE_CARD));
    EXPECT_EQ(N(BoxOf(book)->body), "This will permanently delete the greeting card you gave Ann (my "
                                    "friend). Are you sure you want to do "
                                    "this?");
    Confirm(book);
    // The card delete carries the new description, so the entry's text is the one in force when
    // the command is made, not the one it had when it was selected.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"/a <4660@mail.test> <Ann@mail> \"Ann\" (my friend)\r\n",
                                                 "/v <Ann@mail> \"Ann\" (my friend)\r\n", "/s \r\n"}));
    EXPECT_EQ(MailboxStore::AddressCount(), 1);
}

// The pane keeps its selection index across the delete, as the message pane does: the entry that
// moves up into the slot is the one now selected, and the book's buttons follow it.
TEST_F(MailWindows, ADeletedGreetingCardLeavesTheNextEntrySelected)
{
    SetAddresses({{"Guild", "\1"}, {"Ann", "77"}, {"Bo", "12"}});
    auto* mailbox = new MailboxGump(0, 0, 400, 400);
    Click(mailbox->WindowButton(HTMLBUTTON_ADDRESS_BOOK));
    AddressBookGump* book = mailwindows::AddressBook();
    ASSERT_NE(book, nullptr);
    Press(book->addressList->rows[1]);
    Click(book->WindowButton(HTMLBUTTON_DELETE_CARD));
    Confirm(book);
    ASSERT_EQ(MailboxStore::AddressCount(), 2);
    EXPECT_EQ(book->addressList->selected, 1);
    ASSERT_EQ(book->addressList->rows.size(), 2u);
    EXPECT_TRUE(book->addressList->rows[1]->selected);
    EXPECT_EQ(TextOf(book->addressList->rows[1]->box), "Bo (12)");
    EXPECT_TRUE(Enabled(book, HTMLBUTTON_DELETE_CARD)) << "the card of the entry now selected";

    // Deleting the last entry leaves the selection past the end: nothing shows selected.
    Click(book->WindowButton(HTMLBUTTON_DELETE_CARD));
    Confirm(book);
    ASSERT_EQ(MailboxStore::AddressCount(), 1);
    EXPECT_FALSE(book->addressList->rows[0]->selected);
    // Index 1 names no entry when one is left, so Send goes off as it does without a selection.
    EXPECT_FALSE(Enabled(book, HTMLBUTTON_SEND));
}

TEST_F(MailWindows, OpeningTheMailboxAsksForTheListAndClosingItClosesTheRest)
{
    SetMail({{"Bo", "a", 1, "", 51}});
    LoadBody(0, "body");
    OpenMailbox();
    MailboxGump* mailbox = mailwindows::Mailbox();
    ASSERT_NE(mailbox, nullptr);
    EXPECT_EQ(mailbox->x, 120);
    EXPECT_EQ(mailbox->width, 400);
    EXPECT_EQ(services.sounds, std::vector<int>{81});
    OpenMailbox();
    EXPECT_EQ(mailwindows::Mailbox(), mailbox) << "the open mailbox comes forward";
    // The second call makes no new window but still asks for the list again, hence two equal
    // lines.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"/s \r\n", "/s \r\n"}));

    // A press on the selected message reads it, at the origin whichever place the mailbox has.
    MailboxStore::state().mailboxState = MAILBOX_RECEIVED;
    // Select rebuilds the pane, and no rows are made while a list is on its way; so the state is
    // set to received by hand first, as no service answers in this case.
    Select(mailbox, 0, 0);
    Press(mailbox->messageList->messageRows.at(0));
    ReadMessageGump* read = mailwindows::Read();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::make_pair(read->x, read->y), std::make_pair(0, 0));
    EXPECT_EQ(N(read->headerValue[HTMLHEADER_TO]), "acct");
    EXPECT_EQ(TextOf(read->bodyBox), "body");
    Click(mailbox->WindowButton(HTMLBUTTON_ADDRESS_BOOK));
    Click(mailbox->WindowButton(HTMLBUTTON_NEW_MESSAGE));
    ASSERT_NE(mailwindows::AddressBook(), nullptr);
    ASSERT_NE(mailwindows::Compose(), nullptr);

    // All four windows are open at this point. Closing the mailbox takes the other three with it,
    // and its own command is the last line in the queue.
    Click(mailbox->WindowButton(HTMLBUTTON_CLOSE));
    CGumpManager::DeletePending();
    EXPECT_EQ(mailwindows::Mailbox(), nullptr);
    EXPECT_EQ(mailwindows::Read(), nullptr);
    EXPECT_EQ(mailwindows::AddressBook(), nullptr);
    EXPECT_EQ(mailwindows::Compose(), nullptr);
    EXPECT_EQ(Lines().back(), "/y \r\n");
}

TEST_F(MailWindows, APresetMailGoesToItsFixedRecipient)
{
    MessengerSendMail(false, true, true, u"help@mail", u"Help", u"", u"", u"Help Email", nullptr, true);
    ComposeMessageGump* compose = mailwindows::Compose();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(std::string(compose->name), "PresetComposeGump");
    EXPECT_EQ(N(compose->title), "Help Email");
    // The recipient is fixed by the call, so there is no box to choose one in, and no address
    // entry has to be set up.
    EXPECT_EQ(compose->recipientBox, nullptr);
    EXPECT_EQ(N(compose->headerValue[HTMLHEADER_TO]), "Help");
    EXPECT_FALSE(Enabled(compose, HTMLBUTTON_SEND));
    compose->subjectBox->TakeFocus();
    compose->subjectBox->InsertText(u"Stuck");
    compose->bodyBox->TakeFocus();
    compose->bodyBox->InsertText(u"I am stuck.");
    ASSERT_TRUE(Enabled(compose, HTMLBUTTON_SEND));
    Click(compose->WindowButton(HTMLBUTTON_SEND));
    // The recipient comes from the address and name in the call; as no address entry stands behind
    // it, the id in the brackets is the word dummy. The sender is the account, as for a group.
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"/x\r\nTo: <help@mail> \"Help\" (dummy)\r\nFrom: <4660@mail.test> "
                                       "\"acct\"\r\nSubject: Stuck\r\n\r\nI am stuck.\r\n"});
}

TEST_F(MailWindows, EndToEndTheServiceListsTheMailThePlayerReadsAndReplies)
{
    const auto expect = [&](const std::u16string& line) {
        EXPECT_TRUE(peer.ExpectLine(line, pump)) << peer.LastError();
    };
    OpenMailbox();
    MailboxGump* mailbox = mailwindows::Mailbox();
    ASSERT_NE(mailbox, nullptr);
    // The mailbox and, later, the read window are moved off their opening places so that the
    // checks of x and y would catch a window placed relative to its opener.
    mailbox->x = 30;
    mailbox->y = 40;
    expect(u"/s \r\n");
    // The first answer gives Bo's address, which the reply at the end needs for its recipient and
    // for Send to be on; the second lists his message.
    ASSERT_TRUE(peer.SendLine(u"/b: <bo@mail> \"Bo\" (7)\r\n.\r\n", pump));
    ASSERT_TRUE(peer.SendLine(u"/s: 21\r\nTo: \"\" <> ()\r\nFrom: \"Bo\" <bo@mail> (7)\r\n"
                              u"Date: Wed, Jan 15 10:00:00 2003 UT\r\nSubject: Plans\r\n",
                              pump));
    EXPECT_EQ(services.notices, std::vector<std::u16string>{u"You have a new message."});
    MessageListBox& pane = *mailbox->messageList;
    ASSERT_EQ(pane.groupsBefore.size(), 1u);
    EXPECT_EQ(TextOf(pane.groupsBefore[0]->box), "1 Message from Bo");

    // The group opens on the first press; the second press on its message reads it.
    Press(pane.groupsBefore[0]);
    CGumpManager::DeletePending();
    ASSERT_EQ(pane.messageRows.size(), 1u);
    // The body has not come yet, so the press sends a request, and the read window is there once
    // the answer has arrived.
    Press(pane.messageRows[0]);
    expect(u"/r 21\r\n");
    ASSERT_TRUE(peer.SendLine(u"/r: 21\r\nFrom: \"Bo\" <bo@mail> (7)\r\n\r\nMeet at noon\r\n.\r\n", pump));
    ReadMessageGump* read = mailwindows::Read();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(TextOf(read->bodyBox), "Meet at noon");
    EXPECT_EQ(std::make_pair(read->x, read->y), std::make_pair(0, 0)) << "wherever the mailbox stands";
    expect(u"/j 21 1\r\n");

    read->x = 50;
    Click(read->WindowButton(HTMLBUTTON_REPLY));
    ComposeMessageGump* compose = mailwindows::Compose();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(std::make_pair(compose->x, compose->y), std::make_pair(5, 5))
        << "wherever the read window stands";
    compose->bodyBox->TakeFocus();
    compose->bodyBox->InsertText(u"See you.");
    // Switching the quote off keeps the typed text and leaves the words of the original message
    // out of the mail.
    Click(compose->WindowButton(HTMLBUTTON_TOGGLE));
    ASSERT_TRUE(Enabled(compose, HTMLBUTTON_SEND));
    Click(compose->WindowButton(HTMLBUTTON_SEND));
    // The reply sends the read mark a second time, though reading the message has already sent it.
    expect(u"/j 21 1\r\n");
    expect(u"/x\r\nTo: <bo@mail> \"Bo\" (7)\r\nFrom: <4660@mail.test> \"Anna of Testshard\"\r\n"
           u"Subject: Re: Plans\r\n\r\nSee you.\r\n");
}

} // namespace
