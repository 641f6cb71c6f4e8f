// Drawing of world objects that are not animated mobiles: statics, items, containers, multi
// components and placement ghosts, their picking, and the rules that hide objects (roof limit,
// land above, foliage in front of the player, mobiles under a covering floor).
#pragma once

#include "render/Pixel.h"
#include "render/Spans.h"
#include "world/ObjectPainter.h"

#include <cstdint>

class CObj;
class CMobile;

namespace objectdraw {

constexpr uint32_t FLAG_BACKGROUND = 0x1;
constexpr uint32_t FLAG_TRANSLUCENT = 0x8;
constexpr uint32_t FLAG_WALL = 0x10;
constexpr uint32_t FLAG_SURFACE = 0x200;
constexpr uint32_t FLAG_NEVER_DRAWN = 0x10000;
constexpr uint32_t FLAG_FOLIAGE = 0x20000;
constexpr uint32_t FLAG_PARTIAL_HUE = 0x40000;
constexpr uint32_t FLAG_ROOF = 0x10000000;
constexpr int GREY_HUE = 995;
constexpr int HIGHLIGHT_HUE = 53;

// What every object of a draw pass asks alike: the player's ghost state, the house designer's
// state, the options that change how objects are drawn and what the pointer marks. Read once a
// DrawRect pass (nothing drawn changes them); outside a pass, afresh at every call.
struct PassFacts {
    bool playerIsGhost = false;
    // The designer has no mode: it neither hues nor hides anything.
    bool designerIdle = true;
    bool designing = false;
    bool useCircle = false;
    bool colorOutOfRange = false;
    bool censorFlesh = false;
    bool censorBlood = false;
    const CObj* underPointer = nullptr; // kept raw: only compared, read afresh every pass
    uint32_t highlightSerial = 0;
};
const PassFacts& CurrentPassFacts();

bool HiddenByRoof(const CObj& obj);
bool MobileHiddenByRoof(const CMobile& mobile);
// The span for a value of span flags (tile flags & 0x60008, plus 2 for a hue, 0x10 for a tint).
render::SpanFunc SpanForFlags(uint32_t spanFlags);
// Graphics that are never drawn nor picked (markers and invisible helpers).
bool IsNeverDrawnGraphic(int graphic);
// The foliage group (0-8) of a graphic, -1 when it is in none.
int FoliageGroup(int graphic);

// Picking: the land diamond relative to its rectangle's corner, and an object's own test.
bool LandDiamondHit(int dx, int dy);
bool HitTest(const CObj& obj, int dx, int dy);

// The art id an object is drawn with, -1 for none.
int DrawnArtId(const CObj& obj);

} // namespace objectdraw

// The hue number of a mobile's notoriety (0-7; anything else as 0).
int GetNotorietyHue(const CMobile* mobile);

class WorldObjectPainter : public ObjectPainter {
public:
    void UpdateRect(CObj& obj) override;
    void DrawClip(CObj& obj, const render::Rect& clip) override;
    bool HitTest(const CObj& obj, int dx, int dy) override;
};
