// Where the windows that place themselves after the base constructor go when minimised with no
// icon cell taken for them: back where they were made, not the top left corner under the menu bar.
#include "WindowFixture.h"

#include "config/ConfigOptions.h"
#include "messenger/ChatGump.h"
#include "messenger/GMChatGump.h"
#include "windows/AbilityBookGump.h"
#include "windows/FightingGump.h"
#include "windows/SkillGump.h"
#include "windows/SpellbookGump.h"
#include "windows/TextGump.h"
#include "windows/TipsGump.h"

#include <functional>
#include <utility>

namespace {

class MinimisedPlace : public WindowFixture {};

TEST_F(MinimisedPlace, WithoutIconCellsEachWindowMinimisesWhereItWasMade)
{
    struct Case {
        const char* name;
        // A factory rather than a finished window, so that each one is built inside the loop,
        // after the option is set and the window before it is gone.
        std::function<CGump*()> make;
    };
    const std::vector<Case> cases = {
        {"fighting style", [] { return new CFightingGump(60, 70); }},
        {"skills", [] { return new CSkillGump(80, 90); }},
        {"copied skills", [] { return new CSkillGump(85, 95, true); }},
        {"journal", [] { return new CTextGump(100, 110); }},
        {"tip", [] { return new CTipsGump(120, 130, {"a tip"}, true); }},
        {"notice", [] { return new CTipsGump(120, 130, {"a notice"}, false); }},
        {"ability book at a place", [] { return new CAbilityBookGump(140, 150); }},
        {"ability book centred", [] { return new CAbilityBookGump(-1, -1); }},
        {"spellbook at a place", [] { return new CSpellbookGump(160, 170, nullptr); }},
        {"spellbook centred", [] { return new CSpellbookGump(-1, -1, nullptr); }},
        {"messenger chat", [] { return new ChatGump(180, 190, 300, 200, u"Me"); }},
        {"chat with a game master", [] { return new GMChatGump(200, 210, 300, 200, 12, u"Anna"); }},
    };
    // With automatic arranging off, no icon cell is taken for a minimised window, which is the
    // situation under test.
    Options::state().AutoArrangeMinimized = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGump* w = c.make();
        CGumpManager::AddGump(w, nullptr);
        // The place is read back from the window instead of being taken from the constructor's
        // arguments, because the centred books are given -1, -1 and work out their own.
        const std::pair made(w->GetX(), w->GetY());
        // A window made at the corner would prove nothing, as falling back to 0, 0 would then look
        // the same as returning to its place.
        ASSERT_NE(made, std::pair(0, 0));
        w->Minimize();
        EXPECT_TRUE(w->IsMinimized());
        EXPECT_EQ(std::pair(w->GetX(), w->GetY()), made);
        // Restoring must not move the window either, so the same place is expected after the full
        // round.
        w->Restore();
        EXPECT_EQ(std::pair(w->GetX(), w->GetY()), made);
        delete w;
    }
}

} // namespace
