// The wiring rows of the window layout ("desktop") beyond the windows it brings back: what saving it
// keeps of the player's settings and of the main window, where a read layout puts the item
// property window and how it brings the chat back, and the starter layout of a character without one.
#include "WiringHarness.h"

#include "app/CApp.h"
#include "app/MainWindow.h"
#include "config/ConfigOptions.h"
#include "core/SafeFile.h"
#include "frontend/MacroPlayer.h"
#include "gumps/DesktopFile.h"
#include "gumps/DesktopLayout.h"
#include "gumps/GumpManager.h"
#include "messenger/GMSSock.h"
#include "messenger/MailWindows.h"
#include "messenger/MailboxStore.h"
#include "testshard/LoginScenario.h"
#include "testshard/MessengerPeer.h"
#include "windows/NewItemPropGump.h"

#include <cstdio>
#include <memory>

namespace wiring_desktop_test {

using namespace wiring;

// F9: no key of the client's own.
constexpr uint32_t HOT_KEY = 0x78;

std::string LayoutPath()
{
    const std::string path = DesktopLayout::CharacterDesktopPath();
    return path.empty() ? path : UserPath(path);
}

// The character's layout and macros files as a row found them, put back by its after.
struct KeptFiles {
    bool layoutExisted = false, macrosExisted = false;
    std::string layout, macros;
};

Action KeepFiles(std::shared_ptr<KeptFiles> kept)
{
    return OnClient([kept] {
        kept->layoutExisted = ReadWholeFile(LayoutPath(), kept->layout);
        kept->macrosExisted = ReadWholeFile(UserPath(MacroPlayer::CharacterMacrosPath()), kept->macros);
    });
}

Action FilesBack(std::shared_ptr<KeptFiles> kept)
{
    return OnClient([kept] {
        const auto back = [](const std::string& path, bool existed, const std::string& bytes) {
            if (existed)
                EXPECT_TRUE(WriteFileAtomic(path, bytes));
            else
                std::remove(path.c_str());
        };
        back(LayoutPath(), kept->layoutExisted, kept->layout);
        back(UserPath(MacroPlayer::CharacterMacrosPath()), kept->macrosExisted, kept->macros);
    });
}

// The saved layout's record of a kind, or a record of kind 0 when there is none.
DesktopRecord SavedRecord(uint8_t kind)
{
    std::string bytes;
    if (ReadWholeFile(LayoutPath(), bytes))
        for (const DesktopRecord& d : ParseDesktopFile(bytes).records)
            if (d.kind == kind)
                return d;
    return {};
}

// The layout read in the world, of these records only.
void ReadLayout(std::vector<DesktopRecord> records)
{
    ::DesktopFile file;
    file.hasSerial = true;
    file.playerSerial = PLAYER;
    file.records = std::move(records);
    DesktopLayout::LoadDesktop(file);
}

// Where the main window stands for the game-window row: off the desktop's corner.
constexpr int WINDOW_LEFT = 37, WINDOW_TOP = 42;
// Where a read layout puts the item property window.
constexpr int PROPS_X = 123, PROPS_Y = 77;
// The chat request (0xB5) without a channel name.
const Bytes CHAT_REQUEST = [] {
    Bytes m(64, 0);
    m[0] = 0xB5;
    return m;
}();

// A login whose client reaches a messenger service: the service listens for the row (it need not
// answer: the connection up is what the layout asks), named in the configuration.
Action LogsInWithAMessenger(std::shared_ptr<std::unique_ptr<testshard::MessengerPeer>> messenger)
{
    return [messenger](World& w) {
        *messenger = std::make_unique<testshard::MessengerPeer>(100);
        const uint16_t port = (*messenger)->Port();
        LogsInAgain(MessengerLogin(port))(w);
        EXPECT_TRUE(w.Until([] {
            const CGMSSock* socket = GetMessengerSocket();
            return socket && socket->IsOpen();
        })) << "the messenger connection not up";
    };
}

// The messenger's windows a layout saved open brings back, once the messenger is up.
std::vector<Row> MessengerLayoutRows()
{
    const struct {
        const char* name;
        uint8_t kind;
        const char* window;
    } cases[] = {
        {"ReadLayoutWithTheMailboxOpenOpensIt", DSK_MAILBOX, "MailboxGump"},
        {"ReadLayoutWithTheMessengerPageOpenOpensIt", DSK_MSGRPAGE, "HTMLPageGump"},
    };
    auto messenger = std::make_shared<std::unique_ptr<testshard::MessengerPeer>>();
    std::vector<Row> rows;
    for (const auto& c : cases) {
        const uint8_t kind = c.kind;
        rows.push_back({c.name,
                        Then(LogsInWithAMessenger(messenger), OnClient([kind] {
                                 DesktopRecord record;
                                 record.kind = kind;
                                 record.x = record.y = 40;
                                 record.wide = record.high = 300;
                                 record.open = 1;
                                 ReadLayout({record});
                             })),
                        {WindowOpens(c.window)},
                        Then(Restart(), [messenger](World&) { messenger->reset(); })});
    }
    return rows;
}
INSTANTIATE_TEST_SUITE_P(DesktopMessenger, WiringRows, testing::ValuesIn(MessengerLayoutRows()), RowName);

std::vector<Row> DesktopRows()
{
    auto kept = std::make_shared<KeptFiles>();
    auto propsAt = std::make_shared<std::pair<int, int>>();
    auto chat = std::make_shared<DesktopLayout::SavedRect>();
    return {
        // Saving the layout saves the player's macros with it.
        {"SavedLayoutSavesTheMacros",
         Then(KeepFiles(kept), OnClient([] {
                  std::remove(UserPath(MacroPlayer::CharacterMacrosPath()).c_str());
                  MacroPlayer::ReplaceMacros({MacroOf(HOT_KEY, {{1, 0, u"Hail"}})});
                  CGumpManager::SaveDesktop();
              })),
         {Holds("the macros file holds the macro",
                [](const Since&) {
                    std::string text;
                    return ReadWholeFile(UserPath(MacroPlayer::CharacterMacrosPath()), text) &&
                           text == MacroPlayer::FormatMacrosText(MacroPlayer::Macros());
                })},
         Then(PutMacrosBack(), FilesBack(kept))},
        // The layout keeps the main window's place, so that the next entry puts it back there.
        {"SavedLayoutKeepsTheMainWindowsPlace",
         Then(KeepFiles(kept), OnClient([] {
                  SetMainWindowPos(WINDOW_LEFT, WINDOW_TOP, CGumpManager::ScreenWidth(),
                                   CGumpManager::ScreenHeight());
                  CGumpManager::SaveDesktop();
              })),
         {Holds("the game window record at the window's place",
                [](const Since&) {
                    const DesktopRecord d = SavedRecord(DSK_GAMEWINDOW_EX);
                    return d.kind == DSK_GAMEWINDOW_EX && d.windowLeft == WINDOW_LEFT &&
                           d.windowTop == WINDOW_TOP;
                })},
         Then(PutMainWindowBack(), FilesBack(kept))},
        // A layout read in the world puts the open item property window where the layout keeps it.
        {"ReadLayoutPutsTheItemPropertyWindowInItsPlace",
         OnClient([propsAt] {
             if (CNewItemPropGump* window = CNewItemPropGump::Find())
                 *propsAt = {window->x, window->y};
             DesktopRecord props;
             props.kind = DSK_ITEMPROPS;
             props.x = PROPS_X;
             props.y = PROPS_Y;
             ReadLayout({props});
         }),
         {Holds("the item property window at the layout's place",
                [](const Since&) {
                    const CNewItemPropGump* window = CNewItemPropGump::Find();
                    return window && window->x == PROPS_X && window->y == PROPS_Y;
                })},
         OnClient([propsAt] {
             if (CNewItemPropGump* window = CNewItemPropGump::Find()) {
                 window->x = propsAt->first;
                 window->y = propsAt->second;
             }
         })},
        // A layout saved with the chat open asks the server for the chat when it is read.
        {"ReadLayoutWithTheChatOpenAsksForTheChat",
         OnClient([chat] {
             *chat = DesktopLayout::state().chat;
             DesktopRecord record;
             record.kind = DSK_CHAT;
             record.x = record.y = 60;
             record.wide = 420;
             record.high = 320;
             record.open = 1;
             ReadLayout({record});
         }),
         {Sends(CHAT_REQUEST)},
         OnClient([chat] { DesktopLayout::state().chat = *chat; })},
        // The open mailbox is kept in the layout, so that the next entry opens it again.
        {"SavedLayoutKeepsTheOpenMailbox",
         Then(KeepFiles(kept), OnClient([] {
                  OpenMailbox();
                  CGumpManager::SaveDesktop();
              })),
         {Holds("an open mailbox record",
                [](const Since&) {
                    const DesktopRecord d = SavedRecord(DSK_MAILBOX);
                    return d.kind == DSK_MAILBOX && d.open == 1;
                })},
         Then(CloseWindows("MailboxGump"), FilesBack(kept))},
        // Once the layout is written the mailbox forgets the lists the messenger sent: they are
        // asked for anew.
        {"SavedLayoutForgetsTheMailboxsLists",
         Then(KeepFiles(kept), OnClient([] {
                  MailboxStore::ParseAddressList(u"<guild@mail> \"Guild\" (\x01)\n.");
                  EXPECT_FALSE(MailboxStore::state().addresses.empty()) << "the address not taken in";
                  CGumpManager::SaveDesktop();
              })),
         {Holds("no address kept", [](const Since&) { return MailboxStore::state().addresses.empty(); })},
         Then(OnClient([] { MailboxStore::ResetAddressList(); }), FilesBack(kept))},
        // A character without a layout of its own gets the starter layout, which wants the window:
        // the client leaves full screen, and the options remember the starter layout was given.
        {"StarterLayoutLeavesFullScreen",
         LogsInAgain({scripted::WorldEntrySteps, ConfigWith("FullScreen=on\nNewbieDesktop=off\n")}),
         {Holds("the window out of full screen", [](const Since&) { return !IsFullScreen(); }),
          Holds("the starter layout noted in the options",
                [](const Since&) { return Options::state().NewbieDesktop == 1; })},
         Restart()},
    };
}
INSTANTIATE_TEST_SUITE_P(Desktop, WiringRows, testing::ValuesIn(DesktopRows()), RowName);

} // namespace wiring_desktop_test
