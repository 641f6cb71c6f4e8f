// The front-end screens drawn from the data kit's art and compared pixel for pixel with their
// golden images: the main menu with the account login, the server list with ping figures, the
// character selection, and its play and delete dialogs; the character creation; the options tabs.
#include "frontend/FrontEndFixture.h"
#include "render/Contrast.h"
#include "render/GoldenImage.h"

#include "config/PlayerFiles.h"
#include "core/Random.h"
#include "frontend/AverMapGump.h"
#include "frontend/CharCreationGump.h"
#include "frontend/CharacterCreation.h"
#include "frontend/OptionsGump.h"
#include "frontend/ProfessionFile.h"
#include "frontend/ProfessionWindow.h"
#include "gumps/InputControlGump.h"
#include "render/FontManager.h"
#include "windows/SkillTable.h"

#include <algorithm>
#include <vector>

namespace {

class FrontEndGolden : public FrontEndFixture {
protected:
    void SetUp() override
    {
        FrontEndFixture::SetUp();
        SeedRandom(4242);
    }

    ::testing::AssertionResult Matches(const char* name)
    {
        CGumpManager::DeletePending();
        return rendertest::PresentedFrameMatches(
            shell, [&] { drawFrame(); }, name, "frontend/golden");
    }

    void ServersWithPings()
    {
        SetServers({Server(1, "Loopback", 12, 0), Server(2, "Faraway", 80, 9), Server(3, "Quiet", 40, 4)});
        ShardPinger::Start(false);
        for (int i = 0; i < 3; ++i)
            ShardPinger::AddServer(0x7F000001);
        std::lock_guard<std::mutex> hold(ShardPinger::state().lock);
        const uint32_t sent[3] = {4, 4, 4}, replies[3] = {4, 3, 0}, means[3] = {2, 180, 0};
        for (int i = 0; i < 3; ++i) {
            ShardPinger::state().servers[i].probesSent = sent[i];
            ShardPinger::state().servers[i].replies = replies[i];
            ShardPinger::state().servers[i].mean = means[i];
        }
    }
};

TEST_F(FrontEndGolden, MainMenuWithTheAccountLogin)
{
    LoginConfig::state().AccountName = "demo";
    FrontEnd::RebuildMainMenu();
    Type("demo");
    EXPECT_TRUE(Matches("main_menu_555"));
}

// The notice under the login panel is drawn by the books' dark-inked font in a text hue: both
// the font's width and the hue's dark shades decide whether it can be read at all.
TEST_F(FrontEndGolden, TheLegalNoticeIsWholeAndStandsOutFromItsGround)
{
    FrontEnd::RebuildMainMenu();
    CGumpManager::DeletePending();
    const std::vector<uint16_t> frame = rendertest::PresentedFrame(shell, [&] { drawFrame(); });
    ASSERT_EQ(frame.size(), size_t(shell.width) * shell.height);
    CInputControlGump* notice = nullptr;
    for (CGump* g = FrontEnd::state().acctLogin->firstChild; g; g = g->next)
        if (auto* label = dynamic_cast<CInputControlGump*>(g);
            label && label->GetText().starts_with("Veltora Online (c)"))
            notice = label;
    ASSERT_NE(notice, nullptr);
    const std::string& text = notice->GetText();
    EXPECT_LE(render::FontManager::GetStringWidthN(notice->font, int(text.size()), text.c_str()),
              notice->width - 2 * notice->marginX)
        << "the notice is cut";

    int left = notice->x, top = notice->y;
    for (CGump* p = notice->parent; p; p = p->parent) {
        left += p->x;
        top += p->y;
    }
    const render::Bitmap16& drawn = *notice->frames[0].bitmap;
    const auto onScreen = [&](int x, int y) { return frame[size_t(top + y) * shell.width + left + x]; };
    const int rows = std::min<int>(drawn.height, shell.height - top);
    std::vector<uint16_t> ink;
    int inkTop = rows, inkBottom = -1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < drawn.width; ++x)
            if (drawn.at(x, y)) {
                ink.push_back(onScreen(x, y));
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    ASSERT_GT(ink.size(), 200u);
    // The ground: the two commonest colours beside the letters, in the rows the letters take.
    std::vector<uint16_t> beside;
    for (int y = inkTop; y <= inkBottom; ++y)
        for (int x = 0; x < drawn.width; ++x)
            if (!drawn.at(x, y))
                beside.push_back(onScreen(x, y));
    for (uint16_t ground : rendertest::CommonestColours(beside, 2))
        for (uint16_t p : ink)
            ASSERT_GE(rendertest::Contrast(p, ground), 3.0) << std::hex << p << " on " << ground;
}

TEST_F(FrontEndGolden, ServerList)
{
    FrontEnd::RebuildMainMenu();
    ServersWithPings();
    Options::state().LastServerID = 3;
    FrontEnd::state().screens.enableWindow(LoginWindow::AccountLogin, false);
    FrontEnd::state().screens.openServerList();
    EXPECT_TRUE(Matches("server_list_555"));
}

TEST_F(FrontEndGolden, CharacterSelection)
{
    FrontEnd::RebuildMainMenu();
    FrontEnd::state().screens.enableWindow(LoginWindow::AccountLogin, false);
    SetCharacters({"Alda", "Bren", "Cato"});
    LoginConfig::state().CurrentCharSlot = 1;
    FrontEnd::state().screens.openCharacterSelection();
    EXPECT_TRUE(Matches("character_selection_555"));
}

TEST_F(FrontEndGolden, PlayAndDeleteDialogs)
{
    FrontEnd::RebuildMainMenu();
    FrontEnd::state().screens.enableWindow(LoginWindow::AccountLogin, false);
    SetCharacters({"Alda", "Bren"});
    LoginState::state().slots[0].password = "x";
    FrontEnd::state().screens.openCharacterSelection();
    FrontEnd::state().selection->OnPlay();
    Type("pw");
    EXPECT_TRUE(Matches("play_dialog_555"));

    CGumpManager::FindGumpByName("PlayChar gump")->OnEscape();
    CGumpManager::DeletePending();
    FrontEnd::state().selection->OnDelete();
    EXPECT_TRUE(Matches("delete_dialog_555"));
}

// The character creation's pages: the profession window's top level, a category and the
// Advanced page, the appearance screen for both sexes, and the starting-city map with nine cities.
struct GoldenCreationServices : NullCreationServices {
    void loadSkillNames() override { SkillTable::LoadSkillNames(); }
};

class CreationGolden : public FrontEndGolden {
protected:
    void SetUp() override
    {
        FrontEndGolden::SetUp();
        ProfessionGump::Reset();
        Creation::SetServices(&creation);
    }
    void TearDown() override
    {
        Creation::CloseCreationWindows();
        CGumpManager::DeletePending();
        Creation::SetServices(nullptr);
        ProfessionGump::Reset();
        FrontEndGolden::TearDown();
    }
    static void Press(CGump* g)
    {
        g->OnLButtonDown(3, 3);
        g->OnLButtonUp(3, 3);
        CGumpManager::DeletePending();
    }
    GoldenCreationServices creation;
};

TEST_F(CreationGolden, ProfessionPages)
{
    professiongump* w = Creation::OpenProfessionWindow();
    EXPECT_TRUE(Matches("profession_top_555"));
    Press(w->buttons[2]);
    CWaitingGump::Dismiss(FrontEnd::state().waitingBox);
    EXPECT_TRUE(Matches("profession_category_555"));
    w->listener.Notify(professiongump::UP);
    CGumpManager::DeletePending();
    Press(w->buttons.back());
    w->skillFields[0]->OnLButtonUp(1, 1);
    EXPECT_TRUE(Matches("profession_advanced_555"));
}

TEST_F(CreationGolden, AppearanceMaleAndFemale)
{
    professiongump* w = Creation::OpenProfessionWindow();
    Press(w->buttons[0]);
    CCharCreationGump* screen = Creation::state().appearance;
    ASSERT_NE(screen, nullptr);
    CGumpManager::SetFocus(screen->nameField);
    Type("Dorian");
    EXPECT_TRUE(Matches("appearance_male_555"));
    screen->ToggleSex();
    EXPECT_TRUE(Matches("appearance_female_555"));
}

TEST_F(CreationGolden, NineCityMap)
{
    Creation::state().customMode = true;
    auto* map = new CAverMapGump(nullptr, Creation::MAP_ART);
    Creation::state().cityMap = map;
    CGumpManager::AddGump(map, nullptr);
    map->OnMouseOver(CAverMapGump::LABEL_X[5] + 2, CAverMapGump::LABEL_Y[5] + 1);
    EXPECT_TRUE(Matches("city_map_555"));
}

// The options window's tabs from the kit's section and art: the row tabs with every row kind,
// the macro page with a macro and its steps, and the filter page with an ignored name.
class OptionsGolden : public FrontEndGolden, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        FrontEndGolden::SetUp();
        MacroAction say;
        say.kind = 1;
        say.text = u"hail";
        say.hasText = true;
        MacroAction walk;
        walk.kind = 5;
        walk.argument = 2;
        MacroPlayer::ReplaceMacros(
            {Macro{.virtualKey = 0x70, .keyCode = 0x3B << 16, .ctrl = true, .actions = {say, walk}}});
        WordLists::state() = {};
        WordLists::state().Ignored = {{"Pest", 7}};
    }

    void TearDown() override
    {
        CGumpManager::CloseAllGumps();
        CGumpManager::DeletePending();
        MacroPlayer::FreeAll();
        WordLists::state() = {};
        FrontEndGolden::TearDown();
    }
};

TEST_P(OptionsGolden, Tab)
{
    OptionsGump* window = OptionsGump::Create();
    window->SelectTab(GetParam());
    ASSERT_EQ(window->currentTab, GetParam());
    EXPECT_TRUE(Matches(("options_tab" + std::to_string(GetParam()) + "_555").c_str()));
}

// Tab 2 has no button.
INSTANTIATE_TEST_SUITE_P(EveryTab, OptionsGolden, ::testing::Values(0, 1, 3, 4, 5, 6, 7, 8, 9));

} // namespace
