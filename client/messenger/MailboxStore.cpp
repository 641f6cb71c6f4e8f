/*
 * Keeps the messages and addresses the service sends, in sorted order, and parses the text they
 * come in. A message list passes through ParseMessageList and ParseMessageHeader, which store
 * headers without bodies; StoreMessageBody fills in a body when it arrives. Addresses pass through
 * ParseAddressList and ParseAddressLine. Message, Address and the two count methods take no lock
 * themselves, so a caller holds MailboxLock around them and for as long as it uses a returned
 * pointer. Indexes shift with each insert or delete, while a message keeps its id.
 */
#include "messenger/MailboxStore.h"

#include "core/UnicodeUtils.h"
#include "messenger/Messenger.h"

#include <cctype>
#include <cstdio>
#include <cstring>

MailboxStore::State& MailboxStore::state()
{
    static State s;
    return s;
}

namespace {

bool IsLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// Whether `text` holds `prefix` at `pos`, A-Z folded.
bool StartsWithI(const std::u16string& text, size_t pos, std::u16string_view prefix)
{
    // The subtraction is unsigned and wraps to a huge number when pos lies past the end; the
    // second test catches that case before the loop reads anything.
    if (text.size() - pos < prefix.size() || pos > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (UnicodeToLowerChar(text[pos + i]) != UnicodeToLowerChar(prefix[i]))
            return false;
    return true;
}

// The decimal number at `pos`: '-' flips the sign and '+' is passed over anywhere in the run;
// any other unit ends it.
int32_t LeadingNumber(const std::u16string& text, size_t pos)
{
    return pos < text.size() ? UnicodeAtoi(text.c_str() + pos) : 0;
}

size_t LineEnd(const std::u16string& text, size_t pos)
{
    while (pos < text.size() && !IsLineEnd(text[pos]))
        ++pos;
    return pos;
}

// After a line: one CR or LF, then one more when present.
size_t SkipLineBreak(const std::u16string& text, size_t pos)
{
    // The limit of two keeps a blank line after CR LF in place: of CR LF CR LF only the first pair
    // is passed.
    for (int i = 0; i < 2 && pos < text.size() && IsLineEnd(text[pos]); ++i)
        ++pos;
    return pos;
}

std::u16string Cut(std::u16string text, size_t units)
{
    if (text.size() > units)
        text.resize(units);
    return text;
}

std::u16string WidenAscii(const char* text)
{
    std::u16string out;
    for (; *text; ++text)
        out.push_back(static_cast<unsigned char>(*text));
    return out;
}

void ReadAddress(const std::u16string& value, std::u16string& name, std::u16string& address)
{
    // One is added because ExtractDelimited counts a closing place in its capacity and keeps one
    // unit fewer.
    name = ExtractDelimited(value, u'"', MAIL_FIELD_UNITS + 1);
    address = ExtractDelimited(value, u'<', MAIL_FIELD_UNITS + 1);
    // The id part is carried on the line but the header has no field for it.
    (void)ExtractDelimited(value, u'(', MAIL_FIELD_UNITS + 1);
}

// The date text and sort key of a raw "Date:" value; an unusable date gives empty text and 0.
void ReadDate(const std::u16string& raw, MessageHeader& header)
{
    std::string narrow;
    for (char16_t c : raw)
        if (c < 128)
            narrow.push_back(static_cast<char>(c));
    tzset();
    std::tm tm{};
    if (ParseMailDate(&tm, narrow.c_str()) != 0)
        return;
    char text[48];
    // The month is counted from 0 and the year from 1900: 5 March 2004 is month 2 and year 104,
    // giving "3/5/04". Adding 100 before the second remainder keeps years before 1900 from
    // printing a minus sign.
    std::snprintf(text, sizeof text, "%d/%d/%02d", tm.tm_mon + 1, tm.tm_mday,
                  ((tm.tm_year % 100) + 100) % 100);
    header.dateText = WidenAscii(text);
    // The key keeps the wrap of its 32-bit sum, which every stored key shares.
    uint32_t key = static_cast<uint32_t>(tm.tm_year) * 365u + static_cast<uint32_t>(tm.tm_yday);
    key = ((key * 24u + static_cast<uint32_t>(tm.tm_hour)) * 60u + static_cast<uint32_t>(tm.tm_min)) * 60u +
          static_cast<uint32_t>(tm.tm_sec);
    header.timeKey = static_cast<int32_t>(key);
}

int Compare(const std::u16string& a, const std::u16string& b)
{
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

constexpr std::u16string_view NEW_ADDRESS_SENDER = u"\"0\"<0@0>(0)";

} // namespace

// Returns the text between the first `open` on the line and its partner: for '(' the text "Guild
// (12)" gives "12". A quote closes itself. A missing closer takes the rest of the line, and a
// missing opener gives empty text. At most capacity - 1 units are kept.
std::u16string ExtractDelimited(const std::u16string& line, char16_t open, int capacity)
{
    std::u16string out;
    size_t pos = 0;
    while (pos < line.size() && line[pos] != open && !IsLineEnd(line[pos]))
        ++pos;
    if (pos >= line.size() || line[pos] != open || capacity <= 1)
        return out;
    const char16_t close = open == u'('   ? u')'
                           : open == u'<' ? u'>'
                           : open == u'{' ? u'}'
                           : open == u'[' ? u']'
                                          : open;
    for (++pos; pos < line.size() && out.size() < static_cast<size_t>(capacity - 1); ++pos) {
        const char16_t c = line[pos];
        if (c == close || IsLineEnd(c))
            break;
        out.push_back(c);
    }
    return out;
}

// Reads weekday, month, day, time, year and an optional zone, and gives the time moved to offset
// zero. It returns 0 on success, -1 for no text, -2 for a form it does not know, and -3 or -4 when
// the time conversion fails. The result is written only on success.
int ParseMailDate(std::tm* out, const char* text)
{
    if (!out || !text)
        return -1;
    // Needed because the %4c that follows does not skip blanks, and a leading one would shift each
    // later field.
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (!*text)
        return -1;
    // The zeroed extra byte ends the weekday and month, since %4c and %3c write no terminator.
    char weekday[5] = {}, month[4] = {}, zone[32] = {};
    int day = 0, hour = 0, minute = 0, second = 0, year = 0;
    const int fields = std::sscanf(text, "%4c %3c %d %d:%d:%d %d %31s", weekday, month, &day, &hour, &minute,
                                   &second, &year, zone);
    if (fields < 7)
        return -2;
    // A date without a zone counts as universal time: two letters leave the offset at 0 below.
    if (fields == 7)
        std::strcpy(zone, "UT");
    const auto up = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    int mon;
    // Only as many letters are looked at as it takes to tell the months apart: under J, a second
    // letter A means January, and otherwise a third letter N means June and anything else July.
    // The other letters are not checked.
    switch (up(month[0])) {
    case 'A':
        mon = up(month[1]) == 'P' ? 3 : 7;
        break;
    case 'D':
        mon = 11;
        break;
    case 'F':
        mon = 1;
        break;
    case 'J':
        mon = up(month[1]) == 'A' ? 0 : up(month[2]) == 'N' ? 5 : 6;
        break;
    case 'M':
        mon = up(month[2]) == 'R' ? 2 : 4;
        break;
    case 'N':
        mon = 10;
        break;
    case 'O':
        mon = 9;
        break;
    case 'S':
        mon = 8;
        break;
    default:
        return -2;
    }
    int offset = 0;
    switch (std::strlen(zone)) {
    case 1:
        // A single letter other than J is accepted with offset 0, whichever letter it is.
        if (!std::isalpha(static_cast<unsigned char>(zone[0])) || up(zone[0]) == 'J')
            return -2;
        break;
    case 2:
        break;
    case 3: {
        // Only the first letter is read without letter case; a lower-case "s" names daylight time.
        const bool standard = zone[1] == 'S';
        switch (up(zone[0])) {
        case 'C':
            offset = standard ? -360 : -300;
            break;
        case 'E':
            offset = standard ? -300 : -240;
            break;
        case 'G':
            break;
        case 'M':
            offset = standard ? -420 : -360;
            break;
        case 'P':
            offset = standard ? -480 : -420;
            break;
        default:
            return -2;
        }
        break;
    }
    case 5:
        for (int i = 1; i < 5; ++i)
            if (!std::isdigit(static_cast<unsigned char>(zone[i])))
                return -2;
        // Offsets are in minutes: "-0530" gives 5 * 60 + 30 = 330 and then -330. A first character
        // other than '-' leaves the value positive.
        offset = ((zone[1] - '0') * 10 + (zone[2] - '0')) * 60 + (zone[3] - '0') * 10 + (zone[4] - '0');
        if (zone[0] == '-')
            offset = -offset;
        break;
    default:
        return -2;
    }
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = 0;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        return -3;
    // Local time minus its offset is universal time, and an offset of -300 therefore adds five
    // hours: 10:20 with "-0500" comes out as 15:20 where the computer's own zone has no daylight
    // time. The second conversion also fills in the day of the year, which ReadDate needs for its
    // key.
    const std::time_t shifted = t - static_cast<std::time_t>(offset) * 60;
    std::tm back{};
    if (!localtime_r(&shifted, &back))
        return -4;
    *out = back;
    return 0;
}

// Each message is a line with its id followed by header lines. Nothing here looks for an id
// already stored, so a list parsed twice adds its messages twice unless ResetMessageList comes
// between.
void MailboxStore::ParseMessageList(const std::u16string& text)
{
    State& s = state();
    s.newAddress = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const int32_t id = LeadingNumber(text, pos);
        const size_t lf = text.find(u'\n', pos);
        if (lf == std::u16string::npos)
            break;
        pos = lf + 1;
        // A line whose number is not above 0 starts no message and is passed over.
        // ParseMessageHeader returns the start of the next id line, where the loop goes on.
        if (id > 0)
            pos = ParseMessageHeader(text, pos, id);
    }
    // Asked for once after the loop, however many notices the list held.
    if (s.newAddress)
        MessengerSendText(MSG_CMD_ADDRESS_BOOK, "");
    messenger::Services().relayoutMailWindows();
}

size_t MailboxStore::ParseMessageHeader(const std::u16string& text, size_t pos, int32_t messageId)
{
    State& s = state();
    // A full store returns the end of the text, which also ends the caller's loop, so the
    // remaining messages are dropped.
    if (s.messages.size() + 1 >= MAX_RECORDS + 1)
        return text.size();
    auto header = std::make_unique<MessageHeader>();
    header->messageId = messageId;
    std::u16string rawDate;
    bool newAddressNotice = false;
    while (pos < text.size()) {
        const size_t end = LineEnd(text, pos);
        const auto value = [&](size_t prefix) { return text.substr(pos + prefix, end - pos - prefix); };
        if (StartsWithI(text, pos, u"To: ")) {
            ReadAddress(value(4), header->toName, header->toAddress);
        } else if (StartsWithI(text, pos, u"From: ")) {
            ReadAddress(value(6), header->fromName, header->fromAddress);
            newAddressNotice = StartsWithI(text, pos + 6, NEW_ADDRESS_SENDER);
        } else if (StartsWithI(text, pos, u"Date: ")) {
            rawDate = Cut(value(6), MAIL_FIELD_UNITS);
        } else if (StartsWithI(text, pos, u"Subject: ")) {
            header->subject = Cut(value(9), MAIL_FIELD_UNITS);
        } else if (StartsWithI(text, pos, u"Read: ")) {
            // The unit after the blank, as a digit; a bare "Read: " leaves the message unread.
            header->readState = end > pos + 6 ? static_cast<int32_t>(text[pos + 6]) - u'0' : 0;
        } else if (LeadingNumber(text, pos) > 0) {
            break; // the next message's id line
        }
        pos = SkipLineBreak(text, end);
    }
    // Both the sender and the subject must fit. Such a notice is not mail to be shown: it is
    // deleted at the service, never stored, and leaves only the flag that makes ParseMessageList
    // fetch the address book.
    if (newAddressNotice && StartsWithI(header->subject, 0, u"NEW_ADDRESS")) {
        s.newAddress = true;
        MessengerSendText(MSG_CMD_DELETE_MESSAGE, std::to_string(messageId));
        return pos;
    }
    ReadDate(rawDate, *header);
    MailboxLock lock;
    // Messages are ordered by recipient name and then by rising time key. Equal ones go behind
    // those already there: among keys 10, 20 and 30 a new 20 lands at index 2.
    size_t slot = 0;
    while (slot < s.messages.size()) {
        const MessageHeader& h = *s.messages[slot];
        const int c = Compare(h.toName, header->toName);
        if (c > 0 || (c == 0 && h.timeKey > header->timeKey))
            break;
        ++slot;
    }
    s.messages.insert(s.messages.begin() + static_cast<std::ptrdiff_t>(slot), std::move(header));
    return pos;
}

// Returns the message's index, or -1 when its id is unknown or the service reports it dead; in the
// dead case the list is asked for again.
int MailboxStore::StoreMessageBody(const std::u16string& text)
{
    State& s = state();
    const int32_t id = LeadingNumber(text, 0);
    int index = -1;
    {
        MailboxLock lock;
        for (size_t i = 0; i < s.messages.size(); ++i)
            if (s.messages[i]->messageId == id) {
                index = static_cast<int>(i);
                break;
            }
    }
    if (index < 0)
        return -1;
    const size_t crlf = text.find(u"\r\n");
    if (crlf != std::u16string::npos && StartsWithI(text, crlf, u"\r\nDEAD\r\n")) {
        MessengerSendText(MSG_CMD_LIST, "");
        return -1;
    }
    std::u16string body;
    if (crlf != std::u16string::npos) {
        // The search starts at the line break after the id, so a blank line right there is found
        // too. The body begins behind the four units of that break.
        const size_t blank = text.find(u"\r\n\r\n", crlf);
        if (blank != std::u16string::npos)
            body = text.substr(blank + 4);
    }
    // The closing dot line belongs to the transfer, not the mail: "Hello" CR LF dot CR LF is
    // stored as "Hello".
    constexpr std::u16string_view TRAILER = u"\r\n.\r\n";
    if (body.size() >= TRAILER.size() &&
        std::u16string_view(body).substr(body.size() - TRAILER.size()) == TRAILER)
        body.resize(body.size() - TRAILER.size());
    MailboxLock lock;
    MessageHeader& header = *s.messages[static_cast<size_t>(index)];
    // Set even when the text had no blank line and the body is empty, so the message is not
    // requested a second time.
    header.bodyLoaded = true;
    header.body = std::move(body);
    return index;
}

// Returns the count from before the delete, also when the index is out of range and nothing is
// removed.
int MailboxStore::DeleteMessage(int index)
{
    State& s = state();
    const int count = static_cast<int>(s.messages.size());
    if (index < 0 || index >= count)
        return count;
    MailboxLock lock;
    s.messages.erase(s.messages.begin() + index);
    return count;
}

void MailboxStore::DeleteAllMessages()
{
    MailboxLock lock;
    state().messages.clear();
}

int MailboxStore::CountUnread()
{
    MailboxLock lock;
    int n = 0;
    // The comparison adds 1 for each message whose state is 0; other values count as read.
    for (const auto& h : state().messages)
        n += h->readState == 0;
    return n;
}

void MailboxStore::ResetMessageList()
{
    state().mailboxState = MAILBOX_PROCESSING;
    // The dropped records are released: nothing reads them after a reset.
    MailboxLock lock;
    state().messages.clear();
}

void MailboxStore::ParseAddressList(const std::u16string& text)
{
    size_t pos = 0;
    // A line that begins with a dot ends the list.
    while (pos < text.size() && text[pos] != u'.') {
        ParseAddressLine(text.substr(pos, LineEnd(text, pos) - pos));
        const size_t lf = text.find(u'\n', pos);
        if (lf == std::u16string::npos)
            break;
        pos = lf + 1;
    }
    messenger::Services().relayoutMailWindows();
}

void MailboxStore::ParseAddressLine(const std::u16string& line)
{
    State& s = state();
    if (s.addresses.size() + 1 >= MAX_RECORDS + 1)
        return;
    auto entry = std::make_unique<AddressEntry>();
    entry->address = ExtractDelimited(line, u'<', MAIL_FIELD_UNITS + 1);
    entry->name = ExtractDelimited(line, u'"', MAIL_FIELD_UNITS + 1);
    entry->idText = ExtractDelimited(line, u'(', MAIL_FIELD_UNITS + 1);
    // Raw units 1 to 5 mark a group, not the digits '1' to '5', which are 49 to 53.
    entry->group = !entry->idText.empty() && entry->idText[0] >= 1 && entry->idText[0] <= 5;
    const auto after = [&](const AddressEntry& e) {
        const int c = Compare(e.name, entry->name);
        return c > 0 || (c == 0 && Compare(e.idText, entry->idText) > 0);
    };
    MailboxLock lock;
    size_t slot = 0;
    for (; slot < s.addresses.size(); ++slot) {
        const AddressEntry& e = *s.addresses[slot];
        // Groups come first, then single entries, each part sorted by name and then by id text. A
        // new group stops at the first single entry at the latest; a new single entry passes all
        // groups. Ids compare as text, so "10" stands before "9".
        if (entry->group ? (!e.group || after(e)) : (!e.group && after(e)))
            break;
    }
    s.addresses.insert(s.addresses.begin() + static_cast<std::ptrdiff_t>(slot), std::move(entry));
}

void MailboxStore::DeleteAddress(int index)
{
    State& s = state();
    if (index < 0 || index >= static_cast<int>(s.addresses.size()))
        return;
    MailboxLock lock;
    s.addresses.erase(s.addresses.begin() + index);
}

void MailboxStore::DeleteAllAddresses()
{
    MailboxLock lock;
    state().addresses.clear();
}

void MailboxStore::ResetAddressList()
{
    MailboxLock lock;
    state().addresses.clear();
}

int MailboxStore::MessageCount()
{
    return static_cast<int>(state().messages.size());
}

// Records are held through their own pointers, so inserting others does not move one already
// looked up; the pointer ends with the deletion of its record. An index out of range gives null.
MessageHeader* MailboxStore::Message(int index)
{
    State& s = state();
    return index >= 0 && index < static_cast<int>(s.messages.size())
               ? s.messages[static_cast<size_t>(index)].get()
               : nullptr;
}

int MailboxStore::AddressCount()
{
    return static_cast<int>(state().addresses.size());
}

AddressEntry* MailboxStore::Address(int index)
{
    State& s = state();
    return index >= 0 && index < static_cast<int>(s.addresses.size())
               ? s.addresses[static_cast<size_t>(index)].get()
               : nullptr;
}

// Goes through the services table, so the store needs no knowledge of the windows that show its
// contents.
void RefreshMessengerWindows()
{
    MessengerServices& services = messenger::Services();
    services.redrawPaperdolls();
    services.relayoutMailWindows();
}
