// The gump art of the game windows in the data kit: container backgrounds (the backpack with the
// minimise button's place, the bank box, the animated one, the gump-item board), the amount
// window, the paperdoll's backgrounds, buttons, body pictures and the worn-item pictures of the
// demo's wearables. Plain shapes in distinct colours, so a picture shows which piece went where;
// the backpack and the bank box drawn as what they are, each with its name.
#pragma once

#include "datakit/ArtEncoders.h"
#include "datakit/Installation.h"

namespace datakit {

void AddGameWindowGumpArt(Installation& inst);

// The picture behind one of these gump ids, empty (0 x 0) for an id the kit does not draw.
Image GameWindowGumpPicture(int gumpId);

struct GameWindowGumpIds {
    static constexpr int BAG = 60; // item area 44,65 - 186,159; minimises to 80
    static constexpr int BAG_MINIMISED = 80;
    static constexpr int BANK_BOX = 74; // item area 18,105 - 162,178
    static constexpr int CHEST = 9;     // the default art; animates 69 and 70
    // The journal's and the status window's gump ids: a window opened by id has its art measured
    // first, so each id has a picture, though neither window shows it.
    static constexpr int JOURNAL = 7;
    static constexpr int STATUS = 8;
    static constexpr int BOARD = 2330;       // gump-art items
    static constexpr int BOARD_PIECE = 2331; // the item graphic 2331 + 11369
    static constexpr int STACK = 2140;
    static constexpr int STACK_OK = 2141;
    static constexpr int STACK_THUMB = 2117;
    static constexpr int PAPERDOLL = 2000;
    static constexpr int PAPERDOLL_OTHER = 2001;
    static constexpr int PAPERDOLL_MINIMISED = 2030;
    // The arts whose width places a new paperdoll: the player's own and another mobile's.
    static constexpr int PAPERDOLL_PLACE = 10;
    static constexpr int PAPERDOLL_OTHER_PLACE = 11;
    static constexpr int SCROLL = 2002;
    static constexpr int BADGE = 113;
    static constexpr int ABILITY_ICON = 11060;
    static constexpr int MALE_BODY = 12;
    static constexpr int FEMALE_BODY = 13;
    // Worn pictures: animation id + 50000, the female variant + 60000.
    static constexpr int MALE_ITEM_BASE = 50000;
    static constexpr int FEMALE_ITEM_BASE = 60000;
};

} // namespace datakit
