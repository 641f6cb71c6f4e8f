/*
 * Loads a binary region file into a fixed table of owned records that are looked up by index.
 * startup empties the table and calls readRegionsIntoMemory, which reads the file into a buffer
 * and passes it to ReadRegions for parsing. ReadRegions adds to whatever the table holds, so the
 * emptying must come first if old records are to go. Pointers from Get stay valid only until their
 * slot is replaced or reset.
 */
#include "world/RegionManager.h"

#include "core/FileManager.h"
#include "core/VTReport.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

uint16_t RegionLE16(const uint8_t* p)
{
    // Low byte first: the bytes 34 12 in hex give 0x1234.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

void RegionRecord::CopyName(char (&out)[NAME_LENGTH + 1], const uint8_t* bytes)
{
    std::memcpy(out, bytes, NAME_LENGTH);
    // A name that fills all 40 bytes carries no terminator of its own.
    out[NAME_LENGTH] = '\0';
}

RegionManager::State& RegionManager::state()
{
    static State s;
    return s;
}

void RegionManager::startup()
{
    for (auto& slot : state().slots)
        slot.reset();
    readRegionsIntoMemory();
}

void RegionManager::shutdown()
{
    for (auto& slot : state().slots)
        slot.reset();
}

int RegionManager::ReadRegions(const uint8_t* data, size_t size)
{
    if (!data || size < 2)
        return 0;
    const uint16_t first = RegionLE16(data);
    // A first word below the mark means there is no header: those two bytes already belong to the
    // first record's name, so reading starts at 0. The mark itself selects 103-byte records and
    // anything above it 107-byte ones, both starting after the word.
    const size_t recordSize = first < LAYOUT_B_MARK ? RECORD_A : first == LAYOUT_B_MARK ? RECORD_B : RECORD_C;
    size_t at = first < LAYOUT_B_MARK ? 0 : 2;
    int stored = 0;
    State& s = state();
    // A truncated last record is not stored.
    for (int n = 0; n < SLOTS && at + recordSize <= size; ++n, at += recordSize) {
        const uint8_t* r = data + at;
        const uint16_t index = RegionLE16(r + 40);
        // Skipping a bad index still moves on by a whole record, because the step is in the loop
        // header.
        if (index >= SLOTS)
            continue;
        auto record = std::make_unique<RegionRecord>();
        RegionRecord::CopyName(record->name, r);
        for (int i = 0; i < 6; ++i)
            record->values[i] = RegionLE16(r + 42 + 2 * i);
        // The longer layouts share the first 54 bytes read above; their second name starts at 58,
        // where the short record ends.
        if (recordSize != RECORD_A) {
            RegionRecord::CopyName(record->secondName, r + 58);
            record->moreValues[0] = RegionLE16(r + 98);
            record->moreValues[1] = RegionLE16(r + 100);
            if (recordSize == RECORD_C) {
                record->moreValues[2] = RegionLE16(r + 102);
                record->flag = r[104];
                record->lastValue = RegionLE16(r + 105);
            } else {
                record->flag = r[102];
            }
        }
        // A repeated index replaces the earlier record but is counted again, so the result can
        // exceed Count().
        s.slots[index] = std::move(record);
        ++stored;
    }
    return stored;
}

void RegionManager::readRegionsIntoMemory()
{
    FILE* f = FileManager::open(FILE_NAME, "rb");
    if (!f) {
        VTReport::warning("RegionManager::readRegionsIntoMemory: cannot open file '%s'.\n", FILE_NAME);
        return;
    }
    VTReport::warning("RegionManager::readRegionsIntoMemory: ???.\n");
    // The file is read whole (at most a header and 8192 of the largest records) and parsed with
    // bounds from memory.
    const size_t limit = 2 + static_cast<size_t>(SLOTS) * RECORD_C;
    // The limit comes to 2 + 8192 * 107 = 876546 bytes.
    std::vector<uint8_t> bytes(limit);
    // A shorter file is normal; `got` tells the parser where the real data ends.
    const size_t got = std::fread(bytes.data(), 1, limit, f);
    FileManager::close(f);
    ReadRegions(bytes.data(), got);
}

const RegionRecord* RegionManager::Get(int index)
{
    return index >= 0 && index < SLOTS ? state().slots[index].get() : nullptr;
}

int RegionManager::Count()
{
    int n = 0;
    for (const auto& slot : state().slots)
        n += slot ? 1 : 0;
    return n;
}
