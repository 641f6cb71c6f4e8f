/*
 * Turns small in-memory descriptions into the bytes of animation groups, the per-body table and
 * the colour palette. FrameFromText yields an IndexFrame whose negative entries are gaps,
 * EncodeFrameRuns makes runs of the other indices, and EncodeAnimGroup stores those runs behind a
 * palette and an offset table. The functions share no state, and multi-byte values are stored low
 * byte first.
 */
#include "datakit/AnimEncoders.h"

#include "datakit/ArtEncoders.h"

#include <stdexcept>

namespace datakit {

IndexFrame FrameFromText(const std::vector<std::string>& rows, const std::map<char, int>& indices, int cx,
                         int cy)
{
    IndexFrame f;
    f.height = static_cast<int>(rows.size());
    f.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    f.cx = cx;
    f.cy = cy;
    for (const std::string& row : rows) {
        if (static_cast<int>(row.size()) != f.width)
            throw std::invalid_argument("FrameFromText: rows differ in length");
        for (char c : row) {
            auto it = indices.find(c);
            f.indices.push_back(it == indices.end() ? -1 : it->second);
        }
    }
    return f;
}

std::vector<uint8_t> EncodeFrameRuns(const IndexFrame& frame)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < frame.height; ++y) {
        // The last row comes out at -cy - 1 and the rows above it lie further below zero: with
        // height 3 and cy 0 they are -3, -2 and -1.
        const int row = y - frame.cy - frame.height;
        int x = 0;
        while (x < frame.width) {
            if (frame.indices[static_cast<size_t>(y) * frame.width + x] < 0) {
                ++x;
                continue;
            }
            // The length field has 12 bits, so a run stops at 4095 pixels; a longer stretch
            // carries on as another run from the next pixel.
            int end = x;
            while (end < frame.width && frame.indices[static_cast<size_t>(y) * frame.width + end] >= 0 &&
                   end - x < 0xFFF)
                ++end;
            const int column = x - frame.cx;
            if (row < -512 || row > 511 || column < -512 || column > 511)
                throw std::invalid_argument("EncodeFrameRuns: offsets must fit 10 signed bits");
            // Length takes bits 0-11, row 12-21 and column 22-31. Without its mask, a negative
            // row's sign bits would spill into the column; row -1 is stored as 0x3FF.
            const uint32_t header = static_cast<uint32_t>(end - x) |
                                    (static_cast<uint32_t>(row & 0x3FF) << 12) |
                                    (static_cast<uint32_t>(column & 0x3FF) << 22);
            PutLE32(out, header);
            for (int i = x; i < end; ++i)
                out.push_back(static_cast<uint8_t>(frame.indices[static_cast<size_t>(y) * frame.width + i]));
            x = end;
        }
    }
    PutLE32(out, 0x7FFF7FFF);
    return out;
}

std::vector<uint8_t> EncodeAnimGroup(const std::array<uint16_t, 256>& palette,
                                     const std::vector<IndexFrame>& frames)
{
    std::vector<uint8_t> out;
    for (uint16_t c : palette)
        PutLE16(out, c);
    PutLE32(out, static_cast<uint32_t>(frames.size()));
    // Run sizes are unknown until each frame is encoded, so the table is reserved here and filled
    // in by position, which stays valid when the vector reallocates.
    const size_t table = out.size();
    out.resize(out.size() + frames.size() * 4);
    for (size_t i = 0; i < frames.size(); ++i) {
        // Offsets count from the end of the 512 palette bytes. With two frames the table ends at
        // byte 524, so the first offset is 12.
        const uint32_t offset = static_cast<uint32_t>(out.size() - 512);
        for (int b = 0; b < 4; ++b)
            out[table + i * 4 + b] = static_cast<uint8_t>(offset >> (8 * b));
        const IndexFrame& f = frames[i];
        PutLE16(out, static_cast<uint16_t>(f.cx));
        PutLE16(out, static_cast<uint16_t>(static_cast<int16_t>(f.cy)));
        PutLE16(out, static_cast<uint16_t>(f.width));
        PutLE16(out, static_cast<uint16_t>(f.height));
        const std::vector<uint8_t> runs = EncodeFrameRuns(f);
        out.insert(out.end(), runs.begin(), runs.end());
    }
    return out;
}

std::vector<uint8_t> EncodeAnimInfo(const std::map<int, std::pair<int8_t, int8_t>>& entries)
{
    std::vector<uint8_t> out;
    // An entry is found by position alone, body 5 at bytes 10 and 11, so gaps must be filled; keys
    // outside 0-999 are ignored.
    for (int body = 0; body < 1000; ++body) {
        auto it = entries.find(body);
        const std::pair<int8_t, int8_t> e =
            it == entries.end() ? std::pair<int8_t, int8_t>{4, 2} : it->second;
        out.push_back(static_cast<uint8_t>(e.first));
        out.push_back(static_cast<uint8_t>(e.second));
    }
    return out;
}

std::vector<uint8_t> EncodePalette(const std::array<std::array<uint8_t, 3>, 256>& colours)
{
    std::vector<uint8_t> out;
    for (const auto& c : colours)
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

} // namespace datakit
