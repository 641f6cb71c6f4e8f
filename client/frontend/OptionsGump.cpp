/*
 * Paints the options window into one bitmap and lays child controls over it for the filter and
 * macro pages. Option rows are drawn into that bitmap and found again by position on a press,
 * while the built-in pages are ordinary children whose group tag decides whether they show. Edits
 * gather in the rows, the controls and a private copy of the macros, and Apply writes them to the
 * option tables, the macro player and the word lists. The constructor must load the rows before it
 * builds the pages, because the page labels come from row captions.
 */
#include "frontend/OptionsGump.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "frontend/EditListGump.h"
#include "frontend/MacroListGump.h"
#include "frontend/OptionsServices.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpText.h"
#include "gumps/InputControlGump.h"
#include "gumps/ThumbGump.h"
#include "gumps/ToggleControlGump.h"
#include "gumps/UnicodeEditListGump.h"
#include "gumps/WaitingGump.h"
#include "render/ArtLookup.h"
#include "render/DrawManager.h"
#include "render/FontManager.h"
#include "render/GumpArt.h"

#include <algorithm>

namespace options_window {

// The first art of a pair is the selected tab, the second the unselected one. Tab 2 has no art, so
// it is neither drawn nor found by a press.
constexpr int TAB_ARTS[OptionsGump::TAB_COUNT][2] = {
    {217, 218}, {219, 220}, {0, 0},     {223, 224}, {236, 237},
    {225, 226}, {227, 228}, {229, 230}, {231, 232}, {234, 235},
};

constexpr int CHECK_OFF_ART = 2151, CHECK_ON_ART = 2153, CHECK_HOVER_ART = 2154;
constexpr int FIELD_FONT = 1, FIELD_HUE = 902;

bool HasArt(int art)
{
    return OptionArt::Width(art) > 0 && OptionArt::Height(art) > 0;
}

// Makes a push button that reports `id` through CallOnButton. The tag ties it to a page: 0 shows
// it on every page, and another value only while the window's own groupTag is equal to it.
CButtonGump* AddButton(CGump* parent, int x, int y, int id, int normal, int pressed, int hover, uint8_t tag)
{
    auto* b = new CButtonGump(x, y, 0, CButtonGump::PUSH, 0, CallOnButton, normal, pressed, 0);
    b->buttonId = id;
    b->storeId = true;
    b->hoverArt = hover;
    b->groupTag = tag;
    CGumpManager::AddGump(b, parent);
    return b;
}

// Both hover arts are the same picture, so under the pointer a checked box looks like an unchecked
// one. They are set after construction, and Redraw follows once the box is fully set up.
CToggleControlGump* AddCheckBox(CGump* parent, int x, int y, bool checked, uint8_t tag)
{
    auto* box = new CToggleControlGump(x, y, 0, CHECK_OFF_ART, CHECK_ON_ART, 0, 0, "", checked, 0, 0);
    box->hoverUncheckedArt = CHECK_HOVER_ART;
    box->hoverCheckedArt = CHECK_HOVER_ART;
    box->groupTag = tag;
    box->Redraw();
    CGumpManager::AddGump(box, parent);
    return box;
}

CInputControlGump* AddPasswordField(CGump* parent, int x, int y, uint8_t tag)
{
    auto* field = new CInputControlGump(x, y, 0, 2440, 0, CInputControlGump::TEXT, 16, FIELD_FONT, FIELD_HUE,
                                        true, false, 0);
    field->password = true;
    field->groupTag = tag;
    field->Redraw();
    CGumpManager::AddGump(field, parent);
    return field;
}

// A caption drawn once into a picture: the labels of the built-in pages.
class OptionsLabel : public CGump {
public:
    // The text scope has to span both the measuring and the drawing: with another space width or
    // character gap in one of them, the wrapped lines would not fit the bitmap made for them.
    OptionsLabel(int px, int py, const std::u16string& text, uint8_t tag)
    {
        name = "options label";
        x = normalX = px;
        y = normalY = py;
        groupTag = tag;
        OptionsTextScope scope;
        int widest = 0, h = 0, third = 0;
        render::UnicodeCalcInfoWrap(text.c_str(), OptionItem::MEASURE_WIDTH, &widest, &h, &third);
        // An empty measurement still gives a bitmap of one pixel by one, so MakeFrame is not asked
        // for a size of zero.
        width = pitch = std::max(widest, 1);
        height = std::max(h, 1);
        render::Bitmap16* bitmap = MakeFrame(0, width, height);
        // The text colour is a 5-5-5 value and has to be converted when the display uses 5-6-5
        // pixels, because the glyphs go straight into the bitmap.
        const uint16_t colour =
            Options::state().Use565 ? render::To565(OptionItem::TEXT_COLOUR) : OptionItem::TEXT_COLOUR;
        render::UnicodeDrawStringWrap(bitmap->pixels.data(), width, width, text.c_str(), 0, 0, colour,
                                      {0, 0, width, height}, false);
    }
    void Draw(const render::Rect& dirty) override { BlitCurrentBitmap(dirty); }
    bool HitTest(int, int) override { return false; }
};

// The "Click to edit Profanity List" picture over its button: bitmap font 1, hue 902, wrapped.
class ProfanityPicture : public CGump {
public:
    // Measuring and drawing both wrap at 152, so the line breaks that gave the height are the ones
    // that get drawn. It carries the filter page's tag and disappears when the word list is opened
    // for editing.
    ProfanityPicture(int px, int py)
    {
        name = "profanity picture";
        x = normalX = px;
        y = normalY = py;
        groupTag = OptionsGump::FILTER_TAB;
        const char* text = "Click to edit Profanity List";
        int widest = 0, h = 0, ascent = 0;
        render::FontManager::CalcInfoWrap(FIELD_FONT, text, 152, &widest, &h, &ascent, 0);
        width = pitch = std::max(widest, 1);
        height = std::max(h, 1);
        render::Bitmap16* bitmap = MakeFrame(0, width, height);
        render::FontManager::DrawstringBuf(0, 0, FIELD_FONT, FIELD_HUE, text, 152, bitmap->pixels.data(),
                                           width, {0, 0, width, height}, 0, 0, false);
    }
    void Draw(const render::Rect& dirty) override { BlitCurrentBitmap(dirty); }
    // The picture covers the edit button, so it must not be hit itself; otherwise it would take
    // the presses meant for the button.
    bool HitTest(int, int) override { return false; }
};

// The hot-key field: the window procedure hands it raw key presses (through the window's
// OnControl) instead of typing them.
class HotKeyField : public CInputControlGump {
public:
    HotKeyField(int px, int py)
        : CInputControlGump(px, py, 0, 2443, 0, CInputControlGump::TEXT, 16, FIELD_FONT, FIELD_HUE, true,
                            false, 0)
    {
    }
    bool IsHotKeyField() override { return true; }
    // Typed characters are dropped. The field's text is the key name that RefreshMacroPage sets
    // after OnControl has stored the pressed key in the macro.
    void OnKey(int) override {}
};

// The label places beside the built-in pages' controls, in row order; rows past the table go
// down the lower part of the page.
constexpr int MACRO_LABELS[][2] = {{143, 145}, {288, 132}, {288, 160}, {288, 188}, {130, 202}};
constexpr int FILTER_LABELS[][2] = {{158, 112}, {291, 122}, {158, 244}, {213, 128}, {212, 176}};

} // namespace options_window

namespace ow = options_window;

// --- OptScrollBar --------------------------------------------------------------------------------

OptScrollBar::OptScrollBar(OptionsGump* owner_) : ChatScrollBar(owner_), window(owner_)
{
    name = "OptScrollBar";
}

// Composes the whole bar once into its own bitmap. Place comes first because the frame and the
// bottom piece are worked out from the height.
void OptScrollBar::SetUp(int px, int py, int h)
{
    Place(px, py, h);
    width = pitch = OptionArt::Width(TOP_ART);
    render::Bitmap16* bitmap = MakeFrame(0, width, height);
    // With a top of 20, a middle of 50, a bottom of 20 and a height of 360, the bottom starts at
    // 340 and middles go at 20, 70 and so on to 320, the last one losing its lower 30 rows. A
    // middle height of 0 must skip the loop, which would otherwise never advance.
    const int topH = OptionArt::Height(TOP_ART), middleH = OptionArt::Height(MIDDLE_ART);
    const int bottomY = height - OptionArt::Height(BOTTOM_ART);
    ArtToBitmap(TOP_ART, 0, 0, *bitmap);
    // The middle repeats down to the bottom piece; the last repetition is cut there.
    if (middleH > 0) {
        // The lower edge is held at 0 or more, so a bar shorter than its bottom piece does not
        // produce a negative clip.
        const render::Rect clip{0, 0, width, std::max(bottomY, 0)};
        for (int yy = topH; yy < bottomY; yy += middleH)
            ArtToBitmapClipped(MIDDLE_ART, clip, 0, yy, *bitmap);
    }
    ArtToBitmap(BOTTOM_ART, 0, bottomY, *bitmap);
}

void OptScrollBar::Draw(const render::Rect& dirty)
{
    if (visible)
        DrawBitmapBlit(this, dirty);
}

// The button id is passed on as the direction: 0 steps one row back, any other id one row forward.
void OptScrollBar::OnButton(int id)
{
    if (window)
        window->ScrollStep(id);
}

// The position is in the bar's own units; ScrollTo converts it to a row number with the help of
// `range`.
void OptScrollBar::OnScroll(int position, int range, CGump*)
{
    if (window)
        window->ScrollTo(position, range);
}

// --- OptionsGump ---------------------------------------------------------------------------------

OptionsGump* OptionsGump::Create()
{
    // The window is added without a parent, so it stands at the top level. It goes away through
    // Close, which queues it for deletion, so the caller should not delete the returned pointer.
    auto* window = new OptionsGump();
    CGumpManager::AddGump(window, nullptr);
    return window;
}

OptionsGump::OptionsGump() : OptionsGump(SectionEntries()) {}

// The order matters: the frame has to exist before anything renders, the rows before the pages
// that label them, and the scroll bar before SelectTab, which sets its range. The width is settled
// early too, since the right column of tabs is placed from it.
OptionsGump::OptionsGump(const std::vector<std::u16string>& sectionEntries)
{
    name = "OptionsGump";
    LoadRows(sectionEntries);
    width = pitch = OptionArt::Width(SIDE_ART_B) + OptionArt::Width(SIDE_ART_A) + 555;
    height = WINDOW_HEIGHT;
    x = normalX = (CGumpManager::ScreenWidth() - width) / 2;
    y = normalY = (CGumpManager::ScreenHeight() - WINDOW_HEIGHT) / 2;
    MakeFrame(0, width, height);
    CreateCommandButtons();
    BuildFilterPage();
    BuildMacroPage();
    if (ow::HasArt(OptScrollBar::BOTTOM_ART) || ow::HasArt(OptScrollBar::MIDDLE_ART) ||
        ow::HasArt(OptScrollBar::TOP_ART)) {
        // The bar is made when at least one of its three arts exists. Without it the pointer is
        // not set here, so code that uses the bar has to test it first.
        scrollBar = new OptScrollBar(this);
        scrollBar->SetUp(565, 45, 360);
    }
    SelectTab(0);
    Render();
    OptionsWindow::Services().automationEvent(7, this);
}

OptionsGump::~OptionsGump()
{
    // A picker still open for one of this window's colour rows must not answer into freed rows.
    OptionItemColor::ClosePicker();
    // The rows go before the children: none of them holds a child.
    rows.clear();
}

std::vector<std::u16string> OptionsGump::SectionEntries()
{
    std::vector<std::u16string> entries;
    const int count = GumpSectionSize("options");
    for (int i = 0; i < count; ++i)
        entries.push_back(GumpSectionString("options", i));
    return entries;
}

// Rows keep the order of the section. That order decides where they stand on a page, how scrolling
// counts them and which label place each caption gets.
void OptionsGump::LoadRows(const std::vector<std::u16string>& entries)
{
    const OptionsSectionLayout layout = ParseOptionsSection(entries);
    restartNotice = layout.restartNotice;
    for (int t = 0; t < TAB_COUNT; ++t) {
        tabTitles[t] = layout.tabTitles[t];
        tabDescriptions[t] = layout.tabDescriptions[t];
    }
    for (const OptionRowDef& rowDef : layout.rows)
        rows.push_back(MakeOptionItem(rowDef, this));
}

// Tag 0 keeps these four visible whatever page or sub-page is open.
void OptionsGump::CreateCommandButtons()
{
    ow::AddButton(this, 164, 405, CANCEL, 243, 241, 242, 0);
    ow::AddButton(this, 258, 405, APPLY, 239, 240, 238, 0);
    ow::AddButton(this, 356, 405, DEFAULT, 246, 244, 245, 0);
    ow::AddButton(this, 453, 405, OK, 249, 248, 247, 0);
}

// Turns the captions of a built-in page's rows into label children. With five places in the table,
// rows 0 to 4 take those, row 5 goes to (baseX, baseY) and row 6 stands 20 lower, so 300 and 320
// for a base of 300.
void OptionsGump::AddLabels(int tab, int baseX, int baseY)
{
    const bool macroTab = tab == MACRO_TAB;
    const auto* places = macroTab ? ow::MACRO_LABELS : ow::FILTER_LABELS;
    const size_t placeCount = macroTab ? std::size(ow::MACRO_LABELS) : std::size(ow::FILTER_LABELS);
    size_t n = 0;
    for (OptionItem* row : RowsOf(tab)) {
        if (row->caption.empty()) {
            // A row without a caption still uses up its place; otherwise the later captions would
            // move beside the wrong controls.
            ++n;
            continue;
        }
        const int lx = n < placeCount ? places[n][0] : baseX;
        const int ly = n < placeCount ? places[n][1] : baseY + 20 * static_cast<int>(n - placeCount);
        CGumpManager::AddGump(new ow::OptionsLabel(lx, ly, row->caption, static_cast<uint8_t>(tab)), this);
        ++n;
    }
}

// Fills the page from the stored options and word lists; StoreFilters is the way back. The
// sub-pages are built here as well and lie ready under their own tags, so switching between them
// only changes a tag.
void OptionsGump::BuildFilterPage()
{
    const uint8_t tag = FILTER_TAB;
    if (GetBoolOption("FilterPWOn")) {
        passwordEntry = ow::AddPasswordField(this, 210, 171, TAG_PASSWORD_ENTRY);
        passwordOkButton = ow::AddButton(this, 272, 203, PASSWORD_OK, 2450, 2451, 2452, TAG_PASSWORD_ENTRY);
    }
    ignoreList = new CEditListGump(291, 141, 0, 0, 2433, MAX_IGNORED);
    ignoreList->groupTag = tag;
    ignoreList->newEntryMode = true;
    CGumpManager::AddGump(ignoreList, this);
    // The serial travels through the list as a signed value and is cast back in StoreFilters. A
    // serial of 0x80000001 is negative in between but comes back with the same bits.
    for (const WordLists::IgnoreEntry& e : WordLists::state().Ignored)
        ignoreList->AddEntry(e.name.c_str(), static_cast<int32_t>(e.serial));
    ignoreList->AddEntry("(new)", 0);
    AddLabels(FILTER_TAB, 70, 300);
    obscenityBox = ow::AddCheckBox(this, 128, 110, GetBoolOption("ObscenityFilter") != 0, tag);
    filterPasswordBox = ow::AddCheckBox(this, 128, 242, GetBoolOption("FilterPWOn") != 0, tag);
    wordList = new CUnicodeEditListGump(122, 141, 0, 0, 2431, MAX_WORDS, MAX_WORD_LENGTH);
    // The word list stands at the same place as the edit button and its picture, so it starts
    // hidden. EDIT_PROFANITY swaps the tags of the three.
    wordList->groupTag = TAG_HIDDEN;
    CGumpManager::AddGump(wordList, this);
    for (const std::u16string& word : WordLists::state().ObsceneWords)
        wordList->AddLine(word, 0);
    // This blank line is where a new word is typed. It may stay blank, as StoreFilters leaves out
    // empty words.
    wordList->AddLine(u"", 0);
    editProfanityButton = ow::AddButton(this, 122, 141, EDIT_PROFANITY, 210, 211, 0, tag);
    changePasswordButton = ow::AddButton(this, 300, 242, CHANGE_PASSWORD, 2472, 2473, 2474, tag);
    newPassword1 = ow::AddPasswordField(this, 213, 145, TAG_NEW_PASSWORD);
    newPassword2 = ow::AddPasswordField(this, 212, 193, TAG_NEW_PASSWORD);
    backButton = ow::AddButton(this, 234, 227, PASSWORD_BACK, 2455, 2454, 2453, TAG_NEW_PASSWORD);
    setPasswordButton = ow::AddButton(this, 305, 226, SET_PASSWORD, 2450, 2451, 2452, TAG_NEW_PASSWORD);
    profanityPicture = new ow::ProfanityPicture(122, 141);
    // Added last, so it lies on top of the button it names.
    CGumpManager::AddGump(profanityPicture, this);
}

// The page edits a copy of the player's macros, so closing the window without Apply leaves the
// real ones as they were. An empty set gets one blank macro, which gives the controls something to
// edit.
void OptionsGump::BuildMacroPage()
{
    const uint8_t tag = MACRO_TAB;
    macros = MacroPlayer::Macros();
    if (macros.empty())
        macros.emplace_back();
    currentMacro = 0;
    stepList = new CMacroListGump(130, 220, 314, 70);
    stepList->groupTag = tag;
    CGumpManager::AddGump(stepList, this);
    ow::AddButton(this, 162, 111, MACRO_ADD, 2460, 2461, 2462, tag);
    ow::AddButton(this, 215, 111, MACRO_DELETE, 2463, 2464, 2465, tag);
    ow::AddButton(this, 283, 111, MACRO_PREVIOUS, 2466, 2467, 2468, tag);
    ow::AddButton(this, 367, 111, MACRO_NEXT, 2469, 2470, 2471, tag);
    shiftBox = ow::AddCheckBox(this, 258, 130, false, tag);
    altBox = ow::AddCheckBox(this, 258, 158, false, tag);
    ctrlBox = ow::AddCheckBox(this, 258, 186, false, tag);
    keyField = new ow::HotKeyField(143, 163);
    keyField->groupTag = tag;
    keyField->Redraw();
    CGumpManager::AddGump(keyField, this);
    AddLabels(MACRO_TAB, 70, 300);
    RefreshMacroPage();
}

// Null when no macro is left. The pointer goes into the vector, so it must not be kept across
// adding or deleting a macro.
Macro* OptionsGump::CurrentMacro()
{
    return currentMacro >= 0 && currentMacro < static_cast<int>(macros.size()) ? &macros[(size_t)currentMacro]
                                                                               : nullptr;
}

// Copies the current macro into the controls, and is needed whenever another macro becomes
// current. Without a macro the key field is emptied and the boxes are cleared.
void OptionsGump::RefreshMacroPage()
{
    const Macro* m = CurrentMacro();
    if (keyField) {
        keyField->SetText(m ? MacroPlayer::KeyNameOf(*m) : std::string());
        keyField->Redraw();
    }
    const auto setBox = [](CToggleControlGump* box, bool on) {
        if (box) {
            box->checked = on;
            box->Redraw();
        }
    };
    setBox(ctrlBox, m && m->ctrl);
    setBox(altBox, m && m->alt);
    setBox(shiftBox, m && m->shift);
    if (!stepList)
        return;
    stepList->RemoveAllRows();
    if (m) {
        for (const MacroAction& a : m->actions)
            stepList->AddRow(a.kind, a.argument, a.hasText ? a.text : std::u16string());
    }
    // One blank row follows the steps so that another can be added: a macro with two steps shows
    // three rows. At the step limit the blank row is left out.
    if (!m || m->actions.size() < MacroPlayer::MAX_MACRO_ACTIONS)
        stepList->AddRow(0, 0, std::u16string());
}

// The reverse of RefreshMacroPage for the steps: the list of actions is rebuilt from the rows in
// their order. Rows of kind 0 are skipped, so rows of kinds 5, 0 and 7 become the two steps 5 and
// 7, and rows past the limit are not stored.
void OptionsGump::MacroStepsChanged()
{
    Macro* m = CurrentMacro();
    if (!m || !stepList)
        return;
    m->actions.clear();
    for (const CMacroCmdGump* row : stepList->Rows()) {
        if (row->Kind() == 0 || m->actions.size() >= MacroPlayer::MAX_MACRO_ACTIONS)
            continue;
        MacroAction a;
        a.kind = row->Kind();
        a.argument = row->Argument();
        a.hasText = row->HasTextField();
        if (a.hasText)
            a.text = row->Text();
        m->actions.push_back(std::move(a));
    }
}

// The pointers stay owned by `rows` and are good only as long as the window keeps its rows.
// Section order is preserved.
std::vector<OptionItem*> OptionsGump::RowsOf(int tab) const
{
    std::vector<OptionItem*> out;
    for (const auto& row : rows)
        if (row->tab == tab)
            out.push_back(row.get());
    return out;
}

// An unknown tab gives 0, the same answer as a tab without art, so callers need just one test to
// skip both.
int OptionsGump::TabArt(int tab, bool selected)
{
    if (tab < 0 || tab >= TAB_COUNT)
        return 0;
    return ow::TAB_ARTS[tab][selected ? 0 : 1];
}

// Tabs 0 to 4 form the left column and the others the right one. Tab 7 is third on the right: 45 +
// 66 * 2 gives 177. Render and OnLButtonDown both ask here, so the drawn place and the pressed
// place agree.
void OptionsGump::TabPlace(int tab, int& tx, int& ty) const
{
    tx = tab < 5 ? 10 : width - 57;
    ty = 45 + 66 * (tab % 5);
}

// Choosing the current tab again does nothing and so keeps its scroll position. Any other valid
// tab starts at its first row.
void OptionsGump::SelectTab(int tab)
{
    if (tab == currentTab || tab < 0 || tab >= TAB_COUNT)
        return;
    if (currentTab == MACRO_TAB || currentTab == FILTER_TAB)
        groupTag = 0;
    currentTab = tab;
    scrollPosition = 0;
    maxScroll = 0;
    if (tab != MACRO_TAB && tab != FILTER_TAB)
        maxScroll = std::max(0, static_cast<int>(RowsOf(tab).size()) - 1);
    if (scrollBar)
        scrollBar->SetScrollPos(0, maxScroll);
    Render();
    if (tab == MACRO_TAB || tab == FILTER_TAB)
        groupTag = static_cast<uint8_t>(tab);
}

// Redraws the whole bitmap from the current state, so it has to run after a change of tab, scroll
// position or shown value. Child controls are not part of it; Draw paints them on top.
void OptionsGump::Render()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    ClearBitmap(*bitmap);
    DrawNinePieceFrameRect(50, 0, 550, 450, FRAME_ART, *bitmap, true);
    for (int t = 0; t < TAB_COUNT; ++t) {
        const int art = TabArt(t, t == currentTab);
        if (art == 0)
            continue;
        int tx = 0, ty = 0;
        TabPlace(t, tx, ty);
        ArtToBitmap(art, tx, ty, *bitmap);
    }
    if (currentTab < 0)
        return;
    // The title is centred by its measured width, so the font settings must be in force before the
    // measuring as well as for the drawing.
    OptionsTextScope text;
    const render::Rect clip{0, 0, width, height};
    const uint16_t colour =
        Options::state().Use565 ? render::To565(OptionItem::TEXT_COLOUR) : OptionItem::TEXT_COLOUR;
    const std::u16string& title = tabTitles[currentTab];
    if (!title.empty()) {
        const int titleWidth = render::UnicodeStringWidth(title.c_str());
        render::UnicodeDrawString(bitmap->pixels.data(), bitmap->width, title.c_str(),
                                  (width - titleWidth) / 2, 20, colour, clip);
    }
    const std::u16string& description = tabDescriptions[currentTab];
    if (!description.empty())
        render::UnicodeDrawStringWrap(bitmap->pixels.data(), width - 150, bitmap->width, description.c_str(),
                                      70, 50, colour, clip, false);
    for (const ShownRow& shown : ShownRows())
        shown.row->Draw(*bitmap, shown.top, clip);
}

// The one place that decides which rows are on screen. Render and RowAt both use it, so a press
// finds the row that was drawn there.
std::vector<OptionsGump::ShownRow> OptionsGump::ShownRows()
{
    std::vector<ShownRow> out;
    if (currentTab < 0)
        return out;
    int top = ROWS_TOP;
    int skipped = 0;
    for (OptionItem* row : RowsOf(currentTab)) {
        if (skipped++ < scrollPosition)
            continue;
        const int h = row->GetHeight();
        // Rows are shown whole or not at all. The first that would cross the bottom ends the list,
        // even if a lower row after it would still fit, so no row is shown out of order.
        if (top + h > ROWS_BOTTOM)
            break;
        out.push_back({row, top, h});
        top += h;
    }
    return out;
}

// The top edge belongs to a row and the bottom edge to the next one, so neighbours never both
// match and a row of height 0 is never hit. `rowTop` is written only when a row is found.
OptionItem* OptionsGump::RowAt(int py, int& rowTop)
{
    for (const ShownRow& shown : ShownRows()) {
        if (py >= shown.top && py < shown.top + shown.height) {
            rowTop = shown.top;
            return shown.row;
        }
    }
    return nullptr;
}

// A step past either end is ignored. After a valid one the bar is told the new position, since its
// buttons report only a direction.
void OptionsGump::ScrollStep(int direction)
{
    const int next = scrollPosition + (direction == 0 ? -1 : 1);
    if (next < 0 || next > maxScroll)
        return;
    scrollPosition = next;
    if (scrollBar)
        scrollBar->SetScrollPos(scrollPosition, maxScroll);
    Render();
}

void OptionsGump::ScrollTo(int position, int range)
{
    // Scales the bar's position to rows, rounding down: position 50 of 200 with a maxScroll of 8
    // gives row 2, and position 49 gives row 1. A range of 0 would divide by zero and goes to the
    // first row instead.
    scrollPosition = range > 0 ? std::clamp(position * maxScroll / range, 0, maxScroll) : 0;
    Render();
}

void OptionsGump::Draw(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    const render::Bitmap16* frame = CurrentBitmap();
    if (frame && RectsIntersect({x, y, x + width, y + height}, dirty)) {
        int sx = 0, sy = 0;
        GumpToScreenCoords(sx, sy);
        GumpDraw::BitmapToScreen(render::SpanCopyTransparent, *frame, sx, sy, dirty);
    }
    // Children are painted from the last in the chain to the first, so the first ends up on top.
    // Only those tagged 0 or with the window's tag are painted; nothing here gives the window
    // TAG_HIDDEN, which keeps such children out of sight.
    for (CGump* child = lastChild; child; child = child->prev) {
        if (child->groupTag == 0 || child->groupTag == groupTag)
            child->Draw(dirty);
    }
}

// Tabs are tried before rows, and a tab that is hit ends the search. The press point is kept
// because a drag that no row claims moves the window by its distance from there.
void OptionsGump::OnLButtonDown(int px, int py)
{
    buttonDown = true;
    pressX = px;
    pressY = py;
    BringToFront(false);
    for (int t = 0; t < TAB_COUNT; ++t) {
        const int art = TabArt(t, t == currentTab);
        if (art == 0)
            continue;
        int tx = 0, ty = 0, w = 0, h = 0;
        TabPlace(t, tx, ty);
        render::GumpArt::GetSize(art, w, h);
        // The box test comes first so that the pixel lookup stays inside the art. A transparent
        // pixel does not count as a hit, and the press goes on to the rows.
        if (px < tx || py < ty || px >= tx + w || py >= ty + h)
            continue;
        if (render::GumpArt::GetPixel(render::GetGumpArt(art), px - tx, py - ty) != 0) {
            SelectTab(t);
            return;
        }
    }
    int top = 0;
    if (OptionItem* row = RowAt(py, top)) {
        if (row->OnClick(px, py, top)) {
            // The row asked for the drags that follow. Its top is kept with it, as the pointer may
            // leave the row while the button is held.
            capturedRow = row;
            capturedTop = top;
        }
    }
}

// A captured row gets the drag as a repeated click at its remembered top, wherever the pointer is
// now. Otherwise the drag moves the window.
void OptionsGump::OnMouseDrag(int px, int py)
{
    if (!buttonDown)
        return;
    if (capturedRow) {
        capturedRow->OnClick(px, py, capturedTop);
        return;
    }
    MoveBy(px - pressX, py - pressY, true, nullptr, false);
}

// Forgetting the row here keeps a later drag from reaching a row of an earlier press.
void OptionsGump::OnLButtonUp(int, int)
{
    buttonDown = false;
    capturedRow = nullptr;
    CGumpManager::ReleaseCaptureOf(this);
}

// Closes like Cancel: nothing is applied, so values still held by the rows, the lists and the
// macro copy are lost.
void OptionsGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    Close();
}

// Deletion is deferred because Close is reached from the window's own handlers, which still have
// to return through a living object.
void OptionsGump::Close()
{
    CGumpManager::DeleteLater(this);
}

// Carries a change in a macro control into the current macro. The filter page's controls need
// nothing here, since StoreFilters reads them on Apply.
void OptionsGump::OnControl(CGump* child)
{
    Macro* m = CurrentMacro();
    if (!m || !child)
        return;
    if (child == keyField) {
        uint32_t vk = 0, data = 0;
        OptionsWindow::Services().lastHotKey(vk, data);
        m->virtualKey = vk;
        m->keyCode = data;
        // The key field takes no typing, so the page must be refreshed to show the new key's name.
        // The refresh also rebuilds the step rows from the macro, whose actions have to be up to
        // date by then.
        RefreshMacroPage();
    } else if (child == ctrlBox) {
        m->ctrl = ctrlBox->checked;
    } else if (child == altBox) {
        m->alt = altBox->checked;
    } else if (child == shiftBox) {
        m->shift = shiftBox->checked;
    } else if (child == stepList) {
        MacroStepsChanged();
    }
}

void OptionsGump::HandleButtonPress(int id)
{
    VTReport::print("OptionsGump::HandleButtonPress: begin. param=%d\n", id);
    switch (id) {
    case PASSWORD_OK:
        if (passwordEntry && passwordEntry->GetText() == LoginConfig::state().FilterPassword)
            groupTag = FILTER_TAB;
        else
            CGumpManager::OpenModalMessage("Password incorrect!", nullptr, false, false, false);
        break;
    case EDIT_PROFANITY:
        // No code here swaps these tags back, so once opened the word list stays in place of the
        // button until the window is closed.
        editProfanityButton->groupTag = TAG_HIDDEN;
        profanityPicture->groupTag = TAG_HIDDEN;
        wordList->groupTag = FILTER_TAB;
        break;
    case CHANGE_PASSWORD:
        groupTag = TAG_NEW_PASSWORD;
        for (CInputControlGump* field : {newPassword1, newPassword2}) {
            field->SetText(std::string());
            field->Redraw();
        }
        break;
    case PASSWORD_BACK:
        groupTag = FILTER_TAB;
        break;
    case SET_PASSWORD:
        if (newPassword1->GetText() != newPassword2->GetText()) {
            CGumpManager::OpenModalMessage("Passwords did not match!", nullptr, false, false, false);
            break;
        }
        // The new password takes effect and is saved at once, without waiting for Apply, so Cancel
        // does not undo it. If saving fails, the value in memory still holds.
        LoginConfig::state().FilterPassword = newPassword1->GetText();
        if (!saveConfigDirective(CFG_FilterPassword, LoginConfig::state().FilterPassword.c_str()))
            VTReport::warning("OptionsGump::HandleButtonPress: the filter password could not be saved.\n");
        groupTag = FILTER_TAB;
        break;
    case MACRO_ADD:
        macros.emplace_back();
        currentMacro = static_cast<int>(macros.size()) - 1;
        RefreshMacroPage();
        break;
    case MACRO_DELETE:
        if (CurrentMacro()) {
            // Deleting the only macro takes the index from 0 to -1. CurrentMacro is then null and
            // the page is shown empty until MACRO_ADD makes a new one.
            macros.erase(macros.begin() + currentMacro);
            // The successor moved into the deleted place; the predecessor when it was the last.
            if (currentMacro >= static_cast<int>(macros.size()))
                currentMacro = static_cast<int>(macros.size()) - 1;
            RefreshMacroPage();
        }
        break;
    case MACRO_PREVIOUS:
        if (CurrentMacro() && currentMacro > 0) {
            --currentMacro;
            RefreshMacroPage();
        }
        break;
    case MACRO_NEXT:
        if (CurrentMacro() && currentMacro + 1 < static_cast<int>(macros.size())) {
            ++currentMacro;
            RefreshMacroPage();
        }
        break;
    case CANCEL:
        Close();
        break;
    case OK:
        Apply();
        Close();
        break;
    case APPLY:
        Apply();
        break;
    case DEFAULT:
        Default();
        break;
    default:
        break;
    }
}

// Commits the rows of every tab, not just the one on screen. Each store is updated before its save
// call, as the saves would otherwise write the old macros and word lists.
void OptionsGump::Apply()
{
    VTReport::print("OptionsGump::Apply: begin.\n");
    VTReport::print("OptionsGump::Apply: handle generic items.\n");
    // Cleared before the rows apply, so the notice at the end answers for this Apply and not for
    // an earlier one.
    Options::state().RestartNeeded = false;
    for (const auto& row : rows)
        row->Apply();
    VTReport::print("OptionsGump::Apply: handle macros.\n");
    MacroPlayer::ReplaceMacros(macros);
    VTReport::print("OptionsGump::Apply: save macros.\n");
    OptionsWindow::Services().saveMacros();
    VTReport::print("OptionsGump::Apply: handle filters.\n");
    StoreFilters();
    VTReport::print("OptionsGump::Apply: save filters.\n");
    WordLists::SaveWordList(1);
    WordLists::SaveWordList(0);
    VTReport::print("OptionsGump::Apply: save config options.\n");
    CGumpManager::SaveDesktop();
    DrawManager::RedrawAll();
    if (Options::state().RestartNeeded)
        CGumpManager::OpenModalMessage(restartNotice, nullptr, true, false, false);
}

// Replaces both lists as a whole, so a name or word removed in the window is gone from the filter
// too. A check box that does not exist counts as off.
void OptionsGump::StoreFilters()
{
    SetBoolOption("FilterPWOn", filterPasswordBox && filterPasswordBox->checked ? 1 : 0);
    if (ignoreList) {
        std::vector<WordLists::IgnoreEntry> ignored;
        // The "(new)" line is not a name. A full list has none: its last entry is a name the
        // player typed into it, and is kept.
        for (const CEditListGump::Entry& e : ignoreList->Entries()) {
            if (e.placeholder || ignored.size() >= static_cast<size_t>(MAX_IGNORED))
                continue;
            ignored.push_back({e.text, static_cast<uint32_t>(e.value)});
        }
        WordLists::state().Ignored = std::move(ignored);
    }
    SetBoolOption("ObscenityFilter", obscenityBox && obscenityBox->checked ? 1 : 0);
    if (wordList) {
        std::vector<std::u16string> words;
        for (const CUnicodeEditListGump::LineNode& line : wordList->Lines()) {
            if (!line.control)
                continue;
            std::u16string word = line.control->GetText();
            // The list's last line is the empty one for a new word; an empty word would match
            // every text the filter reads.
            if (word.empty())
                continue;
            // The list holds words as long as its file gives them back; a longer one would filter
            // differently after the next start.
            if (word.size() > WordLists::MAX_WORD_LENGTH)
                word.resize(WordLists::MAX_WORD_LENGTH);
            words.push_back(std::move(word));
        }
        WordLists::state().ObsceneWords = std::move(words);
    }
}

// Resets only the tab on screen, and only what the window shows; the options change on a later
// Apply.
void OptionsGump::Default()
{
    // The flag is cleared before the rows run and read after them, so the bitmap is redrawn at
    // most once for this check however many rows changed.
    changed = false;
    for (OptionItem* row : RowsOf(currentTab))
        row->ResetToDefault();
    if (changed)
        Render();
    if (currentTab == FILTER_TAB && obscenityBox) {
        obscenityBox->checked = false;
        obscenityBox->Redraw();
        if (wordList) {
            // The controls are collected first because RemoveLine changes the list that the loop
            // would be walking. The blank line added afterwards leaves a place to type a new word.
            std::vector<CUnicodeInputControlGump*> lines;
            for (const CUnicodeEditListGump::LineNode& line : wordList->Lines())
                lines.push_back(line.control);
            for (CUnicodeInputControlGump* line : lines)
                wordList->RemoveLine(line);
            wordList->AddLine(u"", 0);
        }
    }
}

namespace OptionsWindow {

// Created on first use and shared by all callers, so it does not depend on the order in which
// other static objects are set up.
State& state()
{
    static State s;
    return s;
}

// Call this before OptionsGump::Create if the window should use the given services from the start:
// its constructor already sends an automation event through them.
void SetServices(OptionsServices* services)
{
    state().services.install(services);
}

OptionsServices& Services()
{
    return state().services.get();
}

} // namespace OptionsWindow
