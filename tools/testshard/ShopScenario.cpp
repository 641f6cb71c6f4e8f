/*
 * Builds a vendor's set-up, the messages that open and answer its windows, and the offers expected
 * back from the client. The set-up runs from the mobile wearing two containers, to their contents,
 * to their prices, so each message refers to serials that an earlier one introduced. The ware
 * tables in the header feed contents, prices and sell list alike, which keeps them in agreement.
 */
#include "testshard/ShopScenario.h"

#include "testshard/GameWindowFixtures.h"
#include "testshard/TestShard.h"

namespace testshard::shop {

namespace {

using Bytes = std::vector<uint8_t>;

void AppendWares(Bytes& to, uint32_t container, std::span<const Ware> wares)
{
    for (size_t i = 0; i < wares.size(); ++i) {
        AppendBe32(to, wares[i].serial);
        AppendBe16(to, wares[i].graphic);
        to.push_back(0);
        AppendBe16(to, wares[i].amount);
        // The x place rises with the index (20, 30, 40 for the stock), so a container sorted by x
        // keeps the list order. It starts again at 20 for each container.
        AppendBe16(to, uint16_t(20 + 10 * i));
        AppendBe16(to, 30);
        AppendBe32(to, container);
        AppendBe16(to, wares[i].hue);
    }
}

// Only price and name are kept, without a serial, so a price belongs to its ware by position
// alone.
std::vector<PriceFixture> Prices(std::span<const Ware> wares)
{
    std::vector<PriceFixture> out;
    for (const Ware& w : wares)
        out.push_back({w.price, w.name});
    return out;
}

} // namespace

std::vector<Bytes> SetUpMessages(uint16_t x, uint16_t y, int8_t z, std::span<const Ware> stock,
                                 std::span<const Ware> resale)
{
    Bytes mobile;
    AppendBe32(mobile, VENDOR);
    AppendBe16(mobile, 400);
    AppendBe16(mobile, uint16_t(x + 1));
    AppendBe16(mobile, uint16_t(y + 1));
    mobile.push_back(uint8_t(z));
    mobile.push_back(4);
    AppendBe16(mobile, 0);
    mobile.push_back(0);
    mobile.push_back(1);
    for (auto [serial, layer] : {std::pair{STOCK, uint8_t(26)}, std::pair{RESALE, uint8_t(27)}}) {
        AppendBe32(mobile, serial);
        AppendBe16(mobile, CONTAINER_GRAPHIC);
        mobile.push_back(layer);
    }
    // A zero where the next worn item's serial would stand ends the list, which has no count.
    AppendBe32(mobile, 0);
    Bytes contents;
    // One message fills both containers, so the count covers both: 3 + 1 = 4 with the default
    // wares.
    AppendBe16(contents, uint16_t(stock.size() + resale.size()));
    AppendWares(contents, STOCK, stock);
    AppendWares(contents, RESALE, resale);
    return {VariableMessage(0x78, mobile), VariableMessage(0x3C, contents),
            BuyPricesMessage(STOCK, Prices(stock)), BuyPricesMessage(RESALE, Prices(resale))};
}

Bytes OpenShopMessage()
{
    // This message has a fixed size of 7 bytes and carries no length field, so it bypasses
    // VariableMessage.
    Bytes m{0x24};
    AppendBe32(m, VENDOR);
    AppendBe16(m, 48);
    return m;
}

Bytes SellListMessage()
{
    std::vector<SellFixture> items;
    for (const Ware& w : SELL_WARES)
        items.push_back({w.serial, w.graphic, w.hue, w.amount, uint16_t(w.price), w.name});
    // The qualified name selects the enclosing namespace's function that takes the vendor and
    // items, not this one again.
    return testshard::SellListMessage(VENDOR, items);
}

Bytes AnswerMessage(uint8_t flag)
{
    return ShopUpdateMessage(VENDOR, flag);
}

// No line count is written; the total length implies it at 7 bytes a line, so one line makes 15
// bytes.
Bytes ExpectedBuy(const std::vector<Line>& lines)
{
    Bytes p;
    AppendBe32(p, VENDOR);
    p.push_back(2);
    for (const Line& l : lines) {
        p.push_back(l.layer);
        AppendBe32(p, l.serial);
        AppendBe16(p, l.amount);
    }
    return VariableMessage(0x3B, p);
}

// Here the lines are counted and their layer is left out, so its value has no effect.
Bytes ExpectedSell(const std::vector<Line>& lines)
{
    Bytes p;
    AppendBe32(p, VENDOR);
    AppendBe16(p, uint16_t(lines.size()));
    for (const Line& l : lines) {
        AppendBe32(p, l.serial);
        AppendBe16(p, l.amount);
    }
    return VariableMessage(0x9F, p);
}

} // namespace testshard::shop
