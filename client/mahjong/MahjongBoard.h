// The one mahjong board of the client: opened and closed by the server (message 0xDA), closed by
// the player or when the table's object leaves the world.
#pragma once

#include <cstdint>

class MahjongTable;

// Makes the board window for the table unless one is open.
void OpenMahjongBoard(uint32_t tableSerial);
// The server's open: a board already open closes first (and tells the server), then a board for
// the table opens.
void ReplaceMahjongBoard(uint32_t tableSerial);
// The server's close: the table goes first, so the board sends nothing.
void CloseMahjongBoard();
// The table of the open board, or null.
MahjongTable* GetMahjongTable();
// The world object of that serial left the world: a board for it closes (and tells the server).
void MahjongTableObjectRemoved(uint32_t serial);
// A property list arrived for a serial: a board with a player of that serial repaints.
void MahjongPropertiesArrived(uint32_t serial);
