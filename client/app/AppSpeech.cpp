#include "app/AppSpeech.h"

#include "app/CApp.h"
#include "app/PlayerServices.h"
#include "gumps/SpeechServices.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeSpeech.h"

namespace AppSpeech {
namespace {

class Services : public NullSpeechServices {
public:
    bool CanSpeak() override { return PlayerServices::CanSpeak(); }
    void AddSpeechCount(int n) override { CApp::AddSpeechCount(n); }
    void ShowSpamNotice() override { PlayerServices::ShowSpamNotice(); }
    void QueueSpeech(const std::string& text, int mode) override { PlayerServices::QueueSpeech(text, mode); }
    void QueueUnicodeSpeech(const std::u16string& text, int type) override
    {
        PlayerServices::QueueUnicodeSpeech(text, type);
    }
    const std::vector<SpeechKeyword>& Keywords() override { return CApp::SpeechKeywords(); }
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
