// A ghost of the placement preview: a translucent component drawn under the target cursor.
#pragma once

#include "world/Obj.h"

class CPreviewObj : public CObj {
public:
    // keepTileFlags 1: drawn translucent with its tile flags; 0: its tile flags count as cleared.
    CPreviewObj(int graphic, int x, int y, uint16_t hue, uint8_t keepTileFlags);
    ~CPreviewObj() override;

    void Release() override { delete this; }
    bool IsPreview() const override { return true; }
    uint32_t GetTileFlags() const override { return keepTileFlags ? CObj::GetTileFlags() : 0; }

    // The preview list; a ghost unlinks itself as it goes.
    CPreviewObj* nextPreview = nullptr; // kept raw: a list link; unlinked as it goes
    CPreviewObj* prevPreview = nullptr; // kept raw: a list link; unlinked as it goes
    uint8_t keepTileFlags = 1;
};
