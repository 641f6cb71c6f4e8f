// The course chart from the shard's 0x90 and 0x56 to its window and back: the insertion marker,
// inserting on a line, appending, moving and dragging a pin off, clearing, the editing switch and
// its answer on closing, the land shaded by density, and the density file's checks.
#include "windows/WindowFixture.h"

#include "core/FileManager.h"
#include "net/MessageBuilders.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "windows/CourseGump.h"
#include "world/ContainerObj.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace {

using W = datakit::DemoWorld;

constexpr uint32_t CHART = 0x40000E01;

class CourseChart : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        CObjectManager::HandleMove(CHART, W::CHART, 0, 1, PX + 1, PY, 0, 0, 0, 0);
        map = static_cast<CMapObj*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(CHART)));
    }
    // The world rectangle the chart shows: left, top, right, bottom.
    using World = std::array<int, 4>;
    static constexpr World SOME_WORLD{1000, 1000, 1400, 1300};

    CCourseGump* open(int art = CCourseGump::FRAMED_ART, int w = 200, int h = 150, World world = SOME_WORLD)
    {
        deliver(mapDisplay(art, w, h, world));
        return CCourseGump::Of(map);
    }
    static Bytes mapDisplay(int art, int w, int h, World world)
    {
        Bytes m{0x90, 0x40, 0x00, 0x0E, 0x01};
        for (int v : {art, world[0], world[1], world[2], world[3], w, h}) {
            m.push_back(uint8_t(v >> 8));
            m.push_back(uint8_t(v));
        }
        return m;
    }
    static Bytes pinMessage(uint8_t action, uint8_t number, int x, int y)
    {
        PacketBuffer b(16);
        BuildMapPinEdit(b, CHART, action, number, x, y);
        return built(b);
    }
    // The server's 0x56 for a point in window coordinates.
    void serverPin(uint8_t action, uint8_t number, int x, int y)
    {
        deliver(pinMessage(action, number, x, y));
    }
    void pins(CCourseGump* chart, std::initializer_list<std::pair<int, int>> points)
    {
        for (const auto& [x, y] : points)
            serverPin(1, 0, x + CCourseGump::CHART_LEFT, y + CCourseGump::CHART_TOP);
        sent();
        (void)chart;
    }
    CMapObj* map = nullptr;
};

TEST_F(CourseChart, OpensOnlyForAMapItemWithAChartArt)
{
    EXPECT_EQ(open(5000), nullptr) << "an art below 5021 opens nothing";
    CCourseGump* chart = open();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->width, 200 + 44);
    EXPECT_EQ(chart->height, 150 + 61);
    EXPECT_FALSE(chart->clearButton->visible);
}

// The framed chart is its picture and the frame around it, however small; a higher art gives the
// window that art's size, none when the art is missing.
TEST_F(CourseChart, TheWindowTakesTheSizeOfItsChartOrItsArt)
{
    struct Case {
        int art, w, h;
        int width, height;
    };
    int artW = 0, artH = 0;
    render::GumpArt::GetSize(CCourseGump::FRAME_ART, artW, artH);
    ASSERT_GT(artW, 0);
    for (const Case& c :
         {Case{CCourseGump::FRAMED_ART, 20, 10, 64, 71}, Case{CCourseGump::FRAMED_ART, 0, 0, 44, 61},
          Case{CCourseGump::FRAME_ART, 200, 150, artW, artH},
          Case{CCourseGump::FRAMED_ART + 1, 200, 150, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "art " << c.art << ", " << c.w << " x " << c.h);
        CCourseGump* chart = open(c.art, c.w, c.h);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->width, c.width);
        EXPECT_EQ(chart->height, c.height);
        chart->Redraw();
        drawFrame();
        CGumpManager::DeleteLater(chart);
        CGumpManager::DeletePending();
    }
}

TEST_F(CourseChart, AChartLargerThanTheScreenIsBoundedByIt)
{
    const int screenW = CGumpManager::ScreenWidth(), screenH = CGumpManager::ScreenHeight();
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{65535, 65535}, Case{65535, 100}, Case{100, 65535}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        CCourseGump* chart = open(CCourseGump::FRAMED_ART, c.w, c.h);
        ASSERT_NE(chart, nullptr);
        EXPECT_LE(chart->width, screenW);
        EXPECT_LE(chart->height, screenH);
        EXPECT_EQ(chart->chartWidth, std::min(c.w, screenW - 44));
        EXPECT_EQ(chart->chartHeight, std::min(c.h, screenH - 61));
        CGumpManager::DeleteLater(chart);
        CGumpManager::DeletePending();
    }
}

TEST_F(CourseChart, AClickOnTheLineBetweenPinsTwoAndThreeInsertsAtItsMiddle)
{
    CCourseGump* chart = open();
    deliver({0x56, 0x40, 0x00, 0x0E, 0x01, 7, 1, 0, 0, 0, 0});
    ASSERT_TRUE(chart->editing);
    EXPECT_TRUE(chart->clearButton->visible);
    pins(chart, {{10, 10}, {50, 10}, {90, 50}});
    ASSERT_EQ(map->pins.size(), 3u);
    // Pins 2 and 3 sit at window (74, 41) and (114, 81): their middle is (94, 61).
    chart->AddPinAt(95, 60);
    EXPECT_EQ(sentWithId(0x56), std::vector<Bytes>{pinMessage(2, 2, 94, 61)});
    ASSERT_EQ(map->pins.size(), 4u);
    EXPECT_EQ(map->pins[2].x, 94);
    EXPECT_EQ(map->pins[3].x, 114) << "the old pin 3 is pin 4";
    chart->AddPinAt(160, 150);
    EXPECT_EQ(sentWithId(0x56), std::vector<Bytes>{pinMessage(1, 0, 160, 150)});
    chart->AddPinAt(10, 10);
    EXPECT_TRUE(sentWithId(0x56).empty()) << "a click outside the chart area adds nothing";
}

// The insertion marker under the pointer: at the middle of the nearest line under 10 pixels that
// the pointer projects onto, none over a pin or away from the lines; it is drawn only while shown,
// and only while editing with fewer than 50 pins does the pointer move it.
TEST_F(CourseChart, TheInsertionMarkerStandsAtTheMiddleOfTheNearestLine)
{
    CCourseGump* chart = open();
    chart->SetEditing(true);
    // In window coordinates: A (60, 60), B (140, 120), C (140, 170); A-B is 100 pixels long, its
    // middle (100, 90); the middle of B-C is (140, 145).
    pins(chart, {{36, 29}, {116, 89}, {116, 139}});
    const std::vector<render::Pixel> plain = chart->frames[0].bitmap->pixels;
    struct Point {
        int x, y;
    };
    constexpr Point ON_AB{97, 94}, ON_BC{145, 160};
    struct Case {
        const char* name;
        Point pointer;
        bool shown;
        Point marker;
    };
    for (const Case& c :
         {Case{"on the first line's middle", {100, 90}, true, {100, 90}},
          Case{"five pixels off it", {97, 94}, true, {100, 90}},
          Case{"ten pixels off it", {94, 98}, false, {}}, Case{"beyond its end", {52, 54}, false, {}},
          Case{"over the pin both lines meet at", {140, 122}, false, {}},
          Case{"by the second line", {145, 150}, true, {140, 145}},
          Case{"nine off the first, seven off the second", {133, 126}, true, {140, 145}},
          Case{"three off the first, four off the second", {136, 121}, true, {100, 90}}}) {
        SCOPED_TRACE(c.name);
        // From a marker shown on the other line: it moves or goes.
        const Point from = c.marker.x == 100 ? ON_BC : ON_AB;
        chart->OnMouseOver(from.x, from.y);
        ASSERT_TRUE(chart->markerShown);
        chart->OnMouseOver(c.pointer.x, c.pointer.y);
        EXPECT_EQ(chart->markerShown, c.shown);
        if (c.shown) {
            EXPECT_EQ(chart->markerX, c.marker.x);
            EXPECT_EQ(chart->markerY, c.marker.y);
            EXPECT_NE(chart->frames[0].bitmap->pixels, plain);
        } else {
            EXPECT_EQ(chart->frames[0].bitmap->pixels, plain) << "the picture shows no marker";
        }
    }

    chart->SetEditing(false);
    chart->OnMouseOver(ON_AB.x, ON_AB.y);
    EXPECT_FALSE(chart->markerShown) << "not while editing is off";
    chart->SetEditing(true);
    while (map->pins.size() < size_t(CCourseGump::MAX_PINS))
        serverPin(1, 0, 200, 170);
    chart->OnMouseOver(ON_AB.x, ON_AB.y);
    EXPECT_FALSE(chart->markerShown) << "not with 50 pins";
}

TEST_F(CourseChart, DraggingPinsMovesThemAndTheLastOffTheChartRemovesIt)
{
    CCourseGump* chart = open();
    chart->SetEditing(true);
    pins(chart, {{10, 10}, {50, 10}, {90, 50}});
    chart->OnLButtonDown(74, 41);
    chart->OnMouseDrag(80, 60);
    EXPECT_TRUE(chart->moving);
    EXPECT_EQ(map->pins.size(), 2u) << "the moving pin leaves the course";
    chart->OnLButtonUp(100, 100);
    EXPECT_EQ(sentWithId(0x56), std::vector<Bytes>{pinMessage(3, 1, 100, 100)});
    ASSERT_EQ(map->pins.size(), 3u);
    EXPECT_EQ(map->pins[1].x, 100);

    chart->clickState = 0;
    chart->OnLButtonDown(114, 81);
    chart->OnMouseDrag(300, 300);
    chart->OnLButtonUp(300, 300);
    EXPECT_EQ(sentWithId(0x56), std::vector<Bytes>{pinMessage(4, 2, 0, 0)});
    EXPECT_EQ(map->pins.size(), 2u) << "the pin dragged off stays gone";
}

TEST_F(CourseChart, TheLineBetweenAMovingPinsNeighboursShowsOnlyOffTheChart)
{
    CCourseGump* chart = open();
    chart->SetEditing(true);
    pins(chart, {{10, 10}, {50, 10}, {90, 50}});
    // A point of the line that pins 1 and 3 (window (34, 41) and (114, 81)) would draw, away from
    // the lines that reach for the pointer.
    const auto joinShown = [chart] {
        return chart->frames[0].bitmap->at(94, 71) == CCourseGump::LINE_COLOUR;
    };
    chart->OnLButtonDown(74, 41);
    chart->OnMouseDrag(60, 150);
    ASSERT_TRUE(chart->moving);
    EXPECT_FALSE(joinShown()) << "inside the chart the neighbours reach for the pointer instead";
    chart->OnMouseDrag(300, 300);
    EXPECT_TRUE(joinShown()) << "off the chart the neighbours join again";
    chart->OnMouseDrag(60, 150);
    EXPECT_FALSE(joinShown());
    chart->OnLButtonUp(60, 150);
    EXPECT_FALSE(joinShown()) << "the pin is back between them";
}

// The lines that reach for the pointer pass under the neighbours' pins: each neighbour's pin
// picture reads as it did before the drag.
TEST_F(CourseChart, AMovingPinsLinesPassUnderItsNeighboursPins)
{
    CCourseGump* chart = open();
    chart->SetEditing(true);
    pins(chart, {{10, 10}, {50, 10}, {90, 50}});
    int pw = 0, ph = 0;
    render::GumpArt::GetSize(CCourseGump::PIN_ART, pw, ph);
    ASSERT_GT(pw, 0);
    // Pins 1 and 3 at window (34, 41) and (114, 81); their numbers stand left of the pictures.
    const auto pinPictures = [&] {
        std::vector<render::Pixel> out;
        for (const auto& [cx, cy] : {std::pair{34, 41}, std::pair{114, 81}})
            for (int ay = 0; ay < ph; ++ay)
                for (int ax = 0; ax < pw; ++ax)
                    if (render::GumpArt::GetPixel(render::GetGumpArt(CCourseGump::PIN_ART), ax, ay) != 0)
                        out.push_back(chart->frames[0].bitmap->at(cx - pw / 2 + ax, cy - ph / 2 + ay));
        return out;
    };
    const std::vector<render::Pixel> before = pinPictures();
    chart->OnLButtonDown(74, 41);
    chart->OnMouseDrag(60, 150);
    ASSERT_TRUE(chart->moving);
    EXPECT_EQ(pinPictures(), before);
}

// A press away from the pins is a click that adds a pin once the double-click time has passed,
// unless the pointer went more than 4 pixels away first: that press drags the window and adds
// nothing.
TEST_F(CourseChart, APressThatDragsTheWindowAddsNoPin)
{
    struct Case {
        const char* name;
        int dx, dy;
        bool adds;
    };
    for (const Case& c : {Case{"still", 0, 0, true}, Case{"4 pixels: a click", 4, -4, true},
                          Case{"5 pixels in x: a drag", 5, 0, false}, Case{"a long drag", 30, 20, false}}) {
        SCOPED_TRACE(c.name);
        CCourseGump* chart = open();
        ASSERT_NE(chart, nullptr);
        chart->SetEditing(true);
        sent();
        const int x0 = chart->x, y0 = chart->y;
        chart->OnLButtonDown(150, 120);
        chart->OnMouseDrag(150 + c.dx, 120 + c.dy);
        chart->OnLButtonUp(150 + c.dx, 120 + c.dy);
        clock += 1000;
        chart->OnHoverTick();
        EXPECT_EQ(sentWithId(0x56),
                  c.adds ? std::vector<Bytes>{pinMessage(1, 0, 150, 120)} : std::vector<Bytes>{});
        EXPECT_EQ(map->pins.size(), c.adds ? 1u : 0u);
        EXPECT_EQ(std::pair(chart->x - x0, chart->y - y0), c.adds ? std::pair(0, 0) : std::pair(c.dx, c.dy));
        CGumpManager::DeleteLater(chart);
        CGumpManager::DeletePending();
        map->EditPins(CCourseGump::CLEAR, 0, 0, 0);
        sent();
    }
}

// A click waits for the double-click time on the chart's hover tick, which stops when the pointer
// leaves: leaving resolves it at once, as a held press on a pin starts the pin's move.
TEST_F(CourseChart, LeavingTheChartResolvesAPendingClickAtOnce)
{
    CCourseGump* chart = open();
    ASSERT_NE(chart, nullptr);
    chart->SetEditing(true);
    sent();
    chart->OnLButtonDown(150, 120);
    chart->OnLButtonUp(150, 120);
    EXPECT_TRUE(sentWithId(0x56).empty()) << "a click waits for the double-click time";
    chart->OnMouseLeave();
    EXPECT_EQ(sentWithId(0x56), std::vector<Bytes>{pinMessage(1, 0, 150, 120)});
    EXPECT_EQ(map->pins.size(), 1u);
    clock += 1000;
    chart->OnHoverTick();
    EXPECT_TRUE(sentWithId(0x56).empty()) << "the click is spent";

    chart->OnLButtonDown(150, 120);
    chart->OnMouseLeave();
    EXPECT_TRUE(chart->moving) << "a press held on a pin moves it";
    chart->OnLButtonUp(400, 400);
    EXPECT_EQ(sentWithId(0x56), std::vector<Bytes>{pinMessage(4, 0, 0, 0)}) << "released off the chart";
    EXPECT_TRUE(map->pins.empty());
}

TEST_F(CourseChart, ClearAndCloseWhileEditingTellTheServer)
{
    CCourseGump* chart = open();
    chart->plotButton->OnLButtonDown(1, 1);
    chart->plotButton->OnLButtonUp(1, 1);
    EXPECT_EQ(sentWithId(0x56), std::vector<Bytes>{pinMessage(6, 0, 0, 0)}) << "the plot button asks";
    deliver({0x56, 0x40, 0x00, 0x0E, 0x01, 7, 1, 0, 0, 0, 0});
    pins(chart, {{10, 10}, {50, 10}});
    chart->ClearCourse();
    EXPECT_EQ(sentWithId(0x56), std::vector<Bytes>{pinMessage(5, 0, 0, 0)});
    EXPECT_TRUE(map->pins.empty());
    chart->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    EXPECT_EQ(sentWithId(0x56), std::vector<Bytes>{pinMessage(6, 0, 0, 0)}) << "closing while editing";
    EXPECT_EQ(map->chartGump, nullptr);
}

// The pin picture stands centred on its pin, one pixel further left on the chart's right edge;
// the number stands right of the pin only while left of it there is no room for its digits.
TEST_F(CourseChart, PinPicturesAndNumbersKeepInsideTheFrame)
{
    struct Case {
        const char* name;
        int pins; // the pin under test is the last
        int x;    // its window x
        int artShift;
        int numberX;
    };
    const int right = 200 + CCourseGump::CHART_LEFT - 1;
    for (const Case& c :
         {Case{"one digit with room", 1, 31, 0, 31 - 16}, Case{"one digit near the left", 1, 30, 0, 35},
          Case{"two digits with room", 10, 47, 0, 47 - 32}, Case{"two digits near the left", 10, 46, 0, 51},
          Case{"on the right edge", 1, right, 1, right - 16},
          Case{"beside the right edge", 1, right - 1, 0, right - 17}}) {
        SCOPED_TRACE(c.name);
        CCourseGump* chart = open();
        ASSERT_NE(chart, nullptr);
        constexpr int Y = 80;
        // The pins before it stand apart at the chart's foot.
        for (int i = 0; i + 1 < c.pins; ++i)
            serverPin(1, 0, 100 + 10 * i, 170);
        serverPin(1, 0, c.x, Y);
        ASSERT_EQ(int(map->pins.size()), c.pins);
        const render::Bitmap16& frame = *chart->frames[0].bitmap;

        render::Bitmap16 number(frame.width, frame.height);
        const std::string digits = std::to_string(c.pins);
        render::FontManager::Drawstring(c.numberX, Y - 5, 3, 0, digits.c_str(), number.pixels.data(),
                                        number.width, render::Rect{0, 0, number.width, number.height});
        int inked = 0;
        for (int y = 0; y < number.height; ++y)
            for (int x = 0; x < number.width; ++x)
                if (number.at(x, y) != 0) {
                    ++inked;
                    ASSERT_EQ(frame.at(x, y), number.at(x, y)) << "number pixel " << x << "," << y;
                }
        EXPECT_GT(inked, 0);

        const render::GumpImage* art = render::GetGumpArt(CCourseGump::PIN_ART);
        int pw = 0, ph = 0;
        render::GumpArt::GetSize(art, pw, ph);
        ASSERT_GT(pw, 0);
        const int left = c.x - c.artShift - pw / 2, top = Y - ph / 2;
        for (int ay = 0; ay < ph; ++ay)
            for (int ax = 0; ax < pw; ++ax) {
                const render::Pixel p = render::GumpArt::GetPixel(art, ax, ay);
                if (p != 0 && number.at(left + ax, top + ay) == 0) {
                    ASSERT_EQ(frame.at(left + ax, top + ay), p) << "pin pixel " << ax << "," << ay;
                }
            }
        CGumpManager::DeleteLater(chart);
        CGumpManager::DeletePending();
        map->EditPins(CCourseGump::CLEAR, 0, 0, 0);
    }
}

// The framed chart shades the land of its world rectangle by density: with the whole world shown
// at half the land map's size every chart cell counts the land of a 2 x 2 block, and density d of
// the highest M takes colour (M - d) x 31 / M of the ramp of hue entry 348 (zero-based), at the
// chart area's place; the compass art lies over it at the lower right.
TEST_F(CourseChart, LandIsShadedByItsDensityOnTheRampOfHueEntry348)
{
    std::vector<uint8_t> file;
    ChartLandMap land;
    ASSERT_TRUE(FileManager::load(CCourseGump::LAND_FILE, file));
    ASSERT_TRUE(ParseChartLandMap(file.data(), file.size(), land));
    ASSERT_EQ(land.width % 2, 0);
    ASSERT_EQ(land.height % 2, 0);
    const int cw = land.width / 2, ch = land.height / 2;
    CCourseGump* chart =
        open(CCourseGump::FRAMED_ART, cw, ch, {0, 0, CCourseGump::WORLD_WIDTH, CCourseGump::WORLD_HEIGHT});
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->chartWidth, cw);

    std::vector<int> density(size_t(cw) * size_t(ch), 0);
    int highest = 0;
    for (int r = 0; r < ch; ++r)
        for (int c = 0; c < cw; ++c) {
            int& d = density[size_t(r) * size_t(cw) + size_t(c)];
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    d += land.land[size_t(2 * r + dy) * size_t(land.width) + size_t(2 * c + dx)];
            highest = std::max(highest, d);
        }
    ASSERT_EQ(highest, 4);

    int compassW = 0, compassH = 0;
    render::GumpArt::GetSize(CCourseGump::FRAMED_ART, compassW, compassH);
    const int compassX = chart->width - compassW - 26, compassY = chart->height - compassH - 34;
    const uint16_t* ramp = render::HueRow(CCourseGump::DENSITY_HUE_ENTRY);
    const render::Bitmap16& frame = *chart->frames[0].bitmap;
    std::set<int> levels;
    for (int r = 0; r < ch; ++r)
        for (int c = 0; c < cw; ++c) {
            const int d = density[size_t(r) * size_t(cw) + size_t(c)];
            const int x = CCourseGump::CHART_LEFT + c, y = CCourseGump::CHART_TOP + r;
            const bool underCompass =
                x >= compassX && x < compassX + compassW && y >= compassY && y < compassY + compassH;
            if (d == 0 || underCompass)
                continue;
            levels.insert(d);
            ASSERT_EQ(frame.at(x, y), ramp[(highest - d) * 31 / highest])
                << "cell " << c << "," << r << " density " << d;
        }
    EXPECT_EQ(levels, (std::set<int>{1, 2, 3, 4}));
}

// The server's answer sets the plot button to match, centred for the art it now shows, and shows
// the clear button only while editing.
TEST_F(CourseChart, TheEditingAnswerSetsAndCentresThePlotButton)
{
    CCourseGump* chart = open();
    ASSERT_NE(chart, nullptr);
    struct Case {
        uint8_t answer;
        bool editing;
        int art;
    };
    for (const Case c :
         {Case{1, true, CCourseGump::PLOT_ON_ART}, Case{2, false, CCourseGump::PLOT_OFF_ART},
          Case{1, true, CCourseGump::PLOT_ON_ART}, Case{0, false, CCourseGump::PLOT_OFF_ART}}) {
        SCOPED_TRACE(int(c.answer));
        deliver({0x56, 0x40, 0x00, 0x0E, 0x01, 7, c.answer, 0, 0, 0, 0});
        EXPECT_EQ(chart->editing, c.editing);
        EXPECT_EQ(chart->plotButton->currentFrame, c.editing ? 1 : 0);
        EXPECT_EQ(chart->plotButton->x, chart->width / 2 - render::GumpArt::GetWidth(c.art) / 2);
        EXPECT_EQ(chart->clearButton->visible, c.editing);
    }
}

TEST_F(CourseChart, ServerEditsOutsideThePinListChangeNothing)
{
    open();
    serverPin(1, 0, 34, 41);
    for (uint8_t action : {3, 4})
        serverPin(action, 7, 20, 20);
    serverPin(2, 9, 20, 20);
    ASSERT_EQ(map->pins.size(), 1u);
    EXPECT_EQ(map->pins[0].x, 34);
}

struct LandCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    std::vector<uint8_t> land;
};

class ChartLandFile : public ::testing::TestWithParam<LandCase> {};

TEST_P(ChartLandFile, SizesAreCheckedAndRunsStopAtTheEnd)
{
    ChartLandMap out;
    EXPECT_EQ(ParseChartLandMap(GetParam().bytes.data(), GetParam().bytes.size(), out), GetParam().ok);
    EXPECT_EQ(out.land, GetParam().land);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChartLandFile,
    ::testing::Values(
        LandCase{"runs_across_rows", {3, 0, 0, 0, 2, 0, 0, 0, 0x02, 0x83, 0x01}, true, {0, 0, 1, 1, 1, 0}},
        LandCase{"runs_stop_at_the_size", {2, 0, 0, 0, 1, 0, 0, 0, 0x85, 0x85}, true, {1, 1}},
        LandCase{"short_runs_leave_water", {2, 0, 0, 0, 2, 0, 0, 0, 0x81}, true, {1, 0, 0, 0}},
        LandCase{"too_big_for_its_bytes", {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0x85}, false, {}},
        LandCase{"negative_size", {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0x85}, false, {}},
        LandCase{"no_header", {2, 0, 0}, false, {}}),
    [](const ::testing::TestParamInfo<LandCase>& info) { return std::string(info.param.name); });

} // namespace
