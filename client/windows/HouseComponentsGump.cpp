/*
 * Runs the house design window: it lists building parts page by page, hands the chosen part or
 * tool to HouseDesigner, and paints the part counts and the cost. Buttons arrive as command
 * numbers, clicks on the part area go through SlotAt to ClickSlot, and the two tick boxes report
 * to OnControl. Page changes end in RedrawFrame, which calls FillSlots first, because the tiles,
 * record count and slot layout set there decide what the rest shows. The window registered as
 * current owns the design session, and its destructor ends it.
 */
#include "windows/HouseComponentsGump.h"

#include "config/ConfigOptions.h"
#include "core/MemoryManager.h"
#include "core/UnicodeString.h"
#include "datafiles/DefTables.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpText.h"
#include "gumps/HTMLBox.h"
#include "gumps/LanguageManager.h"
#include "gumps/ToggleControlGump.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/Spans.h"
#include "windows/GameWindowServices.h"
#include "world/HouseDesigner.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace housecomponents_detail {

using Cmd = CHouseComponentsGump::Command;

// The part area: slots of 47 columns from x 132, rows from y 36 and 97.
constexpr int AREA_LEFT = 132;
// The edges belong to the area: 132 + 8 * 47 - 1 = 507, so eight slots fill it exactly.
constexpr int AREA_RIGHT = 507;
constexpr int AREA_TOP = 36;
constexpr int AREA_BOTTOM = 155;
constexpr int SLOT_WIDTH = 47;
// AREA_LEFT + SLOT_WIDTH, 132 + 47: the first x of the second slot. It has to move with those two.
constexpr int FIRST_SLOT_END = 179;
constexpr int SECOND_ROW_Y = 97;
constexpr int SECOND_ROW_FROM = 95; // a click below this row is the second row on 16-slot pages
// Item art shown cropped from the right instead of the left on eight-slot pages.
constexpr int RIGHT_CROPPED_ART = 429;

constexpr int COUNT_FONT = 9;
constexpr int COUNT_Y = 152;
constexpr int HUE_NORMAL = 1153;
// Used as soon as a count reaches its limit, not only past it.
constexpr int HUE_FULL = 38;
constexpr int HELP_TOPIC = 143;
// The constructor takes the size of this picture to right-align and stack the front storey
// buttons.
constexpr int STOREY_ART = 22256;
// Half this picture's width is taken off x 175 to place the back button; a width of 60 would put
// it at x 145.
constexpr int BACK_ART_WIDTH_OF = 5538;
// The stairs page's two texts stand on the dark part area; colour 0 is transparent and would
// leave them unseen.
constexpr int TEXT_BOX_COLOUR = 0x7FFF;

struct ArtPair {
    int normal, pressed;
};

// The storey buttons' pictures: {current, not current} for the front and the side button.
struct StoreyArt {
    ArtPair front[2];
    ArtPair side[2];
};
// Also used for storey 3 when the house has just three storeys.
constexpr StoreyArt TOP_STOREY{{{22253, 22255}, {22250, 22252}}, {{22228, 22224}, {22224, 22228}}};
constexpr StoreyArt MIDDLE_STOREY{{{22259, 22261}, {22256, 22258}}, {{22226, 22222}, {22222, 22226}}};
constexpr StoreyArt GROUND_STOREY{{{22265, 22267}, {22262, 22264}}, {{22225, 22221}, {22221, 22225}}};

// The view buttons' pictures by view: 0, then 1/3/5, then 2/4/6.
constexpr ArtPair LOW_VIEWS[3] = {{22318, 22320}, {22324, 22326}, {22321, 22323}};
constexpr ArtPair MIDDLE_VIEWS[3] = {{22309, 22311}, {22312, 22314}, {22315, 22317}};
constexpr ArtPair TOP_VIEWS[3] = {{22300, 22302}, {22303, 22305}, {22306, 22308}};

// Positions of the eight pictures from 22400 on that RedrawFrame lays over the door slots, by the
// same index.
constexpr int DOOR_ART_X[8] = {151, 196, 219, 266, 357, 404, 431, 474};
constexpr int DOOR_ART_Y[8] = {39, 39, 133, 136, 136, 133, 39, 39};

struct CommandButtonDesc {
    int x, y;
    const char16_t* label;
    int command;
    int tooltip;
};
// The size has to match the constructor's loop, which fills commandButtons by the same index.
constexpr CommandButtonDesc COMMAND_BUTTONS[6] = {
    {150, 50, u"Backup", Cmd::CMD_BACKUP, 1061041}, {150, 90, u"Restore", Cmd::CMD_RESTORE, 1061043},
    {270, 50, u"Synch", Cmd::CMD_SYNCH, 1061044},   {270, 90, u"Clear", Cmd::CMD_CLEAR, 1061045},
    {390, 50, u"Commit", Cmd::CMD_COMMIT, 1061042}, {390, 90, u"Revert", Cmd::CMD_REVERT, 1061047},
};

// A button that runs one of the window's commands.
CButtonGump* AddCommandButton(CHouseComponentsGump* window, int x, int y, ArtPair art, int command,
                              int tooltip)
{
    auto* button = new CButtonGump(x, y, 0, CButtonGump::PUSH, 0, CallOnButton, art.normal, art.pressed, 0);
    button->storeId = true;
    // One more than the command, so command 0 has button id 1; OnButton takes the one off again.
    button->buttonId = command + 1;
    button->tooltipId = tooltip;
    CGumpManager::AddGump(button, window);
    return button;
}

void SetArt(CButtonGump* button, ArtPair art)
{
    // Skips a missing button and one that already has both pictures, so each redraw can call this
    // for every level.
    if (!button || (button->artId == art.normal && button->pressedArt == art.pressed))
        return;
    button->artId = art.normal;
    button->pressedArt = art.pressed;
}

// Accepts null, so RedrawFrame needs no test of its own before each control.
void SetShown(CGump* gump, bool shown)
{
    if (gump)
        gump->visible = shown;
}

// Folds a view number into the three picture columns: 0 gives 0, odd views such as 5 give 1, and
// the other even views such as 4 give 2.
int ViewColumn(int view)
{
    return view == 0 ? 0 : (view % 2 == 1 ? 1 : 2);
}

// Draws text in the count font on the baseline y; right-aligned to x when `right` is set.
void DrawCountText(render::Bitmap16& frame, int x, int y, int hue, const char* text, bool right)
{
    // The width is measured first because right alignment starts the text that far left of x: text
    // 14 wide at x 79 starts at 65.
    int w = 0, h = 0, ascent = 0;
    render::FontManager::CalcInfo(COUNT_FONT, text, &w, &h, &ascent);
    render::FontManager::Drawstring(right ? x - w : x, y, COUNT_FONT, hue, text, frame.pixels.data(),
                                    frame.width, render::Rect{0, 0, frame.width, frame.height});
}

// The item art of a slot as a hued picture cut to its drawn pixels.
struct SlotPicture {
    // Width 0 means there is nothing to draw. Otherwise the pixels run row by row without padding,
    // and value 0 is transparent.
    int width = 0, height = 0;
    std::vector<render::Pixel> pixels;
};

// Draws the whole art into a scratch bitmap, then copies out the smallest rectangle that holds its
// nonzero pixels. A missing image, or one without a drawn pixel, gives width 0, which DrawSlots
// skips.
SlotPicture DecodeSlotArt(int tile)
{
    SlotPicture out;
    int art = tile & 0x3FFF;
    int hue = 0;
    if (ArtTable* table = DefTables::Get(DefTables::Art)) {
        // The table is keyed by the item number with 0x4000 added, while the code below adds
        // LAND_ART_IDS to the bare number, so the replacement is masked back to 14 bits. The hue
        // comes from the entry of the number asked for, not of its replacement.
        const auto id = static_cast<uint16_t>(0x4000 + art);
        if (table->HasEntry(id)) {
            art = table->GetAlternative(id, 0) & 0x3FFF;
            if (const ArtTableEntry* entry = table->FindEntry(id))
                hue = entry->hue;
        }
    }
    const render::ArtImage* image = render::GetArtItem(render::LAND_ART_IDS + art);
    if (!image || image->width() <= 0 || image->height() <= 0)
        return out;
    // The vector starts out zeroed, so pixels the art leaves alone read as transparent in the scan
    // below.
    std::vector<render::Pixel> scratch(static_cast<size_t>(image->width()) *
                                       static_cast<size_t>(image->height()));
    // The draw target is shared with other drawing. It must be put back before scratch is freed,
    // or later drawing would write into released memory.
    render::Pixel* const savedTarget = render::GetDrawTargetPixels();
    const int savedPitch = render::GetDrawTargetPitch();
    render::SetDrawTarget(scratch.data(), image->width());
    render::SpanFunc span = render::SpanCopy;
    if (hue > 0) {
        // Hue 0 in the table means unhued, so real hues are passed one lower: 38 becomes 37.
        render::SetCurrentHue(hue - 1);
        span = render::RunHue;
    }
    render::DrawArtRunsUnclipped(span, image, 0, 0);
    render::SetDrawTarget(savedTarget, savedPitch);
    // The limits start inverted so that the first drawn pixel sets all four; right is still -1
    // afterwards when no pixel was drawn.
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            if (scratch[static_cast<size_t>(y) * static_cast<size_t>(image->width()) +
                        static_cast<size_t>(x)]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return out;
    // Both limits are inclusive, so drawn columns 10 to 33 give a width of 24.
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    // The source steps by the full image width and the copy by the cropped width; mixing the two
    // would shear the picture.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(scratch.begin() + (static_cast<ptrdiff_t>(top + y) * image->width() + left), out.width,
                    out.pixels.begin() + static_cast<ptrdiff_t>(y) * out.width);
    return out;
}

} // namespace housecomponents_detail

// The constructor registers the window here, and the destructor clears the entry only if it still
// names that same window.
struct CHouseComponentsGump::State {
    KeptPtr<CHouseComponentsGump> current;
};

CHouseComponentsGump::State& CHouseComponentsGump::state()
{
    static State s;
    return s;
}

CHouseComponentsGump* CHouseComponentsGump::Current()
{
    // A window already on its way out counts as none, so callers do not act on it.
    CHouseComponentsGump* w = state().current;
    return w && !w->closing ? w : nullptr;
}

// Prepares the designer, then makes the child controls, and only then draws the first page and
// adds the window to the gump manager. RedrawFrame shows, hides and sets pictures on those
// controls, so they have to exist before it runs.
CHouseComponentsGump::CHouseComponentsGump(int ix, int iy)
{
    using namespace housecomponents_detail;
    name = "house components gump";
    HouseDesigner& designer = HouseDesigner::Get();
    designer.SetMode(HouseDesigner::IDLE);
    designer.SetSelectedPart(-1);
    designer.ResetLevelViews();
    CGumpManager::CloseObjectGumps();
    // The earlier window goes without ending the design this one continues.
    if (CHouseComponentsGump* old = state().current) {
        // Cleared before the delete because the destructor closes the design when it finds its own
        // window registered.
        state().current = nullptr;
        delete old;
    }
    state().current = this;
    // The house at the player's position becomes the one being designed. With no player or no
    // house there, the designer's serial is left unchanged.
    if (const CPlayerMobile* player = CObjectManager::state().lists.player)
        if (CDynamicObj* house = designer.FindHouseAt(player->locX, player->locY))
            designer.SetHouseSerial(house->serial);

    x = normalX = ix;
    y = normalY = iy;
    width = pitch = WIDTH;
    height = HEIGHT;
    frames.resize(1);

    // The boxes lie over the left end of the two slot rows and stay hidden until RedrawFrame finds
    // the stairs page open.
    for (int i = 0; i < 2; ++i) {
        auto* box =
            new HTMLBox(this, i, HTMLBOX_READ_ONLY | HTMLBOX_NO_SCROLL_BAR | HTMLBOX_NO_FRAME, 0, true);
        box->SetRect(137, i == 0 ? 51 : 111, 90, 50);
        box->SetText(GumpLocalizedText(i == 0 ? 1062113 : 1062114, false), TEXT_BOX_COLOUR);
        box->visible = false;
        textBoxes[i] = box;
    }
    int w = 0, h = 0;
    render::GumpArt::GetSize(STOREY_ART, w, h);
    // The stack keeps 6 pixels from the right edge. A picture 20 high gives rows at y 50, 72, 92
    // and 112, so only the top button has a gap below it.
    const int frontX = WIDTH - w - 6;
    // The storey and view arrays are indexed by level less one. The pictures passed here are only
    // starting values, since the update methods choose them again from the designer's state.
    storeyButtons[3] = AddCommandButton(this, frontX, 50, {22250, 22252}, CMD_STOREY_4, 1061036);
    storeyButtons[2] = AddCommandButton(this, frontX, 52 + h, {22256, 22258}, CMD_STOREY_3, 1061035);
    storeyButtons[1] = AddCommandButton(this, frontX, 52 + 2 * h, {22256, 22258}, CMD_STOREY_2, 1061034);
    storeyButtons[0] = AddCommandButton(this, frontX, 52 + 3 * h, {22262, 22264}, CMD_STOREY_1, 1061033);
    storeySideButtons[3] = AddCommandButton(this, 583, 42, {22224, 22228}, CMD_STOREY_4, 1061036);
    storeySideButtons[2] = AddCommandButton(this, 582, 56, {22222, 22226}, CMD_STOREY_3, 1061035);
    storeySideButtons[1] = AddCommandButton(this, 583, 73, {22222, 22226}, CMD_STOREY_2, 1061034);
    storeySideButtons[0] = AddCommandButton(this, 583, 96, {22221, 22225}, CMD_STOREY_1, 1061033);
    AddCommandButton(this, 9, 41, {22100, 22102}, CMD_WALLS_PAGE, 1061016);
    AddCommandButton(this, 39, 40, {22103, 22105}, CMD_DOORS_PAGE, 1061017);
    AddCommandButton(this, 70, 40, {22106, 22108}, CMD_FLOORS_PAGE, 1061018);
    AddCommandButton(this, 9, 72, {22109, 22111}, CMD_STAIRS_PAGE, 1061019);
    AddCommandButton(this, 39, 72, {22112, 22114}, CMD_TELEPORTERS_PAGE, 1061020);
    AddCommandButton(this, 69, 72, {22115, 22117}, CMD_MISC_PAGE, 1061021);
    // A toggle instead of a command button: its changes arrive in OnControl, and other tools and
    // page changes untick it through clearEraseBox.
    eraseBox = new CToggleControlGump(9, 100, 0, 22118, 22120, 0, 0, nullptr, false, 0, 0);
    eraseBox->tooltipId = 1061022;
    CGumpManager::AddGump(eraseBox, this);
    AddCommandButton(this, 39, 100, {22121, 22123}, CMD_PICK, 1061023);
    AddCommandButton(this, 69, 100, {22124, 22126}, CMD_COMMANDS_PAGE, 1061024);
    viewButtons[3] = AddCommandButton(this, 533, 42, {22300, 22302}, CMD_VIEW_4, 1061032);
    viewButtons[2] = AddCommandButton(this, 533, 64, {22309, 22311}, CMD_VIEW_3, 1061031);
    viewButtons[1] = AddCommandButton(this, 533, 86, {22309, 22311}, CMD_VIEW_2, 1061030);
    viewButtons[0] = AddCommandButton(this, 533, 108, {22318, 22320}, CMD_VIEW_1, 1061029);
    // RedrawFrame shows the two arrows only when the page has more than one record to step
    // through.
    prevButton = AddCommandButton(this, 110, 63, {22053, 22055}, CMD_PREV_RECORD, 1061028);
    nextButton = AddCommandButton(this, 510, 63, {22056, 22058}, CMD_NEXT_RECORD, 1061027);
    for (int i = 0; i < 6; ++i) {
        const CommandButtonDesc& d = COMMAND_BUTTONS[i];
        // These follow the same id rule as AddCommandButton but carry a text over one picture for
        // both states. They stay hidden until the commands page opens.
        auto* button = new CTextButtonGump(d.x, d.y, 0, CButtonGump::PUSH, 0, CallOnButton, 2445, 2445, 0);
        button->storeId = true;
        button->buttonId = d.command + 1;
        button->tooltipId = d.tooltip;
        button->SetText(d.label);
        button->visible = false;
        CGumpManager::AddGump(button, this);
        commandButtons[i] = button;
    }
    alternatesBox = new CToggleControlGump(229, 9, 0, 22059, 22062, 0, 0, nullptr, false, 0, 0);
    alternatesBox->tooltipId = 1061026;
    CGumpManager::AddGump(alternatesBox, this);
    backButton = AddCommandButton(this, 175 - render::GumpArt::GetWidth(BACK_ART_WIDTH_OF) / 2, 5,
                                  {22050, 22052}, CMD_BACK, 1061025);
    AddCommandButton(this, 460, 18, {22153, 22155}, CMD_HELP, 1061037);

    page = PAGE_WALL_CATEGORIES;
    // The category page does not set a count in FillSlots, so it must be 0 before the first redraw
    // for the arrows to be hidden.
    recordCount = 0;
    slotIds.fill(0);
    designer.EndTool();
    RedrawFrame();
    showCommandButtons(false);
    clearEraseBox();
    UpdateStoreyButtons();
    CGumpManager::AddGump(this, nullptr);
}

CHouseComponentsGump::~CHouseComponentsGump()
{
    // A window replaced by a newer one leaves the design to it.
    if (state().current != this)
        return;
    HouseDesigner& designer = HouseDesigner::Get();
    // Reached only by the window still registered, so deleting it in any way also ends the design
    // session.
    designer.SetMode(HouseDesigner::NONE);
    designer.CloseDesign();
    state().current = nullptr;
}

// A page outside the array reads as record 0, so FillSlots can ask before it knows whether the
// page has records.
int CHouseComponentsGump::RecordKey(int onPage) const
{
    return onPage >= 0 && onPage < static_cast<int>(recordKeys.size())
               ? recordKeys[static_cast<size_t>(onPage)]
               : 0;
}

// ---------------------------------------------------------------------------------------------
// Commands

void CHouseComponentsGump::OnButton(int id)
{
    // Takes off the one that was added to the command when the button was made.
    OnHouseDesignCommand(id - 1);
}

void CHouseComponentsGump::OnHouseDesignCommand(int command)
{
    using namespace housecomponents_detail;
    HouseDesigner& designer = HouseDesigner::Get();
    switch (command) {
    case CMD_NEXT_RECORD:
        NextRecord();
        break;
    case CMD_PREV_RECORD:
        PrevRecord();
        break;
    case CMD_STOREY_1:
    case CMD_STOREY_2:
    case CMD_STOREY_3:
    case CMD_STOREY_4:
        // The subtraction gives levels 1 to 4, so the four storey commands must have consecutive
        // values, lowest storey first.
        designer.SelectLevel(command - CMD_STOREY_1 + 1);
        break;
    case CMD_WALLS_PAGE:
        showPage(PAGE_WALL_CATEGORIES);
        break;
    case CMD_FLOORS_PAGE:
        showPage(PAGE_FLOORS);
        break;
    case CMD_DOORS_PAGE:
        showPage(PAGE_DOORS);
        break;
    case CMD_STAIRS_PAGE:
        showPage(PAGE_STAIRS);
        break;
    case CMD_MISC_PAGE:
        showPage(PAGE_MISC_CATEGORIES);
        break;
    case CMD_TELEPORTERS_PAGE:
        showPage(PAGE_TELEPORTERS);
        break;
    case CMD_PICK:
        // Picking replaces erasing, so the box must not stay ticked while the pick tool is armed.
        clearEraseBox();
        designer.SetMode(HouseDesigner::PICK);
        designer.ArmPickTool();
        break;
    case CMD_COMMANDS_PAGE:
        // Repeats the steps of showPage but leaves the command buttons shown, which showPage would
        // hide. FillSlots has no case for this page, so its slots stay empty.
        page = PAGE_COMMANDS;
        recordCount = 0;
        slotIds.fill(0);
        designer.EndTool();
        RedrawFrame();
        clearEraseBox();
        showCommandButtons(true);
        break;
    case CMD_BACK:
        // The back button is shown only on the wall and misc pages, so any page other than walls
        // means misc here.
        showPage(page == PAGE_WALLS ? PAGE_WALL_CATEGORIES : PAGE_MISC_CATEGORIES);
        break;
    case CMD_VIEW_4:
    case CMD_VIEW_3:
    case CMD_VIEW_2:
    case CMD_VIEW_1:
        // CMD_VIEW_4 gives level 4 and the next three values give 3, 2 and 1, so these commands
        // must be consecutive with the highest level first.
        designer.CycleLevelView(4 - (command - CMD_VIEW_4));
        UpdateViewButtons();
        break;
    case CMD_HELP:
        GameWindows::Services().showHelpTopic(HELP_TOPIC);
        break;
    case CMD_BACKUP:
        designer.SendCommand(HouseDesigner::CMD_BACKUP);
        break;
    case CMD_COMMIT:
        designer.Commit();
        break;
    case CMD_RESTORE:
        designer.SendCommand(HouseDesigner::CMD_RESTORE);
        break;
    case CMD_SYNCH:
        designer.SendCommand(HouseDesigner::CMD_SYNCH);
        break;
    case CMD_CLEAR:
        designer.SendCommand(HouseDesigner::CMD_CLEAR);
        break;
    case CMD_REVERT:
        designer.SendCommand(HouseDesigner::CMD_REVERT);
        break;
    default:
        break;
    }
}

// Switches the page and ends the tool in use. The count is zeroed because FillSlots leaves it
// alone on the category pages, where an old value would keep the arrows visible. The record keys
// stay, so a page opens again at the record last shown.
void CHouseComponentsGump::showPage(int newPage)
{
    recordCount = 0;
    slotIds.fill(0);
    page = newPage;
    HouseDesigner::Get().EndTool();
    RedrawFrame();
    showCommandButtons(false);
    clearEraseBox();
}

void CHouseComponentsGump::showCommandButtons(bool show)
{
    for (CTextButtonGump* button : commandButtons)
        housecomponents_detail::SetShown(button, show);
}

// Changes only the box itself; the designer's mode and tool are up to the caller.
void CHouseComponentsGump::clearEraseBox()
{
    if (!eraseBox)
        return;
    eraseBox->checked = false;
    eraseBox->Redraw();
}

void CHouseComponentsGump::NextRecord()
{
    if (page == PAGE_WALLS || page == PAGE_FLOORS || page == PAGE_DOORS || page == PAGE_STAIRS ||
        page == PAGE_MISC || page == PAGE_TELEPORTERS) {
        int32_t& key = recordKeys[static_cast<size_t>(page)];
        // Wraps at the end: of 5 records, key 3 moves to 4 and key 4 back to 0. A page without
        // records stays at 0.
        key = recordCount > 0 && key + 1 < recordCount ? key + 1 : 0;
    }
    RedrawFrame();
}

void CHouseComponentsGump::PrevRecord()
{
    if (page == PAGE_WALLS || page == PAGE_FLOORS || page == PAGE_DOORS || page == PAGE_STAIRS ||
        page == PAGE_MISC || page == PAGE_TELEPORTERS) {
        int32_t& key = recordKeys[static_cast<size_t>(page)];
        // Wraps from key 0 to the last record, 4 of 5; the max keeps the key from becoming -1 when
        // there are no records.
        key = key > 0 ? key - 1 : std::max(recordCount - 1, 0);
    }
    RedrawFrame();
}

// Resets the part, mode, tool and erase box together, so the window does not show a tool the
// designer has dropped.
void CHouseComponentsGump::CancelTool()
{
    HouseDesigner& designer = HouseDesigner::Get();
    designer.SetSelectedPart(-1);
    designer.SetMode(HouseDesigner::IDLE);
    designer.EndTool();
    clearEraseBox();
}

// Slot clicks and ShowPart both take a part in hand through here. The part and mode are set before
// the tool is armed, and the erase box is unticked because placing takes over from erasing.
void CHouseComponentsGump::selectPart(int part, int mode, bool staircase)
{
    HouseDesigner& designer = HouseDesigner::Get();
    designer.SetSelectedPart(part);
    designer.SetMode(mode);
    if (staircase)
        designer.ArmStairsTool();
    else
        designer.ArmPlaceTool();
    clearEraseBox();
}

// Opens the page that lists a given part, at its category and record, and takes the part in hand
// as a click on its slot would. Stairs are the exception and only open their page. A kind without
// a page returns before anything changes.
void CHouseComponentsGump::ShowPart(int tile, int kind, int newCategory, int key, bool alternate)
{
    int newPage;
    switch (kind) {
    case HOUSE_WALLS:
        newPage = PAGE_WALLS;
        break;
    case HOUSE_FLOORS:
        newPage = PAGE_FLOORS;
        break;
    case HOUSE_DOORS:
        newPage = PAGE_DOORS;
        break;
    case HOUSE_STAIRS:
        newPage = PAGE_STAIRS;
        break;
    case HOUSE_MISC:
        newPage = PAGE_MISC;
        break;
    case HOUSE_TELEPORTERS:
        newPage = PAGE_TELEPORTERS;
        break;
    default:
        return;
    }
    page = newPage;
    // Only the wall and misc pages are divided into categories; for other kinds the value is not
    // read, so it is left alone.
    if (kind == HOUSE_WALLS || kind == HOUSE_MISC)
        category = newCategory;
    // Must be set before the redraw, because FillSlots reads it to choose the tiles.
    recordKeys[static_cast<size_t>(page)] = key;
    recordCount = 0;
    // A piece found among the alternates turns the box on so its page lists it; a plain wall leaves
    // the box as the player set it.
    if (kind == HOUSE_WALLS && alternate && alternatesBox) {
        alternatesBox->checked = true;
        alternatesBox->Redraw();
    }
    if (kind >= HOUSE_STAIRS)
        showCommandButtons(false);
    RedrawFrame();
    // The running tool ends and no part is taken; the player chooses a staircase or a piece from
    // the slots.
    if (kind == HOUSE_STAIRS) {
        HouseDesigner::Get().EndTool();
        return;
    }
    selectPart(tile, kind == HOUSE_WALLS ? HouseDesigner::PLACE_WALL : HouseDesigner::PLACE, false);
}

// ---------------------------------------------------------------------------------------------
// Slots

void CHouseComponentsGump::FillSlots()
{
    slotIds.fill(0);
    sixteenSlots = false;
    const HousePartTables* tables = HouseDesigner::Get().Tables();
    if (!tables) {
        // Without part tables the page comes out empty, and a zero count hides the arrows.
        recordCount = 0;
        return;
    }
    const int key = RecordKey(page);
    const bool alternates = alternatesBox && alternatesBox->checked;
    switch (page) {
    case PAGE_WALL_CATEGORIES:
        // On the category pages the slot's position is itself the category number, which ClickSlot
        // relies on.
        slotIds = tables->walls.CategoryTiles(-1, -1);
        sixteenSlots = true;
        break;
    case PAGE_WALLS:
        // Both lookups use the same category and key, so ticking the box keeps the player at the
        // same record.
        slotIds = alternates ? tables->walls.WallTilesWithAlternates(category, key)
                             : tables->walls.CategoryTiles(category, key);
        recordCount = tables->walls.CountInCategory(category);
        break;
    case PAGE_FLOORS:
        slotIds = tables->floors.TilesOf(key);
        recordCount = tables->floors.Count();
        sixteenSlots = true;
        break;
    case PAGE_DOORS:
        slotIds = tables->doors.TilesOf(key);
        recordCount = tables->doors.Count();
        break;
    case PAGE_STAIRS:
        // The false asks for the tiles to display; ClickSlot asks again with true for the
        // staircases behind them.
        slotIds = tables->stairs.StairSlots(key, false);
        recordCount = tables->stairs.Count();
        sixteenSlots = true;
        break;
    case PAGE_MISC_CATEGORIES:
        slotIds = tables->misc.CategoryTiles(-1, -1);
        sixteenSlots = true;
        break;
    case PAGE_MISC:
        slotIds = tables->misc.CategoryTiles(category, key);
        recordCount = tables->misc.CountInCategory(category);
        break;
    case PAGE_TELEPORTERS:
        slotIds = tables->teleporters.TilesOf(key);
        recordCount = tables->teleporters.Count();
        sixteenSlots = true;
        break;
    default:
        break;
    }
    // Eight-slot pages draw and answer clicks in one row only, so anything a table gave past slot
    // 7 is dropped.
    if (!sixteenSlots)
        std::fill(slotIds.begin() + 8, slotIds.end(), 0);
}

int CHouseComponentsGump::SlotAt(int px, int py) const
{
    using namespace housecomponents_detail;
    // Points on the edges still count as inside; beyond them the answer is -1, which ClickSlot
    // ignores.
    if (px < AREA_LEFT || px > AREA_RIGHT || py < AREA_TOP || py > AREA_BOTTOM)
        return -1;
    // Counts the slot borders at or left of px. For 200, the border at 179 is passed and the one
    // at 226 is not, so the slot is 1. The last x, 507, stops at slot 7 because the next border
    // would be 508.
    int slot = 0;
    while (px >= FIRST_SLOT_END + SLOT_WIDTH * slot)
        ++slot;
    // From y 96 down a click belongs to the second row, so x 200 at y 120 is slot 9.
    if (sixteenSlots && py > SECOND_ROW_FROM)
        slot += 8;
    return slot;
}

void CHouseComponentsGump::ClickSlot(int px, int py)
{
    const int slot = SlotAt(px, py);
    const HousePartTables* tables = HouseDesigner::Get().Tables();
    if (slot < 0 || !tables)
        return;
    const int32_t id = slotIds[static_cast<size_t>(slot)];
    switch (page) {
    case PAGE_WALL_CATEGORIES:
    case PAGE_MISC_CATEGORIES: {
        const HouseComponentTable& table = page == PAGE_WALL_CATEGORIES ? tables->walls : tables->misc;
        // An unused slot, or a category without records, would lead to an empty page, so the click
        // does nothing.
        if (id == 0 || table.CountInCategory(slot) == 0)
            return;
        const int shown = page == PAGE_WALL_CATEGORIES ? PAGE_WALLS : PAGE_MISC;
        category = slot;
        // The old key belonged to whichever category was open before and could lie past the end of
        // this one.
        recordKeys[static_cast<size_t>(shown)] = 0;
        showPage(shown);
        return;
    }
    case PAGE_WALLS:
    case PAGE_FLOORS:
    case PAGE_DOORS:
    case PAGE_MISC:
    case PAGE_TELEPORTERS:
        if (id != 0)
            selectPart(id, page == PAGE_WALLS ? HouseDesigner::PLACE_WALL : HouseDesigner::PLACE, false);
        return;
    case PAGE_STAIRS: {
        if (id == 0)
            return;
        // The lower row holds single stair pieces, which are placed by the tile shown. The upper
        // row stands for whole staircases, and their numbers need a second lookup because slotIds
        // has only the tiles.
        if (slot >= 8) {
            selectPart(id, HouseDesigner::STAIR_PIECE, false);
            return;
        }
        const int32_t staircase =
            tables->stairs.StairSlots(RecordKey(PAGE_STAIRS), true)[static_cast<size_t>(slot)];
        if (staircase != 0)
            selectPart(staircase, HouseDesigner::STAIRCASE, true);
        return;
    }
    default:
        return;
    }
}

void CHouseComponentsGump::DrawSlots(render::Bitmap16& frame)
{
    using namespace housecomponents_detail;
    if (page == PAGE_COMMANDS)
        return;
    const int boxHeight = sixteenSlots ? 60 : 120;
    const int maxRows = sixteenSlots ? 58 : 120;
    const bool use565 = Options::state().Use565;
    for (int i = 0; i < (sixteenSlots ? SLOTS : 8); ++i) {
        const int32_t id = slotIds[static_cast<size_t>(i)];
        if (id == 0)
            continue;
        const SlotPicture picture = DecodeSlotArt(id);
        if (picture.width == 0)
            continue;
        // Pictures too big for the slot are cut, not scaled, normally losing their right and
        // bottom parts; smaller ones are centred below.
        const int cropW = std::min(picture.width, SLOT_WIDTH);
        const int cropH = std::min(picture.height, maxRows);
        const int fromX = (!sixteenSlots && (id & 0x3FFF) == RIGHT_CROPPED_ART) ? picture.width - cropW : 0;
        // Slot 9 on a sixteen-slot page has its box at x 132 + 47 + 2 = 181, y 97. A picture of 44
        // by 80 is cut to 44 by 58 and starts at x 182, y 98.
        const int boxX = AREA_LEFT + SLOT_WIDTH * (i % 8) + 2;
        const int boxY = i < 8 ? AREA_TOP : SECOND_ROW_Y;
        const int left = boxX + (SLOT_WIDTH - cropW) / 2;
        const int top = boxY + (boxHeight - cropH) / 2;
        for (int row = 0; row < cropH; ++row)
            for (int col = 0; col < cropW; ++col) {
                render::Pixel p =
                    picture.pixels[static_cast<size_t>(row) * static_cast<size_t>(picture.width) +
                                   static_cast<size_t>(fromX + col)];
                // Zero pixels let the background show through, and the bounds test keeps writes
                // inside the bitmap.
                if (p == 0 || !frame.contains(left + col, top + row))
                    continue;
                // Moves red and green up one bit for the 565 layout while blue stays, leaving the
                // new lowest green bit 0: 0x7FFF becomes 0xFFDF.
                if (use565)
                    p = render::Pixel((p >> 5 << 6) | (p & 0x1F));
                frame.at(left + col, top + row) = p;
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CHouseComponentsGump::UpdateStoreyButtons()
{
    using namespace housecomponents_detail;
    HouseDesigner& designer = HouseDesigner::Get();
    const int storeys = designer.LevelCount();
    const int current = designer.CurrentLevel();
    for (int level = 1; level <= 4; ++level) {
        // Storey 3 is the top of a three-storey house but a middle one when there are four, so its
        // pictures depend on the count.
        const StoreyArt& art = level == 4                   ? TOP_STOREY
                               : level == 3 && storeys == 3 ? TOP_STOREY
                               : level == 1                 ? GROUND_STOREY
                                                            : MIDDLE_STOREY;
        const int which = level == current ? 0 : 1;
        SetArt(storeyButtons[level - 1], art.front[which]);
        SetArt(storeySideButtons[level - 1], art.side[which]);
    }
    // The fourth storey's front, side and view buttons appear and vanish together.
    SetShown(storeyButtons[3], storeys == 4);
    SetShown(storeySideButtons[3], storeys == 4);
    SetShown(viewButtons[3], storeys == 4);
}

void CHouseComponentsGump::UpdateViewButtons()
{
    using namespace housecomponents_detail;
    HouseDesigner& designer = HouseDesigner::Get();
    const int storeys = designer.LevelCount();
    for (int level = 1; level <= 4; ++level) {
        // Storey 2 keeps the middle pictures whatever the count; storey 3 takes them only under a
        // fourth storey and the top ones otherwise.
        const ArtPair* views = level == 1                   ? LOW_VIEWS
                               : level == 2                 ? MIDDLE_VIEWS
                               : level == 3 && storeys == 4 ? MIDDLE_VIEWS
                                                            : TOP_VIEWS;
        SetArt(viewButtons[level - 1], views[ViewColumn(designer.LevelView(level))]);
    }
}

// Brings the controls and the window's bitmap in line with the page, the record and the designer.
// Painting runs from back to front: the tiled background, the slots, the frame art, the page's own
// pictures and last the counts.
void CHouseComponentsGump::RedrawFrame()
{
    using namespace housecomponents_detail;
    // Has to come first: the arrows depend on the record count it sets, and DrawSlots on its slot
    // layout.
    FillSlots();
    UpdateViewButtons();
    UpdateStoreyButtons();
    SetShown(alternatesBox, page == PAGE_WALLS);
    SetShown(backButton, page == PAGE_WALLS || page == PAGE_MISC);
    SetShown(prevButton, recordCount > 1);
    SetShown(nextButton, recordCount > 1);

    // The bitmap is made once and painted over on later calls. If it cannot be made, the controls
    // are already up to date and only the painting is skipped.
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame)
        frame = MakeFrame(0, WIDTH, HEIGHT);
    if (!frame)
        return;
    ClearBitmap(*frame);
    TileGumpArtRect(121, 36, 397, 120, 3604, *frame, false);
    const bool stairs = page == PAGE_STAIRS;
    if (stairs)
        TileGumpArtRect(121, 96, 397, 2, 2604, *frame, false);
    for (HTMLBox* box : textBoxes)
        SetShown(box, stairs);
    DrawSlots(*frame);

    // Painted after the slots, so the frame art covers any part picture that reaches under it.
    ArtToBitmap(22000, 0, 17, *frame);
    const int rightX = 639 - render::GumpArt::GetWidth(22002);
    ArtToBitmap(HouseDesigner::Get().LevelCount() == 4 ? 22002 : 22009, rightX, 17, *frame);
    // At least 1, since a width of 0 would keep the loop below from ever advancing.
    const int middle = std::max(render::GumpArt::GetWidth(22001), 1);
    // The clip at rightX cuts the last middle piece, which would otherwise paint over the right
    // end drawn just before.
    for (int mx = render::GumpArt::GetWidth(22000); mx < rightX; mx += middle)
        ArtToBitmapClipped(22001, render::Rect{0, 0, rightX, HEIGHT}, mx, 17, *frame);
    if (page == PAGE_DOORS)
        for (int i = 0; i < 8; ++i)
            ArtToBitmap(22400 + i, DOOR_ART_X[i], DOOR_ART_Y[i], *frame);
    if (page == PAGE_WALLS || page == PAGE_MISC)
        ArtToBitmap(22003, 152, 0, *frame);
    if (page == PAGE_WALLS)
        ArtToBitmap(22004, 218, 4, *frame);
    drawCounts(*frame);
}

void CHouseComponentsGump::drawCounts(render::Bitmap16& frame)
{
    using namespace housecomponents_detail;
    HouseDesigner& designer = HouseDesigner::Get();
    // The component count includes the fixtures, so they are taken off to show the two apart: 120
    // components with 20 fixtures read as 100:20.
    const int parts = designer.ComponentCount() - designer.FixtureCount();
    const int fixtures = designer.FixtureCount();
    char text[16];
    std::snprintf(text, sizeof text, "%d", parts);
    // Right-aligned so that a longer number grows to the left, away from the colon; the fixtures
    // grow to the right.
    DrawCountText(frame, 79, COUNT_Y, parts < designer.MaxComponents() ? HUE_NORMAL : HUE_FULL, text, true);
    DrawCountText(frame, 84, COUNT_Y, HUE_NORMAL, ":", false);
    std::snprintf(text, sizeof text, "%d", fixtures);
    DrawCountText(frame, 94, COUNT_Y, fixtures < designer.MaxFixtures() ? HUE_NORMAL : HUE_FULL, text, false);
    std::snprintf(text, sizeof text, "%d", designer.DesignCost());
    DrawCountText(frame, 524, COUNT_Y, HUE_NORMAL, text, false);
}

void CHouseComponentsGump::Draw(const render::Rect& dirty)
{
    // The numbers are part of the painted frame, so a change must repaint it before the base class
    // draws the window.
    if (HouseDesigner::Get().CountsChanged())
        RedrawFrame();
    CGump::Draw(dirty);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CHouseComponentsGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    // The grab point in the window's own coordinates; OnMouseDrag moves the window by the
    // pointer's distance from it.
    dragX = px;
    dragY = py;
    dragging = true;
    CGumpManager::SetCapture(this);
    // Slots react to the press, not the release, so one press can both choose a part and begin a
    // drag.
    ClickSlot(px, py);
}

void CHouseComponentsGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void CHouseComponentsGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    // A right click closes the window. The deletion is put off because this method is still
    // running on the object; the destructor then ends the design.
    CGumpManager::DeleteLater(this);
}

void CHouseComponentsGump::OnMouseDrag(int px, int py)
{
    if (dragging)
        MoveBy(px - dragX, py - dragY, true, nullptr, true);
}

void CHouseComponentsGump::OnControl(CGump* control)
{
    HouseDesigner& designer = HouseDesigner::Get();
    // The second test keeps a null control from matching a box that does not exist.
    if (control == eraseBox && eraseBox) {
        if (eraseBox->checked) {
            designer.SetMode(HouseDesigner::ERASE);
            designer.ArmEraseTool();
        } else {
            designer.SetMode(HouseDesigner::IDLE);
            designer.EndTool();
        }
        RedrawFrame();
    } else if (control == alternatesBox && alternatesBox) {
        // FillSlots reads the box itself, so a redraw is enough to add or drop the alternates.
        RedrawFrame();
    }
}

void CHouseComponentsGump::GetTooltip(std::u16string& out, int px, int py)
{
    HouseDesigner& designer = HouseDesigner::Get();
    out.clear();
    // The gump manager asks at the pointer's screen position; the areas are the window's own.
    ScreenToGumpCoords(px, py);
    // The lower left corner, where the counts stand, and the lower right one with the cost have
    // tooltips of their own; other points go to the base class.
    if (py >= 115 && py <= 152 && px >= 38 && px <= 122) {
        UnicodeString text(GumpLocalizedText(1061039, false).c_str());
        // The arguments are joined by a tab, component limit first: limits of 500 and 40 give 500,
        // a tab and 40.
        const std::string args =
            std::to_string(designer.MaxComponents()) + "\t" + std::to_string(designer.MaxFixtures());
        // The text is plain ASCII, so widening it character by character is exact.
        const std::u16string wide(args.begin(), args.end());
        LanguageManager::formatWithArguments(text, wide.c_str(), 1061039);
        // A string must not be built from a null pointer, so a missing buffer becomes an empty
        // tooltip.
        out = text.GetBuffer() ? std::u16string(text.GetBuffer()) : std::u16string();
        return;
    }
    if (py >= 115 && py <= 152 && px >= 522 && px <= 606) {
        out = GumpLocalizedText(1061038, false);
        return;
    }
    CGump::GetTooltip(out, px, py);
}
