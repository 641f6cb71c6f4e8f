// Starting other programs: always with an argument vector, never through a shell, so no text
// from outside can change what runs.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Starts argv[0] (looked up in PATH) with exactly these arguments. Returns the child's id, or
// -1 with a reason when it could not be started (an empty vector, a program not found).
pid_t StartProcess(const std::vector<std::string>& argv, std::string* error);

// Waits for a child started by StartProcess; its exit code, or -1 when it did not exit normally.
int WaitProcess(pid_t pid);

// Starts a program the client does not wait for; it is reaped when it ends.
bool LaunchDetached(const std::vector<std::string>& argv, std::string* error);

// True for an absolute http:// or https:// address without blanks or control characters.
bool IsOpenableUrl(const std::string& url);

// Opens the address with the desktop's "xdg-open"; refuses any other scheme.
bool OpenUrl(const std::string& url, std::string* error);

} // namespace platform
