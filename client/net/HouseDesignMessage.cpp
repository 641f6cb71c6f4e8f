/*
 * Turns the server's description of a house into component records, caches them and puts them on
 * the house. HandleHouseDesign reads the message, makes a cache entry with room for the announced
 * parts and has DecodeHouseDesign fill it from plain records, one compressed block of them, or
 * compressed planes. Planes need the footprint of the house's multi, since a grid carries no
 * coordinates. The decoders write through one RecordSink, which bounds the count and leaves index
 * 0 to the handler. The entry must be in the cache before it is applied and the designer is told.
 */
#include "net/HouseDesignMessage.h"

#include "core/VTReport.h"
#include "net/PacketBuffer.h"
#include "net/TypedCommand.h"
#include "net/WorldHandlerUtil.h"
#include "world/HouseDesigner.h"
#include "world/MultiCache.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <memory>
#include <zlib.h>

namespace {

constexpr uint16_t DESIGN_REPLY_SUB_COMMAND = 15;
constexpr size_t PLAIN_RECORD = 5;
// Graphic, x and y only; the height comes from the plane's level.
constexpr size_t FLAT_RECORD = 4;

// Fills records from index 1 on; records past the room the message announced are counted but
// dropped.
class RecordSink {
public:
    explicit RecordSink(std::vector<MultiComponentRecord>& records) : m_records(records) {}

    void add(uint16_t graphic, int x, int y, int z)
    {
        ++m_found;
        if (m_next < m_records.size())
            m_records[m_next++] = {graphic, 0, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                   static_cast<int16_t>(z)};
    }

    // Cuts the records to those decoded; reports a design naming more than it has room for.
    void finish(uint32_t serial)
    {
        // The 1 stands for record 0. With 3 parts announced the size is 4, so a fourth part gives
        // 4 + 1 > 4 and is reported, while the first three are kept.
        if (m_found + 1 > m_records.size())
            VTReport::error("House design has too many parts in description (Id:%d, Expected:%d, Found:%d\n)",
                            static_cast<int>(serial), static_cast<int>(m_records.size()),
                            static_cast<int>(m_found + 1));
        m_records.resize(m_next);
    }

private:
    std::vector<MultiComponentRecord>& m_records;
    size_t m_next = 1;
    size_t m_found = 0;
};

uint16_t be16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Whole 5-byte records only: graphic, x, y, z.
void plainRecords(const uint8_t* data, size_t length, RecordSink& sink, size_t most)
{
    // Stops at `most` records or at the last whole one: 12 bytes give two records and the last 2
    // bytes are ignored.
    for (size_t at = 0, n = 0; n < most && at + PLAIN_RECORD <= length; at += PLAIN_RECORD, ++n)
        sink.add(be16(data + at), static_cast<int8_t>(data[at + 2]), static_cast<int8_t>(data[at + 3]),
                 static_cast<int8_t>(data[at + 4]));
}

// Inflates at most `expected` bytes; the size zlib reports is what counts. Empty on failure.
bool inflateInto(const uint8_t* data, size_t length, size_t expected, std::vector<uint8_t>& out)
{
    out.assign(expected, 0);
    // Goes in as the room of the buffer and comes back as the size produced. A stream that needs
    // more room than this fails as a whole.
    uLongf produced = static_cast<uLongf>(expected);
    if (expected == 0 || uncompress(out.data(), &produced, data, static_cast<uLong>(length)) != Z_OK) {
        out.clear();
        return false;
    }
    out.resize(produced);
    return true;
}

// Storeys stand 20 apart, starting at 7, and levels 5 to 8 repeat the heights of 1 to 4; any other
// level lies at 0.
int levelZ(int level)
{
    switch (level) {
    case 1:
    case 5:
        return 7;
    case 2:
    case 6:
        return 27;
    case 3:
    case 7:
        return 47;
    case 4:
    case 8:
        return 67;
    default:
        return 0;
    }
}

void decodePlane(int kind, int level, const std::vector<uint8_t>& plane, const HouseFootprint& foot,
                 RecordSink& sink)
{
    const int z = levelZ(level);
    if (kind == 0) {
        // The byte count serves as the record limit; it is never below the number of records, so
        // the plane's size alone ends the loop.
        plainRecords(plane.data(), plane.size(), sink, plane.size());
        return;
    }
    if (kind == 1) {
        for (size_t at = 0; at + FLAT_RECORD <= plane.size(); at += FLAT_RECORD)
            sink.add(be16(plane.data() + at), static_cast<int8_t>(plane[at + 2]),
                     static_cast<int8_t>(plane[at + 3]), z);
        return;
    }
    // A grid of graphics over the footprint, column by column; storeys above the ground leave
    // out the west column and the north row, the ground floor reaches into the row in front.
    const int inset = (level >= 1 && level <= 4) ? 1 : 0;
    // With minY -3 and maxY 3, level 0 covers rows -3 to 4 (8 cells a column), levels 1 to 4 rows
    // -2 to 3 (6 cells), and higher levels rows -3 to 3 (7 cells).
    const int startY = foot.minY + inset;
    const int lastY = foot.maxY + (level == 0 ? 1 : 0);
    int x = foot.minX + inset, y = startY;
    for (size_t at = 0; at + 2 <= plane.size(); at += 2) {
        const uint16_t graphic = be16(plane.data() + at);
        // Zero is an empty cell: it adds no part but still moves the position on.
        if (graphic != 0)
            sink.add(graphic, x, y, z);
        if (++y > lastY) {
            y = startY;
            ++x;
        }
    }
}

void decodePlanes(const uint8_t* data, size_t length, const HouseFootprint& foot, RecordSink& sink)
{
    if (length < 1)
        return;
    const int planes = data[0];
    size_t at = 1;
    std::vector<uint8_t> plane;
    for (int i = 0; i < planes; ++i) {
        if (at + 4 > length)
            return;
        const uint8_t* h = data + at;
        const int kind = h[0] >> 4, level = h[0] & 0x0F;
        // Both sizes have 12 bits, their high parts sharing h[3]: bytes 0x34, 0x56, 0x12 after the
        // first give plain 0x134 and packed 0x256.
        const size_t plain = static_cast<size_t>(h[1] | ((h[3] & 0xF0) << 4));
        const size_t packed = static_cast<size_t>(h[2] | ((h[3] & 0x0F) << 8));
        at += 4;
        // The header check above keeps `at` within the length, so the subtraction cannot wrap.
        if (packed > length - at)
            return;
        // A plane that does not inflate adds nothing; those before it stay.
        if (kind <= 2 && inflateInto(data + at, packed, plain, plane))
            decodePlane(kind, level, plane, foot, sink);
        // Skipped planes are stepped over too, so the next header is read from its right place.
        at += packed;
    }
}

} // namespace

HouseFootprint MultiFootprint(int multiId)
{
    HouseFootprint foot;
    std::vector<MultiRecord> records;
    if (!GetMultiRecords(multiId, records) || records.empty())
        return foot;
    // Starts from the first record, not from zero, so a multi lying wholly to one side of its
    // origin gets its true bounds.
    foot.minX = foot.maxX = records[0].x;
    foot.minY = foot.maxY = records[0].y;
    for (const MultiRecord& r : records) {
        foot.minX = std::min<int>(foot.minX, r.x);
        foot.maxX = std::max<int>(foot.maxX, r.x);
        foot.minY = std::min<int>(foot.minY, r.y);
        foot.maxY = std::max<int>(foot.maxY, r.y);
    }
    return foot;
}

// The size of `records` on entry is the announced room, record 0 included. False means only an
// encoding outside 0 to 3; data that yields no parts still returns true, with record 0 alone left.
bool DecodeHouseDesign(int encoding, const uint8_t* data, size_t length, const HouseFootprint* footprint,
                       uint32_t serial, std::vector<MultiComponentRecord>& records)
{
    if (encoding < 0 || encoding > 3)
        return false;
    if (records.empty())
        records.resize(1);
    RecordSink sink(records);
    const size_t room = records.size() - 1;
    if (encoding == 0) {
        plainRecords(data, length, sink, room);
    } else if (encoding == 1 && length >= 4) {
        // The packed size is cut to the bytes really present after the two size fields.
        const size_t plain = be16(data), packed = std::min<size_t>(be16(data + 2), length - 4);
        std::vector<uint8_t> inflated;
        if (inflateInto(data + 4, packed, plain, inflated))
            plainRecords(inflated.data(), inflated.size(), sink, room);
    } else if (encoding == 3 && footprint) {
        decodePlanes(data, length, *footprint, sink);
    }
    sink.finish(serial);
    return true;
}

void HandleHouseDesign(PacketReader& r)
{
    uint8_t encoding = 0, reply = 0;
    uint32_t serial = 0, revision = 0;
    uint16_t count = 0, dataLength = 0;
    const uint8_t* data = nullptr;
    if (!r.GetByte(encoding) || !r.GetByte(reply) || !r.GetLong(serial) || !r.GetLong(revision) ||
        !r.GetShort(count) || !r.GetShort(dataLength) || !r.GetBytes(data, dataLength))
        return;
    CDynamicObj* house = CObjectManager::GetObjBySerial(serial);
    if (!house)
        return;
    // One more than announced, for record 0, which is set below and which the decoder never
    // overwrites.
    auto entry =
        std::make_unique<MultiCacheEntry>(serial, revision, count + 1, house->locX, house->locY, house->locZ);
    entry->components[0] = {1, 0, 0, 0, 0};
    HouseFootprint foot;
    const bool hasMulti = house->multiComponents != nullptr;
    if (hasMulti)
        foot = MultiFootprint(house->multiComponents->multiId);
    if (!DecodeHouseDesign(encoding, data, dataLength, hasMulti ? &foot : nullptr, serial,
                           entry->components)) {
        VTReport::warning("HandleHouseDesign: unknown encoding %d for house 0x%08X.\n", encoding, serial);
        // The new entry is freed on return, and a design already cached stays as it was.
        return;
    }
    if (MultiCache::Find(serial))
        MultiCache::Evict(serial);
    // Ownership passes to the cache here, so the steps below use only the serial.
    MultiCache::Add(std::move(entry), true);
    MultiCache::Apply(serial);
    HouseDesigner::Get().DesignArrived(serial);
    // The server asks for an answer with a non-zero byte; it is sent after the design is in place,
    // with serial 0 if there is no player.
    if (reply) {
        CPlayerMobile* player = worldmsg::Player();
        PacketBuffer buffer(16);
        BuildTypedCommandArgs(buffer, player ? player->serial : 0, DESIGN_REPLY_SUB_COMMAND, {});
        SendPacket(buffer);
    }
}
