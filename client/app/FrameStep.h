// The shell's frame step: it composes one drawn frame from what each layer draws (the world part,
// every gump over the back buffer, the input line) and presents it, and it points the world at the
// display's back buffer whenever that buffer is made anew.
#pragma once

class FrameStep {
public:
    // One drawn frame: nothing without a game connection; else the world part (WorldFrame), then
    // every gump over the back buffer and the input line, and the picture is presented.
    static void DrawFrame();
    // Points the world's dirty list and ring at the display's back buffer; called whenever that
    // buffer is made anew (the whole world is then drawn again).
    static void AttachWorldToBackBuffer();
};
