// The application's side of speech: the speech services the text code asks for (the spam
// limiter and its queue, the speech keywords), and the senders the limiter's queue uses when a
// line that waited may go out. The queue itself is the player services' one.
#pragma once

namespace AppSpeech {

// Installs the speech services and the queue's senders; shutdown removes both and drops the
// lines still waiting.
void startup();
void shutdown();

} // namespace AppSpeech
