/*
 * Runs the character-creation page on which the player takes a profession or sets statistics and
 * skills by hand. The constructor loads the records and builds the controls hidden; ShowEntry then
 * switches between a page of profession buttons and the sliders of one profession. A clicked
 * button reports to OnProfessionButton, while sliders, skill fields, the skill list and the title
 * picture send codes that OnControlNotify handles. It ends by copying the control values into the
 * shared creation record and repainting. The shared customMode flag marks the Advanced page and
 * keeps descriptions off it.
 */
#include "frontend/ProfessionWindow.h"

#include "frontend/CharacterCreation.h"
#include "frontend/FrontEnd.h"
#include "frontend/ProfessionFile.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/GumpText.h"
#include "gumps/HTMLBox.h"
#include "net/LoginState.h"
#include "net/WorldMessages.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/GumpArt.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"
#include "world/FeatureFlags.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

using render::FontManager;

namespace profession_window {

constexpr int FRAME_ART = 2600;
constexpr int BUTTON_FRAME_ART = 3000;
constexpr const char* CLICK_HERE = "Click here";
// The three rows stand 80 pixels apart, like the sliders the constructor places at 191 + 80 * i
// and 201 + 80 * i; a change to one spacing has to be made in the others.
constexpr int STAT_LABEL_Y[3] = {181, 261, 341};
constexpr int SKILL_VALUE_Y[3] = {211, 291, 371};
constexpr const char* STAT_NAMES[3] = {"Strength", "Dexterity", "Intelligence"};

// The feature switches under which every profession and skill is offered.
bool TestFeaturesOn()
{
    return (ClientFeatureFlags::GetMask() & 0x10) && ClientFeatureFlags::ItemPropertiesOn();
}

// A number outside the skill table, such as 0xFFFF for an unknown name, gives an empty text. The
// pointer leads into the shared table and lasts only as long as that name is unchanged.
const char* SkillName(int skill)
{
    const WorldMessages::State& w = WorldMessages::state();
    return skill >= 0 && skill < WorldMessages::SKILL_COUNT ? w.skillNames[skill].name.c_str() : "";
}

// The skills in the order the skill table lists them: by name, byte-wise.
std::vector<int> SkillsByName()
{
    std::vector<int> order(WorldMessages::SKILL_COUNT);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return std::strcmp(SkillName(a), SkillName(b)) < 0; });
    return order;
}

// The caption text of the first record with the profession value.
std::u16string CaptionOf(const ProfessionEntry& record)
{
    for (const ProfessionEntry* r : ProfessionGump::state().list)
        if (r->value == record.value)
            return GumpLocalizedText((uint32_t)r->captionId, true);
    return {};
}

// Gives the registered window when `gump` is null or is that very window, otherwise null. The
// argument is compared but not followed, so a button may pass a pointer to a window that is
// already gone.
professiongump* Window(CGump* gump)
{
    professiongump* w = Creation::state().professionWindow;
    return w && (!gump || w == gump) ? w : nullptr;
}

void ForwardAction(CGump* window)
{
    ProfessionAccept(window);
}

void BackAction(CGump* window)
{
    ProfessionBack(window);
}

} // namespace profession_window

namespace pw = profession_window;

// --- ProfessionButton --------------------------------------------------------------------------

ProfessionButton::ProfessionButton(ProfessionEntry* record_, professiongump* owner_)
    : window(owner_), record(record_)
{
    name = "profession button";
    width = WIDTH;
    height = HEIGHT;
    pitch = WIDTH;
    Paint();
}

void ProfessionButton::Paint()
{
    render::Bitmap16& bitmap = *MakeFrame(0, WIDTH, HEIGHT);
    DrawNinePieceFrameRect(10, 13, 175, 34, pw::BUTTON_FRAME_ART, bitmap, true);
    // The pressed picture of a profession is the art number after its normal one: iconArt 100
    // shows 101 while held down.
    const int icon =
        record ? record->iconArt + (pressed ? 1 : 0) : (pressed ? ADVANCED_ICON_PRESSED : ADVANCED_ICON);
    ArtToBitmap(icon, 130, 0, bitmap);
    const std::u16string caption = record ? pw::CaptionOf(*record) : GumpSectionString("professn", 0);
    if (caption.empty())
        return;
    // The text style is shared by all Unicode drawing, so it is put back after the caption. The
    // return for an empty caption comes before the style is changed.
    const render::UnicodeTextState saved = render::UnicodeGetTextState();
    render::UnicodeSetStyle(0x12);
    render::UnicodeDrawStringWrap(bitmap.pixels.data(), 145, WIDTH, caption.c_str(), 17, 20, 0x8000,
                                  {0, 0, WIDTH, HEIGHT}, false);
    render::UnicodeSetTextState(saved);
}

void ProfessionButton::Draw(const render::Rect& dirty)
{
    if (visible)
        BlitCurrentBitmap(dirty);
}

// Takes the whole rectangle, not just the painted pixels, so the gaps around frame and icon react
// too.
bool ProfessionButton::HitTest(int px, int py)
{
    return px >= 0 && px < WIDTH && py >= 0 && py < HEIGHT;
}

void ProfessionButton::OnLButtonDown(int, int)
{
    pressed = true;
    Paint();
}

void ProfessionButton::OnLButtonUp(int, int)
{
    pressed = false;
    CGumpManager::ReleaseCaptureOf(this);
    // Capture and picture are settled before the window hears of the click, because
    // OnProfessionButton clears the page's buttons, this one included. ClearButtons uses
    // DeleteLater, which lets this handler return first.
    Paint();
    if (professiongump* w = pw::Window(window))
        w->OnProfessionButton(this);
}

// The Advanced button asks for value 0; leaving either kind of button asks for -1, the general
// text.
void ProfessionButton::OnMouseOver(int, int)
{
    if (professiongump* w = pw::Window(nullptr))
        w->ShowDescription(record ? record->value : 0);
}

void ProfessionButton::OnMouseLeave()
{
    if (professiongump* w = pw::Window(nullptr))
        w->ShowDescription(-1);
}

// --- ProfessionSkillField ----------------------------------------------------------------------

ProfessionSkillField::ProfessionSkillField(int x_, int y_, ControlListener* listener_, int reportId_)
    : CHighlightInputGump(x_, y_, 0, 175, 25, 0, 30, 1, 902, true, false, false), listener(listener_),
      reportId(reportId_)
{
    readOnly = true;
    hoverHue = 696;
    selectedHue = 35;
    tooltipId = -1;
    SetText(pw::CLICK_HERE);
}

// Left empty so that a press does not reach the input control's own handling; the click counts on
// release.
void ProfessionSkillField::OnLButtonDown(int, int) {}

void ProfessionSkillField::OnLButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    if (listener)
        listener->Notify((uint32_t)reportId);
}

// --- ProfessionChoiceGump ----------------------------------------------------------------------

ProfessionChoiceGump::ProfessionChoiceGump(CGump* owner_, int frameArt, int w, int h)
    : CScrollChoiceGump(owner_, frameArt, 0, 0, w, h, nullptr, false, false)
{
    // For the 200 by 215 list made by the window this gives 20, 10, 180, 190, with the scroll bar
    // placed at y 194.
    rows.list = {20, 10, w - 20, h - 25};
    PlaceScrollBar(0, h - 21);
    // Nothing in the window sets the switch; a right-click dismissing the list is what a player
    // expects of it.
    closeOnRightClick = true;
}

// The row height comes from measuring "Aq", a tall letter and one with a descender, in the list's
// font. A click that hits no row leaves the list open.
void ProfessionChoiceGump::ChooseAt(int px, int py)
{
    int w = 0, lineHeight = 0, ascent = 0;
    FontManager::CalcInfo(font, "Aq", &w, &lineHeight, &ascent);
    const int row = rows.ChosenRow(px, py, lineHeight);
    if (row < 0)
        return;
    visible = false;
    if (listener) {
        // chosenRow must be set before the report, since OnControlNotify reads it back from the
        // list.
        chosenRow = row;
        listener->Notify((uint32_t)reportId);
    }
}

void ProfessionChoiceGump::Draw(const render::Rect& dirty)
{
    if (visible)
        CScrollChoiceGump::Draw(dirty);
}

void ProfessionChoiceGump::OnRButtonUp(int, int)
{
    if (!closeOnRightClick)
        return;
    CGumpManager::ReleaseCaptureOf(this);
    // No code is sent, so the skill slot keeps what it had.
    rows.cancelled = true;
    visible = false;
}

// --- professiongump ----------------------------------------------------------------------------

professiongump::professiongump()
{
    width = 640;
    height = 480;
    pitch = 640;
    MakeFrame(0, 640, 480);
    FrontEnd::AddFrontEndButtons(this);
    // The records must be loaded and linked before ShowEntry makes buttons from them and before UP
    // can follow a parent.
    ProfessionGump::LoadProfessions();
    ProfessionGump::LinkParents();
    // The sliders do not exist yet, so slidersShown has to be false at this point; Paint would
    // otherwise read their values.
    Paint();
    ShowDescription(-1);

    statisticsGroup = new SliderGroup(STATISTICS_TOTAL, STATISTICS_TOTAL, STATISTICS_CHANGED, &listener);
    // The starting values add up to 80, and each statistic slider runs from 10 to 60.
    const int statValues[3] = {60, 10, 10};
    for (int i = 0; i < 3; ++i) {
        auto* s = new slidergump();
        s->id = 1 + i;
        s->group = statisticsGroup;
        s->maximum = 60;
        s->minimum = 10;
        s->SetValue(statValues[i]);
        s->MoveBy(160, 191 + 80 * i, true, nullptr, false);
        s->visible = false;
        CGumpManager::AddGump(s, this);
        statisticsGroup->Add(s);
        s->PlaceThumb();
        statSliders[i] = s;
    }
    skillsGroup = new SliderGroup(SKILLS_TOTAL, SKILLS_TOTAL, SKILLS_CHANGED, &listener);
    // These start at 100 in total, with each slider running from 0 to 50.
    const int skillValues[3] = {50, 50, 0};
    for (int i = 0; i < 3; ++i) {
        auto* s = new slidergump();
        s->id = 4 + i;
        s->group = skillsGroup;
        s->maximum = 50;
        s->minimum = 0;
        s->SetValue(skillValues[i]);
        s->MoveBy(340, 201 + 80 * i, true, nullptr, false);
        s->visible = false;
        CGumpManager::AddGump(s, this);
        skillsGroup->Add(s);
        s->PlaceThumb();
        skillSliders[i] = s;
    }
    for (int i = 0; i < 3; ++i) {
        // The codes for the three fields must be consecutive, as OnControlNotify gets the slot by
        // subtracting SKILL_FIELD_1.
        auto* field = new ProfessionSkillField(340, 171 + 80 * i, &listener, SKILL_FIELD_1 + i);
        field->visible = false;
        CGumpManager::AddGump(field, this);
        field->Redraw();
        skillFields[i] = field;
    }

    // Comes before SkillsByName, which sorts by the names in the shared skill table.
    Creation::Services().loadSkillNames();
    skillList = new ProfessionChoiceGump(this, pw::BUTTON_FRAME_ART, 200, 215);
    skillList->font = 9;
    skillList->reportId = SKILL_CHOSEN;
    skillList->listener = &listener;
    for (int skill : pw::SkillsByName())
        if (Creation::IsSkillOffered(skill))
            skillList->AddRow(skill, pw::SkillName(skill), 0, nullptr, nullptr);
    skillList->visible = false;
    skillList->PaintRows();
    skillList->MoveBy(320, 168, true, nullptr, false);
    CGumpManager::AddGump(skillList, this);

    forwardArrow =
        FrontEnd::AddScreenButton(this, 610, 445, 5540, 5541, 5542, pw::ForwardAction, GUMP_NO_TOOLTIP);
    backArrow = FrontEnd::AddScreenButton(this, 586, 445, 5537, 5538, 5539, pw::BackAction, GUMP_NO_TOOLTIP);

    // Comes after the controls are made, because ShowControls touches all nine sliders and fields
    // without a null check.
    ShowEntry(nullptr);
    CharacterCreationRecord& record = Creation::state().record;
    std::fill(std::begin(record.skillIds), std::end(record.skillIds), 0);
    // With three equal numbers SkillsUnique is false until different skills have been set.
    std::fill(std::begin(skillNumbers), std::end(skillNumbers), 0);
}

professiongump::~professiongump()
{
    // The groups were made with new and are not added as child gumps, so the window frees them
    // itself. The shared pointer is cleared only if it still names this window and not another
    // one.
    delete statisticsGroup;
    delete skillsGroup;
    Creation::State& s = Creation::state();
    if (s.professionWindow == this)
        s.professionWindow = nullptr;
}

// Three combinations are used: neither on button pages, sliders alone for a ready-made profession,
// and both on the Advanced page. slidersShown also tells Paint whether to draw labels and numbers.
void professiongump::ShowControls(bool sliders, bool fields)
{
    for (int i = 0; i < 3; ++i) {
        statSliders[i]->visible = sliders;
        skillSliders[i]->visible = sliders;
        skillFields[i]->visible = fields;
    }
    slidersShown = sliders;
}

// Deletion is put off because this runs inside the click handler of one of these buttons.
void professiongump::ClearButtons()
{
    for (ProfessionButton* b : buttons)
        if (b)
            CGumpManager::DeleteLater(b);
    buttons.clear();
}

// Shows the page for a record: null gives the top level with Advanced last, a category gives its
// children, anything else gives preset sliders. Buttons are only added here, so a caller leaving a
// button page has to call ClearButtons first.
void professiongump::ShowEntry(ProfessionEntry* record)
{
    ShowControls(false, false);
    Creation::state().customMode = false;
    if (!record) {
        int n = 0;
        for (ProfessionEntry* r : ProfessionGump::state().list)
            if (r->topLevel)
                AddProfessionButton(r, n++);
        AddProfessionButton(nullptr, n);
        Paint();
        return;
    }
    if (!record->category) {
        ShowControls(true, false);
        const uint16_t stats[3] = {record->strength, record->dexterity, record->intelligence};
        for (int i = 0; i < 3; ++i) {
            statSliders[i]->SetValue(stats[i]);
            statSliders[i]->PlaceThumb();
        }
        // A profession with fewer than three skills leaves the missing ones at no skill and 0.
        for (int k = 0; k < 3; ++k) {
            const bool has = (size_t)k < record->skills.size();
            skillSliders[k]->SetValue(has ? record->skills[(size_t)k].value : 0);
            skillNumbers[k] = has ? record->skills[(size_t)k].skill : 0;
            skillSliders[k]->PlaceThumb();
        }
        Paint();
        // Reaches the creation record with the next UpdateCreationRecord.
        professionValue = record->value;
        return;
    }
    int n = 0;
    for (const std::string& child : record->children) {
        ProfessionEntry* r = ProfessionGump::FindProfession(child);
        if (!r) {
            char text[320];
            // The name is cut to 100 characters, which leaves room for the whole sentence in the
            // buffer.
            std::snprintf(text, sizeof text,
                          "Couldn't find Profession %.100s in profession.txt.  Please insure that VT is "
                          "fully installed on your computer.",
                          child.c_str());
            Shell().ShowMessageBox(text, "Profession Gump", false);
            // Buttons made for the children before this one stay on the page.
            return;
        }
        AddProfessionButton(r, n++);
    }
    Paint();
}

// Takes -1 for the general text, 0 for the Advanced text, or a profession value; a value without a
// record shows an empty box. Each call replaces the box with a new one.
void professiongump::ShowDescription(int value)
{
    if (Creation::state().customMode)
        return;
    std::u16string text;
    if (value == -1) {
        text = GumpLocalizedText(GENERAL_TEXT, true);
    } else if (value == 0) {
        text = GumpLocalizedText(ADVANCED_TEXT, true);
    } else {
        for (const ProfessionEntry* r : ProfessionGump::state().list)
            if (r->value == value) {
                text = GumpLocalizedText((uint32_t)r->descriptionId, true);
                break;
            }
    }
    if (description)
        CGumpManager::DeleteLater(description);
    description = new HTMLBox(this, 0, 0x2022, 0, true);
    description->SetText(text, 1);
    description->SetRect(155, 350, 355, 80);
}

void professiongump::AddProfessionButton(ProfessionEntry* record, int n)
{
    auto* b = new ProfessionButton(record, this);
    buttons.emplace_back(b);
    // Fills two columns from left to right: n = 0 lands at 135, 137 and n = 3 at 330, 207.
    b->MoveBy(n % 2 == 0 ? 135 : 330, 137 + 70 * (n / 2), true, nullptr, false);
    CGumpManager::AddGump(b, this);
}

void professiongump::OnProfessionButton(ProfessionButton* button)
{
    if (ProfessionEntry* record = button->record) {
        // Without the feature switches these two values only bring up a message, and the page
        // stays as it was.
        if ((record->value == 4 || record->value == 5) && !pw::TestFeaturesOn()) {
            const std::u16string text = GumpLocalizedText(LOCKED_TEXT, true);
            CGumpManager::OpenModalMessage(text, nullptr, true, false, true);
            return;
        }
        ClearButtons();
        ShowEntry(record);
        if (current != record)
            previous = current;
        current = record;
        ProfessionAccept(this);
        ShowDescription(-1);
        Paint();
        return;
    }
    // Set before the ShowDescription calls, which do nothing while it is true; hovering therefore
    // cannot bring back the description box removed below.
    Creation::state().customMode = true;
    ClearButtons();
    ShowControls(true, true);
    for (int i = 0; i < 3; ++i) {
        skillNumbers[i] = 0;
        skillFields[i]->SetText(pw::CLICK_HERE);
        skillFields[i]->Redraw();
    }
    if (description) {
        CGumpManager::DeleteLater(description);
        description = nullptr;
        Paint();
    }
    // The test hook hears that the Advanced page is up.
    const int32_t args[1] = {1};
    LoginState::Services().automationEvent(3, args, 1);
    ShowDescription(-1);
    Paint();
}

// Slider codes have no branch of their own: they fall through to the two calls at the end, which
// store the new values and redraw the numbers.
void professiongump::OnControlNotify(uint32_t code)
{
    if (code == UP) {
        // Going up from a record without a parent leaves `current` null, which shows the top
        // level.
        if (current)
            current = current->parent;
        ClearButtons();
        ShowEntry(current);
        ShowDescription(-1);
    } else if (code >= SKILL_FIELD_1 && code <= SKILL_FIELD_3) {
        skillList->visible = true;
        // One list serves all three fields, so the slot has to be remembered until SKILL_CHOSEN
        // arrives.
        currentSkillSlot = (int)(code - SKILL_FIELD_1);
        skillList->BringToFront(false);
    } else if (code == SKILL_CHOSEN) {
        const int row = skillList->chosenRow;
        if (row >= 0 && row < skillList->rows.count) {
            // The row's id is the skill number; the row's position is only its place in the sorted
            // list.
            const int skill = skillList->rows.ids[row];
            skillNumbers[currentSkillSlot] = skill;
            skillFields[currentSkillSlot]->SetText(pw::SkillName(skill));
            skillFields[currentSkillSlot]->Redraw();
        }
    }
    UpdateCreationRecord();
    Paint();
}

void professiongump::UpdateCreationRecord()
{
    CharacterCreationRecord& r = Creation::state().record;
    for (int k = 0; k < 3; ++k) {
        r.skillValues[k] = (uint8_t)skillSliders[k]->value;
        r.skillIds[k] = (uint8_t)skillNumbers[k];
    }
    // A profession with no Strength line has 0 there, and the floor stores 10; the other two
    // statistics work the same way.
    r.strength = (uint8_t)std::max(10, statSliders[0]->value);
    r.dexterity = (uint8_t)std::max(10, statSliders[1]->value);
    r.intelligence = (uint8_t)std::max(10, statSliders[2]->value);
    r.profession = professionValue;
}

// Compares numbers alone and ignores the slider values. An unset slot holds 0, so 25, 0, 0 counts
// as a repeat.
bool professiongump::SkillsUnique() const
{
    return skillNumbers[0] != skillNumbers[1] && skillNumbers[0] != skillNumbers[2] &&
           skillNumbers[1] != skillNumbers[2];
}

// The labels and slider numbers are part of the window's own bitmap, so a changed slider value
// shows only after another call.
void professiongump::Paint()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    ClearBitmap(*bitmap);
    DrawNinePieceFrameRect(100, 80, 470, 372, pw::FRAME_ART, *bitmap, false);
    ArtToBitmap(1419, 213, 57, *bitmap, render::SpanCopy);
    ArtToBitmap(1417, 290, 44, *bitmap);
    ArtToBitmap(5546, 299, 53, *bitmap);
    if (!slidersShown)
        return;
    const render::Rect clip{0, 0, width, height};
    render::Pixel* pixels = bitmap->pixels.data();
    char number[16];
    for (int i = 0; i < 3; ++i) {
        FontManager::Drawstring(160, pw::STAT_LABEL_Y[i], 1, 1, pw::STAT_NAMES[i], pixels, bitmap->width,
                                clip);
        std::snprintf(number, sizeof number, "%d", statSliders[i]->value);
        FontManager::Drawstring(285, pw::STAT_LABEL_Y[i], 1, 1, number, pixels, bitmap->width, clip);
        std::snprintf(number, sizeof number, "%d", skillSliders[i]->value);
        // The clip ends at x 530 here, to keep the skill value short of the frame's right side.
        FontManager::DrawStringBufEllips(495, pw::SKILL_VALUE_Y[i], 1, 1, number, pixels, bitmap->width,
                                         {0, 0, 530, height});
    }
}

void professiongump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

// The title picture is the way up: a press strictly inside its size, measured from 231, 51, sends
// UP at once without waiting for the release.
void professiongump::OnLButtonDown(int px, int py)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(render::GetGumpArt(TITLE_ART), w, h);
    if (px > 231 && px < 231 + w && py > 51 && py < 51 + h)
        listener.Notify(UP);
}

void professiongump::OnLButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
}
