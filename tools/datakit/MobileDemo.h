// The demo's animated bodies and what they wear, sit on and carry: people bodies 400 and 401
// (walk, stand, war, mounted, seated and death poses), a worn shirt and hair, a ghost's shroud, a monster, a
// large creature whose image reaches several cells down, an animal, a mount, the seats of every seat facing,
// a torch, and the light shapes "lightidx.ksd" and "light.ksd". Frames are drawn so that each stored facing
// and each walking frame looks different.
#pragma once

#include "datakit/Installation.h"
#include "datakit/WorldFormats.h"

#include <vector>

namespace datakit {

struct MobileDemo {
    static constexpr int MAN = 400;
    static constexpr int WOMAN = 401;
    static constexpr int GHOST = 402; // a dead person: floats, no legs
    static constexpr int MONSTER = 17;
    static constexpr int GIANT = 18; // image over 120 rows tall
    static constexpr int ANIMAL = 204;
    static constexpr int MOUNT_BODY = 793;

    // Item graphics (tile-data rows) and their animation bodies.
    static constexpr int SHIRT = 5399; // layer 5, body 450
    static constexpr int SHIRT_BODY = 450;
    static constexpr int HAIR = 8251; // layer 11, body 480
    static constexpr int HAIR_BODY = 480;
    // What a ghost wears: the client draws a ghost's body (402, 403) with a living person's
    // frames, so the shroud is what shows it dead.
    static constexpr int SHROUD = 8270; // layer 22, body 470
    static constexpr int SHROUD_BODY = 470;
    static constexpr int TORCH = 2578; // layer 2, light source, body 500
    static constexpr int TORCH_BODY = 500;
    static constexpr int MOUNT_ITEM = 16059; // mount table: body 793, rider raised 9
    // Seats: one per seat facing, plus an armchair whose front is drawn over the sitter and a
    // stool of every facing.
    static constexpr int CHAIR_FACING_2 = 2894;
    static constexpr int CHAIR_FACING_4 = 2895;
    static constexpr int ARMCHAIR_FACING_0 = 2896;
    static constexpr int ARMCHAIR_FACING_6 = 2897;
    static constexpr int STOOL = 2602;

    // Light shapes 0-3: round lights of diameter 40, 60, 90 and 120.
    static constexpr int LIGHT_SHAPES = 4;
    static constexpr int TORCH_LIGHT = 2;

    // People actions that have groups (walk, walk armed, stand, war stand, walk in war, mounted
    // walk and run, mounted stand, death poses).
    static constexpr int PEOPLE_WALK_FRAMES = 10;
    static constexpr int DEATH_FRAMES = 6;
};

// Tile-data rows of the items above, for the demo's "tiledata.ksd".
std::vector<ItemTileDesc> MobileDemoTileRows();
void AddMobileDemoData(Installation& inst);
// One light shape's bytes as the demo writes it: values 0-31, brightest in the middle.
std::vector<int8_t> DemoLightShape(int id, int& width, int& height);

} // namespace datakit
