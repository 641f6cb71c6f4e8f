/*
 * Meters outgoing speech by its length and runs named commands, some of which wait for a target.
 * Speech that has to wait enters a queue, which SendQueuedSpeech drains from the front while the
 * app's speech count is under the limit, counting the length of each line it sends. UseByType
 * either sends a command at once or stores it as the one pending action and starts targeting;
 * TargetChosen later completes that action from the chosen target and ends targeting. The queue,
 * the pending action and the installed speech senders share one State object.
 */
#include "app/PlayerServices.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/MainWindow.h"
#include "app/MouseManager.h"
#include "config/ConfigOptions.h"
#include "gumps/TextManager.h"
#include "net/LoginBuilders.h"
#include "net/LoginState.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "world/PlacementPreview.h"

#include <cstdio>

namespace PlayerServices {

namespace {

constexpr uint8_t COMMAND_BY_NUMBER = 47;
constexpr uint8_t COMMAND_BY_NAME = 39;

// A limit of zero or less counts as 1, because ShowSpamNotice divides by it and CanSpeak could not
// pass at a count of 0 with a limit of 0.
int32_t SpamLimit()
{
    const int32_t limit = Options::state().SpamLimit;
    return limit > 0 ? limit : 1;
}

void SendLine(const QueuedSpeech& line)
{
    SpeechSenders& senders = state().senders.get();
    if (line.wide)
        senders.sendUnicodeSpeech(line.wideText, line.mode);
    else
        senders.sendSpeech(line.text, line.mode);
}

bool PrintableAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7E)
            return false;
    return !text.empty();
}

} // namespace

State& state()
{
    static State s;
    return s;
}

void SetSpeechSenders(SpeechSenders* senders)
{
    state().senders.install(senders);
}

bool CanSpeak()
{
    return CApp::SpeechCount() < SpamLimit();
}

void CountSpokenLine(size_t length)
{
    CApp::AddSpeechCount((int32_t)length);
}

void QueueSpeech(const std::string& text, int mode)
{
    QueuedSpeech line;
    line.text = text;
    line.mode = mode;
    state().queue.push_back(std::move(line));
}

void QueueUnicodeSpeech(const std::u16string& text, int mode)
{
    QueuedSpeech line;
    line.wide = true;
    line.wideText = text;
    line.mode = mode;
    state().queue.push_back(std::move(line));
}

void SendQueuedSpeech()
{
    auto& queue = state().queue;
    // The count is tested before a line goes out and raised after it, so one line may overshoot:
    // with a limit of 50 and a count of 40, a 30-character line is sent and leaves 70, and the
    // next one waits.
    while (!queue.empty() && CanSpeak()) {
        const QueuedSpeech line = std::move(queue.front());
        queue.pop_front();
        SendLine(line);
        CountSpokenLine(line.wide ? line.wideText.size() : line.text.size());
    }
}

void ShowSpamNotice()
{
    int64_t queued = 0;
    for (const QueuedSpeech& line : state().queue)
        queued += (int64_t)(line.wide ? line.wideText.size() : line.text.size());
    // Text beyond one second's allowance, in whole seconds rounded down: 250 queued characters, a
    // count of 120 and a limit of 100 give 270 / 100, shown as 2.
    const int64_t seconds = (queued + CApp::SpeechCount() - SpamLimit()) / SpamLimit();
    char text[96];
    std::snprintf(text, sizeof text, "[Spam detected, speech queued for %lld seconds]", (long long)seconds);
    TextManager::SystemMessage(0, 3, text);
}

void SendTextCommand(uint8_t type, const std::string& text)
{
    PacketBuffer buffer;
    BuildTextCommand(buffer, type, text);
    SendPacket(buffer);
}

void UseByType(const std::string& name, int kind, int number)
{
    State& s = state();
    if (kind == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%d", number);
        SendTextCommand(number >= 0 ? COMMAND_BY_NUMBER : COMMAND_BY_NAME, number >= 0 ? text : name);
        // Every named action ends targeting once its command is out, one sent at once as well: a
        // target cursor that was up goes with it, and so does an action still waiting for one.
        s.actionPending = false;
        EndTargeting();
        return;
    }
    // There is one slot, so a second action started before a target is chosen replaces the first.
    s.pendingAction = NamedAction{name, kind, number};
    s.actionPending = true;
    SetPointerCursor(0);
    BeginTargeting();
}

void TargetChosen(bool mobile, uint32_t serial, int x, int y, int z)
{
    State& s = state();
    if (s.actionPending) {
        const NamedAction& a = s.pendingAction;
        const bool byNumber = a.number >= 0;
        char text[160] = {};
        if (a.kind == 1) {
            if (byNumber)
                std::snprintf(text, sizeof text, "%d %d %d %d", a.number, x, y, z);
            else
                std::snprintf(text, sizeof text, "%s %d %d %d", a.name.c_str(), x, y, z);
        } else if (a.kind == 2 && mobile) {
            if (byNumber)
                std::snprintf(text, sizeof text, "%d %d", a.number, (int)serial);
            else
                std::snprintf(text, sizeof text, "%s %d", a.name.c_str(), (int)serial);
        }
        // The text is still empty when kind 2 got something other than a mobile: nothing is sent,
        // yet the action is dropped. Kind 1 with number 5 at 10, 20, 0 sends "5 10 20 0".
        if (text[0])
            SendTextCommand(byNumber ? COMMAND_BY_NUMBER : COMMAND_BY_NAME, text);
        s.actionPending = false;
    }
    EndTargeting();
}

void BeginTargeting()
{
    CApp::SetTargeting(true);
    MouseManager::SetCursor(MouseManager::KIND_TARGET);
}

void EndTargeting()
{
    CApp::SetTargeting(false);
    MouseManager::SetCursor(MouseManager::KIND_NORMAL);
    // The ghosts belong to the target: once it is over they must not follow the pointer.
    if (PlacementPreview::IsActive())
        PlacementPreview::Cancel();
    else
        PlacementPreview::DeleteGhosts();
}

int OpenWebPage(const std::string& url)
{
    platform::Shell* shell = AppPlatform::GetShell();
    // Only a whole http or https address goes to the browser, as one argument; nothing of it can
    // reach a shell or name a local program.
    const bool openable = PrintableAscii(url) && platform::IsOpenableUrl(url);
    if (openable && shell && shell->openUrl(url))
        return 1;
    // A refused address, a missing shell and a failed launch all end in this same message.
    LoginState::Screens().openMessageBox("Web browser not found!", LoginWindow::None, false);
    return 0;
}

} // namespace PlayerServices
