// CGumpManager: owns every open top-level gump and drives them. The top-level list runs from the
// head (topmost, hit-tested first) to the tail (drawn first). The manager keeps the gumps with a
// role (modal, keyboard focus, under the pointer, mouse capture, popup help, tooltip, menu bar),
// finds the gump under a screen point, runs the per-tick update and the per-frame draw passes with
// their save-under buffer, opens the standard windows by gump id, and closes windows in bulk.
//
// Closing from inside a handler: DeleteLater hides a gump at once and deletes it at the next safe
// point (the start of Update, or DeletePending called by the main loop), so the handler that asked
// for it, and any caller below it on the stack, never runs on freed memory.
#pragma once

#include "render/Pixel.h"

#include <cstdint>
#include <string>

class CGump;
class CObj;
class CWaitingGump;
struct GumpManagerState;

// Window pointers other subsystems keep in the manager, each null when that window is closed.
enum class GumpSlot {
    Options,
    Radar,
    Skills,
    Fighting,
    Chat,
    GMChat,
    MessengerPage,
    Mailbox,
    PartyChat,
    DesktopStatus,
    DesktopRadar,
    Count
};

class CGumpManager {
public:
    static constexpr size_t START_SAVE_BUFFER_BYTES = 614400;
    static constexpr int CASCADE_START = 16;
    static constexpr int CASCADE_STEP = 16;

    static void startup();
    // Deletes every gump and frees the save-under buffer.
    static void shutdown();

    // Registers a constructed gump at the top of its parent's child list, or of the top-level
    // list when the parent is null.
    static void AddGump(CGump* gump, CGump* parent);
    static CGump* Head();
    static CGump* Tail();

    // The gump under a screen point, or null. While a modal gump is set only it and its children
    // are hit. With the bark filter set, speech labels that cannot be clicked are passed over.
    static CGump* GetGumpAt(int x, int y, CGump* excluded, bool barkFilter);

    // One dirty rectangle of the frame: menu bar, tooltip, save pass, draw pass, and with finish
    // set the presentation and the restore of every saved rectangle.
    static void DrawAllGumps(int left, int top, int right, int bottom, bool finish);
    static void Update();
    // Deletes every speech label that outlived its time.
    static void UpdateBarks();

    static void SetFocus(CGump* gump);
    // The focus gump finishes its edit (by kind) and loses the focus.
    static void CommitFocus();
    static CGump* GetFocus();
    static void SetModal(CGump* gump);
    // Gives up the exclusive input only while this gump holds it: a box opened later may have taken it.
    static void ReleaseModalOf(CGump* gump);
    static CGump* GetModal();
    static void SetMouseOn(CGump* gump);
    static CGump* GetMouseOn();
    static void SetHelpTextGump(CGump* gump);
    static CGump* GetHelpTextGump();
    static CGump* GetTooltipGump();
    static CGump* GetMenuBar();
    static void SetSlot(GumpSlot slot, CGump* gump);
    static CGump* GetSlot(GumpSlot slot);

    // The mouse capture: the gump that receives every press, release and drag until released.
    // A gump that fails the validity check is refused with an error line and clears the capture.
    static void SetCapture(CGump* gump);
    static void ReleaseCaptureOf(CGump* gump);
    static CGump* GetCapture();

    // Hides the gump and queues it for deletion at the next safe point.
    static void DeleteLater(CGump* gump);
    static void DeletePending();
    static bool IsPendingDelete(const CGump* gump);

    // While set, the focus commit of a deleted gump does nothing. Scoped.
    class Teardown {
    public:
        Teardown();
        ~Teardown();
        Teardown(const Teardown&) = delete;
        Teardown& operator=(const Teardown&) = delete;

    private:
        bool m_saved;
    };
    static bool InTeardown();

    // Opens (or raises) the window of a gump id for an object. Null for ids whose window this
    // client does not have, a shop without an object, or missing options art.
    static CGump* OpenGump(CObj* object, int gumpId, CGump* parent, bool isContainer, bool wantStatus);
    static CGump* FindObjectGump(CObj* object, bool wantPaperdoll, bool wantShop, CGump* first,
                                 bool wantStatus);
    static CGump* FindParentGump(CObj* object);
    // The first gump from the bottom whose name matches, without regard to case.
    static CGump* FindGumpByName(const char* name);
    static bool IsClickableBark(CGump* label);

    // The modal message box: a waiting box with an OK button, centred, the only window that takes
    // the mouse until it goes. `owner` is shown again when the box is dismissed; with `logout`
    // dismissing it returns to the main menu. The UTF-16 form draws wide text.
    static CWaitingGump* OpenModalMessage(const char* text, CGump* owner, bool big, bool logout, bool frame);
    static CWaitingGump* OpenModalMessage(const std::u16string& text, CGump* owner, bool big, bool logout,
                                          bool frame);

    static void CloseAllGumps();
    static void CloseTransientGumps();
    static void CloseObjectGumps();
    static void CloseAllExceptView();
    // Every server gump with the id replies with the button and closes (the server asked).
    static void CloseGenericGump(uint32_t gumpId, uint32_t buttonId);
    static void MoveEffectGumps(int dx, int dy);
    static void DeleteEffectGumps();

    // Rebuilds the drawing context after a display change and moves the game area onto the screen.
    static void ResetGumpDC();
    static bool PresentSuspended();
    // Writes the window layout; the options are saved with it.
    static void SaveDesktop();

    // The screen size gumps are placed on (the back buffer's).
    static int ScreenWidth();
    static int ScreenHeight();

    static GumpManagerState& state();
};

// The tooltip text of a number: gump-art sections for art ids, localized text from 500000 on;
// empty when there is none.
std::u16string GetTooltipText(int number);
// The gump art of a container graphic, and the item area of a container's gump art.
int GetContainerGumpId(int graphic);
void ContainerAreaTable(int gumpArt, render::Rect& out);
