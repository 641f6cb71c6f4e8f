#include "mahjong/MahjongPieces.h"

namespace MahjongPieces {

State& state()
{
    static State s;
    return s;
}

void SetServices(MahjongPieceServices* services)
{
    state().services.install(services);
}

MahjongPieceServices& Services()
{
    return state().services.get();
}

} // namespace MahjongPieces
