// The application's side of the messenger and the help pages: the account facts of the help mail,
// sound and the resize outline for the messenger windows, the menu bar's help hint.
#pragma once

namespace AppMessenger {

void startup();
void shutdown();

} // namespace AppMessenger
