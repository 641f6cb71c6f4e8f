// CStringQueryGump: the small dialog in which the server asks for a line of text or a number
// (message 0xAB): the question, an input field (text for query kind 1, a number for kind 2, none
// otherwise), an OK and a cancel button. Both buttons answer with message 0xAC and close it; Enter
// answers as OK does.
#pragma once

#include "gumps/Gump.h"

#include <cstdint>
#include <string>

class CInputControlGump;
class PacketBuffer;

class CStringQueryGump : public CGump {
public:
    static constexpr int FRAME_ART = 2600;
    static constexpr int OK_ART = 1153;
    static constexpr int CANCEL_ART = 1150;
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
    bool IsDisposable() override { return false; }

    uint32_t serial = 0;
    uint16_t context = 0;
    CInputControlGump* input = nullptr;

private:
    void Answer(uint8_t index);
};
