// The running client's answers to what drawing of bodies and objects asks: the world view's
// mobile and object under the pointer, the combatant, the player's highlight, targeting, the
// current connection's marked mobiles and the "Missing animation!" line. Installed with the world
// shell.
#pragma once

#include "render/MobileDraw.h"

class AppDrawServices : public NullMobileDrawServices {
public:
    bool targeting() override;
    const CMobile* mobileUnderPointer() override;
    const CObj* objectUnderPointer() override;
    uint32_t combatantSerial() override;
    uint32_t highlightSerial() override;
    bool inConnectionObjectSet(uint32_t serial) override;
    void missingAnimation() override;
};
