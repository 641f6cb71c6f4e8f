/*
 * Lets the player pick a starting city on a painted map, then sends the create-character message.
 * Paint redraws the gump's bitmap after a change and Draw only copies it out. A press goes through
 * CityAt to Select, which moves the highlight and swaps the description; a quick second press,
 * like the OK arrow, ends in CreateCharacter. That method reads the appearance screen through
 * Creation::state(), so the screen must still exist for its choices to reach the record.
 */
#include "frontend/AverMapGump.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "csocket/Socket.h"
#include "frontend/CharCreationGump.h"
#include "frontend/CharacterCreation.h"
#include "frontend/FrontEnd.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/HTMLBox.h"
#include "net/LoginBuilders.h"
#include "net/LoginState.h"
#include "net/PacketBuffer.h"
#include "platform/Clock.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"

#include <cstdio>

using render::FontManager;

namespace aver_map {

constexpr int BANNER_ART = 5536;
constexpr int MARKER_3_X = 395, MARKER_3_Y = 160;
constexpr int CITY_NAME_MAX = 63;
// The cities of the world, by map index; the server's starting locations name them when it sends
// them.
constexpr const char* CITY_NAMES[CAverMapGump::CITIES] = {
    "Northmoor", "Veldt", "Ashford", "Corwen", "Lowmere", "Saltreach", "Greyfold", "Tarn", "Brackwell"};

// Gives the current map, or null when there is none or the gump is another window; a null gump
// stands for the current map. The button actions therefore do nothing once Back has cleared
// cityMap.
CAverMapGump* Map(CGump* gump)
{
    CAverMapGump* m = Creation::state().cityMap;
    return m && (!gump || gump == m) ? m : nullptr;
}

void CreateAction(CGump* window)
{
    if (CAverMapGump* m = Map(window))
        m->CreateCharacter();
}

void BackAction(CGump* window)
{
    if (CAverMapGump* m = Map(window))
        m->Back();
}

} // namespace aver_map

namespace am = aver_map;

CAverMapGump::CAverMapGump(CGump*, int art)
{
    name = "map gump";
    artId = art;
    width = 640;
    height = 480;
    pitch = 640;
    MakeFrame(0, 640, 480);
    okArrow = FrontEnd::AddScreenButton(this, 610, 445, 5540, 5541, 5542, am::CreateAction, GUMP_NO_TOOLTIP);
    backArrow = FrontEnd::AddScreenButton(this, 586, 445, 5537, 5538, 5539, am::BackAction, GUMP_NO_TOOLTIP);
    selectedName = CityName(selected);
    LoadDescription();
    Paint();
}

// Clears the shared pointer only if it still names this map, since a newer map may have taken its
// place after Back.
CAverMapGump::~CAverMapGump()
{
    Creation::State& s = Creation::state();
    if (s.cityMap == this)
        s.cityMap = nullptr;
}

// Takes the server's text up to the first colon, so "Corwen:inn" gives "Corwen"; without a colon
// the whole text is kept. An empty result falls back to the built-in name, and an index outside
// 0-8 gives an empty string.
std::string CAverMapGump::CityName(int city)
{
    if (city < 0 || city >= CITIES)
        return std::string();
    const auto& cities = LoginState::state().cities;
    if ((size_t)city < cities.size()) {
        const std::string& text = cities[(size_t)city].text;
        const size_t colon = text.find(':');
        const std::string name = text.substr(0, colon);
        if (!name.empty())
            return name.substr(0, am::CITY_NAME_MAX);
    }
    return am::CITY_NAMES[city];
}

// Paint and CityAt both ask here, so a city that is not drawn cannot be clicked.
bool CAverMapGump::Shown(int city) const
{
    if (city < 0 || city >= CITIES)
        return false;
    return Creation::state().customMode || (city >= 1 && city <= 4);
}

void CAverMapGump::Paint()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    ClearBitmap(*bitmap);
    ArtToBitmap(artId, 57, 49, *bitmap);
    ArtToBitmap(am::BANNER_ART, 0, 4, *bitmap);
    const render::Rect clip{0, 0, 640, 480};
    for (int i = 0; i < CITIES; ++i) {
        if (!Shown(i))
            continue;
        const int mx = i == 3 ? am::MARKER_3_X : LABEL_X[i];
        const int my = i == 3 ? am::MARKER_3_Y : LABEL_Y[i];
        ArtToBitmap(i == highlighted ? HIGHLIGHT_MARKER_ART : MARKER_ART, mx, my, *bitmap);
        const int hue = i == highlighted ? HIGHLIGHT_HUE : i == hover ? HOVER_HUE : NAME_HUE;
        FontManager::DrawStringBufEllips(LABEL_X[i], LABEL_Y[i], FONT, hue, CityName(i).c_str(),
                                         bitmap->pixels.data(), bitmap->width, clip);
    }
}

// The box reaches one text height above and below LABEL_Y, edges included: for city 2 at y 203 and
// a height of 14, rows 189 to 217 count. Where boxes overlap, the lower index wins.
int CAverMapGump::CityAt(int px, int py) const
{
    for (int i = 0; i < CITIES; ++i) {
        if (!Shown(i))
            continue;
        int w = 0, h = 0, ascent = 0;
        FontManager::CalcInfo(FONT, CityName(i).c_str(), &w, &h, &ascent);
        if (px >= LABEL_X[i] && px <= LABEL_X[i] + w && py >= LABEL_Y[i] - h && py <= LABEL_Y[i] + h)
            return i;
    }
    return -1;
}

// A miss (-1) or the city already chosen changes nothing, which spares rebuilding the description.
// The caller must Paint to show the new highlight.
void CAverMapGump::Select(int city)
{
    if (city < 0 || city == selected)
        return;
    selectedName = CityName(city);
    highlighted = selected = city;
    LoadDescription();
}

void CAverMapGump::LoadDescription()
{
    if (selected < 0)
        return;
    const std::optional<std::u16string> text = Creation::CityDescription(selected);
    if (!text)
        return;
    if (description)
        CGumpManager::DeleteLater(description);
    description = new HTMLBox(this, 0, 0x2002, 0, true);
    description->SetText(*text, 1);
    description->SetRect(452, 60, 173, 367);
}

// Returns to the appearance screen, which was only hidden and still holds its choices. cityMap
// must be cleared, because CCharCreationGump::Accept makes no new map while it is set.
void CAverMapGump::Back()
{
    Creation::State& s = Creation::state();
    if (CCharCreationGump* screen = s.appearance) {
        screen->visible = true;
        screen->TakeKeys();
    }
    visible = false;
    s.cityMap = nullptr;
    CGumpManager::DeleteLater(this);
}

// Finds the slot first, so that with none free the record and the settings stay untouched. Name,
// slot and login counter are saved before the message is built.
bool CAverMapGump::CreateCharacter()
{
    Creation::State& s = Creation::state();
    CharacterCreationRecord& r = s.record;
    const std::optional<int> slot = Creation::FirstFreeSlot();
    if (!slot) {
        VTReport::error("Every character slot is taken: no character is created.\n");
        FrontEnd::OpenMessageBox("You already have 5 characters.", nullptr, false);
        return false;
    }
    // Hues on the screen count from 0 and those in the record from 1, so hue 0 is stored as 1. A
    // female gets facial style 0, even if a style was picked before the switch. With no screen the
    // record keeps its earlier values.
    if (CCharCreationGump* screen = s.appearance) {
        using K = CCharCreationGump;
        r.sex = screen->sex;
        r.skinHue = uint16_t(screen->hues[K::SKIN] + 1);
        r.hairStyle = screen->hairItem;
        r.hairHue = uint16_t(screen->hues[K::HAIR_HUE] + 1);
        r.facialStyle = screen->sex == 0 ? screen->facialItem : 0;
        r.facialHue = uint16_t(screen->hues[K::FACIAL_HUE] + 1);
        r.shirtHue = uint16_t(screen->hues[K::SHIRT] + 1);
        r.pantsHue = uint16_t(screen->hues[K::PANTS] + 1);
    }
    const int city = selected < 0 ? 0 : selected;
    const auto& cities = LoginState::state().cities;
    // The message carries the server's own index. With 5 locations received, city 2 gives
    // cities[2].index, while city 7 gives 255, as does an empty list.
    r.startingLocation = cities.empty()                 ? 255
                         : (size_t)city < cities.size() ? cities[(size_t)city].index
                                                        : 255;
    r.slot = *slot;

    LoginConfig::State& config = LoginConfig::state();
    config.CurrentCharSlot = r.slot;
    SetColorOption("%SpeechHue", 90);
    SetColorOption("%EmoteHue", 549);
    LoginState::state().slots[r.slot].name = r.name;
    config.CharacterName = r.name;
    saveConfigDirective(CFG_PlayerName, r.name.c_str());
    char number[16];
    std::snprintf(number, sizeof number, "%d", r.slot);
    saveConfigDirective(CFG_DefaultChar, number);

    FrontEnd::OpenWaitingBox("Creating character... ", this, false);
    render::UnicodeSetStyle(0);

    Options::State& o = Options::state();
    // Unsigned arithmetic lets the counter wrap instead of overflowing a signed value.
    const uint32_t counter = (uint32_t)o.ClientLogin + 1;
    o.ClientLogin = (int32_t)counter;
    std::snprintf(number, sizeof number, "%u", counter);
    saveMainConfigDirective(CFG_ClientLogin, number);
    const ClientBlock block =
        MakeClientBlock(LoginState::Services().mapFilesMask(), counter, (uint8_t)r.profession);

    CreateCharacterValues v;
    v.sex = r.sex;
    v.strength = r.strength;
    v.dexterity = r.dexterity;
    v.intelligence = r.intelligence;
    v.skinHue = r.skinHue;
    v.hairStyle = r.hairStyle;
    v.hairHue = r.hairHue;
    v.facialStyle = r.facialStyle;
    v.facialHue = r.facialHue;
    for (int k = 0; k < 3; ++k) {
        v.skillIds[k] = r.skillIds[k];
        v.skillValues[k] = r.skillValues[k];
    }
    v.serverIndex = (uint8_t)LoginState::state().selectedServerId;
    v.startingLocation = r.startingLocation;
    v.slot = (uint32_t)r.slot;
    v.localAddress = GetLocalAddress();
    v.shirtHue = r.shirtHue;
    v.pantsHue = r.pantsHue;
    PacketBuffer buffer(104);
    BuildCreateCharacter(buffer, r.name, block, v);
    SendPacket(buffer);
    return true;
}

void CAverMapGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

// Accepts points beyond the 640 x 480 frame too: x up to 839 and y up to 629.
bool CAverMapGump::HitTest(int px, int py)
{
    return px >= 0 && px < width + 200 && py >= 0 && py < height + 150;
}

void CAverMapGump::OnMouseOver(int px, int py)
{
    Shell().SetPointerCursor(0);
    hover = CityAt(px, py);
    Paint();
}

// Drives clickState: 0 is idle, 1 is a first press being timed, 2 is a second press made before
// that time ran out, which creates the character on release.
void CAverMapGump::OnLButtonDown(int px, int py)
{
    Select(CityAt(px, py));
    Paint();
    pressX = px;
    pressY = py;
    buttonDown = true;
    hoverTicks = 1;
    BringToFront(false);
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        pressTime = GetTime();
    }
}

// A first press that outlives the double-click time resets the state, and becomes a long press if
// the button is still down. State 2 is not timed, so a held second press still counts.
void CAverMapGump::OnHoverTick()
{
    if (clickState == 1 && GetTime() - pressTime > Shell().DoubleClickTime()) {
        clickState = 0;
        if (buttonDown)
            longPress = true;
    }
    if (!buttonDown)
        return;
    const int was = hoverTicks++;
    if (was == 1) {
        hoverTicks = 0;
        const int city = CityAt(pressX, pressY);
        if (city >= 0 && city != selected) {
            Select(city);
            Paint();
        }
    }
}

// A short first release leaves clickState at 1, which is what lets the next press count as the
// second.
void CAverMapGump::OnLButtonUp(int, int)
{
    buttonDown = false;
    if (longPress) {
        longPress = false;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        CGumpManager::ReleaseCaptureOf(this);
        CreateCharacter();
        return;
    }
    CGumpManager::ReleaseCaptureOf(this);
}
