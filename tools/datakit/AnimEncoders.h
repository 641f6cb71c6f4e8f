// Encoders for animation groups (a palette, frame offsets and run-encoded frames), the animation
// speed table "animinfo.ksd" and the desktop palette "palette.ksd".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datakit {

// A frame of palette indices; -1 is transparent (left out of the runs).
struct IndexFrame {
    int width = 0;
    int height = 0;
    int cx = 0; // anchor within the frame
    int cy = 0;
    std::vector<int> indices;
};

// A frame drawn with characters mapped to palette indices; other characters are transparent.
IndexFrame FrameFromText(const std::vector<std::string>& rows, const std::map<char, int>& indices, int cx,
                         int cy);

// The run list of one frame: 32-bit headers {length, row offset, column offset} with their index
// bytes, ended by 0x7FFF7FFF. Rows are placed so the frame's bottom lies cy rows above the anchor.
std::vector<uint8_t> EncodeFrameRuns(const IndexFrame& frame);

// A group record: palette, frame count, frame offsets (from byte 512), frame headers and runs.
std::vector<uint8_t> EncodeAnimGroup(const std::array<uint16_t, 256>& palette,
                                     const std::vector<IndexFrame>& frames);

// 1000 entries of two signed bytes; bodies not given default to {4, 2}.
std::vector<uint8_t> EncodeAnimInfo(const std::map<int, std::pair<int8_t, int8_t>>& entries);

// 256 entries of red, green, blue.
std::vector<uint8_t> EncodePalette(const std::array<std::array<uint8_t, 3>, 256>& colours);

} // namespace datakit
