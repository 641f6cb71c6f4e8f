/*
 * Holds the application's run-wide state in one struct and drives the client from it. Start-up
 * fills that state from the configuration and data files, and each tick then runs a fast part and,
 * when it is due, a world part. Typed codes are routed to a prompt, targeting, walking, the
 * focused gump or the chat line. War mode takes two steps: a request leaves only a pending mark,
 * and the mode changes when the answer is applied or the player's flag is followed. The
 * installation info has to be set before start-up, which gives up without it.
 */
#include "app/CApp.h"

#include "app/AppGameWindows.h"
#include "app/AppGumpShell.h"
#include "app/AppPlatform.h"
#include "app/AppSpeech.h"
#include "app/AppWorldInput.h"
#include "app/DisplaySurfaces.h"
#include "app/FrameClock.h"
#include "app/MainWindow.h"
#include "app/MouseManager.h"
#include "app/PlayerServices.h"
#include "audio/MoviePlayback.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/PointerRegistry.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "frontend/MacroPlayer.h"
#include "gumps/BarkGump.h"
#include "gumps/DesktopLayout.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "gumps/MapGump.h"
#include "gumps/TextManager.h"
#include "net/ConnectionManager.h"
#include "net/LoginBuilders.h"
#include "net/PacketBuffer.h"
#include "platform/Clock.h"
#include "render/DrawItem.h"
#include "testhook/ZarnEvents.h"
#include "testhook/ZarnHost.h"
#include "windows/HouseComponentsGump.h"
#include "windows/StatusGump.h"
#include "windows/WeaponAbilities.h"
#include "windows/WeatherManager.h"
#include "world/FeatureFlags.h"
#include "world/HouseDesigner.h"
#include "world/ItemPropManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/PathFind.h"
#include "world/UpdateRange.h"
#include "world/WalkQueue.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <new>

namespace {

void DrawGumpsAndPresent()
{
    CGumpManager::DrawAllGumps(0, 0, 0, 0, true);
}

namespace capp {

// The two atomic flags may be read from another thread, as the cursor's timer does with war mode.
// The other fields are plain and have to stay on the main thread.
struct State {
    std::string playerName;
    platform::InstallInfo install;
    bool started = false;
    std::string exePath;
    uint32_t mapMask = 0;
    std::vector<SpeechKeyword> keywords;
    std::atomic<bool> inWorld{false};
    std::atomic<bool> warMode{false};
    int pendingWarMode = -1;
    // Sent with every war-mode request; the server's war-mode message replaces them.
    uint8_t warModeBytes[3] = {0, 0, 4};
    bool targeting = false;
    int32_t speechCount = 0;
    uint32_t speechBase = 0;
    FrameSteps frameSteps;
    long framesDrawn = 0;
    CApp::FrameDrawer frameDrawer = DrawGumpsAndPresent;
};

// Built on the first call, so the state is ready even for a caller that runs during static
// initialisation.
State& state()
{
    static State s;
    return s;
}

} // namespace capp

constexpr const char* OUT_OF_MEMORY_TEXT =
    "There is not enough memory to continue execution.  If you do not have virtual memory enabled, this "
    "could be the problem. Otherwise, you may be low on disk space, or may need to increase the amount of "
    "space allocated for virtual memory.";

// Only a regular file counts; a folder of the same name, or a path that cannot be examined, gives
// false.
bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Walking codes of the input line (-1 to -8) to screen directions.
constexpr int WALK_DIRECTIONS[8] = {7, 0, 1, 6, 2, 5, 4, 3};

} // namespace

// A new-handler must free memory, throw or end the process: if it simply returned, operator new
// would try again and call it without end. So every way out of here that does not end the process
// throws.
void OutOfMemoryHandler()
{
    // An allocation failing while the box is shown ends the attempt instead of coming back here.
    static bool reporting = false;
    if (reporting)
        throw std::bad_alloc();
    reporting = true;
    try {
        if (IsFullScreen())
            SetFullScreen(false);
        VTReport::Services().showMessageBox(OUT_OF_MEMORY_TEXT, "Out of memory");
        VTReport::Services().exitProcess(1);
    } catch (...) {
        // Cleared on the way out, so that a later failed allocation shows the box again instead of
        // throwing at once.
        reporting = false;
        throw;
    }
    reporting = false;
    throw std::bad_alloc();
}

void CApp::SetInstallInfo(const platform::InstallInfo& info)
{
    capp::state().install = info;
}

// Bit i stands for "map<i>.ksd". The folder must already end in a slash, because the file name is
// appended to it directly.
uint32_t CApp::BuildMapFileMask(const std::string& folder)
{
    uint32_t mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        // At i = 1 the mask can only hold bit 0, so this asks whether map0 was found. With map0
        // and map2 present the result is binary 111, or 7, without looking for map1. With map0
        // missing, map1 counts only if its own file exists.
        if (i == 1 && mask != 0) {
            // The second facet shares the first facet's map file.
            mask |= 1u << 1;
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "map%u.ksd", i);
        if (FileExists(folder + name))
            mask |= 1u << i;
    }
    return mask;
}

// The per-run values are reset before anything can fail. A start-up that gives up leaves `started`
// false, so IsStarted tells the caller and a later call can try again; once started, further calls
// do nothing.
void CApp::startup()
{
    capp::State& st = capp::state();
    if (st.started)
        return;
    std::set_new_handler(OutOfMemoryHandler);
    st.playerName = "VT Player";
    CObjectManager::state().loginPlayerSerial = 0;
    FrameClock::state().gameClock = GameClockState{};
    st.speechCount = 0;
    st.speechBase = GetTime();
    st.pendingWarMode = -1;
    st.warModeBytes[0] = st.warModeBytes[1] = 0;
    st.warModeBytes[2] = 4;
    st.warMode = false;
    st.inWorld = false;
    st.targeting = false;
    st.frameSteps.reset();

    if (st.install.exePath.empty()) {
        if (platform::Shell* shell = AppPlatform::GetShell())
            shell->messageBox(
                "Veltora Online does not appear to be installed correctly on your system.\n\n"
                "Please re-install VT by running the setup.exe program located on your VT CD-ROM",
                "ERROR");
        VTReport::error("CApp::startup: no installation folder (ExePath).\n");
        return;
    }
    ZarnHost::Load();
    // The file manager's installation folder, so the map files are looked for where every other
    // data file is.
    st.exePath = FileManager::isStarted() ? FileManager::getHDPath() : st.install.exePath;
    // BuildMapFileMask joins folder and file name without a separator, so the slash is added here.
    // An empty path stays empty, as a lone slash would point at the root folder.
    if (!st.exePath.empty() && st.exePath.back() != '/')
        st.exePath += '/';

    // The order matters: the name of the second file is looked up only after vt.cfg has been read,
    // so that a LoginServerFile set there can take effect. An empty name falls back to login.cfg.
    ReadConfig("vt.cfg", true);
    ReadConfig(Options::state().LoginServerFile.empty() ? "login.cfg"
                                                        : Options::state().LoginServerFile.c_str(),
               false);

    CharData::Load();
    MacroPlayer::LoadMacros();
    st.keywords = LoadSpeechKeywords();
    st.mapMask = BuildMapFileMask(st.exePath);
    st.started = true;
}

// Frees the keywords and macros and allows a new start-up; the path and the map mask stay until
// that overwrites them. A second call only logs its line.
void CApp::shutdown()
{
    capp::State& s = capp::state();
    VTReport::message("CApp::shutdown: begin.\n");
    if (!s.started)
        return;
    s.keywords.clear();
    MacroPlayer::FreeAll();
    s.started = false;
}

bool CApp::IsStarted()
{
    return capp::state().started;
}

// With `skipDraw` the whole logic still runs and only the drawing is left out, so movement, sound
// and the keep-alive go on while nothing is shown.
void CApp::UpdateFrame(bool skipDraw)
{
    capp::State& s = capp::state();
    FrameClockInternal::TakeFrameTime();
    // The step decides from the frame time which parts are due. The fast and the world part are
    // tested separately, so a tick may run either, both or neither.
    const FrameSteps::Due due = s.frameSteps.step(GetFrameMillis());
    if (due.fast) {
        if (due.newSecond)
            AdvanceGameClock();
        MouseManager::Update();
        CGumpManager::Update();
        if (due.newSecond)
            CObjectManager::AgeOrphanBarks();
    }
    if (!due.world) {
        // Movies advance at the frame update's rate, not only at the world step's.
        if (!skipDraw && IsMoviePlaying()) {
            const GameAreaState& area = DisplaySurfaces::state().gameArea;
            CGumpManager::DrawAllGumps(0, 0, area.width, area.height, true);
        }
        return;
    }
    // Decayed before the rest of the world step, so that whatever asks for SpeechCount later in
    // this step gets the reduced value.
    DecaySpeechCount(GetTime());
    PlayerServices::SendQueuedSpeech();
    PlaceSpeechLabels();
    PathWalkStep();
    MusicManager::Update();
    SoundManager::Update();
    WalkQueue::AnimateStep();
    CObjectManager::UpdateMovement(GetTime());
    WeatherManager::Update();
    MacroPlayer::Update();
    // After the macros, whose range actions it then sees in the same step.
    UpdateRange::AutoUpdate();
    UpdateWeaponAbilities();
    CItemPropManager::Pump();
    MacroPlayer::TickCooldown();
    if (!skipDraw && s.frameDrawer) {
        s.frameDrawer();
        // Counts the pictures drawn by the world step only; the movie drawing above returns before
        // reaching this.
        ++s.framesDrawn;
    }
    SendKeepAlive();
    if (!DesktopReopenQueue::Idle())
        DesktopReopenQueue::Update(static_cast<uint32_t>(GetFrameSeconds()));
}

// Each code goes to one receiver. Tab is offered to the focused gump alone and is dropped without
// one, while an ordinary character reaches the chat line only when no gump has the focus.
void CApp::HandleKey(int32_t code)
{
    capp::State& s = capp::state();
    CGump* focus = CGumpManager::GetFocus();
    CInputWindow* input = CInputWindow::Current();
    if (code == 9) {
        if (focus)
            focus->OnKey(9);
        return;
    }
    // Escape undoes one thing per press, in this order: an open prompt is answered with 0 and an
    // empty text, then targeting is ended, and only then does the focused gump get the key. A
    // press during a prompt therefore leaves the target cursor up.
    if (code == 27) {
        if (input && input->HasPrompt())
            input->ReplyToPrompt(0, "");
        else if (s.targeting && !TheAppGumpShell().PendingTarget())
            // A named action's target or the server's: the server hears of a cancelled one.
            TheAppWorldInput().cancelTarget();
        else if (s.targeting)
            TheAppGumpShell().EndTargeting();
        else if (focus)
            focus->OnKey(27);
        // Whatever the key did first, a chosen house-design tool is put down as well.
        const int tool = HouseDesigner::Get().Mode();
        if (CHouseComponentsGump* design = CHouseComponentsGump::Current();
            design && tool != HouseDesigner::NONE && tool != HouseDesigner::IDLE)
            design->CancelTool();
        return;
    }
    if (code >= -8 && code <= -1) {
        // Turns -1 to -8 into the indexes 0 to 7: code -1 reads entry 0 and walks in direction 7,
        // code -8 reads entry 7 and walks in direction 3. The range test above keeps the index
        // inside the table.
        WalkQueue::StepFromKey(WALK_DIRECTIONS[-code - 1], 0);
        return;
    }
    if (focus)
        focus->OnKey(code);
    else if (input)
        input->OnChar(code);
}

bool CApp::InWorld()
{
    return capp::state().inWorld;
}

void CApp::SetInWorld(bool on)
{
    capp::state().inWorld = on;
    // The map view may not exist at this moment; the flag is kept all the same.
    if (CMapGump* view = CMapGump::Current())
        view->visible = on;
    // The chat line takes input while the player is in the world.
    CInputWindow::SetEnabled(on);
}

bool CApp::IsWarMode()
{
    return capp::state().warMode;
}

int CApp::PendingWarMode()
{
    return capp::state().pendingWarMode;
}

// Only asks for the change: `warMode` itself is left alone here, so IsWarMode goes on giving the
// old mode until ApplyWarMode runs.
void CApp::SetWarMode(int mode)
{
    capp::State& s = capp::state();
    CPlayerMobile* player = CObjectManager::state().lists.player;
    PacketBuffer buffer(8);
    // A ghost by its body (the server's ghost bodies) or by the server's ghost flag.
    if (player && player->IsGhost()) {
        BuildDeathStatus(buffer, 0);
        SendPacket(buffer);
    }
    // The toggle is worked out from the mode in force and not from a pending request. In peace,
    // two toggles sent before an answer both ask for mode 1.
    if (mode < 0)
        mode = s.warMode ? 0 : 1;
    s.pendingWarMode = mode;
    BuildWarMode(buffer, (uint8_t)mode, s.warModeBytes[0], s.warModeBytes[1], s.warModeBytes[2]);
    SendPacket(buffer);
    MobileMarkList::FreeAll();
    // Whatever the pointer marked was marked for the old mode.
    if (CMapGump* view = CMapGump::Current())
        view->SetHighlightedMobile(nullptr);
    // The serial is cleared before the object is marked for redrawing, so that it is drawn without
    // its highlight. The object may have gone since it was marked, or be detached, and then there
    // is nothing to redraw.
    if (player && player->highlightSerial != 0) {
        CDynamicObj* marked = CObjectManager::GetObjBySerial(player->highlightSerial);
        player->highlightSerial = 0;
        if (marked && !marked->detached)
            DirtyRect_DrawItem(marked);
    }
}

// Any mode other than 0 counts as war. If 1 and then 0 were asked for, the answer 1 sets war mode
// but leaves 0 pending, and the answer 0 then clears it.
void CApp::ApplyWarMode(int mode)
{
    capp::State& s = capp::state();
    // Only the answer to the last request clears it; an earlier one may still be under way.
    if (s.pendingWarMode == mode)
        s.pendingWarMode = -1;
    s.warMode = mode != 0;
    if (CPlayerMobile* player = CObjectManager::state().lists.player) {
        player->warMode = s.warMode ? 1 : 0;
        // Listed afresh, the player is drawn in its new stance.
        if (!player->detached) {
            player->RemoveFromDrawList();
            player->AddToDrawList();
        }
    }
    // The windows, the hook and the event come last, so that anything they read back already shows
    // the new mode. The hook gets the flag, the event the mode number as it came.
    StatusWindows::RedrawAll();
    GameWindowHooks::WarModeChanged(s.warMode);
    ZarnEvents::Post(ZarnEvents::WAR_MODE, "i", {mode});
}

// Moves the flag alone: a pending request stays pending, and no window is redrawn and no event
// posted, unlike in ApplyWarMode.
void CApp::FollowPlayerWarFlag(bool war)
{
    capp::state().warMode = war;
}

void CApp::SetWarModeBytes(uint8_t b1, uint8_t b2, uint8_t b3)
{
    capp::State& s = capp::state();
    s.warModeBytes[0] = b1;
    s.warModeBytes[1] = b2;
    s.warModeBytes[2] = b3;
}

bool CApp::IsTargeting()
{
    return capp::state().targeting;
}

void CApp::SetTargeting(bool on)
{
    capp::state().targeting = on;
}

// A player already in the object lists is kept as it is; a new one is made only when there is
// none. The check afterwards just reports a bad pointer and does not stop the caller.
void CApp::LoadPlayerFile()
{
    CPlayerMobile* player = CObjectManager::state().lists.player;
    if (!player)
        player = new CPlayerMobile(StoredPlayerSerial(), 0, 0);
    if (!PointerRegistry::state().IsValid(player))
        VTReport::error(
            "CApp::LoadPlayerFile: either pointer 'pPlayerObject' is not valid, or the data it points "
            "to is not valid. the program may crash!\n");
}

uint32_t CApp::StoredPlayerSerial()
{
    return CObjectManager::state().loginPlayerSerial;
}

// A stored serial of 0, which start-up sets, means that no login has given one yet, so the player
// keeps the serial it has.
void CApp::RefreshPlayerSerial()
{
    CPlayerMobile* player = CObjectManager::state().lists.player;
    const uint32_t stored = StoredPlayerSerial();
    if (player && stored != 0 && player->serial != stored)
        player->serial = stored;
}

void CApp::DecaySpeechCount(uint32_t now)
{
    capp::State& s = capp::state();
    // Milliseconds since the last call times the limit, divided by 1000: with a limit of 5, 400 ms
    // take off 2. The unsigned subtraction stays right when the clock wraps round to 0.
    const uint32_t decay = (now - s.speechBase) * static_cast<uint32_t>(Options::state().SpamLimit) / 1000u;
    // Worked out in 64 bits so that the result can go below zero and be caught: a count of 1 less
    // a decay of 2 gives -1, which is stored as 0.
    const int64_t left = int64_t(s.speechCount) - int64_t(decay);
    s.speechCount = left < 0 ? 0 : int32_t(left);
    s.speechBase = now;
}

int32_t CApp::SpeechCount()
{
    return capp::state().speechCount;
}

void CApp::AddSpeechCount(int32_t n)
{
    capp::state().speechCount += n;
}

uint32_t CApp::MapFileMask()
{
    return capp::state().mapMask;
}

const std::string& CApp::ExePath()
{
    return capp::state().exePath;
}

const std::vector<SpeechKeyword>& CApp::SpeechKeywords()
{
    return capp::state().keywords;
}

void CApp::SaveMacros()
{
    const std::string text = MacroPlayer::FormatMacrosText(MacroPlayer::Macros());
    // Makes the folders up to the last slash before writing; a path without a slash needs none.
    // When the folders cannot be made the write is not tried, and false lets the caller go on to
    // its next choice.
    auto write = [&](const std::string& path) {
        const size_t slash = path.rfind('/');
        if ((slash != std::string::npos && !MakeFolders(path.substr(0, slash))) || !WriteFileAtomic(path, text)) {
            VTReport::warning("CApp::SaveMacros: cannot write '%s'.\n", path.c_str());
            return false;
        }
        return true;
    };
    // The character's own file, or when it cannot be written the plain one, which the next
    // loading reads when the character's file is missing.
    const std::string own = MacroPlayer::CharacterMacrosPath();
    if (!own.empty() && write(UserPath(own)))
        return;
    // A failed save keeps the old file and tells the player; the macros stay in memory.
    if (!write(UserPath("macros.txt")))
        TextManager::SystemMessage(0, 3, "Your macros could not be saved.");
}

void CApp::SetFrameDrawer(FrameDrawer drawer)
{
    capp::state().frameDrawer = drawer ? drawer : DrawGumpsAndPresent;
}

long CApp::FramesDrawn()
{
    return capp::state().framesDrawn;
}
