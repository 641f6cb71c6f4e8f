// The help viewer: a movable 400 x 300 window with a title, an HTML box that shows the current help
// page and follows its links, and four buttons (back, index, recent topics, search). There is at
// most one; the help manager (ContextHelpManager.h) remembers it.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <string>

class HTMLBox;
class CTextButtonGump;
class CUnicodeInputControlGump;

class ContextHelp : public CGump {
public:
    static constexpr int WIDTH = 400, HEIGHT = 300;
    static constexpr int FRAME_ART = 2600;
    static constexpr int SEARCH_ART = 3507;
    static constexpr uint32_t TITLE_TEXT = 3010000;
    static constexpr uint32_t BUTTON_TEXTS[4] = {3010002, 3010003, 3010004, 3010005};
    static constexpr uint32_t BOX_FLAGS = 0x2002;
    static constexpr int TEXT_COLOUR = 0x0386;
    enum Button { BACK = 0, INDEX = 1, RECENT = 2, SEARCH = 3 };

    ContextHelp();
    ~ContextHelp() override;

    // F1 and the menu bar's help button: the open viewer comes to the front, else one is made
    // with the current page.
    static void Open();
    // The open help window, or null.
    static ContextHelp* Find();

    void SetPageText(const std::u16string& page);
    // The page's HTML as it was given to the page box.
    const std::u16string& PageText() const { return m_pageText; }
    // A help link of the page ("?RelatedTopics%d", "?Index", "?%d").
    void OnLink(const std::u16string& link);
    bool Searching() const;

    void Draw(const render::Rect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnEnter() override;
    void OnButton(int id) override;
    bool IsContextHelp() override { return true; }

    bool movable = true;
    bool keepOpen = false;
    bool dragging = false;
    int pressX = 0, pressY = 0;
    KeptPtr<HTMLBox> pageBox;
    KeptPtr<CTextButtonGump> buttons[4];
    KeptPtr<CUnicodeInputControlGump> searchEntry;
    int searchX = 0, searchY = 258;

private:
    bool m_titleDrawn = false;
    std::u16string m_pageText;
};
