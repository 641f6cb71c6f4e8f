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
    // without one).
    virtual void Send(const PacketBuffer& message) = 0;

    // The spam limiter of the application.
    virtual bool CanSpeak() = 0;
    virtual void AddSpeechCount(int) = 0;
    virtual void ShowSpamNotice() = 0;
    virtual void QueueSpeech(const std::string&, int /*mode*/) = 0;
    virtual void QueueUnicodeSpeech(const std::u16string&, int /*type*/) = 0;

    // The speech keyword table read at start-up ("speech.ksd").
    virtual const std::vector<SpeechKeyword>& Keywords() = 0;

    // The chat line's client commands.
    virtual void SwitchToShardByName(const std::string&) = 0;
    virtual void RequestPreferredShardConnect() = 0;
    virtual void SwitchToServer(int) = 0;

    // The party: membership, a pending invitation and the roster's members (1-10, 0 for an
    // empty slot), and the party messages.
    virtual bool IsPartyMember(uint32_t /*serial*/) = 0;
    virtual bool HasPartyInvitation() = 0;
    virtual void ForgetPartyInvitation() = 0;
    virtual uint32_t PartyRosterMember(int /*slot*/) = 0;
    virtual std::string PartyMemberName(int /*slot*/) = 0;
    virtual void SendPartyRemoveMember(uint32_t) = 0;
    virtual void SendPartyAddMember(uint32_t) = 0;
    virtual void SendPartyAccept() = 0;
    virtual void SendPartyDecline() = 0;
    virtual void SendPartyPrivateMessage(uint32_t, const std::u16string&) = 0;
    virtual void SendPartyMessage(const std::u16string&) = 0;

    // The harmful or beneficial target request waiting for a click (0 none, 1 harmful, 2
    // beneficial), and the confirmation box of a criminal action on a serial.
    virtual int TargetMode() = 0;
    virtual void ClearTargetMode() = 0;
    virtual void ConfirmCriminalAction(uint32_t) = 0;
    // The pending target request's function with the clicked object.
    virtual void TargetObject(CObj*) = 0;
    virtual void DoubleClickObject(CObj*) = 0;
    // The player's notoriety answers of a mobile, and whether the current facet asks them.
    virtual bool UsesNotorietyQuery() = 0;
    virtual bool IsNotInnocent(CObj*) = 0;
    virtual bool IsNotHostile(CObj*) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullSpeechServices : public SpeechServices {
public:
    // Still the current game connection: a tool that speaks has nothing else to reach.
    void Send(const PacketBuffer& message) override;
    bool CanSpeak() override { return true; }
    void AddSpeechCount(int) override {}
    void ShowSpamNotice() override {}
    void QueueSpeech(const std::string&, int /*mode*/) override {}
    void QueueUnicodeSpeech(const std::u16string&, int /*type*/) override {}
    const std::vector<SpeechKeyword>& Keywords() override {
        static const std::vector<SpeechKeyword> none;
        return none;
    }
    void SwitchToShardByName(const std::string&) override {}
    void RequestPreferredShardConnect() override {}
    void SwitchToServer(int) override {}
    bool IsPartyMember(uint32_t /*serial*/) override { return false; }
    bool HasPartyInvitation() override { return false; }
    void ForgetPartyInvitation() override {}
    uint32_t PartyRosterMember(int /*slot*/) override { return 0; }
    std::string PartyMemberName(int /*slot*/) override { return {}; }
    void SendPartyRemoveMember(uint32_t) override {}
    void SendPartyAddMember(uint32_t) override {}
    void SendPartyAccept() override {}
    void SendPartyDecline() override {}
    void SendPartyPrivateMessage(uint32_t, const std::u16string&) override {}
    void SendPartyMessage(const std::u16string&) override {}
    int TargetMode() override { return 0; }
    void ClearTargetMode() override {}
    void ConfirmCriminalAction(uint32_t) override {}
    void TargetObject(CObj*) override {}
    void DoubleClickObject(CObj*) override {}
    bool UsesNotorietyQuery() override { return false; }
    bool IsNotInnocent(CObj*) override { return true; }
    bool IsNotHostile(CObj*) override { return true; }
};

// The installed services; the defaults while none is installed. Installing null restores them.
SpeechServices& Speech();
void InstallSpeechServices(SpeechServices* services);
