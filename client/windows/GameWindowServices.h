// GameWindowServices: what the game windows ask of the layers above them (the context help viewer
// is built beside the windows, not below them). The shell installs its
// implementation at start-up; the base does nothing, so the windows run alone in tests.
//
// GameWindows also holds the factory through which the gump manager opens the game windows by
// gump id and makes the menu bar; the shell installs it with GameWindows::Install.
#pragma once

#include "core/ServiceSlot.h"
#include "gumps/GameWindowFactory.h"
#include "windows/GameWindowMessages.h"

#include <cstdint>
#include <string>
#include <vector>

class GameWindowServices {
public:
    virtual ~GameWindowServices() = default;

    // The context help window to the front and kept on the screen, or the current help page built
    // and shown in a new one (the menu bar's help button).
    virtual void openContextHelp() = 0;
    // The context help opened at a numbered topic (the house design window's help button).
    virtual void showHelpTopic(int /*topic*/) = 0;
    // The test hook's event of a picker menu that opened, with its window, title, serial and the
    // entries' texts.
    virtual void pickerOpened(CGump* /*window*/, const std::string& /*title*/, uint32_t /*serial*/,
                              const std::vector<std::string>& /*texts*/) = 0;
    // The test hook's event of a spellbook window that opened: the window, the book, its index
    // page count and kind.
    virtual void spellbookOpened(CGump* /*window*/, CObj* /*book*/, int /*indexPages*/, int /*kind*/) = 0;
    // The test hook's event of a container window that was made: the container and the window.
    virtual void containerOpened(CObj* /*container*/, CGump* /*window*/) = 0;
    // The player's place kept in the current shard's connection, before a staff call from another
    // shard sends the player there: switching back puts the player where it was.
    virtual void storePlayerState() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullGameWindowServices : public GameWindowServices {
public:
    void openContextHelp() override {}
    void showHelpTopic(int /*topic*/) override {}
    void pickerOpened(CGump* /*window*/, const std::string& /*title*/, uint32_t /*serial*/,
                      const std::vector<std::string>& /*texts*/) override
    {
    }
    void spellbookOpened(CGump* /*window*/, CObj* /*book*/, int /*indexPages*/, int /*kind*/) override {}
    void containerOpened(CObj* /*container*/, CGump* /*window*/) override {}
    void storePlayerState() override {}
};

class GameWindowsFactory : public GameWindowFactory {
public:
    CGump* openWindow(CObj* object, int gumpId, CGump* parent, bool isContainer) override;
    CGump* openContainer(CObj* object, int gumpArt, int x, int y, int width, int height,
                         CGump* parent) override;
    CGump* makeMenuBar() override;
    void refreshStatusWindows() override;
};

namespace GameWindows {

struct State {
    ServiceSlot<GameWindowServices, NullGameWindowServices> services;
    GameWindowsFactory factory;
    GameWindowMessages messages;
};
State& state();

// Null restores the base.
void SetServices(GameWindowServices* services);
GameWindowServices& Services();
// The factory into the gump manager, and out again.
void Install();
void Uninstall();

} // namespace GameWindows
