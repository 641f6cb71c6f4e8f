// Objects that hold other objects: containers (and bulletin boards, vendor stock, game boards),
// corpses and spellbooks; and map items with their course pins.
#pragma once

#include "world/Obj.h"

#include <cstdint>
#include <vector>

class CContainerObj : public CDynamicObj {
public:
    // keep 0 unlinks the new object from the dynamic-object list again.
    CContainerObj(uint32_t serial, int graphic, int increment, bool keep);
    ~CContainerObj() override;

    void Release() override { delete this; }
    bool IsContainer() const override { return true; }
    bool IsSpellbookGraphic() const override;
    int GetItemCount() const;
    // Releases every item inside (and their contents).
    void DeleteContents();

    // The items inside and the bands of a tall image are lists their members leave when they go.
    CObj* contents = nullptr; // kept raw: an item leaves its container as it goes
    KeptPtr<CGump> containerGump;
    CDrawItem* bigMobComponents = nullptr; // kept raw: a band unlinks as it goes
};

class CCorpse : public CContainerObj {
public:
    static constexpr int GRAPHIC = 0x2006;
    // The table names layers 1 to 26 (the body's worn layers, the mount excluded).
    static constexpr int LAST_LAYER = 26;
    CCorpse(uint32_t serial, int graphic);
    ~CCorpse() override;
    bool IsCorpse() const override { return true; }
    uint32_t GetTileFlags() const override { return 0; }
    int GetHeight() const override { return 6; }
    void AddToDrawList() override;
    void RemoveFromDrawList() override;
    // The serial worn on a layer when the body fell (0 for none or a layer outside the table).
    uint32_t EquipmentSerial(int layer) const
    {
        return layer >= 0 && layer <= LAST_LAYER ? equipmentSerials[layer] : 0;
    }

    uint32_t equipmentSerials[LAST_LAYER + 1] = {};
};

class CSpellbookObj : public CContainerObj {
public:
    CSpellbookObj(uint32_t serial, int graphic, int increment, bool keep);
    bool IsSpellbook() const override { return true; }

    std::vector<uint32_t> spellContent;
};

struct CoursePin {
    int16_t x;
    int16_t y;
};

class CMapObj : public CDynamicObj {
public:
    CMapObj(uint32_t serial, int graphic, int increment, bool keep);
    ~CMapObj() override;
    void Release() override { delete this; }
    bool IsMapItem() const override { return true; }

    // op 1 append, 2 insert at index, 3 set pin index, 4 remove pin index, 5 remove all. An
    // index past the list changes nothing. Returns the count (3: the pin's index, other ops op - 1).
    int EditPins(int op, uint8_t index, int16_t x, int16_t y);

    std::vector<CoursePin> pins;
    int32_t pinCount = 0;
    KeptPtr<CGump> chartGump;
};
