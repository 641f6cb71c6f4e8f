// What the mail window tests share: the window framework with the data kit, a messenger socket
// connected to the test shard's messenger peer (the panes show mail only while it is), and a
// mailbox filled directly with the headers and entries a case names.
#pragma once

#include "gumps/GumpFixture.h"

#include "MessengerTestSupport.h"

#include "core/PointerRegistry.h"
#include "csocket/ProtocolSettings.h"
#include "gumps/HTMLBox.h"
#include "testshard/MessengerPeer.h"

#include <memory>
#include <string>
#include <vector>

namespace mailtest {

using messengertest::N;
using messengertest::U;

struct Mail {
    const char* from;
    const char* subject;
    int read = 1;
    const char* to = "";
    int id = 0;
};

// The windows answer the mail half of the services themselves; sound and the game are written down.
struct MailServices : NullMessengerServices {
    bool inGame() override { return true; }
    uint32_t playerSerial() override { return 4660; }
    std::string accountName() override { return "acct"; }
    std::string characterName() override { return "Anna"; }
    std::string shardName() override { return "Testshard"; }
    void playSound(int id) override { sounds.push_back(id); }
    void systemMessage(const std::string& text, int, int) override
    {
        notices.emplace_back(text.begin(), text.end());
    }
    void unicodeSystemMessage(const std::u16string& text, int, int) override { notices.push_back(text); }
    std::vector<int> sounds;
    std::vector<std::u16string> notices;
};

class MailFixture : public GumpFixture {
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        messenger::SetServices(&services);
        m_saved = NetSettings::state();
        NetSettings::state().messengerHost = "127.0.0.1";
        NetSettings::state().messengerPort = peer.Port();
        NetSettings::state().messengerMailHost = "mail.test";
        RecreateMessengerSocket();
        gmssock::state().lastAttempt = 0;
        ASSERT_TRUE(peer.Accept(pump)) << peer.LastError();
        for (int i = 0; i < 100 && !GetMessengerSocket()->Connected(); ++i)
            PollMessenger();
        ASSERT_TRUE(GetMessengerSocket()->Connected());
        MailboxStore::state().mailboxState = MAILBOX_RECEIVED;
    }
    void TearDown() override
    {
        GumpFixture::TearDown();
        gmssock::state().socket.reset();
        MailboxStore::DeleteAllMessages();
        MailboxStore::DeleteAllAddresses();
        NetSettings::state() = m_saved;
        messenger::SetServices(nullptr);
    }

    static void SetMail(const std::vector<Mail>& mail)
    {
        MailboxLock lock;
        auto& messages = MailboxStore::state().messages;
        messages.clear();
        int id = 100;
        for (const Mail& m : mail) {
            auto h = std::make_unique<MessageHeader>();
            h->fromName = U(m.from);
            h->fromAddress = U(std::string(m.from) + "@mail");
            h->toName = U(m.to);
            h->subject = U(m.subject);
            h->dateText = U("1/5/03");
            h->readState = m.read;
            h->messageId = m.id ? m.id : ++id;
            messages.push_back(std::move(h));
        }
    }

    // Entries as "name/id text"; an id text starting with '\1' makes a group entry.
    static void SetAddresses(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        MailboxLock lock;
        auto& addresses = MailboxStore::state().addresses;
        addresses.clear();
        for (const auto& [name, id] : entries) {
            auto e = std::make_unique<AddressEntry>();
            e->name = U(name);
            e->address = U(name + "@mail");
            e->idText = U(id);
            e->group = !id.empty() && id[0] >= 1 && id[0] <= 5;
            addresses.push_back(std::move(e));
        }
    }

    // The lines queued for the service since the case began.
    static std::vector<std::u16string> Sent() { return messengertest::QueuedLines(); }

    // A press as the player makes it: on the row's first box, which hands it up.
    static void Press(CGump* row)
    {
        ASSERT_NE(row, nullptr);
        CGump* target = row->firstChild ? row->firstChild : row;
        target->OnLButtonDown(1, 1);
        target->OnLButtonUp(1, 1);
    }
    // A click in the middle of a button or box.
    static void Click(CGump* target)
    {
        ASSERT_NE(target, nullptr);
        target->OnLButtonDown(target->width / 2, target->height / 2);
        target->OnLButtonUp(target->width / 2, target->height / 2);
    }
    static bool Alive(CGump* gump)
    {
        return gump && PointerRegistry::state().IsValid(gump) && !CGumpManager::IsPendingDelete(gump);
    }
    static std::string TextOf(const HTMLBox* box) { return box ? N(box->Text()) : std::string("<none>"); }

    MailServices services;
    testshard::MessengerPeer peer{1000};
    const testshard::MessengerPeer::Pump pump = [] { PollMessenger(); };

private:
    NetSettings m_saved;
};

} // namespace mailtest
