// Message 0xD8, a customised house's design: its components plain, as one zlib stream, or as
// zlib-compressed planes per storey. The design goes into the house design cache and onto the
// house.
#pragma once

#include "net/PacketReader.h"
#include "world/Multi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The cells a house's multi data covers (planes of cell grids are laid over it).
struct HouseFootprint {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
};

// Decodes the design data of `encoding` (0 plain, 1 one zlib stream, 2 none, 3 planes) into the
// records after record 0 of `records`, which holds room for every component the message names;
// the records are cut to those decoded. Planes need the footprint (none: no plane is decoded).
// False for an unknown encoding.
bool DecodeHouseDesign(int encoding, const uint8_t* data, size_t length, const HouseFootprint* footprint,
                       uint32_t serial, std::vector<MultiComponentRecord>& records);

// The footprint of a multi's data; all zero for a multi without records.
HouseFootprint MultiFootprint(int multiId);

void HandleHouseDesign(PacketReader& message); // 0xD8
