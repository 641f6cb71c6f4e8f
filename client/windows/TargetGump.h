// CTargetGump: the small health bar that hangs under a mobile in the world view, one for the last
// target (kind 1) and one for the current combatant (kind 2). It shares the status-bar slots with
// the status windows and follows its mobile on every gump update until the mobile is gone.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>

class CMobile;

class CTargetGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 4200;
    static constexpr int FILL_ART = 4201;
    static constexpr int FILL_WIDTH = 34;
    static constexpr int FILL_HUE = 89;
    static constexpr int POISONED_FILL_HUE = 63;
    enum Kind { LAST_TARGET = 1, COMBATANT = 2 };

    CTargetGump(CMobile* mobile, int kind);
    ~CTargetGump() override;

    // Paints the bar from the mobile's hits.
    void Repaint();
    // The mobile when it is still alive in the world, else null (and forgotten).
    CMobile* LiveMobile();

    void Draw(const render::Rect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonDown(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void Update() override;
    bool IsTargetGump() override { return true; }

    KeptPtr<CMobile> mobile;
    uint32_t serial = 0;
    uint32_t hits = 1;
    uint32_t hitsMax = 1;
    int kind = LAST_TARGET;
};

// Opens the last-target bar over a mobile (replacing the old one) and remembers its serial as the
// last target.
void ShowLastTargetGump(CMobile* mobile);
// The combatant bar over a mobile (message 0xAA).
void ShowCombatantGump(CMobile* mobile);
void CloseTargetGumpOfKind(int kind);
CTargetGump* FindTargetGumpBySerial(uint32_t serial);

namespace TargetBars {

CTargetGump* FindBySerial(uint32_t serial);
// The bars of a serial take the mobile's hits and repaint.
void StatusChanged(uint32_t serial);
// Every target bar goes (deferred: a bar may be on the stack).
void CloseAll();
// The bars of one serial go.
void CloseSerial(uint32_t serial);

} // namespace TargetBars
