#include "datakit/CursorArt.h"

namespace datakit {

namespace {

constexpr int ART_INDEX_FILE = 3;
constexpr int ART_DATA_FILE = 4;

// The pointer: a 10 x 16 arrow whose tip (top-left, marked green) is the hot spot.
const std::vector<std::string> POINTER = {
    "G.........", "WW........", "WbW.......", "WbbW......", "WbbbW.....", "WbbbbW....",
    "WbbbbbW...", "WbbbbbbW..", "WbbbbbbbW.", "WbbbbbWWWW", "WbbWbbW...", "WbW.WbbW..",
    "WW..WbbW..", "W....WbbW.", ".....WbbW.", "......WW..",
};

// Direction arrows and the other kinds: a 12 x 12 diamond whose hot spot is its centre (6, 5),
// marked in the top row for x and at the start of row 5 for y.
const std::vector<std::string> MARKER = {
    ".....WGW....", "....WbbW....", "...WbbbbW...", "..WbbbbbbW..", ".WbbbbbbbbW.", "GbbbbbbbbbbW",
    "WbbbbbbbbbbW", ".WbbbbbbbbW.", "..WbbbbbbW..", "...WbbbbW...", "....WbbW....", ".....WW.....",
};

bool IsPointer(int32_t artId)
{
    // The normal pointer of both sets (two ids each) and the target cursor.
    return artId == 0x605C || artId == 0x605D || artId == 0x6073 || artId == 0x6074 || artId == 0x605F ||
           artId == 0x6076;
}

} // namespace

Image CursorImage(int32_t artId, int* hotX, int* hotY)
{
    const bool war = artId < CURSOR_ART_FIRST + 23;
    // War cursors are red, peace cursors white, each with a dark body.
    const uint16_t outline = war ? 0x7C00 : 0x7FFF;
    const uint16_t body = war ? 0x2000 : 0x0842;
    const bool pointer = IsPointer(artId);
    if (hotX)
        *hotX = pointer ? 0 : 6;
    if (hotY)
        *hotY = pointer ? 0 : 5;
    return ImageFromText(pointer ? POINTER : MARKER, {{'W', outline}, {'b', body}, {'G', CURSOR_HOT_SPOT}});
}

void AddCursorArt(Installation& inst)
{
    for (int32_t id = CURSOR_ART_FIRST; id <= CURSOR_ART_LAST; ++id)
        inst.addRecord(ART_INDEX_FILE, ART_DATA_FILE, id, EncodeItemArt(CursorImage(id)));
}

} // namespace datakit
