/*
 * Turns a body, a facing and a mobile's movement or action into an animation group number and a
 * frame index, and holds the worn-layer and mount tables. GetAnimIndex sends the body through
 * "body.def", then through the conversion table of the extra sets, and takes the group layout from
 * the remapped body. With no action playing, ChooseCycle names the action and cycle length;
 * otherwise TranslateAction fits the stored action to the layout. Both paths end in GroupOf.
 * ConvertBody also selects the shared animation file set, so a caller must fetch the group before
 * it looks up another body.
 */
#include "render/MobileAnim.h"

#include "datafiles/CDHDCache.h"
#include "datafiles/DefTables.h"
#include "render/BodyTables.h"
#include "world/BodyConversion.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"

#include <cstdlib>

namespace mobileanim {

namespace {

// Five facings are stored and three are mirrored copies: facing 0 shares stored facing 3 with
// facing 6, 1 shares 2 with 5, and 2 shares 1 with 4. Facings 3 and 7 have stored facings 0 and 4
// to themselves.
constexpr int STORED_FACING[FACINGS] = {3, 2, 1, 0, 1, 2, 3, 4};

// Action translation tables: from -> to, unlisted values to the default.
struct ActionTable {
    // Shorter tables leave zeros at the end; `size` keeps those from being read as a translation
    // to action 0.
    int8_t to[22];
    int size;
    int fallback;
};
// Animal actions in the monster layout.
constexpr ActionTable TABLE_A{{0, 19, 1, 11, 1, 4, 5, 10, 2, 17, 18, 10, 3}, 13, 1};
// Monster actions in the people layout.
constexpr ActionTable TABLE_B{{0, 4, 21, 22, 9, 11, 13, 18, 19, 9, 20, 4, 16, 17, 16, 30, 30, 5, 6, 1, 4, 20}, 22, 4};
// Monster actions in the animal layout.
constexpr ActionTable TABLE_C{{0, 2, 8, 12, 5, 6, 5, 5, 5, 5, 7, 3, 5, 5, 5, 2, 2, 9, 10, 1, 2, 7}, 22, 2};
// Monster actions in the nine-action layout.
constexpr ActionTable TABLE_D{{0, 2, 8, 8, 5, 6, 5, 5, 5, 5, 7, 2, 5, 5, 5, 2, 2, 3, 4, 1, 2, 7}, 22, 2};
// Body 574, monster actions in people groups.
constexpr ActionTable TABLE_F{{0, 4, 21, 22, 9, 11, 13, 18, 19, 9, 20, 3, 16, 17, 16, 30, 30, 5, 6, 1, 4, 20}, 22, 4};
// Animals drawn in the monster layout; 5, 6 and 10 are decided apart.
constexpr ActionTable TABLE_G{{0, 19, 1, 1, 1, -1, -1, 1, 2, 17, -1, 1, 3}, 13, 1};

int Translate(const ActionTable& t, int r)
{
    // In TABLE_A action 3 becomes 11, while 13 lies past the size and becomes the fallback 1. A -1
    // inside the size, as for 10 in TABLE_G, falls back as well.
    if (r < 0 || r >= t.size || t.to[r] < 0)
        return t.fallback;
    return t.to[r];
}

// Later entries are painted over earlier ones. The three orders differ in layers 2, 20 and 21:
// layer 20 comes last from the back but right after the mount from the front, and layer 2 comes
// last from the side.
constexpr uint8_t LAYERS_BACK[25] = {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20};
constexpr uint8_t LAYERS_SIDE[25] = {25, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2};
constexpr uint8_t LAYERS_FRONT[25] = {25, 20, 5, 4, 3, 24, 13, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21};
// The same with layer 13 just before layer 5.
constexpr uint8_t ALT_LAYERS_BACK[25] = {25, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20};
constexpr uint8_t ALT_LAYERS_SIDE[25] = {25, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 21, 20, 2};
constexpr uint8_t ALT_LAYERS_FRONT[25] = {25, 20, 13, 5, 4, 3, 24, 8, 9, 14, 15, 19, 7, 23, 17, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21};

// A rider is drawn `raise` pixels higher, so a negative value lowers it. Graphics may share a
// body, as 16027 and 16029 share 192.
constexpr MountRow MOUNTS[] = {
    {16045, 132, 4, 160, 195}, {16052, 122, 9, 160, 215},  {16056, 188, 7, 160, 200}, {16058, 187, 7, 260, 200},
    {16059, 793, 9, 120, 200}, {16060, 791, -5, 160, 180}, {16061, 794, 1, 260, 180}, {16062, 799, 1, 260, 180},
    {16028, 191, 4, 160, 195}, {16027, 192, 9, 160, 215},  {16029, 192, 9, 160, 215}, {16026, 193, 7, 160, 200},
    {16023, 195, -5, 160, 180}, {16024, 194, 1, 260, 180},
};

struct State {
    uint32_t seed = 1;
};

State& state()
{
    static State s;
    return s;
}

// Advances the shared seed on each call. Bit 16 is taken because the lowest bit of such a
// generator merely alternates. From seed 1 the next value is 1103527590, whose bit 16 is 0, so the
// first answer is false.
bool ActionChoiceIsOdd()
{
    uint32_t& x = state().seed;
    x = x * 1103515245u + 12345u;
    return ((x >> 16) & 1) != 0;
}

// Both ends of a range belong to it.
bool InList(int v, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& r : ranges)
        if (v >= r.first && v <= r.second)
            return true;
    return false;
}

bool IsTwoHandedStance(int animation)
{
    return InList(animation, {{611, 617}, {621, 621}, {624, 624}, {626, 626}, {628, 628}, {634, 634}, {636, 636},
                              {639, 639}, {641, 641}, {646, 646}, {648, 649}, {651, 651}});
}

// With such an item on layer 2 a person still walks and runs with the empty-handed actions 0 and
// 2, not 1 and 3.
bool IsFreeOffHand(int animation)
{
    return InList(animation, {{576, 582}, {992, 993}});
}

ArtTable* BodyDef()
{
    return DefTables::Get(DefTables::Body);
}

// The body through a remapping table, when it has an entry.
int Remapped(ArtTable* table, int body)
{
    // The range test must precede the cast: 65536 would otherwise wrap to entry 0.
    if (!table || body < 0 || body > 0xFFFF || !table->HasEntry(static_cast<uint16_t>(body)))
        return body;
    return table->GetAlternative(static_cast<uint16_t>(body), 0);
}

// The converted body for the extra animation sets, with the set chosen.
int ConvertBody(int body)
{
    int set = 0;
    int converted = body;
    // Set 1 wins when both sets convert the body; a negative table value means the set does not
    // have it.
    if (body >= 0 && body < 2048) {
        if (ClientFeatureFlags::HasAnimSet(1) && BodyConversionTable::Get(body, 0) >= 0) {
            converted = BodyConversionTable::Get(body, 0);
            set = 1;
        } else if (ClientFeatureFlags::HasAnimSet(2) && BodyConversionTable::Get(body, 1) >= 0) {
            converted = BodyConversionTable::Get(body, 1);
            set = 2;
        }
    }
    // Set on every call, also back to 0 for an unconverted body; otherwise the set of the body
    // looked up before would stay selected.
    CDHDCache::SetAnimFileSet(set);
    return converted;
}

enum class Kind { MONSTER, NINE_ACTION, ANIMAL, PEOPLE };

// The group layout of body `o`, by its class.
Kind LayoutKindOf(int body)
{
    // The fixed bodies are decided before the class is asked, since their groups do not follow it.
    if (body == 574)
        return Kind::PEOPLE;
    if (body == 206 || body == 215)
        return Kind::ANIMAL;
    switch (BodyTables::GetBodyAnimClass(body)) {
    case BodyTables::MONSTER:
        return Kind::MONSTER;
    case BodyTables::NINE_ACTION:
        return Kind::NINE_ACTION;
    case BodyTables::ANIMAL:
        // These animals lie in monster groups, so their actions also need the TABLE_G step at the
        // end of TranslateAction.
        return BodyUsesMonsterLayout(body) ? Kind::MONSTER : Kind::ANIMAL;
    default:
        return Kind::PEOPLE;
    }
}

const Layout& LayoutOf(Kind kind)
{
    switch (kind) {
    case Kind::MONSTER:
        return MONSTER_LAYOUT;
    case Kind::NINE_ACTION:
        return NINE_ACTION_LAYOUT;
    case Kind::ANIMAL:
        return ANIMAL_LAYOUT;
    default:
        return PEOPLE_LAYOUT;
    }
}

int GroupOf(Kind kind, int convertedBody, int action, int facing)
{
    // Each action takes five groups, one per stored facing, so a people body has 175 / 5 = 35
    // actions, a monster 22 and an animal 13. Body 401, action 4, facing 5 gives 35000 + 175 + 20
    // + 2 = 35197.
    const Layout& layout = LayoutOf(kind);
    return layout.firstGroup + layout.groupsPerBody * (convertedBody - layout.firstBody) + action * 5 +
           StoredFacing(facing);
}

int LayerAnimation(const CMobile* mobile, int layer)
{
    const CObj* item = mobile ? mobile->GetLayerItem(layer) : nullptr;
    // -1 lies in none of the stance ranges, so an empty layer counts as no weapon.
    return item ? ItemAnimation(item->graphic) : -1;
}

// Walk frame modulo the cycle length less one (0 for a single-frame cycle).
int CycleFrame(int walkFrame, int length)
{
    if (length <= 1)
        return 0;
    // The last frame of a cycle is never reached: with length 10 the frames run 0 to 8 and walk
    // frame 9 gives 0. Adding m before the second modulo keeps negative counters in range, so -1
    // gives 8.
    const int m = length - 1;
    return ((walkFrame % m) + m) % m;
}

// The cycle of a body with no action playing: Q the action, L the cycle length.
// Body 574 lies in the people groups but cycles as the monster it is classed as.
void ChooseCycle(Kind kind, int body, int lookedUpBody, const AnimInput& in, const CMobile* mobile, int& q,
                 int& length)
{
    if (kind == Kind::MONSTER || body == 574) {
        if (body == 574) {
            q = 0, length = 10;
        } else if (in.idle) {
            if (BodyIdlesWithAction8(body))
                q = 8, length = 6;
            else
                q = 1, length = 1;
        } else if (in.running) {
            q = BodyMovesWithAction19(body) ? 19 : 0, length = 10;
        } else {
            q = 0, length = 10;
        }
        return;
    }
    if (kind == Kind::NINE_ACTION) {
        if (in.idle)
            q = 2, length = 1;
        else if (in.running)
            q = 1, length = 10;
        else
            q = 0, length = 10;
        return;
    }
    if (kind == Kind::ANIMAL) {
        if (in.idle)
            q = 2, length = 1;
        else if (in.running)
            q = 1, length = 5;
        else
            q = 0, length = 5;
        return;
    }
    // People.
    const bool mounted = mobile && IsPeopleBody(mobile->graphic) && mobile->GetLayerItem(CMobile::LAYER_MOUNT);
    // The light test compares the hand item's animation with the body being looked up. It
    // therefore holds only while the light itself is looked up: the item runs through a cycle of
    // several frames while its idle bearer, looked up separately, stands in a single-frame pose.
    const CObj* hand = mobile ? mobile->GetLayerItem(2) : nullptr;
    const bool lightHeld = hand && ItemAnimation(hand->graphic) == lookedUpBody &&
                           (TileData::ItemFlags(hand->graphic) & TILE_LIGHTSOURCE);
    const int handAnim = hand ? ItemAnimation(hand->graphic) : -1;
    const bool handFree = !hand || IsFreeOffHand(handAnim);
    if (in.idle) {
        if (mounted) {
            if (lightHeld)
                q = 28, length = 7;
            else
                q = 25, length = 1;
        } else if (!in.warMode || in.ghost) {
            if (lightHeld)
                q = 0, length = 10;
            else
                q = 4, length = 1;
        } else if (lightHeld) {
            q = 2, length = 10;
        } else {
            // A two-handed animation on either hand layer gives stance 8; anything else, empty
            // hands included, gives 7.
            q = IsTwoHandedStance(LayerAnimation(mobile, 1)) || IsTwoHandedStance(handAnim) ? 8 : 7;
            length = 1;
        }
    } else if (mounted) {
        // MountAction turns 23, 24 and 25 into the mount's own walk 0, run 1 and stand 2, so a
        // change here needs one there.
        q = in.running ? 24 : 23, length = 5;
    } else if (in.running) {
        q = handFree ? 2 : 3, length = 10;
    } else if (in.warMode && !in.ghost) {
        q = 15, length = 10;
    } else {
        q = handFree ? 0 : 1, length = 10;
    }
}

// The action of a playing animation, translated into the layout of body `o`.
int TranslateAction(int o, int oldClass, int r, int& action)
{
    // Steps run in a fixed order: replace an absent action 12, bound the number to the class,
    // apply the class's definition table or else the built-in translation, then the fixes for
    // single bodies, and last the layout fixes. Each step reads the number the one before it left.
    const int cls = BodyTables::GetBodyAnimClass(o);
    if (r == 12 && !BodyHasAction12(o))
        r = cls == 0 ? 4 : (cls == 1 || cls == 2) ? 5 : 16;

    DefTables::Table tableId = DefTables::Anim2;
    int bound = -1, boundTo = 0;
    switch (cls) {
    case 0:
        tableId = DefTables::Anim3, bound = 21, boundTo = 1;
        break;
    case 1:
        tableId = DefTables::Anim4, bound = 8, boundTo = 2;
        break;
    case 2:
        tableId = DefTables::Anim1, bound = 12, boundTo = 2;
        break;
    default:
        break;
    }
    // Keeps the group inside the body's own block: an animal has actions 0 to 12, so 13 or more
    // becomes 2. People have no bound here; GetAnimIndex cuts theirs.
    if (bound >= 0 && r > bound)
        r = boundTo;
    ArtTable* table = DefTables::Get(tableId);
    if (table && table->HasEntry(static_cast<uint16_t>(r))) {
        r = table->GetAlternative(static_cast<uint16_t>(r), 0);
        // An entry in the table has already decided the action, so the class translation below
        // must not run on its result.
        oldClass = -1;
    }
    // oldClass is -1 too when "body.def" left the class unchanged; then there is nothing to
    // translate and `action` is not written.
    if (oldClass != -1) {
        if (oldClass == 0 && cls == 3)
            r = Translate(TABLE_B, r);
        else if (oldClass == 0 && cls == 2)
            r = Translate(TABLE_C, r);
        else if (oldClass == 0 && cls == 1)
            r = Translate(TABLE_D, r);
        else if (oldClass == 2 && cls == 0)
            r = Translate(TABLE_A, r);
        action = r;
    }

    if (BodyStands4As5(o)) {
        if (r == 4)
            r = 5;
    } else if (BodyRemapsActions7To19(o)) {
        if (r >= 7 && r <= 16)
            r = 4;
        else if (r == 19)
            r = 0;
        else if (r > 19)
            r = 1;
    } else if (BodyRemapsActions10To16(o)) {
        if (r == 10 || r == 15 || r == 16)
            r = 1;
        else if (r == 11)
            r = 17;
    } else if (BodyMapsAction21To10(o)) {
        if (r == 21)
            r = 10;
    } else if (IsBody574(o)) {
        r = Translate(TABLE_F, r);
    }

    // Entries 5, 6 and 10 of TABLE_G are -1, so they have to be caught before Translate would turn
    // them into its fallback 1.
    if (BodyUsesMonsterLayout(o)) {
        if (r == 5 || r == 6)
            r = IsBody5(o) ? 4 : (ActionChoiceIsOdd() ? 5 : 6);
        else if (r == 10)
            r = IsBody5(o) ? 17 : 18;
        else
            r = Translate(TABLE_G, r);
    } else if (BodyUsesAnimalLayout(o)) {
        r = Translate(TABLE_C, r);
    }
    return r;
}

} // namespace

int StoredFacing(int facing)
{
    return STORED_FACING[facing & 7];
}

bool FacingIsMirrored(int facing)
{
    return (facing & 7) <= 2;
}

void SeedActionChoice(uint32_t seed)
{
    state().seed = seed;
}

int ItemAnimation(int graphic)
{
    return TileData::Item(graphic & TileData::ID_MASK).animation;
}

int GetAnimIndex(int body, int facing, const AnimInput& in, int& action, int& group, int& frame,
                 const CMobile* mobile)
{
    group = 0;
    frame = 0;
    // Body 0 leaves `action` and the selected animation set as they were.
    if (body == 0)
        return 0;
    const int lookedUp = body;
    int oldClass = -1;
    const int remapped = Remapped(BodyDef(), body);
    // The old class is kept only when the remapping changed it, as the stored action is then
    // numbered for another layout.
    if (remapped != body && BodyTables::GetBodyAnimClass(remapped) != BodyTables::GetBodyAnimClass(body))
        oldClass = BodyTables::GetBodyAnimClass(body);
    // Class, layout and action fixes go by the remapped body; the converted number serves only for
    // the group arithmetic.
    const int o = remapped;
    const int converted = ConvertBody(o);
    const Kind kind = LayoutKindOf(o);

    if (in.actionFrame < 0) {
        int q = 0, length = 1;
        ChooseCycle(kind, o, lookedUp, in, mobile, q, length);
        action = q;
        frame = CycleFrame(in.walkFrame, length);
        group = GroupOf(kind, converted, q, facing);
        return converted;
    }

    // The sum wraps at 16 bits, so an index of 0xFFFF takes one off: action 10 becomes 9.
    int r = ((action & 0xFFFF) + (in.actionIndex & 0xFFFF)) & 0xFFFF;
    r = TranslateAction(o, oldClass, r, action) & 0x7F;
    // 34 is the last of the 35 people actions; a higher one would run into the next body's groups.
    if (r > 34) {
        r = 0;
        frame = 0;
    } else {
        frame = in.actionFrame;
    }
    group = GroupOf(kind, converted, r, facing);
    return converted;
}

int GetCorpseAnimIndex(int body, int facingByte, int& group, int& frame)
{
    const int o = Remapped(DefTables::Get(DefTables::Corpse), body);
    const int converted = ConvertBody(o);
    // Bit 0x80 is taken off before the facing is used. With an unremapped body 400, byte 0x83
    // means facing 3 and the second pose: action 22, group 35000 + 110 = 35110.
    const int second = (facingByte & 0x80) ? 1 : 0;
    const int facing = facingByte & 7;
    const int cls = BodyTables::GetBodyAnimClass(o);
    frame = 5;
    int action = 0;
    const bool monsterLayout = cls == 0 || (cls == 2 && BodyUsesMonsterLayout(o));
    // The fixed bodies come first here as in LayoutKindOf, so that the action fits the layout
    // GroupOf uses below.
    if (o == 574 || cls == 3 || cls == 4) {
        action = 21 + second;
    } else if (o == 206 || o == 215 || (cls == 2 && !monsterLayout)) {
        action = second ? 12 : 8;
    } else if (monsterLayout) {
        action = 2 + second;
        frame = 3;
    } else {
        action = 8;
    }
    group = GroupOf(LayoutKindOf(o), converted, action, facing);
    return converted;
}

const uint8_t* LayerOrder(int facing, bool alternate)
{
    // Facings that share stored pictures share an order: 0 with 6, 1 with 5, 2 with 4.
    switch (facing & 7) {
    case 0:
    case 6:
    case 7:
        return alternate ? ALT_LAYERS_BACK : LAYERS_BACK;
    case 3:
        return alternate ? ALT_LAYERS_FRONT : LAYERS_FRONT;
    default:
        return alternate ? ALT_LAYERS_SIDE : LAYERS_SIDE;
    }
}

bool IsLayerCovered(int layer, CObj* const layers[30])
{
    // An empty layer reads as graphic -1, which matches none of the numbers below.
    auto graphicOn = [&](int l) { return layers[l] ? static_cast<int>(layers[l]->graphic) : -1; };
    switch (layer) {
    case 3:
        return graphicOn(4) == 5137 || layers[24];
    case 4:
        return layers[24] != nullptr;
    case 11: {
        const int g = graphicOn(22);
        return g == 8270 || g == 8271 || (g >= 9859 && g <= 9862);
    }
    case 13:
    case 19:
        return layers[22] != nullptr;
    default:
        return false;
    }
}

bool IsHairItem(const CObj* item)
{
    if (!item)
        return false;
    // For wearable items the tile data's quality field holds the layer.
    const int layer = TileData::Item(item->graphic).quality;
    return layer == 11 || layer == 16;
}

const MountRow* FindMountRow(int graphic)
{
    for (const MountRow& row : MOUNTS)
        if (row.graphic == graphic)
            return &row;
    return nullptr;
}

int RemappedMountGraphic(int remappedBody)
{
    switch (remappedBody) {
    case 204:
        return 16034;
    case 210:
        return 16035;
    case 218:
        return 16036;
    case 219:
        return 16037;
    case 220:
        return 16038;
    case 226:
        return 16032;
    case 228:
        return 16033;
    default:
        return 16031;
    }
}

void GetMountRect(int mountGraphic, int centreX, int centreY, int& right, int& left, int& top, int& bottom)
{
    // The row of 16045 stands in for an unknown graphic, so it must stay in MOUNTS or `row` would
    // be null below.
    const MountRow* row = FindMountRow(mountGraphic);
    if (!row)
        row = FindMountRow(16045);
    // For 16052 (160 x 215) centred on 500, 300 this gives left 420, top 193, right 580 and bottom
    // 408.
    left = centreX - row->width / 2;
    top = centreY - row->height / 2;
    right = left + row->width;
    bottom = top + row->height;
}

int MountAction(int mountBody, bool inTable, int riderAction)
{
    // Rider actions 0 to 12 pass through unchanged; a negative or higher one hides the mount.
    if (!inTable || !IsAnimalBody(mountBody))
        return riderAction >= 0 && riderAction <= 12 ? riderAction : 13;
    switch (riderAction) {
    case 5:
    case 6:
    case 25:
        return 2;
    case 23:
        return 0;
    case 24:
        return 1;
    case 26:
    case 27:
    case 28:
    case 29:
        return mountBody == 187 || mountBody == 188 || mountBody == 791 ? 9 : 5;
    default:
        return riderAction >= 0 && riderAction <= 12 ? riderAction : 13;
    }
}

const ArtTableEntry* BodyDefEntry(int id)
{
    ArtTable* table = DefTables::Get(DefTables::Body);
    if (!table || id < 0 || id > 0xFFFF || !table->HasEntry(static_cast<uint16_t>(id)))
        return nullptr;
    return table->FindEntry(static_cast<uint16_t>(id));
}

int BodyDefAlternative(int id)
{
    return Remapped(DefTables::Get(DefTables::Body), id);
}

bool AlternateLayerOrder(const CObj* robe)
{
    if (!robe)
        return false;
    const int a = ItemAnimation(robe->graphic);
    // The character list's item-properties switch (or a direct server), not the feature mask.
    return a >= 921 && a <= 925 && ClientFeatureFlags::ItemPropertiesOn();
}

bool PlayerIsGhost()
{
    // No player object counts as not being a ghost.
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    return player && player->IsGhost();
}

bool BodyHasNoShadow(int body)
{
    return body == 21 || body == 52 || body == 95 || body == 150 || body == 151 || body == 221;
}

} // namespace mobileanim
