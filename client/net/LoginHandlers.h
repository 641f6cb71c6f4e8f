// The handlers of the messages a login or game server sends before the player is in the world:
// the server and character lists, refusals, the relay to the game server, the version requests,
// the logout confirmation, and the world-entry messages that place the player. They write the
// login state, answer on the connection they came from and move the front end through the
// installed LoginScreens; what belongs to the application goes through LoginServices.
#pragma once

#include "net/PacketReader.h"

#include <cstdint>

void HandleLoginCharacterList(PacketReader& message);  // 0x81
void HandleLoginDenied(PacketReader& message);         // 0x82
void HandleDeleteRefused(PacketReader& message);       // 0x85
void HandleCharacterListUpdate(PacketReader& message); // 0x86
void HandleRelayServer(PacketReader& message);         // 0x8C
void HandleServerList(PacketReader& message);          // 0xA8
void HandleCharacterList(PacketReader& message);       // 0xA9
void HandleFeatureFlags(PacketReader& message);        // 0xB9
void HandleVersionRequest(PacketReader& message);      // 0xBD
void HandleAssistVersion(PacketReader& message);       // 0xBE
void HandleLogout(PacketReader& message);              // 0xD1

void HandleLoginConfirm(PacketReader& message);  // 0x1B
void HandleLoginError(PacketReader& message);    // 0x53
void HandleLoginComplete(PacketReader& message); // 0x55
void HandleMapRectangle(PacketReader& message);  // 0x76

// Installs every handler above in the dispatcher.
void RegisterLoginHandlers();

// The time-zone distance of a server zone from the local one: the shorter way round the day.
int TimeZoneDistance(int serverZone, int localZone);

// The texts the refusals show; the front end's tests compare against them.
const char* LoginDeniedText(uint8_t code);
const char* DeleteRefusedText(uint8_t code);
