/*
 * Runs the small dialog that renames or deletes one skill group. The constructor paints the labels
 * into the frame once, then adds a text field holding the group's present name and three buttons.
 * Buttons and keys both lead to Rename, Delete or Close; the first two change the shared skill
 * groups and then close the dialog.
 */
#include "windows/EditGroupGump.h"

#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"
#include "gumps/TextManager.h"
#include "render/FontManager.h"
#include "windows/SkillGump.h"
#include "windows/SkillTable.h"

namespace {

// The cast is not checked, so these callbacks may only go to buttons whose parent is this dialog,
// as in the constructor.
CEditGroupGump* DialogOf(CGump* g)
{
    return g ? static_cast<CEditGroupGump*>(g) : nullptr;
}

void EditGroupRename(CGump* g)
{
    if (CEditGroupGump* d = DialogOf(g))
        d->Rename();
}

void EditGroupDelete(CGump* g)
{
    if (CEditGroupGump* d = DialogOf(g))
        d->Delete();
}

void EditGroupCancel(CGump* g)
{
    if (CEditGroupGump* d = DialogOf(g))
        d->Close();
}

void DialogLabel(render::Bitmap16& bitmap, int lx, int ly, const char* text)
{
    render::FontManager::Drawstring(lx, ly, 1, 902, text, bitmap.pixels.data(), bitmap.width,
                                    render::Rect{0, 0, bitmap.width, bitmap.height});
}

} // namespace

CEditGroupGump::CEditGroupGump(int groupNumber) : group(groupNumber)
{
    name = "EditGroup gump";
    width = pitch = WIDTH;
    height = HEIGHT;
    x = normalX = CGumpManager::ScreenWidth() / 2 - WIDTH / 2;
    y = normalY = CGumpManager::ScreenHeight() / 2 - HEIGHT / 2;
    render::Bitmap16* bitmap = MakeFrame(0, WIDTH, HEIGHT);
    DrawNinePieceFrame(FRAME_ART, *bitmap, true);
    DialogLabel(*bitmap, 20, 20, "Group Name:");
    DialogLabel(*bitmap, 16, HEIGHT - 50, "Rename");
    DialogLabel(*bitmap, 84, HEIGHT - 50, "Delete");
    DialogLabel(*bitmap, 140, HEIGHT - 50, "Cancel");

    field = new CInputControlGump(20, 28, 0, FIELD_ART, FIELD_ART, CInputControlGump::TEXT, MAX_NAME, 1, 902,
                                  true, false, FIELD_WIDTH);
    field->selectedBackgroundArt = FIELD_FOCUS_ART;
    CGumpManager::AddGump(field, this);
    const SkillTable::Groups& groups = SkillTable::state().groups;
    // A number outside the table leaves the field empty, and a longer name is cut to MAX_NAME
    // characters.
    if (group >= 0 && group < groups.count)
        field->SetText(groups.names[group].substr(0, MAX_NAME));
    field->caret = static_cast<int>(field->GetText().size());
    field->Redraw();
    CGumpManager::SetFocus(field);

    auto button = [this](int bx, int art, ButtonCallback cb) {
        CGumpManager::AddGump(new CButtonGump(bx, HEIGHT - 40, 0, CButtonGump::PUSH, 0, cb, art, art + 1, 0),
                              this);
    };
    button(20, RENAME_ART, EditGroupRename);
    button(84, DELETE_ART, EditGroupDelete);
    // Cancel uses the same picture as Delete; the painted label tells them apart.
    button(144, DELETE_ART, EditGroupCancel);
}

void CEditGroupGump::Rename()
{
    // An empty name renames nothing, but the dialog still closes.
    if (field && !field->GetText().empty()) {
        SkillTable::RenameGroup(group, field->GetText());
        if (CSkillGump* main = CSkillGump::Main())
            main->Redraw(-1);
        SkillTable::SaveSkillGroups();
    }
    Close();
}

void CEditGroupGump::Delete()
{
    // An open skills window is handed the deletion. Without one the table is changed here, and it
    // is saved only if the deletion succeeded.
    if (CSkillGump* main = CSkillGump::Main()) {
        main->DeleteGroup(group);
    } else if (bool moved = false; SkillTable::DeleteGroup(group, &moved)) {
        // The skills window that opened the dialog may be gone; the player still learns where the
        // group's skills went, as with the Delete key.
        SkillTable::SaveSkillGroups();
        if (moved)
            TextManager::SystemMessage(0, 3, SkillTable::SKILLS_MOVED_MESSAGE);
    }
    Close();
}

void CEditGroupGump::Close()
{
    // Put off rather than immediate, since the dialog's own buttons and key handlers call this and
    // are still running.
    CGumpManager::DeleteLater(this);
}

void CEditGroupGump::OnEnter()
{
    Rename();
}

void CEditGroupGump::OnEscape()
{
    Close();
}

void CEditGroupGump::OnKey(int key)
{
    // 13 is Enter and 27 is Escape, with the same results as OnEnter and OnEscape.
    if (key == 13)
        Rename();
    else if (key == 27)
        Close();
}
