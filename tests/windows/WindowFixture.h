// The game windows under test: the world view's fixture (the demo world, the player, the window
// framework and every request recorded as the bytes the real builders make), with the shell's
// factory of game windows installed and the world's changes reaching the open windows as they
// do in the client. The world messages run through the real handlers and the shell's services;
// a game socket that only queues keeps what the windows send on the connection themselves.
#pragma once

#include "gumps/WorldGumpFixture.h"

#include "app/AppGameWindows.h"
#include "app/EventShell.h"
#include "app/WorldShell.h"
#include "csocket/PacketLengthTable.h"
#include "datakit/GameWindowArt.h"
#include "datakit/MobileDemo.h"
#include "net/ConnectionManager.h"
#include "net/EventMessages.h"
#include "net/GameSock.h"
#include "net/PacketManager.h"
#include "net/WorldHandlers.h"
#include "net/WorldMessages.h"
#include "render/ArtImage.h"
#include "windows/ContainerGump.h"

class WindowWorld : public RecordingWorld {
public:
    using RecordingWorld::RecordingWorld;
    void containerChanged(CContainerObj* c, CDynamicObj* item) override
    {
        GameWindowHooks::ContainerChanged(c, item);
    }
    void containerGone(CContainerObj* c) override { GameWindowHooks::ContainerGone(c); }
    void paperdollChanged(CMobile* m) override { GameWindowHooks::PaperdollChanged(m); }
    bool openAmountWindow(CDynamicObj* item) override { return GameWindowHooks::OpenAmountWindow(item); }
};

class WindowFixture : public WorldViewFixture {
protected:
    using Bytes = std::vector<uint8_t>;

    struct Point {
        int x = 0, y = 0;
    };

    void SetUp() override
    {
        WorldViewFixture::SetUp();
        CObjectManager::SetServices(&windowWorld);
        GameWindows::SetServices(&TheAppGameWindows());
        CObjectManager::state().loginPlayerSerial = PLAYER_SERIAL;
        WorldMessages::Reset();
        WorldMessages::SetServices(&worldMessages);
        PacketManager::ClearHandlers();
        RegisterWorldHandlers();
        RegisterEventHandlers();
        EventMessages::SetServices(&eventMessages);
        socket = new CGameSock();
        socket->SetGameMode(true);
        SetCurrentGameSocket(socket);
    }
    void TearDown() override
    {
        CGumpManager::CloseAllGumps();
        CGumpManager::DeletePending();
        SetCurrentGameSocket(nullptr);
        delete socket;
        PacketManager::ClearHandlers();
        EventMessages::SetServices(nullptr);
        WorldMessages::SetServices(nullptr);
        WorldMessages::Reset();
        CObjectManager::state().held = HeldObject{};
        CObjectManager::state().loginPlayerSerial = 0;
        GameWindows::SetServices(nullptr);
        CObjectManager::SetServices(&world);
        WorldViewFixture::TearDown();
    }

    void Deliver(const Bytes& m)
    {
        PacketManager::HandleMessage(*socket, m.data(), static_cast<uint32_t>(m.size()));
    }
    // The whole messages queued on the connection since the last call.
    std::vector<Bytes> Sent()
    {
        std::vector<Bytes> out;
        const uint8_t* data = socket->SendData();
        const uint32_t length = socket->SendLength();
        for (uint32_t at = sentBefore; at < length;) {
            const uint32_t n = PacketLength(data + at, length - at);
            if (n == 0 || at + n > length)
                break;
            out.emplace_back(data + at, data + at + n);
            at += n;
        }
        sentBefore = length;
        return out;
    }

    static Bytes Bytes_(const PacketBuffer& b) { return Bytes(b.Data(), b.Data() + b.Length()); }
    static Bytes Drop(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t target)
    {
        PacketBuffer b;
        BuildDropItem(b, serial, x, y, z, target);
        return Bytes_(b);
    }
    static Bytes Lift(uint32_t serial, uint16_t amount)
    {
        PacketBuffer b;
        BuildPickUpItem(b, serial, amount);
        return Bytes_(b);
    }
    static Bytes Use(uint32_t serial)
    {
        PacketBuffer b;
        BuildDoubleClick(b, serial);
        return Bytes_(b);
    }
    static Bytes Look(uint32_t serial)
    {
        PacketBuffer b;
        BuildSingleClick(b, serial);
        return Bytes_(b);
    }

    // A container object of a graphic beside the player (whatever its tile data says).
    CContainerObj* bag(uint32_t n, int graphic)
    {
        auto* c = new CContainerObj(itemSerial(n), graphic, 0, true);
        c->PlaceInWorld(PX + 1, PY, 0);
        return c;
    }
    CContainerGump* openContainer(CContainerObj* c, int art)
    {
        int w = 0, h = 0;
        render::GumpArt::GetSize(art, w, h);
        auto* g = new CContainerGump(100, 50, nullptr, c, 1, w, h, art);
        CGumpManager::AddGump(g, nullptr);
        return g;
    }
    // A window point over an opaque pixel of an item's picture (the first from its middle row).
    static Point opaquePoint(const CDynamicObj* item)
    {
        const render::ArtImage* art = ContainerItemArt(item);
        if (!art)
            return {-100, -100};
        for (int dy = 0; dy < art->height(); ++dy) {
            const int y = (art->height() / 2 + dy) % art->height();
            for (int x = 0; x < art->width(); ++x)
                if (render::GetArtPixel(art, x, y))
                    return {item->locX + x, item->locY + y};
        }
        return {-100, -100};
    }

    WindowWorld windowWorld{input};
    AppWorldMessageServices worldMessages;
    AppEventServices eventMessages;
    CGameSock* socket = nullptr;
    uint32_t sentBefore = 0;
};
