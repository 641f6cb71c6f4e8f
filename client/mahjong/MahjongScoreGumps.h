// Giving points to another seat: the points entry asks for the amount (at most the own score);
// its confirmation puts the score token under the pointer, already held, and dropping the token
// on another seat's wall row or area gives that seat the points. The token goes away on every
// release.
#pragma once

#include "core/KeptPtr.h"
#include "windows/IconGump.h"
#include "windows/StackGump.h"

#include <cstdint>

class CMahjongScoreDragGump : public CIconGump {
public:
    static constexpr int STICK_ART = 11321;
    static constexpr int STICKS = 3;

    // The board whose table receives the points.
    CMahjongScoreDragGump(CGump* board, uint32_t amount);
    ~CMahjongScoreDragGump() override;

    void OnLButtonUp(int x, int y) override;

    // The one token that exists, or null.
    static CMahjongScoreDragGump* Current();

    KeptPtr<CGump> board;
    uint32_t amount = 0;
};

// Puts the token at the pointer, held at its centre with the mouse captured: an existing token
// is only moved there (its amount stays), otherwise a new one is made. Nothing for 0.
void MahjongPlaceScoreToken(CGump* board, uint32_t amount);

class CMahjongPointsGump : public CStackGump {
public:
    // Centred on the screen point (x, y), following the pointer until pressed again.
    CMahjongPointsGump(CGump* board, int x, int y, uint32_t maximum);

    // Follows the pointer from its centre with the mouse captured, until the next press.
    void FollowPointer();

    void OnKey(int key) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    // The amount becomes the token (see MahjongPlaceScoreToken) and the entry closes.
    void ConfirmPoints();

    KeptPtr<CGump> board;
    bool following = false;
    bool held = false;
};
