// The game windows under test: the demo world with a player, the window framework over it, the
// world messages delivered through the dispatcher to the shell's own window side, and a game
// socket that only queues (its queue is what the client sent). Targeting and keys come from the
// recording world-input services of the framework's tests; the world's changes reach the open
// container and paperdoll windows as they do in the client.
#pragma once

#include "gumps/WorldGumpFixture.h"
#include "net/WorldMessageFixture.h"

#include "app/AppGameWindows.h"
#include "app/AppWorldInput.h"
#include "app/EventShell.h"
#include "app/WorldShell.h"
#include "datakit/GameWindowArt.h"
#include "datakit/MobileDemo.h"
#include "gumps/ButtonGump.h"
#include "gumps/TextManager.h"
#include "net/EventMessages.h"
#include "net/MessageBuilders.h"
#include "net/PacketManager.h"
#include "render/ArtImage.h"
#include "testshard/WindowFixtures.h"
#include "windows/ContainerGump.h"
#include "windows/GameWindowServices.h"
#include "windows/PartyRoster.h"
#include "windows/ProfileGump.h"
#include "windows/StatusBarSlots.h"

#include <string>
#include <vector>

// The calls the windows make upward.
struct RecordingWindowServices : NullGameWindowServices {
    void openContextHelp() override { ++contextHelps; }
    void storePlayerState() override { ++storedStates; }
    int contextHelps = 0;
    int storedStates = 0;
};

// The object manager's requests recorded, and its changes passed on to the open windows.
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
    // A drop onto a mobile, as the shell sends it and takes the picture off the pointer.
    void sendDrop(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t container) override
    {
        TheAppObjectServices().sendDrop(serial, x, y, z, container);
    }
    bool dragPictureShown() override { return TheAppObjectServices().dragPictureShown(); }
    void removeDragPicture() override { TheAppObjectServices().removeDragPicture(); }
    void closeOwnedWindows(CMobile* m) override { TheAppObjectServices().closeOwnedWindows(m); }
};

class WindowFixture : public WorldGumpFixture {
protected:
    using Bytes = std::vector<uint8_t>;
    static constexpr int PX = datakit::DemoWorld::CENTRE_X, PY = datakit::DemoWorld::CENTRE_Y;

    struct Point {
        int x = 0, y = 0;
    };

    // The first open window (not one closing) of the kind `is` tells apart.
    template <class Kind> static Kind* find(bool (CGump::*is)())
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if ((g->*is)() && !g->closing)
                return static_cast<Kind*>(g);
        return nullptr;
    }

    void SetUp() override
    {
        WorldGumpFixture::SetUp();
        CObjectManager::SetServices(&windowWorld);
        TextManager::startup();
        shell.inWorld = true;
        CObjectManager::state().loginPlayerSerial = PLAYER_SERIAL;
        WorldMessages::Reset();
        WorldMessages::SetServices(&messages);
        PacketManager::ClearHandlers();
        RegisterWorldHandlers();
        PacketManager::SetHandler(0xB8, HandleProfile);
        EventMessages::SetServices(&eventMessages);
        socket = new CGameSock();
        socket->SetGameMode(true);
        SetCurrentGameSocket(socket);
        StatusBarSlots::Clear();
        GameWindows::Install();
        GameWindows::SetServices(&windowServices);
    }

    void TearDown() override
    {
        // The windows say goodbye to the server while the socket is still there.
        while (CGump* g = CGumpManager::Head())
            delete g;
        CGumpManager::DeletePending();
        GameWindows::SetServices(nullptr);
        GameWindows::Uninstall();
        StatusBarSlots::Clear();
        SetCurrentGameSocket(nullptr);
        delete socket;
        PacketManager::ClearHandlers();
        EventMessages::SetServices(nullptr);
        WorldMessages::SetServices(nullptr);
        WorldMessages::Reset();
        // The reset keeps the player's skill-window request; no case hands it to the next.
        WorldMessages::state().openSkillWindowOnReply = false;
        CObjectManager::state().held = HeldObject{};
        CObjectManager::state().loginPlayerSerial = 0;
        TextManager::shutdown();
        CObjectManager::SetServices(nullptr);
        WorldGumpFixture::TearDown();
    }

    void deliver(const Bytes& m)
    {
        PacketManager::HandleMessage(*socket, m.data(), static_cast<uint32_t>(m.size()));
    }

    // The whole messages the client queued since the last call.
    std::vector<Bytes> sent() { return SentMessages(*socket, sentBefore); }
    // Only the messages of one id.
    std::vector<Bytes> sentWithId(uint8_t id)
    {
        std::vector<Bytes> out;
        for (Bytes& m : sent())
            if (!m.empty() && m[0] == id)
                out.push_back(std::move(m));
        return out;
    }

    // A mobile entering the world (0x78) at the player's cell plus an offset.
    CMobile* mobileAt(uint32_t serial, int dx = 1, int dy = 0, int notoriety = 1)
    {
        CObjectManager::HandleMove(serial, 400, 0, 1, datakit::DemoWorld::CENTRE_X + dx,
                                   datakit::DemoWorld::CENTRE_Y + dy, 0, 2, 0, 0);
        auto* m = static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(serial)));
        if (m)
            m->SetNotoriety(notoriety);
        return m;
    }

    // Status 0x11 of version 4 from the shard's fixture.
    static Bytes statusMessage(uint32_t serial, const std::string& name, uint16_t hits, uint16_t hitsMax,
                               bool rename = false)
    {
        testshard::StatusFixture status;
        status.serial = serial;
        status.name = name;
        status.hits = hits;
        status.hitsMax = hitsMax;
        status.rename = rename;
        return testshard::StatusMessage(status);
    }
    static Bytes partyList(const std::vector<uint32_t>& members)
    {
        return testshard::PartyListMessage(members);
    }

    size_t journalHas(const std::string& text) const
    {
        size_t n = 0;
        for (const JournalEntry& e : TextManager::Journal())
            if (e.text == text)
                ++n;
        return n;
    }

    // The requests the item windows send, as the real builders make them.
    static Bytes built(const PacketBuffer& b) { return Bytes(b.Data(), b.Data() + b.Length()); }
    static Bytes dropMessage(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t target)
    {
        PacketBuffer b;
        BuildDropItem(b, serial, x, y, z, target);
        return built(b);
    }
    static Bytes liftMessage(uint32_t serial, uint16_t amount)
    {
        PacketBuffer b;
        BuildPickUpItem(b, serial, amount);
        return built(b);
    }
    static Bytes useMessage(uint32_t serial)
    {
        PacketBuffer b;
        BuildDoubleClick(b, serial);
        return built(b);
    }
    static Bytes lookMessage(uint32_t serial)
    {
        PacketBuffer b;
        BuildSingleClick(b, serial);
        return built(b);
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

    AppWorldMessageServices messages;
    AppEventServices eventMessages;
    RecordingWindowServices windowServices;
    WindowWorld windowWorld{input};
    CGameSock* socket = nullptr;
    uint32_t sentBefore = 0;
};
