// The handlers of the messages that describe the world once the player is in it: objects and
// mobiles, equipment, containers and the answers to lifting and dropping, status and skills,
// the extended command with the party, and target requests; and the target replies the
// windows and the world view send.
#pragma once

#include "net/PacketReader.h"

#include <cstdint>

class CDrawItem;

// World objects.
void HandleWorldItem(PacketReader& message);           // 0x1A
void HandleDeleteObject(PacketReader& message);        // 0x1D
void HandlePlayerUpdate(PacketReader& message);        // 0x20
void HandleMoveReject(PacketReader& message);          // 0x21
void HandleMoveAck(PacketReader& message);             // 0x22
void HandleMovingItemEffect(PacketReader& message);    // 0x23
void HandleEquipItem(PacketReader& message);           // 0x2E
void HandleFacingTarget(PacketReader& message);        // 0x2F
void HandleStoreObjectRef(PacketReader& message);      // 0x30
void HandleClearObjectRef(PacketReader& message);      // 0x31
void HandlePersonalLight(PacketReader& message);       // 0x4E
void HandleMobileMoving(PacketReader& message);        // 0x77, 0xD2
void HandleMobileIncoming(PacketReader& message);      // 0x78, 0xD3
void HandleCorpseEquipment(PacketReader& message);     // 0x89
void HandleConnectionObjectSet(PacketReader& message); // 0xC4

// Containers and dragging.
void HandleOpenContainer(PacketReader& message);     // 0x24
void HandleContainerItem(PacketReader& message);     // 0x25
void HandlePickUpRejected(PacketReader& message);    // 0x27
void HandleDropRejected(PacketReader& message);      // 0x28
void HandleDropAccepted(PacketReader& message);      // 0x29
void HandleShopUpdate(PacketReader& message);        // 0x3B
void HandleContainerContents(PacketReader& message); // 0x3C

// Status and skills.
void HandleMobileStatus(PacketReader& message);     // 0x11
void HandleFollow(PacketReader& message);           // 0x15
void HandleDeathStatus(PacketReader& message);      // 0x2C
void HandleMobileAttributes(PacketReader& message); // 0x2D
void HandleGroupNotice(PacketReader& message);      // 0x39
void HandleSkills(PacketReader& message);           // 0x3A
void HandleStatBarUpdate(PacketReader& message);    // 0xA1 hits, 0xA2 mana, 0xA3 stamina

// The extended command and the party's part of it.
void HandleExtendedCommand(PacketReader& message); // 0xBF
void HandlePartyCommand(PacketReader& message);    // 0xBF 0x06

// Target requests.
void HandleTargetRequest(PacketReader& message); // 0x6C
void HandleMultiTarget(PacketReader& message);   // 0x99
void HandleObjectList(PacketReader& message);    // 0xB4
void HandleNameResponse(PacketReader& message);  // 0x98

// Installs every handler above in the dispatcher.
void RegisterWorldHandlers();

// The target replies: the object, land tile or static that was chosen (null: nothing happens),
// or nothing at all. Both end targeting.
void SendTargetObject(CDrawItem* target);
void SendTargetCancel();
// Asks for a mobile's name (0x98); the answer goes to the name-answer service.
void SendNameRequest(uint32_t serial);

// The party's requests; the accept is followed by the loot permission.
void SendPartyAccept();
void SendPartyDecline();
