// A horizontal slider with a draggable thumb, and SliderGroup, a set of sliders whose values keep
// a fixed sum: when the player moves one slider the others of its group give or take the
// difference. Sliders report to their group and the group to its listener through
// ControlListener, with numeric ids.
//
// Values map to thumb places over a 96-pixel track, not the drawn width; the two rules are not
// inverse when the minimum is not 0 (a thumb at x 0 reads the minimum, while the minimum places
// the thumb a little to the right).
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "gumps/SimpleButton.h"

#include <vector>

class slidergump;

class SliderThumb : public CGump {
public:
    static constexpr int ART = 216;

    explicit SliderThumb(slidergump* owner);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    bool IsDisposable() override { return false; }

    KeptPtr<slidergump> slider;
    bool dragging = false;

private:
    void Paint();
};

class slidergump : public CGump {
public:
    static constexpr int TRACK = 96;
    static constexpr int LEFT_ART = 213, MIDDLE_ART = 214, RIGHT_ART = 215;

    slidergump();

    // Clamped to [minimum, maximum]; the thumb stays where it is.
    void SetValue(int v);
    // The thumb to the place of the value.
    void PlaceThumb();
    // The value of a thumb place; the group hears of it.
    void OnThumbMoved(int thumbX);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    bool IsDisposable() override { return false; }

    struct ThumbListener : ControlListener {
        explicit ThumbListener(slidergump* s) : slider(s) {}
        void Notify(uint32_t x) override { slider->OnThumbMoved((int)x); }
        // The slider this listener is a member of: it cannot outlive it.
        slidergump* slider; // kept raw: the slider this listener is a member of
    };

    ThumbListener thumbListener{this};
    KeptPtr<SliderThumb> thumb;
    int id = 0;
    ControlListener* group = nullptr;
    int minimum = 0, maximum = 100, value = 0;
    int thumbWidth = 0;
};

class SliderGroup : public ControlListener {
public:
    SliderGroup(int total, int fillTotal, int reportId, ControlListener* listener);

    void Add(slidergump* slider);
    // A slider of the group moved: the others rebalance, then the listener hears the report id.
    void Notify(uint32_t sliderId) override;
    // The others of `changed` (all sliders when it is not one of them) give or take the
    // difference to the total in two passes, then the first with room tops up a shortfall.
    void Rebalance(slidergump* changed);

    int total;
    int fillTotal;
    int reportId;
    ControlListener* listener;
    std::vector<KeptPtr<slidergump>> sliders;
};
