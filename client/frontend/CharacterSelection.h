// The character selection: up to five characters of the account, from which the player plays one
// (with a password dialog when the server marked the character as protected), deletes one after a
// confirmation, starts the character creation or goes back. The selection stays alive, hidden,
// while a dialog or box is in front and is refilled by the list update after a deletion. Also the
// shared handlers that let small dialogs be dragged by their background.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <string>

class CButtonGump;
class CHighlightInputGump;
class CInputControlGump;

class LoginGump : public CGump {
public:
    static constexpr int SLOTS = 5;

    LoginGump();
    ~LoginGump() override;

    void AddCharacter(const std::string& name, int key);
    void RemoveCharacter(int key);
    // Every position emptied, then filled again from the login state's slots.
    void Refill();
    void OnNewCharacter();
    void OnPlay();
    void OnDelete();
    // The play dialog's OK and Enter.
    void PlayWithPassword(CGump* dialog);
    // The delete dialog's OK and Enter.
    void ConfirmDelete(CGump* dialog);
    // The most characters the list shows (1 while the server allows one character).
    int Limit() const;

    void Draw(const render::Rect& dirty) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    // The selection holds the keyboard focus while it is open: Enter plays, Escape leaves.
    void OnKey(int key) override;
    void OnEnter() override;
    void OnEscape() override;
    void OnInputFocus(CGump* field) override;
    void OnInputDoubleClick(CGump* field) override;
    bool IsGameAreaRelative() override { return true; }
    bool IsDisposable() override { return false; }

    int count = 0;
    int selected = 0;
    int keys[SLOTS] = {-1, -1, -1, -1, -1};
    KeptPtr<CHighlightInputGump> fields[SLOTS];
    KeptPtr<CButtonGump> playArrow;
    KeptPtr<CButtonGump> backArrow;
    KeptPtr<CButtonGump> newButton;

private:
    // The character name, slot, saved keys and hues of the selected position, before playing.
    void TakeSelection();
};

// What the play and delete dialogs share: dragged by their background, closed by a right-click
// or Escape.
class CharacterDialog : public CGump {
public:
    void Draw(const render::Rect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnEscape() override;
    bool IsDisposable() override { return false; }

    bool dragging = false;
};

class CPlayCharGump : public CharacterDialog {
public:
    CPlayCharGump(const std::string& name, const std::string& unused);
    ~CPlayCharGump() override;

    void OnEnter() override;

    KeptPtr<CInputControlGump> passwordField;
};

class CDeleteCharGump : public CharacterDialog {
public:
    CDeleteCharGump(const std::string& name, const std::string& unused);
    ~CDeleteCharGump() override;

    // The dialog takes every click while it is open.
    bool HitTest(int, int) override { return true; }
    void OnEnter() override;

    // Cleared once the deletion is sent: the selection stays hidden behind the waiting box.
    bool showsSelection = true;
};

// Small dialogs are dragged by their background: a press raises the window and keeps the point, a
// drag moves it by the distance from that point, a release ends it.
void DialogPressHandler(CGump* window, bool& dragging, int x, int y);
void DialogDragHandler(CGump* window, bool dragging, int x, int y);
void DialogReleaseHandler(CGump* window, bool& dragging);
