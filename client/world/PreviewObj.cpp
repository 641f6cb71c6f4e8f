/*
 * Ties a ghost's lifetime to the shared preview list: the constructor links it at the head, and
 * the destructor takes it out of the world and then off the list.
 */
#include "world/PreviewObj.h"

#include "world/ObjectLists.h"
#include "world/ObjectManager.h"

CPreviewObj::CPreviewObj(int graphicIn, int x, int y, uint16_t hueIn, uint8_t keep) : keepTileFlags(keep)
{
    SetGraphic(graphicIn);
    locX = static_cast<int16_t>(x);
    locY = static_cast<int16_t>(y);
    hue = hueIn;
    UpdateDrawHue();
    ListPushHead(CObjectManager::state().lists.previewObjects, this, &CPreviewObj::nextPreview,
                 &CPreviewObj::prevPreview);
}

CPreviewObj::~CPreviewObj()
{
    // During teardown neither the world nor the preview list is touched from here.
    if (CObjectManager::state().lists.tearingDown)
        return;
    if (!detached)
        CObj::RemoveFromWorld();
    ListUnlink(CObjectManager::state().lists.previewObjects, this, &CPreviewObj::nextPreview,
               &CPreviewObj::prevPreview);
}
