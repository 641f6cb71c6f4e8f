// Drawing of animated bodies: mobiles and the player with their shadow, mount and worn items in
// facing order, and corpses in their death pose with the items they wore; their rectangles,
// anchors and picking. Seated people are handed to seated drawing.
#pragma once

#include "render/Pixel.h"

#include <cstdint>

class CCorpse;
class CMobile;
class CObj;

// What mobile and object drawing ask of the windows, the network and the messenger: who or what
// is under the pointer or fought, which serials the connection marks, the page call's customer.
// The base marks nothing, so the world draws alone (tests, tools, benchmarks).
class MobileDrawServices {
public:
    virtual ~MobileDrawServices() = default;
    virtual bool targeting() = 0;
    // The world view's mobile under the pointer.
    virtual const CMobile* mobileUnderPointer() = 0;
    // The world view's object under the pointer, drawn in the highlight hue.
    virtual const CObj* objectUnderPointer() = 0;
    virtual uint32_t combatantSerial() = 0;
    virtual uint32_t highlightSerial() = 0;
    virtual bool inConnectionObjectSet(uint32_t /*serial*/) = 0;
    virtual uint32_t pageCustomerSerial() = 0;
    // "Missing animation!" in the system line.
    virtual void missingAnimation() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullMobileDrawServices : public MobileDrawServices {
public:
    bool targeting() override { return false; }
    const CMobile* mobileUnderPointer() override { return nullptr; }
    const CObj* objectUnderPointer() override { return nullptr; }
    uint32_t combatantSerial() override { return 0; }
    uint32_t highlightSerial() override { return 0; }
    bool inConnectionObjectSet(uint32_t /*serial*/) override { return false; }
    uint32_t pageCustomerSerial() override { return 0; }
    void missingAnimation() override {}
};

namespace mobiledraw {

void SetServices(MobileDrawServices* services);
MobileDrawServices& Services();

// The anchor of the body frame in world pixels: the cell's centre, raised by the draw height and
// moved by the step offsets.
void GetScreenAnchor(const CMobile& mobile, int& x, int& y);

void UpdateRect(CMobile& mobile);
// An effect attached to the mobile is drawn centred on its rectangle; one taller than the
// rectangle widens it above and below, so that all of the effect is drawn and redrawn.
void GrowForAttachedEffects(const CMobile& mobile, render::Rect& rect);
void DrawClip(CMobile& mobile, const render::Rect& clip);
// Whether the world-pixel point (x, y) lies on the body or a worn item's frame.
bool HitTest(const CMobile& mobile, int x, int y);
// The rectangle without the shadow's room and with the mount's own frame.
void CalcFrameRect(CMobile& mobile, render::Rect& out);

void CorpseUpdateRect(CCorpse& corpse);
void CorpseDrawClip(CCorpse& corpse, const render::Rect& clip);
bool CorpseHitTest(const CCorpse& corpse, int x, int y);

// The body a mobile is drawn with (ghost bodies with the frames of the living).
int DrawnBody(int body);

} // namespace mobiledraw
