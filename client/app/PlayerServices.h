// The player-side services between the front end and game windows and the protocol: the speech
// spam limiter with its queue, the text commands and named actions, targeting on and off, and
// the web browser launch.
#pragma once

#include "core/ServiceSlot.h"

#include <cstdint>
#include <deque>
#include <string>

// The speech senders of the chat line, installed by the speech code; a queued line goes out
// through them as a new line would. The defaults drop the line.
class SpeechSenders {
public:
    virtual ~SpeechSenders() = default;
    virtual void sendSpeech(const std::string& /*text*/, int /*mode*/) = 0;
    virtual void sendUnicodeSpeech(const std::u16string& /*text*/, int /*mode*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullSpeechSenders : public SpeechSenders {
public:
    void sendSpeech(const std::string& /*text*/, int /*mode*/) override {}
    void sendUnicodeSpeech(const std::u16string& /*text*/, int /*mode*/) override {}
};

namespace PlayerServices {

struct QueuedSpeech {
    bool wide = false;
    std::string text;
    std::u16string wideText;
    int mode = 0;
};

// A named action waiting for its target: kind 1 a location, kind 2 a mobile; number -1 names it
// by its name.
struct NamedAction {
    std::string name;
    int kind = 0;
    int number = -1;
};

struct State {
    std::deque<QueuedSpeech> queue;
    NamedAction pendingAction;
    bool actionPending = false;
    ServiceSlot<SpeechSenders, NullSpeechSenders> senders;
};
State& state();
void SetSpeechSenders(SpeechSenders* senders);

// The speech count is below the limit of characters a second ("SpamLimit").
bool CanSpeak();
// A line that may not go out yet; it is counted and sent by a later world step.
void QueueSpeech(const std::string& text, int mode);
void QueueUnicodeSpeech(const std::u16string& text, int mode);
// Per world step: queued lines go out from the front while the count stays below the limit.
void SendQueuedSpeech();
// "[Spam detected, speech queued for N seconds]".
void ShowSpamNotice();
// Characters of a line the speech senders sent.
void CountSpokenLine(size_t length);

// Message 0x12 with the type and the text.
void SendTextCommand(uint8_t type, const std::string& text);
// A skill or spell by name or number: kind 0 at once, kinds 1 and 2 once a target is chosen;
// targeting ends once the command is out.
void UseByType(const std::string& name, int kind, int number);
// The target of a pending named action: a location, or a mobile's serial (`mobile` false for
// anything else, which sends nothing). Targeting ends either way.
void TargetChosen(bool mobile, uint32_t serial, int x, int y, int z);
void BeginTargeting();
void EndTargeting();

// Opens an http or https address of printable ASCII in the user's browser; anything else is
// refused. 1 when a browser was started; otherwise "Web browser not found!" and 0.
int OpenWebPage(const std::string& url);

} // namespace PlayerServices
