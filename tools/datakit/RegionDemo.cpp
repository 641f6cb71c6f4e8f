/*
 * Writes region records one after another, without a record count, so a reader must go by the
 * marker and the record size.
 */
#include "datakit/RegionDemo.h"

#include "datakit/ArtEncoders.h"

namespace datakit {

namespace {

void PutRegionName(Bytes& out, const std::string& name)
{
    // A name of 40 bytes or more fills the field with no closing zero; a shorter one is
    // zero-padded.
    for (size_t i = 0; i < 40; ++i)
        out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

} // namespace

Bytes RegionsFile(RegionLayout layout, const std::vector<RegionDesc>& regions)
{
    Bytes out;
    if (layout == RegionLayout::B)
        PutLE16(out, 0xFACE);
    else if (layout == RegionLayout::C)
        PutLE16(out, 0xFACF);
    for (const RegionDesc& r : regions) {
        PutRegionName(out, r.name);
        PutLE16(out, static_cast<uint16_t>(r.index));
        for (uint16_t v : r.values)
            PutLE16(out, v);
        PutLE32(out, 0);
        // A's record ends here, after 40 + 2 + 12 + 4 = 58 bytes; B and C write on.
        if (layout == RegionLayout::A)
            continue;
        PutRegionName(out, r.secondName);
        PutLE16(out, r.moreValues[0]);
        PutLE16(out, r.moreValues[1]);
        if (layout == RegionLayout::C)
            PutLE16(out, r.moreValues[2]);
        out.push_back(r.flag);
        if (layout == RegionLayout::C)
            PutLE16(out, r.lastValue);
    }
    return out;
}

std::vector<RegionDesc> DemoRegions()
{
    return {
        {0, "Demo Town", {8, 8, 56, 56, 0, 2}, "Town Square", {32, 32, 0}, 1, 7},
        {5, "The Hill", {40, 12, 48, 20, 0, 2}, "Hilltop", {44, 16, 9}, 0, 3},
    };
}

} // namespace datakit
