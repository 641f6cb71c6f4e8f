// Small pieces the world-message handlers share: the player and its serial, the mobile behind a
// dynamic object, the status query and the test hook's events.
#pragma once

#include "net/LoginBuilders.h"
#include "net/WorldMessages.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <initializer_list>

namespace worldmsg {

inline CPlayerMobile* Player()
{
    return CObjectManager::state().lists.player;
}

inline bool IsPlayerSerial(uint32_t serial)
{
    const CPlayerMobile* player = Player();
    const uint32_t login = CObjectManager::state().loginPlayerSerial;
    return (player && player->serial == serial) || (login != 0 && login == serial);
}

inline CMobile* AsMobile(CDynamicObj* obj)
{
    return obj && obj->IsMobile() ? static_cast<CMobile*>(static_cast<CObj*>(obj)) : nullptr;
}

inline CMobile* FindMobile(uint32_t serial)
{
    return AsMobile(CObjectManager::GetObjBySerial(serial));
}

inline void Event(int code, std::initializer_list<int32_t> args)
{
    WorldMessages::Services().automationEvent(code, args.begin(), static_cast<int>(args.size()));
}

// 0x34 type 4: the server answers with the mobile's status block.
inline void SendStatusQuery(uint32_t serial)
{
    PacketBuffer buffer(16);
    BuildMobileQuery(buffer, 4, serial);
    SendPacket(buffer);
}

// Runs `change` with the object out of the draw lists when it is listed, then lists it again.
template <class F> void Relisted(CObj* obj, F change)
{
    const bool listed = obj->IsListed();
    if (listed)
        obj->RemoveFromDrawList();
    change();
    if (listed && !obj->IsListed() && !obj->detached)
        obj->AddToDrawList();
}

} // namespace worldmsg
