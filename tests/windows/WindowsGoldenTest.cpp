// The game windows' pictures from fixed scenes, compared pixel for pixel: the skills window with a
// folded and an unfolded group, a selected group, values and locks, beside a skill icon.
#include "KitWindowFixture.h"
#include "render/GoldenImage.h"

#include "windows/IconGump.h"
#include "windows/SkillGump.h"

namespace {

class WindowsGolden : public KitWindowFixture {
protected:
    ::testing::AssertionResult matches(const std::string& name)
    {
        for (uint16_t& p : shell.pixels)
            p = render::MakePixel(4, 6, 10) | 1;
        return rendertest::PresentedFrameMatches(
            shell, [&] { drawFrame(); }, name, "windows/golden");
    }
};

TEST_F(WindowsGolden, SkillsWindowAndIcon)
{
    SkillTable::LoadSkillNames();
    SkillTable::AddGroup();
    SkillTable::RenameGroup(1, "Crafting");
    for (int skill : {7, 8, 11, 37})
        SkillTable::state().groups.groupOf[skill] = 1;
    for (int skill = 0; skill < SkillTable::SKILLS; ++skill)
        WorldMessages::state().skills[skill] = {uint16_t(skill * 19 % 1000), uint16_t(skill * 17 % 1000),
                                                1000, uint8_t(skill % 3)};
    auto* w = new CSkillGump(10, 10);
    CGumpManager::AddGump(w, nullptr);
    w->expanded[1] = true;
    w->selectedGroup = 1;
    w->Redraw(-1);
    CGumpManager::DeletePending();
    CGumpManager::AddGump(new CSkillIconGump(420, 60, 7), nullptr);
    EXPECT_TRUE(matches("skills_555"));
}

} // namespace
