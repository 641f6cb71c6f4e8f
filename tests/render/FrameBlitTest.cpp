#include "RenderTestSupport.h"

#include "datakit/AnimEncoders.h"
#include "render/ArtImage.h"
#include "render/FrameBlit.h"
#include "render/SeatedDraw.h"
#include "render/SpanKernels.h"

#include <algorithm>
#include <iterator>

using namespace render;
using rendertest::RenderTest;

namespace {

// Builds a run list run by run.
struct RunList {
    RunList& add(int row, int column, std::vector<uint8_t> indices)
    {
        datakit::PutLE32(bytes, static_cast<uint32_t>(indices.size()) |
                                    (static_cast<uint32_t>(row & 0x3FF) << 12) |
                                    (static_cast<uint32_t>(column & 0x3FF) << 22));
        bytes.insert(bytes.end(), indices.begin(), indices.end());
        return *this;
    }
    FrameRuns done()
    {
        datakit::PutLE32(bytes, FrameRuns::FRAME_END);
        FrameRuns runs;
        EXPECT_TRUE(FrameRuns::Validate(bytes.data(), bytes.size(), runs));
        return runs;
    }
    std::vector<uint8_t> bytes;
};

// A group record of one frame, the runs of `list`, under `palette`.
std::vector<uint8_t> OneFrameGroup(const Pixel* palette, const RunList& list)
{
    std::vector<uint8_t> record;
    for (int i = 0; i < 256; ++i)
        datakit::PutLE16(record, palette[i]);
    datakit::PutLE32(record, 1);
    datakit::PutLE32(record, 8);
    for (int i = 0; i < 4; ++i)
        datakit::PutLE16(record, 0);
    record.insert(record.end(), list.bytes.begin(), list.bytes.end());
    return record;
}

// Runs of 1 to 100 pixels (more than three vector steps) over every palette index, on rows -40
// to 39 and columns around the anchor.
RunList LongRuns()
{
    RunList list;
    int index = 0;
    for (int row = -40; row < 40; ++row) {
        std::vector<uint8_t> indices(static_cast<size_t>(1 + (row + 40) * 37 % 100));
        for (uint8_t& i : indices)
            i = static_cast<uint8_t>(index++ * 73);
        list.add(row, (row * 13) % 50 - 20, indices);
    }
    return list;
}

class BlitFrames : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        buf.assign(W * H, 0x7FFF);
        SetDrawTarget(buf.data(), W);
        SetFrameViewOffset(0, 0);
        for (int i = 0; i < 256; ++i)
            palette[i] = static_cast<Pixel>(i * 0x21 + 1);
    }
    void TearDown() override
    {
        SetFrameViewOffset(0, 0);
        RenderTest::TearDown();
    }
    Pixel at(int x, int y) const { return buf[static_cast<size_t>(y) * W + x]; }

    static constexpr int W = 32, H = 32;
    const Rect all{0, 0, W, H};
    std::vector<Pixel> buf;
    Pixel palette[256];
};

TEST_F(BlitFrames, EndMarkerOnlyDrawsNothingAndNeverHits)
{
    RunList list;
    const FrameRuns runs = list.done();
    FrameBlit(false, 0, 10, 10, all, palette, runs);
    ShadowBlit(false, 10, 10, all, runs);
    EXPECT_EQ(buf, std::vector<Pixel>(W * H, 0x7FFF));
    EXPECT_FALSE(FrameHitTest(10, 10, false, 10, 10, runs));
}

TEST_F(BlitFrames, ClipBottomAtTheAnchorEndsTheFrame)
{
    RunList list;
    const FrameRuns runs = list.add(-1, 0, {1}).add(0, 0, {2}).done();
    FrameBlit(false, 0, 10, 10, Rect{0, 0, W, 10}, palette, runs);
    EXPECT_EQ(at(10, 9), palette[1]);
    EXPECT_EQ(at(10, 10), 0x7FFF);
}

TEST_F(BlitFrames, MirroredRunIsReversedLeftOfTheAnchor)
{
    RunList list;
    const FrameRuns runs = list.add(0, 5, {1, 2, 3}).done();
    FrameBlit(true, 0, 20, 4, all, palette, runs);
    EXPECT_EQ(at(12, 4), palette[3]);
    EXPECT_EQ(at(13, 4), palette[2]);
    EXPECT_EQ(at(14, 4), palette[1]);
    EXPECT_EQ(at(11, 4), 0x7FFF);
    EXPECT_EQ(at(15, 4), 0x7FFF);
    EXPECT_TRUE(FrameHitTest(12, 4, true, 20, 4, runs));
    EXPECT_FALSE(FrameHitTest(15, 4, true, 20, 4, runs));
    EXPECT_TRUE(FrameHitTest(27, 4, false, 20, 4, runs));
}

TEST_F(BlitFrames, ViewOffsetIsSubtractedAndClipLeftRightCut)
{
    RunList list;
    const FrameRuns runs = list.add(0, 0, {1, 2, 3, 4, 5}).done();
    SetFrameViewOffset(100, 200);
    FrameBlit(false, 0, 105, 205, Rect{6, 0, 8, H}, palette, runs);
    EXPECT_EQ(at(5, 5), 0x7FFF);
    EXPECT_EQ(at(6, 5), palette[2]);
    EXPECT_EQ(at(7, 5), palette[3]);
    EXPECT_EQ(at(8, 5), 0x7FFF);
}

TEST_F(BlitFrames, ShadowSkipsOddRowsAndSlants)
{
    RunList list;
    const FrameRuns runs = list.add(-7, 0, {1}).add(-6, 0, {1, 1}).done();
    buf.assign(W * H, 0x7BDE);
    ShadowBlit(false, 10, 20, all, runs);
    EXPECT_EQ(at(13, 17), HalfBright(0x7BDE));
    EXPECT_EQ(at(14, 17), HalfBright(0x7BDE));
    EXPECT_EQ(at(12, 17), 0x7BDE);
    int changed = 0;
    for (Pixel p : buf)
        changed += p != 0x7BDE;
    EXPECT_EQ(changed, 2);
}

struct ModeCase {
    const char* name;
    uint16_t flags;
    Pixel colour;
    Pixel dest;
    Pixel expected;
};

class FrameModes : public BlitFrames, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FrameModes, WritesByMode)
{
    const ModeCase& c = GetParam();
    palette[9] = c.colour;
    buf.assign(W * H, c.dest);
    RunList list;
    FrameBlit(false, c.flags, 3, 3, all, palette, list.add(0, 0, {9}).done());
    EXPECT_EQ(at(3, 3), c.expected) << c.name;
}

const uint16_t kHueRow4 = 4; // hue number 5

INSTANTIATE_TEST_SUITE_P(
    Modes, FrameModes,
    ::testing::Values(ModeCase{"no hue", 0, 0x1234, 0x7FFF, 0x1234},
                      ModeCase{"hue", 5, MakePixel(7, 1, 2), 0, rendertest::TestHueColour(kHueRow4, 7)},
                      ModeCase{"hue on a bit-15 colour stays in the row", 5,
                               Pixel(0x8000 | MakePixel(3, 0, 0)), 0, rendertest::TestHueColour(kHueRow4, 3)},
                      ModeCase{"partial hue on grey", 5 | BLIT_PARTIAL, MakePixel(9, 9, 9), 0,
                               rendertest::TestHueColour(kHueRow4, 9)},
                      ModeCase{"partial hue on colour", 5 | BLIT_PARTIAL, MakePixel(9, 8, 9), 0,
                               MakePixel(9, 8, 9)},
                      ModeCase{"darkening with red 23 leaves the destination", 5 | BLIT_DARKEN,
                               MakePixel(23, 0, 0), MakePixel(31, 16, 8), MakePixel(31, 16, 8)},
                      ModeCase{"darkening with red 0 scales by 9/32", 5 | BLIT_DARKEN, MakePixel(0, 5, 5),
                               MakePixel(31, 16, 8), MakePixel(31 * 9 / 32, 16 * 9 / 32, 8 * 9 / 32)},
                      ModeCase{"both bits: colour written", 5 | BLIT_DARKEN | BLIT_PARTIAL,
                               MakePixel(1, 2, 3), 0x7FFF, MakePixel(1, 2, 3)},
                      ModeCase{"both bits: grey darkens", 5 | BLIT_DARKEN | BLIT_PARTIAL, MakePixel(0, 0, 0),
                               MakePixel(31, 16, 8), MakePixel(31 * 9 / 32, 16 * 9 / 32, 8 * 9 / 32)}));

// The cases below at each wide vector width, against the plain loops.
class BlitFramesAtWidth : public BlitFrames, public ::testing::WithParamInterface<int> {};

// Frames with the vector blitter and without, pixel for pixel: runs of 1 to 100 pixels (more than
// three vector steps) over every palette index, both directions, every mode, clips that cut runs
// at both ends and rows at both edges, and the shadow.
TEST_P(BlitFramesAtWidth, VectorsDrawAsThePlainLoop)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    constexpr int BW = 240, BH = 120;
    RunList list = LongRuns();
    const FrameRuns runs = list.done();
    for (int i = 0; i < 256; ++i)
        palette[i] = static_cast<Pixel>(i % 3 == 0 ? (i % 32) * 0x421 : i * 0x1F3 + 1);
    const Rect clips[] = {{0, 0, BW, BH}, {75, 35, 170, 90}, {120, 0, 121, BH}};
    for (const Rect& clip : clips)
        for (const bool mirrored : {false, true})
            for (const uint16_t flags :
                 {uint16_t{0}, uint16_t{5}, uint16_t{5 | BLIT_PARTIAL}, uint16_t{1000}}) {
                std::vector<Pixel> out[2];
                for (int wide = 0; wide < 2; ++wide) {
                    const rendertest::ScopedVectorWidth width(wide ? bits : 128);
                    out[wide] = rendertest::PatternBuffer(BW, BH);
                    SetDrawTarget(out[wide].data(), BW);
                    FrameBlit(mirrored, flags, 120, 60, clip, palette, runs);
                    ShadowBlit(mirrored, 100, 80, clip, runs);
                }
                EXPECT_EQ(out[0], out[1]) << "clip " << clip.left << "," << clip.top << " mirrored "
                                          << mirrored << " flags " << flags;
                EXPECT_NE(out[0], rendertest::PatternBuffer(BW, BH));
            }
}

// A group record's frames start a clipped walk at the first run that reaches the clip's top row.
// They must draw exactly as the same runs walked from their first, whichever row the clip starts
// on (above the frame, on each row, below it, and a clip whose bottom is above its top), also
// where a run goes back up to a row the walk has passed, and for the shadow, which halves the rows.
TEST_P(BlitFramesAtWidth, ARowIndexedFrameDrawsAsItsRunsWalkedWhole)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    constexpr int BW = 120, BH = 100;
    RunList list;
    const int rows[] = {-9, -9, -8, -6, -6, -3, -4, 0, 1, 1, -2, 2, 5, 3, 7, 8, 8, 11};
    int column = -12;
    for (const int row : rows) {
        std::vector<uint8_t> indices(static_cast<size_t>(3 + (row + 20) % 7));
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<uint8_t>(row * 31 + i * 7 + 1);
        list.add(row, column, indices);
        column = column % 17 + 5;
    }
    const FrameRuns whole = list.done();
    const Pixel black[256] = {};
    const std::vector<uint8_t> record = OneFrameGroup(black, list);
    AnimGroup group;
    ASSERT_TRUE(AnimGroup::Validate(record.data(), record.size(), group));
    const FrameRuns& indexed = group.frame(0)->runs;
    for (int i = 0; i < 256; ++i)
        palette[i] = static_cast<Pixel>(i * 0x3F1 + 5);
    constexpr int AX = 60, AY = 50;
    int drawn = 0;
    for (const bool wide : {false, true})
        for (const bool mirrored : {false, true})
            for (int top = AY - 24; top <= AY + 24; ++top)
                for (const int height : {1, 2, 5, BH, -3}) {
                    const Rect clip{10, top, BW - 10, top + height};
                    std::vector<Pixel> out[2];
                    for (int k = 0; k < 2; ++k) {
                        const rendertest::ScopedVectorWidth width(wide ? bits : 128);
                        out[k] = rendertest::PatternBuffer(BW, BH);
                        SetDrawTarget(out[k].data(), BW);
                        FrameBlit(mirrored, 0, AX, AY, clip, palette, k ? indexed : whole);
                        ShadowBlit(mirrored, AX, AY + 15, clip, k ? indexed : whole);
                    }
                    ASSERT_EQ(out[0], out[1]) << "top " << top << " height " << height << " mirrored "
                                              << mirrored << " wide " << wide;
                    drawn += out[0] != rendertest::PatternBuffer(BW, BH);
                }
    EXPECT_GT(drawn, 100);
}

INSTANTIATE_TEST_SUITE_P(Widths, BlitFramesAtWidth, ::testing::ValuesIn(rendertest::WIDE_VECTOR_WIDTHS),
                         rendertest::WidthName);

// A group's frames drawn in the group's own palette come from the colours kept with the group,
// below 512 bits; the same palette at another address is looked up pixel by pixel. Both must
// draw alike at each width: runs of 1 to 100 pixels over every palette index, both directions,
// every mode, clips that cut runs at both ends.
class GroupFramesAtWidth : public BlitFrames, public ::testing::WithParamInterface<int> {};

TEST_P(GroupFramesAtWidth, DrawAsThePaletteLookedUp)
{
    const int bits = GetParam();
    if (!rendertest::WidthHere(bits))
        GTEST_SKIP() << "no " << bits << "-bit vectors here";
    const rendertest::ScopedVectorWidth width(bits);
    constexpr int BW = 240, BH = 120;
    RunList list = LongRuns();
    list.done();
    for (int i = 0; i < 256; ++i)
        palette[i] = static_cast<Pixel>(i % 3 == 0 ? (i % 32) * 0x421 : i * 0x1F3 + 1);
    const std::vector<uint8_t> record = OneFrameGroup(palette, list);
    AnimGroup group;
    ASSERT_TRUE(AnimGroup::Validate(record.data(), record.size(), group));
    const FrameRuns& runs = group.frame(0)->runs;
    const std::vector<Pixel> elsewhere(group.palette(), group.palette() + 256);
    const Rect clips[] = {{0, 0, BW, BH}, {75, 35, 170, 90}, {120, 0, 121, BH}};
    for (const Rect& clip : clips)
        for (const bool mirrored : {false, true})
            for (const uint16_t flags :
                 {uint16_t{0}, uint16_t{5}, uint16_t{5 | BLIT_PARTIAL}, uint16_t{1000},
                  uint16_t{5 | BLIT_DARKEN}, uint16_t{5 | BLIT_DARKEN | BLIT_PARTIAL}}) {
                std::vector<Pixel> out[2];
                for (int own = 0; own < 2; ++own) {
                    out[own] = rendertest::PatternBuffer(BW, BH);
                    SetDrawTarget(out[own].data(), BW);
                    FrameBlit(mirrored, flags, 120, 60, clip, own ? group.palette() : elsewhere.data(), runs);
                }
                EXPECT_EQ(out[0], out[1]) << "clip " << clip.left << "," << clip.top << " mirrored "
                                          << mirrored << " flags " << flags;
                EXPECT_NE(out[0], rendertest::PatternBuffer(BW, BH));
            }
}

INSTANTIATE_TEST_SUITE_P(Widths, GroupFramesAtWidth, ::testing::ValuesIn(render::VECTOR_WIDTHS),
                         rendertest::WidthName);

// A seated person's frames go into the composite under the same hue words: hue n is row n - 1,
// rows past the table's last (2999) read row 0.
struct ComposeCase {
    const char* name;
    uint16_t hueWord;
    Pixel colour;
    Pixel expected;
};

class SeatedCompose : public BlitFrames, public ::testing::WithParamInterface<ComposeCase> {};

TEST_P(SeatedCompose, TakesTheHueRowOfTheHueWord)
{
    const ComposeCase& c = GetParam();
    palette[9] = c.colour;
    std::fill(std::begin(SkipDrawHandler::state().composite), std::end(SkipDrawHandler::state().composite),
              Pixel(0));
    RunList list;
    const FrameRuns runs = list.add(0, 0, {9}).done();
    SkipDrawHandler::ComposeFrame(c.hueWord, palette, runs.data(), false);
    EXPECT_EQ(SkipDrawHandler::state().composite[80 * SkipDrawHandler::WIDTH + 32], c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Hues, SeatedCompose,
    ::testing::Values(
        ComposeCase{"no hue", 0, MakePixel(7, 1, 2), MakePixel(7, 1, 2)},
        ComposeCase{"hue 5", 5, MakePixel(7, 1, 2), rendertest::TestHueColour(4, 7)},
        ComposeCase{"the table's last hue", 3000, MakePixel(7, 1, 2), rendertest::TestHueColour(2999, 7)},
        ComposeCase{"past the table", 3001, MakePixel(7, 1, 2), rendertest::TestHueColour(0, 7)},
        ComposeCase{"partial hue on grey", 0x8000 | 3000, MakePixel(9, 9, 9),
                    rendertest::TestHueColour(2999, 9)},
        ComposeCase{"partial hue on colour", 0x8000 | 5, MakePixel(9, 8, 9), MakePixel(9, 8, 9)}));

// Where a run lands in the 64 x 128 composite: row offset + 80, column offset + 32 (mirrored from
// the other side, its pixels from the last); rows past 47 end the frame, rows above -80 and
// columns left of the picture are passed over, and a column past its right edge ends the run.
TEST_F(BlitFrames, SeatedComposeKeepsRunsInsideThePicture)
{
    constexpr int WIDTH = SkipDrawHandler::WIDTH;
    struct Lands {
        int row, column;
        Pixel pixel;
    };
    struct Case {
        const char* name;
        RunList runs;
        bool mirrored;
        std::vector<Lands> lands;
    };
    const Pixel a = palette[1], b = palette[2];
    std::vector<Case> cases;
    cases.push_back({"at the anchor", RunList().add(0, 0, {1, 2}), false, {{80, 32, a}, {80, 33, b}}});
    cases.push_back({"mirrored", RunList().add(0, 0, {1, 2}), true, {{80, 30, b}, {80, 31, a}}});
    cases.push_back({"top and bottom rows", RunList().add(-80, 0, {1}).add(47, 0, {2}), false,
                     {{0, 32, a}, {127, 32, b}}});
    cases.push_back({"a row above the picture is passed over", RunList().add(-81, 0, {1}).add(-80, 1, {2}),
                     false, {{0, 33, b}}});
    cases.push_back({"a row below it ends the frame", RunList().add(48, 0, {1}).add(0, 0, {2}), false, {}});
    cases.push_back({"the right edge ends a run", RunList().add(0, 30, {1, 2, 1}).add(1, 0, {2}), false,
                     {{80, 62, a}, {80, 63, b}, {81, 32, b}}});
    cases.push_back({"the left edge cuts a run", RunList().add(0, -33, {1, 2}), false, {{80, 0, b}}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixel* composite = SkipDrawHandler::state().composite;
        std::fill(composite, composite + WIDTH * SkipDrawHandler::HEIGHT, Pixel(0));
        const FrameRuns runs = c.runs.done();
        SkipDrawHandler::ComposeFrame(0, palette, runs.data(), c.mirrored);
        std::vector<Pixel> expected(WIDTH * SkipDrawHandler::HEIGHT, 0);
        for (const Lands& l : c.lands)
            expected[static_cast<size_t>(l.row * WIDTH + l.column)] = l.pixel;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), composite));
    }
}

// The four bends: facings 0 and 6 lower the picture by 26 rows and move it 3 columns; facings 2
// and 4 lower the upper body by 12 rows, slant a band of 16 rows and lower the rest by 8 rows, 8
// columns sideways. A seated pixel whose source lies above the picture shows pixel (0, 0); one
// whose source lies past a side shows the edge column.
TEST(SeatedBends, EachSeatFacingShowsTheCompositePixelOfItsTable)
{
    struct Case {
        const char* name;
        int seatFacing;
        int sourceRow, sourceColumn;
        int seatedRow, seatedColumn;
    };
    const Case cases[] = {
        {"facing 0", 0, 50, 20, 76, 23},
        {"facing 6", 6, 50, 20, 76, 17},
        {"facing 2, upper body", 2, 40, 20, 52, 20},
        {"facing 4, upper body", 4, 40, 20, 52, 20},
        {"facing 2, band row 4", 2, 49, 20, 60, 22},
        {"facing 4, band row 4", 4, 49, 20, 60, 18},
        {"facing 2, band row 15", 2, 62, 20, 71, 27},
        {"facing 2, lower body", 2, 100, 20, 108, 28},
        {"facing 4, lower body", 4, 100, 20, 108, 12},
        {"facing 0, above the picture", 0, 0, 0, 10, 40},
        {"facing 4, past the right edge", 4, 100, 63, 108, 60},
        {"facing 2, past the left edge", 2, 100, 0, 108, 3},
    };
    SkipDrawHandler::State& s = SkipDrawHandler::state();
    const int left = s.left, top = s.top, facing = s.seatFacing;
    s.left = 1000;
    s.top = 2000;
    constexpr Pixel MARK = 0x1234;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(std::begin(s.composite), std::end(s.composite), Pixel(0));
        s.composite[c.sourceRow * SkipDrawHandler::WIDTH + c.sourceColumn] = MARK;
        s.seatFacing = c.seatFacing;
        EXPECT_EQ(SkipDrawHandler::SeatedPixel(s.left + c.seatedColumn, s.top + c.seatedRow), MARK);
        // Outside the picture there is nothing to pick.
        EXPECT_EQ(SkipDrawHandler::SeatedPixel(s.left - 1, s.top + c.seatedRow), 0);
        EXPECT_EQ(SkipDrawHandler::SeatedPixel(s.left + c.seatedColumn, s.top + SkipDrawHandler::HEIGHT), 0);
    }
    std::fill(std::begin(s.composite), std::end(s.composite), Pixel(0));
    s.left = left;
    s.top = top;
    s.seatFacing = facing;
}

TEST_F(BlitFrames, GroupRecordRoundTrip)
{
    std::array<uint16_t, 256> pal{};
    for (int i = 0; i < 256; ++i)
        pal[static_cast<size_t>(i)] = static_cast<uint16_t>(i + 1);
    const auto f0 = datakit::FrameFromText({".a.", "bbb"}, {{'a', 1}, {'b', 2}}, 1, 0);
    const auto record = datakit::EncodeAnimGroup(pal, {f0, f0});
    AnimGroup group;
    ASSERT_TRUE(AnimGroup::Validate(record.data(), record.size(), group));
    ASSERT_EQ(group.frameCount(), 2);
    const AnimFrame* f = group.frame(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->width, 3);
    EXPECT_EQ(f->height, 2);
    EXPECT_EQ(group.frame(2), nullptr);
    FrameBlit(false, 0, 10, 10, all, group.palette(), f->runs);
    // The frame's bottom row lies cy (0) rows above the anchor, its left edge cx (1) to the left.
    EXPECT_EQ(at(9, 9), 3);
    EXPECT_EQ(at(11, 9), 3);
    EXPECT_EQ(at(10, 8), 2);
    EXPECT_EQ(at(9, 8), 0x7FFF);
}

struct CorruptGroup {
    const char* name;
    size_t keepBytes;
    size_t patchOffset;
    uint32_t patchValue;
};

class CorruptGroups : public BlitFrames, public ::testing::WithParamInterface<CorruptGroup> {};

TEST_P(CorruptGroups, AreRefused)
{
    const CorruptGroup& c = GetParam();
    std::array<uint16_t, 256> pal{};
    const auto f0 = datakit::FrameFromText({"aaaa", "aaaa"}, {{'a', 1}}, 0, 0);
    auto record = datakit::EncodeAnimGroup(pal, {f0});
    if (c.keepBytes)
        record.resize(c.keepBytes);
    if (c.patchOffset)
        for (int b = 0; b < 4; ++b)
            record[c.patchOffset + b] = static_cast<uint8_t>(c.patchValue >> (8 * b));
    AnimGroup group;
    EXPECT_FALSE(AnimGroup::Validate(record.data(), record.size(), group, 4242)) << c.name;
    EXPECT_TRUE(group.empty());
    EXPECT_NE(std::string(VTReport::lastText()).find("4242"), std::string::npos);
}

// Layout: palette 0-511, count at 512, offset of frame 0 at 516, header at 520, runs from 528.
INSTANTIATE_TEST_SUITE_P(Records, CorruptGroups,
                         ::testing::Values(CorruptGroup{"shorter than the palette", 300, 0, 0},
                                           CorruptGroup{"frame count past the end", 0, 512, 5000},
                                           CorruptGroup{"frame offset past the end", 0, 516, 100000},
                                           CorruptGroup{"run longer than the record", 0, 528, 0xFFF},
                                           CorruptGroup{"end marker missing", 548 - 4, 0, 0}));

} // namespace
