// Opening the standard windows by gump id, the container art tables and the tooltip texts.
#include "gumps/GumpManager.h"

#include "config/ConfigOptions.h"
#include "core/ServiceSlot.h"
#include "core/VTReport.h"
#include "gumps/GameWindowFactory.h"
#include "gumps/Gump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManagerState.h"
#include "gumps/GumpShell.h"
#include "gumps/GumpText.h"
#include "render/ArtLookup.h"
#include "world/Obj.h"

#include <algorithm>

namespace {

// Ids that OpenGump gives a branch of their own. Any other id ends as a container window or as a
// plain picture, depending on isContainer.
constexpr int TEXT_GUMP_ID = 7;
constexpr int STATUS_GUMP_ID = 8;
constexpr int PAPERDOLL_GUMP_ID = 10;
constexpr int SHOP_GUMP_ID = 48;
constexpr int STACK_GUMP_ID = 49;
constexpr int OPTIONS_GUMP_ID = 5000;
constexpr int RADAR_LARGE_GUMP_ID = 5010;
constexpr int RADAR_SMALL_GUMP_ID = 5011;
constexpr int ABILITY_BOOK_GUMP_ID = 11010;

// Walks the top-level list from the head, so the topmost match wins. Child gumps are not looked
// into.
CGump* FindTopLevel(bool (CGump::*kind)())
{
    for (CGump* g = CGumpManager::state().head; g; g = g->next)
        if ((g->*kind)())
            return g;
    return nullptr;
}

// An open single window comes up instead of a second one.
CGump* Raise(CGump* g)
{
    // The clamp comes last so that it judges the window where it stands after a restore.
    g->BringToFront(false);
    if (g->IsMinimized())
        g->Restore();
    g->ClampToScreen();
    return g;
}

// The game windows' factory makes the window when it has one of that id.
CGump* Unavailable(CObj* object, int gumpId, CGump* parent, bool isContainer)
{
    // The factory is asked first, and the message is written only when it returns null. OpenGump
    // passes that null on, so its callers must expect one.
    if (CGump* made = gamewindows::Factory().openWindow(object, gumpId, parent, isContainer))
        return made;
    VTReport::message("CGumpManager::OpenGump: no window of gump id %d is available in this client.\n",
                      gumpId);
    return nullptr;
}

// Where a new container window opens: cascading from the last one, each 16 pixels right of and
// below it, starting over at the edge the window would reach; or at the top right.
void ContainerPlace(int w, int h, int& x, int& y)
{
    // The step is added before use, so the first window of a session opens at 32, and 16 comes up
    // only after a wrap. Each axis wraps on its own: on a screen 640 wide with w = 200 the limit
    // is 624, so 416 steps to 432, 432 + 200 = 632 reaches it, and x goes back to 16 while y may
    // keep going down.
    const int screenW = CGumpManager::ScreenWidth(), screenH = CGumpManager::ScreenHeight();
    // Without the offset option the cascade counters stay as they are. A window 200 wide on a
    // screen 800 wide opens at x = 590, y = 10.
    if (!Options::state().OffsetGumps) {
        x = screenW - w - 10;
        y = 10;
        return;
    }
    GumpManagerState& s = CGumpManager::state();
    s.cascadeX += CGumpManager::CASCADE_STEP;
    s.cascadeY += CGumpManager::CASCADE_STEP;
    if (s.cascadeX + w >= screenW - CGumpManager::CASCADE_STEP)
        s.cascadeX = CGumpManager::CASCADE_START;
    if (s.cascadeY + h >= screenH - CGumpManager::CASCADE_STEP)
        s.cascadeY = CGumpManager::CASCADE_START;
    x = s.cascadeX;
    y = s.cascadeY;
}

// A plain window showing a gump art picture.
CGump* MakeArtGump(int gumpId, CGump* parent, CObj* object, int w, int h)
{
    // Stands flush with the right edge at the top of the screen. The gump is only built and
    // painted here; OpenGump still has to register it with AddGump.
    auto* g = new CGump(CGumpManager::ScreenWidth() - w, 0, parent, object, 1, w, h);
    g->artId = gumpId;
    if (render::Bitmap16* frame = g->MakeFrame(0, g->pitch, h))
        ArtToBitmap(gumpId, 0, 0, *frame);
    return g;
}

} // namespace

namespace gamewindows {

// The installed factory outlives the manager's start and shutdown: the windows install it once.
struct GameWindowFactoryState {
    ServiceSlot<GameWindowFactory, NullGameWindowFactory> factory;
};

GameWindowFactoryState& state()
{
    // Built on the first call, so SetFactory works even when it is called during static
    // initialisation in another source file.
    static GameWindowFactoryState s;
    return s;
}

void SetFactory(GameWindowFactory* factory)
{
    state().factory.install(factory);
}

GameWindowFactory& Factory()
{
    return state().factory.get();
}

} // namespace gamewindows

CGump* CGumpManager::OpenGump(CObj* object, int gumpId, CGump* parent, bool isContainer, bool wantStatus)
{
    // An object's window that is already open is raised before anything else is tried. The id
    // decides whether a paperdoll or a shop is searched for. Without an object this search is
    // skipped.
    if (object) {
        if (CGump* open = FindObjectGump(object, gumpId == PAPERDOLL_GUMP_ID, gumpId == SHOP_GUMP_ID,
                                         CGumpManager::state().head, wantStatus))
            return Raise(open);
    }
    // These kinds exist once whatever the object: options, text and ability book come up again if
    // open, while open top-level shops are deleted to make room for the new one. The shop branch
    // runs before the object check further down, so a shop request without an object also closes
    // them and then returns null.
    switch (gumpId) {
    case OPTIONS_GUMP_ID:
        if (CGump* open = FindTopLevel(&CGump::IsOptionsGump))
            return Raise(open);
        break;
    case TEXT_GUMP_ID:
        if (CGump* open = FindTopLevel(&CGump::IsTextGump))
            return Raise(open);
        break;
    case ABILITY_BOOK_GUMP_ID:
        if (CGump* open = FindTopLevel(&CGump::IsAbilityBook))
            return Raise(open);
        break;
    case SHOP_GUMP_ID: {
        ForEachGump(CGumpManager::state().head, GumpWalk::Down, [](CGump* g) {
            if (g->IsShopGump())
                delete g;
        });
        break;
    }
    default:
        break;
    }

    // The size serves three later uses: the options branch takes a width of 0 as missing art,
    // ContainerPlace needs it for the screen edge, and MakeArtGump makes its picture that big.
    int w = 0, h = 0;
    render::GumpArt::GetSize(gumpId, w, h);
    switch (gumpId) {
    case TEXT_GUMP_ID:
    case STATUS_GUMP_ID:
    case PAPERDOLL_GUMP_ID:
    case STACK_GUMP_ID:
    case RADAR_LARGE_GUMP_ID:
    case RADAR_SMALL_GUMP_ID:
    case ABILITY_BOOK_GUMP_ID:
        return Unavailable(object, gumpId, parent, isContainer);
    case SHOP_GUMP_ID:
        if (!object) {
            VTReport::warning("CGumpManager::OpenGump, case '48': Prevented client crash by not calling 'NEW "
                              "CShopGump(150, 5, pObj);' when pObj==NULL. Return value will also be NULL.\n");
            return nullptr;
        }
        return Unavailable(object, gumpId, parent, isContainer);
    // The options window needs both art 5000 and the one after it, 5001. If either has no width
    // the user gets a message box and the caller gets null.
    case OPTIONS_GUMP_ID: {
        int w1 = 0, h1 = 0;
        render::GumpArt::GetSize(OPTIONS_GUMP_ID + 1, w1, h1);
        if (w == 0 || w1 == 0) {
            Shell().ShowMessageBox("Missing ClientCfg GUMP art!", "Error", false);
            return nullptr;
        }
        return Unavailable(object, gumpId, parent, isContainer);
    }
    default:
        break;
    }
    // The place is worked out first because openContainer takes it as an argument. If the factory
    // declines, the same id is tried as an ordinary window before null is returned.
    if (isContainer) {
        int cx = 0, cy = 0;
        ContainerPlace(w, h, cx, cy);
        if (CGump* made = gamewindows::Factory().openContainer(object, gumpId, cx, cy, w, h, parent))
            return made;
        return Unavailable(object, gumpId, parent, isContainer);
    }
    CGump* made = MakeArtGump(gumpId, parent, object, w, h);
    AddGump(made, parent);
    return made;
}

// --- container tables ----------------------------------------------------------------------------

int GetContainerGumpId(int graphic)
{
    // Both ends of a range count: graphic 3645 lies in 3644 to 3647 and gives art 68. The ranges
    // do not overlap, so their order is free; if a new one did overlap, the earlier row would win.
    struct Range {
        int first, last, art;
    };
    static constexpr Range TABLE[] = {
        {2448, 2448, 65},   {2476, 2476, 65},   {2481, 2481, 65},   {2472, 2472, 75},   {2473, 2473, 68},
        {3644, 3647, 68},   {2474, 2474, 67},   {2475, 2475, 74},   {2480, 2480, 60},   {2482, 2482, 60},
        {3701, 3701, 60},   {3705, 3705, 60},   {2604, 2607, 81},   {2612, 2615, 81},   {2620, 2635, 81},
        {2608, 2611, 72},   {2616, 2619, 72},   {2636, 2637, 78},   {2640, 2641, 78},   {2638, 2639, 79},
        {2642, 2643, 79},   {2711, 2718, 77},   {3612, 3612, 2350}, {4013, 4013, 2350}, {3648, 3649, 66},
        {3650, 3651, 73},   {3702, 3702, 61},   {3703, 3704, 62},   {3707, 3707, 62},   {3711, 3711, 62},
        {3715, 3715, 62},   {4011, 4011, 62},   {4014, 4014, 62},   {4104, 4104, 62},   {5453, 5453, 62},
        {6464, 6464, 62},   {6870, 6871, 62},   {3706, 3706, 63},   {3708, 3708, 74},   {3709, 3709, 67},
        {3710, 3710, 68},   {3712, 3712, 75},   {4006, 4006, 2330}, {7774, 7774, 82},   {9755, 9755, 10851},
        {11000, 11000, 71}, {15973, 15973, 76}, {16019, 16019, 76}, {16046, 16046, 76}, {16057, 16057, 76},
    };
    for (const Range& r : TABLE)
        if (graphic >= r.first && graphic <= r.last)
            return r.art;
    // A graphic without a row, such as 5000, gets art 9, which has its own row in
    // ContainerAreaTable.
    return 9;
}

void ContainerAreaTable(int gumpArt, render::Rect& out)
{
    struct Area {
        int art;
        render::Rect rect;
    };
    // Edges are left, top, right, bottom in pixels of the art, so art 9 has an item area 104 wide
    // and 111 high. Each art number GetContainerGumpId can return has a row here; one added there
    // needs a row here too, or it gets the 200 by 200 default.
    static constexpr Area TABLE[] = {
        {7, {30, 30, 270, 170}},     {9, {20, 85, 124, 196}},   {60, {44, 65, 186, 159}},
        {61, {29, 34, 137, 128}},    {62, {33, 36, 142, 148}},  {63, {19, 47, 182, 123}},
        {64, {16, 38, 152, 125}},    {65, {35, 38, 145, 116}},  {66, {18, 105, 162, 178}},
        {73, {18, 105, 162, 178}},   {74, {18, 105, 162, 178}}, {67, {16, 51, 184, 124}},
        {75, {16, 51, 184, 124}},    {68, {20, 10, 170, 100}},  {71, {16, 10, 148, 138}},
        {72, {16, 10, 154, 94}},     {81, {16, 10, 154, 94}},   {76, {46, 74, 196, 184}},
        {77, {76, 12, 140, 68}},     {78, {24, 96, 196, 152}},  {79, {24, 96, 196, 152}},
        {82, {0, 0, 110, 62}},       {2330, {0, 0, 282, 230}},  {2350, {0, 0, 282, 210}},
        {10851, {60, 33, 460, 348}},
    };
    for (const Area& a : TABLE) {
        if (a.art == gumpArt) {
            out = a.rect;
            return;
        }
    }
    out = {0, 0, 200, 200};
}

// --- tooltip texts -------------------------------------------------------------------------------

std::u16string GetTooltipText(int number)
{
    if (number < 0)
        return {};
    struct ArtSection {
        int base;
        const char* name;
    };
    // The bases must stay in falling order. 5403 asks gt_5400 for string 3; only if that section
    // is too short does it go on to gt_5000 as string 403. With gt_5000 first, a long enough
    // section there would take the number instead.
    static constexpr ArtSection SECTIONS[] = {{5400, "gt_5400"}, {5000, "gt_5000"}, {4000, "gt_4000"},
                                              {2400, "gt_2400"}, {2310, "gt_2310"}, {2000, "gt_2000"},
                                              {1010, "gt_1010"}};
    for (const ArtSection& s : SECTIONS)
        if (number >= s.base && number - s.base < GumpSectionSize(s.name))
            return GumpSectionString(s.name, number - s.base);
    // This section starts at 0, so the number is the index itself. The test for negative numbers
    // at the top keeps it valid.
    if (number < GumpSectionSize("gt_0000"))
        return GumpSectionString("gt_0000", number);
    // The base is taken off here as well: 100012 is string 12 of the tooltips section.
    if (number >= 100000 && number - 100000 < GumpSectionSize("tooltips"))
        return GumpSectionString("tooltips", number - 100000);
    // From here on the number is itself the text id, with no base taken off. The lookup is quiet,
    // so an id without a text is not reported.
    if (number >= 500000)
        return GumpLocalizedText(static_cast<uint32_t>(number), true);
    return {};
}
