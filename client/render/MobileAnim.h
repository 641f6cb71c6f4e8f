// Which animation group and frame a body shows: the group numbering of the four layouts, the
// movement and pose cycles when no action plays, the action translation tables and body fixes,
// corpse poses; the worn-layer order and covering rule, the mount table and its rectangles.
#pragma once

#include <cstdint>

class CMobile;
class CObj;
struct ArtTableEntry;

namespace mobileanim {

// The group layouts of the animation files.
struct Layout {
    int groupsPerBody;
    int firstBody;
    int firstGroup;
};
constexpr Layout MONSTER_LAYOUT{110, 0, 0};
constexpr Layout NINE_ACTION_LAYOUT{110, 0, 0};
constexpr Layout ANIMAL_LAYOUT{65, 200, 22000};
constexpr Layout PEOPLE_LAYOUT{175, 400, 35000};

constexpr int FACINGS = 8;
// The stored facing of a facing (0-7) and whether it is drawn mirrored.
int StoredFacing(int facing);
bool FacingIsMirrored(int facing);

// The state of a mobile that the group choice reads. actionFrame -1: no action plays.
struct AnimInput {
    int walkFrame = 0;
    int actionFrame = -1;
    int actionIndex = 0;
    bool running = false;
    bool idle = false;
    bool warMode = false;
    bool ghost = false;
};

// GetAnimIndex: the group and frame of `body` in `facing`; `action` is the stored action, which
// the cycle choice and the translations write back. Selects the animation set. Returns the body
// after conversion (0 for body 0, which has group 0 and frame 0).
int GetAnimIndex(int body, int facing, const AnimInput& in, int& action, int& group, int& frame,
                 const CMobile* mobile);
// The death pose of a corpse body; the facing byte's bit 0x80 chooses the second pose.
int GetCorpseAnimIndex(int body, int facingByte, int& group, int& frame);

// The seed of the random choice among the two stands of monster-layout animals.
void SeedActionChoice(uint32_t seed);

// The worn-layer order for a facing: 25 layers, position 0 the mount.
const uint8_t* LayerOrder(int facing, bool alternate);
// Whether `layer` is hidden by another worn item.
bool IsLayerCovered(int layer, CObj* const layers[30]);
bool IsHairItem(const CObj* item);

// The tile-data animation number of an item's graphic.
int ItemAnimation(int graphic);

struct MountRow {
    int graphic;
    int body;
    int raise;
    int width;
    int height;
};
// The mount-table row of a mount graphic, null when it has none.
const MountRow* FindMountRow(int graphic);
// The substitute mount graphic of a remapped mount body.
int RemappedMountGraphic(int remappedBody);
void GetMountRect(int mountGraphic, int centreX, int centreY, int& right, int& left, int& top, int& bottom);

// The action a mount plays under a rider's action; 13: no mount is drawn.
int MountAction(int mountGraphicBody, bool inTable, int riderAction);

// The "body.def" entry of an id (null for none), and the id through the table.
const ArtTableEntry* BodyDefEntry(int id);
int BodyDefAlternative(int id);
// The alternate layer order holds for the robes 921-925 of the staff (feature bit 5 or the
// direct-server mode).
bool AlternateLayerOrder(const CObj* robe);
bool PlayerIsGhost();

// Bodies drawn without a shadow.
bool BodyHasNoShadow(int body);

} // namespace mobileanim
