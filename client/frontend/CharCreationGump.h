// The appearance screen, the second step of the character creation: the character's name, sex,
// hair and facial hair styles and the colours of skin, shirt, pants (or skirt), hair and facial
// hair, with a live preview of the figure. OK checks the name and goes on to the starting city;
// back returns to the profession window.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>

class CButtonGump;
class CHighlightInputGump;
class CInputControlGump;
class CPanelChoiceGump;

class CCharCreationGump : public CGump {
public:
    struct HairStyle {
        const char* name;
        uint16_t maleItem, femaleItem;
    };
    struct FacialStyle {
        const char* name;
        uint16_t item;
    };
    static constexpr int HAIR_STYLES = 11; // a male is offered the first 10
    static constexpr int FACIAL_STYLES = 8;
    static const HairStyle HAIR[HAIR_STYLES];
    static const FacialStyle FACIAL[FACIAL_STYLES];
    static constexpr int PREVIEW_X = 238, PREVIEW_Y = 98;
    // The hue grids' kinds; also the index of the screen's hue of each.
    enum HueKind { SKIN = 0, HAIR_HUE = 1, FACIAL_HUE = 2, SHIRT = 3, PANTS = 4, HUE_KINDS = 5 };
    enum Panel { HAIR_PANEL, FACIAL_PANEL, SKIN_PANEL, SHIRT_PANEL, PANTS_PANEL, SKIRT_PANEL, PANELS };

    CCharCreationGump();
    ~CCharCreationGump() override;

    void RefreshPreview();
    void Accept();
    void Back();
    void ToggleSex();
    // The male and female buttons' action: the screen owning the pressed button switches sex.
    static void TogglePane(CGump* window);

    // The preview art of a hair or facial item id; 0 for none.
    static int HairArt(uint16_t item, bool female);
    static int FacialArt(uint16_t item);

    void Draw(const render::Rect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnControl(CGump* control) override;
    // Enter and Escape act as the arrows while the screen shows: through the name field, or
    // through the screen itself, which holds the keys from its showing until the field takes them.
    // Hidden behind the city map, the screen's field may still hold them; they do nothing there.
    void TakeKeys();
    void OnKey(int key) override;
    void OnEnter() override;
    void OnEscape() override;
    void OnDropDown(CGump* field) override;
    void GetTooltip(std::u16string& out, int, int) override { out.clear(); }
    bool IsGameAreaRelative() override { return true; }
    bool IsDisposable() override { return false; }
    bool IsCharCreation() override { return true; }
    // It takes its name field's keys, and what is pasted into it is a field's line.
    bool IsInputControl() override { return true; }

    KeptPtr<CHighlightInputGump> hairField;
    KeptPtr<CHighlightInputGump> facialField;
    KeptPtr<CInputControlGump> hairLabel;
    KeptPtr<CInputControlGump> facialLabel;
    KeptPtr<CInputControlGump> nameField;
    KeptPtr<CButtonGump> maleButton;
    KeptPtr<CButtonGump> femaleButton;
    KeptPtr<CGump> hueGrids[HUE_KINDS];
    KeptPtr<CPanelChoiceGump> panels[PANELS];
    // The value each grid picked (a hue-table entry, 0-based).
    int hues[HUE_KINDS] = {};
    int hairIndex = 1;
    int facialIndex = 0;
    uint16_t hairItem = 0;
    uint16_t facialItem = 0;
    uint8_t sex = 0;
    bool dragging = false;

private:
    void DrawPiece(int art, int hue, render::Bitmap16& bitmap);
    void ShowGrid(int kind);
};
