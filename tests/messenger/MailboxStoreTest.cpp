// The mail formats: dates, address parts, message lists, bodies and address lists, with the
// tables' sort rules and limits.
#include "MessengerTestSupport.h"

#include <cstdlib>

using namespace messengertest;

namespace {

// Dates are read as universal time; the tests fix the zone so the calendar fields are exact.
class FixedZone {
public:
    // Sets the process-wide TZ variable for the life of the object and remembers what was there,
    // so a case that declares one at its top gets the old zone back on any exit from its scope.
    FixedZone()
    {
        // The value is copied into a string before setenv runs, because the pointer from getenv
        // may no longer be good once the environment changes.
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv("TZ", "UTC", 1);
        // The C library caches the zone, so a new TZ is certain to take effect after tzset; the
        // destructor calls it again for the same reason.
        tzset();
    }
    ~FixedZone()
    {
        // A variable that was unset before is removed again rather than left as an empty string,
        // which the library would read as a setting.
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Tells an unset TZ from one set to an empty string; m_old is empty in both cases.
    bool m_had = false;
    std::string m_old;
};

// Runs a table of date texts through the parser and compares the fields after the shift to
// universal time. 10:00 EST is five hours behind, so it gives 15:00, and +0130 is ahead, so 10:00
// becomes 8:30. The weekday is not held against the date: 2 July 2003 was a Wednesday, yet the row
// saying Mon parses.
TEST(ParseMailDate, ZonesMonthsAndFormats)
{
    FixedZone zone;
    struct Case {
        // Expected return value: 0 for a parsed date, -1 when there is nothing to read (null,
        // empty or blank text), -2 when the text is there but a part of it is malformed or
        // unknown.
        const char* text;
        int result;
        // The month counts from 0 as in std::tm. The PST row shows a carry through all fields: 31
        // December 23:00 plus eight hours is 1 January 7:00, so mon is 0 and mday is 1.
        int mon, mday, hour, minute;
    } cases[] = {
        {"Wed, Jan 15 10:00:00 2003 EST", 0, 0, 15, 15, 0},
        {"Wed, jAN 15 10:00:00 2003 EST", 0, 0, 15, 15, 0},
        {"   Wed, Jan 15 10:00:00 2003 EDT", 0, 0, 15, 14, 0},
        {"Wed, Jan 15 10:00:00 2003", 0, 0, 15, 10, 0},
        {"Wed, Jan 15 10:00:00 2003 +0130", 0, 0, 15, 8, 30},
        {"Wed, Jan 15 10:00:00 2003 -0130", 0, 0, 15, 11, 30},
        {"Wed, Jan 15 10:00:00 2003 +01a0", -2, 0, 0, 0, 0},
        {"Wed, Xyz 15 10:00:00 2003 EST", -2, 0, 0, 0, 0},
        {"Sat, Dec 31 23:00:00 2005 PST", 0, 0, 1, 7, 0},
        {"Mon, Jun 02 12:00:00 2003 GMT", 0, 5, 2, 12, 0},
        {"Mon, Jul 02 12:00:00 2003 Z", 0, 6, 2, 12, 0},
        {"Mon, Jul 02 12:00:00 2003 J", -2, 0, 0, 0, 0},
        {"Mon, Mar 02 12:00:00 2003 UT", 0, 2, 2, 12, 0},
        {"Mon, May 02 12:00:00 2003 CST", 0, 4, 2, 18, 0},
        {"Mon, Apr 02 12:00:00 2003 MDT", 0, 3, 2, 18, 0},
        // The zone's first letter is read in either case, its second only as a capital S.
        {"Wed, Jan 15 10:00:00 2003 eST", 0, 0, 15, 15, 0},
        {"Wed, Jan 15 10:00:00 2003 Est", 0, 0, 15, 14, 0},
        {"Wed, Jan 15 10:00:00 2003 pst", 0, 0, 15, 17, 0},
        {"Mon, Aug 02 12:00:00 2003 XST", -2, 0, 0, 0, 0},
        {"Mon, Aug 02 12:00:00 2003 ABCDEFGH", -2, 0, 0, 0, 0},
        {"Mon, Aug 02 12:00", -2, 0, 0, 0, 0},
        {"", -1, 0, 0, 0, 0},
        {"    ", -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so a field the parser fails to set cannot pass on a value left by
        // the row before.
        std::tm tm{};
        EXPECT_EQ(ParseMailDate(&tm, c.text), c.result) << c.text;
        // After a failure the fields carry no promise, so the zeros in those rows are fillers and
        // are not compared.
        if (c.result != 0)
            continue;
        EXPECT_EQ(tm.tm_mon, c.mon) << c.text;
        EXPECT_EQ(tm.tm_mday, c.mday) << c.text;
        EXPECT_EQ(tm.tm_hour, c.hour) << c.text;
        EXPECT_EQ(tm.tm_min, c.minute) << c.text;
    }
    std::tm tm{};
    EXPECT_EQ(ParseMailDate(nullptr, "Wed, Jan 15 10:00:00 2003"), -1);
    EXPECT_EQ(ParseMailDate(&tm, nullptr), -1);
}

// The opening character picks its own closing partner, and the quote closes itself. The search for
// the opening and the copy both stop at a line end, and a missing closing character yields the
// rest of the line. Capacity includes room for a terminator: with 4, "abcdef" comes back as "abc".
TEST(ExtractDelimited, PairsLineEndsAndCapacity)
{
    struct Case {
        const char* line;
        char16_t open;
        int capacity;
        const char* expected;
    } cases[] = {
        {"\"Anna Smith\" <12@mail> (7)", u'"', 256, "Anna Smith"},
        {"\"Anna Smith\" <12@mail> (7)", u'<', 256, "12@mail"},
        {"\"Anna Smith\" <12@mail> (7)", u'(', 256, "7"},
        {"x {brace} [square]", u'{', 256, "brace"},
        {"x {brace} [square]", u'[', 256, "square"},
        {"no opening here", u'<', 256, ""},
        {"line\r\n<after the end>", u'<', 256, ""},
        {"<cut at the line\rrest>", u'<', 256, "cut at the line"},
        {"<unclosed", u'<', 256, "unclosed"},
        {"<abcdef>", u'<', 4, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(N(ExtractDelimited(U(c.line), c.open, c.capacity)), c.expected) << c.line;
}

class MailboxStoreTest : public MessengerFixture {
protected:
    // The zone is set after the base set-up and before a case parses anything, since the stored
    // date texts and sort keys are derived from the parsed time.
    void SetUp() override
    {
        MessengerFixture::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // Builds one record of a message list: the id alone on a line, then the header lines. The
    // addresses are made from the names, so "a" gives a@mail. An empty date or a null read leaves
    // that line out altogether, which is how the cases test absent headers.
    static std::string Block(int id, const std::string& to, const std::string& from, const std::string& date,
                             const std::string& subject = "Hello", const char* read = nullptr)
    {
        std::string b = std::to_string(id) + "\r\n";
        b += "To: \"" + to + "\" <" + to + "@mail> (1)\r\n";
        b += "From: \"" + from + "\" <" + from + "@mail> (2)\r\n";
        if (!date.empty())
            b += "Date: " + date + "\r\n";
        b += "Subject: " + subject + "\r\n";
        if (read)
            b += std::string("Read: ") + read + "\r\n";
        return b;
    }

    // Gives the table in stored order as "recipient/id", such as "a/4", so one comparison checks
    // both the sorting and which messages survived. The lock is held for the whole walk so count
    // and entries belong together.
    static std::vector<std::string> ToNames()
    {
        MailboxLock lock;
        std::vector<std::string> out;
        for (int i = 0; i < MailboxStore::MessageCount(); ++i)
            out.push_back(N(MailboxStore::Message(i)->toName) + "/" +
                          std::to_string(MailboxStore::Message(i)->messageId));
        return out;
    }
};

// Recipient a comes before b although b arrived first, and within a the oldest date leads: 5, 16
// and 17 January give ids 4, 3 and 2.
TEST_F(MailboxStoreTest, ListSortsByRecipientThenAgeAndReadsEveryHeader)
{
    MailboxStore::ParseMessageList(U(Block(1, "b", "x", "Wed, Jan 15 10:00:00 2003 UT") +
                                     Block(2, "a", "x", "Fri, Jan 17 10:00:00 2003 UT", "Later", "1") +
                                     Block(3, "a", "y", "Thu, Jan 16 10:00:00 2003 UT") +
                                     Block(4, "a", "z", "Sun, Jan 05 09:00:00 2003 UT")));
    EXPECT_EQ(ToNames(), (std::vector<std::string>{"a/4", "a/3", "a/2", "b/1"}));
    // Index 2 is the position after sorting, which holds id 2, the one block with its own subject
    // and a Read line.
    const MessageHeader& later = *MailboxStore::Message(2);
    EXPECT_EQ(N(later.fromName), "x");
    EXPECT_EQ(N(later.fromAddress), "x@mail");
    EXPECT_EQ(N(later.toAddress), "a@mail");
    EXPECT_EQ(N(later.subject), "Later");
    EXPECT_EQ(N(later.dateText), "1/17/03");
    EXPECT_EQ(later.readState, 1);
    EXPECT_FALSE(later.bodyLoaded);
    EXPECT_EQ(N(MailboxStore::Message(0)->dateText), "1/5/03");
    // The three blocks without a Read line count as unread.
    EXPECT_EQ(MailboxStore::CountUnread(), 3);
    EXPECT_GT(services.relayouts, 0) << "the mailbox pane is rebuilt after a list";
}

TEST_F(MailboxStoreTest, UnusableDatesGiveEmptyTextAndKeyZero)
{
    // All three share one recipient, so the time key alone decides their order. A missing Date
    // line and an unparsable one are treated alike, and neither keeps the message out of the
    // table.
    MailboxStore::ParseMessageList(U(Block(1, "a", "x", "Wed, Jan 15 10:00:00 2003 UT") +
                                     Block(2, "a", "x", "") + Block(3, "a", "x", "garbage")));
    ASSERT_EQ(MailboxStore::MessageCount(), 3);
    // The key of a 2003 date has wrapped below 0 in its 32-bit sum; an equal key goes after the
    // stored one.
    EXPECT_EQ(ToNames(), (std::vector<std::string>{"a/1", "a/2", "a/3"}));
    EXPECT_EQ(MailboxStore::Message(1)->timeKey, 0);
    EXPECT_TRUE(MailboxStore::Message(1)->dateText.empty());
    EXPECT_TRUE(MailboxStore::Message(2)->dateText.empty());
}

// A notice is known by its sender together with its subject; the subject matches in either case,
// and text after either part does no harm.
TEST_F(MailboxStoreTest, NewAddressNoticeIsDroppedAndAsksForTheAddressBook)
{
    MailboxStore::ParseMessageList(U("5\r\nFrom: \"0\"<0@0>(0) extra\r\nSubject: new_address 12\r\n" +
                                     Block(6, "a", "x", "Wed, Jan 15 10:00:00 2003 UT") +
                                     "7\r\nFrom: \"0\"<0@0>(0)\r\nSubject: NEW_ADDRESS\r\n"));
    EXPECT_EQ(ToNames(), (std::vector<std::string>{"a/6"}));
    // One /o line goes out per notice with its id, but two notices lead to a single /b request,
    // queued after the whole list is read.
    EXPECT_EQ(Queued(), (std::vector<std::u16string>{u"/o 5\r\n", u"/o 7\r\n", u"/b \r\n"}));
}

TEST_F(MailboxStoreTest, ANoticeSenderWithAnotherSubjectIsAnOrdinaryMessage)
{
    MailboxStore::ParseMessageList(U("5\r\nFrom: \"0\"<0@0>(0)\r\nSubject: Welcome\r\n"));
    EXPECT_EQ(MailboxStore::MessageCount(), 1);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(MailboxStoreTest, AFullTableDropsTheRestOfTheList)
{
    std::string list;
    for (int i = 1; i <= 2100; ++i) {
        char to[8];
        // 7919 shares no factor with 2100, so the products visit each of 0 to 2099 once in
        // scattered order: 1619, then 1138. Four padded digits make text order equal number order.
        std::snprintf(to, sizeof to, "%04d", (i * 7919) % 2100);
        list += Block(i, to, "x", "Wed, Jan 15 10:00:00 2003 UT");
    }
    MailboxStore::ParseMessageList(U(list));
    ASSERT_EQ(MailboxStore::MessageCount(), MailboxStore::MAX_RECORDS);
    MailboxLock lock;
    for (int i = 1; i < MailboxStore::MessageCount(); ++i)
        ASSERT_LE(MailboxStore::Message(i - 1)->toName, MailboxStore::Message(i)->toName);
    // Ids were given in order of arrival, so a larger id here would mean a late message had pushed
    // out an earlier one.
    for (int i = 0; i < MailboxStore::MessageCount(); ++i)
        ASSERT_LE(MailboxStore::Message(i)->messageId, MailboxStore::MAX_RECORDS)
            << "only the first 1999 are kept";
}

// The first line of the payload names the message, and the result is its index in the table or -1.
// The body starts after the first blank line, and a closing dot line is removed with the line
// break before it.
TEST_F(MailboxStoreTest, BodiesAreStoredByIdWithoutTheirTrailer)
{
    MailboxStore::ParseMessageList(U(Block(7, "a", "x", "") + Block(8, "b", "x", "")));
    struct Case {
        const char* payload;
        int index;
        const char* body;
    } cases[] = {
        {"7\r\nFrom: x\r\n\r\nLine one\r\nLine two\r\n.\r\n", 0, "Line one\r\nLine two"},
        {"8\r\nFrom: x\r\n\r\nNo trailer\r\n", 1, "No trailer\r\n"},
        {"8\r\nFrom: x\r\nno blank line", 1, ""},
        {"9\r\n\r\nUnknown id", -1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MailboxStore::StoreMessageBody(U(c.payload)), c.index) << c.payload;
        if (c.index >= 0) {
            EXPECT_TRUE(MailboxStore::Message(c.index)->bodyLoaded);
            EXPECT_EQ(N(MailboxStore::Message(c.index)->body), c.body);
        }
    }
    // An unknown id is ignored quietly, unlike a dead message, which queues a new list request.
    EXPECT_TRUE(Queued().empty());
}

// The word dead in place of headers means the listed entry is stale. The header stays unloaded and
// the mailbox goes back to waiting until the requested list arrives.
TEST_F(MailboxStoreTest, ADeadMessageStoresNothingAndAsksForTheListAgain)
{
    MailboxStore::ParseMessageList(U(Block(7, "a", "x", "")));
    EXPECT_EQ(MailboxStore::StoreMessageBody(u"7\r\ndead\r\n"), -1);
    EXPECT_FALSE(MailboxStore::Message(0)->bodyLoaded);
    EXPECT_EQ(Queued(), (std::vector<std::u16string>{u"/s \r\n"}));
    EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_WAITING);
}

TEST_F(MailboxStoreTest, DeletesAndResets)
{
    MailboxStore::ParseMessageList(
        U(Block(1, "a", "x", "") + Block(2, "b", "x", "") + Block(3, "c", "x", "")));
    // Indexes one past the end and below zero change nothing. The result is 3 even for the call
    // that leaves two entries, so it must not be taken as the new count.
    EXPECT_EQ(MailboxStore::DeleteMessage(3), 3);
    EXPECT_EQ(MailboxStore::DeleteMessage(-1), 3);
    EXPECT_EQ(MailboxStore::DeleteMessage(1), 3);
    EXPECT_EQ(ToNames(), (std::vector<std::string>{"a/1", "c/3"}));
    MailboxStore::ResetMessageList();
    EXPECT_EQ(MailboxStore::MessageCount(), 0);
    EXPECT_EQ(MailboxStore::state().mailboxState, MAILBOX_PROCESSING);
    EXPECT_EQ(MailboxStore::Message(0), nullptr);
}

TEST_F(MailboxStoreTest, AddressBookPutsGroupsFirstAndStopsAtTheDot)
{
    // A control character at the start of the bracketed id marks a group. The literal is split
    // after \x03 because a hex escape takes in following hex digits and would swallow the 1. One
    // line ends in a bare \n, which is accepted too.
    MailboxStore::ParseAddressList(u"<b@m> \"Bob\" (2)\r\n"
                                   u"<a@m> \"Ann\" (77)\r\n"
                                   u"<g@m> \"Zed group\" (\x03"
                                   u"1)\n"
                                   u"<a2@m> \"Ann\" (12)\r\n"
                                   u"<h@m> \"Alpha group\" (\x01)\r\n"
                                   u".\r\n"
                                   u"<late@m> \"After the dot\" (1)\r\n");
    std::vector<std::string> names;
    for (int i = 0; i < MailboxStore::AddressCount(); ++i)
        names.push_back(N(MailboxStore::Address(i)->name) + "/" + N(MailboxStore::Address(i)->address));
    // Groups lead in name order, then the people; of the two Anns, the one with id 12 precedes the
    // one with 77.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha group/h@m", "Zed group/g@m", "Ann/a2@m", "Ann/a@m",
                                               "Bob/b@m"}));
    EXPECT_TRUE(MailboxStore::Address(0)->group);
    EXPECT_FALSE(MailboxStore::Address(2)->group);
    MailboxStore::DeleteAddress(0);
    // Index 9 lies past the end and is ignored, so five entries become four.
    MailboxStore::DeleteAddress(9);
    EXPECT_EQ(MailboxStore::AddressCount(), 4);
    MailboxStore::ResetAddressList();
    EXPECT_EQ(MailboxStore::AddressCount(), 0);
}

// Overlong names and subjects are shortened to the field limit and the message is kept, even with
// no From or Date line.
TEST_F(MailboxStoreTest, LongFieldsAreCut)
{
    const std::string longName(400, 'n');
    MailboxStore::ParseMessageList(
        U("1\r\nTo: \"" + longName + "\" <x>\r\nSubject: " + std::string(300, 's') + "\r\n"));
    ASSERT_EQ(MailboxStore::MessageCount(), 1);
    EXPECT_EQ(MailboxStore::Message(0)->toName.size(), static_cast<size_t>(MAIL_FIELD_UNITS));
    EXPECT_EQ(MailboxStore::Message(0)->subject.size(), static_cast<size_t>(MAIL_FIELD_UNITS));
}

} // namespace
