/*
 * Compares 16-bit pixels with a stored PNG by widening each pixel to 8-bit RGB, and turns the
 * outcome into a gtest assertion result. FrameMatchesGolden checks the size and row range of a
 * captured frame, then hands the chosen band to MatchesGolden, which reads the golden file, counts
 * unequal pixels and tries to save the actual picture on a mismatch. With VT_UPDATE_GOLDEN in the
 * environment, MatchesGolden writes the golden file and compares nothing.
 */
#include "GoldenImage.h"

#include "TestSourceDir.h"
#include "platform/PngFile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace rendertest {

::testing::AssertionResult MatchesGolden(const std::string& name, const uint16_t* pixels, int width,
                                         int height, platform::PixelLayout layout, const std::string& folder)
{
    const std::string base = std::string(TestSourceDir()) + "/" + folder + "/" + name;
    std::string error;
    // Only the presence of the variable counts, so VT_UPDATE_GOLDEN=0 rewrites the files too.
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        if (!platform::WritePng(base + ".png", pixels, width, height, layout, &error))
            return ::testing::AssertionFailure() << "cannot write " << base << ".png: " << error;
        return ::testing::AssertionSuccess();
    }
    platform::Rgb8Image golden;
    if (!platform::ReadPng(base + ".png", golden, &error))
        return ::testing::AssertionFailure()
               << base << ".png: " << error << " (VT_UPDATE_GOLDEN=1 writes it)";
    // Starts as a complete mismatch, which stands when the golden picture has another size: a 4 x
    // 3 frame then reports 12.
    int differing = width * height;
    if (golden.width == width && golden.height == height) {
        differing = 0;
        for (int i = 0; i < width * height; ++i) {
            uint8_t rgb[3];
            platform::PixelToRgb8(pixels[i], layout, rgb);
            const uint8_t* g = &golden.rgb[static_cast<size_t>(i) * 3];
            // The || chain yields one bool, so a pixel adds 1 however many of its channels differ.
            differing += rgb[0] != g[0] || rgb[1] != g[1] || rgb[2] != g[2];
        }
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const std::filesystem::path actual = std::filesystem::path(TestOutputDir()) / folder / (name + ".actual.png");
    std::error_code ignored;
    std::filesystem::create_directories(actual.parent_path(), ignored);
    const bool written = platform::WritePng(actual.string(), pixels, width, height, layout, &error);
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ; "
                                         << (written ? "actual frame written to " + actual.string()
                                                     : "the actual frame could not be written: " + error);
}

::testing::AssertionResult FrameMatchesGolden(const std::string& name, const std::vector<uint16_t>& frame,
                                              int width, int height, const std::string& folder,
                                              FrameRows rows, platform::PixelLayout layout)
{
    if (frame.empty())
        return ::testing::AssertionFailure() << name << ": nothing was presented";
    if (frame.size() != size_t(width) * size_t(height))
        return ::testing::AssertionFailure()
               << name << ": the frame holds " << frame.size() << " pixels, not " << width << " x " << height;
    // In a frame of 160 rows, top 150 with count 0 gives 10 rows; top 160 gives 0 and is refused
    // below.
    const int count = rows.count > 0 ? rows.count : height - rows.top;
    if (rows.top < 0 || count <= 0 || rows.top + count > height)
        return ::testing::AssertionFailure() << name << ": rows " << rows.top << " to " << rows.top + count
                                             << " lie outside a frame of " << height << " rows";
    // Rows lie packed without padding, so the band starts top * width pixels in, and the golden
    // file holds the band alone.
    return MatchesGolden(name, frame.data() + size_t(rows.top) * size_t(width), width, count, layout, folder);
}

} // namespace rendertest
