#include "datakit/RenderDemoData.h"

#include "datakit/AnimEncoders.h"
#include "datakit/FontEncoders.h"
#include "datakit/TypeFonts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace datakit {

namespace {

uint16_t Rgb(int r, int g, int b)
{
    return static_cast<uint16_t>((r << 10) | (g << 5) | b);
}

Image Solid(int w, int h, uint16_t (*colour)(int x, int y))
{
    Image image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels.push_back(colour(x, y));
    return image;
}

void AddArt(Installation& inst)
{
    for (int t = 0; t < 4; ++t) {
        Image land{44, 44, {}};
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 44; ++x)
                land.pixels.push_back(Rgb((4 + t * 5 + x / 6) & 31, (10 + y / 4) & 31, (6 + t * 3) & 31));
        inst.addRecord(3, 4, RenderDemoIds::LAND_FIRST + t, EncodeLandArt(land));
    }
    for (int g = 0; g < RenderDemoIds::ITEM_GRAPHICS; ++g) {
        const int graphic = RenderDemoIds::ITEM_GRAPHIC_FIRST + g;
        inst.addRecord(3, 4, 0x4000 + graphic, EncodeItemArt(DemoItemPicture(graphic)));
    }
    const TextureRecord small =
        EncodeTexture(Solid(64, 64, [](int x, int y) { return Rgb(x / 2, y / 2, 12); }));
    const TextureRecord large =
        EncodeTexture(Solid(128, 128, [](int x, int y) { return Rgb(x / 4, 8, y / 4); }));
    inst.addRecord(9, 10, RenderDemoIds::TEXTURE_SMALL, small.bytes, static_cast<int32_t>(small.extra));
    inst.addRecord(9, 10, RenderDemoIds::TEXTURE_LARGE, large.bytes, static_cast<int32_t>(large.extra));
}

void AddGumps(Installation& inst)
{
    for (int i = 0; i < RenderDemoIds::GUMPS; ++i) {
        const GumpRecord r = EncodeGumpArt(DemoGumpPicture(i));
        inst.addRecord(11, 12, RenderDemoIds::GUMP_FIRST + i, r.bytes, static_cast<int32_t>(r.extra));
    }
}

void AddAnimation(Installation& inst)
{
    std::array<uint16_t, 256> palette{};
    for (int i = 1; i < 32; ++i)
        palette[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 0x421); // greys take partial hues
    for (int i = 32; i < 256; ++i)
        palette[static_cast<size_t>(i)] = Rgb(i % 32, (i / 8) % 32, 31 - i % 32);
    const std::map<char, int> ink{{'o', 24}, {'x', 12}, {'c', 40}, {'d', 90}};
    const std::vector<std::vector<std::string>> poses = {
        {"..oo..", ".oxxo.", "oxccxo", ".xddx.", ".x..x.", "xx..xx"},
        {"..oo..", ".oxxo.", "oxccxo", ".xddx.", "x....x", "x....x"},
        {"..oo..", ".oxxo.", "oxccxo", ".xddx.", ".xx.x.", ".x..xx"},
    };
    for (int facing = 0; facing < 5; ++facing) {
        std::vector<IndexFrame> frames;
        for (const auto& pose : poses)
            frames.push_back(FrameFromText(pose, ink, 3, facing));
        inst.addRecord(5, 6, RenderDemoIds::ANIM_GROUP_FIRST + facing, EncodeAnimGroup(palette, frames));
    }
    inst.addFile("animinfo.ksd", EncodeAnimInfo({{RenderDemoIds::ANIM_BODY, {4, 2}}, {2, {6, 3}}}));
}

// Hue 34 is the demo shard's speech: its lines stand over the world, in the journal on the
// scroll's mid-tone parchment and as labels. It is a pale text hue, its own colour (entry 0, which
// the journal's Unicode lines take) a pale blue as well.
constexpr int SPEECH_ROW = 33;

// Hue 648 writes the names of the spellbooks, the ability book and the skills window and the
// tips' check box caption, on the books' tan pages, the skills window's brown and the scroll's
// mid-tone parchment beside headings in dark type: an ink, dark in every shade, a deep red-brown
// that sets the names off from the black headings. Its own colour (entry 0) is what a hue picker's
// swatch shows: a lighter red-brown, so that the swatch shows the hue rather than black.
constexpr int INK_ROW = 647;

uint16_t InkShade(int i)
{
    const double level = std::min(i, 30) / 30.0;
    return Rgb(static_cast<int>(std::lround(8 * level)), static_cast<int>(std::lround(2 * level)),
               static_cast<int>(std::lround(1 * level)));
}

// The front end's input fields show a chosen and a hovered entry in hues 35 and 696 on the plain
// frame's mid grey, beside entries in the pale yellow of hue 902. A glyph's full ink takes entry
// 30 (and nearly full ink 29): those two come as pale as that yellow, each keeping its tint; its
// smoothed edges take 24 to 28, which grow paler towards them, or the name's strokes would be a
// pale core in an outline the grey all but swallows. The entries below stay as in every hue, since
// hue 35 also tints the bars of murderers' status windows, whose art takes them.
bool PaleTextHue(int row)
{
    return row == 34 || row == 695 || row == SPEECH_ROW;
}

// Hue 995 is the client's grey: hidden objects, objects beyond the update range, the world a
// ghost sees, the names of statics. A plain ramp of greys, each shade as bright as the art's
// pixel it takes; its own colour (entry 0) a mid grey.
constexpr int GREY_ROW = 994;

uint16_t GreyShade(int i)
{
    const int level = i == 0 ? 16 : std::max(i, 1);
    return Rgb(level, level, level);
}

// Hue 1153 colours texts that stand on dark grounds: the front end's captions, the highlighted
// city, the house designer's counts, the player's own party bar. The main menu draws its legal
// notice in it with the books' dark-inked font, whose ink takes only the ramp's low entries (3 to
// 6), so this hue is a pale silver whose darkest shade still stands out from a dark backdrop. Its
// shades still rise with the entry, so art drawn in it keeps its relief.
constexpr int SILVER_ROW = 1152;

uint16_t SilverShade(int i)
{
    const double light = 0.66 + 0.34 * i / 31.0;
    return Rgb(static_cast<int>(std::lround(29 * light)), static_cast<int>(std::lround(30 * light)),
               static_cast<int>(std::lround(31 * light)));
}

// Each hue is a ramp from black through its colour towards white, as a dye's shades are: art
// and text shaded by brightness keep their shading in any hue, and a light text stays light. The
// colours walk round the colour wheel by the golden angle, so that no two hues near in number look
// alike and no hue repeats another's shades. The first entry is not the ramp's black but the
// hue's own colour: the client fills colour swatches (the creation screen's, the hue pickers',
// the options' colour rows) and colours journal lines with it; no art pixel takes it, since a
// pixel's shade is its red level and the darkest shade an art pixel has is above 0.
uint16_t HueShade(int row, int i)
{
    if (row == SILVER_ROW)
        return SilverShade(i);
    if (row == GREY_ROW)
        return GreyShade(i);
    if (row == INK_ROW)
        return i == 0 ? Rgb(15, 5, 3) : InkShade(i);
    const double angle = std::fmod(row * 137.508, 360.0) / 60.0;
    const double saturation = 0.5 + 0.45 * ((row * 7) % 10) / 9.0, value = 0.8 + 0.2 * ((row * 3) % 5) / 4.0;
    const double f = angle - std::floor(angle);
    const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                 t = value * (1 - saturation * (1 - f));
    const double rgb[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                              {p, q, value}, {t, p, value}, {value, p, q}};
    const double* base = rgb[static_cast<int>(angle) % 6];
    int c[3];
    for (int k = 0; k < 3; ++k) {
        const double tint = 31 * base[k];
        double shade = i == 0 ? tint : i <= 22 ? tint * i / 22 : tint + (31 - tint) * (i - 22) / 12;
        if (PaleTextHue(row) && i >= 24)
            shade = tint + (31 - tint) * (i >= 29 ? 0.92 : 0.7 + 0.2 * (i - 24) / 5);
        if (row == SPEECH_ROW && i == 0)
            shade = tint + (31 - tint) * 0.7;
        c[k] = static_cast<int>(std::lround(shade));
    }
    return Rgb(std::max(c[0], 1), std::max(c[1], 1), std::max(c[2], 1));
}

void AddHues(Installation& inst)
{
    Bytes hues;
    for (int h = 0; h < RenderDemoIds::HUE_ROWS; ++h) {
        if (h % 8 == 0)
            PutLE32(hues, 0);
        for (int i = 0; i < 32; ++i)
            PutLE16(hues, HueShade(h, i));
        PutLE16(hues, HueShade(h, 0));
        PutLE16(hues, HueShade(h, 31));
        char name[20] = {};
        std::snprintf(name, sizeof(name), "Demo hue %d", h + 1);
        hues.insert(hues.end(), name, name + sizeof(name));
    }
    inst.addFile("hues.ksd", hues);
}

void AddFonts(Installation& inst)
{
    const std::vector<BitmapFont>& fonts = DemoBitmapFonts();
    inst.addFile("fonts.ksd", EncodeBitmapFonts({fonts.begin(), fonts.end()}));
    // One glyph table in three faces, so that the options' choice among the fonts shows what it
    // chooses: font 1, the windows' text and the tooltips', as the table has it; font 0, the
    // speech and the journal, heavier so it stands out over the world; font 2, the chat line,
    // slanted.
    inst.addFile("unifont.ksd", UnifontFile(UnifontFace::Bold));
    inst.addFile("unifont1.ksd", UnifontFile(UnifontFace::Regular));
    inst.addFile("unifont2.ksd", UnifontFile(UnifontFace::Oblique));
}

void AddPalette(Installation& inst)
{
    std::array<std::array<uint8_t, 3>, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                           static_cast<uint8_t>((i * 7) & 255)};
    inst.addFile("palette.ksd", EncodePalette(colours));
}

} // namespace

Image DemoItemPicture(int graphic)
{
    const int n = graphic % 8 + 1;
    const int w = 10 + n * 3, h = 12 + n * 2;
    Image image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A rounded blob with a hole, so rows hold several runs.
            const int dx = 2 * x - w, dy = 2 * y - h;
            const bool inside = dx * dx + dy * dy < w * h && !(x == w / 2 && y % 3 == 0);
            image.pixels.push_back(inside ? Rgb((x * 31) / w, (y * 31) / h, (n * 4) & 31) | 1 : 0);
        }
    return image;
}

Image DemoGumpPicture(int index)
{
    const int w = 16 + index * 12, h = 12 + index * 6;
    Image image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const bool hole = (x / 4 + y / 4) % 5 == 0 && !border;
            image.pixels.push_back(hole     ? 0
                                   : border ? Rgb(20, 20, 20)
                                            : Rgb((index * 5) & 31, x % 32, y % 32));
        }
    return image;
}

void AddRenderDemoData(Installation& inst)
{
    AddArt(inst);
    AddGumps(inst);
    AddAnimation(inst);
    AddHues(inst);
    AddFonts(inst);
    AddPalette(inst);
}

} // namespace datakit
