/*
 * Lets the player give a new character its name, sex, hair and colours, with a preview redrawn
 * after each choice. Panels open hidden hue grids and style fields drop down pick lists; OnControl
 * stores the result and calls RefreshPreview. Accept checks the name, puts it in the shared
 * creation record and makes the city map, whose CreateCharacter reads the other choices straight
 * from this screen. For that reason Accept and Back hide the screen and do not delete it. With a
 * preset profession the character is created at once, without a choice of city.
 */
#include "frontend/CharCreationGump.h"

#include "config/PlayerFiles.h"
#include "config/ConfigOptions.h"
#include "core/Random.h"
#include "frontend/AverMapGump.h"
#include "frontend/CharacterCreation.h"
#include "frontend/CharacterSelection.h"
#include "frontend/FrontEnd.h"
#include "frontend/ProfessionWindow.h"
#include "frontend/ScrollChoiceGump.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "gumps/ListBoxControlGump.h"
#include "net/LoginState.h"
#include "render/ArtLookup.h"
#include "render/GumpArt.h"
#include "render/Pixel.h"
#include "render/Spans.h"

#include <algorithm>

namespace char_creation {

constexpr int FRAME_ART = 3600;
constexpr int GRID_ART = 3604;
constexpr int PANEL_ART = 3500;
constexpr int LIST_ART = 3000;
constexpr int ICON_ART = 253;

// A row that opens a hue grid. The pants and skirt entries share y 230 and the PANTS hue, since
// only one of the two is visible at a time.
struct PanelPlace {
    const char* caption;
    int y;
    int tooltip;
    int grid; // the hue kind it shows
};
// In the screen's Panel order.
constexpr PanelPlace PANEL_PLACES[CCharCreationGump::PANELS] = {
    {"Hair Color", 275, 100035, CCharCreationGump::HAIR_HUE},
    {"Facial Hair Color", 320, 100037, CCharCreationGump::FACIAL_HUE},
    {"Skin Tone", 140, 100039, CCharCreationGump::SKIN},
    {"Shirt Color", 185, 100040, CCharCreationGump::SHIRT},
    {"Pants Color", 230, 100041, CCharCreationGump::PANTS},
    {"Skirt Color", 230, 100042, CCharCreationGump::PANTS},
};

// kind is also the index into hueGrids and hues, so a grid stays paired with its hue whatever the
// making order.
struct GridMaking {
    int kind;
    int tooltip;
    bool random;
};
// In the order they are made.
constexpr GridMaking GRIDS[CCharCreationGump::HUE_KINDS] = {
    {CCharCreationGump::HAIR_HUE, 100035, false}, {CCharCreationGump::FACIAL_HUE, 100037, false},
    {CCharCreationGump::SKIN, 100039, false},     {CCharCreationGump::SHIRT, 100040, true},
    {CCharCreationGump::PANTS, 100041, true},
};

// Colour swatch rows of the right box, by hue kind (facial hair only for a male).
constexpr int SWATCH_Y[CCharCreationGump::HUE_KINDS] = {154, 289, 334, 199, 244};
// Each swatch starts 14 below the y of its panel: the hair colour panel at 275 has its swatch at
// 289, the skin panel at 140 at 154. Move both tables together.
constexpr int SWATCH_X = 490, SWATCH_WIDTH = 121, SWATCH_HEIGHT = 24;

// Null unless the gump is the current screen; a null gump stands for the current one. A button of
// a replaced screen thus does nothing.
CCharCreationGump* Screen(CGump* gump)
{
    CCharCreationGump* s = Creation::state().appearance;
    return s && (!gump || gump == s) ? s : nullptr;
}

void AcceptAction(CGump* window)
{
    if (CCharCreationGump* s = Screen(window))
        s->Accept();
}

void BackAction(CGump* window)
{
    if (CCharCreationGump* s = Screen(window))
        s->Back();
}

CInputControlGump* Label(CGump* screen, int x, int y, const char* text, int tooltip)
{
    auto* label = new CInputControlGump(x, y, 0, 160, 30, 2, 16, 9, 1153, false, false, false);
    label->SetText(text);
    label->tooltipId = tooltip;
    CGumpManager::AddGump(label, screen);
    label->Redraw();
    return label;
}

CHighlightInputGump* StyleField(CGump* screen, int x, int y, int font, int tooltip)
{
    auto* field = new CHighlightInputGump(x, y, 0, 121, 24, 2, 10, font, 902, false, false, false);
    field->iconArt = ICON_ART;
    field->tooltipId = tooltip;
    CGumpManager::AddGump(field, screen);
    return field;
}

} // namespace char_creation

namespace cc = char_creation;

// Name, male item, female item. Rows 0 to 9 hold the same item for both sexes; row 10 is for
// females only. It must stay last, because the male list leaves off the final row and
// RefreshPreview and ToggleSex test for index 10.
const CCharCreationGump::HairStyle CCharCreationGump::HAIR[HAIR_STYLES] = {
    {"NONE", 0, 0},           {"Short", 8251, 8251},   {"Long", 8252, 8252},    {"Pony Tail", 8253, 8253},
    {"Mohawk", 8260, 8260},   {"Pageboy", 8261, 8261}, {"Topknot", 8266, 8266}, {"Curly", 8263, 8263},
    {"Receding", 8264, 8264}, {"2 Tails", 8265, 8265}, {"Buns", 0, 8262},
};

const CCharCreationGump::FacialStyle CCharCreationGump::FACIAL[FACIAL_STYLES] = {
    {"NONE", 0},
    {"Goatee", 8256},
    {"Long beard", 8254},
    {"Short beard", 8255},
    {"Moustache", 8257},
    {"Short beard/moustache", 8267},
    {"Long beard/moustache", 8268},
    {"Vandyke", 8269},
};

// Maps a hair item to its gump art: 8260 gives 1877 for a male and 1843 for a female. Item 0 and
// unknown items give 0, which DrawPiece skips.
int CCharCreationGump::HairArt(uint16_t item, bool female)
{
    struct Art {
        uint16_t item;
        int male, female;
    };
    static constexpr Art ARTS[] = {
        {8251, 1875, 1847}, {8252, 1876, 1842}, {8253, 1879, 1845}, {8260, 1877, 1843}, {8261, 1871, 1844},
        {8266, 1874, 1840}, {8263, 1873, 1839}, {8264, 1880, 1846}, {8265, 1870, 1836}, {8262, 1841, 1841},
    };
    for (const Art& a : ARTS)
        if (a.item == item)
            return female ? a.female : a.male;
    return 0;
}

int CCharCreationGump::FacialArt(uint16_t item)
{
    static constexpr std::pair<uint16_t, int> ARTS[] = {
        {8256, 1881}, {8254, 1883}, {8255, 1885}, {8257, 1884}, {8267, 1886}, {8268, 1882}, {8269, 1887}};
    for (const auto& [i, art] : ARTS)
        if (i == item)
            return art;
    return 0;
}

CCharCreationGump::CCharCreationGump()
{
    name = "CharCreation gump";
    artId = 1260;
    tooltipId = -1;
    width = 640;
    height = 480;
    pitch = 640;
    MakeFrame(0, 640, 480);
    hairItem = HAIR[hairIndex].maleItem;
    facialItem = FACIAL[facialIndex].item;

    // Each grid is made hidden and its starting selection read at once, so preview and record have
    // a hue even if the player never opens it. A kind without a grid is skipped here and ignored
    // by ShowGrid.
    for (const cc::GridMaking& g : cc::GRIDS) {
        CGump* grid =
            Creation::Services().makeHueControl(489, 138, 125, 280, g.kind, this, cc::GRID_ART, g.random);
        if (!grid)
            continue;
        grid->visible = false;
        grid->tooltipId = g.tooltip;
        hueGrids[g.kind] = grid;
        hues[g.kind] = Creation::Services().hueControlSelection(grid);
    }

    nameField = new CInputControlGump(250, 63, 0, 210, 30, 0, 16, 5, 902, true, false, false);
    nameField->marginX = 7;
    nameField->marginY = 2;
    nameField->nameCharsOnly = true;
    nameField->tooltipId = 100043;
    CGumpManager::AddGump(nameField, this);
    nameField->Redraw();

    hairLabel = cc::Label(this, 97, 140, "Hair Style", 100036);
    hairField = cc::StyleField(this, 97, 154, 9, 100036);
    facialLabel = cc::Label(this, 97, 185, "Facial Hair Style", 100037);
    facialField = cc::StyleField(this, 97, 199, 1, 100037);

    for (int p = 0; p < PANELS; ++p) {
        const cc::PanelPlace& place = cc::PANEL_PLACES[p];
        auto* panel = new CPanelChoiceGump(490, place.y, 130, 40, this, nullptr, cc::PANEL_ART, false);
        panel->AddRow(1, place.caption, 1153);
        panel->tooltipId = place.tooltip;
        panel->visible = p != SKIRT_PANEL;
        CGumpManager::AddGump(panel, this);
        panel->PaintRows();
        panels[p] = panel;
    }

    // Both buttons sit on the same spot and share one action; ToggleSex shows one and hides the
    // other. The start matches its male layout, with the skirt panel hidden too.
    maleButton = FrontEnd::AddScreenButton(this, 310, 408, 1808, 1809, 1810, TogglePane, 100038);
    femaleButton = FrontEnd::AddScreenButton(this, 310, 408, 1805, 1806, 1807, TogglePane, 100038);
    femaleButton->visible = false;
    FrontEnd::AddScreenButton(this, 610, 445, 5540, 5541, 5542, cc::AcceptAction, 100045);
    FrontEnd::AddScreenButton(this, 586, 445, 5537, 5538, 5539, cc::BackAction, 100044);
    FrontEnd::AddFrontEndButtons(this);
    RefreshPreview();
}

CCharCreationGump::~CCharCreationGump()
{
    Creation::State& s = Creation::state();
    if (s.appearance == this)
        s.appearance = nullptr;
}

// Art 0 or less draws nothing, and a negative hue draws the art in its own colours. The renderer's
// current hue is shared state, so the old one is put back afterwards.
void CCharCreationGump::DrawPiece(int art, int hue, render::Bitmap16& bitmap)
{
    if (art <= 0)
        return;
    const render::Rect clip{0, 0, bitmap.width, bitmap.height};
    if (hue < 0) {
        ArtToBitmapClipped(art, clip, PREVIEW_X, PREVIEW_Y, bitmap);
        return;
    }
    const int saved = render::GetCurrentHue();
    render::SetCurrentHue(hue);
    ArtToBitmapClipped(art, clip, PREVIEW_X, PREVIEW_Y, bitmap, render::SpanHue);
    render::SetCurrentHue(saved);
}

// Repaints the whole bitmap, then the two style fields, so it can run only once those exist. The
// order of the pieces matters, as later ones cover earlier ones. If the body art has no size it
// stops early, with the bitmap cleared and the fields unchanged.
void CCharCreationGump::RefreshPreview()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    ClearBitmap(*bitmap);
    const bool female = sex != 0;
    const int body = female ? 1888 : 1889;
    int bw = 0, bh = 0;
    render::GumpArt::GetSize(render::GetGumpArt(body), bw, bh);
    if (bw == 0 || bh == 0)
        return;
    DrawNinePieceFrameRect(82, 125, 151, 310, cc::FRAME_ART, *bitmap, true);
    DrawNinePieceFrameRect(475, 125, 151, 310, cc::FRAME_ART, *bitmap, true);
    ArtToBitmap(1800, 238, 98, *bitmap);
    ArtToBitmap(1801, 280, 53, *bitmap);
    ArtToBitmap(1802, 240, 73, *bitmap);
    ArtToBitmap(1803, 247, 73, *bitmap);
    ArtToBitmap(1804, 463, 73, *bitmap);

    // Skin hue 0 stands for the plain body and becomes -1; for the other hued pieces 0 is used as
    // a hue.
    DrawPiece(body, hues[SKIN] != 0 ? hues[SKIN] : -1, *bitmap);
    DrawPiece(female ? 1891 : 1890, -1, *bitmap);
    DrawPiece(female ? 1892 : 1848, hues[PANTS], *bitmap);
    DrawPiece(female ? 1812 : 1849, hues[SHIRT], *bitmap);
    DrawPiece(HairArt(hairItem, female), hues[HAIR_HUE], *bitmap);
    if (!female && facialItem != 0)
        DrawPiece(FacialArt(facialItem), hues[FACIAL_HUE], *bitmap);

    for (int kind = 0; kind < HUE_KINDS; ++kind) {
        if (kind == FACIAL_HUE && female)
            continue;
        // The swatch is the size of a style field; the pairwise rectangle fill would give it an
        // even width and take the bounds as inclusive.
        // The hue table is 5-5-5; everything else on the screen reaches the display's layout.
        const render::Pixel tableColour = GumpHueColour(hues[kind] + 1, 0);
        const render::Pixel colour = Options::state().Use565 ? render::To565(tableColour) : tableColour;
        for (int y = cc::SWATCH_Y[kind]; y < cc::SWATCH_Y[kind] + cc::SWATCH_HEIGHT; ++y)
            for (int x = cc::SWATCH_X; x < cc::SWATCH_X + cc::SWATCH_WIDTH; ++x)
                if (bitmap->contains(x, y))
                    bitmap->at(x, y) = colour;
    }

    hairField->value = HAIR[hairIndex].maleItem;
    if (hairIndex == 10)
        hairField->value = HAIR[hairIndex].femaleItem;
    hairField->SetText(HAIR[hairIndex].name);
    hairField->Redraw();
    facialField->value = FACIAL[facialIndex].item;
    facialField->SetText(FACIAL[facialIndex].name);
    facialField->Redraw();
}

void CCharCreationGump::ShowGrid(int kind)
{
    CGump* grid = hueGrids[kind];
    if (!grid)
        return;
    grid->visible = true;
    Creation::Services().redrawHueControl(grid);
    grid->BringToFront(false);
}

// Tells by pointer which child reported: a panel opens its grid, a grid hands over its selection,
// a style field its row. Any other control is ignored.
void CCharCreationGump::OnControl(CGump* control)
{
    for (int p = 0; p < PANELS; ++p)
        if (control == panels[p]) {
            if (p == FACIAL_PANEL && sex != 0)
                return;
            ShowGrid(cc::PANEL_PLACES[p].grid);
            return;
        }
    // The null test matters: a grid that was not made leaves a null in hueGrids, which a null
    // control would match.
    for (int kind = 0; kind < HUE_KINDS; ++kind)
        if (control && control == hueGrids[kind]) {
            hues[kind] = Creation::Services().hueControlSelection(control);
            RefreshPreview();
            return;
        }
    if (control == hairField) {
        // value is read as a row index here, although RefreshPreview stores an item number in the
        // same field, so the chosen row must be set before this call. With 11 styles the clamp
        // allows 0 to 9 for a male and 0 to 10 for a female.
        hairIndex = std::clamp<int>(hairField->value, 0, sex ? HAIR_STYLES - 1 : HAIR_STYLES - 2);
        // Correct for both sexes: rows 0 to 9 have equal items in both columns, and the clamp
        // keeps a male from row 10.
        hairItem = HAIR[hairIndex].femaleItem;
        RefreshPreview();
    } else if (control == facialField) {
        facialIndex = std::clamp<int>(facialField->value, 0, FACIAL_STYLES - 1);
        facialItem = FACIAL[facialIndex].item;
        RefreshPreview();
    }
}

// Opens a pick list at the field, with table indices as item numbers. For a female the facial
// field opens nothing.
void CCharCreationGump::OnDropDown(CGump* field)
{
    CPickListGump* list = nullptr;
    if (field == hairField) {
        list =
            new CPickListGump(hairField->x, hairField->y, cc::LIST_ART, 130, 30, this, 1, 902, HAIR_STYLES);
        for (int i = 0; i < (sex ? HAIR_STYLES : HAIR_STYLES - 1); ++i)
            list->AddItem(i, HAIR[i].name);
        list->ownerField = hairField;
    } else if (field == facialField && sex == 0) {
        list = new CPickListGump(facialField->x + 3, facialField->y, cc::LIST_ART, 170, 30, this, 1, 902,
                                 FACIAL_STYLES);
        for (int i = 0; i < FACIAL_STYLES; ++i)
            list->AddItem(i, FACIAL[i].name);
        list->ownerField = facialField;
    }
    if (!list)
        return;
    list->Redraw(-1);
    list->visible = true;
    CGumpManager::AddGump(list, nullptr);
    CGumpManager::SetCapture(list);
    // Hands the list the pointer's present place, in the list's own coordinates, so it need not
    // wait for the mouse to move.
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    list->ScreenToGumpCoords(px, py);
    list->OnMouseDrag(px, py);
}

void CCharCreationGump::TogglePane(CGump* window)
{
    if (CCharCreationGump* s = cc::Screen(window))
        s->ToggleSex();
}

// Switching to male resets hair row 10 to NONE, as that row has no male item. The facial choice is
// kept while the female layout hides it and returns on the way back; RefreshPreview and
// CreateCharacter leave it out meanwhile.
void CCharCreationGump::ToggleSex()
{
    const bool toMale = sex != 0;
    maleButton->visible = toMale;
    femaleButton->visible = !toMale;
    if (toMale) {
        sex = 0;
        if (hairIndex == 10) {
            hairIndex = 0;
            hairItem = 0;
        }
        facialField->visible = facialLabel->visible = true;
        panels[FACIAL_PANEL]->visible = true;
        panels[FACIAL_PANEL]->PaintRows();
        facialField->Redraw();
        facialLabel->Redraw();
        panels[PANTS_PANEL]->visible = true;
        panels[SKIRT_PANEL]->visible = false;
    } else {
        sex = 1;
        facialField->visible = facialLabel->visible = false;
        panels[FACIAL_PANEL]->visible = false;
        panels[PANTS_PANEL]->visible = false;
        panels[SKIRT_PANEL]->visible = true;
    }
    RefreshPreview();
}

// A name under 2 characters, or one refused by ValidateName, ends in a message box that is given
// this screen. The name must be in the record before the map is made, because a preset profession
// runs CreateCharacter within this same call.
void CCharCreationGump::Accept()
{
    const std::string typed = nameField->GetText();
    if (typed.size() < 2) {
        visible = false;
        FrontEnd::OpenMessageBox("Your character name is too short.", this, false);
        return;
    }
    visible = false;
    if (ValidateName(typed.c_str()) != 0) {
        FrontEnd::OpenMessageBox("Unacceptable name.", this, false);
        return;
    }
    Creation::State& s = Creation::state();
    s.record.name = typed.substr(0, Creation::CHARACTER_NAME_MAX);
    // Without this test a second Accept would overwrite cityMap and lose track of the first map.
    if (s.cityMap)
        return;
    auto* map = new CAverMapGump(this, Creation::MAP_ART);
    s.cityMap = map;
    if (s.customMode) {
        CGumpManager::AddGump(map, nullptr);
    } else {
        // The map is made but never shown: a preset profession starts in a city drawn at random.
        map->visible = false;
        CGumpManager::AddGump(map, nullptr);
        const int city = RandomInt(9);
        // Set directly, not through Select: the hidden map needs no new description, and
        // CreateCharacter reads only selected. The draw is made over 9, not just the four cities
        // that Shown allows a preset profession.
        map->highlighted = map->selected = city;
        map->CreateCharacter();
    }
    LoginState::Services().automationEvent(4, nullptr, 0);
    FrontEnd::AddFrontEndButtons(map);
}

// Leaves the focus alone when the name field has it, so typing can go on there. The city map calls
// this when the player steps back.
void CCharCreationGump::TakeKeys()
{
    CGump* focus = CGumpManager::GetFocus();
    if (focus != this && focus != nameField.get())
        CGumpManager::SetFocus(this);
}

void CCharCreationGump::OnKey(int key)
{
    if (key == 13)
        OnEnter();
    else if (key == 27)
        OnEscape();
}

void CCharCreationGump::OnEnter()
{
    // The screen lives on hidden while the map is open, so a key that still reaches it must not
    // accept again.
    if (visible)
        Accept();
}

void CCharCreationGump::OnEscape()
{
    if (visible)
        Back();
}

// A custom character gets its old profession window back, simply shown again. For a preset one
// that window is deleted and a new one opened, with the shared pointer cleared first so that it
// does not name a window due for deletion.
void CCharCreationGump::Back()
{
    Creation::State& s = Creation::state();
    professiongump* window = s.professionWindow;
    if (window) {
        if (s.customMode) {
            window->visible = true;
            visible = false;
            return;
        }
        s.professionWindow = nullptr;
        CGumpManager::DeleteLater(window);
    }
    Creation::OpenProfessionWindow();
    visible = false;
}

void CCharCreationGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

void CCharCreationGump::OnLButtonDown(int px, int py)
{
    pressX = px;
    pressY = py;
}

void CCharCreationGump::OnLButtonUp(int, int)
{
    DialogReleaseHandler(this, dragging);
}

void CCharCreationGump::OnRButtonUp(int, int)
{
    ReleaseCaptureHandler(this);
}
