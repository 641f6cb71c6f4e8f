// The character creation's shared state: the values the three creation windows gather for the
// create-character message (CharacterCreationRecord), the pointers to the profession window, the
// appearance screen and the starting-city map, the custom-profession flag, and the hand-overs
// between the windows. The road: the selection's New button opens the profession window; a
// profession (or the Advanced page's forward arrow) leads to the appearance screen; its OK leads
// to the starting-city map, or, for a preset profession, straight to the create-character message.
//
// The hue grids of the appearance screen and the skill names belong to the game windows; the
// creation reaches them through CreationServices, which the shell installs.
#pragma once

#include "core/KeptPtr.h"
#include "core/ServiceSlot.h"

#include <cstdint>
#include <optional>
#include <string>

class CGump;
class professiongump;
class CCharCreationGump;
class CAverMapGump;

// What the creation asks of the game windows. The defaults make no hue grid (the screen's hues
// stay 0 and its colour panels open nothing) and load no names.
class CreationServices {
public:
    virtual ~CreationServices() = default;
    // A hue grid of a kind (0 skin, 1 hair, 2 facial hair, 3 and 4 general) registered as a child
    // of `owner`, which hears of a new choice through its OnControl; null when there is none.
    virtual CGump* makeHueControl(int /*x*/, int /*y*/, int /*width*/, int /*height*/, int /*kind*/,
                                  CGump* /*owner*/, int /*backgroundArt*/, bool /*randomFirst*/) = 0;
    // The hue a grid has selected.
    virtual int hueControlSelection(CGump*) = 0;
    // Repaints a grid's swatches.
    virtual void redrawHueControl(CGump*) = 0;
    // The skill names of the installation, which the profession window's skill list offers.
    virtual void loadSkillNames() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullCreationServices : public CreationServices {
public:
    CGump* makeHueControl(int /*x*/, int /*y*/, int /*width*/, int /*height*/, int /*kind*/, CGump* /*owner*/,
                          int /*backgroundArt*/, bool /*randomFirst*/) override
    {
        return nullptr;
    }
    int hueControlSelection(CGump*) override { return 0; }
    void redrawHueControl(CGump*) override {}
    void loadSkillNames() override {}
};

struct CharacterCreationRecord {
    std::string name; // at most 30 characters
    uint8_t sex = 0;  // 0 male, 1 female
    uint8_t strength = 0, dexterity = 0, intelligence = 0;
    uint8_t skillIds[3] = {};
    uint8_t skillValues[3] = {};
    int32_t profession = 0;
    uint16_t skinHue = 0, hairStyle = 0, hairHue = 0, facialStyle = 0, facialHue = 0, shirtHue = 0,
             pantsHue = 0; // hues are stored plus 1
    uint8_t startingLocation = 0;
    int32_t slot = 0;
};

namespace Creation {

constexpr int CHARACTER_NAME_MAX = 30;
constexpr int MAP_ART = 5528;

struct State {
    KeptPtr<professiongump> professionWindow;
    KeptPtr<CCharCreationGump> appearance;
    KeptPtr<CAverMapGump> cityMap;
    // The player set skills and statistics by hand (the Advanced page).
    bool customMode = false;
    CharacterCreationRecord record;
    ServiceSlot<CreationServices, NullCreationServices> services;
};
State& state();

void SetServices(CreationServices* services);
CreationServices& Services();

// The new-character step: a profession window in front (the old one goes).
professiongump* OpenProfessionWindow();
// Every creation window goes (the world is entered, or the front end is rebuilt).
void CloseCreationWindows();

// The first slot none of the account's characters uses; nothing when all five are used.
std::optional<int> FirstFreeSlot();

// The skills the profession window may offer (skill number of the server's table).
bool IsSkillOffered(int skill);
// The "citytext" block of a city, paragraphs separated by blank lines; nothing when the section
// or the block is missing.
std::optional<std::u16string> CityDescription(int city);

} // namespace Creation

// The profession window's forward and back actions.
void ProfessionAccept(CGump* window);
void ProfessionBack(CGump* window);
