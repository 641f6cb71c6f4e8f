// CStringQueryGump: the small dialog in which the server asks for a line of text or a number
// (message 0xAB): the question, an input field (text for query kind 1, a number for kind 2, none
// otherwise), an OK button and, when the query allows it (style bit 0), a cancel button. Both
// answer with message 0xAC and close it; Enter answers as OK does, Escape as cancel where cancelling
// is allowed. It is the modal window while open.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>

class CInputControlGump;
class PacketBuffer;

class CStringQueryGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 1140;
    static constexpr int FIELD_ART = 1141;
    static constexpr int OK_ART = 1147;
    static constexpr int CANCEL_ART = 1144;
    static constexpr int X = 121, Y = 102;
    static constexpr uint8_t CANCEL_ALLOWED = 0x01;
    static constexpr int TEXT_KIND = 1;
    static constexpr int NUMBER_KIND = 2;

    // `value`: the longest text, or the largest number, the field takes.
    CStringQueryGump(uint32_t serial, uint16_t context, const std::string& text, uint8_t kind, uint8_t style,
                     uint32_t value, const std::string& description);

    // The OK button: answers with index 1 and the field's text (a number field's value as "%d").
    static void Accept(CGump* dialog);
    // The cancel button: the same answer with index 0.
    static void Cancel(CGump* dialog);
    // The answer message for a button index.
    void BuildAnswer(PacketBuffer& buffer, uint8_t index);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnEnter() override;
    void OnEscape() override;
    void OnRButtonUp(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    ~CStringQueryGump() override;
    bool IsDisposable() override { return false; }

    uint32_t serial = 0;
    uint16_t context = 0;
    uint8_t style = 0;
    bool dragging = false;
    KeptPtr<CInputControlGump> input;

private:
    void Answer(uint8_t index);
};
