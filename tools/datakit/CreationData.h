// What the character creation and the credits read from an installation: the professions file
// "prof.txt", the "professn" and "citytext" language sections, the texts of the profession
// buttons and descriptions, "credits.dat", and the gump art of the profession window, its sliders,
// the appearance screen with its figure pieces, the starting-city map and the credits backdrop.
// Figure pieces are drawn in greys so that a hued copy shows its hue.
#pragma once

#include "datakit/ArtEncoders.h"
#include "datakit/Installation.h"
#include "datakit/LanguageFormats.h"

#include <string>
#include <vector>

namespace datakit {

// The demo's professions (values and text ids the tests check).
struct DemoProfessions {
    static constexpr int WARRIOR = 1;  // top level, concrete: Swordsmanship 50, Tactics 30, Healing 20
    static constexpr int MAGE = 2;     // top level, concrete: Magery 50, Meditation 30, Alchemy 20
    static constexpr int CRAFTERS = 3; // top level, category of the two below
    static constexpr int SMITH = 6;
    static constexpr int TINKER = 7;
    static constexpr int FIRST_CAPTION = 1061170;     // + value
    static constexpr int FIRST_DESCRIPTION = 1061180; // + value
    static constexpr uint32_t GENERAL_DESCRIPTION = 1061225;
    static constexpr uint32_t ADVANCED_DESCRIPTION = 1061226;
    static constexpr uint32_t LOCKED_PROFESSION = 1062042;
    static constexpr int FIRST_ICON = 5591; // two arts a profession: normal, pressed
};

std::string ProfessionsText();
// The nine starting cities' names and the "citytext" blocks (block k + 1 describes city k).
const std::vector<std::string>& DemoCityNames();
std::vector<std::u16string> CityTextEntries();
std::string CreditsText();
std::vector<TextRecord> CreationTexts();

void AddCreationDemoData(Installation& inst);

// The picture behind a creation gump id, empty (0 x 0) for an id this part of the kit does not draw.
Image CreationGumpPicture(int gumpId);

} // namespace datakit
