// CGumpManager: the open gumps, top first (hit-tested first, drawn last), and the gumps with a
// role: keyboard focus, modal, help text, under the mouse. Window classes register with it; the
// manager owns every registered top-level gump.
#pragma once

#include <cstdint>
#include <vector>

class CGump;

class CGumpManager {
public:
    static void startup();
    // Deletes every gump.
    static void shutdown();

    // Registers a top-level gump at the top of the list (children only get their parent link).
    static void AddGump(CGump* gump, CGump* parent);
    // Takes a gump off the list and out of every role; the gump's destructor calls it.
    static void RemoveGump(CGump* gump);
    static void BringToFront(CGump* gump);
    // Top-level gumps from the top.
    static const std::vector<CGump*>& Gumps();

    // The topmost gump under a screen point (its child under the point), or null. With the bark
    // filter, speech labels other than item-property windows are passed over.
    static CGump* GetGumpAt(int x, int y, const CGump* excluded, bool barkFilter);

    // Every gump's per-fast-step update.
    static void Update();
    // Draws the gumps bottom to top over the rectangle, then presents when asked.
    static void DrawAllGumps(int left, int top, int right, int bottom, bool present);
    // Rebuilds the drawing context: a new back buffer at the game-area size.
    static void ResetGumpDC();
    // Writes the window layout; the options are saved with it.
    static void SaveDesktop();
    // Opens or brings up the window of an id for an object; null when no such window exists.
    static CGump* OpenGump(void* owner, int gumpId);
    static int LastOpenRequest();

    static CGump* focusGump;
    static CGump* modalGump;
    static CGump* helpTextGump;
    static CGump* mouseonGump;
};
