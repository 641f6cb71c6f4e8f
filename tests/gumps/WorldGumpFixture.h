// The world view, the drag gump and the context menu under test: the demo world with a player
// (the object fixture), the window framework's services over it, and world-input services that
// build every request with the real message builders and keep the bytes, so a test checks what
// would go to the server. Keys, the press serial, the war mode and targeting are set by the test.
#pragma once

#include "GumpFixture.h"
#include "world/ObjectFixture.h"

#include "gumps/MapGump.h"
#include "gumps/PopupMenu.h"
#include "gumps/WorldInput.h"
#include "net/LoginBuilders.h"
#include "net/MessageBuilders.h"
#include "world/FeatureFlags.h"
#include "world/PathFind.h"
#include "world/WalkQueue.h"

#include <string>
#include <vector>

class RecordingInput : public NullWorldInputServices {
public:
    using Bytes = std::vector<uint8_t>;

    template <class Build> void record(Build build)
    {
        PacketBuffer buffer;
        build(buffer);
        sent.emplace_back(buffer.Data(), buffer.Data() + buffer.Length());
    }
    void sendLook(uint32_t s) override
    {
        record([&](PacketBuffer& b) { BuildSingleClick(b, s); });
    }
    void sendUse(uint32_t s) override
    {
        record([&](PacketBuffer& b) { BuildDoubleClick(b, s); });
    }
    void sendAttack(uint32_t s) override
    {
        record([&](PacketBuffer& b) { BuildAttackRequest(b, s); });
    }
    void sendDrop(uint32_t s, uint16_t x, uint16_t y, uint8_t z, uint32_t c) override
    {
        record([&](PacketBuffer& b) { BuildDropItem(b, s, x, y, z, c); });
    }
    void sendEquip(uint32_t s, uint8_t layer, uint32_t m) override
    {
        record([&](PacketBuffer& b) { BuildEquipItem(b, s, layer, m); });
    }
    void sendMobileQuery(uint8_t type, uint32_t s) override
    {
        record([&](PacketBuffer& b) { BuildMobileQuery(b, type, s); });
    }
    void sendHelpRequest(uint32_t s) override
    {
        record([&](PacketBuffer& b) { BuildObjectHelpRequest(b, s, 0, "enu"); });
    }
    void sendPopupRequest(uint32_t s) override
    {
        record([&](PacketBuffer& b) { BuildPopupRequest(b, s); });
    }
    void sendPopupChoice(uint32_t s, uint16_t tag) override
    {
        record([&](PacketBuffer& b) { BuildPopupChoice(b, s, tag); });
    }

    void pressPos(int& x, int& y) override
    {
        x = pressX;
        y = pressY;
    }
    uint32_t pressSerial() override { return pressedSerial; }
    bool shiftAtRelease() override { return shift; }
    bool altHeld() override { return alt; }
    bool ctrlHeld() override { return ctrl; }
    int cursorKind() override { return cursor; }
    int pointerDirection(bool) override { return direction; }
    void setDraggedStatus(CGump* window, CMobile*) override { draggedStatus = window; }

    bool targeting() override { return targetUp; }
    bool houseDesignerTargeting() override { return targetUp && designerTarget; }
    int targetKind() override { return targetKindValue; }
    int targetMode() override { return targetModeValue; }
    void answerTarget(CDrawItem* candidate) override
    {
        answers.push_back(candidate);
        targetUp = false;
    }
    void suspendTargeting() override
    {
        targetUp = false;
        targetModeValue = 0;
    }
    void cancelTarget() override { ++cancels; }

    bool warMode() override { return war; }
    void showLabel(CObj* object, const char* text) override { labels.push_back({object, text}); }
    void requestOwnPaperdoll() override { ++paperdollRequests; }
    bool isPartyMember(uint32_t) override { return false; }
    CGump* statusWindowFor(CMobile*) override { return statusWindow; }
    void playSound(int id) override { sounds.push_back(id); }
    void hoverItemProperties(uint32_t serial) override { hovered.push_back(serial); }
    void showItemProperties(uint32_t serial) override { shown.push_back(serial); }

    std::vector<Bytes> sent;
    int pressX = 0, pressY = 0;
    uint32_t pressedSerial = 0;
    bool shift = false, alt = false, ctrl = false;
    int cursor = 0;
    int direction = -1;
    CGump* draggedStatus = nullptr;
    bool targetUp = false;
    // The target up is the house designer's own.
    bool designerTarget = false;
    int targetKindValue = 0, targetModeValue = 0;
    std::vector<CDrawItem*> answers;
    int cancels = 0;
    bool war = false;
    struct Label {
        CObj* object;
        std::string text;
    };
    std::vector<Label> labels;
    int paperdollRequests = 0;
    CGump* statusWindow = nullptr;
    std::vector<int> sounds;
    // The serials the item-property hover window was asked for, 0 when it was to be hidden.
    std::vector<uint32_t> hovered;
    std::vector<uint32_t> shown;
};

class WorldGumpFixture : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        GumpServicesScope::prepareRender();
        services.start(shell);
        worldinput::SetServices(&input);
    }
    void TearDown() override
    {
        worldinput::SetServices(nullptr);
        services.stop();
        ObjectFixture::TearDown();
    }

    void drawFrame() { CGumpManager::DrawAllGumps(0, 0, shell.width, shell.height, true); }

    static inline uint32_t& clock = GumpServicesScope::clock;
    GumpServicesScope services;
    TestGumpShell shell;
    RecordingInput input;
};

// The object manager's own requests (use of items, lift) in the same record as the gumps' ones.
class RecordingWorld : public NullWorldServices {
public:
    explicit RecordingWorld(RecordingInput& input) : m_input(input) {}
    void sendUse(uint32_t s) override
    {
        m_input.record([&](PacketBuffer& b) { BuildDoubleClick(b, s); });
    }
    void sendLift(uint32_t s, uint16_t amount) override
    {
        m_input.record([&](PacketBuffer& b) { BuildPickUpItem(b, s, amount); });
    }

private:
    RecordingInput& m_input;
};

// The world view over the demo world with the player's cell in the middle of the 640 x 480 view,
// and the object manager's requests recorded beside the gumps' ones.
class WorldViewFixture : public WorldGumpFixture {
protected:
    static constexpr int PX = datakit::DemoWorld::CENTRE_X, PY = datakit::DemoWorld::CENTRE_Y;

    void SetUp() override
    {
        WorldGumpFixture::SetUp();
        CObjectManager::SetServices(&world);
        PathManager::startup();
        WalkQueue::Clear();
        MapManager::SetPosition(PX, PY, 0);
        DrawManager::ScrollDrawTable(PX, PY);
        DrawManager::state().viewOffsetX = (PX - PY + DrawManager::FacetWidth()) * 22 - SCREEN_W / 2;
        DrawManager::state().viewOffsetY = (PX + PY) * 22 + 22 - SCREEN_H / 2;
        map = new CMapGump();
    }
    void TearDown() override
    {
        CPopupMenuMgr::Close();
        CGumpManager::DeletePending();
        CPopupMenuMgr::state() = {};
        ClientFeatureFlags::Reset();
        PathManager::shutdown();
        WalkQueue::Clear();
        CObjectManager::SetServices(nullptr);
        WorldGumpFixture::TearDown();
    }

    // The view point of the middle of a cell's picking diamond (objects at z 0).
    static int viewX(int x, int y) { return SCREEN_W / 2 + (x - PX - (y - PY)) * 22; }
    static int viewY(int x, int y) { return SCREEN_H / 2 + (x - PX + y - PY) * 22; }

    CMobile* mobile(uint32_t serial, int x, int y, int notoriety = 1)
    {
        CObjectManager::HandleMove(serial, 400, 0, 1, x, y, 0, 2, 0, 0);
        auto* m = static_cast<CMobile*>(CObjectManager::GetObjBySerial(serial));
        if (m)
            m->SetNotoriety(notoriety);
        return m;
    }

    RecordingWorld world{input};
    CMapGump* map = nullptr;
};
