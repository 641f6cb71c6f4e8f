#include "app/AppDesktop.h"

#include "app/AppGameWindows.h"
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "app/MainWindow.h"
#include "app/MouseManager.h"
#include "config/ConfigFile.h"
#include "config/ConfigKeys.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "messenger/ChatGump.h"
#include "messenger/GMSSock.h"
#include "messenger/HTMLPageGump.h"
#include "messenger/MailWindows.h"
#include "messenger/MailboxStore.h"
#include "net/PacketBuffer.h"
#include "platform/InstallInfo.h"
#include "platform/Window.h"
#include "render/GraphicManager.h"
#include "windows/AbilityBookGump.h"
#include "windows/FightingGump.h"
#include "windows/IconGump.h"
#include "windows/NewItemPropGump.h"
#include "windows/SkillGump.h"
#include "windows/SkillTable.h"
#include "windows/SpellTable.h"
#include "windows/SpellbookGump.h"
#include "windows/StatusGump.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <unistd.h>

void AppDesktopServices::saveCharacterSettings()
{
    CApp::SaveMacros();
    SkillTable::SaveSkillGroups();
    SaveConfigOptions();
}

void AppDesktopServices::starterLayoutChosen()
{
    Options::state().NewbieDesktop = 1;
    if (IsFullScreen())
        SetFullScreen(false);
}

CGump* AppDesktopServices::makeWindow(const DesktopRecord& record)
{
    CPlayerMobile* player = CObjectManager::state().lists.player;
    switch (record.kind) {
    case DSK_STATUS:
        // Made in the form it was saved in: a small bar is made small, it is not minimised, so
        // it takes no cell of the minimised-icon grid.
        return player ? StatusWindows::Open(player, record.minimised) : nullptr;
    case DSK_SKILLICON: {
        if (record.number >= SkillTable::SKILLS)
            return nullptr;
        auto* icon = new CSkillIconGump(record.x, record.y, record.number);
        CGumpManager::AddGump(icon, nullptr);
        return icon;
    }
    case DSK_FIGHTING: {
        // A minimised window is made at the corner, where it opens when restored; minimising
        // arranges it, and the saved place is where it stood minimised.
        auto* window = record.minimised ? new CFightingGump(0, 0) : new CFightingGump(record.x, record.y);
        CGumpManager::AddGump(window, nullptr);
        if (record.minimised)
            window->Minimize();
        window->x = record.x;
        window->y = record.y;
        return window;
    }
    case DSK_SPELLICON: {
        // A spell the table does not know has no picture to click: a damaged record makes nothing.
        const int spell = record.number + 1;
        if (GetSpellIconArt(spell) == 0)
            return nullptr;
        auto* icon = new CSpellIconGump(record.x, record.y, spell);
        CGumpManager::AddGump(icon, nullptr);
        return icon;
    }
    case DSK_ABILITYICON: {
        if (record.number != 1 && record.number != 2)
            return nullptr;
        auto* icon = new CAbilityIconGump(record.x, record.y, record.number);
        CGumpManager::AddGump(icon, nullptr);
        return icon;
    }
    default:
        return nullptr;
    }
}

bool AppDesktopServices::isMainSkillWindow(CGump* window)
{
    return window && window == CSkillGump::Main();
}

uint8_t AppDesktopServices::bookPage(CGump* book)
{
    if (!book || !(book->IsSpellbookGump() || book->IsAbilityBook()))
        return 0;
    return static_cast<uint8_t>(std::clamp(static_cast<CBookGump*>(book)->leftPage, 0, 255));
}

void AppDesktopServices::setBookPage(CGump* book, uint8_t page)
{
    if (!book || !(book->IsSpellbookGump() || book->IsAbilityBook()))
        return;
    // A page from a damaged layout file stays inside the book.
    const int last =
        book->IsSpellbookGump() ? static_cast<CSpellbookGump*>(book)->PageCount() : CAbilityBookGump::PAGES;
    auto* b = static_cast<CBookGump*>(book);
    if (page < 1 || page > last)
        return;
    b->leftPage = page;
    b->Redraw();
}

bool AppDesktopServices::iconNumber(CGump* icon, uint8_t& number)
{
    if (icon->IsSkillIcon()) {
        number = static_cast<uint8_t>(static_cast<CSkillIconGump*>(icon)->skill);
        return true;
    }
    if (icon->IsSpellIcon()) {
        // The record holds the spell less one in a byte.
        const int spell = static_cast<CSpellIconGump*>(icon)->spell;
        if (spell < 1 || spell > 256)
            return false;
        number = static_cast<uint8_t>(spell - 1);
        return true;
    }
    if (icon->IsAbilityIcon()) {
        number = static_cast<uint8_t>(static_cast<CAbilityIconGump*>(icon)->which);
        return true;
    }
    return false;
}

void AppDesktopServices::openSkillWindowOnReply()
{
    SkillTable::SetOpenSkillGumpOnReply(true);
}

// The record's screen size is the game area's (the window's client area), not the base screen size:
// the layout brings back the window the player left, at least the base size and at most what the
// desktop can show. In full screen the display mode sets the game area; a size saved in a window
// cannot change it.
bool AppDesktopServices::applyGameWindow(const DesktopRecord& record)
{
    DisplaySurfaces::State& display = DisplaySurfaces::state();
    const bool windowed = !IsFullScreen();
    AreaSize area{display.gameArea.width, display.gameArea.height};
    if (windowed) {
        platform::DesktopMode desktop;
        if (const platform::Window* window = AppPlatform::GetWindow())
            desktop = window->desktopMode();
        area = GameAreaForLayout(record.screenWidth, record.screenHeight,
                                 Options::state().AllowWindowResize != 0, GetBaseScreenWidth(),
                                 GetBaseScreenHeight(), desktop.width, desktop.height);
    }
    {
        // The cursor timer reads the game area.
        std::lock_guard<std::mutex> screen(MouseManager::ScreenLock());
        display.gameArea.width = area.width;
        display.gameArea.height = area.height;
        display.gameArea.offsetX = windowed ? record.areaX : 0;
        display.gameArea.offsetY = windowed ? record.areaY : 0;
    }
    // Rebuilding the drawing context also keeps the world view inside the game area.
    CGumpManager::ResetGumpDC();
    if (!windowed)
        return false;
    SetMainWindowPos(record.windowLeft, record.windowTop, area.width, area.height);
    // The game area follows the maximised window through its size message.
    if (record.kind == DSK_GAMEWINDOW_EX && record.maximised == 1)
        if (platform::Window* window = AppPlatform::GetWindow())
            window->maximise();
    return true;
}

void AppDesktopServices::gameWindowRecord(DesktopRecord& record)
{
    const DisplaySurfaces::State& display = DisplaySurfaces::state();
    record.areaX = display.gameArea.offsetX;
    record.areaY = display.gameArea.offsetY;
    int left = 0, top = 0;
    GetMainWindowPos(left, top);
    record.windowLeft = left;
    record.windowTop = top;
    record.screenWidth = display.gameArea.width;
    record.screenHeight = display.gameArea.height;
    const platform::Window* window = AppPlatform::GetWindow();
    record.maximised = window && window->isMaximised() ? 1 : 0;
}

// no test sees this: openChat asks the same before it sends the request, so a wrong answer here
// changes nothing the player or the server gets; only an openChat that trusted it would show it.
bool AppDesktopServices::chatOpen()
{
    return ChatGump::Current() != nullptr;
}

void AppDesktopServices::openChat()
{
    if (!ChatGump::Current())
        RequestChatWindow();
}

bool AppDesktopServices::messengerUp()
{
    const CGMSSock* socket = GetMessengerSocket();
    return socket && socket->IsOpen();
}

void AppDesktopServices::openMessengerPage()
{
    OpenMessengerPage();
}

void AppDesktopServices::openMailbox()
{
    OpenMailbox();
}

uint8_t AppDesktopServices::messengerRecordKind(CGump* window)
{
    if (window->IsGMChatGump())
        return DSK_GMCHAT;
    if (window == HTMLPageGump::Current())
        return DSK_MSGRPAGE;
    if (window == mailwindows::Mailbox())
        return DSK_MAILBOX;
    return 0;
}

void AppDesktopServices::layoutSaved()
{
    MailboxStore::ResetAddressList();
    MailboxStore::ResetMessageList();
}

void AppDesktopServices::setItemPropsPosition(int x, int y)
{
    if (CNewItemPropGump* open = CNewItemPropGump::Find()) {
        open->x = x;
        open->y = y;
    } else {
        CNewItemPropGump::state().savedX = x;
        CNewItemPropGump::state().savedY = y;
    }
}

bool AppDesktopServices::itemPropsPosition(int& x, int& y)
{
    // Where the window or its stand-in icon stands now, not where it was first put.
    CNewItemPropGump::GetSavedPosition(x, y);
    return true;
}

bool InstallFileSurveyStore::read(const char* name, uint32_t& value)
{
    return platform::ReadInstallValue(m_folder, name, value);
}

bool InstallFileSurveyStore::write(const char* name, uint32_t value)
{
    return platform::WriteInstallValue(m_folder, name, value);
}

bool InstallFileSurveyStore::writable()
{
    return access(m_folder.c_str(), W_OK) == 0;
}

bool InstallFileSurveyStore::editionInstalled()
{
    return FileManager::isStarted() && FileManager::getHDPath() && *FileManager::getHDPath();
}

SystemSurvey::Inputs MachineSurveyInputs()
{
    SystemSurvey::Inputs in;
    in.machine = platform::ReadMachineFacts("/");
    // The desktop the client runs on; without a window, the game screen.
    platform::DesktopMode mode{render::GraphicManager::GetScreenWidth(),
                               render::GraphicManager::GetScreenHeight(), 16};
    if (platform::Window* window = AppPlatform::GetWindow())
        mode = window->desktopMode();
    in.screenWidth = static_cast<uint32_t>(mode.width);
    in.screenHeight = static_cast<uint32_t>(mode.height);
    in.colourDepth = static_cast<uint32_t>(mode.bitsPerPixel);
    in.language = LanguageManager::getUserLanguageCodeString();
    if (FileManager::isStarted() && FileManager::getNumSearchPaths() > 0)
        in.dataFolder = FileManager::getSearchPath(0);
    in.programFolder = FileManager::isStarted() && FileManager::getHDPath() ? FileManager::getHDPath() : "";
    in.now = std::time(nullptr);
    return in;
}
