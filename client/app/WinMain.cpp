#include "app/WinMain.h"

#include "app/AppAutomation.h"
#include "app/AppDesktop.h"
#include "app/AppFrontEnd.h"
#include "app/AppGameWindows.h"
#include "app/AppGumpShell.h"
#include "app/AppHouses.h"
#include "app/AppItemProps.h"
#include "app/AppMacros.h"
#include "app/AppMessenger.h"
#include "app/AppMobiles.h"
#include "app/AppOptions.h"
#include "app/AppPlatform.h"
#include "app/AppSpeech.h"
#include "app/AppWorldInput.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "app/FrameStep.h"
#include "app/LoginControl.h"
#include "app/MainLoop.h"
#include "app/MainWindow.h"
#include "app/MouseManager.h"
#include "app/ShellOptionServices.h"
#include "app/ShellOverlayServices.h"
#include "app/ShellReportServices.h"
#include "app/WorldShell.h"
#include "audio/MoviePlayback.h"
#include "audio/Mp3FileSource.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "core/AppFlags.h"
#include "core/ExitHandlers.h"
#include "core/FileManager.h"
#include "core/MemoryManager.h"
#include "core/MonochromeMonitor.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "core/VersionManager.h"
#include "csocket/Socket.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DefTables.h"
#include "datafiles/PatchFinisher.h"
#include "datafiles/ServerRecordFile.h"
#include "datafiles/VersionOverlay.h"
#include "frontend/MacroPlayer.h"
#include "gumps/DesktopLayout.h"
#include "gumps/GumpManager.h"
#include "gumps/InputGump.h"
#include "gumps/InputWindow.h"
#include "gumps/LanguageManager.h"
#include "gumps/MapGump.h"
#include "gumps/ServerGumpMessages.h"
#include "gumps/SpeechMessages.h"
#include "gumps/TextManager.h"
#include "gumps/TranslationServer.h"
#include "messenger/ChatGump.h"
#include "messenger/ContextHelpManager.h"
#include "messenger/GMSSock.h"
#include "net/ConnectionManager.h"
#include "net/ItemPropMessages.h"
#include "net/LoginHandlers.h"
#include "net/PacketManager.h"
#include "net/ShardPinger.h"
#include "platform/InstallInfo.h"
#include "platform/InstanceLock.h"
#include "render/AnimData.h"
#include "render/BodyTables.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/HueManager.h"
#include "render/Lighting.h"
#include "render/SeatedDraw.h"
#include "render/VectorWidth.h"
#include "render/WorldDrawing.h"
#include "testhook/ZarnEvents.h"
#include "testhook/ZarnHost.h"
#include "windows/ResizeGump.h"
#include "windows/SkillGump.h"
#include "windows/SkillTable.h"
#include "windows/SpellTable.h"
#include "world/BodyConversion.h"
#include "world/FeatureFlags.h"
#include "world/LandPools.h"
#include "world/MapManager.h"
#include "world/Multi.h"
#include "world/ObjectManager.h"
#include "world/PathFind.h"
#include "world/RegionManager.h"

#include <cstdio>
#include <memory>

namespace {

// The skills window's resize outline, and the test hook hearing of a new skills window.
class ShellSkillWindowServices : public SkillWindowServices {
public:
    void openResizeOutline(CGump* window, int minWidth, int maxWidth, int minHeight, int maxHeight) override
    {
        CResizeGump::Open(window, minWidth, minHeight, maxWidth, maxHeight);
    }
    void automationEvent(int code, CGump* window) override { ZarnEvents::PostWindow(code, window); }
};

// Objects WinMain owns itself.
struct OwnedObjects {
    platform::InstanceLock instance;
    // Held while the main window exists: a later start finds the copy it would join.
    platform::InstanceLock window;
    std::unique_ptr<CInputWindow> inputWindow;
    AppConnectionServices connectionServices;
    AppLoginServices loginServices;
    std::unique_ptr<AppFrontEndServices> frontEndServices;
    AppCreationServices creationServices;
    AppMovieServices movieServices;
    AppItemPropServices itemPropServices;
    AppItemPropWindowServices itemPropWindowServices;
    AppMacroServices macroServices;
    AppDesktopServices desktopServices;
    ShellOverlayServices overlayServices;
    std::unique_ptr<InstallFileSurveyStore> surveyStore;
    std::unique_ptr<CNetInfo> netInfo;
};

// A finished patch hands over to the launcher: the client's process becomes the launcher's.
class ShellPatchServices : public PatchServices {
public:
    void startLauncher(const std::string& path) override { ExecLauncher(path); }
};

// Ends the process at once for a refusal: no registered shutdown runs.
int Refuse(platform::Shell& shell, const char* text, const char* caption, int code, bool performExit)
{
    shell.messageBox(text, caption);
    VTReport::message("WinMain: %s\n", text);
    ExitHandlers::Discard();
    if (performExit)
        shell.exitProcess(code);
    return code;
}

// Game-area sizing on small desktops: the game area stays at its base size.
void ApplyDesktopSizing(const platform::DesktopMode& desktop)
{
    int w = 0, h = 0;
    const bool wants800 =
        std::sscanf(Options::state().GamePlayWindowSize, "%dx%d", &w, &h) == 2 && w == 800 && h == 600;
    if ((desktop.width == 640 && desktop.height == 480) ||
        (desktop.width == 800 && desktop.height == 600 && wants800))
        Options::state().AllowWindowResize = 0;
}

void StartModules(const platform::InstallInfo& install)
{
    MemoryManager::start();
    ExitHandlers::Register("MemoryManager::shutdown", [] { MemoryManager::shutdown(); });

    // The debug text screen keeps the last screenful of output as it scrolls by.
    MonochromeMonitor::state().clear();
    MonochromeMonitor::state().mode(2);

    FileManager::setInstallPaths(install.exePath, install.instCDPath, install.found);
    FileManager::startup();
    ExitHandlers::Register("FileManager::shutdown", [] { FileManager::shutdown(); });

    SpellTable::startup();

    MouseManager::startup();
    ExitHandlers::Register("MouseManager::shutdown", [] { MouseManager::shutdown(); });

    // Chosen before anything draws, so that a line about a width asked for and not had comes
    // with the start-up's.
    VTReport::message("WinMain: drawing with the %d-bit vector kernels.\n", render::VectorWidth());
    render::GraphicManager::startup();
    ExitHandlers::Register("GraphicManager::shutdown", [] {});

    StartDrawManager();

    TextManager::startup();
    ExitHandlers::Register("TextManager::shutdown", [] { TextManager::shutdown(); });
    AppSpeech::startup();
    ExitHandlers::Register("AppSpeech::shutdown", [] { AppSpeech::shutdown(); });

    MapManager::startup();

    SkipDrawHandler::startup();

    render::HueManager::startup();

    render::FontManager::startup();
    ExitHandlers::Register("FontManager::shutdown", [] { render::FontManager::shutdown(); });

    CDHDCache::startup();
    ExitHandlers::Register("CDHDCache::shutdown", [] { CDHDCache::shutdown(); });
    CDHDCache::KeepServerRecordsIn(UserPath(ServerRecordFile::FILE_NAME));
    CDHDCache::Init();

    // The tile data come with the object manager; the art remapping table reads their flags.
    CObjectManager::startup();
    ExitHandlers::Register("CObjectManager::shutdown", [] { CObjectManager::shutdown(); });

    if (!LoadBodyConversionTable())
        VTReport::warning("WinMain: no \"%s\"; bodies are not converted.\n", BodyConversionTable::FILE_NAME);
    DefTables::Load();
    ExitHandlers::Register("DefTables::Teardown", [] { DefTables::Teardown(); });

    // The world draws through the data files and tile data loaded above, into the display's
    // back buffer whenever that is made.
    InstallWorldDrawing(render::GraphicManager::GetScreenWidth(), render::GraphicManager::GetScreenHeight(),
                        NewLandCellItem);
    SetBackBufferListener(FrameStep::AttachWorldToBackBuffer);
    if (GetBackBuffer())
        FrameStep::AttachWorldToBackBuffer();

    InstallGumpShell(&TheAppGumpShell());
    CPaperdollGump::SetServices(&TheAppPaperdollServices());
    static ShellSkillWindowServices skillWindowServices;
    SkillWindows::SetServices(&skillWindowServices);
    ExitHandlers::Register("skill window services", [] { SkillWindows::SetServices(nullptr); });
    ExitHandlers::Register("paperdoll services", [] { CPaperdollGump::SetServices(nullptr); });
    worldinput::SetServices(&TheAppWorldInput());
    InstallHouseServices();
    CObjectManager::SetServices(&TheAppObjectServices());
    ExitHandlers::Register("object services", [] { CObjectManager::SetServices(nullptr); });
    mobiles::SetServices(&TheAppMobileServices());
    ExitHandlers::Register("mobile services", [] { mobiles::SetServices(nullptr); });
    MouseManager::SetServices(&TheAppMouseServices());
    ExitHandlers::Register("mouse services", [] { MouseManager::SetServices(nullptr); });
    ExitHandlers::Register("worldinput", [] { worldinput::SetServices(nullptr); });
    CGumpManager::startup();
    ExitHandlers::Register("CGumpManager::shutdown", [] { CGumpManager::shutdown(); });
    // The skill groups come up with the gump manager: until then the skills window would list
    // one nameless group.
    SkillTable::LoadSkillGroups();
    PacketManager::startup();
    CVersionManager::startup();
    ExitHandlers::Register("PacketManager::shutdown", [] { PacketManager::shutdown(); });
    RegisterSpeechHandlers();
    RegisterServerGumpHandlers();

    VTReport::message("CWinApp::startup(): begin.\n");
    ExitHandlers::Register("CWinApp::shutdown", [] {});

    // Installed before the configuration is read, whose keys may already call on it.
    static ShellOptionServices optionServices;
    SetOptionServices(&optionServices);
    ExitHandlers::Register("OptionServices", [] { SetOptionServices(nullptr); });

    CApp::SetInstallInfo(install);
    CApp::startup();
    ExitHandlers::Register("CApp::shutdown", [] { CApp::shutdown(); });

    SoundManager::startup();
    ExitHandlers::Register("SoundManager::shutdown", [] { SoundManager::shutdown(); });
    thelightthingie::startup();
    ExitHandlers::Register("thelightthingie::shutdown", [] { thelightthingie::shutdown(); });
    ExitHandlers::Register("MusicManager::shutdown", [] { MusicManager::shutdown(); });

    PathManager::startup();
    ExitHandlers::Register("PathManager::shutdown", [] { PathManager::shutdown(); });
    MzavaVunager::startup();

    MobileMarkList::Init();

    AnimData::LoadAnimData();
    BodyTables::InitBodyAnimClasses();

    RegionManager::startup();
    RegionManager::state().gotoCommand = CInputWindow::FindCommandWord("goto");
    ExitHandlers::Register("RegionManager::shutdown", [] { RegionManager::shutdown(); });

    ContextHelpManager::startup();
    AppMessenger::startup();
    ExitHandlers::Register("AppMessenger::shutdown", [] { AppMessenger::shutdown(); });
    CreateMessengerSocket();
    RegisterChatHandlers();
}

} // namespace

int WinMain(platform::Backend& backend, const WinMainSettings& settings)
{
    platform::Window& window = backend.window();
    platform::Shell& shell = backend.shell();
    AppPlatform::Set(&window, &backend.display(), &shell);
    AppFlags::state().exiting = false;
    AppFlags::state().quitting = false;
    OwnedObjects owned;

    const platform::InstallInfo install = platform::LoadInstallInfo(settings.userFolder, settings.env);

    // A pending patch is finished before anything else starts; the client then ends.
    PatchSettings patch;
    patch.installFolder = install.exePath;
    patch.launcherPath = install.startExePath;
    patch.patchFile = install.exePath + "patpat.def";
    patch.versionFile = install.exePath + "verinfo";
    ShellPatchServices patchServices;
    SetPatchServices(&patchServices);
    const bool patched = !install.exePath.empty() && CheckPendingPatch(patch) && PatchFinisher(patch);
    SetPatchServices(nullptr);
    if (patched)
        return 0;

    // The instance slot numbers the log and the record cache; with every slot taken the start is
    // refused before any module (and before any cache file) is touched.
    const bool gotSlot = owned.instance.acquire(settings.userFolder);
    VTReport::setLogDirectory(settings.userFolder);
    // A refused start logs beside the running clients, never over their logs.
    VTReport::setInstanceIndex(gotSlot ? owned.instance.index() : platform::InstanceLock::SLOT_COUNT);
    // Without performed exits a fatal report goes on to whatever the caller had installed.
    ShellReportServices reportServices(shell, settings.performExit ? nullptr : &VTReport::Services());
    ScopedReportServices installReportServices(reportServices);
    // The slot numbers the log: one that can be neither taken nor found taken by another client
    // is told as the report facility's own start trouble, before the refusal below.
    if (!gotSlot && !owned.instance.slotsFull())
        shell.messageBox("Cannot CreateMutex.", "VTReport::startup:");
    VTReport::start();
    ExitHandlers::Register("VTReport::stop", [] { VTReport::stop(); });
    VTReport::message("reached winmain!\n");
    VTReport::message("vtclient: %s backend, instance %d, user folder '%s'.\n", settings.backendName.c_str(),
                      gotSlot ? owned.instance.index() : -1, settings.userFolder.c_str());
    // A copy whose window is up: the process ends through the normal exit, so the log closes.
    if (platform::InstanceLock::isHeld(settings.userFolder, platform::WINDOW_LOCK_NAME)) {
        shell.messageBox("Another copy of VT is already running!", "");
        VTReport::message("WinMain: Another copy of VT is already running!\n");
        if (settings.performExit)
            shell.exitProcess(EXIT_COPY_RUNNING);
        return EXIT_COPY_RUNNING;
    }
    if (!gotSlot) {
        const char* text = owned.instance.slotsFull() ? "Another instance of VT is already running."
                                                      : "Another instance of VT may already be running.";
        VTReport::error("WinMain: single instance: %s\n", owned.instance.lastError().c_str());
        return Refuse(shell, text, "ERROR", EXIT_SECOND_COPY, settings.performExit);
    }

    SetUserFolder(settings.userFolder);
    RemoveStaleTemporaries(settings.userFolder);
    AppAutomation::Install(settings.env);
    ExitHandlers::Register("AppAutomation::Uninstall", [] {
        ZarnHost::Unload();
        AppAutomation::Uninstall();
    });
    StartModules(install);

    if (platform::InstanceLock::isHeld(settings.userFolder, platform::PATCHER_LOCK_NAME))
        return Refuse(shell, "An instance of VT Patch is already running.", "ERROR", EXIT_PATCHER_RUNNING,
                      settings.performExit);
    const platform::DesktopMode desktop = window.desktopMode();
    // The input line keeps clear of the screen's bottom edge when the game area fills the screen.
    CInputGump::SetSystemScreenHeight(desktop.height);
    if (desktop.bitsPerPixel > 0 && desktop.bitsPerPixel < 16)
        return Refuse(
            shell,
            "ERROR: Veltora Online requires that Windows be in 16-bit color mode in order to run.\n\n"
            "Please go to the Windows Display Settings in the Control Panel and change the color "
            "setting before attempting to run VT.",
            "Error: Color Mode", EXIT_COLOUR_DEPTH, settings.performExit);
    ExitHandlers::Register("MouseManager::StopCursorTimer", [] { MouseManager::StopCursorTimer(); });

    WordLists::LoadWordLists();
    ApplyDesktopSizing(desktop);
    VersionOverlay::SetServices(&owned.overlayServices);
    CDHDCache::LoadVersionFile();
    VersionOverlay::SetServices(nullptr);
    MouseManager::LoadCursors();
    CApp::LoadPlayerFile();
    SkillTable::LoadSkillNames();

    if (!CreateMainWindow()) {
        VTReport::fatal("WinMain: the main window could not be created.\n");
        return 1;
    }
    if (!owned.window.hold(settings.userFolder, platform::WINDOW_LOCK_NAME))
        VTReport::warning("WinMain: the window lock: %s\n", owned.window.lastError().c_str());
    window.showSystemCursor(false);
    MouseManager::EnableDrawing(true);
    SoundManager::InitSoundOutput(backend);
    static Mp3FileOpener digitalSongFiles;
    MusicManager::startup(backend.midi(), &digitalSongFiles);
    owned.netInfo = std::make_unique<CNetInfo>();
    LanguageManager::startup(settings.env);
    ExitHandlers::Register("LanguageManager::shutdown", [] { LanguageManager::shutdown(); });
    LanguageManager::installTranslationServer();
    ExitHandlers::Register("LanguageTranslationServer::uninstall",
                           [] { LanguageTranslationServer::uninstall(); });

    // The first movie window: the publisher's logo, then the maker's, then the intro when it is
    // asked for or this is the first launch.
    CMovieGump::SetServices(&owned.movieServices);
    const bool firstLaunch = Options::state().ClientFirstLaunch != 0;
    new CMovieGump(CMovieGump::PUBLISHER_LOGO, Options::state().ShowIntroAnim || firstLaunch
                                                   ? CMovieGump::STEP_MAKER_LOGO_THEN_INTRO
                                                   : CMovieGump::STEP_MAKER_LOGO);
    if (firstLaunch) {
        Options::state().ClientFirstLaunch = 0;
        saveConfigDirective(CFG_ClientFirstLaunch, "no");
    }

    {
        std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
        DisplaySurfaces::state().gameArea.offsetX = DisplaySurfaces::state().gameArea.offsetY = 0;
    }
    // The world view lies under every window for the whole run; it takes clicks once the player
    // is in the world. It is made once the configuration is read, whose "AllowWindowResize"
    // decides whether the game area gets its edges.
    (new CMapGump())->visible = false;
    CGumpManager::ResetGumpDC();
    owned.inputWindow = std::make_unique<CInputWindow>();
    window.focus();
    CreateGameSocket();

    CApp::SetFrameDrawer(FrameStep::DrawFrame);
    ConnectionManager::SetServices(&owned.connectionServices);
    LoginState::SetServices(&owned.loginServices);
    CItemPropManager::SetServices(&owned.itemPropServices);
    CNewItemPropGump::SetServices(&owned.itemPropWindowServices);
    MacroPlayer::SetServices(&owned.macroServices);
    DesktopLayout::SetServices(&owned.desktopServices);
    owned.surveyStore = std::make_unique<InstallFileSurveyStore>(settings.userFolder);
    SystemSurvey::SetStore(owned.surveyStore.get());
    SystemSurvey::WriteMetricsReport(Options::state().CollectMetrics != 0, MachineSurveyInputs());
    RegisterLoginHandlers();
    WorldShell::Install();
    AppOptions::Install();
    PacketManager::SetHandler(0xD6, HandleItemProperties);
    owned.frontEndServices = std::make_unique<AppFrontEndServices>(settings.env);
    FrontEnd::SetServices(owned.frontEndServices.get());
    FrontEnd::InstallScreens();
    Creation::SetServices(&owned.creationServices);
    FrontEnd::RebuildMainMenu();

    MainLoop::ResetTick();
    ExitHandlers::Register("AppExiting", [] { AppFlags::state().exiting = true; });
    VTReport::print("WinMain: just before main program loop.\n");

    const int exitCode = MainLoop::Run();

    MouseManager::StopCursorTimer();
    CloseMovie();
    CMovieGump::SetServices(nullptr);
    // The sound output and the MIDI player belong to the backend, which lives only as long as
    // this call; their exit steps run now (and find nothing left to do at exit).
    MusicManager::shutdown();
    SoundManager::shutdown();
    owned.inputWindow.reset();
    ShardPinger::Stop();
    ShutdownConnections();
    ConnectionManager::SetServices(nullptr);
    LoginState::SetServices(nullptr);
    MacroPlayer::SetServices(nullptr);
    // The saved places of windows made later (chat, mailbox, help text) belong to this run's
    // characters: a client started again in this process begins without them, as a new one does.
    DesktopLayout::Reset();
    DesktopLayout::SetServices(nullptr);
    SystemSurvey::SetStore(nullptr);
    WorldShell::Uninstall();
    AppOptions::Uninstall();
    CItemPropManager::SetServices(nullptr);
    CNewItemPropGump::SetServices(nullptr);
    FrontEnd::UninstallScreens();
    FrontEnd::SetServices(nullptr);
    Creation::SetServices(nullptr);
    LoginState::Reset();
    WipeSecret(LoginConfig::state().AccountPassword);
    CApp::SetFrameDrawer(nullptr);
    VTReport::message("WinMain: leaving with code %d.\n", exitCode);
    return exitCode;
}
