// A ghost of the placement preview: a translucent component drawn under the target cursor.
#pragma once

#include "world/Obj.h"

class CPreviewObj : public CObj {
public:
    // keepTileFlags 1: drawn translucent with its tile flags; 0 (the house designer's ghosts): drawn
    // as if it had no tile flags. Only the drawing changes: listed, walked against and lit, a ghost
    // of either kind counts by its tile's flags.
    CPreviewObj(int graphic, int x, int y, uint16_t hue, uint8_t keepTileFlags);
    ~CPreviewObj() override;

    void Release() override { delete this; }
    bool IsPreview() const override { return true; }

    // The preview list; a ghost unlinks itself as it goes.
    CPreviewObj* nextPreview = nullptr; // kept raw: a list link; unlinked as it goes
    CPreviewObj* prevPreview = nullptr; // kept raw: a list link; unlinked as it goes
    uint8_t keepTileFlags = 1;
};
