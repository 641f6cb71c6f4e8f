#include "app/CApp.h"

#include "app/AppPlatform.h"
#include "app/AppSpeech.h"
#include "app/FrameClock.h"
#include "app/MouseManager.h"
#include "audio/SoundManager.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "frontend/MacroPlayer.h"
#include "gumps/BarkGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "net/ConnectionManager.h"
#include "platform/Clock.h"
#include "testhook/ZarnHost.h"
#include "world/ObjectManager.h"
#include "world/WalkQueue.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>

uint32_t CApp::storedPlayerSerial = 0;
std::string CApp::playerName;

namespace {

platform::InstallInfo g_install;
bool g_started = false;
std::string g_exePath;
uint32_t g_mapMask = 0;
std::vector<SpeechKeyword> g_keywords;
std::atomic<bool> g_inWorld{false};
std::atomic<bool> g_warMode{false};
int g_pendingWarMode = -1;
bool g_targeting = false;
int32_t g_speechCount = 0;
uint32_t g_speechBase = 0;
int g_actionCooldown = 0;
FrameSteps g_frameSteps;
long g_framesDrawn = 0;

void DrawGumpsAndPresent()
{
    CGumpManager::DrawAllGumps(0, 0, 0, 0, true);
}

CApp::FrameDrawer g_frameDrawer = DrawGumpsAndPresent;

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Walking codes of the input line (-1 to -8) to screen directions.
constexpr int WALK_DIRECTIONS[8] = {7, 0, 1, 6, 2, 5, 4, 3};

} // namespace

void CApp::SetInstallInfo(const platform::InstallInfo& info)
{
    g_install = info;
}

uint32_t CApp::BuildMapFileMask(const std::string& folder)
{
    uint32_t mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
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

void CApp::startup()
{
    if (g_started)
        return;
    // The out-of-memory handler comes with the player-side services.
    playerName = "VT Player";
    storedPlayerSerial = 0;
    GameClock = GameClockState{};
    g_speechCount = 0;
    g_speechBase = GetTime();
    g_pendingWarMode = -1;
    g_warMode = false;
    g_inWorld = false;
    g_targeting = false;
    g_actionCooldown = 0;
    g_frameSteps.reset();

    if (g_install.exePath.empty()) {
        if (platform::Shell* shell = AppPlatform::GetShell())
            shell->messageBox(
                "Veltora Online does not appear to be installed correctly on your system.\n\n"
                "Please re-install VT by running the setup.exe program located on your VT CD-ROM",
                "ERROR");
        VTReport::error("CApp::startup: no installation folder (ExePath).\n");
        return;
    }
    ZarnHost::Start();
    // The file manager's installation folder, so the map files are looked for where every other
    // data file is.
    g_exePath = FileManager::isStarted() ? FileManager::getHDPath() : g_install.exePath;
    if (!g_exePath.empty() && g_exePath.back() != '/')
        g_exePath += '/';

    ReadConfig("vt.cfg", true);
    ReadConfig(Options::state().LoginServerFile.empty() ? "login.cfg"
                                                        : Options::state().LoginServerFile.c_str(),
               false);

    CharData::Load();
    MacroPlayer::LoadMacros();
    g_keywords = LoadSpeechKeywords();
    g_mapMask = BuildMapFileMask(g_exePath);
    g_started = true;
}

void CApp::shutdown()
{
    VTReport::message("CApp::shutdown: begin.\n");
    if (!g_started)
        return;
    g_keywords.clear();
    MacroPlayer::FreeAll();
    g_started = false;
}

bool CApp::IsStarted()
{
    return g_started;
}

void CApp::UpdateFrame(bool skipDraw)
{
    FrameClockInternal::TakeFrameTime();
    const FrameSteps::Due due = g_frameSteps.step(GetFrameMillis());
    if (due.fast) {
        if (due.newSecond)
            AdvanceGameClock();
        MouseManager::Update();
        CGumpManager::Update();
        if (due.newSecond)
            CObjectManager::AgeOrphanBarks();
    }
    if (!due.world)
        return;
    DecaySpeechCount(GetTime());
    AppSpeech::SendQueuedSpeech();
    PlaceSpeechLabels();
    MusicManager::Update();
    SoundManager::Update();
    CObjectManager::UpdateMovement();
    MacroPlayer::Update();
    if (g_actionCooldown > 0)
        --g_actionCooldown;
    if (!skipDraw && g_frameDrawer) {
        g_frameDrawer();
        ++g_framesDrawn;
    }
    SendKeepAlive();
}

void CApp::HandleKey(int32_t code)
{
    CGump* focus = CGumpManager::GetFocus();
    CInputWindow* input = CInputWindow::Current();
    if (code == 9) {
        if (focus)
            focus->OnKey(9);
        return;
    }
    if (code == 27) {
        if (input && input->HasPrompt())
            input->ReplyToPrompt(0, "");
        else if (g_targeting)
            g_targeting = false;
        else if (focus)
            focus->OnKey(27);
        return;
    }
    if (code >= -8 && code <= -1) {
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
    return g_inWorld;
}

void CApp::SetInWorld(bool on)
{
    g_inWorld = on;
    // The chat line takes input while the player is in the world.
    CInputWindow::SetEnabled(on);
}

bool CApp::IsWarMode()
{
    return g_warMode;
}

int CApp::PendingWarMode()
{
    return g_pendingWarMode;
}

void CApp::SetWarMode(int mode)
{
    if (mode < 0)
        mode = g_warMode ? 0 : 1;
    g_pendingWarMode = mode;
}

void CApp::ApplyWarMode(int mode)
{
    g_warMode = mode != 0;
    g_pendingWarMode = -1;
}

bool CApp::IsTargeting()
{
    return g_targeting;
}

void CApp::SetTargeting(bool on)
{
    g_targeting = on;
}

void CApp::DecaySpeechCount(uint32_t now)
{
    const uint32_t decay = (now - g_speechBase) * static_cast<uint32_t>(Options::state().SpamLimit) / 1000u;
    const int64_t left = int64_t(g_speechCount) - int64_t(decay);
    g_speechCount = left < 0 ? 0 : int32_t(left);
    g_speechBase = now;
}

int32_t CApp::SpeechCount()
{
    return g_speechCount;
}

void CApp::AddSpeechCount(int32_t n)
{
    g_speechCount += n;
}

uint32_t CApp::MapFileMask()
{
    return g_mapMask;
}

const std::string& CApp::ExePath()
{
    return g_exePath;
}

const std::vector<SpeechKeyword>& CApp::SpeechKeywords()
{
    return g_keywords;
}

int CApp::ActionCooldown()
{
    return g_actionCooldown;
}

void CApp::SetActionCooldown(int steps)
{
    g_actionCooldown = steps;
}

void CApp::SetFrameDrawer(FrameDrawer drawer)
{
    g_frameDrawer = drawer ? drawer : DrawGumpsAndPresent;
}

long CApp::FramesDrawn()
{
    return g_framesDrawn;
}
