/*
 * Shows the account's characters as a list of slots and starts play, deletion or creation from it,
 * with two dialogs that ask for a password or a confirmation. Characters are packed into the first
 * count entries of the parallel arrays fields and keys: the index is the place on the screen, the
 * key is the account's slot number, and the two can differ. Button callbacks look the selection up
 * in the front end's state and forward to its methods. The selection hides while a dialog is open,
 * and the dialog's destructor normally brings it back through ShowSelection.
 */
#include "frontend/CharacterSelection.h"

#include "config/ConfigFile.h"
#include "core/MemoryManager.h"
#include "csocket/Socket.h"
#include "frontend/CharacterCreation.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "net/ConnectionManager.h"
#include "net/LoginBuilders.h"
#include "net/LoginState.h"
#include "net/PacketBuffer.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/GumpArt.h"
#include "world/FeatureFlags.h"

#include <algorithm>
#include <cstdio>

using render::FontManager;

namespace {

constexpr int FRAME_ART = 2600;
constexpr int SELECTED_HUE = 35;
constexpr int HOVER_HUE = 696;
constexpr int FILLED_TOOLTIP = 100022;
constexpr int EMPTY_TOOLTIP = 100023;

void SelectionArtSize(int art, int& w, int& h)
{
    render::GumpArt::GetSize(render::GetGumpArt(art), w, h);
}

LoginGump* Selection()
{
    // May return a selection that is already closing, which is why ShowSelection tests the flag
    // before giving it the focus.
    return FrontEnd::state().selection;
}

// A closing dialog shows the selection again and hands it back the keys that the dialog took
// (its password field, or the press on one of its buttons), so that Enter and Escape act on the
// selection again. A box that took them since (the world entry's waiting box) keeps them.
void ShowSelection(const CGump* dialog)
{
    LoginGump* s = Selection();
    if (!s)
        return;
    s->visible = true;
    const CGump* focus = CGumpManager::GetFocus();
    // The parent test covers the dialog's direct children, such as the password field. During
    // teardown the focus is left alone.
    if (!CGumpManager::InTeardown() && !s->closing && (!focus || focus == dialog || focus->parent == dialog))
        CGumpManager::SetFocus(s);
}

void SaveBoth(int id, const char* value)
{
    saveConfigDirective(id, value);
    saveMainConfigDirective(id, value);
}

void NewCharacterAction(CGump*)
{
    // The selection is looked up at the moment of the press, so the button does nothing once the
    // selection is gone.
    if (LoginGump* s = Selection())
        s->OnNewCharacter();
}

void PlayAction(CGump*)
{
    if (LoginGump* s = Selection())
        s->OnPlay();
}

void DeleteAction(CGump*)
{
    if (LoginGump* s = Selection())
        s->OnDelete();
}

void BackAction(CGump* window)
{
    ReconnectAndLogin(window);
}

void PlayWithPasswordAction(CGump* dialog)
{
    if (LoginGump* s = Selection())
        s->PlayWithPassword(dialog);
    else
        CGumpManager::DeleteLater(dialog);
}

void ConfirmDeleteAction(CGump* dialog)
{
    if (LoginGump* s = Selection())
        s->ConfirmDelete(dialog);
    else
        CGumpManager::DeleteLater(dialog);
}

} // namespace

// --- LoginGump ---------------------------------------------------------------------------------

LoginGump::LoginGump()
{
    name = "Login gump";
    artId = 1100;
    tooltipId = -1;
    // The configured value may lie outside the list and is used as an index into fields below, so
    // 7 becomes 4 and -1 becomes 0.
    selected = std::clamp(LoginConfig::state().CurrentCharSlot, 0, SLOTS - 1);
    width = 640;
    height = 480;
    pitch = 640;
    render::Bitmap16* bitmap = MakeFrame(0, 640, 480);
    int w = 0, h = 0;
    SelectionArtSize(FRAME_ART, w, h);
    DrawNinePieceFrameRect(160, 70, 2 * w + 320, 2 * h + 255, FRAME_ART, *bitmap, false);

    auto* title = new CInputControlGump(w + 220, h + 60, 0, 320, 30, 2, 16, 2, 847, false, false, false);
    title->SetText("Character Selection");
    title->tooltipId = -1;
    CGumpManager::AddGump(title, this);
    title->Redraw();

    // Rows are 40 apart and 30 high: the last one starts at 310 and ends at 340, just above the
    // buttons at 350. Each stays hidden until AddCharacter fills it.
    for (int k = 0; k < SLOTS; ++k) {
        auto* field =
            new CHighlightInputGump(w + 180, 150 + 40 * k, 0, 280, 30, 0, 30, 5, 902, true, false, false);
        field->centred = true;
        field->readOnly = true;
        field->selectedHue = SELECTED_HUE;
        field->hoverHue = HOVER_HUE;
        field->marginX = k == 3 ? 11 : 22;
        field->marginY = 0;
        field->tooltipId = EMPTY_TOOLTIP;
        field->visible = false;
        CGumpManager::AddGump(field, this);
        fields[k] = field;
    }
    // Must follow the loop, which creates the fields. The marked row may still be empty; the
    // actions compare selected with count before they use it.
    fields[selected]->selected = true;
    fields[selected]->Redraw();

    // This button is kept because AddCharacter and RemoveCharacter hide and show it as the list
    // reaches or leaves its limit.
    newButton = FrontEnd::AddScreenButton(this, w + 180, 350, 5533, 5534, 5535, NewCharacterAction, 100025);
    FrontEnd::AddScreenButton(this, w + 398, 350, 5530, 5531, 5532, DeleteAction, 100024);
    playArrow = FrontEnd::AddScreenButton(this, 610, 445, 5540, 5541, 5542, PlayAction, 100027);
    backArrow = FrontEnd::AddScreenButton(this, 586, 445, 5537, 5538, 5539, BackAction, 100026);
    FrontEnd::AddFrontEndButtons(this);
}

LoginGump::~LoginGump()
{
    FrontEnd::State& s = FrontEnd::state();
    // Cleared only while it still points here, so that a newer selection already recorded in the
    // state is not lost.
    if (s.selection == this)
        s.selection = nullptr;
}

int LoginGump::Limit() const
{
    return ClientFeatureFlags::state().singleCharacter ? 1 : SLOTS;
}

void LoginGump::AddCharacter(const std::string& characterName, int key)
{
    // An empty name means an unused slot, which lets Refill pass every slot without testing it.
    // With "A" in slot 0, nothing in slot 1 and "B" in slot 2, the keys become 0 and 2 and count
    // is 2.
    if (characterName.empty() || count >= Limit())
        return;
    CHighlightInputGump* field = fields[count];
    field->SetText(characterName);
    field->visible = true;
    field->tooltipId = FILLED_TOOLTIP;
    field->Redraw();
    if (CGumpManager::GetFocus() == field)
        field->OnKey(GUMP_KEY_END);
    keys[count] = key;
    ++count;
    if (count >= Limit())
        newButton->visible = false;
}

void LoginGump::RemoveCharacter(int key)
{
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (keys[i] == key) {
            at = i;
            break;
        }
    if (at < 0)
        return;
    // Closes the gap so that the filled entries stay contiguous. Removing key 2 from keys 0, 2, 4
    // leaves 0, 4, -1 with count 2. The value of selected does not change, so it may now equal
    // count, a case OnPlay and OnDelete check for.
    for (int i = at + 1; i < count; ++i) {
        fields[i - 1]->SetText(fields[i]->GetText());
        fields[i - 1]->tooltipId = EMPTY_TOOLTIP;
        fields[i - 1]->Redraw();
        keys[i - 1] = keys[i];
    }
    CHighlightInputGump* last = fields[count - 1];
    last->SetText(std::string());
    last->Redraw();
    keys[count - 1] = -1;
    --count;
    last->readOnly = true;
    last->visible = false;
    if (count < Limit())
        newButton->visible = true;
}

void LoginGump::Refill()
{
    // Taking the last entry each time avoids shifting the others, and every call lowers count by
    // one, so the loop ends.
    while (count > 0)
        RemoveCharacter(keys[count - 1]);
    const LoginState::State& road = LoginState::state();
    for (int slot = 0; slot < LoginState::SLOT_COUNT; ++slot)
        AddCharacter(road.slots[slot].name, slot);
}

void LoginGump::OnNewCharacter()
{
    if (count == SLOTS) {
        FrontEnd::OpenMessageBox("You already have 5 characters.", nullptr, false);
        return;
    }
    visible = false;
    Creation::OpenProfessionWindow();
}

void LoginGump::TakeSelection()
{
    // Callers must first check that selected is below count and its key is not negative. The
    // session state receives the slot key while the stored directive receives the list position:
    // with keys 0 and 2 and the second row selected, CurrentCharSlot is 2 and the directive is
    // "1".
    LoginConfig::State& config = LoginConfig::state();
    config.CharacterName = fields[selected]->GetText();
    config.CurrentCharSlot = keys[selected];
    SaveBoth(CFG_PlayerName, config.CharacterName.c_str());
    char position[8];
    std::snprintf(position, sizeof position, "%d", selected);
    SaveBoth(CFG_DefaultChar, position);
    LoginState::Services().selectCharacterHues(keys[selected]);
}

void LoginGump::OnPlay()
{
    if (selected >= count || keys[selected] < 0) {
        visible = false;
        FrontEnd::OpenMessageBox("No character to login with.", this, false);
        return;
    }
    const int key = keys[selected];
    // A character with a password goes through the dialog, whose own action does the login, so
    // nothing is saved yet on this path. The bound on key protects the index into slots.
    if (key < LoginState::SLOT_COUNT && !LoginState::state().slots[key].password.empty()) {
        CGumpManager::AddGump(new CPlayCharGump(fields[selected]->GetText(), std::string()), nullptr);
        visible = false;
        return;
    }
    TakeSelection();
    const LoginConfig::State& config = LoginConfig::state();
    // Clears what an earlier attempt left behind, so that a character without a password is not
    // entered with another one's.
    WipeSecret(LoginState::state().characterPassword);
    FrontEnd::Services().enterWorld(config.CharacterName, config.CurrentCharSlot);
    visible = false;
}

void LoginGump::PlayWithPassword(CGump* dialog)
{
    if (selected >= count || keys[selected] < 0) {
        // Hidden rather than deleted, because the message box is given the dialog.
        dialog->visible = false;
        FrontEnd::OpenMessageBox("No character to login with.", dialog, false);
        return;
    }
    TakeSelection();
    // The cast holds because this method is reached only from the CPlayCharGump's own button and
    // Enter key.
    auto* play = static_cast<CPlayCharGump*>(dialog);
    std::string& password = LoginState::state().characterPassword;
    // The old password is wiped before the new one replaces it, and the new one is copied out
    // before the dialog goes, since the dialog's destructor wipes its field.
    WipeSecret(password);
    if (VALIDATE_RAW_POINTER(play->passwordField))
        password = play->passwordField->GetText();
    CGumpManager::DeleteLater(dialog);
    visible = true;
    const LoginConfig::State& config = LoginConfig::state();
    FrontEnd::Services().enterWorld(config.CharacterName, config.CurrentCharSlot);
    visible = false;
}

void LoginGump::OnDelete()
{
    visible = false;
    if (selected < count && keys[selected] >= 0)
        CGumpManager::AddGump(new CDeleteCharGump(fields[selected]->GetText(), std::string()), nullptr);
    else
        FrontEnd::OpenMessageBox("No character to delete.", this, false);
}

void LoginGump::ConfirmDelete(CGump* dialog)
{
    // Checked again although OnDelete did so, because the list can change while the dialog is
    // open.
    if (selected >= count || keys[selected] < 0) {
        FrontEnd::OpenMessageBox("No character to delete.", nullptr, false);
        CGumpManager::DeleteLater(dialog);
        return;
    }
    FrontEnd::CloseWaitingBox();
    // Otherwise the dialog's destructor would show the selection again behind the waiting box
    // opened below.
    static_cast<CDeleteCharGump*>(dialog)->showsSelection = false;
    CGumpManager::DeleteLater(dialog);
    FrontEnd::OpenWaitingBox("Deleting character... ", this, false);
    PacketBuffer buffer(39);
    // Sends the slot key, not the row: with keys 0 and 2 and the second row selected, 2 goes out.
    // The list itself is not changed here.
    BuildDeleteCharacter(buffer, (uint32_t)keys[selected], std::string(), GetLocalAddress());
    SendPacket(buffer);
    visible = false;
}

void LoginGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

void LoginGump::OnLButtonUp(int, int)
{
    ReleaseCaptureHandler(this);
}

void LoginGump::OnRButtonUp(int, int)
{
    ReleaseCaptureHandler(this);
}

void LoginGump::OnMouseOver(int, int)
{
    // With the pointer over the background, a row that was painted in its hover colour has to be
    // painted again without it.
    for (CHighlightInputGump* field : fields)
        field->Redraw();
    Shell().SetPointerCursor(0);
}

void LoginGump::OnKey(int key)
{
    // Hidden behind a dialog or the character creation, the selection may still hold the focus
    // pointer until a window there takes it; its keys must not play or leave from there.
    if (!visible)
        return;
    if (key == 13)
        OnEnter();
    else if (key == 27)
        OnEscape();
}

void LoginGump::OnEnter()
{
    OnPlay();
}

void LoginGump::OnEscape()
{
    FrontEnd::LeaveCharacterSelection(this);
}

void LoginGump::OnInputFocus(CGump* field)
{
    for (int k = 0; k < SLOTS; ++k) {
        if (fields[k] != field || k == selected)
            continue;
        // The old row is unmarked before selected is overwritten; afterwards its index would be
        // lost and two rows would appear chosen.
        fields[selected]->selected = false;
        fields[selected]->Redraw();
        selected = k;
        fields[k]->selected = true;
        fields[k]->Redraw();
    }
    // The press on the slot raised the selection without keeping the focus; the selection takes
    // the keys back, or Enter and Escape would do nothing after a character was chosen.
    if (!closing)
        CGumpManager::SetFocus(this);
}

void LoginGump::OnInputDoubleClick(CGump* field)
{
    // Selecting first makes the action apply to the row that was pressed. A row at or beyond count
    // holds no character, so it leads to creation instead of play.
    OnInputFocus(field);
    if (selected >= count)
        OnNewCharacter();
    else
        OnPlay();
}

// --- the dialogs -------------------------------------------------------------------------------

void DialogPressHandler(CGump* window, bool& dragging, int x, int y)
{
    window->BringToFront(false);
    dragging = true;
    // The press point is the fixed reference for the drag: pressed at 10, 10 and dragged to 14, 7,
    // the window moves by 4, -3.
    window->pressX = x;
    window->pressY = y;
}

void DialogDragHandler(CGump* window, bool dragging, int x, int y)
{
    // Without a press on the dialog itself there is no valid press point, so the movement is
    // ignored.
    if (dragging)
        window->MoveBy(x - window->pressX, y - window->pressY, true, nullptr, true);
}

void DialogReleaseHandler(CGump* window, bool& dragging)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(window);
}

void CharacterDialog::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

void CharacterDialog::OnLButtonDown(int hx, int hy)
{
    DialogPressHandler(this, dragging, hx, hy);
}

void CharacterDialog::OnLButtonUp(int, int)
{
    DialogReleaseHandler(this, dragging);
}

void CharacterDialog::OnRButtonUp(int, int)
{
    // The capture is given up before the window is scheduled to go, so mouse input is not left
    // bound to it.
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CharacterDialog::OnMouseDrag(int hx, int hy)
{
    DialogDragHandler(this, dragging, hx, hy);
}

void CharacterDialog::OnEscape()
{
    OnRButtonUp(0, 0);
}

CPlayCharGump::CPlayCharGump(const std::string& characterName, const std::string&)
{
    name = "PlayChar gump";
    artId = 1140;
    int w = 0, h = 0;
    SelectionArtSize(1140, w, h);
    x = 121;
    y = 102;
    width = w;
    height = h;
    // Rounds the row length up to a multiple of 8: a width of 201 gives 208. The bitmap uses the
    // pitch while the window keeps its true width.
    pitch = (w + 7) & ~7;
    render::Bitmap16* bitmap = MakeFrame(0, pitch, h);
    ArtToBitmap(1140, 0, 0, *bitmap);
    const render::Rect clip{0, 0, bitmap->width, bitmap->height};
    FontManager::Drawstring(60, 125, 2, 902, "Password", bitmap->pixels.data(), bitmap->width, clip);
    const std::string question = "Play as " + characterName + "?";
    FontManager::DrawstringBuf(60, 50, 2, 902, question.c_str(), width - 120, bitmap->pixels.data(),
                               bitmap->width, clip, 0, 0, false);

    passwordField = new CInputControlGump(60, 130, 0, 1141, 1141, 0, 30, 1, 902, true, false, 0);
    passwordField->hoverBackgroundArt = 1142;
    passwordField->selectedBackgroundArt = 1143;
    passwordField->marginX = 12;
    passwordField->marginY = 5;
    passwordField->password = true;
    passwordField->selected = true;
    CGumpManager::AddGump(passwordField, this);
    // The field takes the keys at once, so the password can be typed without a click;
    // ShowSelection later recognises this focus by its parent.
    CGumpManager::SetFocus(passwordField);
    passwordField->Redraw();
    FrontEnd::AddScreenButton(this, 117, 190, 1147, 1149, 1148, PlayWithPasswordAction, GUMP_NO_TOOLTIP);
    FrontEnd::AddScreenButton(this, 204, 190, 1144, 1146, 1145, CloseGumpCallback, GUMP_NO_TOOLTIP);
}

CPlayCharGump::~CPlayCharGump()
{
    // The field is checked first because it may already be gone when the dialog is destroyed; if
    // it is still there, the typed password is wiped from its text.
    if (VALIDATE_RAW_POINTER(passwordField))
        WipeSecret(passwordField->text);
    ShowSelection(this);
}

void CPlayCharGump::OnEnter()
{
    PlayWithPasswordAction(this);
}

CDeleteCharGump::CDeleteCharGump(const std::string& characterName, const std::string&)
{
    name = "DeleteChar gump";
    artId = FRAME_ART;
    int w = 0, h = 0;
    SelectionArtSize(FRAME_ART, w, h);
    // Twice the frame piece plus an inner area of 268 by 124; a piece of 10 by 10 gives 288 by
    // 144. The clip below covers that same inner area, so the question cannot paint over the
    // border.
    width = 2 * w + 268;
    height = 2 * h + 124;
    x = render::GraphicManager::GetHalfScreenWidth() - width / 2;
    y = render::GraphicManager::GetHalfScreenHeight() - height / 2;
    pitch = (width + 7) & ~7;
    render::Bitmap16* bitmap = MakeFrame(0, pitch, height);
    DrawNinePieceFrame(FRAME_ART, *bitmap, false);
    const render::Rect clip{w, h, w + 268, h + 124};
    const std::string question = "Permanently delete " + characterName + "?";
    FontManager::DrawstringBuf(60, 50, 2, 902, question.c_str(), width - 120, bitmap->pixels.data(),
                               bitmap->width, clip, 0, 0, false);
    int bw = 0, bh = 0;
    SelectionArtSize(1150, bw, bh);
    // Two buttons with a gap of two button widths span four widths, centred. With a width of 400
    // and buttons of 60, o is 80: they start at 80 and 260, and the second ends at 320, leaving 80
    // on each side.
    const int o = (width - 4 * bw) / 2;
    FrontEnd::AddScreenButton(this, o, height - 2 * bh, 1153, 1154, 1155, ConfirmDeleteAction,
                              GUMP_NO_TOOLTIP);
    FrontEnd::AddScreenButton(this, o + 3 * bw, height - 2 * bh, 1150, 1151, 1152, CloseGumpCallback,
                              GUMP_NO_TOOLTIP);
}

CDeleteCharGump::~CDeleteCharGump()
{
    // ConfirmDelete clears the flag once the request is under way; when the dialog is merely
    // dismissed, the selection returns.
    if (showsSelection)
        ShowSelection(this);
}

void CDeleteCharGump::OnEnter()
{
    ConfirmDeleteAction(this);
}
