/*
 * Turns the shared skill table and its groups into a painted, scrolling list, and turns mouse,
 * keys and child controls back into changes of it. Rows() yields the list that painting, hit
 * testing, scrolling and dragging share, with topRow as the first row drawn. Handlers change state
 * such as topRow, expanded or selectedGroup, then call Redraw, which also recreates the row
 * buttons. OnLButtonDown records a press; Update, OnMouseDrag and OnLButtonUp settle whether it is
 * a click, a drag or a double click. An open rename has to be committed before the selection or
 * the group numbers change. SkillsChanged applies arriving lists to the main and copy windows.
 */
#include "windows/SkillGump.h"

#include "config/ConfigOptions.h"
#include "core/ServiceSlot.h"
#include "gumps/ButtonGump.h"
#include "gumps/DesktopLayout.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "gumps/PressCount.h"
#include "gumps/TextManager.h"
#include "gumps/ThumbGump.h"
#include "gumps/ToggleControlGump.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "windows/EditGroupGump.h"
#include "windows/FightingGump.h"
#include "windows/IconGump.h"
#include "world/FeatureFlags.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

namespace skillgump {

struct SkillWindowState {
    KeptPtr<CSkillGump> main;
    KeptPtr<CSkillGump> copy;
    ServiceSlot<SkillWindowServices, NullSkillWindowServices> services;
};

// A function-local static, so it is built on first use. The window pointers in it are set by the
// CSkillGump constructor and SkillsChanged, and cleared by the destructor.
SkillWindowState& skillWindowState()
{
    static SkillWindowState s;
    return s;
}

} // namespace skillgump

int TextWidth(int font, const std::string& text)
{
    return render::FontManager::GetStringWidthN(font, static_cast<int>(text.size()), text.c_str());
}

// Skill values are whole numbers of tenths: 1005 becomes "100.5" and 7 becomes "0.7".
std::string Tenths(int value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%d.%d", value / 10, value % 10);
    return text;
}

// The cast is unchecked, so the callbacks below may only be given to buttons whose callback
// receives a skills window or null.
CSkillGump* WindowOf(CGump* g)
{
    return g ? static_cast<CSkillGump*>(g) : nullptr;
}

void SkillMinimize(CGump* g)
{
    if (CSkillGump* w = WindowOf(g)) {
        // The typed name is stored before the window folds, while the field and the selected group
        // still belong together.
        w->CommitRename();
        w->Minimize();
    }
}

void SkillScrollUp(CGump* g)
{
    if (CSkillGump* w = WindowOf(g))
        w->ScrollRows(-1);
}

void SkillScrollDown(CGump* g)
{
    if (CSkillGump* w = WindowOf(g))
        w->ScrollRows(1);
}

void SkillNewGroup(CGump* g)
{
    if (CSkillGump* w = WindowOf(g))
        w->AddNewGroup();
}

void SkillResize(CGump* g)
{
    // Equal minimum and maximum width let only the height change. The tallest outline ends 20
    // pixels above the bottom of the screen, counted from the window's present top.
    if (CSkillGump* w = WindowOf(g))
        SkillWindows::Services().openResizeOutline(w, w->width, w->width, CSkillGump::MIN_HEIGHT,
                                                   CGumpManager::ScreenHeight() - w->y - 20);
}

// A restored layout asked for the skills window: it takes its saved place, height and fold. The
// width is the window's own (it only grows downwards); a damaged height stays within the screen.
void TakeSavedPlace(CSkillGump* window)
{
    DesktopLayout::ReopenEntry saved;
    if (!DesktopLayout::TakeReopenEntry(DSK_SKILLS, saved))
        return;
    // The upper bound is itself raised to MIN_HEIGHT because std::clamp needs its low bound not to
    // exceed its high one. On a screen 768 high, a saved 5000 becomes 768 and a saved 100 becomes
    // 220. A height of 0 or less keeps the window's own.
    if (saved.height > 0 && saved.height != window->height)
        window->OnResize(window->width,
                         std::clamp<int>(saved.height, CSkillGump::MIN_HEIGHT,
                                         std::max(CSkillGump::MIN_HEIGHT, CGumpManager::ScreenHeight())),
                         0);
    if (saved.minimised)
        window->Minimize();
    window->x = saved.x;
    window->y = saved.y;
    DesktopLayout::KeepReachable(window);
}

bool ExtendedFeatures()
{
    return ClientFeatureFlags::ItemPropertiesOn();
}

// The inline group-name field: the keyboard focus leaving it keeps the typed name, as Enter does.
class GroupRenameField final : public CInputControlGump {
public:
    using CInputControlGump::CInputControlGump;

    void OnFocusCommitted() override
    {
        CInputControlGump::OnFocusCommitted();
        // A closing window is left out here; its destructor commits the name itself.
        if (parent && parent->IsSkillGump() && !parent->closing)
            parent->OnEnter();
    }
};

} // namespace

// --- the skill messages ---------------------------------------------------------------------------

namespace SkillWindows {

void SetServices(SkillWindowServices* services)
{
    skillgump::skillWindowState().services.install(services);
}

SkillWindowServices& Services()
{
    return skillgump::skillWindowState().services.get();
}

void SkillValueArriving(int skill, uint16_t value)
{
    SkillTable::ReportSkillChange(skill, value);
}

CSkillGump* CopyWindow()
{
    return skillgump::skillWindowState().copy;
}

void SkillsChanged(int type)
{
    const WorldMessages::State& s = WorldMessages::state();
    // Only the order of the skills is rebuilt for this type. The values stay as they are, so a
    // repaint is enough and no window is opened.
    if (type == 0xFE) {
        SkillTable::RebuildOrder();
        if (CSkillGump* main = CSkillGump::Main())
            main->Redraw(-1);
        return;
    }
    // These types repaint the main window alone and return before the open-on-reply flag is looked
    // at, so a pending request to open the window waits for a later list.
    if (type == 0xFF || type == 0xDF) {
        if (CSkillGump* main = CSkillGump::Main()) {
            main->SetUseOwnCopy(false);
            main->Redraw(-1);
        }
        return;
    }
    // The flag is used up by the first list that gets here: an open window is unfolded and brought
    // forward, otherwise a new one is made, which registers itself as the main window in its
    // constructor.
    if (SkillTable::GetOpenSkillGumpOnReply()) {
        if (CSkillGump* main = CSkillGump::Main()) {
            if (main->IsMinimized())
                main->Restore();
            main->BringToFront(false);
            main->ClampToScreen();
        } else {
            auto* window = new CSkillGump(100, 100);
            CGumpManager::AddGump(window, nullptr);
            TakeSavedPlace(window);
        }
        SkillTable::SetOpenSkillGumpOnReply(false);
    }
    if (type == 1 || type == 3) {
        // The third argument keeps this window from becoming the main one, even when no main
        // window is open.
        auto* window = new CSkillGump(100, 100, true);
        for (int i = 0; i < SkillTable::SKILLS; ++i) {
            const WorldMessages::SkillEntry& e = s.otherSkills[i];
            window->SetSkill(i, e.value, e.base, e.lock, e.cap);
        }
        window->SetUseOwnCopy(true);
        CGumpManager::AddGump(window, nullptr);
        // The pointer moves to the newest copy window. An earlier one is not closed here, which is
        // why the destructor compares before it clears the pointer.
        skillgump::skillWindowState().copy = window;
        // The constructor has already painted once from the shared table. This repaint, after the
        // copy is filled and switched on, is the one that shows the other list.
        window->Redraw(-1);
    }
    if (CSkillGump* main = CSkillGump::Main()) {
        main->SetUseOwnCopy(false);
        main->Redraw(-1);
    }
}

} // namespace SkillWindows

// --- the lock button ------------------------------------------------------------------------------

int SkillStateButton::ArtOf(int lock)
{
    return lock == 0 ? RAISE_ART : lock == 1 ? LOWER_ART : LOCKED_ART;
}

SkillStateButton::SkillStateButton(int bx, int by, int skillNumber, uint8_t lock, bool copy,
                                   ControlListener* owner)
    : skill(skillNumber), copyWindow(copy)
{
    name = "SkillStateButton";
    x = normalX = bx;
    y = normalY = by;
    // When Redraw builds the button, `lock` was just read through Entry, so this writes back the
    // same value unless the window is showing its own copy.
    if (!copy && skill >= 0 && skill < SkillTable::SKILLS)
        WorldMessages::state().skills[skill].lock = lock;
    normalArt = pressedArt = hoverArt = ArtOf(lock);
    render::GumpArt::GetSize(normalArt, width, height);
    pitch = width;
    MakeFrame(0, std::max(1, width), std::max(1, height));
    listener = owner;
    // The skill number travels as the listener id and comes back as the argument of
    // CSkillGump::Notify.
    listenerId = static_cast<uint32_t>(skill);
}

// --- the window -----------------------------------------------------------------------------------

CSkillGump* CSkillGump::Main()
{
    return skillgump::skillWindowState().main;
}

// Skills 49 and 51 need both mask bit 0x10 and the extended features, skill 50 only the latter.
// Rows() leaves out what fails here, but the total in Redraw does not ask, so an unlisted skill
// still counts towards it.
bool CSkillGump::SkillListed(int skill)
{
    if (skill == 49 || skill == 51)
        return (ClientFeatureFlags::GetMask() & 0x10) && ExtendedFeatures();
    if (skill == 50)
        return ExtendedFeatures();
    return skill >= 0 && skill < SkillTable::SKILLS;
}

CSkillGump::CSkillGump(int ix, int iy, bool copyOfOther)
{
    name = "skill gump";
    copyWindow = copyOfOther;
    SkillTable::LoadSkillNames();
    StartAt(ix, iy);
    artId = -1;
    width = render::GumpArt::GetWidth(BACKGROUND_ART);
    backgroundArt = BACKGROUND_ART;
    // A width of 0 means the background art cannot be used. The fallback brings its own fixed
    // width, since the frame, the thumb and the switches are all placed from it.
    if (width == 0) {
        backgroundArt = FALLBACK_BACKGROUND_ART;
        width = FALLBACK_WIDTH;
    }
    height = HEIGHT;
    pitch = width;
    // Frame 0 is the open window that Redraw paints, frame 1 the small picture of the minimised
    // one, which is drawn once here.
    frames.resize(2);
    MakeFrame(0, width, height);
    int mw = 0, mh = 0;
    render::GumpArt::GetSize(MINIMISED_ART, mw, mh);
    if (render::Bitmap16* small = MakeFrame(1, std::max(1, mw), std::max(1, mh)))
        ArtToBitmap(MINIMISED_ART, 0, 0, *small);
    // The first window that is not a copy becomes the main one; a further one leaves the pointer
    // alone.
    if (!copyWindow && !Main())
        skillgump::skillWindowState().main = this;

    auto button = [this](int bx, int by, int art, int mode, ButtonCallback cb) {
        auto* b = new CButtonGump(bx, by, 0, mode, 0, cb, art, art, 0);
        CGumpManager::AddGump(b, this);
        return b;
    };
    const int resizeH = render::GumpArt::GetHeight(RESIZE_ART);
    button(170, 0, TOP_ART, CButtonGump::PUSH, SkillMinimize);
    button(290, 56, 2084, CButtonGump::REPEAT, SkillScrollUp);
    auto* newGroup =
        new CTextButtonGump(56, height - 59, 0, CButtonGump::PUSH, 0, SkillNewGroup, 2445, 2445, 0);
    CGumpManager::AddGump(newGroup, this);
    newGroup->SetText(u"New Group");
    newGroup->SetTextColor(7);
    button(290, height - resizeH - 66, 2085, CButtonGump::REPEAT, SkillScrollDown);
    CButtonGump* resize = button(170, height - resizeH - 3, RESIZE_ART, CButtonGump::PUSH, SkillResize);
    resize->hoverArt = RESIZE_ART + 1;
    // OnResize repeats this formula, so change both together. With a resize art 20 high, a window
    // of 300 gives 300 - 20 - 70 = 210. It has to be set before the thumb is made and before the
    // first Redraw, which both use it.
    listBottom = height - resizeH - 70;
    thumb = new CThumbGump(width - 50, 72, true, listBottom, this, 2088);
    CGumpManager::AddGump(thumb, this);
    realToggle = new CToggleControlGump(width - 150, height - 60, 0, 2360, 2361, 1, 902, "- Show Real", false,
                                        2360, 2361);
    CGumpManager::AddGump(realToggle, this);
    capsToggle = new CToggleControlGump(width - 150, height - 48, 0, 2360, 2361, 1, 902, "- Show Caps", false,
                                        2360, 2361);
    CGumpManager::AddGump(capsToggle, this);
    Redraw(-1);
    SkillWindows::Services().automationEvent(31, this);
}

CSkillGump::~CSkillGump()
{
    // Runs while selectedGroup still names the group being renamed, so a name typed just before
    // closing is kept.
    CommitRename();
    selectedGroup = -1;
    skillgump::SkillWindowState& s = skillgump::skillWindowState();
    if (s.main == this)
        s.main = nullptr;
    if (s.copy == this)
        s.copy = nullptr;
}

// The one place that chooses between the shared table and the window's copy. The index is not
// checked, so callers pass 0 to SKILLS - 1.
const WorldMessages::SkillEntry& CSkillGump::Entry(int skill) const
{
    return ownCopy ? copy[skill] : WorldMessages::state().skills[skill];
}

// Real values win over caps here; OnControl keeps the two switches from being on together.
int CSkillGump::Shown(int skill) const
{
    const WorldMessages::SkillEntry& e = Entry(skill);
    return showReal ? e.base : showCaps ? e.cap : e.value;
}

void CSkillGump::SetUseOwnCopy(bool own)
{
    ownCopy = own;
}

void CSkillGump::SetSkill(int skill, uint16_t value, uint16_t base, uint8_t lock, uint16_t cap)
{
    if (skill < 0 || skill >= SkillTable::SKILLS)
        return;
    // The braces follow the order value, base, cap, lock, whereas the parameters have the lock
    // before the cap.
    copy[skill] = WorldMessages::SkillEntry{value, base, cap, lock};
}

// Each group gives a row even when it is folded or empty; its skills follow in table order only
// while it is expanded. The list is built afresh on each call, so a row index is good only until
// the folds, groups or order change.
std::vector<CSkillGump::Row> CSkillGump::Rows() const
{
    const SkillTable::State& t = SkillTable::state();
    std::vector<Row> rows;
    for (int g = 0; g < t.groups.count; ++g) {
        rows.push_back({true, g});
        if (!expanded[g])
            continue;
        for (int skill : t.order)
            if (t.groups.groupOf[skill] == g && SkillListed(skill))
                rows.push_back({false, skill});
    }
    return rows;
}

void CSkillGump::Redraw(int)
{
    render::Bitmap16* bitmap = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!bitmap)
        return;
    ClearBitmap(*bitmap);
    const int topH = render::GumpArt::GetHeight(TOP_ART), resizeH = render::GumpArt::GetHeight(RESIZE_ART);
    DrawThreePieceFrame(backgroundArt, 1, *bitmap, topH - 1, resizeH);
    ArtToBitmap(2100, 150, topH + 10, *bitmap);
    ArtToBitmap(2102, 30, height - resizeH - 56, *bitmap);
    ArtToBitmap(2091, 65, topH + 36, *bitmap);
    ArtToBitmap(2091, 65, height - resizeH - 70, *bitmap);

    const SkillTable::State& t = SkillTable::state();
    std::vector<Row> rows = Rows();
    // The list may have shrunk since the last paint, for example through a fold. The inner max
    // keeps the upper bound at 0 for an empty list.
    topRow = std::clamp(topRow, 0, std::max(0, static_cast<int>(rows.size()) - 1));
    std::vector<Row> visible;
    render::Pixel* px = bitmap->pixels.data();
    const int pitchPx = bitmap->width;
    // Rows are laid out by their tops; the text of each sits on the row's baseline.
    const int groupAscent = render::FontManager::Ascent(GROUP_FONT, "Aq"),
              skillAscent = render::FontManager::Ascent(SKILL_FONT, "Aq");
    // With listBottom at 210, rows start at 76, 93 and so on up to 178. The next would start at
    // 195, and 195 + 15 is past 208, so seven rows are drawn.
    for (int i = topRow, rowTop = LIST_TOP + 2; i < static_cast<int>(rows.size()) && RowFits(rowTop);
         ++i, rowTop += ROW_HEIGHT) {
        const Row& row = rows[i];
        visible.push_back(row);
        const int baseline = rowTop + (row.group ? groupAscent : skillAscent);
        if (row.group) {
            const std::string& name = t.groups.names[row.index];
            const int nameEnd = LIST_LEFT + 16 + TextWidth(GROUP_FONT, name);
            // Only a folded group is painted as the drop target. While the target is still the
            // skill's own group, the skill's row is painted instead, further down.
            const bool dropTarget = draggedSkill >= 0 && targetGroup == row.index && !expanded[row.index];
            if (row.index == selectedGroup || dropTarget) {
                // While the name is being edited the underlay runs across the whole list, since
                // the field is wider than the old name.
                const int right = renameField && row.index == selectedGroup ? LIST_RIGHT : nameEnd;
                for (int yy = rowTop; yy < rowTop + ROW_HEIGHT && yy < bitmap->height; ++yy)
                    for (int xx = LIST_LEFT; xx < right && xx < bitmap->width; ++xx)
                        bitmap->at(xx, yy) = SELECTION_COLOUR;
            }
            // A group without skills gets no arrow, though a click there still toggles its fold.
            if (SkillTable::SkillsInGroup(row.index) > 0)
                ArtToBitmap(expanded[row.index] ? 2086 : 2087, LIST_LEFT, rowTop + 3, *bitmap);
            render::FontManager::DrawStringBufEllips(LIST_LEFT + 16, baseline, GROUP_FONT, 0, name.c_str(),
                                                     px, pitchPx, render::Rect{0, 0, LIST_RIGHT, listBottom});
            // The step is at least 1, so art with a width of 0 cannot make this loop endless.
            for (int xx = nameEnd; xx < LIST_RIGHT - 10; xx += std::max(1, render::GumpArt::GetWidth(2101)))
                ArtToBitmapClipped(2101, render::Rect{0, 0, LIST_RIGHT - 10, bitmap->height}, xx, rowTop + 10,
                                   *bitmap);
        } else {
            if (row.index == draggedSkill && targetGroup == t.groups.groupOf[row.index])
                for (int yy = rowTop; yy < rowTop + ROW_HEIGHT && yy < bitmap->height; ++yy)
                    for (int xx = LIST_LEFT; xx < LIST_RIGHT && xx < bitmap->width; ++xx)
                        bitmap->at(xx, yy) = SELECTION_COLOUR;
            render::FontManager::DrawStringBufEllips(LIST_LEFT + 20, baseline, SKILL_FONT, SKILL_HUE,
                                                     SkillTable::Name(row.index), px, pitchPx,
                                                     render::Rect{0, 0, width - 90, listBottom});
            const std::string value = Tenths(Shown(row.index));
            render::FontManager::Drawstring(width - 74 - TextWidth(SKILL_FONT, value), baseline, SKILL_FONT,
                                            SKILL_HUE, value.c_str(), px, pitchPx,
                                            render::Rect{0, 0, width, listBottom});
        }
    }
    // The buttons are child gumps, not part of the bitmap, so each repaint has to match them to
    // the rows just drawn.
    RebuildRowButtons(visible);

    int total = 0;
    for (int s = 0; s < SkillTable::SKILLS; ++s) {
        const WorldMessages::SkillEntry& e = Entry(s);
        // The caps switch does not alter the total: it sums real values when they are shown or in
        // a copy window, and the plain values otherwise.
        total += (showReal || copyWindow) ? e.base : e.value;
    }
    const std::string text = Tenths(total);
    render::FontManager::Drawstring(width - 100, height - 72, 3, 101, text.c_str(), px, pitchPx,
                                    render::Rect{0, 0, bitmap->width, bitmap->height});
}

void CSkillGump::RebuildRowButtons(const std::vector<Row>& visible)
{
    for (CGump* b : rowButtons)
        if (b)
            CGumpManager::DeleteLater(b);
    rowButtons.clear();
    for (size_t i = 0; i < visible.size(); ++i) {
        if (visible[i].group)
            continue;
        const int skill = visible[i].index;
        // The same formula as the row tops in Redraw; the index counts group rows too, so a
        // skipped group still takes up its height.
        const int rowTop = LIST_TOP + 2 + static_cast<int>(i) * ROW_HEIGHT;
        auto* lock = new SkillStateButton(279, rowTop, skill, Entry(skill).lock, copyWindow, this);
        CGumpManager::AddGump(lock, this);
        rowButtons.emplace_back(lock);
        if (SkillTable::UseFlags(skill) & SkillTable::USE_BUTTON) {
            auto* use =
                new CButtonGump(36, rowTop + 1, 0, CButtonGump::PUSH, 0, CallOnButton, USE_ART, USE_ART, 0);
            use->hoverArt = USE_ART + 1;
            use->storeId = true;
            // CallOnButton hands this number to OnButton, which sends the use of the skill.
            use->buttonId = skill;
            CGumpManager::AddGump(use, this);
            rowButtons.emplace_back(use);
        }
    }
}

void CSkillGump::PlaceThumb()
{
    // The range is at least 1 even for an empty list. Call this after Redraw where the list may
    // have shrunk, because Redraw is what clamps topRow.
    if (thumb)
        thumb->SetPosition(topRow, std::max(1, static_cast<int>(Rows().size())));
}

// Minimised, the window is its small picture alone, for the eye and for the pointer.
void CSkillGump::Draw(const render::Rect& dirty)
{
    DrawWindowFrame(this, dirty);
}

bool CSkillGump::HitTest(int px, int py)
{
    const render::Bitmap16* bitmap = ShownWindowFrame(this);
    return bitmap && bitmap->contains(px, py);
}

bool CSkillGump::RowHit(const Row& row, int px) const
{
    if (row.group) {
        const int from = LIST_LEFT + 2;
        return px >= from &&
               px < from + 50 + TextWidth(GROUP_FONT, SkillTable::state().groups.names[row.index]);
    }
    char text[128];
    // This text is only measured, never drawn: its width sets how far to the right of the name a
    // press still counts as on the row.
    std::snprintf(text, sizeof text, "%s - %d%%", SkillTable::Name(row.index), Shown(row.index));
    int extent = TextWidth(SKILL_FONT, text);
    if (SkillTable::UseFlags(row.index) & SkillTable::WIDE_CLICK)
        extent += 30;
    return px >= LIST_LEFT + 22 && px < LIST_LEFT + 22 + extent;
}

bool CSkillGump::RowFits(int rowTop) const
{
    return rowTop + 15 <= listBottom - 2;
}

int CSkillGump::RowAt(int px, int py) const
{
    if (px < LIST_LEFT + 2 || px > LIST_RIGHT - 2 || py < LIST_TOP + 2 || py > listBottom - 2)
        return -1;
    // With listBottom at 210, a point at y 200 gives slot (200 - 76) / 17 = 7. That slot would
    // start at 195 and does not fit, so the result is -1 although the point is inside the list.
    const int slot = (py - LIST_TOP - 2) / ROW_HEIGHT;
    // Only the rows the repaint draws.
    if (!RowFits(LIST_TOP + 2 + slot * ROW_HEIGHT))
        return -1;
    const int row = topRow + slot;
    return row < static_cast<int>(Rows().size()) ? row : -1;
}

void CSkillGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    buttonDown = true;
    dragStarted = false;
    pressX = px;
    pressY = py;
    CountPress(clickState, clickTime);
    // A press beside a row's text leaves -1 here, which makes a following drag move the window
    // instead of a skill.
    pressRow = -1;
    if (IsMinimized())
        return;
    const int row = RowAt(px, py);
    const std::vector<Row> rows = Rows();
    if (row >= 0 && RowHit(rows[row], px))
        pressRow = row;
}

void CSkillGump::OnMouseDrag(int px, int py)
{
    if (!buttonDown)
        return;
    if (!dragStarted) {
        // The pointer must move more than DRAG_THRESHOLD pixels on one axis: 4 is still a click, 5
        // starts the drag.
        if (clickState == 0 ||
            (std::abs(px - pressX) <= DRAG_THRESHOLD && std::abs(py - pressY) <= DRAG_THRESHOLD))
            return;
        StartDrag();
    }
    if (draggedSkill < 0) {
        // A drag that began on a group row moves nothing. For the window, pressX and pressY stay
        // as they are: they are window coordinates, so the moved window has the same point under
        // the pointer again.
        if (pressRow < 0)
            MoveBy(px - pressX, py - pressY, true, nullptr, true);
        return;
    }
    // A usable skill pulled more than 20 pixels past either side becomes an icon centred on the
    // pointer. The icon gets a press at its middle and the capture, so the same held button goes
    // on dragging it, while this window forgets its drag.
    if ((SkillTable::UseFlags(draggedSkill) & SkillTable::USE_BUTTON) && (px < -20 || px > width + 20)) {
        int sx = px, sy = py;
        GumpToScreenCoords(sx, sy);
        auto* icon = new CSkillIconGump(0, 0, draggedSkill);
        icon->MoveTo(sx - icon->width / 2, sy - icon->height / 2, true, nullptr, false);
        CGumpManager::AddGump(icon, nullptr);
        icon->BringToFront(false);
        icon->OnLButtonDown(icon->width / 2, icon->height / 2);
        CGumpManager::SetCapture(icon);
        draggedSkill = -1;
        targetGroup = -2;
        buttonDown = false;
        Redraw(-1);
        return;
    }
    const int row = RowAt(px, py);
    const std::vector<Row> rows = Rows();
    // Away from the rows the target falls back to the skill's own group, so releasing there
    // changes nothing. Over a skill row the target is that row's group.
    int target = SkillTable::state().groups.groupOf[draggedSkill];
    if (row >= 0)
        target = rows[row].group ? rows[row].index : SkillTable::state().groups.groupOf[rows[row].index];
    if (target != targetGroup) {
        targetGroup = target;
        Redraw(-1);
    }
}

// Works by row identity instead of index: `before` is the list from before the change, and a row
// found again in the new list gives its new index as topRow.
void CSkillGump::KeepTopRow(const Row& top, const std::vector<Row>& before)
{
    const std::vector<Row> after = Rows();
    // The old top row, or the first row after it that is still listed.
    for (size_t i = static_cast<size_t>(topRow); i < before.size(); ++i) {
        if (before[i] == top && i != static_cast<size_t>(topRow))
            continue;
        const auto it = std::find(after.begin(), after.end(), before[i]);
        if (it != after.end()) {
            topRow = static_cast<int>(it - after.begin());
            return;
        }
    }
    // Nothing was found again, so the last row becomes the top, or 0 for an empty list.
    topRow = std::max(0, static_cast<int>(after.size()) - 1);
}

void CSkillGump::StartDrag()
{
    dragStarted = true;
    clickState = 0;
    CommitRename();
    selectedGroup = -1;
    // Fetched after the rename is committed. The bounds check on pressRow is needed because the
    // list may have changed since the press.
    const std::vector<Row> rows = Rows();
    if (pressRow >= 0 && pressRow < static_cast<int>(rows.size()) && !rows[pressRow].group) {
        draggedSkill = rows[pressRow].index;
        targetGroup = SkillTable::state().groups.groupOf[draggedSkill];
        Redraw(-1);
    }
}

void CSkillGump::EndSkillDrag()
{
    const int skill = draggedSkill;
    const int target = targetGroup;
    // Cleared before the repaint, which would otherwise still paint the drop highlight. The locals
    // keep what was dragged and where to.
    draggedSkill = -1;
    targetGroup = -2;
    SkillTable::Groups& groups = SkillTable::state().groups;
    // Dropping a skill on its own group neither changes nor saves anything; only the repaint
    // follows.
    if (skill >= 0 && target >= 0 && target < groups.count && groups.groupOf[skill] != target) {
        const std::vector<Row> before = Rows();
        const Row top = before.empty() ? Row{} : before[std::min<size_t>(topRow, before.size() - 1)];
        groups.groupOf[skill] = target;
        // A dragged top row hands the top to the row that followed it.
        if (!top.group && top.index == skill && topRow + 1 < static_cast<int>(before.size()))
            KeepTopRow(before[topRow + 1], before);
        else
            KeepTopRow(top, before);
        SkillTable::SaveSkillGroups();
    }
    Redraw(-1);
    PlaceThumb();
}

void CSkillGump::OnLButtonUp(int px, int py)
{
    buttonDown = false;
    CGumpManager::ReleaseCaptureOf(this);
    if (draggedSkill >= 0) {
        EndSkillDrag();
        clickState = 0;
        return;
    }
    if (dragStarted) {
        dragStarted = false;
        clickState = 0;
        return;
    }
    // Only the second press of a pair acts on release. A single press stays at clickState 1 until
    // Update finds that the double-click time has passed.
    if (clickState == 2) {
        clickState = 0;
        DoubleClick(px, py);
    }
}

void CSkillGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CSkillGump::Update()
{
    // A single click is held back for the double-click time, so that a double click on a group
    // does not first select or rename it.
    if (clickState != 1 || TickDiff(GetTime(), clickTime) < Shell().DoubleClickTime())
        return;
    if (buttonDown) {
        // A slow press becomes a drag at once: the moves that follow carry the skill or the window.
        StartDrag();
        return;
    }
    clickState = 0;
    SingleClick(pressX, pressY);
}

void CSkillGump::OnHoverTick()
{
    // Keeps the list scrolling while a skill is held above or below it, even when the pointer
    // rests and no drag events arrive.
    if (draggedSkill < 0 || !buttonDown)
        return;
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    ScreenToGumpCoords(px, py);
    if (py < LIST_TOP)
        ScrollRows(-1);
    else if (py > listBottom)
        ScrollRows(1);
}

void CSkillGump::SingleClick(int px, int py)
{
    if (IsMinimized())
        return;
    const int rowIndex = RowAt(px, py);
    const std::vector<Row> rows = Rows();
    if (rowIndex < 0 || !rows[rowIndex].group) {
        CommitRename();
        selectedGroup = -1;
        Redraw(-1);
        return;
    }
    const int group = rows[rowIndex].index;
    // Left of x 48 is the arrow's zone: it folds or unfolds and leaves the name alone.
    if (px < LIST_LEFT + 20) {
        CommitRename();
        expanded[group] = !expanded[group];
        Redraw(-1);
        PlaceThumb();
        return;
    }
    if (!RowHit(rows[rowIndex], px)) {
        CommitRename();
        selectedGroup = -1;
        Redraw(-1);
        return;
    }
    CommitRename();
    // The first click on a name selects the group, a later one opens the field. If a field was
    // open, CommitRename has just reset the selection to -1, so a click on that same group only
    // selects it again.
    if (group == selectedGroup) {
        const int rowTop = LIST_TOP + 2 + (rowIndex - topRow) * ROW_HEIGHT;
        int lineW = 0, lineH = 0, ascent = 0;
        render::FontManager::CalcInfo(GROUP_FONT, "A", &lineW, &lineH, &ascent);
        renameField = new GroupRenameField(LIST_LEFT + 13, rowTop - 8, 0, LIST_RIGHT - LIST_LEFT + 1,
                                           lineH + 4, CInputControlGump::TEXT, SkillTable::GROUP_NAME_MAX,
                                           GROUP_FONT, 0, true, false, false);
        CGumpManager::AddGump(renameField, this);
        renameField->SetText(SkillTable::state().groups.names[group]);
        renameField->caret = static_cast<int>(renameField->GetText().size());
        renameField->Redraw();
        CGumpManager::SetFocus(renameField);
    } else {
        selectedGroup = group;
        // The window takes the keyboard focus so that OnKey can receive Delete for the selected
        // group.
        CGumpManager::SetFocus(this);
    }
    Redraw(-1);
}

void CSkillGump::DoubleClick(int px, int py)
{
    if (IsMinimized()) {
        Restore();
        return;
    }
    const int rowIndex = RowAt(px, py);
    const std::vector<Row> rows = Rows();
    // Group 0 gets no dialog, in line with DeleteGroup, which refuses to remove it.
    if (rowIndex >= 0 && rows[rowIndex].group && rows[rowIndex].index != 0 && RowHit(rows[rowIndex], px))
        CGumpManager::AddGump(new CEditGroupGump(rows[rowIndex].index), nullptr);
}

// Stores the open field's text under selectedGroup, so callers run it before they touch the
// selection or the group numbers. Without a field it returns at once and leaves the selection as
// it is.
void CSkillGump::CommitRename()
{
    if (!renameField.held())
        return;
    CInputControlGump* field = renameField;
    // Cleared first because losing the focus can lead back here through OnEnter; the second call
    // then finds no field and returns.
    renameField = nullptr;
    if (field) {
        if (selectedGroup >= 0)
            SkillTable::RenameGroup(selectedGroup, field->GetText());
        CGumpManager::DeleteLater(field);
    }
    selectedGroup = -1;
    // While everything is being torn down the window is no longer repainted, but the groups are
    // still saved.
    if (!CGumpManager::InTeardown())
        Redraw(-1);
    SkillTable::SaveSkillGroups();
}

void CSkillGump::DeleteGroup(int group)
{
    if (group == 0) {
        CGumpManager::OpenModalMessage("Cannot delete this group.", nullptr, false, false, true);
        return;
    }
    SkillTable::Groups& groups = SkillTable::state().groups;
    if (group < 0 || group >= groups.count)
        return;
    // Must precede the removal: the rename uses the old group number, which afterwards may belong
    // to another group.
    CommitRename();
    bool moved = false;
    SkillTable::DeleteGroup(group, &moved);
    // The folds move down with the group numbers: deleting group 1 gives the old group 2's fold to
    // the new group 1. The freed last slot is folded, so a group added there later starts closed.
    for (int g = group; g + 1 < SkillTable::MAX_GROUPS; ++g)
        expanded[g] = expanded[g + 1];
    expanded[SkillTable::MAX_GROUPS - 1] = false;
    selectedGroup = -1;
    Redraw(-1);
    PlaceThumb();
    SkillTable::SaveSkillGroups();
    if (moved)
        TextManager::SystemMessage(0, 3, SkillTable::SKILLS_MOVED_MESSAGE);
}

void CSkillGump::AddNewGroup()
{
    CommitRename();
    const int group = SkillTable::AddGroup();
    if (group < 0) {
        CGumpManager::OpenModalMessage("Too many skill groups.", nullptr, false, false, true);
        return;
    }
    const std::vector<Row> rows = Rows();
    const auto it = std::find(rows.begin(), rows.end(), Row{true, group});
    const int visibleRows = std::max(1, (listBottom - LIST_TOP - 2) / ROW_HEIGHT);
    // Puts the new group on the last visible line: at row 9 with 7 visible rows the top becomes 9
    // - 7 + 1 = 3, which shows rows 3 to 9. The max covers lists that fit without scrolling.
    topRow = std::max(0, static_cast<int>(it - rows.begin()) - visibleRows + 1);
    Redraw(-1);
    PlaceThumb();
    SkillTable::SaveSkillGroups();
}

void CSkillGump::ScrollRows(int delta)
{
    const int total = static_cast<int>(Rows().size());
    const int next = std::clamp(topRow + delta, 0, std::max(0, total - 1));
    // At either end of the list the repeating arrow buttons stop here without a repaint.
    if (next == topRow)
        return;
    topRow = next;
    Redraw(-1);
    PlaceThumb();
}

void CSkillGump::OnScroll(int position, int range, CGump* source)
{
    if (source != thumb || range <= 0)
        return;
    const int total = static_cast<int>(Rows().size());
    // The product is taken in 64 bits so that it cannot overflow. Position 50 of 100 over 20 rows
    // gives row 10; position 100 gives 20, clamped to 19. The thumb is not placed again, since it
    // is the source of the scroll.
    topRow = std::clamp(static_cast<int>(int64_t(position) * total / range), 0, std::max(0, total - 1));
    Redraw(-1);
}

void CSkillGump::OnResize(int newWidth, int newHeight, int)
{
    // Rounds up to a multiple of 8: 345 becomes 352, and 352 stays.
    newWidth = (newWidth + 7) & ~7;
    const int dw = newWidth - width, dh = newHeight - height;
    for (CGump* child = firstChild; child; child = child->next) {
        if (child->IsSkillStateButton() ||
            std::find(rowButtons.begin(), rowButtons.end(), child) != rowButtons.end())
            continue;
        // Children in the right or lower half follow that edge, judged by the old size, so this
        // runs before width and height change. Growing from 300 to 400 takes "New Group" from y
        // 241 to 341. The row buttons are skipped because Redraw recreates them.
        child->x += child->x > width / 2 ? dw : 0;
        child->y += child->y > height / 2 ? dh : 0;
    }
    width = pitch = newWidth;
    height = newHeight;
    MakeFrame(0, width, height);
    listBottom = height - render::GumpArt::GetHeight(RESIZE_ART) - 70;
    if (thumb) {
        thumb->maxY = listBottom - thumb->height;
        // Keeps the thumb's travel from turning negative when the list becomes very short.
        thumb->minY = std::min(thumb->minY, thumb->maxY);
    }
    Redraw(-1);
    PlaceThumb();
}

void CSkillGump::OnKey(int key)
{
    // With the rename field open, Delete belongs to the text and must not remove the group.
    if (key == GUMP_KEY_DELETE && selectedGroup >= 0 && !renameField)
        DeleteGroup(selectedGroup);
}

void CSkillGump::OnEnter()
{
    CommitRename();
}

void CSkillGump::OnControl(CGump* child)
{
    if (child == realToggle) {
        showReal = realToggle->checked;
        // The switches exclude each other: turning one on turns the other off and repaints it.
        // Both may be off, which shows the plain values.
        if (showReal && showCaps) {
            showCaps = false;
            capsToggle->checked = false;
            capsToggle->Redraw();
        }
    } else if (child == capsToggle) {
        showCaps = capsToggle->checked;
        if (showCaps && showReal) {
            showReal = false;
            realToggle->checked = false;
            realToggle->Redraw();
        }
    } else {
        return;
    }
    Redraw(-1);
}

void CSkillGump::OnButton(int skill)
{
    if (skill >= 0 && skill < SkillTable::SKILLS && (SkillTable::UseFlags(skill) & SkillTable::USE_BUTTON))
        SkillTable::SendSkillUse(skill);
}

void CSkillGump::Notify(uint32_t id)
{
    const int skill = static_cast<int>(id);
    if (skill < 0 || skill >= SkillTable::SKILLS)
        return;
    if (copyWindow) {
        // A copy window sends the lock state it shows without advancing it.
        SkillTable::SendSkillLock(skill, Entry(skill).lock);
        return;
    }
    uint8_t& lock = WorldMessages::state().skills[skill].lock;
    // Cycles 0, 1, 2 and back to 0, which ArtOf shows as raise, lower and locked.
    lock = static_cast<uint8_t>((lock + 1) % 3);
    // The copy has to follow, or the repaint would build the button from the old state and its
    // constructor would write that back into the table.
    if (ownCopy)
        copy[skill].lock = lock;
    SkillTable::SendSkillLock(skill, lock);
    Redraw(-1);
}
