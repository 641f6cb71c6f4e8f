// The application's side of speech: the spam limiter's queue of lines that waited, sent again
// from the frame update while the speech count stays below "SpamLimit", and the speech services
// the text code asks for (the limiter, the speech keywords).
#pragma once

#include <string>

namespace AppSpeech {

// Installs the speech services; shutdown removes them and drops the queue.
void startup();
void shutdown();

// True while the speech count is below "SpamLimit".
bool CanSpeak();
// The system line "[Spam detected, speech queued for N seconds]".
void ShowSpamNotice();
void QueueSpeech(const std::string& text, int mode);
void QueueUnicodeSpeech(const std::u16string& text, int type);
// Per world step: queued lines go out from the front while the limiter lets them.
void SendQueuedSpeech();
size_t QueuedLines();

} // namespace AppSpeech
