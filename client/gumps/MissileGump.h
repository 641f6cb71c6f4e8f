// Graphic effects: projectiles that fly from a source to a target (a cell or a mobile), art fixed
// at a cell or attached to a mobile, lightning and the weather's splashes. Each effect is a
// CMissileGump in the gump manager's list, stepped by the gump update, never hit and never drawn
// as a window, and (unless it is attached to a mobile) a CEffectDrawItem in the draw list of the
// cell it is over, which draws its art at the right depth. Attached effects are drawn by the
// mobile's own drawing from its chain of AttachedEffectArt.
//
// Positions are screen pixels relative to the view, as the world is drawn; the gump manager
// shifts every effect when the view scrolls (MoveEffectGumps) and deletes them all when the map
// centre is set (DeleteEffectGumps). Mobiles an effect follows are checked through the registry
// of live objects and their serial before every use: an effect whose mobile went goes with it.
#pragma once

#include "core/KeptPtr.h"
#include "core/Random.h"
#include "gumps/Gump.h"
#include "render/DrawItem.h"
#include "render/EffectArt.h"

#include <cstdint>

class CMissileGump;
class CMobile;
class CSequence;
struct SequenceEffectData;

class CEffectDrawItem : public CDrawItem {
public:
    CEffectDrawItem(CMissileGump* owner, double x, double y, double z);
    ~CEffectDrawItem() override;

    void DrawClip(const render::Rect& clip) override;
    void UpdateRect() override;
    bool IsDynamic() const override { return true; }
    bool IsEffect() const override { return true; }
    uint32_t GetTileFlags() const override { return 4; }
    // Leaves its list, takes the whole part of its position as its cell and height (kept on the
    // map), joins again.
    void Relist();
    // The position, its step's aim and the cell its effect flies to go with the world.
    void ShiftCell(int dx, int dy) override;

    KeptPtr<CMissileGump> owner;
    double posX, posY, posZ;
    double stepX = 0, stepY = 0, stepZ = 0;

private:
    void takeCell();
};

class CMissileGump : public CGump {
public:
    static constexpr int EXPLOSION_AT_OBJECT = 14027;
    static constexpr int EXPLOSION_AT_CELL = 14001;
    static constexpr int LIGHTNING_FIRST = 20000;
    static constexpr int LIGHTNING_FRAMES = 10;
    static constexpr int ARRIVAL_DISTANCE = 24;

    ~CMissileGump() override;

    void SaveUnder(const render::Rect&) override {}
    void Draw(const render::Rect&) override {}
    bool HitTest(int, int) override { return false; }
    CGump* GetGumpAt(int, int, CGump*) override { return nullptr; }
    void Update() override;
    bool IsDisposable() override { return false; }
    bool IsMissileGump() override { return true; }

    // The constructors; each returns the effect already in the gump list (null when it cannot be
    // made: lightning or an attached effect without a live mobile, a cell off the map). A null source or
    // target mobile means its cell is used.
    static CMissileGump* Moving(int graphic, CMobile* source, int sx, int sy, int sz, CMobile* target, int tx,
                                int ty, int tz, int speed, bool fixedDirection, bool explode, int hue,
                                int mode);
    static CMissileGump* FixedAtCell(int graphic, int x, int y, int z, int speed, int duration, bool reverse,
                                     bool bounce, int hue, int mode);
    static CMissileGump* FixedOnMobile(int graphic, CMobile* mobile, int speed, int duration, bool reverse,
                                       bool bounce, int hue, int mode);
    static CMissileGump* Lightning(CMobile* mobile, int hue, int mode);
    // The weather's splash: a random frame of the lightning art at a cell.
    static CMissileGump* MakeSplash(int x, int y, int z);

    // The view scrolled by (dx, dy) screen pixels.
    void ShiftBy(int dx, int dy);
    // The world moved by (dx, dy) cells under its draw item: the cells it aims at move with it.
    void ShiftCells(int dx, int dy);

    // The source of the random frames (lightning, splashes); tests seed it.
    struct State {
        RandomSource random;
    };
    static State& state();
    static void SeedRandom(uint32_t seed);
    static int Random(int n);

    // The current map's size in cells; effects at a cell off it are not made (null).
    static int MapWidth();
    static int MapHeight();
    static bool OnMap(int x, int y);

    // Screen position of a cell (with the + 43 of the cell's bottom when `bottom`), of a mobile.
    static void CellScreenPosition(int x, int y, int z, bool bottom, int& sx, int& sy);
    static void MobileScreenPosition(const CMobile* mobile, int& sx, int& sy);

    int16_t targetCellX = 0, targetCellY = 0, targetZ = 0;
    KeptPtr<CMobile> target;
    KeptPtr<CEffectDrawItem> drawItem;
    int32_t targetScreenX = 0, targetScreenY = 0;
    double stepX = 0, stepY = 0;
    double posX = 0, posY = 0;
    uint8_t angle = 0;
    uint8_t ticksLeft = 0;
    uint8_t frameInterval = 1;
    uint8_t tickCounter = 0;
    uint8_t speedPixels = 0;
    // The message's speed: a flight to a cell takes one tick per 2 x speed + 10 pixels.
    int speed = 0;
    uint16_t baseGraphic = 0;
    // The frame index instead for animdata animation.
    uint16_t lastGraphic = 0;
    uint16_t currentGraphic = 0;
    bool explode = false, orient = false, fixed = false, reverse = false, bounce = false;
    bool animdata = false, gumpArtRandom = false;
    KeptPtr<CSequence> sequence;
    int32_t hue = 0, renderMode = 0;
    // This effect's link in the chain of the mobile it is attached to.
    AttachedEffectArt art;

private:
    CMissileGump();
    void setGraphic(int graphic, bool keepDirection);
    void setUpFixed(int graphic, int speed, int duration, bool reverse, bool bounce, int hue, int mode);
    // At a cell's screen place (its bottom corner, or its top), with a draw item, in the gump list.
    void placeAtCell(int x, int y, int z, bool bottom);
    // An explosion where a flight ended: a cell the world holds, which across a wrap edge may lie
    // past the map's own cells.
    static CMissileGump* FixedAtWorldCell(int graphic, int x, int y, int z, int speed, int duration,
                                          bool reverse, bool bounce, int hue, int mode);
    void aimAtTarget();
    void aimAtCell(int fromCellX, int fromCellY, int fromZ);
    void attachTo(CMobile* mobile);
    void detach();
    void stepFrame();
    bool advanceFlight();

    // Whether `target` is still the mobile this effect was given.
    bool targetLive() const;

    uint32_t targetSerial = 0;
    int16_t seenTargetX = 0, seenTargetY = 0, seenTargetZ = 0;
};

// The constructors of the server's effect messages: kind 0 moving (object to object, object to
// cell, cell to object or cell to cell by which mobiles are given), 1 lightning on the source, 2
// fixed at the source cell, 3 fixed on the source mobile; other kinds make nothing.
void CreateGraphicEffectHued(int kind, CMobile* source, CMobile* target, int graphic, int sx, int sy, int sz,
                             int tx, int ty, int tz, int speed, int duration, bool reverse, bool bounce,
                             bool fixedDirection, bool explode, int hue, int mode);
void CreateGraphicEffect(int kind, CMobile* source, CMobile* target, int graphic, int sx, int sy, int sz,
                         int tx, int ty, int tz, int speed, int duration, bool reverse, bool bounce,
                         bool fixedDirection, bool explode);
// The moving item effect of message 0x23.
void CreateMovingEffectLocToLoc(int graphic, int sx, int sy, int sz, int tx, int ty, int tz, int speed,
                                bool fixedDirection, bool explode);
void CreateMovingEffectLocToObj(int graphic, int sx, int sy, int sz, CMobile* target, int speed,
                                bool fixedDirection, bool explode);
void CreateMovingEffectObjToLoc(int graphic, CMobile* source, int tx, int ty, int tz, int speed,
                                bool fixedDirection, bool explode);
void CreateMovingEffectObjToObj(int graphic, CMobile* source, CMobile* target, int speed, bool fixedDirection,
                                bool explode);
// A recorded effect node played for a sequence: true when the effect was made (its end steps
// the sequence).
bool PlaySequenceEffect(CSequence* sequence, int type, const SequenceEffectData& data);
