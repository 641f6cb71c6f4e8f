// The profession window, the first step of the character creation: large buttons for the
// professions of the professions file (first the top-level ones and Advanced, then a category's
// children), a description box for the profession under the pointer, and the Advanced page with
// three statistic sliders (sum 80), three skill fields that open a list of the offered skills,
// and three skill sliders (sum 100). Every change is copied into the creation record.
#pragma once

#include "core/KeptPtr.h"
#include "frontend/ScrollChoiceGump.h"
#include "frontend/SliderGump.h"
#include "gumps/ButtonGump.h"
#include "gumps/InputControlGump.h"

#include <vector>

class HTMLBox;
class professiongump;
struct ProfessionEntry;

class ProfessionButton : public CGump {
public:
    static constexpr int WIDTH = 195, HEIGHT = 60;
    static constexpr int ADVANCED_ICON = 5504, ADVANCED_ICON_PRESSED = 5506;

    // A null record is the Advanced button.
    ProfessionButton(ProfessionEntry* record, professiongump* owner);

    void Paint();
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    bool IsDisposable() override { return false; }

    KeptPtr<professiongump> window;
    ProfessionEntry* record = nullptr;
    bool pressed = false;
};

// A skill field: never takes the keyboard focus; a click opens the skill list.
class ProfessionSkillField : public CHighlightInputGump {
public:
    ProfessionSkillField(int x, int y, ControlListener* listener, int reportId);

    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;

    ControlListener* listener = nullptr;
    int reportId = 0;
};

// The list of offered skills; a choice hides it and reports the chosen row.
class ProfessionChoiceGump : public CScrollChoiceGump {
public:
    ProfessionChoiceGump(CGump* owner, int frameArt, int width, int height);

    void ChooseAt(int x, int y) override;
    void Draw(const render::Rect& dirty) override;
    void OnRButtonUp(int x, int y) override;

    ControlListener* listener = nullptr;
    int reportId = 0;
    int chosenRow = -1;
};

class professiongump : public CGump {
public:
    static constexpr int STATISTICS_TOTAL = 80, SKILLS_TOTAL = 100;
    static constexpr int TITLE_ART = 5545;
    static constexpr uint32_t GENERAL_TEXT = 1061225, ADVANCED_TEXT = 1061226, LOCKED_TEXT = 1062042;
    // The listener's report codes.
    enum : uint32_t {
        UP = 0,
        SKILL_FIELD_1 = 7,
        SKILL_FIELD_3 = 9,
        SKILL_CHOSEN = 10,
        STATISTICS_CHANGED = 11,
        SKILLS_CHANGED = 12
    };

    professiongump();
    ~professiongump() override;

    // Null: the top level; a category: its children; a concrete profession: its presets.
    void ShowEntry(ProfessionEntry* record);
    // -1 the general text, 0 the Advanced text, else the profession of that value.
    void ShowDescription(int value);
    void OnProfessionButton(ProfessionButton* button);
    void OnControlNotify(uint32_t code);
    void UpdateCreationRecord();
    void Paint();
    void AddProfessionButton(ProfessionEntry* record, int index);
    // Every profession button goes.
    void ClearButtons();
    // The three skill numbers differ pairwise.
    bool SkillsUnique() const;

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int, int) override { return true; }
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    bool IsDisposable() override { return false; }
    // Answers as a text field, as the character creation screen does; a paste into it is a line.
    bool IsInputControl() override { return true; }

    struct Listener : ControlListener {
        explicit Listener(professiongump* w) : window(w) {}
        void Notify(uint32_t code) override { window->OnControlNotify(code); }
        // The window this listener is a member of: it cannot outlive it.
        professiongump* window; // kept raw: the window this listener is a member of
    };

    Listener listener{this};
    KeptPtr<HTMLBox> description;
    KeptPtr<ProfessionChoiceGump> skillList;
    int currentSkillSlot = 0;
    KeptPtr<ProfessionSkillField> skillFields[3];
    SliderGroup* statisticsGroup = nullptr;
    KeptPtr<slidergump> statSliders[3];
    SliderGroup* skillsGroup = nullptr;
    KeptPtr<slidergump> skillSliders[3];
    int skillNumbers[3] = {};
    int professionValue = 0;
    bool slidersShown = false;
    ProfessionEntry* current = nullptr;
    ProfessionEntry* previous = nullptr;
    std::vector<KeptPtr<ProfessionButton>> buttons;
    KeptPtr<CButtonGump> forwardArrow;
    KeptPtr<CButtonGump> backArrow;

private:
    void ShowControls(bool sliders, bool fields);
};
