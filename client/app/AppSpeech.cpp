#include "app/AppSpeech.h"

#include "app/CApp.h"
#include "config/ConfigOptions.h"
#include "gumps/SpeechServices.h"
#include "gumps/TextManager.h"
#include "gumps/UnicodeSpeech.h"

#include <deque>

namespace AppSpeech {
namespace {

struct QueuedLine {
    bool unicode = false;
    std::u16string unicodeText;
    std::string text;
    int mode = 0;
    size_t Length() const { return unicode ? unicodeText.size() : text.size(); }
};

class Services : public SpeechServices {
public:
    bool CanSpeak() override { return AppSpeech::CanSpeak(); }
    void AddSpeechCount(int n) override { CApp::AddSpeechCount(n); }
    void ShowSpamNotice() override { AppSpeech::ShowSpamNotice(); }
    void QueueSpeech(const std::string& text, int mode) override { AppSpeech::QueueSpeech(text, mode); }
    void QueueUnicodeSpeech(const std::u16string& text, int type) override
    {
        AppSpeech::QueueUnicodeSpeech(text, type);
    }
    const std::vector<SpeechKeyword>& Keywords() override { return CApp::SpeechKeywords(); }
};

struct State {
    Services services;
    std::deque<QueuedLine> queue;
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
}

void shutdown()
{
    InstallSpeechServices(nullptr);
    state().queue.clear();
}

bool CanSpeak()
{
    return CApp::SpeechCount() < Options::state().SpamLimit;
}

void ShowSpamNotice()
{
    const int limit = Options::state().SpamLimit;
    long long waiting = CApp::SpeechCount();
    for (const QueuedLine& line : state().queue)
        waiting += static_cast<long long>(line.Length());
    // A limit of 0 or less from a damaged configuration would divide by zero.
    const long long seconds = limit > 0 ? (waiting - limit) / limit : 0;
    const std::string notice = "[Spam detected, speech queued for " + std::to_string(seconds) + " seconds]";
    TextManager::SystemMessage(0, 3, notice.c_str());
}

void QueueSpeech(const std::string& text, int mode)
{
    QueuedLine line;
    line.text = text;
    line.mode = mode;
    state().queue.push_back(std::move(line));
}

void QueueUnicodeSpeech(const std::u16string& text, int type)
{
    QueuedLine line;
    line.unicode = true;
    line.unicodeText = text;
    line.mode = type;
    state().queue.push_back(std::move(line));
}

void SendQueuedSpeech()
{
    std::deque<QueuedLine>& queue = state().queue;
    while (!queue.empty() && CanSpeak()) {
        const QueuedLine line = std::move(queue.front());
        queue.pop_front();
        if (line.unicode)
            QueueOrSendSpeech(line.unicodeText, line.mode);
        else
            QueueOrSendSpeechAscii(line.text, line.mode);
    }
}

size_t QueuedLines()
{
    return state().queue.size();
}

} // namespace AppSpeech
