// The page window: HTML pages that the messenger service sends ("/h" lines) in one box, with a
// button that walks the ring of visited page addresses. There is at most one.
#pragma once

#include "core/KeptPtr.h"
#include "messenger/HTMLGump.h"

class HTMLPageGump : public HTMLGump {
public:
    static constexpr int RING_SLOTS = 500;

    HTMLPageGump(int x, int y, int width, int height);
    ~HTMLPageGump() override;

    // The open page window, or null.
    static HTMLPageGump* Current();

    // The page's title (cut to 255 units) becomes the window's.
    void SetPage(const std::u16string& text);
    void OnWindowButton(int kind) override;
    void RefreshButtons() override;
};

// Raises the open page window, or makes one at the saved layout's place (640 x 480 at the corner
// when none was saved) and asks the messenger for the start page.
void OpenMessengerPage();

namespace pagewindow {

struct State {
    KeptPtr<HTMLPageGump> current;
    // The ring's current place; -1 before the first page window.
    int64_t place = -1;
    bool started = false;
};
State& state();

} // namespace pagewindow
