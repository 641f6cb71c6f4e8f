#include "app/AppSpeech.h"

#include "app/AppWorldInput.h"
#include "app/CApp.h"
#include "app/LoginControl.h"
#include "app/PlayerServices.h"
#include "gumps/MapGump.h"
#include "gumps/SpeechServices.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeSpeech.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "net/WorldHandlers.h"
#include "net/WorldMessages.h"
#include "windows/PartyRoster.h"
#include "world/Facets.h"
#include "world/Mobile.h"

namespace AppSpeech {
namespace {

// The roster slots of the chat line's "t1" to "t10" count from 1.
int RosterRow(int slot)
{
    return slot - 1;
}

class Services : public SpeechServices {
public:
    void Send(const PacketBuffer& message) override { SendPacket(message); }

    bool CanSpeak() override { return PlayerServices::CanSpeak(); }
    void AddSpeechCount(int n) override { CApp::AddSpeechCount(n); }
    void ShowSpamNotice() override { PlayerServices::ShowSpamNotice(); }
    void QueueSpeech(const std::string& text, int mode) override { PlayerServices::QueueSpeech(text, mode); }
    void QueueUnicodeSpeech(const std::u16string& text, int type) override
    {
        PlayerServices::QueueUnicodeSpeech(text, type);
    }
    const std::vector<SpeechKeyword>& Keywords() override { return CApp::SpeechKeywords(); }

    void SwitchToShardByName(const std::string& shard) override { LoginControl::SwitchToShardByName(shard); }
    void RequestPreferredShardConnect() override { LoginControl::RequestPreferredShardConnect(); }
    void SwitchToServer(int id) override { LoginControl::SwitchToServer(id); }

    bool IsPartyMember(uint32_t serial) override { return PartyRoster::IsMember(serial); }
    bool HasPartyInvitation() override { return WorldMessages::state().invitationPending; }
    // no test sees this: the acceptance and the refusal forget the invitation they answer as they
    // go, and without one there is nothing to forget; only a sender that kept it would show it.
    void ForgetPartyInvitation() override { WorldMessages::state().invitationPending = false; }
    uint32_t PartyRosterMember(int slot) override { return PartyRoster::Serial(RosterRow(slot)); }
    std::string PartyMemberName(int slot) override { return PartyRoster::Name(RosterRow(slot)); }
    void SendPartyRemoveMember(uint32_t serial) override
    {
        BuildAndSend([&](PacketBuffer& b) { BuildPartyRemoveMember(b, serial); });
    }
    void SendPartyAddMember(uint32_t serial) override
    {
        BuildAndSend([&](PacketBuffer& b) { BuildPartyAddMember(b, serial); });
    }
    void SendPartyAccept() override { ::SendPartyAccept(); }
    void SendPartyDecline() override { ::SendPartyDecline(); }
    void SendPartyPrivateMessage(uint32_t member, const std::u16string& text) override
    {
        BuildAndSend([&](PacketBuffer& b) { BuildPartyPrivateMessage(b, text, member); });
    }
    void SendPartyMessage(const std::u16string& text) override
    {
        BuildAndSend([&](PacketBuffer& b) { BuildPartyMessage(b, text); });
    }

    int TargetMode() override { return TheAppWorldInput().targetMode(); }
    // The mode is the server request's flags, which the reply after a confirmation must still
    // carry; with targeting off no click reads them as a mode any more.
    // no test sees this: the label's question ends targeting through the window shell just before,
    // which turns it off as well; a caller clearing the mode alone would show it.
    void ClearTargetMode() override { CApp::SetTargeting(false); }
    void ConfirmCriminalAction(uint32_t serial) override { ::ConfirmCriminalAction(serial); }
    void TargetObject(CObj* obj) override { TheAppWorldInput().answerTarget(obj); }
    void DoubleClickObject(CObj* obj) override { ::DoubleClickObject(obj); }
    bool UsesNotorietyQuery() override { return GetUsesNotoQueryByFacetId(); }
    // Only a mobile has a notoriety; anything else never asks.
    bool IsNotInnocent(CObj* obj) override
    {
        return !obj || !obj->IsMobile() || static_cast<CMobile*>(obj)->IsNotInnocent();
    }
    bool IsNotHostile(CObj* obj) override
    {
        return !obj || !obj->IsMobile() || static_cast<CMobile*>(obj)->IsNotHostile();
    }
};

// A queued line was counted by the queue when it leaves, so it goes out through the plain
// senders, not through the limiter again.
class Senders : public SpeechSenders {
public:
    void sendSpeech(const std::string& text, int mode) override { SendSpeechAscii(text, mode); }
    void sendUnicodeSpeech(const std::u16string& text, int mode) override { SendUnicodeSpeech(text, mode); }
};

struct State {
    Services services;
    Senders senders;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void startup()
{
    InstallSpeechServices(&state().services);
    PlayerServices::SetSpeechSenders(&state().senders);
}

void shutdown()
{
    InstallSpeechServices(nullptr);
    PlayerServices::SetSpeechSenders(nullptr);
    PlayerServices::state().queue.clear();
}

} // namespace AppSpeech
