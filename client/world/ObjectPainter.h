// How world objects reach the renderer's object drawing. The renderer installs a painter that
// computes an object's image rectangle and draws it; until one is installed an object covers its
// cell's diamond and draws nothing, so the world model runs (and is tested) without the renderer.
#pragma once

#include "render/Pixel.h"

class CObj;

class ObjectPainter {
public:
    virtual ~ObjectPainter() = default;
    virtual void UpdateRect(CObj& obj) = 0;
    virtual void DrawClip(CObj& obj, const render::Rect& clip) = 0;
    // Whether the object's image covers (dx, dy) of its rectangle; by default all of it does.
    virtual bool HitTest(const CObj&, int /*dx*/, int /*dy*/) { return true; }

    static void Install(ObjectPainter* painter);
    static ObjectPainter* Installed();
};
