// GameWindowFactory: how the gump manager reaches the game windows built above it. OpenGump hands
// the gump ids it has no window of its own for (status, paperdoll, containers, the journal, ...)
// to the installed factory; the drawing asks it for the menu bar when there is none, and has it
// refresh the status windows before each frame is presented. The game windows install their
// factory at start-up; the base makes nothing, so the framework runs alone.
#pragma once

class CGump;
class CObj;

class GameWindowFactory {
public:
    virtual ~GameWindowFactory() = default;

    // The window of a gump id for an object, made and registered; null when none is made. The
    // manager has already raised an open window of the object.
    virtual CGump* openWindow(CObj* /*object*/, int /*gumpId*/, CGump* /*parent*/, bool /*isContainer*/) = 0;
    // The container window of `object` with background gump art `gumpArt` (width x height) at
    // (x, y), where the manager cascades it; null when none is made.
    virtual CGump* openContainer(CObj* /*object*/, int /*gumpArt*/, int /*x*/, int /*y*/, int /*width*/,
                                 int /*height*/, CGump* /*parent*/) = 0;
    // The menu bar, made and registered at the top level; null for none.
    virtual CGump* makeMenuBar() = 0;
    // Every top-level status window repaints, once per presented frame: a bar whose party spell
    // waits for its target answers it here, and a bar whose mobile came back finds it again.
    virtual void refreshStatusWindows() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullGameWindowFactory : public GameWindowFactory {
public:
    CGump* openWindow(CObj* /*object*/, int /*gumpId*/, CGump* /*parent*/, bool /*isContainer*/) override
    {
        return nullptr;
    }
    CGump* openContainer(CObj* /*object*/, int /*gumpArt*/, int /*x*/, int /*y*/, int /*width*/,
                         int /*height*/, CGump* /*parent*/) override
    {
        return nullptr;
    }
    CGump* makeMenuBar() override { return nullptr; }
    void refreshStatusWindows() override {}
};

namespace gamewindows {

// Null restores the base.
void SetFactory(GameWindowFactory* factory);
GameWindowFactory& Factory();

} // namespace gamewindows
