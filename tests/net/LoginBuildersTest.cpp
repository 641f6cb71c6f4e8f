// The login road's and world entry's outgoing messages, byte for byte: fixed widths, NUL padding,
// the cut of over-long text, big-endian numbers and the 30-byte client block.
#include "net/LoginBuilders.h"
#include "net/ItemPropMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Concatenates byte runs; a text run is written as its characters, padded with NULs to `width`.
struct Wire {
    Bytes bytes;
    // Returns the object itself, as the other methods do, so a whole message is written as one
    // chain; the closing .bytes copies the result out before the temporary ends.
    Wire& b(std::initializer_list<uint8_t> v)
    {
        bytes.insert(bytes.end(), v);
        return *this;
    }
    // Highest byte first: be32(0x1234) appends 00 00 12 34.
    Wire& be32(uint32_t v) { return b({uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }
    // The field starts as `width` zeros and at most `width` characters are copied over it. "abc"
    // in 30 gives 3 letters and 27 NULs, while a text of 30 or more fills the field and leaves no
    // NUL at its end.
    Wire& text(const std::string& s, size_t width)
    {
        Bytes field(width, 0);
        std::copy(s.begin(), s.begin() + std::min(s.size(), width), field.begin());
        bytes.insert(bytes.end(), field.begin(), field.end());
        return *this;
    }
    // Appends bytes that are already laid out, such as the client block, with no padding and no
    // cut.
    Wire& raw(const Bytes& v)
    {
        bytes.insert(bytes.end(), v.begin(), v.end());
        return *this;
    }
};

// Runs one builder on a fresh buffer and copies the bytes out, since the buffer dies on return. A
// failed buffer is reported without stopping, so the byte comparison that follows is still shown.
Bytes Built(const std::function<void(PacketBuffer&)>& build)
{
    PacketBuffer buffer;
    build(buffer);
    EXPECT_FALSE(buffer.Failed());
    return Bytes(buffer.Data(), buffer.Data() + buffer.Length());
}

// The name becomes part of the test's name, so it must be unique and hold just letters, digits and
// underscores.
struct BuilderCase {
    const char* name;
    std::function<void(PacketBuffer&)> build;
    Bytes expected;
};

// The longest name that still leaves one NUL in a 30-byte field. The cases append "zz" to it to
// show that the excess is dropped and the NUL stays.
const std::string k29(29, 'n');
// Longer than the 30-byte account and password fields, which are filled to the last byte with no
// NUL.
const std::string k40(40, 'x');

// Leaves the profession out, while BlockBytes passes 0 for it, so the cases using both rely on the
// two calls giving equal blocks.
ClientBlock BlockOf(uint32_t mask, uint32_t counter)
{
    return MakeClientBlock(mask, counter);
}

// The expected side calls MakeClientBlock too, so the table only proves where the block stands in
// a message. What the block holds is checked by the ClientBlock test below.
Bytes BlockBytes(uint32_t mask, uint32_t counter, uint8_t profession = 0)
{
    const ClientBlock b = MakeClientBlock(mask, counter, profession);
    return Bytes(b.begin(), b.end());
}

// Variable-length messages carry their whole size, header included, after the id: the version
// answer is 1 + 2 + 6 characters + 1 NUL = 10, hence 0x00 0x0A. In the map files row 0x1FF loses
// its upper byte and leaves as 00 00 00 FF.
std::vector<BuilderCase> Cases()
{
    return {
        {"account_login_short_account_padded", [](PacketBuffer& p) { BuildAccountLogin(p, "abc", "pw", 7); },
         Wire().b({0x80}).text("abc", 30).text("pw", 30).b({7}).bytes},
        {"account_login_cuts_long_texts_to_30", [](PacketBuffer& p) { BuildAccountLogin(p, k40, k40, 0); },
         Wire().b({0x80}).text(k40, 30).text(k40, 30).b({0}).bytes},
        {"select_server", [](PacketBuffer& p) { BuildSelectServer(p, 0x1234); }, Bytes{0xA0, 0x12, 0x34}},
        {"game_server_login", [](PacketBuffer& p) { BuildGameServerLogin(p, 0xCAFEF00D, "acct", "secret"); },
         Wire().b({0x91}).be32(0xCAFEF00D).text("acct", 30).text("secret", 30).bytes},
        {"play_character_name_keeps_29",
         [](PacketBuffer& p) { BuildPlayCharacter(p, k29 + "zz", BlockOf(0x0203, 5), 3, 0x7F000001); },
         Wire()
             .b({0x5D})
             .be32(0xEDEDEDED)
             .text(k29, 30)
             .raw(BlockBytes(0x0203, 5))
             .be32(3)
             .be32(0x7F000001)
             .bytes},
        {"create_character_values_in_their_order",
         [](PacketBuffer& p) {
             CreateCharacterValues v;
             v.sex = 1;
             v.strength = 60;
             v.dexterity = 10;
             v.intelligence = 10;
             // Kept as two arrays here but sent as pairs of id and value: 1, 50, 2, 50, 3, 0.
             const uint8_t ids[3] = {1, 2, 3}, values[3] = {50, 50, 0};
             std::copy(ids, ids + 3, v.skillIds);
             std::copy(values, values + 3, v.skillValues);
             v.skinHue = 0x03EA;
             v.hairStyle = 0x203B;
             v.hairHue = 0x044E;
             // A style of zero still takes its two bytes, so the facial hue after it does not
             // move.
             v.facialStyle = 0;
             v.facialHue = 0x044F;
             // The server index and the starting location take one byte each, whereas the slot and
             // the address after them take four.
             v.serverIndex = 7;
             v.startingLocation = 2;
             v.slot = 1;
             v.localAddress = 0x7F000001;
             // The clothing hues close the message, after the address, though they are two-byte
             // values like the earlier hues.
             v.shirtHue = 0x0011;
             v.pantsHue = 0x0022;
             BuildCreateCharacter(p, k29 + "zz", BlockOf(0x0203, 5), v);
         },
         Wire()
             .b({0x00})
             .be32(0xEDEDEDED)
             .b({0xFF, 0xFF, 0xFF, 0xFF, 0})
             .text(k29, 30)
             .raw(BlockBytes(0x0203, 5))
             .b({1, 60, 10, 10, 1, 50, 2, 50, 3, 0})
             .b({0x03, 0xEA, 0x20, 0x3B, 0x04, 0x4E, 0x00, 0x00, 0x04, 0x4F, 7, 2})
             .be32(1)
             .be32(0x7F000001)
             .b({0x00, 0x11, 0x00, 0x22})
             .bytes},
        {"delete_character_empty_password",
         [](PacketBuffer& p) { BuildDeleteCharacter(p, 2, "", 0x0A000001); },
         Wire().b({0x83}).text("", 30).be32(2).be32(0x0A000001).bytes},
        {"disconnect_notice", [](PacketBuffer& p) { BuildDisconnectNotice(p); },
         Bytes{0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"status_query", [](PacketBuffer& p) { BuildMobileQuery(p, 5, 0x00001234); },
         Wire().b({0x34}).be32(0xEDEDEDED).b({5}).be32(0x1234).bytes},
        {"client_version", [](PacketBuffer& p) { BuildClientVersion(p, "4.0.0q"); },
         Bytes{0xBD, 0x00, 0x0A, '4', '.', '0', '.', '0', 'q', 0}},
        {"assist_version_echoes_value", [](PacketBuffer& p) { BuildAssistVersion(p, 0x01020304, "4.0.0q"); },
         Bytes{0xBE, 0x00, 0x0E, 1, 2, 3, 4, '4', '.', '0', '.', '0', 'q', 0}},
        {"screen_size", [](PacketBuffer& p) { BuildScreenSize(p, 640, 480); },
         Wire().b({0xBF, 0x00, 0x0D, 0x00, 0x05}).be32(640).be32(480).bytes},
        {"client_language", [](PacketBuffer& p) { BuildClientLanguage(p, "enu"); },
         Bytes{0xBF, 0x00, 0x09, 0x00, 0x0B, 'e', 'n', 'u', 0}},
        {"client_language_cut_to_three", [](PacketBuffer& p) { BuildClientLanguage(p, "deutsch"); },
         Bytes{0xBF, 0x00, 0x09, 0x00, 0x0B, 'd', 'e', 'u', 0}},
        {"map_files_report_low_byte_only", [](PacketBuffer& p) { BuildMapFilesReport(p, 0x1FF); },
         Wire().b({0xBF, 0x00, 0x0A, 0x00, 0x0F, 0x0A}).be32(0xFF).bytes},
        {"item_prop_request", [](PacketBuffer& p) { BuildItemPropRequest(p, 0x40000A0B); },
         Bytes{0xBF, 0x00, 0x09, 0x00, 0x10, 0x40, 0x00, 0x0A, 0x0B}},
        {"death_status", [](PacketBuffer& p) { BuildDeathStatus(p, 2); }, Bytes{0x2C, 2}},
        {"war_mode_with_kept_bytes", [](PacketBuffer& p) { BuildWarMode(p, 1, 0, 0, 4); },
         Bytes{0x72, 1, 0, 0, 4}},
    };
}

class LoginBuilderTable : public testing::TestWithParam<BuilderCase> {};

TEST_P(LoginBuilderTable, WritesExactBytes)
{
    // Comparing whole vectors also catches a missing or an extra byte at the end.
    EXPECT_EQ(Built(GetParam().build), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Builders, LoginBuilderTable, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<BuilderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ClientBlock, MaskAndCounterAndProfessionInPlace)
{
    const ClientBlock block = MakeClientBlock(0xA1B2, 0x01020304, 9);
    // Starting from 30 zeros means that the offsets not set below are checked to be zero as well.
    Bytes expected(30, 0);
    // The mask goes low byte first, so 0xA1B2 is B2 then A1, unlike the counter below, which goes
    // high byte first.
    expected[5] = 0xB2;
    expected[6] = 0xA1;
    expected[10] = 1;
    expected[11] = 2;
    expected[12] = 3;
    expected[13] = 4;
    expected[14] = 9;
    EXPECT_EQ(Bytes(block.begin(), block.end()), expected);
}

TEST(TextField, EmbeddedNulEndsTheText)
{
    // Two messages are opened because the field has to fit in the one for the first check, while
    // the second check needs a buffer of its own for the refusal.
    PacketBuffer p;
    PacketStart(p, 0xA0);
    PacketBuffer wide;
    PacketStart(wide, 0x80);
    using namespace std::string_literals;
    // The s suffix keeps all five characters. A plain literal would already end at the NUL when
    // turned into a string, and the cut in PutTextField would go untested.
    ASSERT_TRUE(PutTextField(wide, "ab\0cd"s, 30, 30));
    // Skips the id at offset 0 and takes the 30 bytes of the field, offsets 1 to 30.
    const Bytes got(wide.Data() + 1, wide.Data() + 31);
    EXPECT_EQ(got, Wire().text("ab", 30).bytes);
    // A field wider than the builders' largest is refused, not overrun.
    EXPECT_FALSE(PutTextField(p, "x", 65, 65));
}

} // namespace
