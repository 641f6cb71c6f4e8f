// SpeechServices: what the speech and text code asks of the layers above it: the application's
// spam limiter and speech queue, the speech keywords it loaded, the client commands and shard
// switches of the chat line, the party roster and its messages, and the criminal-action
// confirmation. The shell installs its implementation at start-up; until then, and in tests that
// install none, every call is a harmless default: speech is never limited, nothing is queued,
// there are no keywords, no party and no shard to switch to.
#pragma once

#include "config/PlayerFiles.h"

#include <cstdint>
#include <string>
#include <vector>

class PacketBuffer;
class CObj;

class SpeechServices {
public:
    virtual ~SpeechServices() = default;

    // The way out for the messages the speech code builds: the current game connection (nothing
    // without one). Only tests replace it, to see the bytes.
    virtual void Send(const PacketBuffer& message);

    // The spam limiter of the application.
    virtual bool CanSpeak() { return true; }
    virtual void AddSpeechCount(int) {}
    virtual void ShowSpamNotice() {}
    virtual void QueueSpeech(const std::string&, int /*mode*/) {}
    virtual void QueueUnicodeSpeech(const std::u16string&, int /*type*/) {}

    // The speech keyword table read at start-up ("speech.ksd").
    virtual const std::vector<SpeechKeyword>& Keywords()
    {
        static const std::vector<SpeechKeyword> none;
        return none;
    }

    // The chat line's client commands.
    virtual void SwitchToShardByName(const std::string&) {}
    virtual void RequestPreferredShardConnect() {}
    virtual void SwitchToServer(int) {}

    // The party: membership, a pending invitation and the roster's members (1-10, 0 for an
    // empty slot), and the party messages.
    virtual bool IsPartyMember(uint32_t /*serial*/) { return false; }
    virtual bool HasPartyInvitation() { return false; }
    virtual void ForgetPartyInvitation() {}
    virtual uint32_t PartyRosterMember(int /*slot*/) { return 0; }
    virtual std::string PartyMemberName(int /*slot*/) { return {}; }
    virtual void SendPartyRemoveMember(uint32_t) {}
    virtual void SendPartyAddMember(uint32_t) {}
    virtual void SendPartyAccept() {}
    virtual void SendPartyDecline() {}
    virtual void SendPartyPrivateMessage(uint32_t, const std::u16string&) {}
    virtual void SendPartyMessage(const std::u16string&) {}

    // The harmful or beneficial target request waiting for a click (0 none, 1 harmful, 2
    // beneficial), and the confirmation box of a criminal action on a serial.
    virtual int TargetMode() { return 0; }
    virtual void ClearTargetMode() {}
    virtual void ConfirmCriminalAction(uint32_t) {}
    // The pending target request's function with the clicked object.
    virtual void TargetObject(CObj*) {}
    virtual void DoubleClickObject(CObj*) {}
    // The player's notoriety answers of a mobile, and whether the current facet asks them.
    virtual bool UsesNotorietyQuery() { return false; }
    virtual bool IsNotInnocent(CObj*) { return true; }
    virtual bool IsNotHostile(CObj*) { return true; }
};

// The installed services; the defaults while none is installed. Installing null restores them.
SpeechServices& Speech();
void InstallSpeechServices(SpeechServices* services);
