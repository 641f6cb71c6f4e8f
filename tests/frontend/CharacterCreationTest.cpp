// The character creation's windows without a server: the profession window's pages and presets,
// the skill filter, the appearance screen's checks and toggles, the starting-city map's mouse
// rules and descriptions, and the choice of the new character's slot.
#include "frontend/FrontEndFixture.h"

#include "frontend/CreationTestServices.h"

#include "app/AppPlatform.h"
#include "app/MainWindow.h"
#include "core/Random.h"
#include "datakit/CreationData.h"
#include "frontend/AverMapGump.h"
#include "frontend/CharCreationGump.h"
#include "frontend/CharacterCreation.h"
#include "frontend/ProfessionFile.h"
#include "frontend/ProfessionWindow.h"
#include "gumps/ButtonGump.h"
#include "gumps/HTMLBox.h"
#include "gumps/InputControlGump.h"
#include "gumps/ThumbGump.h"
#include "net/WorldMessages.h"
#include "render/HueManager.h"
#include "render/Pixel.h"
#include "platform/headless/HeadlessBackend.h"
#include "windows/SkillTable.h"

#include <map>
#include <optional>

namespace {

using P = datakit::DemoProfessions;

class CharacterCreation : public FrontEndFixture {
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        ProfessionGump::Reset();
        Creation::state().record = CharacterCreationRecord();
        Creation::SetServices(&creation);
        SeedRandom(7);
    }
    void TearDown() override
    {
        Creation::CloseCreationWindows();
        CGumpManager::DeletePending();
        Creation::SetServices(nullptr);
        ProfessionGump::Reset();
        FrontEndFixture::TearDown();
    }

    professiongump* Open()
    {
        professiongump* w = Creation::OpenProfessionWindow();
        CGumpManager::DeletePending();
        return w;
    }

    // The live profession buttons of the window, in order.
    static std::vector<ProfessionButton*> Buttons(professiongump* w)
    {
        std::vector<ProfessionButton*> out;
        for (ProfessionButton* b : w->buttons)
            if (!b->closing)
                out.push_back(b);
        return out;
    }

    static ProfessionButton* ButtonOf(professiongump* w, int value)
    {
        for (ProfessionButton* b : Buttons(w))
            if (b->record && b->record->value == value)
                return b;
        return nullptr;
    }

    static void Press(CGump* g)
    {
        g->OnLButtonDown(5, 5);
        g->OnLButtonUp(5, 5);
        CGumpManager::DeletePending();
    }

    // The skill list row of a skill number.
    static void ChooseSkill(professiongump* w, int field, int skill)
    {
        w->skillFields[field]->OnLButtonUp(1, 1);
        ProfessionChoiceGump* list = w->skillList;
        ASSERT_TRUE(list->visible);
        int row = -1;
        for (int i = 0; i < list->rows.count; ++i)
            if (list->rows.ids[i] == skill)
                row = i;
        ASSERT_GE(row, 0) << "skill " << skill << " not offered";
        list->rows.firstVisible = row;
        list->ChooseAt(list->rows.list.left + 2, list->rows.list.top + 1);
        EXPECT_FALSE(list->visible);
    }

    // Names the character and accepts the appearance in custom mode: the city map comes up over
    // the hidden appearance screen, the name field still holding the keys.
    static CAverMapGump* ToTheCityMap(CCharCreationGump* screen)
    {
        Creation::state().customMode = true;
        Click(screen->nameField);
        Type("Tamsin");
        screen->Accept();
        return Creation::state().cityMap;
    }

    TestCreationServices creation;
};

TEST_F(CharacterCreation, TheTopLevelHoldsTheTopLevelProfessionsAndAdvancedInTwoColumns)
{
    professiongump* w = Open();
    const auto buttons = Buttons(w);
    ASSERT_EQ(buttons.size(), 4u);
    const std::pair<int, int> places[] = {{135, 137}, {330, 137}, {135, 207}, {330, 207}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]->x, places[i].first) << i;
        EXPECT_EQ(buttons[i]->y, places[i].second) << i;
    }
    EXPECT_EQ(buttons[3]->record, nullptr);
    EXPECT_TRUE(w->description && w->description->Text() == u"Choose a profession for your character.");

    // Without a professions file only Advanced is left, at the first place.
    Creation::CloseCreationWindows();
    ProfessionGump::Reset();
    std::remove((install + "prof.txt").c_str());
    w = Open();
    ASSERT_EQ(Buttons(w).size(), 1u);
    EXPECT_EQ(Buttons(w)[0]->x, 135);
    EXPECT_EQ(Buttons(w)[0]->y, 137);
}

// The skill list's scroll bar runs over its whole height: the up arrow at its top, the down arrow
// 21 pixels above its bottom, the thumb between them.
TEST_F(CharacterCreation, TheSkillListsScrollBarSpansTheList)
{
    ProfessionChoiceGump* list = Open()->skillList;
    const int right = list->width - 20;
    EXPECT_EQ(std::make_pair(list->upArrow->x, list->upArrow->y), std::make_pair(right, 0));
    EXPECT_EQ(std::make_pair(list->downArrow->x, list->downArrow->y),
              std::make_pair(right, list->height - 21));
    EXPECT_EQ(std::make_pair(list->thumb->x, list->thumb->y), std::make_pair(right, 21));
    int children = 0;
    for (CGump* c = list->firstChild; c; c = c->next)
        children += c->IsThumb() ? 1 : 0;
    EXPECT_EQ(children, 1);
}

TEST_F(CharacterCreation, AConcreteProfessionCopiesItsPresetsAndGoesOnToTheAppearance)
{
    professiongump* w = Open();
    Press(ButtonOf(w, P::WARRIOR));
    EXPECT_FALSE(w->visible);
    ASSERT_NE(Creation::state().appearance, nullptr);
    EXPECT_TRUE(Creation::state().appearance->visible);
    const CharacterCreationRecord& r = Creation::state().record;
    EXPECT_EQ(r.profession, P::WARRIOR);
    EXPECT_EQ((std::array<int, 3>{r.strength, r.dexterity, r.intelligence}),
              (std::array<int, 3>{45, 25, 10}));
    EXPECT_EQ((std::array<int, 3>{r.skillIds[0], r.skillIds[1], r.skillIds[2]}),
              (std::array<int, 3>{40, 27, 17}));
    EXPECT_EQ((std::array<int, 3>{r.skillValues[0], r.skillValues[1], r.skillValues[2]}),
              (std::array<int, 3>{50, 30, 20}));
}

TEST_F(CharacterCreation, PresetsAreClampedAndAnUnknownSkillIsSentAs255)
{
    writeFile(install + "prof.txt",
              "Begin\nName odd\nDesc 9\nTopLevel true\nStat Str 5\nStat Dex 90\nStat Int 30\n"
              "Skill Juggling 70\nSkill Magery 20\nSkill Tactics 10\nEnd\n");
    professiongump* w = Open();
    Press(ButtonOf(w, 9));
    const CharacterCreationRecord& r = Creation::state().record;
    EXPECT_EQ((std::array<int, 3>{r.strength, r.dexterity, r.intelligence}),
              (std::array<int, 3>{10, 60, 30}));
    EXPECT_EQ((std::array<int, 3>{r.skillIds[0], r.skillIds[1], r.skillIds[2]}),
              (std::array<int, 3>{255, 25, 27}));
    EXPECT_EQ(r.skillValues[0], 50);
}

TEST_F(CharacterCreation, ACategoryShowsItsChildrenAndTheTitleGoesBackUp)
{
    professiongump* w = Open();
    Press(ButtonOf(w, P::CRAFTERS));
    // The press also tries to go on, with no skills chosen yet.
    EXPECT_EQ(BoxText(), "You must have three unique skills chosen!");
    CWaitingGump::Dismiss(FrontEnd::state().waitingBox);
    CGumpManager::DeletePending();
    EXPECT_TRUE(w->visible);
    auto buttons = Buttons(w);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->record->value, P::SMITH);
    EXPECT_EQ(buttons[1]->record->value, P::TINKER);

    w->listener.Notify(professiongump::UP);
    CGumpManager::DeletePending();
    EXPECT_EQ(Buttons(w).size(), 4u);
}

TEST_F(CharacterCreation, AChildMissingFromTheFileIsReportedAndTheRestSkipped)
{
    writeFile(install + "prof.txt",
              "Begin\nName cat\nDesc 3\nType Category\nTopLevel true\nChildren a ghost b\nEnd\n"
              "Begin\nName a\nDesc 6\nEnd\nBegin\nName b\nDesc 7\nEnd\n");
    professiongump* w = Open();
    Press(ButtonOf(w, 3));
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_NE(shell.boxes[0].find("Couldn't find Profession ghost"), std::string::npos);
    EXPECT_EQ(Buttons(w).size(), 1u);
}

TEST_F(CharacterCreation, LockedProfessionsNeedTheTestFeatures)
{
    writeFile(install + "prof.txt", "Begin\nName locked\nDesc 4\nTopLevel true\nEnd\n");
    professiongump* w = Open();
    Press(ButtonOf(w, 4));
    CGump* modal = CGumpManager::GetModal();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(Creation::state().appearance, nullptr);
    EXPECT_NE(ButtonOf(w, 4), nullptr);
}

TEST_F(CharacterCreation, TheAdvancedPageTakesThreeDifferentSkillsByHand)
{
    professiongump* w = Open();
    Press(Buttons(w).back());
    EXPECT_TRUE(Creation::state().customMode);
    EXPECT_TRUE(Buttons(w).empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(w->statSliders[i]->visible);
        EXPECT_TRUE(w->skillFields[i]->visible);
        EXPECT_EQ(w->skillFields[i]->GetText(), "Click here");
    }
    ChooseSkill(w, 0, 25);
    ChooseSkill(w, 1, 25);
    ChooseSkill(w, 2, 46);
    EXPECT_EQ(w->skillFields[0]->GetText(), "Magery");
    w->forwardArrow->callback(w);
    EXPECT_EQ(BoxText(), "You must have three unique skills chosen!");
    EXPECT_EQ(Creation::state().appearance, nullptr);
    CWaitingGump::Dismiss(FrontEnd::state().waitingBox);

    ChooseSkill(w, 1, 0);
    w->statSliders[0]->value = 30;
    w->statSliders[0]->group->Notify(1);
    w->forwardArrow->callback(w);
    ASSERT_NE(Creation::state().appearance, nullptr);
    const CharacterCreationRecord& r = Creation::state().record;
    EXPECT_EQ((std::array<int, 3>{r.skillIds[0], r.skillIds[1], r.skillIds[2]}),
              (std::array<int, 3>{25, 0, 46}));
    EXPECT_EQ((std::array<int, 3>{r.strength, r.dexterity, r.intelligence}),
              (std::array<int, 3>{30, 25, 25}));

    // The back arrow of the Advanced page returns to the list of professions.
    w->visible = true;
    w->backArrow->callback(w);
    CGumpManager::DeletePending();
    EXPECT_FALSE(Creation::state().customMode);
    EXPECT_EQ(Buttons(w).size(), 4u);
}

struct OfferCase {
    const char* skill;
    uint32_t mask;
    bool newer; // the character list's item-properties switch
    bool offered;
};

class SkillOffers : public CharacterCreation, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SkillOffers, FollowTheFeatureSwitches)
{
    const OfferCase& c = GetParam();
    const std::string kept = WorldMessages::state().skillNames[7].name;
    WorldMessages::state().skillNames[7].name = c.skill;
    ClientFeatureFlags::SetMask(c.mask);
    ClientFeatureFlags::state().itemProperties = c.newer;
    EXPECT_EQ(Creation::IsSkillOffered(7), c.offered);
    WorldMessages::state().skillNames[7].name = kept;
}

const OfferCase OFFERS[] = {
    {"Stealth", 0x10, true, false}, {"Remove Trap", 0x10, true, false}, {"Necromancy", 0x10, true, true},
    {"chivalry", 0x10, true, true}, {"Focus", 0x10, true, true},        {"Necromancy", 0, true, false},
    {"Focus", 0, true, true},       {"Focus", 0x10, false, false},      {"Chivalry", 0, false, false},
    {"Magery", 0, false, true},
};

INSTANTIATE_TEST_SUITE_P(Skills, SkillOffers, ::testing::ValuesIn(OFFERS));

TEST_F(CharacterCreation, CityDescriptionsAreTheBlocksAfterTheFirst)
{
    EXPECT_EQ(Creation::CityDescription(0), std::optional<std::u16string>(u"Northmoor lies by the road."));
    EXPECT_EQ(Creation::CityDescription(8),
              std::optional<std::u16string>(u"Brackwell lies by the road.\n\nIts market opens at dawn."));
    EXPECT_EQ(Creation::CityDescription(9), std::nullopt);
    EXPECT_EQ(Creation::CityDescription(-1), std::nullopt);
}

TEST_F(CharacterCreation, TheAppearanceChecksTheNameAndKeepsTheStylesOfItsSex)
{
    professiongump* w = Open();
    Press(ButtonOf(w, P::MAGE));
    CCharCreationGump* screen = Creation::state().appearance;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->hues[CCharCreationGump::SHIRT], 130);

    // Buns are reset to none on the way back to male and not restored.
    screen->ToggleSex();
    screen->hairField->value = 10;
    screen->OnControl(screen->hairField);
    EXPECT_EQ(screen->hairItem, 8262);
    screen->ToggleSex();
    EXPECT_EQ(screen->hairItem, 0);
    EXPECT_EQ(screen->hairIndex, 0);
    screen->ToggleSex();
    EXPECT_EQ(screen->hairItem, 0);

    EXPECT_EQ(CCharCreationGump::HairArt(8252, false), 1876);
    EXPECT_EQ(CCharCreationGump::HairArt(8252, true), 1842);
    EXPECT_EQ(CCharCreationGump::HairArt(8262, false), 1841);

    const std::pair<const char*, const char*> names[] = {{"A", "Your character name is too short."},
                                                         {"9lives", "Unacceptable name."}};
    for (const auto& [name, text] : names) {
        screen->nameField->SetText(name);
        screen->Accept();
        EXPECT_EQ(BoxText(), text);
        EXPECT_FALSE(screen->visible);
        CWaitingGump::Dismiss(FrontEnd::state().waitingBox);
        CGumpManager::DeletePending();
        EXPECT_TRUE(screen->visible);
    }
    EXPECT_EQ(Creation::state().cityMap, nullptr);
}

// The rows of a gump's bitmap where `now` differs from `before` (or, without `before`, where
// `now` has ink), within `area` (the whole bitmap without it): first and last, -1 when none.
std::pair<int, int> InkRows(const render::Bitmap16& now, const render::Bitmap16* before = nullptr,
                            std::optional<render::Rect> area = std::nullopt)
{
    const render::Rect r = area.value_or(render::Rect{0, 0, now.width, now.height});
    int first = -1, last = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (before ? now.at(x, y) != before->at(x, y) : now.at(x, y) != 0) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return {first, last};
}

// The one-line texts of the input fields stand on a baseline below the field's top margin: a
// label stands wholly above the field under it, and a 24-pixel style field shows its text whole.
TEST_F(CharacterCreation, StyleLabelsStandAboveTheirFieldsWhichShowTheirTextWhole)
{
    professiongump* w = Open();
    Press(ButtonOf(w, P::MAGE));
    CCharCreationGump* screen = Creation::state().appearance;
    ASSERT_NE(screen, nullptr);
    const std::pair<CInputControlGump*, CHighlightInputGump*> rows[] = {
        {screen->hairLabel, screen->hairField}, {screen->facialLabel, screen->facialField}};
    for (const auto& [label, field] : rows) {
        const auto [top, bottom] = InkRows(*label->frames[0].bitmap);
        EXPECT_GE(top, label->marginY) << label->GetText();
        // The field is drawn over the label: even the descenders of "Style" must end above it.
        EXPECT_LT(bottom, field->y - label->y) << label->GetText() << " runs under its field";

        const render::Bitmap16 withText = *field->frames[0].bitmap;
        const std::string text = field->GetText();
        ASSERT_FALSE(text.empty());
        field->SetText("");
        field->Redraw();
        const auto [textTop, textBottom] = InkRows(withText, field->frames[0].bitmap.get());
        EXPECT_GE(textTop, field->marginY) << text;
        // Cut at the clip's bottom edge, the text would reach its last row.
        EXPECT_LT(textBottom, field->height - field->marginY - 1) << text << " is cut at the bottom";
    }
}

// Each colour swatch of the right box is the size of a style field, 121 x 24: a new hue repaints
// exactly that rectangle and nothing beside or below it.
TEST_F(CharacterCreation, AColourSwatchIsAFieldSizedRectangleOfItsHue)
{
    professiongump* w = Open();
    Press(ButtonOf(w, P::MAGE));
    CCharCreationGump* screen = Creation::state().appearance;
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->sex, 0) << "the facial hair swatch is a male's";
    struct Swatch {
        CCharCreationGump::HueKind kind;
        int top;
    };
    const Swatch swatches[] = {{CCharCreationGump::SKIN, 154},
                               {CCharCreationGump::SHIRT, 199},
                               {CCharCreationGump::PANTS, 244},
                               {CCharCreationGump::HAIR_HUE, 289},
                               {CCharCreationGump::FACIAL_HUE, 334}};
    // The right box only: the figure, hued too, stands in the left half.
    const render::Rect rightBox{475, 125, 640, 440};
    for (const Swatch& s : swatches) {
        screen->hues[s.kind] = 10;
        screen->RefreshPreview();
        const render::Bitmap16 before = *screen->frames[0].bitmap;
        screen->hues[s.kind] = 200;
        screen->RefreshPreview();
        const render::Bitmap16& now = *screen->frames[0].bitmap;
        int left = -1, right = -1, top = -1, bottom = -1;
        for (int y = rightBox.top; y < rightBox.bottom; ++y)
            for (int x = rightBox.left; x < rightBox.right; ++x)
                if (now.at(x, y) != before.at(x, y)) {
                    left = left < 0 ? x : std::min(left, x);
                    right = std::max(right, x);
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        EXPECT_EQ(left, 490) << "kind " << s.kind;
        EXPECT_EQ(right - left + 1, 121) << "kind " << s.kind;
        EXPECT_EQ(top, s.top) << "kind " << s.kind;
        EXPECT_EQ(bottom - top + 1, 24) << "kind " << s.kind;
    }
}

// A swatch shows its hue's first colour in the layout of the display, as the figure beside it and
// the palette that picked the hue do: the hue table's 5-5-5 colour, converted on a 5-6-5 display.
TEST_F(CharacterCreation, AColourSwatchIsInTheDisplaysLayout)
{
    professiongump* w = Open();
    Press(ButtonOf(w, P::MAGE));
    CCharCreationGump* screen = Creation::state().appearance;
    ASSERT_NE(screen, nullptr);
    constexpr int HUE = 200;
    const render::Pixel colour = render::HueRow(HUE)[0];
    ASSERT_NE(colour, render::To565(colour)) << "a colour the conversion changes";
    const bool saved = Options::state().Use565;
    for (const bool use565 : {false, true}) {
        Options::state().Use565 = use565;
        screen->hues[CCharCreationGump::SHIRT] = HUE;
        screen->RefreshPreview();
        EXPECT_EQ(screen->frames[0].bitmap->at(490, 199), use565 ? render::To565(colour) : colour)
            << "Use565 " << use565;
    }
    Options::state().Use565 = saved;
}

// The statistic captions and values are painted only with the sliders; what they add must end
// above each statistic's slider rather than run under it.
TEST_F(CharacterCreation, StatisticCaptionsStandAboveTheirSliders)
{
    professiongump* w = Open();
    Press(Buttons(w).back());
    ASSERT_TRUE(w->slidersShown);
    const render::Bitmap16 withCaptions = *w->frames[0].bitmap;
    w->slidersShown = false;
    w->Paint();
    const render::Bitmap16& without = *w->frames[0].bitmap;
    for (int i = 0; i < 3; ++i) {
        const slidergump* slider = w->statSliders[i];
        const int sliderTop = slider->y - w->y;
        const auto [first, last] =
            InkRows(withCaptions, &without,
                    render::Rect{slider->x - w->x, sliderTop - 40, 320, sliderTop + slider->height});
        EXPECT_GE(first, 0) << "statistic " << i << " has no caption";
        EXPECT_LT(last, sliderTop) << "statistic " << i << "'s caption runs under its slider";
    }
}

// Enter and Escape act as the appearance screen's arrows as soon as it shows, before the name
// field was pressed, and again after the way back from the city map; the key goes to the focus
// gump, as the keyboard delivers it.
struct AppearanceKeyCase {
    const char* name;
    bool backFromMap;
    const char* key;
    const char* box;      // the box Enter opens on an empty name, "" for none
    bool professionShown; // Escape: the profession window again
};

class AppearanceKeys : public CharacterCreation, public ::testing::WithParamInterface<AppearanceKeyCase> {};

TEST_P(AppearanceKeys, ActAsTheArrows)
{
    const AppearanceKeyCase& c = GetParam();
    professiongump* w = Open();
    Press(ButtonOf(w, P::MAGE));
    CCharCreationGump* screen = Creation::state().appearance;
    ASSERT_NE(screen, nullptr);
    if (c.backFromMap) {
        CAverMapGump* map = ToTheCityMap(screen);
        ASSERT_NE(map, nullptr);
        // A press on one of the map's buttons (a corner button) takes the keys from the field.
        CGumpManager::CommitFocus();
        map->Back();
        CGumpManager::DeletePending();
        screen->nameField->SetText("");
    }
    ASSERT_TRUE(screen->visible);
    ASSERT_NE(CGumpManager::GetFocus(), nullptr);
    Type(c.key);
    CGumpManager::DeletePending();
    EXPECT_EQ(BoxText(), c.box);
    professiongump* profession = Creation::state().professionWindow;
    EXPECT_EQ(profession && profession->visible, c.professionShown);
    EXPECT_FALSE(screen->visible);
}

INSTANTIATE_TEST_SUITE_P(Keys, AppearanceKeys,
                         testing::Values(AppearanceKeyCase{"enter_on_showing", false, "\r",
                                                           "Your character name is too short.", false},
                                         AppearanceKeyCase{"escape_on_showing", false, "\x1b", "", true},
                                         AppearanceKeyCase{"enter_back_from_map", true, "\r",
                                                           "Your character name is too short.", false},
                                         AppearanceKeyCase{"escape_back_from_map", true, "\x1b", "", true}),
                         [](const testing::TestParamInfo<AppearanceKeyCase>& info) {
                             return info.param.name;
                         });

// The appearance screen takes its name field's keys, and a paste into it is a field's: it stops
// before the first line break, which would otherwise act as Enter and go on to the city map.
TEST_F(CharacterCreation, APasteIntoTheAppearanceStopsBeforeTheLineBreak)
{
    professiongump* w = Open();
    Press(ButtonOf(w, P::MAGE));
    CCharCreationGump* screen = Creation::state().appearance;
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(CGumpManager::GetFocus(), screen);
    platform::HeadlessBackend backend;
    AppPlatform::Set(&backend.window(), &backend.display(), &backend.shell());
    backend.setClipboardText(u"Bob\rx");
    PasteFromClipboard();
    AppPlatform::Clear();
    CGumpManager::DeletePending();
    EXPECT_EQ(BoxText(), "");
    EXPECT_TRUE(screen->visible);
    EXPECT_EQ(Creation::state().cityMap, nullptr);
}

// On the city map the hidden appearance screen's name field may still hold the keys: Escape there
// must not bring the profession window up over the map.
TEST_F(CharacterCreation, KeysOnTheCityMapDoNotReachTheHiddenAppearance)
{
    professiongump* w = Open();
    Press(ButtonOf(w, P::MAGE));
    CCharCreationGump* screen = Creation::state().appearance;
    CAverMapGump* map = ToTheCityMap(screen);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->visible);
    Type("\x1b\r");
    CGumpManager::DeletePending();
    EXPECT_EQ(Creation::state().cityMap, map);
    EXPECT_TRUE(map->visible);
    EXPECT_FALSE(screen->visible);
    professiongump* profession = Creation::state().professionWindow;
    EXPECT_FALSE(profession && profession->visible);
}

TEST_F(CharacterCreation, TheFirstFreeSlotFollowsTheSelectionsKeys)
{
    EXPECT_EQ(Creation::FirstFreeSlot(), std::optional<int>(0));
    SetCharacters({"Alda", "", "Cato"});
    FrontEnd::state().screens.openCharacterSelection();
    EXPECT_EQ(Creation::FirstFreeSlot(), std::optional<int>(1));
    SetCharacters({"A", "B", "C", "D", "E"});
    FrontEnd::state().selection->Refill();
    EXPECT_EQ(Creation::FirstFreeSlot(), std::nullopt);
}

class CityMap : public CharacterCreation {
protected:
    CAverMapGump* OpenMap(bool custom)
    {
        Creation::state().customMode = custom;
        auto* map = new CAverMapGump(nullptr, Creation::MAP_ART);
        Creation::state().cityMap = map;
        CGumpManager::AddGump(map, nullptr);
        return map;
    }
    static void ClickCity(CAverMapGump* map, int city)
    {
        map->OnLButtonDown(CAverMapGump::LABEL_X[city] + 2, CAverMapGump::LABEL_Y[city] + 1);
        map->OnLButtonUp(CAverMapGump::LABEL_X[city] + 2, CAverMapGump::LABEL_Y[city] + 1);
    }
};

TEST_F(CityMap, PresetProfessionsSeeFourCitiesTheCustomModeNine)
{
    CAverMapGump* map = OpenMap(false);
    for (int i = 0; i < CAverMapGump::CITIES; ++i)
        EXPECT_EQ(map->Shown(i), i >= 1 && i <= 4) << i;
    EXPECT_EQ(map->CityAt(CAverMapGump::LABEL_X[0] + 2, CAverMapGump::LABEL_Y[0]), -1);
    EXPECT_EQ(map->CityAt(CAverMapGump::LABEL_X[3] + 2, CAverMapGump::LABEL_Y[3]), 3);
    Creation::state().customMode = true;
    EXPECT_EQ(map->CityAt(CAverMapGump::LABEL_X[0] + 2, CAverMapGump::LABEL_Y[0]), 0);
}

TEST_F(CityMap, AClickSelectsAndDescribesALongPressDoesNotCreate)
{
    CAverMapGump* map = OpenMap(true);
    Creation::state().record.name = "Tamsin";
    EXPECT_EQ(map->selected, 2);
    ClickCity(map, 5);
    EXPECT_EQ(map->selected, 5);
    EXPECT_EQ(map->selectedName, "Saltreach");
    ASSERT_NE(map->description, nullptr);
    EXPECT_EQ(map->description->Text(), u"Saltreach lies by the road.");

    // Held past the double-click time: no creation at the release.
    clock += 1000;
    map->OnHoverTick();
    map->OnLButtonDown(CAverMapGump::LABEL_X[5] + 2, CAverMapGump::LABEL_Y[5] + 1);
    clock += 600;
    map->OnHoverTick();
    map->OnLButtonUp(0, 0);
    EXPECT_EQ(BoxText(), "");
    // A double click whose second press misses every city creates in the one selected before.
    clock += 1000;
    map->OnLButtonDown(CAverMapGump::LABEL_X[5] + 2, CAverMapGump::LABEL_Y[5] + 1);
    map->OnLButtonUp(0, 0);
    map->OnLButtonDown(600, 20);
    map->OnLButtonUp(600, 20);
    EXPECT_EQ(BoxText(), "Creating character... ");
    EXPECT_EQ(LoginState::state().slots[0].name, "Tamsin");
    EXPECT_EQ(Creation::state().record.startingLocation, 255);
}

} // namespace
