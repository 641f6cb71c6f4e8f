#include "datakit/MobileDemo.h"

#include "datakit/AnimEncoders.h"
#include "datakit/ArtEncoders.h"
#include "datakit/FunctionRef.h"
#include "world/TileData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace datakit {

namespace {

using M = MobileDemo;

uint16_t MobileRgb(int r, int g, int b)
{
    return static_cast<uint16_t>((r & 31) << 10 | (g & 31) << 5 | (b & 31));
}

// Palette indices: 1-31 greys (hued clothes take the hue), then the fixed colours below.
enum PaletteIndex {
    SKIN = 40,
    SKIN_DARK,
    LEGS,
    BOOTS,
    EYE,
    HAIR_BROWN,
    FLAME,
    STICK,
    SCALES,
    SCALES_DARK,
    STONE,
    STONE_DARK,
    HIDE,
    HIDE_DARK,
    SKIN_LIGHT,
    LEGS_LIGHT,
    LEGS_DARK,
    OUTLINE,
    CAT_FUR,
    CAT_FUR_LIGHT,
    CAT_FUR_DARK,
    CAT_NOSE,
    FACING_MARK = 64, // + stored facing
};

std::array<uint16_t, 256> MobilePalette()
{
    std::array<uint16_t, 256> p{};
    for (int i = 1; i < 32; ++i)
        p[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 0x421);
    const std::pair<int, uint16_t> colours[] = {
        {SKIN, MobileRgb(28, 21, 15)},
        {SKIN_DARK, MobileRgb(22, 15, 10)},
        {LEGS, MobileRgb(6, 8, 18)},
        {BOOTS, MobileRgb(10, 6, 3)},
        {EYE, MobileRgb(2, 2, 4)},
        {HAIR_BROWN, MobileRgb(14, 8, 3)},
        {FLAME, MobileRgb(31, 26, 6)},
        {STICK, MobileRgb(12, 8, 4)},
        {SCALES, MobileRgb(6, 20, 8)},
        {SCALES_DARK, MobileRgb(3, 12, 5)},
        {STONE, MobileRgb(18, 17, 20)},
        {STONE_DARK, MobileRgb(11, 10, 13)},
        {HIDE, MobileRgb(24, 22, 20)},
        {HIDE_DARK, MobileRgb(14, 12, 11)},
        {SKIN_LIGHT, MobileRgb(31, 25, 19)},
        {LEGS_LIGHT, MobileRgb(10, 12, 24)},
        {LEGS_DARK, MobileRgb(3, 4, 11)},
        {OUTLINE, MobileRgb(3, 2, 2)},
        {CAT_FUR, MobileRgb(17, 17, 18)},
        {CAT_FUR_LIGHT, MobileRgb(23, 23, 24)},
        {CAT_FUR_DARK, MobileRgb(10, 10, 11)},
        {CAT_NOSE, MobileRgb(27, 15, 16)},
    };
    for (const auto& [i, c] : colours)
        p[static_cast<size_t>(i)] = c;
    const uint16_t marks[5] = {MobileRgb(31, 4, 4), MobileRgb(31, 16, 0), MobileRgb(24, 28, 2),
                               MobileRgb(4, 26, 8), MobileRgb(4, 12, 31)};
    for (int f = 0; f < 5; ++f)
        p[static_cast<size_t>(FACING_MARK + f)] = marks[f];
    return p;
}

using Painter = FunctionRef<int(int x, int y)>;

// A colour of the palette lit (+1) or shaded (-1): greys move along the grey ramp, so that a hue
// keeps the shading; the fixed colours have a lighter or darker partner where one exists.
int Lit(int index, int side)
{
    if (index >= 1 && index < 32)
        return std::clamp(index + side * 3, 2, 31);
    struct Pair {
        int index, light, dark;
    };
    static constexpr Pair pairs[] = {{SKIN, SKIN_LIGHT, SKIN_DARK}, {LEGS, LEGS_LIGHT, LEGS_DARK},
                                     {SCALES, SCALES, SCALES_DARK}, {STONE, STONE, STONE_DARK},
                                     {HIDE, HIDE, HIDE_DARK},       {CAT_FUR, CAT_FUR_LIGHT, CAT_FUR_DARK}};
    for (const Pair& p : pairs)
        if (p.index == index)
            return side > 0 ? p.light : p.dark;
    return index;
}

// Rounds a flat figure: lit from the left across each row of its silhouette, shaded on the right,
// and its edge drawn dark (greys darker along the ramp, so a hued garment's edge is its own dark
// shade). The silhouette stays as painted; the facing marks keep their colours.
void ShadeFrame(IndexFrame& f)
{
    const std::vector<int> flat = f.indices;
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= f.width || y >= f.height ? -1
                                                               : flat[static_cast<size_t>(y) * f.width + x];
    };
    for (int y = 0; y < f.height; ++y) {
        int left = f.width, right = -1;
        for (int x = 0; x < f.width; ++x)
            if (at(x, y) >= 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        for (int x = left; x <= right; ++x) {
            const int index = at(x, y);
            if (index < 0 || index >= FACING_MARK)
                continue;
            int& out = f.indices[static_cast<size_t>(y) * f.width + x];
            if (at(x - 1, y) < 0 || at(x + 1, y) < 0 || at(x, y - 1) < 0 || at(x, y + 1) < 0) {
                out = index < 32 ? std::max(1, index - 10) : OUTLINE;
                continue;
            }
            const int third = (right - left + 1) / 3;
            if (x - left < third)
                out = Lit(index, 1);
            else if (right - x < third)
                out = Lit(index, -1);
        }
    }
}

IndexFrame PaintFrame(int width, int height, int cx, int cy, Painter paint)
{
    IndexFrame f;
    f.width = width;
    f.height = height;
    f.cx = cx;
    f.cy = cy;
    f.indices.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f.indices[static_cast<size_t>(y) * width + x] = paint(x, y);
    ShadeFrame(f);
    return f;
}

// The swing of the legs over a ten-frame walk.
int LegSwing(int frame)
{
    static constexpr int SWING[10] = {0, 1, 2, 3, 2, 1, 0, -1, -2, -3};
    return SWING[((frame % 10) + 10) % 10];
}

enum class Part { BODY, SHIRT, HAIR, TORCH, GHOST, SHROUD };
enum class Pose { STAND, WALK, RUN, RIDE, DEAD };

// A person 26 x 60: head, torso, arms, legs; the stored facing sets where the face mark sits.
// Worn parts paint only their own pixels, a little wider than the body they cover.
IndexFrame PersonFrame(Part part, int storedFacing, Pose pose, int frame, bool woman)
{
    constexpr int W = 26, H = 60;
    // Running takes longer strides than walking, and the arms swing against the legs.
    const int swing = pose == Pose::WALK ? LegSwing(frame) : pose == Pose::RUN ? 2 * LegSwing(frame) : 0;
    if (part == Part::GHOST) {
        // A hooded shape without legs that floats, rising and sinking a little as it goes.
        const int rise = pose == Pose::DEAD ? 0 : LegSwing(frame * 2 + 2) / 2 + 2;
        return PaintFrame(W, H - 10, W / 2, -10 - rise, [&](int x, int y) -> int {
            const int dx = x - W / 2;
            if (y < 12) {
                const int r2 = dx * dx + (y - 6) * (y - 6);
                const int eyeX = (2 - storedFacing) * 2;
                if (storedFacing < 4 && y >= 5 && y <= 6 && std::abs(std::abs(dx - eyeX) - 2) == 0)
                    return FACING_MARK + storedFacing;
                return r2 <= 36 ? 28 : -1;
            }
            const int half = 8 - (y - 12) / 6 + ((x + y + frame) % 5 == 0 ? 1 : 0);
            return std::abs(dx + (y > 36 ? swing : 0)) <= half ? 26 - (y - 12) / 8 : -1;
        });
    }
    if (pose == Pose::DEAD) {
        // Falling over: the figure leans further each frame and lies flat in the last.
        const int len = 60 - frame * 6;
        const int thick = 14 + frame * 4;
        return PaintFrame(
            std::max(len, thick), std::max(len, 20), std::max(len, thick) / 2, 0, [&](int x, int y) {
                const int w = std::max(len, thick);
                const int h = std::max(len, 20);
                const bool inBody = x >= w / 2 - thick / 2 && x < w / 2 + thick / 2 && y >= h - len;
                if (!inBody)
                    return -1;
                if (part == Part::BODY)
                    return y < h - len + 10 ? SKIN : y < h - len / 2 ? 20 : LEGS;
                if (part == Part::SHIRT)
                    return y >= h - len + 10 && y < h - len / 2 ? 24 : -1;
                // The torch falls with the hand that held it, along the body's side.
                if (part == Part::TORCH)
                    return x == w / 2 + thick / 2 - 1 && y >= h - len + 10 && y < h - len / 2
                               ? (y < h - len + 14 ? FLAME : STICK)
                               : -1;
                return -1;
            });
    }
    return PaintFrame(W, H, W / 2, 0, [&](int x, int y) -> int {
        const int dx = x - W / 2;
        if (part == Part::SHROUD) {
            // A pale hooded robe to the ankles: the hood rings the face, the robe widens downwards
            // and sways with the stride.
            if (y < 12) {
                const int r2 = dx * dx + (y - 6) * (y - 6);
                return r2 <= 44 && (r2 >= 20 || y < 3) ? 28 : -1;
            }
            const int half = 8 + (y - 12) / 6;
            return y < 56 && std::abs(dx + (y > 36 ? swing / 2 : 0)) <= half ? 27 - (y - 12) / 10 : -1;
        }
        // Head: rows 0-11.
        if (y < 12) {
            const int r2 = dx * dx + (y - 6) * (y - 6);
            if (part == Part::HAIR)
                return r2 <= 40 && y < 5 ? 12 : -1;
            if (part != Part::BODY || r2 > 36)
                return -1;
            const int faceColumn = (2 - storedFacing) * 2;
            if (storedFacing < 4 && y >= 5 && y <= 7 && std::abs(dx - faceColumn) <= 1)
                return FACING_MARK + storedFacing;
            return storedFacing == 4 ? HAIR_BROWN : SKIN;
        }
        // Torso and arms: rows 12-35.
        if (y < 36) {
            const int half = woman && y > 26 ? 7 + (y - 26) / 2 : 7;
            if (part == Part::TORCH)
                return x >= W - 5 && x <= W - 3 && y >= 14 && y < 34 ? (y < 18 ? FLAME : STICK) : -1;
            if (std::abs(dx) <= half + (part == Part::SHIRT ? 1 : 0))
                return part == Part::SHIRT ? 18 + (y % 4) : part == Part::BODY ? 20 : -1;
            // The arms hang at the sides and swing against the legs.
            const int reach = 30 + (dx < 0 ? swing : -swing);
            if (part == Part::BODY && std::abs(dx) <= half + 3 && y < reach)
                return SKIN; // arms
            return -1;
        }
        if (part != Part::BODY)
            return -1;
        // Legs: rows 36-59, swinging while walking; bent forward when riding or sitting.
        const int legRow = y - 36;
        if (pose == Pose::RIDE) {
            if (legRow > 12)
                return -1;
            return std::abs(dx) <= 6 ? LEGS : -1;
        }
        const int left = -4 + swing, right = 4 - swing;
        const bool onLeft = std::abs(dx - left) <= 2;
        const bool onRight = std::abs(dx - right) <= 2;
        if (!onLeft && !onRight)
            return -1;
        return legRow > 20 ? BOOTS : LEGS;
    });
}

// A monster 40 x 44 (or the giant, 52 x 140, whose feet hang 70 rows below its cell's centre, so
// that it reaches into the two cells in front of it): a body with eyes on the facing's side that
// bobs as it walks.
IndexFrame CreatureFrame(bool giant, int storedFacing, int frame, bool walking)
{
    const int W = giant ? 52 : 40;
    const int H = giant ? 140 : 44;
    const int bob = walking ? (frame % 2) : 0;
    // The monster lumbers: its body rolls from side to side over the stride while one stubby leg
    // and then the other takes the weight.
    const int sway = walking && !giant ? LegSwing(frame) : 0;
    return PaintFrame(W, H, W / 2, (giant ? -70 : 0) - bob, [&](int x, int y) -> int {
        const int dx = x - W / 2 - (giant ? 0 : sway * (H - y) / H);
        if (!giant && y >= 36) {
            const int lift = walking ? LegSwing(frame + 3) : 0;
            for (const int leg : {-8, 8}) {
                const int raised = leg < 0 ? std::max(0, lift) : std::max(0, -lift);
                if (std::abs(x - W / 2 - leg) <= 3 && y < H - raised)
                    return SCALES_DARK;
            }
            return -1;
        }
        const int halfWidth = giant ? 20 - y / 20 : 18 - std::abs(y - 18) / 2;
        if (std::abs(dx) > halfWidth)
            return -1;
        const int eyeX = (2 - storedFacing) * 4;
        if (storedFacing < 4 && y >= 6 && y <= 8 &&
            (std::abs(dx - eyeX - 3) <= 1 || std::abs(dx - eyeX + 3) <= 1))
            return FACING_MARK + storedFacing;
        if (giant)
            return ((y / 12) + storedFacing) % 2 ? STONE : STONE_DARK;
        return (x + y + frame) % 7 == 0 ? SCALES_DARK : SCALES;
    });
}

// A mount, 70 x 48: a four-legged animal long in its stored facing's direction.
IndexFrame MountFrame(int storedFacing, int frame, bool moving)
{
    constexpr int W = 70, H = 48;
    const int bodyTop = H / 4, bodyBottom = H * 2 / 3;
    const int swing = moving ? LegSwing(frame * 2) : 0;
    return PaintFrame(W, H, W / 2, 0, [&](int x, int y) -> int {
        const int headX = W - 8 - storedFacing * (W - 16) / 4;
        if (y < bodyTop + 2 && std::abs(x - headX) <= 5 && y >= bodyTop - 6)
            return FACING_MARK + storedFacing;
        if (y >= bodyTop && y < bodyBottom && x >= 4 && x < W - 4)
            return (x / 6 + storedFacing) % 2 ? HIDE : HIDE_DARK;
        if (y >= bodyBottom) {
            for (int leg : {8 + swing, 16 - swing, W - 16 + swing, W - 8 - swing})
                if (std::abs(x - leg) <= 1)
                    return HIDE_DARK;
        }
        return -1;
    });
}

// A grey tabby cat in a 50 x 30 frame: body, head with pointed ears, a raised tail and four legs.
// The stored facing moves the head across the frame as the animal's does: at either side the cat
// is seen from the side, its tail the other way; in the middle it faces the viewer, its tail
// curling up beside it. The eyes take the facing's mark.
IndexFrame CatFrame(int storedFacing, int frame, bool moving)
{
    constexpr int W = 50, H = 30;
    const int swing = moving ? LegSwing(frame * 2) : 0;
    const int headX = W - 8 - storedFacing * (W - 16) / 4;
    const int dir = headX > W / 2 + 4 ? 1 : headX < W / 2 - 4 ? -1 : 0;
    const auto inEllipse = [](int x, int y, int cx, int cy, int rx, int ry) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    };
    const int bodyX = dir == 0 ? W / 2 : W / 2 - dir * 3, bodyY = 18;
    const int bodyRx = dir == 0 ? 8 : 12, bodyRy = dir == 0 ? 6 : 5;
    const int hx = dir == 0 ? W / 2 : bodyX + dir * 13, hy = dir == 0 ? 9 : 11;
    // The tail: from the body's back (or its side) up in a curve to its tip.
    const int tailFromX = dir == 0 ? W / 2 + 7 : bodyX - dir * 11,
              tailTipX = dir == 0 ? W / 2 + 13 : bodyX - dir * 19;
    const int tailFromY = 17, tailTipY = 5;
    return PaintFrame(W, H, W / 2, 0, [&](int x, int y) -> int {
        // Eyes and nose.
        if (y == hy - 1 && (dir == 0 ? std::abs(x - hx) == 2 : x == hx + dir * 2))
            return FACING_MARK + storedFacing;
        if (y == hy + 1 && x == (dir == 0 ? hx : hx + dir * 4))
            return CAT_NOSE;
        if (inEllipse(x, y, hx, hy, 5, 4))
            return CAT_FUR;
        // Ears: small triangles on the head's top.
        for (int ear : {hx - 3, hx + 3})
            if (y >= hy - 7 && y < hy - 2 && std::abs(x - ear) <= (y - (hy - 7)) / 2)
                return CAT_FUR_DARK;
        if (inEllipse(x, y, bodyX, bodyY, bodyRx, bodyRy))
            return (x / 3 + storedFacing) % 3 == 0 && y < bodyY + 2 ? CAT_FUR_DARK : CAT_FUR;
        // The tail, two pixels thick along a bow.
        const int span = tailTipY - tailFromY;
        if (y >= tailTipY && y <= tailFromY) {
            const double t = double(y - tailFromY) / span; // 0 at the body, 1 at the tip
            const int along =
                static_cast<int>(std::lround(tailFromX + (tailTipX - tailFromX) * std::sqrt(t)));
            if (x == along || x == along + 1)
                return t > 0.8 ? CAT_FUR_DARK : CAT_FUR;
        }
        // Legs below the body.
        if (y > bodyY + bodyRy - 2) {
            const int legs[4] = {bodyX - bodyRx + 3 + swing, bodyX - bodyRx + 7 - swing,
                                 bodyX + bodyRx - 7 + swing, bodyX + bodyRx - 3 - swing};
            for (int leg : legs)
                if (x == leg || x == leg + 1)
                    return y == H - 1 ? CAT_FUR_LIGHT : CAT_FUR;
        }
        return -1;
    });
}

std::vector<uint8_t> Group(const std::array<uint16_t, 256>& palette, int frames,
                           FunctionRef<IndexFrame(int)> frameAt)
{
    std::vector<IndexFrame> list;
    for (int i = 0; i < frames; ++i)
        list.push_back(frameAt(i));
    return EncodeAnimGroup(palette, list);
}

void AddGroups(Installation& inst, int firstGroup, int action, int frames,
               FunctionRef<IndexFrame(int storedFacing, int frame)> frameAt)
{
    const auto palette = MobilePalette();
    for (int sf = 0; sf < 5; ++sf)
        inst.addRecord(5, 6, firstGroup + action * 5 + sf,
                       Group(palette, frames, [&](int i) { return frameAt(sf, i); }));
}

int PeopleFirstGroup(int body)
{
    return 35000 + 175 * (body - 400);
}

void AddPerson(Installation& inst, int body, Part part, bool woman)
{
    const int first = PeopleFirstGroup(body);
    struct PoseGroup {
        int action;
        int frames;
        Pose pose;
    };
    const PoseGroup poses[] = {
        {0, M::PEOPLE_WALK_FRAMES, Pose::WALK},
        {1, M::PEOPLE_WALK_FRAMES, Pose::WALK},
        {2, M::PEOPLE_WALK_FRAMES, Pose::RUN},
        {3, M::PEOPLE_WALK_FRAMES, Pose::RUN},
        {4, 1, Pose::STAND},
        {5, 5, Pose::STAND},
        {6, 5, Pose::STAND},
        {7, 1, Pose::STAND},
        {15, M::PEOPLE_WALK_FRAMES, Pose::WALK},
        {21, M::DEATH_FRAMES, Pose::DEAD},
        {22, M::DEATH_FRAMES, Pose::DEAD},
        {23, 5, Pose::RIDE},
        {24, 5, Pose::RIDE},
        {25, 1, Pose::RIDE},
    };
    for (const PoseGroup& p : poses)
        AddGroups(inst, first, p.action, p.frames,
                  [&](int sf, int i) { return PersonFrame(part, sf, p.pose, i, woman); });
}

void AddCreatures(Installation& inst)
{
    for (bool giant : {false, true}) {
        const int first = 110 * (giant ? M::GIANT : M::MONSTER);
        AddGroups(inst, first, 0, 10, [&](int sf, int i) { return CreatureFrame(giant, sf, i, true); });
        for (int action : {1, 17, 18})
            AddGroups(inst, first, action, action == 1 ? 1 : 5,
                      [&](int sf, int) { return CreatureFrame(giant, sf, 0, false); });
        for (int action : {2, 3})
            AddGroups(inst, first, action, 4, [&](int sf, int i) {
                IndexFrame f = CreatureFrame(giant, sf, 0, false);
                f.height = std::max(4, f.height - i * f.height / 4);
                f.indices.resize(static_cast<size_t>(f.width) * f.height);
                return f;
            });
    }
    for (bool mount : {false, true}) {
        const int body = mount ? M::MOUNT_BODY : M::ANIMAL;
        const int first = 22000 + 65 * (body - 200);
        const auto frameOf = [mount](int sf, int i, bool moving) {
            return mount ? MountFrame(sf, i, moving) : CatFrame(sf, i, moving);
        };
        for (int action : {0, 1})
            AddGroups(inst, first, action, 5, [&](int sf, int i) { return frameOf(sf, i, true); });
        for (int action : {2, 9, 10})
            AddGroups(inst, first, action, action == 2 ? 1 : 5,
                      [&](int sf, int) { return frameOf(sf, 0, false); });
        for (int action : {8, 12})
            AddGroups(inst, first, action, M::DEATH_FRAMES,
                      [&](int sf, int) { return frameOf(sf, 0, false); });
    }
}

Image SeatPicture(int graphic)
{
    const bool stool = graphic == M::STOOL;
    const int w = stool ? 24 : 34, h = stool ? 20 : 40;
    Image image{w, h, std::vector<uint16_t>(static_cast<size_t>(w) * h, 0)};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool seat = y >= h - 14 && y < h - 8;
            const bool back = !stool && y < h - 14 && (graphic % 2 ? x < 8 : x >= w - 8);
            const bool legs = y >= h - 8 && (x < 3 || x >= w - 3);
            if (seat || back || legs)
                image.pixels[static_cast<size_t>(y) * w + x] =
                    seat ? MobileRgb(20, 12, 5) : MobileRgb(14, 8, 3);
        }
    }
    return image;
}

Image TorchPicture()
{
    Image image{6, 24, std::vector<uint16_t>(6 * 24, 0)};
    for (int y = 0; y < 24; ++y)
        for (int x = 1; x < 5; ++x)
            image.pixels[static_cast<size_t>(y) * 6 + x] = y < 6 ? MobileRgb(31, 24, 4) : MobileRgb(12, 8, 4);
    return image;
}

void AddLightShapes(Installation& inst)
{
    Bytes index, data;
    for (int id = 0; id < M::LIGHT_SHAPES; ++id) {
        int w = 0, h = 0;
        const std::vector<int8_t> shape = DemoLightShape(id, w, h);
        PutLE32(index, static_cast<uint32_t>(data.size()));
        PutLE32(index, static_cast<uint32_t>(shape.size()));
        PutLE16(index, static_cast<uint16_t>(w));
        PutLE16(index, static_cast<uint16_t>(h));
        for (int8_t v : shape)
            data.push_back(static_cast<uint8_t>(v));
    }
    inst.addFile("lightidx.ksd", index);
    inst.addFile("light.ksd", data);
}

} // namespace

std::vector<int8_t> DemoLightShape(int id, int& width, int& height)
{
    static constexpr int DIAMETERS[M::LIGHT_SHAPES] = {40, 60, 90, 120};
    const int d = DIAMETERS[((id % M::LIGHT_SHAPES) + M::LIGHT_SHAPES) % M::LIGHT_SHAPES];
    width = height = d;
    std::vector<int8_t> out(static_cast<size_t>(d) * d);
    const double r = d / 2.0;
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < d; ++x) {
            const double dist = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            out[static_cast<size_t>(y) * d + x] =
                static_cast<int8_t>(dist >= 1 ? 0 : std::lround(31 * (1 - dist)));
        }
    }
    return out;
}

std::vector<ItemTileDesc> MobileDemoTileRows()
{
    std::vector<ItemTileDesc> rows = {
        {M::SHIRT, TILE_ARTICLE_A, 1, 5, 0, M::SHIRT_BODY, 0, 0, 1, "shirt"},
        {M::HAIR, 0, 0, 11, 0, M::HAIR_BODY, 0, 0, 0, "hair"},
        {M::SHROUD, TILE_ARTICLE_A, 1, 22, 0, M::SHROUD_BODY, 0, 0, 1, "death shroud"},
        {M::TORCH, TILE_LIGHTSOURCE | TILE_ARTICLE_A, 1, M::TORCH_LIGHT, 0, M::TORCH_BODY, 0, 0, 2, "torch"},
        {M::MOUNT_ITEM, 0, 255, 25, 0, 0, 0, 0, 0, "mount"},
    };
    for (int seat :
         {M::CHAIR_FACING_2, M::CHAIR_FACING_4, M::ARMCHAIR_FACING_0, M::ARMCHAIR_FACING_6, M::STOOL})
        rows.push_back({seat, TILE_ARTICLE_A, 20, 0, 0, 0, 0, 0, 3, "chair"});
    return rows;
}

void AddMobileDemoData(Installation& inst)
{
    AddPerson(inst, M::MAN, Part::BODY, false);
    AddPerson(inst, M::WOMAN, Part::BODY, true);
    AddPerson(inst, M::SHIRT_BODY, Part::SHIRT, false);
    AddPerson(inst, M::HAIR_BODY, Part::HAIR, false);
    AddPerson(inst, M::TORCH_BODY, Part::TORCH, false);
    AddPerson(inst, M::GHOST, Part::GHOST, false);
    AddPerson(inst, M::SHROUD_BODY, Part::SHROUD, false);
    AddCreatures(inst);
    for (int seat :
         {M::CHAIR_FACING_2, M::CHAIR_FACING_4, M::ARMCHAIR_FACING_0, M::ARMCHAIR_FACING_6, M::STOOL})
        inst.addRecord(3, 4, 0x4000 + seat, EncodeItemArt(SeatPicture(seat)));
    inst.addRecord(3, 4, 0x4000 + M::TORCH, EncodeItemArt(TorchPicture()));
    AddLightShapes(inst);
}

} // namespace datakit
