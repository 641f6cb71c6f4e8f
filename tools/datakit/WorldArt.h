// Pictures of the demo world: land tiles and textures with a surface of their own (grass, dirt,
// rock, sand, water) and objects drawn as lit isometric shapes with a dark outline, the light
// falling from the upper left. Each picture keeps the size its caller gives, since the world's
// layout and its tests rest on those sizes.
#pragma once

#include "datakit/ArtEncoders.h"

namespace datakit {

enum class Ground { Grass, Dirt, Rock, Sand, Water, Shore };

// The 44 x 44 land tile of a ground (only the diamond is kept by the encoder).
Image LandPicture(Ground ground);
// The texture for stretched land of a ground, 64 x 64.
Image GroundTexture(Ground ground);

enum class Thing {
    Wall,      // a stone wall block with courses of bricks
    Floor,     // wooden floor boards
    Roof,      // a slab of red roof tiles
    Trunk,     // a tree trunk
    Leaves,    // a tree's crown
    Barrel,    // a grey barrel, so that its hue colours it with its shading
    Glass,     // a pane of glass in a frame
    Lamp,      // a lamp post with its lantern
    Keg,       // a small keg
    Crate,     // a wooden crate
    Stairs,    // a flight of steps
    Chart,     // a rolled map
    Fountain,  // a basin with water; `frame` moves the spray
    Sign,      // a post with a hanging board that says "Inn"
    HouseSign, // the same that says "House"
    Coins,     // a small pile of gold coins
    Chest,     // a wooden chest with brass bands
    Sword,     // a sword lying on the ground
    Bread,     // a loaf of bread
    Water,     // a flat tile of water
    Sand,      // a flat tile of sand
    Shore,     // a flat tile of water lapping at sand on its west side
    Book,      // an open book on a reading stand
    Board,     // a notice board on two posts with papers pinned to it
    GameTable, // a square table with a wall of game tiles on its green cloth
    Spellbook, // a thick closed book bound in red with a golden star on its cover
    Tumbler    // a drinking glass with ale in it
};

Image ThingPicture(Thing thing, int width, int height, int frame = 0);

} // namespace datakit
