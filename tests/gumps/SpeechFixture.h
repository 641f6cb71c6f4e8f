// The speech and text code under test: the window framework's fixture (fonts, hues, a shell with
// a back buffer, a driven clock), the text manager started, and speech services that record what
// would leave for the server and what the limiter and the party would be asked.
#pragma once

#include "GumpFixture.h"

#include "config/PlayerFiles.h"
#include "gumps/BarkGump.h"
#include "gumps/SpeechServices.h"
#include "gumps/TextManager.h"
#include "net/PacketBuffer.h"
#include "render/DrawManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class RecordingSpeech : public NullSpeechServices {
public:
    void Send(const PacketBuffer& m) override { sent.emplace_back(m.Data(), m.Data() + m.Length()); }
    bool CanSpeak() override { return canSpeak; }
    void AddSpeechCount(int n) override { count += n; }
    void ShowSpamNotice() override { ++notices; }
    void QueueSpeech(const std::string& text, int mode) override
    {
        queued.push_back(std::u16string(text.begin(), text.end()));
        queuedModes.push_back(mode);
    }
    void QueueUnicodeSpeech(const std::u16string& text, int type) override
    {
        queued.push_back(text);
        queuedModes.push_back(type);
    }
    const std::vector<SpeechKeyword>& Keywords() override { return keywords; }

    bool IsPartyMember(uint32_t) override { return inParty; }
    bool HasPartyInvitation() override { return invited; }
    void ForgetPartyInvitation() override { invited = false; }
    uint32_t PartyRosterMember(int slot) override { return slot >= 1 && slot <= 10 ? roster[slot - 1] : 0; }
    std::string PartyMemberName(int slot) override { return slot >= 1 && slot <= 10 ? names[slot - 1] : ""; }
    void SendPartyRemoveMember(uint32_t s) override { party.push_back("remove " + std::to_string(s)); }
    void SendPartyAddMember(uint32_t s) override { party.push_back("add " + std::to_string(s)); }
    void SendPartyAccept() override { party.push_back("accept"); }
    void SendPartyDecline() override { party.push_back("decline"); }
    void SendPartyPrivateMessage(uint32_t s, const std::u16string& t) override
    {
        party.push_back("tell " + std::to_string(s) + " " + std::string(t.begin(), t.end()));
    }
    void SendPartyMessage(const std::u16string& t) override
    {
        party.push_back("party " + std::string(t.begin(), t.end()));
    }
    void SwitchToShardByName(const std::string& name) override { commands.push_back("con " + name); }
    void RequestPreferredShardConnect() override { commands.push_back("dis"); }
    void SwitchToServer(int id) override { commands.push_back("sw " + std::to_string(id)); }

    std::vector<Bytes> sent;
    bool canSpeak = true;
    int count = 0;
    int notices = 0;
    std::vector<std::u16string> queued;
    std::vector<int> queuedModes;
    std::vector<SpeechKeyword> keywords;
    bool inParty = false;
    bool invited = false;
    uint32_t roster[10] = {};
    std::string names[10];
    std::vector<std::string> party;
    std::vector<std::string> commands;
};

class SpeechFixture : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        // The objects below are given screen rectangles, which hold as world ones only with the
        // view at the origin; a world case before may have left it elsewhere.
        DrawManager::state().viewOffsetX = DrawManager::state().viewOffsetY = 0;
        TextManager::startup();
        InstallSpeechServices(&speech);
        WordLists::state() = WordLists::State();
    }

    void TearDown() override
    {
        clearScene();
        TextManager::shutdown();
        InstallSpeechServices(nullptr);
        WordLists::state() = WordLists::State();
        GumpFixture::TearDown();
    }

    // The objects made below and every window go, so a case of a table starts afresh.
    void clearScene()
    {
        for (CObj* o : objects)
            delete o;
        objects.clear();
        CGumpManager::shutdown();
    }

    // A mobile the object manager finds by its serial, drawn in the screen rectangle given.
    CMobile* mobile(uint32_t serial, int left, int top, int right, int bottom)
    {
        auto* m = new CMobile(serial, 400, 0);
        m->SetDrawRect(render::Rect{left, top, right, bottom});
        objects.push_back(m);
        return m;
    }
    CDynamicObj* itemAt(uint32_t serial, int left, int top, int right, int bottom)
    {
        auto* o = new CDynamicObj(serial | CObjectManager::ITEM_SERIAL_BIT, 0x0EED, 0);
        o->SetDrawRect(render::Rect{left, top, right, bottom});
        objects.push_back(o);
        return o;
    }

    // The labels of an object from the newest to the oldest.
    static std::vector<CBarkGump*> stackOf(CObj* owner)
    {
        std::vector<CBarkGump*> out;
        for (auto* l = static_cast<CBarkGump*>(
                 static_cast<CGump*>(owner ? owner->barks : CBarkGump::OwnerlessHead()));
             l; l = l->Older())
            out.push_back(l);
        return out;
    }

    static std::string lastJournal()
    {
        const auto& j = TextManager::Journal();
        if (j.empty())
            return "<none>";
        const JournalEntry& e = j.back();
        return e.unicode ? std::string(e.unicodeText.begin(), e.unicodeText.end()) : e.text;
    }

    RecordingSpeech speech;
    std::vector<CObj*> objects;
};
