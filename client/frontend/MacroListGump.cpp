/*
 * Builds the step list of the macro editor: a scrolling column of rows, each with a drop-down for
 * the action and, where the action takes one, a second field for its argument. A pick list is tied
 * to the field it was opened for. A changed field reports to its row, which rebuilds the argument
 * field if the action changed and passes the news to the list; the list keeps an empty row at the
 * end while there is room and then tells its parent. Rows and fields are deleted at a later safe
 * point, because their own handlers may still be running.
 */
#include "frontend/MacroListGump.h"

#include "frontend/MacroPlayer.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "gumps/ListBoxControlGump.h"
#include "gumps/PressCount.h"
#include "net/WorldMessages.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace macro_editor {

constexpr int UP_ART = 2435, UP_HOVER_ART = 2436, DOWN_ART = 2437, DOWN_HOVER_ART = 2438;
// Used for the action, skill and spell lists; the short lists pass 0 instead.
constexpr int LIST_ROWS = 10;

using Argument = MacroPlayer::ArgumentKind;

// The argument field an action kind gets in the editor: a number-or-text argument is typed too.
Argument ArgumentOf(int kind)
{
    const Argument a = MacroPlayer::ArgumentOf(kind);
    return a == Argument::OptionalText ? Argument::Text : a;
}

// Labels for the player, in the order of the names the macros file uses: entry 1 shows "N
// (topright)" and is saved as "N". Changing the order in one table alone would save another
// direction than the one shown.
const char* DIRECTION_NAMES[MacroPlayer::DIRECTION_COUNT] = {
    "NW (top)",    "N (topright)",   "NE (right)", "E (bottomright)",
    "SE (bottom)", "S (bottomleft)", "SW (left)",  "W (topleft)",
};

std::string ActionText(int kind)
{
    if (kind == CMacroCmdGump::NONE_KIND)
        return "(NONE)";
    const char* name = MacroPlayer::ActionName(kind);
    if (name && *name)
        return name;
    // A kind without a name stays visible as its number instead of leaving an empty field.
    char missing[32];
    std::snprintf(missing, sizeof missing, "%d missing name", kind);
    return missing;
}

bool SkillOffered(int skill)
{
    // The range test has to come first, as it guards the index. Bit 0 of useFlags marks a skill
    // with a use button.
    return skill >= 0 && skill < WorldMessages::SKILL_COUNT &&
           (WorldMessages::state().skillNames[skill].useFlags & 0x01) != 0;
}

std::string SkillText(int skill)
{
    return skill >= 0 && skill < WorldMessages::SKILL_COUNT ? WorldMessages::state().skillNames[skill].name
                                                            : std::string();
}

// The first skill at or after `from` with a use button, -1 when none.
int FirstOfferedSkill(int from)
{
    // A negative start counts as 0. If only skills 3 and 7 have a button, starting at 4 gives 7
    // and starting at 8 gives -1.
    for (int s = std::max(from, 0); s < WorldMessages::SKILL_COUNT; ++s)
        if (SkillOffered(s))
            return s;
    return -1;
}

// The label for a stored argument, which may differ from the word in the file ("Left Hand" here,
// "LeftHand" there). For hands anything but 1 or 2 gives an empty text, so a step without a chosen
// hand shows none.
std::string ChoiceText(Argument kind, int argument)
{
    switch (kind) {
    case Argument::Direction:
        return argument >= 0 && argument < MacroPlayer::DIRECTION_COUNT ? DIRECTION_NAMES[argument] : "";
    case Argument::WindowKind:
        return MacroPlayer::WindowKindName(argument);
    case Argument::Skill:
        return SkillText(argument);
    case Argument::Spell:
        return MacroPlayer::Services().spellName(argument);
    case Argument::Hand:
        return argument == 1 ? "Left Hand" : argument == 2 ? "Right Hand" : "";
    default:
        return {};
    }
}

// Follows the parents up to the outermost window, so a press or drag on a row or on the list acts
// on the whole editor. Null gives null.
CGump* TopWindow(CGump* control)
{
    CGump* g = control;
    while (g && g->parent)
        g = g->parent;
    return g;
}

// The arrows' callbacks get the arrows' parent, which only the list makes.
void ScrollUpCallback(CGump* list)
{
    if (list)
        static_cast<CMacroListGump*>(list)->ScrollUp();
}

void ScrollDownCallback(CGump* list)
{
    if (list)
        static_cast<CMacroListGump*>(list)->ScrollDown();
}

} // namespace macro_editor

namespace me = macro_editor;

// --- shared mouse handling -----------------------------------------------------------------------

namespace MacroEditorMouse {

// Remembers where the press began; Drag measures from this point, so a press has to come before
// it.
void Press(CGump* control, int x, int y, bool& buttonDown, uint32_t& pressTime, int& clickState)
{
    control->pressX = x;
    control->pressY = y;
    buttonDown = true;
    if (CGump* top = me::TopWindow(control))
        top->BringToFront(false);
    CountPressWithinDoubleClickTime(clickState, pressTime, DoubleClickEnd::AtTheLatest);
}

void Drag(CGump* control, int x, int y, bool buttonDown, bool& dragging, int& clickState)
{
    if (!buttonDown)
        return;
    const int dx = x - control->pressX, dy = y - control->pressY;
    // A drag starts once the pointer is more than 4 pixels away on either axis: an offset of 4, 4
    // does nothing, 5, 0 starts it. This keeps a slightly shaky click from moving the window.
    if (!dragging && (std::abs(dx) > 4 || std::abs(dy) > 4)) {
        dragging = true;
        // A press that turned into a drag must not count as the first half of a double click.
        clickState = 0;
    }
    if (dragging)
        if (CGump* top = me::TopWindow(control))
            top->MoveBy(dx, dy, true, nullptr, true);
}

// Leaves clickState alone, so a second press soon after can still count as a double click.
void Release(CGump* control, bool& buttonDown, bool& dragging)
{
    buttonDown = false;
    dragging = false;
    CGumpManager::ReleaseCaptureOf(control);
}

} // namespace MacroEditorMouse

// --- CMacroCmdGump -------------------------------------------------------------------------------

CMacroCmdGump::CMacroCmdGump(int px, int py, int w, int h, int kind, int argument, const std::u16string& text)
{
    // The order of the steps matters: the action field gets its kind first, because
    // BuildArgumentField chooses the argument field by it, and SetArgument comes last to replace
    // the default that field starts with.
    name = "macro cmd gump";
    x = normalX = px;
    y = normalY = py;
    width = pitch = w;
    height = h;
    MakeFrame(0, width, height);
    actionField = new CInputControlGump(4, 4, 0, ACTION_ART, 0, CInputControlGump::DROP_DOWN, 16, FIELD_FONT,
                                        FIELD_HUE, false, true, 0);
    actionField->value = kind;
    // Kind 0 is the empty row and shows no text; ActionText would give "NULL" for it.
    actionField->SetText(kind > 0 ? me::ActionText(kind) : std::string());
    actionField->Redraw();
    CGumpManager::AddGump(actionField, this);
    BuildArgumentField();
    SetArgument(argument, text);
}

// A row has a text field, a choice field or neither, so at most one of the two parameters is used
// and the other is ignored.
void CMacroCmdGump::SetArgument(int argument, const std::u16string& text)
{
    if (argumentText) {
        argumentText->SetText(text);
        argumentText->Redraw();
    }
    if (argumentChoice) {
        const me::Argument kind = me::ArgumentOf(Kind());
        int shown = argument;
        if (kind == me::Argument::Skill) {
            // A skill without a use button is named as the next one that has one; the step keeps
            // its own skill until the player picks another, so opening the editor and applying
            // changes no macro.
            const int skill = me::FirstOfferedSkill(argument);
            // With no offered skill at or after this one, its own name is shown.
            shown = skill < 0 ? argument : skill;
        }
        // The stored value and the label may differ here: if skill 4 has no button and 7 is the
        // next with one, the field reads as 7 but still holds 4.
        argumentChoice->value = argument;
        argumentChoice->SetText(me::ChoiceText(kind, shown));
        argumentChoice->Redraw();
    }
}

// Throws away the old argument field and makes the one the current kind needs. This can run inside
// a handler of the row, hence DeleteLater; the pointers are cleared at once so that Argument and
// Text don't read a field that is on its way out.
void CMacroCmdGump::BuildArgumentField()
{
    if (argumentChoice) {
        CGumpManager::DeleteLater(argumentChoice);
        argumentChoice = nullptr;
    }
    if (argumentText) {
        CGumpManager::DeleteLater(argumentText);
        argumentText = nullptr;
    }
    const int fx = actionField->x + actionField->width + 4;
    const me::Argument kind = me::ArgumentOf(Kind());
    if (kind == me::Argument::None)
        return;
    if (kind == me::Argument::Text) {
        argumentText = new CUnicodeInputControlGump(fx, 4, 0, ARGUMENT_ART, 0, CUnicodeInputControlGump::TEXT,
                                                    TEXT_LENGTH, FIELD_FONT, FIELD_HUE, true, false, 0);
        argumentText->Redraw();
        CGumpManager::AddGump(argumentText, this);
        return;
    }
    argumentChoice = new CInputControlGump(fx, 4, 0, ARGUMENT_ART, 0, CInputControlGump::DROP_DOWN, 16,
                                           FIELD_FONT, FIELD_HUE, false, true, 0);
    CGumpManager::AddGump(argumentChoice, this);
    int initial = 0;
    switch (kind) {
    case me::Argument::Skill:
        // FirstOfferedSkill gives -1 when no skill has a button; the stored value then becomes 0.
        initial = std::max(me::FirstOfferedSkill(0), 0);
        break;
    case me::Argument::Spell:
        initial = 1;
        break;
    default:
        break;
    }
    // For directions and window kinds 0 is the first entry; for a hand it is neither 1 nor 2 and
    // so means not chosen yet.
    argumentChoice->value = initial;
    // A new Arm/Disarm step names no hand until one is chosen.
    argumentChoice->SetText(kind == me::Argument::Hand ? std::string() : me::ChoiceText(kind, initial));
    argumentChoice->Redraw();
}

// Reports the "(NONE)" choice as 0, so a row about to be removed counts as empty in the list's
// checks.
int CMacroCmdGump::Kind() const
{
    const int kind = actionField ? actionField->value : 0;
    return kind == NONE_KIND ? 0 : kind;
}

int CMacroCmdGump::Argument() const
{
    // 0 is also a real value, such as the direction NW, so the result means something only
    // together with Kind.
    return argumentChoice ? argumentChoice->value : 0;
}

std::u16string CMacroCmdGump::Text() const
{
    return argumentText ? argumentText->GetText() : std::u16string();
}

// Collects pairs of stored value and label for the given field and opens them as a list at the
// pointer. Gives null, and opens nothing, for a field that is not this row's or a kind without
// choices.
CListBoxControlGump* CMacroCmdGump::OpenPickList(CInputControlGump* field)
{
    if (!field)
        return nullptr;
    std::vector<std::pair<int, std::string>> items;
    int rows = 0;
    if (field == actionField) {
        // Starts at 1 because 0 is the empty row and not an action; "(NONE)", added last, is how a
        // player removes a step.
        for (int kind = 1; kind <= MacroPlayer::ACTION_KINDS; ++kind)
            if (kind != 30) // a Command step only comes from the file; the editor never makes one
                items.push_back({kind, me::ActionText(kind)});
        items.push_back({NONE_KIND, me::ActionText(NONE_KIND)});
        rows = me::LIST_ROWS;
    } else if (field == argumentChoice) {
        switch (me::ArgumentOf(Kind())) {
        case me::Argument::Direction:
            for (int d = 0; d < MacroPlayer::DIRECTION_COUNT; ++d)
                items.push_back({d, me::DIRECTION_NAMES[d]});
            break;
        case me::Argument::WindowKind: {
            // Kinds 10 and 11 are Minimize and Maximize. They leave out entries 8 to 11 (Overview,
            // Mail, PartyManifest, PartyChat), so 11 of the 15 remain. The pairs carry the real
            // index, so the gap shifts nothing.
            const bool sizing = Kind() == 10 || Kind() == 11;
            for (int k = 0; k < MacroPlayer::WINDOW_KIND_COUNT; ++k)
                if (!sizing || k < 8 || k > 11)
                    items.push_back({k, MacroPlayer::WindowKindName(k)});
            break;
        }
        case me::Argument::Skill: {
            std::vector<int> skills;
            for (int s = 0; s < WorldMessages::SKILL_COUNT; ++s)
                if (me::SkillOffered(s))
                    skills.push_back(s);
            // Sorted by name for the player, while each entry keeps its skill number as the value.
            // Skills with equal names stay in number order.
            std::stable_sort(skills.begin(), skills.end(),
                             [](int a, int b) { return me::SkillText(a) < me::SkillText(b); });
            for (int s : skills)
                items.push_back({s, me::SkillText(s)});
            rows = me::LIST_ROWS;
            break;
        }
        case me::Argument::Spell: {
            MacroServices& services = MacroPlayer::Services();
            const int count = services.spellCount();
            for (int i = 0; i < count; ++i) {
                // The value is the spell's id, the same number ParseAction stores, not the
                // position in the list.
                const int id = services.spellIdByIndex(i);
                items.push_back({id, services.spellName(id)});
            }
            rows = me::LIST_ROWS;
            break;
        }
        case me::Argument::Hand:
            items.push_back({1, "Left Hand"});
            items.push_back({2, "Right Hand"});
            break;
        default:
            return nullptr;
        }
    } else {
        return nullptr;
    }
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    auto* list = new CListBoxControlGump(px, py, LIST_ART, 0, 0, FIELD_FONT, FIELD_HUE, rows);
    for (const auto& [value, text] : items)
        list->AddItem(value, text.c_str());
    // The list is added without a parent, so this pointer is what ties it to the field it was
    // opened for.
    list->ownerField = field;
    list->Redraw(-1);
    list->visible = true;
    CGumpManager::AddGump(list, nullptr);
    CGumpManager::SetCapture(list);
    return list;
}

void CMacroCmdGump::OnDropDown(CGump* field)
{
    // Turns the plain pointer into one of the row's own fields by comparing, without a cast; a
    // stranger becomes null, which OpenPickList turns away.
    OpenPickList(field == actionField ? actionField : field == argumentChoice ? argumentChoice : nullptr);
}

// A new action rebuilds the argument field, so the old argument is lost even if the same action is
// picked again. A change in the argument field is just passed on.
void CMacroCmdGump::OnControl(CGump* child)
{
    CMacroListGump* owner = list;
    if (child == actionField) {
        if (actionField->value == NONE_KIND) {
            // The list deletes this row at its next safe point and tells the window.
            if (owner)
                owner->RemoveRow(this);
            // Nothing more to report: RemoveRow has already told the list's parent, and the row is
            // due for deletion.
            return;
        }
        BuildArgumentField();
    }
    if (owner)
        owner->OnControl(this);
}

void CMacroCmdGump::Draw(const render::Rect& dirty)
{
    if (visible && !closing)
        DrawBitmapBlit(this, dirty);
}

bool CMacroCmdGump::HitTest(int px, int py)
{
    return visible && px >= 0 && py >= 0 && px < width && py < height;
}

void CMacroCmdGump::OnLButtonDown(int px, int py)
{
    MacroEditorMouse::Press(this, px, py, pressed, pressTime, clickState);
}

void CMacroCmdGump::OnMouseDrag(int px, int py)
{
    MacroEditorMouse::Drag(this, px, py, pressed, dragging, clickState);
}

void CMacroCmdGump::OnLButtonUp(int, int)
{
    MacroEditorMouse::Release(this, pressed, dragging);
}

void CMacroCmdGump::OnRButtonUp(int px, int py)
{
    // Right clicks travel up to the parent, so a row has no right-click action of its own.
    if (parent)
        parent->OnRButtonUp(px, py);
}

// --- CMacroListGump ------------------------------------------------------------------------------

CMacroListGump::CMacroListGump(int px, int py, int w, int h)
{
    name = "macro list gump";
    x = normalX = px;
    y = normalY = py;
    width = pitch = w;
    height = h;
    MakeFrame(0, width, height);
    upButton = new CButtonGump(width - 8, 4, 0, CButtonGump::REPEAT, 0, me::ScrollUpCallback, me::UP_ART,
                               me::UP_ART, 0);
    upButton->hoverArt = me::UP_HOVER_ART;
    // Both arrows start hidden: the lower one appears with the second row, the upper one after the
    // first scroll down.
    upButton->visible = false;
    CGumpManager::AddGump(upButton, this);
    downButton = new CButtonGump(width - 8, height - 14, 0, CButtonGump::REPEAT, 0, me::ScrollDownCallback,
                                 me::DOWN_ART, me::DOWN_ART, 0);
    downButton->hoverArt = me::DOWN_HOVER_ART;
    downButton->visible = false;
    CGumpManager::AddGump(downButton, this);
}

void CMacroListGump::ShowInside(CMacroCmdGump* row) const
{
    // A row is shown whole or not at all; one that sticks out at either edge is hidden, which also
    // keeps it from being hit.
    row->visible = row->y >= TOP_LIMIT && row->y + row->height <= height;
}

// A fresh copy without the null entries, in order from top to bottom. Callers can change m_rows
// while they go through it.
std::vector<CMacroCmdGump*> CMacroListGump::Rows() const
{
    std::vector<CMacroCmdGump*> rows;
    for (CMacroCmdGump* row : m_rows)
        if (row)
            rows.push_back(row);
    return rows;
}

// Places the row one pitch below the current last one, so it lines up however far the list is
// scrolled. It does not check MAX_ROWS and does not tell the parent; both are up to the caller.
CMacroCmdGump* CMacroListGump::AddRow(int kind, int argument, const std::u16string& text)
{
    const std::vector<CMacroCmdGump*> rows = Rows();
    const int top = rows.empty() ? FIRST_ROW_Y : rows.back()->y + ROW_PITCH;
    auto* row =
        new CMacroCmdGump(ROW_X, top, CMacroCmdGump::WIDTH, CMacroCmdGump::HEIGHT, kind, argument, text);
    row->list = this;
    ShowInside(row);
    m_rows.emplace_back(row);
    CGumpManager::AddGump(row, this);
    // From the second row on there is somewhere to scroll: the down arrow comes at the second row.
    if (m_rows.size() == 2)
        downButton->visible = true;
    return row;
}

// Closes the gap by moving the rows below up one pitch, then makes sure an empty row ends the list
// again. A row that isn't in the list, or null, changes nothing.
void CMacroListGump::RemoveRow(CMacroCmdGump* row)
{
    std::vector<CMacroCmdGump*> rows = Rows();
    auto it = std::find(rows.begin(), rows.end(), row);
    if (!row || it == rows.end())
        return;
    const bool wasLast = std::next(it) == rows.end();
    // Taken before the erase. A full list with a filled last row has no empty row, so removing any
    // step makes room for one. When the last row itself is removed as "(NONE)", its Kind is
    // already 0 and this is false, which is why wasLast is tested as well.
    const bool wasFull = rows.size() == static_cast<size_t>(MAX_ROWS) && rows.back()->Kind() != 0;
    for (auto below = std::next(it); below != rows.end(); ++below) {
        (*below)->y -= ROW_PITCH;
        (*below)->normalY = (*below)->y;
        ShowInside(*below);
    }
    rows.erase(it);
    // The row must leave m_rows before AddRow runs, which places the new row by the last one it
    // finds there.
    m_rows.assign(rows.begin(), rows.end());
    // The row may be the one whose handler led here: it goes at the next safe point.
    CGumpManager::DeleteLater(row);
    if (wasLast || wasFull || m_rows.empty())
        AddRow(0, 0, std::u16string());
    if (parent)
        parent->OnControl(this);
}

// Leaves the list without any row, not even the empty one, and does not tell the parent; an editor
// that goes on needs an AddRow afterwards.
void CMacroListGump::RemoveAllRows()
{
    for (CMacroCmdGump* row : Rows())
        CGumpManager::DeleteLater(row);
    m_rows.clear();
    upButton->visible = false;
    downButton->visible = false;
}

// The arrows follow the counts taken before the move: the up arrow goes when the last hidden row
// comes back, the down arrow when only the last row is left below the top.
void CMacroListGump::ScrollUp()
{
    const std::vector<CMacroCmdGump*> rows = Rows();
    const auto above =
        std::count_if(rows.begin(), rows.end(), [](const CMacroCmdGump* r) { return r->y < 0; });
    // Without a row above the edge nothing moves, so the first row can't be pushed down past its
    // starting place.
    if (above == 0)
        return;
    for (CMacroCmdGump* row : rows) {
        row->y += ROW_PITCH;
        row->normalY = row->y;
        ShowInside(row);
    }
    // With two rows above the edge one is still hidden after the move and the arrow stays; with
    // one, none is left.
    if (above == 1)
        upButton->visible = false;
    downButton->visible = true;
}

void CMacroListGump::ScrollDown()
{
    const std::vector<CMacroCmdGump*> rows = Rows();
    const auto below =
        std::count_if(rows.begin(), rows.end(), [](const CMacroCmdGump* r) { return r->y > 0; });
    // Scrolling stops while one row is still below the top edge, so the list can't be moved wholly
    // out of sight.
    if (below < 2)
        return;
    for (CMacroCmdGump* row : rows) {
        // y and normalY move together here and in the other moves, keeping a row's two positions
        // equal.
        row->y -= ROW_PITCH;
        row->normalY = row->y;
        ShowInside(row);
    }
    if (below == 2)
        downButton->visible = false;
    upButton->visible = true;
}

// Only a change in the last row can add a row: with three rows, giving the third an action brings
// a fourth. At MAX_ROWS no more are added. The parent hears of the change after the new row is in
// place.
void CMacroListGump::OnControl(CGump* child)
{
    const std::vector<CMacroCmdGump*> rows = Rows();
    if (!rows.empty() && child == rows.back() && rows.size() <= static_cast<size_t>(MAX_ROWS - 1) &&
        rows.back()->Kind() != 0)
        AddRow(0, 0, std::u16string());
    if (parent)
        parent->OnControl(this);
}

void CMacroListGump::Draw(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    // The list paints nothing of its own. Going from the last child back to the first draws the
    // first one last, and so on top.
    for (CGump* child = lastChild; child; child = child->prev)
        child->Draw(dirty);
}

bool CMacroListGump::HitTest(int px, int py)
{
    return visible && px >= 0 && py >= 0 && px < width && py < height;
}

void CMacroListGump::OnLButtonDown(int px, int py)
{
    MacroEditorMouse::Press(this, px, py, buttonDown, pressTime, clickState);
}

void CMacroListGump::OnMouseDrag(int px, int py)
{
    MacroEditorMouse::Drag(this, px, py, buttonDown, dragging, clickState);
}

void CMacroListGump::OnHoverTick()
{
    // Forgets a single press once the double-click time has passed, so a much later press starts a
    // new count.
    if (clickState == 1 && TickDiff(GetTime(), pressTime) > Shell().DoubleClickTime())
        clickState = 0;
}

void CMacroListGump::OnLButtonUp(int, int)
{
    MacroEditorMouse::Release(this, buttonDown, dragging);
}

void CMacroListGump::OnRButtonUp(int px, int py)
{
    if (parent)
        parent->OnRButtonUp(px, py);
}
