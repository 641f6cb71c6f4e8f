// The mahjong table's gump art and texts in the data kit: the board with its regions shaded, the
// command panel, the panel's buttons and the check boxes. The pieces on the board (dice,
// indicators, score stick, tiles, the journal pane's thumb) are MahjongPieceArt's.
#pragma once

#include "datakit/Installation.h"
#include "datakit/LanguageFormats.h"

#include <vector>

namespace datakit {

struct MahjongArtIds {
    static constexpr int BOARD = 0x2C00;     // 670 x 670
    static constexpr int PANEL = 11265;      // 180 x 520
    static constexpr int BUTTON = 11390; // normal, hover, pressed
    static constexpr int CHECK_OFF = 9720, CHECK_ON = 9723;
    static constexpr int SWITCH_OFF = 11400, SWITCH_ON = 11410;
};

void AddMahjongArt(Installation& inst);
// The English texts of the board, its panel and its pieces (ids 1062694 to 1062770).
std::vector<TextRecord> MahjongTexts();

} // namespace datakit
