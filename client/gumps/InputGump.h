// CInputGump: the picture of the line being typed at the bottom of the game area. The chat input
// line redraws it whenever its text changes; every redraw reuses one pixel buffer, grown when a
// longer line needs more and never shrunk.
#pragma once

#include "gumps/Gump.h"

#include <cstddef>
#include <string>

class CInputGump : public CGump {
public:
    CInputGump(const std::string& text, int hue, int font);
    CInputGump(const std::u16string& text, int hue);
    ~CInputGump() override;

    void Redraw(const std::string& text, int hue, int font);
    void RedrawUnicode(const std::u16string& text, int hue);

    void OnLButtonDown(int, int) override { ReleaseCaptureHandler(this); }
    void OnLButtonUp(int, int) override { ReleaseCaptureHandler(this); }
    void OnRButtonDown(int, int) override { ReleaseCaptureHandler(this); }
    void OnRButtonUp(int, int) override { ReleaseCaptureHandler(this); }
    bool IsGameAreaRelative() override { return true; }
    bool IsInputGump() override { return true; }
    bool IsDisposable() override { return false; }

    // The bytes the shared buffer holds (width x height x 2 + 4 at its largest).
    static size_t BufferBytes();
    // The height of the system's screen, 0 when unknown (the input line then stays at the bottom
    // of the game area).
    static void SetSystemScreenHeight(int height);

private:
    void Place();
    // Makes the buffer fit w x h and clears it.
    void Prepare(int w, int h, const char* caller);
};
