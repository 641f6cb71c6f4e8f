/*
 * Keeps the one shared State through which the creation windows find each other, and moves the
 * player between the character selection, the profession window and the appearance screen. Window
 * pointers are read through Live, so a window already closing counts as absent. ProfessionAccept
 * checks the skills, then shows or builds the appearance screen; ProfessionBack returns to the
 * list of professions, to the selection, or to a new login. The other functions answer from loaded
 * data: a free slot, the skills on offer, a city's text.
 */
#include "frontend/CharacterCreation.h"

#include "frontend/AverMapGump.h"
#include "frontend/CharCreationGump.h"
#include "frontend/CharacterSelection.h"
#include "frontend/FrontEnd.h"
#include "frontend/MainMenuGump.h"
#include "frontend/ProfessionWindow.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpText.h"
#include "net/LoginState.h"
#include "net/WorldMessages.h"
#include "world/FeatureFlags.h"

#include <strings.h>

namespace Creation {

namespace creation_detail {

// The window a screen pointer keeps while it lives and is not on its way out.
template <class T> T* Live(const KeptPtr<T>& kept)
{
    // A closing window still has an address, so a null test alone would let a caller show or focus
    // it again.
    T* gump = kept.get();
    return gump && !gump->closing ? gump : nullptr;
}

bool SkillIs(int skill, const char* name)
{
    // The number indexes skillNames, so one outside the table is answered here and matches no
    // name.
    if (skill < 0 || skill >= WorldMessages::SKILL_COUNT)
        return false;
    return strcasecmp(WorldMessages::state().skillNames[skill].name.c_str(), name) == 0;
}

// Matches exactly four characters in either case: ".end" and ".End" count, ".END" followed by a
// space does not.
bool IsEndMarker(const std::u16string& entry)
{
    static constexpr char16_t END[] = u".END";
    if (entry.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        char16_t c = entry[i];
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != END[i])
            return false;
    }
    return true;
}

} // namespace creation_detail

using namespace creation_detail;

State& state()
{
    static State s;
    return s;
}

void SetServices(CreationServices* services)
{
    state().services.install(services);
}

CreationServices& Services()
{
    return state().services.get();
}

professiongump* OpenProfessionWindow()
{
    State& s = state();
    if (professiongump* old = Live(s.professionWindow))
        CGumpManager::DeleteLater(old);
    auto* window = new professiongump();
    s.professionWindow = window;
    CGumpManager::AddGump(window, nullptr);
    return window;
}

void CloseCreationWindows()
{
    // Windows already closing are skipped, so none is handed to DeleteLater twice. The values
    // gathered in the record stay.
    State& s = state();
    if (CAverMapGump* map = Live(s.cityMap))
        CGumpManager::DeleteLater(map);
    if (CCharCreationGump* screen = Live(s.appearance))
        CGumpManager::DeleteLater(screen);
    if (professiongump* window = Live(s.professionWindow))
        CGumpManager::DeleteLater(window);
    s.cityMap = nullptr;
    s.appearance = nullptr;
    s.professionWindow = nullptr;
    s.customMode = false;
}

std::optional<int> FirstFreeSlot()
{
    LoginGump* selection = Live(FrontEnd::state().selection);
    if (!selection)
        return 0;
    // One bit for each used slot. Keys 0, 1 and 3 give binary 1011, so slot 2 is returned.
    // Negative keys mark empty entries and must not reach the shift.
    unsigned used = 0;
    for (int key : selection->keys)
        if (key >= 0 && key < LoginGump::SLOTS)
            used |= 1u << key;
    for (int slot = 0; slot < LoginGump::SLOTS; ++slot)
        if (!(used & (1u << slot)))
            return slot;
    return std::nullopt;
}

bool IsSkillOffered(int skill)
{
    if (SkillIs(skill, "stealth") || SkillIs(skill, "remove trap"))
        return false;
    // With both the mask bit and item properties on, all remaining skills are offered. With item
    // properties alone, necromancy and chivalry drop out; without them, focus does too.
    const bool newer = ClientFeatureFlags::ItemPropertiesOn();
    if ((ClientFeatureFlags::GetMask() & 0x10) && newer)
        return true;
    if (SkillIs(skill, "necromancy") || SkillIs(skill, "chivalry"))
        return false;
    if (newer)
        return true;
    return !SkillIs(skill, "focus");
}

std::optional<std::u16string> CityDescription(int city)
{
    if (city < 0)
        return std::nullopt;
    const int count = GumpSectionSize("citytext");
    if (count <= 0)
        return std::nullopt;
    // A city's block begins after city + 1 markers. In "intro", ".END", "A", "B", ".END", "C",
    // city 0 starts at index 2 and gives "A", a blank line, "B"; city 1 gives "C"; city 2 runs out
    // and gives nothing.
    int index = 0;
    for (int passed = 0; passed < city + 1; ++index) {
        if (index >= count)
            return std::nullopt;
        if (IsEndMarker(GumpSectionString("citytext", index)))
            ++passed;
    }
    if (index >= count)
        return std::nullopt;
    std::u16string text = GumpSectionString("citytext", index++);
    for (; index < count; ++index) {
        const std::u16string entry = GumpSectionString("citytext", index);
        if (IsEndMarker(entry))
            break;
        text += u"\n\n" + entry;
    }
    return text;
}

} // namespace Creation

void ProfessionAccept(CGump* window)
{
    Creation::State& s = Creation::state();
    professiongump* profession = Creation::creation_detail::Live(s.professionWindow);
    if (!profession || profession != window)
        return;
    if (!profession->SkillsUnique()) {
        profession->visible = false;
        FrontEnd::OpenMessageBox("You must have three unique skills chosen!", profession, false);
        return;
    }
    // An appearance screen left hidden by an earlier step is shown again, so the choices it holds
    // survive a trip back to the professions.
    CCharCreationGump* screen = Creation::creation_detail::Live(s.appearance);
    if (screen) {
        screen->visible = true;
    } else {
        screen = new CCharCreationGump();
        s.appearance = screen;
        CGumpManager::AddGump(screen, nullptr);
    }
    screen->TakeKeys();
    profession->visible = false;
    profession->UpdateCreationRecord();
}

void ProfessionBack(CGump* window)
{
    Creation::State& s = Creation::state();
    professiongump* profession = Creation::creation_detail::Live(s.professionWindow);
    if (!profession || profession != window)
        return;
    if (s.customMode) {
        // Back to the window's own list of professions.
        profession->listener.Notify(professiongump::UP);
        return;
    }
    // Only a selection that lists a character is worth returning to; otherwise the login runs
    // again.
    LoginGump* selection = Creation::creation_detail::Live(FrontEnd::state().selection);
    if (selection && selection->count > 0) {
        selection->visible = true;
        // Enter plays from the selection again, as it did before the creation took the keys.
        CGumpManager::SetFocus(selection);
    } else {
        ReconnectAndLogin(profession);
    }
    s.professionWindow = nullptr;
    CGumpManager::DeleteLater(profession);
}
