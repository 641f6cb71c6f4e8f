// The world-entry handlers: the login confirmation places the player and sends the client's
// opening requests, the login completion opens the play screen, the refusal names its reason and
// the rectangle change moves the map rectangle.
#include "config/ConfigFile.h"
#include "core/VTReport.h"
#include "core/VersionManager.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/LoginBuilders.h"
#include "net/LoginHandlers.h"
#include "net/LoginState.h"
#include "net/WorldMessages.h"
#include "world/ItemPropManager.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <cstdio>
#include <string>

namespace {

// Coordinates stay unsigned as read, and the code that places the player casts them to int16_t: a
// z of 0xFFFB is then -5.
struct LoginConfirm {
    uint32_t serial = 0, extra1 = 0, extra2 = 0;
    uint16_t body = 0, x = 0, y = 0, z = 0;
    uint8_t direction = 0, key = 0;
    uint16_t rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;
};

// The order of these reads is the message's layout, so a field cannot be moved alone. Note that z
// takes two bytes here and that extra2 lies between the key and the rectangle.
LoginConfirm ReadLoginConfirm(PacketReader& r)
{
    LoginConfirm m;
    r.GetLong(m.serial);
    r.GetLong(m.extra1);
    r.GetShort(m.body);
    r.GetShort(m.x);
    r.GetShort(m.y);
    r.GetShort(m.z);
    r.GetByte(m.direction);
    r.GetByte(m.key);
    r.GetLong(m.extra2);
    r.GetShort(m.rectX);
    r.GetShort(m.rectY);
    r.GetShort(m.rectWidth);
    r.GetShort(m.rectHeight);
    return m;
}

// Takes over the confirmed player: the serial first, then the message state, the player object and
// last the map position. HandleLoginConfirm calls it only for a connection that is to be shown,
// once the map rectangle is set.
void PlacePlayer(const LoginConfirm& m)
{
    // Set before the player object is touched, so IsPlayerSerial already accepts this serial while
    // the object is missing or still carries an older one.
    CObjectManager::state().loginPlayerSerial = m.serial;
    // The last target is the macros' memory for the whole run, as the last used object, skill and
    // spell are: a new login keeps it for LastTarget and AttackLast.
    const WorldMessages::LastTarget lastTarget = WorldMessages::state().lastTarget;
    // Reset blanks lastTarget as well, so the copy has to be taken before this call and put back
    // after it.
    WorldMessages::Reset();
    WorldMessages::state().lastTarget = lastTarget;
    // A player object left from an earlier login is reused, which is why its serial, attributes
    // and graphic are all written again below. The mask keeps the low 14 bits of the body: 0x4190
    // becomes 0x0190.
    CPlayerMobile* player = CObjectManager::state().lists.player;
    if (!player)
        player = new CPlayerMobile(m.serial, m.body & 0x3FFF, 0);
    player->serial = m.serial;
    // Keeps the previous character's attributes from carrying over in a reused object.
    player->strength = player->dexterity = player->intelligence = -1;
    player->SetGraphic(m.body & 0x3FFF);
    LoginState::Services().resetWorldState();
    // Direction and place are written after the world reset, so the reset cannot undo them.
    player->direction = m.direction;
    player->drawZ = (int16_t)m.z;
    player->PlaceInWorld((int16_t)m.x, (int16_t)m.y, (int16_t)m.z);
    MapManager::SetPosition((int16_t)m.x, (int16_t)m.y, (int16_t)m.z, m.key);
}

// The client's opening requests, in the order the server expects them.
void SendOpeningRequests(uint32_t serial)
{
    LoginServices& services = LoginState::Services();
    // All requests share this buffer, so each one must be sent before the next is built.
    PacketBuffer buffer(64);
    BuildMobileQuery(buffer, 5, serial);
    SendPacket(buffer);
    // This skill query must not open the skill window when its answer comes, unlike one the player
    // asks for.
    services.skillListWithoutWindow();
    BuildClientVersion(buffer, CVersionManager::GetVersionString());
    SendPacket(buffer);
    // This size is reported unless the service changes it.
    int width = 640, height = 480;
    services.gamePlayWindowSize(width, height);
    BuildScreenSize(buffer, (uint32_t)width, (uint32_t)height);
    SendPacket(buffer);
    BuildClientLanguage(buffer, services.userLanguage());
    SendPacket(buffer);
    BuildMapFilesReport(buffer, services.mapFilesMask());
    SendPacket(buffer);
}

// The refusal texts of 0x53 while a character selection is open, and which window owns the box.
const char* LoginErrorText(uint8_t code)
{
    // Codes 3 and 4 have no text of their own and share the default with everything above 7.
    // HandleLoginError logs the text for each code, even where it then shows a different box.
    switch (code) {
    case 0:
        return "Incorrect password.";
    case 1:
        return "This character does not exist anymore.  You will have to recreate it.";
    case 2:
        return "This character already exists.\nPlaying...";
    case 5:
        return "Another character from this account is currently online in this world.  You must either log "
               "in "
               "as that character or wait for it to time out.";
    case 6:
        return "An error has occurred in the synchronization between the login servers and this world.  "
               "Please "
               "close your client and try again.";
    case 7:
        return "You have been idle for too long.  If you do not do anything in the next minute, you will be "
               "logged out.";
    default:
        return "The client could not attach to the game server. It must have been taken down, please wait a "
               "few "
               "minutes and try again.";
    }
}

} // namespace

// Runs for each connection that confirms a login, but only the current one goes on to the world
// model and the screens. Without a serviced record the confirmation is treated as the current
// connection's.
void HandleLoginConfirm(PacketReader& r)
{
    LoginServices& services = LoginState::Services();
    LoginScreens& screens = LoginState::Screens();
    const LoginConfig::State& login = LoginConfig::state();
    services.setWindowTitle(login.CharacterName + " (" + login.ShardName + ")");
    const LoginConfirm m = ReadLoginConfirm(r);

    ConnectionRecord* rec = GetServicedRecord();
    char text[160];
    std::snprintf(text, sizeof text, "Login confirm on %s", rec ? rec->serverName.c_str() : "");
    services.systemMessage(55, 3, text);
    if (rec) {
        // The record is filled before the test for the current socket, so a connection in the
        // background still knows its player and place. The switch to a preferred shard also comes
        // before that test, so a connection it makes current continues below.
        rec->playerSerial = m.serial;
        rec->x = (int16_t)m.x;
        rec->y = (int16_t)m.y;
        rec->z = (int16_t)m.z;
        rec->z32 = (int16_t)m.z;
        rec->direction = m.direction;
        rec->mapKey = m.key;
        if (rec->socket)
            rec->socket->SetLoginConfirmed(true);
        // A shard asked for with a value: the client moves to it now that its player is there.
        if (rec->preferredServerId != -1 && rec->socket)
            services.switchToServer(rec->socket->Handle());
        // A second shard's connection only keeps its own copy.
        if (rec->socket != GetCurrentGameSocket())
            return;
    }

    // The rectangle goes in first, because PlacePlayer then sets the map position inside it.
    MapManager::SetMapRectangle({m.rectX, m.rectY, m.rectWidth, m.rectHeight});
    PlacePlayer(m);
    screens.clearLoggedOut();
    screens.closeWaitingBox();
    screens.closeCharacterSelection();
    screens.closeCreationWindows();
    services.systemMessage(0, 3, "Welcome to Veltora Online!");
    CItemPropManager::Clear();
    ConnectionManager::state().loginConfirmedFlag = true;
    // The order matters to the services: worldPlaced is called once the player stands in the world
    // but before any request is sent, loginConfirmed after all of them.
    services.worldPlaced();
    SendOpeningRequests(m.serial);
    services.loginConfirmed();

    // The values follow the order in which the message was read; the count passed with the event
    // must match the array.
    const int32_t args[13] = {
        (int32_t)m.serial, (int32_t)m.extra1, m.body,  m.x,         m.y,         m.z, m.direction, m.key,
        (int32_t)m.extra2, m.rectX,           m.rectY, m.rectWidth, m.rectHeight};
    services.automationEvent(5, args, 13);
}

// If the box takes the player into the world it returns true and the service must not do it again.
void HandleLoginComplete(PacketReader&)
{
    if (LoginState::Screens().enterWorldFromBox())
        return;
    LoginState::Services().enterWorld();
}

void HandleMapRectangle(PacketReader& r)
{
    uint16_t ignored = 0, x = 0, y = 0, width = 0, height = 0;
    uint8_t key = 0;
    // Three 16-bit fields are skipped to reach the key, the seventh byte read.
    r.GetShort(ignored);
    r.GetShort(ignored);
    r.GetShort(ignored);
    r.GetByte(key);
    r.GetShort(x);
    r.GetShort(y);
    r.GetShort(width);
    r.GetShort(height);
    MapManager::SetMapRectangle({x, y, width, height});
    // The centre stays; only the rectangle moves.
    MapManager::SetPosition(-1, -1, -1, key);
    ConnectionManager::state().loginConfirmedFlag = true;
}

void HandleLoginError(PacketReader& r)
{
    uint8_t code = 0;
    r.GetByte(code);
    VTReport::warning("HandleLoginError: the game server sent login error %d: %s\n", code,
                      LoginErrorText(code));
    LoginScreens& screens = LoginState::Screens();
    LoginServices& services = LoginState::Services();
    // The old windows go before any new box opens. The character selection is left alone, since
    // its presence decides what follows.
    screens.closeWaitingBox();
    screens.closeCreationWindows();
    screens.closeServerList();
    const bool selection = screens.hasWindow(LoginWindow::CharacterSelection);
    if (!selection && code == 0) {
        screens.openMessageBox("You entered an incorrect password.  Closing...", LoginWindow::None, true);
        return;
    }
    if (!selection && code == 1) {
        // Without a selection to pick another character from, the client closes, as its box says.
        services.showMessageBox("Character does not exist.\n Closing...", "Access Denied!", false);
        services.quitClient();
        return;
    }
    // With a selection open, code 2 gives the box to it and the player can choose again. Code 5
    // goes to the account login in either case, because the connection is closed below.
    LoginWindow owner = selection ? LoginWindow::CharacterSelection : LoginWindow::AccountLogin;
    if (code == 5)
        owner = LoginWindow::AccountLogin;
    // Code 1 gets here only with a selection open; without one the function has already returned.
    if (code == 1)
        screens.removeSelectedCharacter();
    screens.openMessageBox(LoginErrorText(code), owner, false);
    // Both flags are down before the connection closes, so whatever the closing reaches already
    // sees them so.
    if (code == 5) {
        ConnectionManager::state().watchFlag = false;
        LoginState::state().gameServerFlag = false;
        CloseConnection();
    }
}
