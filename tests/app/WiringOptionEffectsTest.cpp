// The wiring rows of options changed while in the world, through the options window's setters or a
// configuration line read again: each takes effect at once in the part of the client it steers, not
// only at the next start.
#include "WiringHarness.h"

#include "app/DisplaySurfaces.h"
#include "config/ConfigFile.h"
#include "config/ConfigKeys.h"
#include "config/ConfigOptions.h"
#include "render/TransparencyCircle.h"
#include "windows/NewItemPropGump.h"
#include "world/MultiCache.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wiring_option_effects_test {

using namespace wiring;

// An option changed in the world: `set` changes it (remembering what it was), `took` says the part
// it steers has it, `undo` puts that part back as the row found it.
struct OptionCase {
    std::string name;
    std::function<void()> set;
    std::function<bool()> took;
    std::function<void()> undo;
};

Row RowOf(const OptionCase& c)
{
    return {c.name,
            Then(OnClient(c.set), BeginsHere()),
            {Holds("the option in effect", [took = c.took](const Since&) { return took(); })},
            Then(OnClient(c.undo), Then(PutOptionsBack(), PutMainWindowBack()))};
}

std::vector<OptionCase> OptionCases()
{
    auto radius = std::make_shared<int>(0);
    auto centre = std::make_shared<std::pair<int, int>>();
    auto mode = std::make_shared<int>(0);
    return {
        {"FullScreenOptionFillsTheScreen", [] { SetBoolOption("FullScreen", 1); },
         [] { return IsFullScreen(); }, [] { SetBoolOption("FullScreen", 0); }},
        {"CircleRadiusOptionResizesTheSeeThroughCircle",
         [radius] {
             *radius = TransparencyCircle::state().radius;
             SetIntOption("CircleTransRadius", *radius == 100 ? 90 : 100);
         },
         [radius] { return TransparencyCircle::state().radius == (*radius == 100 ? 90 : 100); },
         [radius] { TransparencyCircle::SetRadius(*radius); }},
        {"CirclePlaceLineMovesTheSeeThroughCircle",
         [centre] {
             *centre = {TransparencyCircle::state().centreX, TransparencyCircle::state().centreY};
             ApplyConfigDirective(CFG_CircleTransPos, "201,151", false);
         },
         [] {
             return TransparencyCircle::state().centreX == 201 && TransparencyCircle::state().centreY == 151;
         },
         [centre] { TransparencyCircle::SetCentre(centre->first, centre->second); }},
        {"ItemPropertiesModeOptionChangesTheWindowsMode",
         [mode] {
             *mode = CNewItemPropGump::state().mode;
             const int other = *mode == CNewItemPropGump::ALWAYS_UP ? CNewItemPropGump::AT_ICON
                                                                    : CNewItemPropGump::ALWAYS_UP;
             SetSavedRadioConfigOption("ItemPropsMode", CNewItemPropGump::ModeText(other));
         },
         [mode] {
             return CNewItemPropGump::state().mode == (*mode == CNewItemPropGump::ALWAYS_UP
                                                           ? CNewItemPropGump::AT_ICON
                                                           : CNewItemPropGump::ALWAYS_UP);
         },
         [mode] { CNewItemPropGump::SetMode(*mode, false); }},
        // Three designs kept, and the cache then made to hold one: the others are let go at once.
        {"SmallerHouseCacheLetsGoOfKeptDesigns",
         [] {
             if (!MultiCache::Entries().empty())
                 return;
             for (uint32_t serial = 0x40000F01; serial < 0x40000F04; ++serial)
                 MultiCache::Add(std::make_unique<MultiCacheEntry>(serial, 1, 0, 10, 10, 0), true);
             if (MultiCache::Entries().size() == 3)
                 SetIntOption("HouseCacheSize", 1);
         },
         [] { return MultiCache::Entries().size() == 1; }, [] { MultiCache::Clear(); }},
    };
}

std::vector<Row> OptionEffectRows()
{
    std::vector<Row> rows;
    for (const OptionCase& c : OptionCases())
        rows.push_back(RowOf(c));
    return rows;
}
INSTANTIATE_TEST_SUITE_P(OptionEffects, WiringRows, testing::ValuesIn(OptionEffectRows()), RowName);

} // namespace wiring_option_effects_test
