// CDiceGump: a row of dice the player can leave on a window and roll with a double click. Each die
// shows its value as one picture; the window is as wide as the dice side by side. The roll is an
// action callback: by default the dice roll themselves, a table that the server runs replaces it
// with its request to the server.
#pragma once

#include "windows/IconGump.h"

#include <vector>

class CDiceGump;

// Called with the dice on a double click.
using DiceAction = void (*)(CDiceGump* dice);

class CDiceGump : public CIconGump {
public:
    // Die value v shows gump art FACE_ART_BASE + v (11280 a one).
    static constexpr int FACE_ART_BASE = 11279;
    static constexpr int SIZE_ART = 11280;

    CDiceGump(int x, int y, int count);

    // Out-of-range indices are ignored; `repaint` redraws every face.
    void SetDie(int index, int value, bool repaint);
    int Die(int index) const;
    int Count() const { return static_cast<int>(values.size()); }
    void Repaint();

    // Every die takes a new value and the faces are redrawn: the default action.
    static void RollLocally(CDiceGump* dice);

    void Action() override;
    void OnRButtonUp(int x, int y) override;

    DiceAction action = RollLocally;

private:
    std::vector<int> values;
};
