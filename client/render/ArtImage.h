// Item art: run-length images of the art data files (ids 0x4000 + graphic), and the drawers that
// hand each visible run to a span. A record is checked once, when it comes out of the cache,
// so the drawers can walk it without bounds tests: a damaged file or a record sent by the server
// is refused whole instead of being read past its end.
#pragma once

#include "render/Pixel.h"
#include "render/Spans.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

class ArtImage {
public:
    static constexpr int MAX_WIDTH = 1024;
    static constexpr size_t HEADER_WORDS = 4; // 32-bit header, width, height

    // Checks the record (row table and every run inside the record, each run inside the width,
    // width at most MAX_WIDTH) and keeps a view of it, or its own copy when `copy` is set or the
    // bytes sit at an odd address. A refused record is logged with `id` and leaves `out` empty.
    static bool Validate(const uint8_t* data, size_t size, ArtImage& out, int id = -1, bool copy = false);

    ArtImage() = default;
    ArtImage(ArtImage&&) = default;
    ArtImage& operator=(ArtImage&&) = default;
    ArtImage(const ArtImage&) = delete;
    ArtImage& operator=(const ArtImage&) = delete;

    bool empty() const { return m_words == nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The first run of row r: {gap, count, pixels...} repeated, ended by a count of 0.
    const uint16_t* row(int r) const { return runs() + rowStarts()[r]; }
    // Row r begins rowStarts()[r] words into runs(); walks over many rows keep both at hand.
    const uint16_t* rowStarts() const { return m_words + HEADER_WORDS; }
    const uint16_t* runs() const { return m_words + HEADER_WORDS + m_height; }

    // Every run of the image in one list, ordered by length (longest first), each entry packing
    // the run's column (bits 0-9), its length less one (bits 10-19) and its row (bits 20-31);
    // their pixels follow one another in the same order in runListPixels(). The runs of one
    // image never share a pixel, so they may be drawn in any order; drawn by length, runs that
    // take the same steps come together and a whole image costs few mispredicted branches.
    // Empty for an image of more than MAX_LISTED_ROWS rows.
    static constexpr int MAX_LISTED_ROWS = 4096;
    const std::vector<uint32_t>& runList() const { return m_runList; }
    const Pixel* runListPixels() const { return m_runPixels.data(); }

private:
    void ListRuns();

    const uint16_t* m_words = nullptr;
    std::vector<uint16_t> m_copy;
    std::vector<uint32_t> m_runList;
    std::vector<Pixel> m_runPixels;
    int m_width = 0;
    int m_height = 0;
};

// The destination of DrawArtRuns, DrawArtRunsUnclipped and the frame blitters.
void SetDrawTarget(Pixel* pixels, int pitch);
Pixel* GetDrawTargetPixels();
int GetDrawTargetPitch();

// The pixel at (x, y), 0 when transparent, outside the image or for a null image.
Pixel GetArtPixel(const ArtImage* image, int x, int y);

// The image with its top-left corner at (x, y) of the draw target, cut to `clip`. The caller
// keeps the clip inside the draw target.
void DrawArtRuns(SpanFunc span, const ArtImage* image, const Rect& clip, int x, int y);
void DrawArtRunsUnclipped(SpanFunc span, const ArtImage* image, int x, int y);

} // namespace render
