// The application's side of the messenger: the account facts of the help mail, sound and the
// resize outline for the messenger windows.
#pragma once

namespace AppMessenger {

void startup();
void shutdown();

} // namespace AppMessenger
