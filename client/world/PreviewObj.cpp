#include "world/PreviewObj.h"

#include "world/ObjectLists.h"

CPreviewObj::CPreviewObj(int graphicIn, int x, int y, uint16_t hueIn, uint8_t keep)
    : keepTileFlags(keep)
{
    SetGraphic(graphicIn);
    locX = static_cast<int16_t>(x);
    locY = static_cast<int16_t>(y);
    hue = hueIn;
    UpdateDrawHue();
    ListPushHead(World().previewObjects, this, &CPreviewObj::nextPreview, &CPreviewObj::prevPreview);
}

CPreviewObj::~CPreviewObj()
{
    if (World().tearingDown)
        return;
    if (!detached)
        CObj::RemoveFromWorld();
    ListUnlink(World().previewObjects, this, &CPreviewObj::nextPreview, &CPreviewObj::prevPreview);
}
