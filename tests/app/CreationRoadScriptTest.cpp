// The character creation as a player walks it: scripted pointer and key events through the whole
// client's main loop, from the main menu over the profession window (a preset profession, or the
// Advanced page with its skill lists and sliders), the appearance screen (name, sex, colours) and
// the starting-city map to the create-character message, which the test shard must read byte for
// byte, and into the world.
#include "ScriptedRoad.h"

#include "app/CApp.h"
#include "csocket/Socket.h"
#include "datakit/CreationData.h"
#include "frontend/AverMapGump.h"
#include "frontend/CharCreationGump.h"
#include "frontend/CharacterCreation.h"
#include "frontend/CharacterSelection.h"
#include "frontend/CreateCharacterMessage.h"
#include "frontend/FrontEnd.h"
#include "frontend/ProfessionWindow.h"
#include "frontend/SliderGump.h"
#include "gumps/GumpManager.h"
#include "render/FontManager.h"
#include "testshard/LoginScenario.h"
#include "windows/HueGumps.h"

#include <functional>
#include <memory>

namespace {

using scripted::Click;
using scripted::Middle;
using scripted::On;
using scripted::Shown;
using scripted::Step;

// A message as hexadecimal bytes, sixteen a line, so that a failure shows the field that differs.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%02X%c", bytes[i], i % 16 == 15 ? '\n' : ' ');
        out += b;
    }
    return out;
}

// A hue chosen as a player does: the colour panel opens its palette over the panel column, and a
// click on a cell takes the cell's hue and closes it. A panel takes the pointer where its frame
// art has a pixel, which the kit's art has over the whole panel.
std::string PickHue(CCharCreationGump* screen, int panel, int kind, int row, int column)
{
    auto* grid = dynamic_cast<CHueControl*>(screen->hueGrids[kind].get());
    if (!grid)
        return "";
    const int x = grid->marginX + column * grid->cellWidth + grid->cellWidth / 2;
    const int y = grid->marginY + row * grid->cellHeight + grid->cellHeight / 2;
    return Click(Middle(screen->panels[panel])) + Click(On(grid, x, y));
}

// Every colour of the screen chosen; the sex's own panels only (a female has no facial hair and a
// skirt panel in place of the pants').
std::string PickAllHues(CCharCreationGump* screen, bool female)
{
    using G = CCharCreationGump;
    std::string s = PickHue(screen, G::SKIN_PANEL, G::SKIN, 2, 3) +
                    PickHue(screen, G::HAIR_PANEL, G::HAIR_HUE, 4, 1) +
                    PickHue(screen, G::SHIRT_PANEL, G::SHIRT, 9, 7) +
                    PickHue(screen, female ? G::SKIRT_PANEL : G::PANTS_PANEL, G::PANTS, 6, 2);
    if (!female)
        s += PickHue(screen, G::FACIAL_PANEL, G::FACIAL_HUE, 1, 5);
    return s;
}

// The hues those cells hold, as sent (the entry + 1): skin 1001 + row + 8 x column; hair 1101 +
// row + 8 x column; the general palette's row starts run f + 200, f + 400, f + 800, f + 101 with f
// growing every fourth row, and its columns step by 5.
constexpr uint16_t SKIN_SENT = 1001 + 2 + 24 + 1;
constexpr uint16_t HAIR_SENT = 1101 + 4 + 8 + 1;
constexpr uint16_t FACIAL_SENT = 1101 + 1 + 40 + 1;
constexpr uint16_t SHIRT_SENT = (3 + 400) + 35 + 1; // row 9: f 3, second of four
constexpr uint16_t PANTS_SENT = (2 + 800) + 10 + 1; // row 6: f 2, third of four

// The Advanced page's skill list: a row in view, held until the list's next hover tick, which
// chooses it.
std::string ChooseSkillRow(ProfessionChoiceGump* list, int row)
{
    int lineHeight = 0;
    render::FontManager::CalcInfo(list->font, "Aq", nullptr, &lineHeight, nullptr);
    const int y = list->rows.list.top + (row - list->rows.firstVisible) * lineHeight + lineHeight / 2;
    return Click(On(list, list->rows.list.left + 20, y), 3);
}

// The list's down arrow, at the foot of its scroll bar.
std::string ScrollSkillsDown(ProfessionChoiceGump* list)
{
    return Click(On(list, list->scrollX + 4, list->scrollBottom + 4));
}

// A slider's thumb dragged to the first place that reads `value` (the reading runs over the
// 96-pixel track less the thumb): pressed and moved in one step, released in the next once the
// thumb has followed the pointer, which it does at the next mouse update after a frame.
struct SliderDrag {
    std::function<slidergump*()> slider;
    int value;
    int place = 0;

    std::string Press()
    {
        slidergump* s = slider();
        const int track = slidergump::TRACK - s->thumbWidth;
        const int span = s->maximum - s->minimum;
        place = ((value - s->minimum) * track + span - 1) / span;
        const scripted::ScreenPoint from = On(s->thumb, 2, s->thumb->height / 2);
        const scripted::ScreenPoint to = On(s, place + 2, s->thumb->y + s->thumb->height / 2);
        return "move " + scripted::At(from) + "\nwait 2\nbutton left down " + scripted::At(from) +
               "\nwait 2\nmove " + scripted::At(to) + "\n";
    }
    bool Followed() const { return slider()->thumb->x == place; }
    std::string Release() const
    {
        slidergump* s = slider();
        return "button left up " + scripted::At(On(s, place + 2, s->thumb->y + s->thumb->height / 2)) +
               "\nwait 2\n";
    }
};

// The appearance screen's OK arrow, at its place on the screen.
scripted::ScreenPoint AppearanceOk(CCharCreationGump* screen)
{
    return On(screen, 615, 450);
}

class CreationRoadScript : public scripted::ScriptedClient {
protected:
    std::vector<uint8_t> Created() const
    {
        for (const auto& m : scenario->Messages())
            if (m.connection == 'G' && !m.message.empty() && m.message[0] == 0x00)
                return m.message;
        return {};
    }

    // The shard's feature flags without the one-character switch, which hides New on a selection
    // that has a character.
    void Serve(std::vector<std::string> characters, const std::string& charactersFile = "")
    {
        testshard::LoginScenarioOptions options;
        options.characters = std::move(characters);
        options.charactersFile = charactersFile;
        options.featureFlags = 0x08;
        scenario = std::make_unique<testshard::LoginScenario>(options);
        ASSERT_TRUE(scenario->Start()) << scenario->LastError();
        PointAt(scenario->LoginPort());
    }

    // The world entered and the creation's windows gone (they go at the next safe point, and one
    // left in the gump list would outlive the run): the run's last look at the client, then the
    // window closed.
    Step EnterWorld()
    {
        return {"world",
                [] {
                    for (CGump* g = CGumpManager::Head(); g; g = g->next)
                        if (g->closing)
                            return false;
                    return CApp::InWorld();
                },
                [this] {
                    mapMask = CApp::MapFileMask();
                    return std::string("wait 4\nclose\n");
                }};
    }

    // The login counter the creation sends: the one stored when the appearance screen came, plus 1.
    std::string Appearance(const std::string& name, bool female)
    {
        counter = uint32_t(Options::state().ClientLogin) + 1;
        CCharCreationGump* screen = Creation::state().appearance;
        return (female ? Click(Middle(screen->maleButton)) : std::string()) +
               Click(Middle(screen->nameField)) + scripted::Type(name) + PickAllHues(screen, female);
    }

    std::unique_ptr<testshard::LoginScenario> scenario;
    uint32_t mapMask = 0, counter = 0;
    // The skill rows the Advanced road chose, by id.
    int skillIds[3] = {-1, -1, -1};
};

TEST_F(CreationRoadScript, APresetProfessionGoesFromTheAppearanceStraightToTheShard)
{
    // An account without characters goes straight to the creation; the shard keeps the account's
    // characters in a file.
    const std::string kept = user + "/characters.txt";
    ASSERT_NO_FATAL_FAILURE(Serve({}, kept));
    std::vector<Step> steps = scripted::LogInSteps();
    int city = -1;
    steps.push_back(
        {"profession window", [] { return Shown(Creation::state().professionWindow); },
         [] { return "wait 2\n" + Click(Middle(Creation::state().professionWindow->buttons.front())); }});
    steps.push_back(
        {"appearance", [] { return Shown(Creation::state().appearance); },
         [this] { return Appearance("Ysolde", true) + Click(AppearanceOk(Creation::state().appearance)); }});
    steps.push_back(EnterWorld());

    // The map is made but never shown, since a preset profession starts in a city drawn at random.
    bool mapShown = false;
    const auto road = Play(steps, [&] {
        if (CAverMapGump* map = Creation::state().cityMap) {
            city = map->selected;
            mapShown = mapShown || map->visible;
        }
    });
    scenario->Stop();
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " after\n"
                                  << road->played << scenario->LastError();

    CreateCharacterFields f;
    f.name = "Ysolde";
    f.profession = datakit::DemoProfessions::WARRIOR; // the first button
    f.loginCounter = counter;
    f.mapFilesMask = mapMask;
    f.sexAndStats = {1, 45, 25, 10};
    f.skills = {40, 50, 27, 30, 17, 20};
    f.skin = SKIN_SENT;
    f.hairStyle = 8251;
    f.hair = HAIR_SENT;
    f.beard = 1101 + 1; // the facial hair palette's first cell, which a female cannot change
    f.shirt = SHIRT_SENT;
    f.pants = PANTS_SENT;
    ASSERT_GE(city, 0);
    EXPECT_FALSE(mapShown);
    f.location = city < 2 ? uint8_t(city) : 255; // the shard offers two starting places
    f.slot = 0;
    f.localAddress = GetLocalAddress();
    EXPECT_EQ(Hex(Created()), Hex(CreateCharacterBytes(f)));
    EXPECT_EQ(scenario->WorldEntries(), 1);
    // The new character is the account's from now on, for the next login and the next run.
    EXPECT_EQ(scenario->Characters(), std::vector<std::string>{"Ysolde"});
    testshard::LoginScenarioOptions nextRun;
    nextRun.charactersFile = kept;
    EXPECT_EQ(testshard::LoginScenario(nextRun).Characters(), std::vector<std::string>{"Ysolde"});
}

TEST_F(CreationRoadScript, TheAdvancedRoadSendsTheSkillsAndStatisticsSetByHand)
{
    // Slot 1 is the selection's only free place below the others.
    ASSERT_NO_FATAL_FAILURE(Serve({"Alda", "", "Bren"}));
    std::vector<Step> steps = scripted::LogInSteps();
    auto window = [] { return Creation::state().professionWindow; };
    auto advancedPage = [window] {
        return Shown(window()) && window()->buttons.empty() && Shown(window()->skillFields[0]);
    };
    steps.push_back({"selection", scripted::SelectionReady,
                     [] { return Click(Middle(FrontEnd::state().selection->newButton)); }});
    steps.push_back({"profession window", [window] { return Shown(window()) && !window()->buttons.empty(); },
                     // Advanced is the last button.
                     [window] { return "wait 2\n" + Click(Middle(window()->buttons.back())); }});
    // Each skill field opens the list; the third skill comes from the list scrolled one row down.
    for (int k = 0; k < 3; ++k) {
        steps.push_back({"skill field " + std::to_string(k + 1),
                         [advancedPage, window] { return advancedPage() && !window()->skillList->visible; },
                         [window, k] { return Click(Middle(window()->skillFields[k])); }});
        if (k == 2)
            steps.push_back({"skill list scroll", [window] { return Shown(window()->skillList); },
                             [window] { return ScrollSkillsDown(window()->skillList); }});
        steps.push_back({"skill list " + std::to_string(k + 1),
                         [window, k] {
                             ProfessionChoiceGump* list = window()->skillList;
                             return Shown(list) && (k < 2 || list->rows.firstVisible > 0);
                         },
                         [this, window, k] {
                             ProfessionChoiceGump* list = window()->skillList;
                             const int row = list->rows.firstVisible + 2 * k;
                             skillIds[k] = list->rows.ids[row];
                             return ChooseSkillRow(list, row);
                         }});
    }
    // From 60, 10, 10 and 50, 50, 0: strength to 30 and the third skill to 30.
    auto strength =
        std::make_shared<SliderDrag>(SliderDrag{[window] { return window()->statSliders[0]; }, 30});
    auto thirdSkill =
        std::make_shared<SliderDrag>(SliderDrag{[window] { return window()->skillSliders[2]; }, 30});
    for (const auto& drag : {strength, thirdSkill}) {
        steps.push_back({"slider press",
                         [advancedPage, window] { return advancedPage() && !window()->skillList->visible; },
                         [drag] { return drag->Press(); }});
        steps.push_back(
            {"slider release", [drag] { return drag->Followed(); }, [drag] { return drag->Release(); }});
    }
    steps.push_back(
        {"forward arrow", advancedPage, [window] { return Click(Middle(window()->forwardArrow)); }});
    steps.push_back(
        {"appearance", [] { return Shown(Creation::state().appearance); },
         [this] { return Appearance("Corvin", false) + Click(AppearanceOk(Creation::state().appearance)); }});
    steps.push_back({"city map", [] { return Shown(Creation::state().cityMap); },
                     [] {
                         CAverMapGump* map = Creation::state().cityMap;
                         return Click(On(map, CAverMapGump::LABEL_X[1] + 4, CAverMapGump::LABEL_Y[1])) +
                                Click(Middle(map->okArrow));
                     }});
    steps.push_back(EnterWorld());

    const auto road = Play(steps);
    scenario->Stop();
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " after\n"
                                  << road->played << scenario->LastError();

    CreateCharacterFields f;
    f.name = "Corvin";
    f.profession = 0; // no preset profession
    f.loginCounter = counter;
    f.mapFilesMask = mapMask;
    f.sexAndStats = {0, 30, 25, 25};
    ASSERT_NE(skillIds[0], skillIds[1]);
    ASSERT_NE(skillIds[1], skillIds[2]);
    ASSERT_NE(skillIds[0], skillIds[2]);
    f.skills = {uint8_t(skillIds[0]), 35, uint8_t(skillIds[1]), 35, uint8_t(skillIds[2]), 30};
    f.skin = SKIN_SENT;
    f.hairStyle = 8251;
    f.hair = HAIR_SENT;
    f.beard = FACIAL_SENT;
    f.shirt = SHIRT_SENT;
    f.pants = PANTS_SENT;
    f.location = 1;
    f.slot = 1;
    f.localAddress = GetLocalAddress();
    EXPECT_EQ(Hex(Created()), Hex(CreateCharacterBytes(f)));
    EXPECT_EQ(scenario->WorldEntries(), 1);
}

} // namespace
