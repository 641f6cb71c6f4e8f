// The wiring rows of the options window's own controls, clicked and pressed as the player does: a
// colour row's swatch opens the hue picker, and the macro page's key field takes the key pressed.
#include "WiringHarness.h"

#include "frontend/MacroPlayer.h"
#include "frontend/OptionItem.h"
#include "frontend/OptionsGump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"

namespace wiring_options_test {

using namespace wiring;

// F9: no key of the client's own.
constexpr uint32_t HOT_KEY = 0x78;

OptionsGump* Options()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsOptionsGump() && !g->closing)
            return static_cast<OptionsGump*>(g);
    return nullptr;
}

bool HuePickerOpen()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsHueGump() && !g->closing)
            return true;
    return false;
}

// The options window open at a tab the set-up picks once the window stands.
Action OptionsOpenAt(std::function<void(OptionsGump&)> pick)
{
    return [pick](World& w) {
        w.Run([] { CGumpManager::OpenGump(nullptr, OptionsGump::GUMP_ID, nullptr, false, false); });
        EXPECT_TRUE(w.Until([] { return Options() != nullptr; })) << "no options window";
        w.Run([pick] {
            if (OptionsGump* options = Options())
                pick(*options);
        });
    };
}

// The first colour row of any tab, with its tab selected.
void FirstColourRow(OptionsGump& options)
{
    for (int tab = 0; tab < OptionsGump::TAB_COUNT; ++tab)
        for (OptionItem* row : options.RowsOf(tab))
            if (dynamic_cast<OptionItemColor*>(row)) {
                options.SelectTab(tab);
                return;
            }
}

std::string ClickAt(CGump& gump, int x, int y)
{
    gump.GumpToScreenCoords(x, y);
    return Click(x, y);
}

Action CloseOptions()
{
    return [](World& w) {
        w.Run([] {
            for (CGump* g = CGumpManager::Head(); g; g = g->next)
                if ((g->IsHueGump() || g->IsOptionsGump()) && !g->closing)
                    CGumpManager::DeleteLater(g);
        });
        EXPECT_TRUE(w.Until([] { return !Options() && !HuePickerOpen(); })) << "the options window stays";
    };
}

std::vector<Row> OptionsRows()
{
    return {
        {"ColourSwatchOpensTheHuePicker",
         Then(OptionsOpenAt(FirstColourRow), Plays([] {
                  OptionsGump* options = Options();
                  if (!options)
                      return std::string();
                  for (const OptionsGump::ShownRow& shown : options->ShownRows())
                      if (dynamic_cast<OptionItemColor*>(shown.row))
                          return ClickAt(*options, OptionItemColor::LEFT + 2, shown.top + 2);
                  return std::string();
              })),
         {Holds("the hue picker open", [](const Since&) { return HuePickerOpen(); })},
         Then(CloseOptions(), PutOptionsBack())},
        // The key pressed in the macro page's key field becomes the macro's hot key.
        {"MacroKeyFieldTakesThePressedKey",
         Then(Then(OptionsOpenAt([](OptionsGump& options) {
                       options.SelectTab(OptionsGump::MACRO_TAB);
                       options.HandleButtonPress(OptionsGump::MACRO_ADD);
                   }),
                   Plays([] {
                       OptionsGump* options = Options();
                       if (!options || !options->keyField)
                           return std::string();
                       return ClickAt(*options->keyField, 4, 4);
                   })),
              Plays(Key(HOT_KEY))),
         {Holds("the macro on the key, its name in the field",
                [](const Since&) {
                    OptionsGump* options = Options();
                    const Macro* m = options ? options->CurrentMacro() : nullptr;
                    return m && m->virtualKey == HOT_KEY && !options->keyField->text.empty() &&
                           options->keyField->text == MacroPlayer::KeyNameOf(*m);
                })},
         Then(CloseOptions(), Then(PutMacrosBack(), PutOptionsBack()))},
    };
}
INSTANTIATE_TEST_SUITE_P(Options, WiringRows, testing::ValuesIn(OptionsRows()), RowName);

} // namespace wiring_options_test
