// OptionsGump: the settings window. Ten tabs whose rows come from the "options" language section
// (check boxes, colour swatches, radio choices, font choices and sliders, each naming the option
// it edits), and two tabs built in code: the macro editor (tab 4) and the filter page (tab 9).
// Everything shown is read when the window opens and nothing is written until Apply; Cancel, a
// right click or any other close throws the window's copies away.
//
// Pages: a child with group tag 0 is always shown, any other only while the window's own tag
// equals it. The window's tag is 0 on the row tabs, 4 on the macro tab and 9 on the filter tab;
// the filter tab's sub-pages use 50 (new password), 60 (password entry) and 99 (hidden).
#pragma once

#include "core/KeptPtr.h"
#include "frontend/MacroPlayer.h"
#include "frontend/OptionItem.h"
#include "gumps/ChatWidget.h"
#include "gumps/Gump.h"

#include <memory>
#include <string>
#include <vector>

class CButtonGump;
class CEditListGump;
class CInputControlGump;
class CToggleControlGump;
class CUnicodeEditListGump;
class CMacroListGump;

// The vertical scroll bar of the options window's row area: the chat-style bar (arrows, track,
// thumb) painted from the options art, whose arrows step the window's scroll position and whose
// thumb sets it.
class OptScrollBar : public ChatScrollBar {
public:
    static constexpr int BOTTOM_ART = 255, MIDDLE_ART = 256, TOP_ART = 257;

    explicit OptScrollBar(OptionsGump* owner);

    void SetUp(int x, int y, int height);

    void Draw(const render::Rect& dirty) override;
    void OnButton(int id) override;
    void OnScroll(int position, int range, CGump* child) override;
    bool IsDisposable() override { return false; }

    KeptPtr<OptionsGump> window;
};

class OptionsGump : public CGump {
public:
    static constexpr int GUMP_ID = 5000;
    static constexpr int TAB_COUNT = 10;
    static constexpr int MACRO_TAB = 4, FILTER_TAB = 9;
    static constexpr int TAG_NEW_PASSWORD = 50, TAG_PASSWORD_ENTRY = 60, TAG_HIDDEN = 99;
    static constexpr int ROWS_TOP = 104, ROWS_BOTTOM = 400;
    static constexpr int WINDOW_HEIGHT = 480;
    static constexpr int FRAME_ART = 2600;
    static constexpr int SIDE_ART_A = 202, SIDE_ART_B = 203;
    // Button ids the window's buttons hand to HandleButtonPress.
    enum ButtonId {
        PASSWORD_OK = 1,
        EDIT_PROFANITY = 2,
        CHANGE_PASSWORD = 3,
        PASSWORD_BACK = 4,
        SET_PASSWORD = 5,
        MACRO_ADD = 10,
        MACRO_DELETE = 11,
        MACRO_PREVIOUS = 12,
        MACRO_NEXT = 13,
        CANCEL = 20,
        OK = 21,
        APPLY = 22,
        DEFAULT = 23,
    };
    static constexpr int MAX_IGNORED = 20;
    static constexpr int MAX_WORDS = 80;
    static constexpr int MAX_WORD_LENGTH = 30;
    static constexpr int KEY_NAME_LIMIT = 19;

    // The window, made and registered at the top level.
    static OptionsGump* Create();

    // Built from the "options" section of the user's language.
    OptionsGump();
    // Built from the numbered entries of an "options" section, entry 0 first.
    explicit OptionsGump(const std::vector<std::u16string>& sectionEntries);
    ~OptionsGump() override;
    // The numbered entries of the user language's "options" section.
    static std::vector<std::u16string> SectionEntries();

    void SelectTab(int tab);
    void HandleButtonPress(int id);
    void Apply();
    void CreateCommandButtons();
    // Paints the window's bitmap from its state.
    void Render();
    // The scroll bar's reports: an arrow's step (0 up, 1 down) and the thumb's place.
    void ScrollStep(int direction);
    void ScrollTo(int position, int range);

    // The tab art pair (selected, normal) of a tab, 0 for a tab without a button, and its place.
    static int TabArt(int tab, bool selected);
    void TabPlace(int tab, int& x, int& y) const;
    // The rows of the current tab that fit the row area from the scroll position, with their tops.
    struct ShownRow {
        OptionItem* row;
        int top;
        int height;
    };
    std::vector<ShownRow> ShownRows();
    // The shown row under a window y and its top; null when none.
    OptionItem* RowAt(int y, int& top);
    // The rows of a tab in load order.
    std::vector<OptionItem*> RowsOf(int tab) const;
    // The macro page: the current macro's controls from the window's copy.
    void RefreshMacroPage();
    Macro* CurrentMacro();

    void Draw(const render::Rect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnControl(CGump* child) override;
    void OnButton(int id) override { HandleButtonPress(id); }
    bool IsOptionsGump() override { return true; }

    std::vector<std::unique_ptr<OptionItem>> rows;
    std::u16string tabTitles[TAB_COUNT];
    std::u16string tabDescriptions[TAB_COUNT];
    std::u16string restartNotice;
    int currentTab = -1;
    int scrollPosition = 0;
    int maxScroll = 0;
    bool buttonDown = false;
    OptionItem* capturedRow = nullptr;
    int capturedTop = 0;
    KeptPtr<OptScrollBar> scrollBar;

    // The filter page.
    KeptPtr<CInputControlGump> passwordEntry;
    KeptPtr<CInputControlGump> newPassword1;
    KeptPtr<CInputControlGump> newPassword2;
    KeptPtr<CButtonGump> passwordOkButton;
    KeptPtr<CButtonGump> editProfanityButton;
    KeptPtr<CButtonGump> changePasswordButton;
    KeptPtr<CButtonGump> backButton;
    KeptPtr<CButtonGump> setPasswordButton;
    KeptPtr<CEditListGump> ignoreList;
    KeptPtr<CToggleControlGump> obscenityBox;
    KeptPtr<CToggleControlGump> filterPasswordBox;
    KeptPtr<CUnicodeEditListGump> wordList;
    KeptPtr<CGump> profanityPicture;

    // The macro page: the window's own copy of the macros until Apply.
    std::vector<Macro> macros;
    int currentMacro = -1;
    KeptPtr<CMacroListGump> stepList;
    KeptPtr<CToggleControlGump> ctrlBox;
    KeptPtr<CToggleControlGump> altBox;
    KeptPtr<CToggleControlGump> shiftBox;
    KeptPtr<CInputControlGump> keyField;

    bool changed = false;

private:
    void LoadRows(const std::vector<std::u16string>& entries);
    void BuildFilterPage();
    void BuildMacroPage();
    void AddLabels(int tab, int x, int y);
    void Default();
    void StoreFilters();
    void MacroStepsChanged();
    void Close();
};
