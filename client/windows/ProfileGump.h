// CProfileGump: a character's profile as the server sends it (message 0xB8): a title line and two
// texts. On the player's own profile the profile text can be edited; when the window closes with
// that text changed, the new text goes back to the server. HandleProfile is the message's handler
// and BuildProfileRequest the request the paperdoll's profile scroll sends.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>

class CThumbGump;
class PacketBuffer;
class PacketReader;

class CProfileGump : public CGump {
public:
    static constexpr size_t MAX_TEXT = 1023;
    // Insertion stops once the edited text holds more than this many characters.
    static constexpr size_t EDIT_LIMIT = 510;
    static constexpr int BACKGROUND_ART = 2080;
    static constexpr int MINIMIZED_ART = 2516;
    static constexpr int MINIMIZE_ART = 2093;
    static constexpr int RESIZE_ART = 2094; // hover 2095
    static constexpr int THUMB_ART = 31;
    static constexpr int MIN_HEIGHT = 220;

    CProfileGump(const std::u16string& title, const std::u16string& textA, const std::u16string& textB,
                 bool editable, uint32_t serial);
    ~CProfileGump() override;

    void Repaint();
    // The focus went elsewhere: editing ends.
    void OnLoseFocus();
    // The text being edited (text B on the player's own profile, text A otherwise).
    std::u16string& EditedText() { return editable ? textB : textA; }

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnMouseLeave() override;
    void OnScroll(int position, int range, CGump* child) override;
    void OnResize(int width, int height, int) override;
    void OnKey(int key) override;
    void OnFocusCommitted() override { OnLoseFocus(); }
    bool IsProfileGump() override { return true; }

    bool editable = false;
    uint32_t serial = 0;
    KeptPtr<CThumbGump> thumb;
    bool dragging = false;
    int clickState = 0;
    uint32_t clickTime = 0;
    int scroll = 0;
    int scrollRange = 0;
    bool editing = false;
    std::u16string title;
    std::u16string textA;
    std::u16string textB;
    std::u16string receivedA;
    std::u16string receivedB;
    int caret = 0;

private:
    // One pass of the repaint; false when the scroll changed and the pass must run again.
    bool PaintOnce();
    void BuildBackground();
};

// The 0xB8 handler: opens the profile, or keeps an open window of that serial on the screen.
void HandleProfile(PacketReader& message);
// The request form of 0xB8: byte 0, the serial.
void BuildProfileRequest(PacketBuffer& buffer, uint32_t serial);
// The update form of 0xB8: byte 1, the serial, 1, the character count and the characters.
void BuildProfileUpdate(PacketBuffer& buffer, uint32_t serial, const std::u16string& text);
// The request, sent (the paperdoll's profile scroll).
void RequestProfile(uint32_t serial);
// The open profile window of a serial, or null.
CProfileGump* FindProfileGump(uint32_t serial);
