// A window's picture compared with a 24-bit BMP file (the test automation hook's check): the file's
// header, size and rows are outside input.
#include "fuzz/FuzzSupport.h"
#include "gumps/Gump.h"

#include <string>

namespace fuzz_gump_bitmap {

namespace {

// Six pixels make 18 bytes, so a 24-bit row of this width needs two bytes of padding.
constexpr int GUMP_W = 6, GUMP_H = 3;

// A gump of GUMP_W x GUMP_H whose picture is a small gradient.
class PictureGump : public CGump {
public:
    PictureGump() : CGump(0, 0, nullptr, nullptr, 1, GUMP_W, GUMP_H)
    {
        render::Bitmap16* frame = MakeFrame(0, pitch, GUMP_H);
        // The components reach at most 20, 16 and 31, so each fits five bits, and no two pixels
        // are equal.
        for (int y = 0; y < GUMP_H; ++y)
            for (int x = 0; x < GUMP_W; ++x)
                frame->at(x, y) = render::MakePixel(x * 4, y * 8, 31 - x);
    }
};

// Builds a bottom-up 24-bit file from the gump's picture; pixels outside the gump stay zero, and
// flip takes its rows in reverse order.
fuzz::Bytes Bmp(int width, int height, const PictureGump& gump, bool flip)
{
    // Rounds a row up to a multiple of four bytes: width 6 gives 20, 5 gives 16, 8 gives 24.
    const int stride = (width * 3 + 3) & ~3;
    fuzz::Bytes out(54 + size_t(stride) * size_t(height), 0);
    auto le32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    le32(2, uint32_t(out.size()));
    le32(10, 54);
    le32(14, 40);
    le32(18, uint32_t(width));
    le32(22, uint32_t(height));
    out[26] = 1;
    out[28] = 24;
    const render::Bitmap16& frame = *gump.frames[0].bitmap;
    for (int y = 0; y < height && y < GUMP_H; ++y)
        for (int x = 0; x < width && x < GUMP_W; ++x) {
            const uint16_t p = frame.at(x, flip ? GUMP_H - 1 - y : y);
            // The top row is stored last: at 6 x 3, y = 0 starts at 54 + 20 * 2 = 94.
            uint8_t* px = &out[54 + size_t(stride) * size_t(height - 1 - y) + size_t(x) * 3];
            // Blue comes first in the file; the shift widens five bits to eight, so 31 becomes
            // 248.
            px[0] = uint8_t((p & 31) << 3);
            px[1] = uint8_t(((p >> 5) & 31) << 3);
            px[2] = uint8_t(((p >> 10) & 31) << 3);
        }
    return out;
}

} // namespace

// The result of the comparison is dropped: a mismatch is an ordinary outcome here.
int TestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "/gump.bmp";
    fuzz::WriteFile(path, data, size);
    PictureGump gump;
    gump.CompareWithBitmap(path.c_str());
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    PictureGump gump;
    seeds.add("same", Bmp(GUMP_W, GUMP_H, gump, false));
    seeds.add("flipped", Bmp(GUMP_W, GUMP_H, gump, true));
    // Columns 6 and 7 lie outside the gump and stay black.
    seeds.add("padded_width", Bmp(8, GUMP_H, gump, false));
    seeds.add("other_size", Bmp(5, 4, gump, false));
}

const fuzz::Target target("gump_bitmap", TestOneInput, WriteSeeds);

} // namespace fuzz_gump_bitmap
