// The world objects: CObj (a static of the map blocks and the base of everything placed in the
// world) and CDynamicObj (anything the server names by serial). Containers, corpses, spellbooks,
// map items (ContainerObj.h), mobiles (Mobile.h) and preview ghosts (PreviewObj.h) build on them.
//
// An object is in exactly one of four states: detached (new or removed), placed in the world
// (in worldObjects and its cell's draw list), inside a container (in the container's contents)
// or worn by a mobile (in one of its layers). PlaceInWorld, AddToContainer and EquipOn enter a
// state, RemoveFromWorld leaves any of them, Release destroys the object (pooled kinds go back
// to their pool, their validity withdrawn).
#pragma once

#include "core/KeptPtr.h"
#include "render/DrawItem.h"

#include <cstdint>
#include <string>

class CContainerObj;
class CDynamicObj;
class CGump; // the windows that show an object are the gump layer's
class CMobile;
class MultiComponentList;

class CObj : public CDrawItem {
public:
    CObj();
    ~CObj() override;

    // CDrawItem
    void Release() override;
    void DrawClip(const render::Rect& clip) override;
    void UpdateRect() override;
    // Depth key z, one lower for background tiles, one higher for anything with height.
    void AddToDrawList() override;
    // Objects the house designer marks (design states 4 and 8) are never picked.
    bool HitTest(int dx, int dy) const override;
    bool IsObject() const override { return true; }
    bool IsDynamic() const override { return false; }
    uint32_t GetTileFlags() const override;
    // z + height; half the height for stairs and bridges.
    int GetTopZ() const override;
    void RemoveFromWorld() override;
    bool IsInRange(int range, int x, int y) const override;

    virtual void PlaceInWorld(int x, int y, int z);
    virtual void MoveTo(int x, int y, int z);
    virtual bool IsCorpse() const { return false; }
    virtual bool IsEquipped() const { return false; }
    virtual bool IsMovable() const { return false; }
    virtual bool IsSpellbook() const { return false; }
    virtual bool IsMapItem() const { return false; }
    virtual bool IsSpellbookGraphic() const { return false; }
    virtual bool IsReservedKind() const { return false; }
    virtual bool IsMultiComponent() const { return (objFlags & 1) != 0; }
    virtual bool IsPreview() const { return false; }
    virtual void SetMultiComponent() { objFlags |= 1; }
    virtual int GetHeight() const;
    virtual int GetTileValue() const;
    // Art id (with the item-art offset 0x4000) a window shows for the object; -1 for none.
    virtual int GetArt() const;
    virtual bool IsPile() const;
    virtual bool IsCoins() const;

    // The graphic all tile-data look-ups use: graphic plus the signed increment, masked.
    int TileGraphic() const { return (graphic + graphicInc) & 0x3FFF; }
    // What the "CensorFlesh" and "CensorBlood" options hide: body parts and blood.
    bool IsFleshGraphic() const;
    bool IsBloodGraphic() const;
    // The cell the object counts as standing on: its own, or that of its outermost holder.
    void GetEffectivePosition(int& x, int& y, int& z) const;
    const CObj* Outermost() const;
    bool IsAt(int x, int y) const { return locX == x && locY == y; }
    bool IsInside(const CContainerObj* container) const;
    static bool CanReach(const CObj* obj);
    // The enclosing container or wearing mobile (null for statics and free objects).
    virtual CContainerObj* GetContainer() const { return nullptr; }

    std::string GetName() const;
    // The localized name (text id 1020000 + graphic), with " : " and the amount for a stack.
    std::u16string GetLocalizedName() const;

    // Overhead labels (world/ObjectLabels.h): an object keeps fewer than MAX_UNKEPT_BARKS labels
    // before a new one is added, unless kept labels make more.
    static constexpr int MAX_UNKEPT_BARKS = 3;
    static constexpr uint32_t LOCALIZED_NAME_BASE = 1020000;
    CGump* AddBark(const std::string& text, uint16_t textHue, uint16_t font, CGump* follow, bool kept);
    CGump* ReplaceBark(const std::string& text, uint16_t textHue, uint16_t font, CGump* follow);
    void TrimBarks();
    void ClearBarks();
    // Sets graphic (masked), displayGraphic and the remapped draw hue from hue.
    void SetGraphic(int newGraphic);
    // The held item dropped onto the holder of items `mobileSerial` names, and its picture off the
    // pointer; nothing without a held item and its picture, or onto anything else. The held item
    // is dropped whatever object this is: a lifted item's object is gone, so none can name it.
    void DropOnMobile(uint32_t mobileSerial);
    void UpdateDisplayGraphic();
    void UpdateDrawHue();

    // Both refuse (false, logged) an item that is the container or mobile or holds it, and a layer
    // outside 0-29; an item that is placed somewhere leaves that place first.
    static bool AddToContainer(CDynamicObj* item, CContainerObj* container, int x, int y, int z);
    static bool EquipOn(CDynamicObj* item, CMobile* mobile, int layer);
    // Putting item into holder would make an object its own container.
    static bool WouldCycle(const CDynamicObj* item, const CContainerObj* holder);

    // Links shared by every object placed in the world.
    void LinkWorldLists();
    void UnlinkWorldLists();
    bool EmitsLight() const;

    uint16_t graphic = 0;
    uint16_t displayGraphic = 0;
    int8_t graphicInc = 0;
    uint16_t amount = 0;
    uint16_t hue = 0;
    uint16_t drawHue = 0;
    // The list links stay raw: an object leaves every list it is in before its memory goes.
    CObj* nextObj = nullptr;       // kept raw: a list link; unlinked as it goes
    CObj* prevObj = nullptr;       // kept raw: a list link; unlinked as it goes
    CObj* nextLight = nullptr;     // kept raw: a list link; unlinked as it goes
    CObj* prevLight = nullptr;     // kept raw: a list link; unlinked as it goes
    CObj* nextAnimated = nullptr;  // kept raw: a list link; unlinked as it goes
    CObj* prevAnimated = nullptr;  // kept raw: a list link; unlinked as it goes
    CObj* nextFoliage = nullptr;   // kept raw: a list link; unlinked as it goes
    CObj* prevFoliage = nullptr;   // kept raw: a list link; unlinked as it goes
    CObj* nextMultiComp = nullptr; // kept raw: a list link; unlinked as it goes
    CObj* prevMultiComp = nullptr; // kept raw: a list link; unlinked as it goes
    // The newest overhead label; the world model only asks whether one was kept (held()).
    KeptPtr<CGump> barks;
    uint8_t detached = 1;
    uint8_t inLightList = 0;
    uint8_t direction = 0;
    int32_t cachedHidden = 0;
    uint8_t objFlags = 0;
    int32_t designState = 0;
    uint8_t lightId = 0; // light shape of a light-emitting static
};

class CDynamicObj : public CObj {
public:
    CDynamicObj(uint32_t serial, int graphic, int increment);
    ~CDynamicObj() override;

    void Release() override;
    bool IsDynamic() const override { return true; }
    void RemoveFromWorld() override;
    bool IsInRange(int range, int x, int y) const override;
    bool IsEquipped() const override;
    bool IsMovable() const override;
    // A multi holding components stays through a draw-list purge.
    bool CanReleaseOnPurge() const override;
    CContainerObj* GetContainer() const override { return container; }

    // Builds the multi's components from the multi data when it has none; true when it has a list.
    bool EnsureMultiComponents(int multiId);
    // Puts every component at the position plus its offset.
    void PlaceMultiComponents(int x, int y, int z);

    uint32_t serial = 0;
    // Raw like the list links: an item leaves its container before it goes, and a container
    // releases what it holds as it goes.
    CContainerObj* container = nullptr; // kept raw: an item leaves its container as it goes
    CDynamicObj* nextDynamic = nullptr; // kept raw: a list link; unlinked as it goes
    CDynamicObj* prevDynamic = nullptr; // kept raw: a list link; unlinked as it goes
    // The windows that show the object. A window may go without telling its object (closed at
    // the next safe point, or its owner taken from it first), so each is kept with its identity.
    KeptPtr<CGump> statusGump;
    KeptPtr<CGump> messageGump;
    KeptPtr<CGump> stackGump;
    MultiComponentList* multiComponents = nullptr;
    uint8_t statusFlags = 0;
    uint8_t layer = 0;
    int32_t personalLight = 0;
    std::string shopText;
    uint32_t shopPrice = 0;

protected:
    // Leaves the container or mobile that holds the object.
    void LeaveContainer();
};

// The serial of a dynamic object; 0 for none, or for one of the map's own.
inline uint32_t SerialOf(const CObj* obj)
{
    return obj && obj->IsDynamic() ? static_cast<const CDynamicObj*>(obj)->serial : 0;
}

uint16_t ClampHue(uint16_t hue);
void SetStatusFlags(CObj* obj, uint8_t flags);
void AddMultiComp(CObj* obj);
void RemoveMultiComp(CObj* obj);

bool IsCoinsGraphic(int graphic);
bool IsFleshGraphicId(int graphic);
bool IsBloodGraphicId(int graphic);
bool IsSpellScrollGraphic(int graphic);
bool IsLightGraphic(int graphic);
// The tile-data name with its plural markup resolved and the article of its flags in front.
std::string GetTileNameByGraphic(int graphic, bool plural);
