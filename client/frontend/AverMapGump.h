// The starting-city map, the last step of the character creation: nine cities (four for a preset
// profession) that the player highlights and reads about, then confirms with the OK arrow or a
// double click. CreateCharacter gathers the creation record, takes the first free character slot,
// saves the name and slot and sends the create-character message.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>

class CButtonGump;
class HTMLBox;

class CAverMapGump : public CGump {
public:
    static constexpr int CITIES = 9;
    static constexpr int FONT = 3;
    static constexpr int MARKER_ART = 1209, HIGHLIGHT_MARKER_ART = 1210;
    static constexpr int NAME_HUE = 88, HOVER_HUE = 153, HIGHLIGHT_HUE = 1153;
    // Where each city's name is drawn (and its marker stands, but for city 3).
    static constexpr int LABEL_X[CITIES] = {101, 247, 173, 335, 200, 335, 161, 99, 277};
    static constexpr int LABEL_Y[CITIES] = {143, 96, 203, 160, 307, 252, 396, 247, 133};

    CAverMapGump(CGump* ignored, int art);
    ~CAverMapGump() override;

    // Builds and sends the create-character message; false when nothing was sent.
    bool CreateCharacter();
    void Paint();
    void LoadDescription();
    void Back();
    // The shown city whose name box holds the point, or -1.
    int CityAt(int x, int y) const;
    bool Shown(int city) const;
    // The name of a city: the server's starting location of that index when it sent one, else
    // the installation's own.
    static std::string CityName(int city);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override {}
    void OnHoverTick() override;

    bool longPress = false;
    uint32_t pressTime = 0;
    int clickState = 0;
    int hoverTicks = 0;
    bool buttonDown = false;
    int highlighted = 2;
    int selected = 2;
    KeptPtr<HTMLBox> description;
    int hover = 2;
    std::string selectedName;
    KeptPtr<CButtonGump> backArrow;
    KeptPtr<CButtonGump> okArrow;

private:
    void Select(int city);
};
