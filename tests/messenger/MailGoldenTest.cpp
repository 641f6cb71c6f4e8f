// The mail windows on the desktop, each compared with its golden image: the mailbox with a group
// open and a message selected, a reply being written, and a message being read.
#include "GoldenDesktop.h"
#include "MailWindowsTestSupport.h"

#include "messenger/MailWindows.h"
#include "messenger/MessageListBox.h"

using namespace mailtest;

namespace {

class MailGolden : public MailFixture {
protected:
    void SetUp() override
    {
        MailFixture::SetUp();
        SetMail({{"Bo", "Market day", 1, "", 11},
                 {"Bo", "Your order", 0, "", 12},
                 {"Bo", "Thanks!", 1, "", 13},
                 {"Cy", "Lost & found <b>", 0, "", 14},
                 {"Di", "Meeting", 1, "Guild", 15},
                 {"Ed", "Notes", 1, "Guild", 16}});
        {
            MailboxLock lock;
            MessageHeader& order = *MailboxStore::Message(1);
            order.bodyLoaded = true;
            order.body = u"Hello <B>Anna</B>,<BR>your order is ready at the <I>market</I>.<BR><BR>Bo";
        }
        SetAddresses({{"Bo", "trader"}});
    }
    void Expect(const char* name)
    {
        EXPECT_TRUE(DesktopMatchesGolden(
            shell, [&] { drawFrame(); }, name));
    }
};

TEST_F(MailGolden, TheMailboxWithAGroupOpen)
{
    auto* mailbox = new MailboxGump(20, 20, 560, 400);
    mailbox->messageList->selFirst = mailbox->messageList->selLast = 1;
    mailbox->messageList->Rebuild();
    Expect("mailbox_555");
}

TEST_F(MailGolden, AReplyBeingWritten)
{
    new ComposeMessageGump(nullptr, 40, 30, 520, 400, -1, 1, -1);
    Expect("compose_555");
}

TEST_F(MailGolden, AMessageBeingRead)
{
    new ReadMessageGump(nullptr, 60, 40, 480, 360, 1);
    Expect("read_555");
}

} // namespace
