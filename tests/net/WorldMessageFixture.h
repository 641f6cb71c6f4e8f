// The world messages against the demo world: handlers installed in the dispatcher, a game socket
// that only queues (its queue is what the client sent), walking that always has a socket, and a
// recorder of every call the handlers make upward.
#pragma once

#include "world/ObjectFixture.h"

#include "csocket/PacketLengthTable.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/MessageBytes.h"
#include "net/PacketManager.h"
#include "net/SentMessages.h"
#include "net/WorldHandlers.h"
#include "net/WorldMessages.h"
#include "world/WalkQueue.h"

#include <string>
#include <vector>

namespace worldtest {

using Bytes = std::vector<uint8_t>;

// Every upward call as a short text.
struct Recorder : NullWorldMessageServices {
    // Texts pile up in call order for the whole test and nothing empties them, so a match may come
    // from a message delivered earlier in the same case. A case that must prove the effect of one
    // message needs a text no earlier step could have produced.
    std::vector<std::string> calls;
    bool statusWindow = false;
    bool incomingNames = false;
    bool report = false;
    // Like the three flags above, this is an answer handed back to the handlers and not a recorded
    // fact. It starts true while the others start false, so a case that needs the opposite answer
    // sets it before it delivers.
    bool reopenWaiting = true;
    // The entries of the last inline property list.
    std::vector<ItemPropertyEntry> propertyEntries;

    void add(const std::string& s) { calls.push_back(s); }
    // Compares whole texts: "status:rename" does not satisfy Has("status"). It tells that a call
    // happened at least once, not how often or in what order.
    bool Has(const std::string& s) const
    {
        for (const std::string& c : calls)
            if (c == s)
                return true;
        return false;
    }

    // Id 60 with an object and the container flag gives "open:60:obj:container". The serial is
    // left out of the text, so a case cannot tell from it which window serial was passed.
    bool openGump(CDynamicObj* obj, uint32_t, int id, bool container) override
    {
        add("open:" + std::to_string(id) + (obj ? ":obj" : "") + (container ? ":container" : ""));
        return true;
    }
    void openSpellbook(CDynamicObj*) override { add("spellbook"); }
    void closeRadar() override { add("closeRadar"); }
    bool reopenQueueWaiting() override { return reopenWaiting; }
    void desktopWindowOpened(uint32_t) override { add("desktop"); }
    void containerContentsChanged(CDynamicObj*) override { add("contents"); }
    void closeShopWindows(uint32_t) override { add("closeShop"); }
    void refreshShopWindows(uint32_t) override { add("refreshShop"); }
    void deleteDragGump() override { add("deleteDrag"); }
    void closeBankBox() override { add("closeBank"); }
    bool hasStatusWindow(CMobile*) override { return statusWindow; }
    // The kind is written as its enumerator's number, so reordering WindowKind changes the
    // expected texts.
    void closeWindows(WindowKind kind, uint32_t serial) override
    {
        add("close:" + std::to_string(static_cast<int>(kind)) + ":" + std::to_string(serial));
    }
    // Only departures from the plain case are spelled out: a known serial, no rename and the hits
    // pair included give just "status", while an unknown one without hits gives
    // "status:unknown:nohits".
    void statusChanged(uint32_t, bool known, bool rename, int pairs) override
    {
        add(std::string("status") + (known ? "" : ":unknown") + (rename ? ":rename" : "") +
            ((pairs & STATUS_PAIR_HITS) ? "" : ":nohits"));
    }
    void statLocksChanged(CMobile*, int s, int d, int i) override
    {
        add("locks:" + std::to_string(s) + std::to_string(d) + std::to_string(i));
    }
    void skillsChanged(int type) override { add("skills:" + std::to_string(type)); }
    // With the value the table still holds, which the change report compares against.
    void skillValueArriving(int skill, uint16_t value) override
    {
        // If skill 3 holds 500 and 510 arrives, the text is "arriving:3:500->510". A handler that
        // stored first would give "510->510". The index goes straight into the table, so it has to
        // be in range.
        add("arriving:" + std::to_string(skill) + ":" +
            std::to_string(WorldMessages::state().skills[skill].value) + "->" + std::to_string(value));
    }
    void closeTargetBars(uint32_t) override { add("closeTargetBars"); }
    void showLastTargetBar(CMobile*) override { add("targetBar"); }
    void partyChanged(bool memberWindows) override { add(memberWindows ? "party" : "party:stay"); }
    void partyText(const std::u16string& line, uint32_t) override
    {
        std::string s;
        // Each UTF-16 unit is cut down to one char, so only plain ASCII lines come through
        // readable; expected party texts should stay within it.
        for (char16_t c : line)
            s.push_back(static_cast<char>(c));
        add("partyText:" + s);
    }
    void extendedMessage(uint16_t sub, const uint8_t*, uint32_t length, uint32_t offset) override
    {
        add("ext:" + std::to_string(sub) + ":" + std::to_string(length) + ":" + std::to_string(offset));
    }
    void itemPropertyLabel(CDynamicObj*, uint32_t header, const std::vector<ItemPropertyEntry>& entries,
                           bool brackets) override
    {
        // The text below carries only the number of entries, so a case that cares about their
        // contents reads this copy. The next list replaces it.
        propertyEntries = entries;
        add("props:" + std::to_string(header) + ":" + std::to_string(entries.size()) +
            (brackets ? "" : ":nobrackets"));
    }
    void systemMessage(int, int, const char* text) override { add(std::string("sys:") + text); }
    void label(CObj*, const char* text, int, int) override { add(std::string("label:") + text); }
    void beginTargeting() override { add("target"); }
    void endTargeting() override { add("endTarget"); }
    void nameAnswer(const std::string& name) override { add("name:" + name); }
    void closeTransientGumps() override { add("closeTransient"); }
    void closeModalMessage() override { add("closeModal"); }
    void startDeathEffect() override { add("death"); }
    void movingEffect(int graphic, CMobile* from, int, int, int, CMobile* to, int, int, int) override
    {
        // Coordinates are dropped; the suffixes tell only whether each end was passed as a mobile.
        add("effect:" + std::to_string(graphic) + (from ? ":from" : "") + (to ? ":to" : ""));
    }
    bool statReport() override { return report; }
    bool showIncomingNames() override { return incomingNames; }
    void automationEvent(int code, const int32_t*, int) override { add("event:" + std::to_string(code)); }
};

// Walking as the running client has it: a socket is there; requests are counted.
struct Walking : NullWalkServices {
    int requests = 0;
    bool hasGameSocket() override { return true; }
    void sendWalkRequest(uint8_t, uint8_t, uint32_t) override { ++requests; }
};

// Puts the handlers between two observable ends: Deliver() feeds a server message through the
// dispatcher, then a case looks at the objects, at the calls in rec, or at what Sent() finds in
// the socket's queue. Much of the state is global, so what SetUp installs TearDown has to take
// back.
class WorldMessageTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        CObjectManager::state().loginPlayerSerial = PLAYER_SERIAL;
        MapManager::SetPosition(datakit::DemoWorld::CENTRE_X, datakit::DemoWorld::CENTRE_Y, 0);
        // The reset comes before the recorder is attached, and in TearDown after it is detached,
        // so nothing a reset does can show up in rec.
        WorldMessages::Reset();
        WorldMessages::SetServices(&rec);
        WalkQueue::Clear();
        WalkQueue::SetServices(&walking);
        // Emptied first so that the table holds just what RegisterWorldHandlers puts in.
        PacketManager::ClearHandlers();
        RegisterWorldHandlers();
        socket = new CGameSock();
        socket->SetGameMode(true);
        SetCurrentGameSocket(socket);
    }
    void TearDown() override
    {
        // The global pointer is dropped before the delete, so nothing can reach the socket once it
        // is gone.
        SetCurrentGameSocket(nullptr);
        delete socket;
        PacketManager::ClearHandlers();
        WalkQueue::Clear();
        // The walk queue and the world messages hold pointers to members of this fixture, which
        // dies with the case; left in place they would dangle.
        WalkQueue::SetServices(nullptr);
        WorldMessages::SetServices(nullptr);
        WorldMessages::Reset();
        // The reset keeps the player's skill-window request; no case hands it to the next.
        WorldMessages::state().openSkillWindowOnReply = false;
        // Cases write to the held object directly, so it goes back to its default here.
        CObjectManager::state().held = HeldObject{};
        CObjectManager::state().loginPlayerSerial = 0;
        ObjectFixture::TearDown();
    }

    void Deliver(const Bytes& m)
    {
        PacketManager::HandleMessage(*socket, m.data(), static_cast<uint32_t>(m.size()));
    }

    // The whole messages the client queued since the last call.
    std::vector<Bytes> Sent() { return SentMessages(*socket, sentBefore); }

    CDynamicObj* Obj(uint32_t serial) { return CObjectManager::GetObjBySerial(serial); }
    CMobile* Mob(uint32_t serial)
    {
        CDynamicObj* o = Obj(serial);
        // The type test guards the static casts, which check nothing themselves. The result is
        // null both for an unknown serial and for an object that is not a mobile.
        return o && o->IsMobile() ? static_cast<CMobile*>(static_cast<CObj*>(o)) : nullptr;
    }

    Recorder rec;
    Walking walking;
    // Owned by the fixture: made in SetUp, deleted in TearDown. Anything else given this pointer
    // has to let go of it before then.
    CGameSock* socket = nullptr;
    // How much of the queue Sent() has already reported; it starts at 0 along with the new socket.
    uint32_t sentBefore = 0;
};

} // namespace worldtest
