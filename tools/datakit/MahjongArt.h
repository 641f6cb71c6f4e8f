// The mahjong table's gump art and texts in the data kit: the board with its regions shaded, the
// command panel, dice faces, the dealer indicator's four faces, the wall-break indicator, the score
// stick, tile faces, the panel's buttons and the check boxes. Each piece is drawn so that a golden
// picture shows which way it is turned.
#pragma once

#include "datakit/Installation.h"
#include "datakit/LanguageFormats.h"

#include <vector>

namespace datakit {

struct MahjongArtIds {
    static constexpr int BOARD = 0x2C00;     // 670 x 670
    static constexpr int PANEL = 11265;      // 180 x 520
    static constexpr int DIE_ONE = 11280;    // 11280-11285 show one to six
    static constexpr int DEALER = 11300;     // 11300-11303, 40 x 20
    static constexpr int WALL_BREAK = 11320; // 25 x 25
    static constexpr int STICK = 11321;      // 36 x 10
    static constexpr int TILE_BACK = 11340;  // 20 x 30; faces 11341 on
    static constexpr int TILE_FACES = 42;
    static constexpr int BUTTON = 11390; // normal, hover, pressed
    static constexpr int CHECK_OFF = 9720, CHECK_ON = 9723;
    static constexpr int SWITCH_OFF = 11400, SWITCH_ON = 11410;
    static constexpr int THUMB = 9780;
};

void AddMahjongArt(Installation& inst);
// The English texts of the board, its panel and its pieces (ids 1062694 to 1062770).
std::vector<TextRecord> MahjongTexts();

} // namespace datakit
