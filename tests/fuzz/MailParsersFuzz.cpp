// The mailbox store's parsers straight from the messenger's payloads: the input is UTF-16
// little-endian text cut at zero units into a message list, a message body (read against the
// headers the list left) and an address list; the delimiters are looked for in each part, and the
// same bytes as 8-bit text go to the date parser.
#include "fuzz/FuzzSupport.h"
#include "messenger/MailboxStore.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace fuzz_mail_parsers {

namespace {

fuzz::Bytes Wide(const std::string& text)
{
    fuzz::Bytes b;
    for (char c : text)
        fuzz::PutLE16(b, static_cast<uint8_t>(c));
    return b;
}

// The three parts of one input: list, body, addresses.
fuzz::Bytes Parts(const std::string& list, const std::string& body, const std::string& addresses)
{
    fuzz::Bytes b = Wide(list);
    fuzz::PutLE16(b, 0);
    const fuzz::Bytes second = Wide(body);
    b.insert(b.end(), second.begin(), second.end());
    fuzz::PutLE16(b, 0);
    const fuzz::Bytes third = Wide(addresses);
    b.insert(b.end(), third.begin(), third.end());
    return b;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        setenv("TZ", "UTC", 1);
        started = true;
    }
    std::vector<std::u16string> parts(1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (c == 0 && parts.size() < 3)
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    parts.resize(3);
    MailboxStore::ParseMessageList(parts[0]);
    MailboxStore::StoreMessageBody(parts[1]);
    MailboxStore::ParseAddressList(parts[2]);
    for (const std::u16string& part : parts)
        for (char16_t open : {u'(', u'<', u'{', u'[', u'"'})
            ExtractDelimited(part, open, MAIL_FIELD_UNITS + 1);
    const std::string date(reinterpret_cast<const char*>(data), size);
    std::tm tm{};
    ParseMailDate(&tm, date.c_str());
    MailboxStore::DeleteAllMessages();
    MailboxStore::DeleteAllAddresses();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const std::string header = "To: \"me\" <1@m> (1)\r\nFrom: \"Bo\" <2@m> (2)\r\n"
                               "Date: Wed, Jan 15 10:00:00 2003 EST\r\nSubject: Hi\r\nRead: 0\r\n";
    seeds.add("list_body_addresses",
              Parts("4\r\n" + header + "5\r\n" + header, "4\r\nFrom: x\r\n\r\nbody\r\n.\r\n",
                    "<9@m> \"Cy\" (5)\r\n<8@m> \"Al\" (\x03)\r\n.\r\n"));
    seeds.add("new_address",
              Parts("5\r\nFrom: \"0\"<0@0>(0)\r\nSubject: NEW_ADDRESS 12\r\n", "5\r\nDEAD\r\n", ""));
    seeds.add("zones",
              Parts("1\r\nDate: Thu, jAN 2 01:02:03 2003 +0130\r\n2\r\nDate: Fri, Xyz 3 1:2:3 2003 -01a0\r\n"
                    "3\r\nDate: Sat, Feb 29 00:00:00 2004\r\n",
                    "", ""));
    seeds.add("date", std::string_view("Wed, Jan 15 10:00:00 2003 -0130"));
}

const fuzz::Target target("mail_parsers", TestOneInput, WriteSeeds);

} // namespace fuzz_mail_parsers
