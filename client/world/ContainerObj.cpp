/*
 * Ties the lifetime of containers, corpses and map items to the world's lists, and edits a map's
 * course pins. A destructor takes its object out of the world unless it is already detached, and a
 * container then releases the items it holds. While the whole world is torn down, the lists are
 * left alone. A corpse also owns the bands of its image, so they are released whenever it is
 * unlisted or destroyed.
 */
#include "world/ContainerObj.h"

#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "render/BigMobComponent.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"

CContainerObj::CContainerObj(uint32_t serialIn, int graphicIn, int increment, bool keep)
    : CDynamicObj(serialIn, graphicIn, increment)
{
    // The base constructor has already put the object on the dynamic list, so a caller passing
    // keep as false gets it taken off again here.
    if (!keep)
        ListUnlink(CObjectManager::state().lists.dynamicObjects, static_cast<CDynamicObj*>(this),
                   &CDynamicObj::nextDynamic, &CDynamicObj::prevDynamic);
}

CContainerObj::~CContainerObj()
{
    if (CObjectManager::state().lists.tearingDown)
        return;
    if (!detached)
        CDynamicObj::RemoveFromWorld();
    // The services hear of the container while its items still hang on it; the contents go only
    // afterwards.
    CObjectManager::Services().containerGone(this);
    DeleteContents();
}

void CContainerObj::DeleteContents()
{
    // Each released item unlinks itself from the contents; the check stops a corrupt list.
    while (CObj* item = contents) {
        if (!VALIDATE_RAW_POINTER(item)) {
            VTReport::error(
                "CContainerObj::DeleteContents: a contained item is not valid; dropping the rest.\n");
            contents = nullptr;
            break;
        }
        item->Release();
        // An item that is still the head after its release did not unlink itself; without this the
        // loop would release the same pointer again.
        if (contents == item)
            contents = nullptr;
    }
}

bool CContainerObj::IsSpellbookGraphic() const
{
    return graphic == 3834 || graphic == 3643;
}

int CContainerObj::GetItemCount() const
{
    // Only direct items count: a bag holding ten things adds one.
    int count = 0;
    for (const CObj* item = contents; item; item = item->nextObj)
        ++count;
    return count;
}

CCorpse::CCorpse(uint32_t serialIn, int graphicIn) : CContainerObj(serialIn, graphicIn, 0, true)
{
    direction = 0;
}

CCorpse::~CCorpse()
{
    if (CObjectManager::state().lists.tearingDown)
        return;
    // Bands can outlive the corpse's own listing; they point back at it and go with it.
    CBigMobComponent::ReleaseBands(*this);
    if (!detached)
        CDynamicObj::RemoveFromWorld();
}

void CCorpse::AddToDrawList()
{
    InsertPlain(locZ + 1);
    int cellX, cellY;
    GetListCell(cellX, cellY);
    // A purge of the corpse's own cell unlists it without its bands; they go before new ones come.
    CBigMobComponent::ReleaseBands(*this);
    // No bands are needed when bandTop is at or below the bottom edge of the draw rectangle.
    if (bandTop < GetDrawRect().bottom)
        CBigMobComponent::AddBands(*this, cellX, cellY, false, false);
}

void CCorpse::RemoveFromDrawList()
{
    if (!listed)
        return;
    CBigMobComponent::ReleaseBands(*this);
    DirtyIfShown();
    Unlink("CCorpse::RemoveFromDrawList: code would have asserted because "
           "'DrawMapThingie::table[locY][locX] == this' evaluates to 0.\n");
}

CSpellbookObj::CSpellbookObj(uint32_t serialIn, int graphicIn, int increment, bool keep)
    : CContainerObj(serialIn, graphicIn, increment, keep)
{
}

CMapObj::CMapObj(uint32_t serialIn, int graphicIn, int increment, bool keep)
    : CDynamicObj(serialIn, graphicIn, increment)
{
    if (!keep)
        ListUnlink(CObjectManager::state().lists.dynamicObjects, static_cast<CDynamicObj*>(this),
                   &CDynamicObj::nextDynamic, &CDynamicObj::prevDynamic);
}

CMapObj::~CMapObj()
{
    if (!CObjectManager::state().lists.tearingDown && !detached)
        CDynamicObj::RemoveFromWorld();
    // Unlike the removal above, this call is made during teardown and for detached objects too.
    CObjectManager::Services().chartGone(this);
}

int CMapObj::EditPins(int op, uint8_t index, int16_t x, int16_t y)
{
    // Pin positions come from the server: an index past the list changes nothing.
    switch (op) {
    case 1:
        pins.push_back({x, y});
        break;
    case 2:
        // An index equal to the count is allowed and appends: with 3 pins, index 3 adds a fourth,
        // while index 4 only returns 3.
        if (index > pins.size())
            return static_cast<int>(pins.size());
        pins.insert(pins.begin() + index, CoursePin{x, y});
        break;
    case 3:
        if (index >= pins.size())
            return -1;
        pins[index] = {x, y};
        return index;
    case 4:
        // Here the index must name an existing pin, so one equal to the count is refused as well.
        if (index >= pins.size())
            return static_cast<int>(pins.size());
        pins.erase(pins.begin() + index);
        break;
    case 5:
        pins.clear();
        break;
    default:
        return op - 1;
    }
    // Keeps pinCount in step after each operation that can change the list's length; moving a pin
    // returns earlier.
    pinCount = static_cast<int32_t>(pins.size());
    return pinCount;
}
