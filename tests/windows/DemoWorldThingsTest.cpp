// The demo world's things look like what they are: each thing the demo shard puts down at world
// entry has the kit's picture of that thing (the kit names each picture), the backpack and the bank
// box open in windows of their own art, every ware its vendor offers reads as a name, the ware
// named by a text id included, and the player's house stands clear of the road and the town.
#include "KitWindowFixture.h"

#include "datakit/MultiDemo.h"
#include "datakit/WorldDemo.h"
#include "gumps/GumpDraw.h"
#include "gumps/LanguageManager.h"
#include "gumps/UnicodeSpeech.h"
#include "net/LoginBuilders.h"
#include "net/PacketBuffer.h"
#include "render/GumpArt.h"
#include "testshard/DemoScenario.h"
#include "testshard/HouseScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/MahjongScenario.h"
#include "testshard/PeripheryScenario.h"
#include "testshard/ShopScenario.h"
#include "testshard/TestShard.h"
#include "windows/ShopGump.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace demo_world_things_test {

namespace demo = testshard::demo;
using Bytes = std::vector<uint8_t>;

class DemoWorldThings : public KitWindowFixture {
protected:
    void SetUp() override
    {
        KitWindowFixture::SetUp();
        world = demo::Configure(options);
        PacketBuffer play;
        BuildPlayCharacter(play, "Alda", MakeClientBlock(0, 1), 0, 0);
        entry = options.enter(Bytes(play.Data(), play.Data() + play.Length()));
    }

    // The graphic the world entry puts the item down with (0x1A), or -1.
    int GraphicOf(uint32_t serial) const
    {
        for (const Bytes& m : entry)
            if (m.size() >= 9 && m[0] == 0x1A && (testshard::ReadBe32(m, 3) & 0x7FFFFFFF) == serial)
                return testshard::ReadBe16(m, 7);
        return -1;
    }

    // The gump art of the container window an answer opens (0x24), or -1.
    static int WindowArtOf(const std::vector<Bytes>& out, uint32_t serial)
    {
        for (const Bytes& m : out)
            if (m.size() >= 7 && m[0] == 0x24 && testshard::ReadBe32(m, 1) == serial)
                return testshard::ReadBe16(m, 5);
        return -1;
    }

    // The names of the vendor's wares as its price lists (0x74) give them.
    std::vector<std::string> WareNames() const
    {
        std::vector<std::string> names;
        for (const Bytes& m : entry) {
            if (m.size() < 8 || m[0] != 0x74)
                continue;
            for (size_t at = 8, count = m[7]; count-- && at + 5 <= m.size();) {
                const size_t length = m[at + 4];
                if (at + 5 + length > m.size())
                    break;
                std::string name(m.begin() + long(at + 5), m.begin() + long(at + 5 + length));
                name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
                names.push_back(name);
                at += 5 + length;
            }
        }
        return names;
    }

    testshard::LoginScenarioOptions options;
    std::shared_ptr<demo::World> world;
    std::vector<Bytes> entry;
};

std::u16string KitName(int graphic)
{
    UnicodeString text;
    LanguageManager::getString(text, datakit::DemoWorld::ITEM_NAME_BASE + uint32_t(graphic), 0, 1);
    return std::u16string(text.GetBuffer() ? text.GetBuffer() : u"");
}

TEST_F(DemoWorldThings, EachThingIsPutDownAsTheKitsPictureOfIt)
{
    const struct {
        const char* what;
        uint32_t serial;
        std::u16string kitName;
    } cases[] = {
        {"the book", demo::BOOK, u"book"},
        {"the town board", testshard::periphery::BOARD, u"notice board"},
        {"the mahjong table", testshard::mahjong::TABLE, u"game table"},
        {"the house sign", demo::SIGN, u"house sign"},
        {"the course chart", testshard::periphery::CHART, u"course chart"},
    };
    for (const auto& c : cases) {
        const int graphic = GraphicOf(c.serial);
        ASSERT_GE(graphic, 0) << c.what << " is not put down";
        EXPECT_EQ(KitName(graphic), c.kitName) << c.what << " is put down as graphic " << graphic;
    }
}

TEST_F(DemoWorldThings, TheBackpackAndTheBankBoxOpenInWindowsOfTheirOwn)
{
    Bytes use{0x06};
    testshard::AppendBe32(use, demo::BACKPACK);
    const int backpack = WindowArtOf(options.answer(use), demo::BACKPACK);
    Bytes bank{0xBF, 0, 11, 0, 0x15};
    testshard::AppendBe32(bank, testshard::shop::VENDOR);
    testshard::AppendBe16(bank, demo::MENU_BANK);
    const int bankBox = WindowArtOf(options.answer(bank), demo::BANK_BOX);
    ASSERT_GE(backpack, 0);
    ASSERT_GE(bankBox, 0);
    EXPECT_NE(backpack, bankBox);

    // Both pictures are in the kit, and they differ.
    int w[2] = {}, h[2] = {};
    render::GumpArt::GetSize(backpack, w[0], h[0]);
    render::GumpArt::GetSize(bankBox, w[1], h[1]);
    ASSERT_GT(w[0] * h[0], 0);
    ASSERT_GT(w[1] * h[1], 0);
    render::Bitmap16 a{uint16_t(w[0]), uint16_t(h[0])}, b{uint16_t(w[1]), uint16_t(h[1])};
    ArtToBitmap(backpack, 0, 0, a);
    ArtToBitmap(bankBox, 0, 0, b);
    EXPECT_TRUE(w[0] != w[1] || h[0] != h[1] || a.pixels != b.pixels);
}

// The house the designer edits stays standing when the designer closes, as any house does: so it
// must stand clear of the road and of everything the world puts down about the player.
TEST_F(DemoWorldThings, TheHouseStandsClearOfTheRoadAndOfTheTown)
{
    PacketBuffer said;
    BuildPlainSpeech(said, u"design", 0, 0x3B2, 3, "ENU");
    int houseX = -1, houseY = -1;
    for (const Bytes& m : options.answer(Bytes(said.Data(), said.Data() + said.Length())))
        if (m.size() >= 13 && m[0] == 0x1A && testshard::ReadBe32(m, 3) == testshard::house::HOUSE) {
            houseX = testshard::ReadBe16(m, 9);
            houseY = testshard::ReadBe16(m, 11);
        }
    ASSERT_GE(houseX, 0) << "\"design\" puts no house down";
    using M = datakit::MultiDemo;
    // Its cells, and the row in front of it.
    const auto inside = [&](int x, int y) {
        return x >= houseX + M::SMALL_MIN && x <= houseX + M::SMALL_MAX && y >= houseY + M::SMALL_MIN &&
               y <= houseY + M::SMALL_MAX + 1;
    };
    // Its walls rise up the screen, towards the road north of it, by about three rows of cells.
    EXPECT_GE(houseY + M::SMALL_MIN, datakit::DemoWorld::ROAD_Y + 4) << "the house's walls hide the road";
    for (const Bytes& m : entry) {
        if (m.size() < 13 || (m[0] != 0x1A && m[0] != 0x78))
            continue;
        // An item's amount follows its serial when the serial's top bit says so.
        const size_t at = m[0] == 0x1A && (testshard::ReadBe32(m, 3) & 0x80000000) ? 11 : 9;
        if (m.size() >= at + 4) {
            EXPECT_FALSE(inside(testshard::ReadBe16(m, at) & 0x7FFF, testshard::ReadBe16(m, at + 2) & 0x3FFF))
                << "the house covers 0x" << std::hex << testshard::ReadBe32(m, 3);
        }
    }
}

// A name of digits is a text id: the kit has its text, so the shop's row shows a word.
TEST_F(DemoWorldThings, EveryWareReadsAsAName)
{
    const std::vector<std::string> names = WareNames();
    ASSERT_FALSE(names.empty());
    bool byTextId = false;
    for (const std::string& name : names) {
        byTextId |= !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
            return std::isdigit(static_cast<unsigned char>(ch));
        });
        const std::u16string row = CShopGump::RowText(0x40000999, name, 1);
        const std::u16string shown = row.substr(0, row.find(u" at "));
        EXPECT_FALSE(shown.empty()) << name;
        EXPECT_TRUE(
            std::none_of(shown.begin(), shown.end(), [](char16_t ch) { return ch >= u'0' && ch <= u'9'; }))
            << name << " shows as a number";
    }
    EXPECT_TRUE(byTextId) << "one ware is named by its text id";
}

} // namespace demo_world_things_test
