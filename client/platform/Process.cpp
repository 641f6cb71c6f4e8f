/*
 * Starts child programs from an argument vector and collects their exit status. LaunchDetached
 * builds on StartProcess and WaitProcess, and OpenUrl adds an address check in front of it. A
 * child's id stays taken until it is waited for, so a caller of StartProcess has to call
 * WaitProcess itself.
 */
#include "platform/Process.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {

pid_t StartProcess(const std::vector<std::string>& argv, std::string* error)
{
    if (argv.empty() || argv[0].empty()) {
        if (error)
            *error = "no program named";
        return -1;
    }
    // The pointers refer to the strings in argv, which outlive the call; the list must end with a
    // null pointer.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp is fork and exec without a shell; it also reports a failed exec.
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    // The spawn call returns its error number directly instead of setting errno.
    if (rc != 0) {
        if (error)
            *error = argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

int WaitProcess(pid_t pid)
{
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool LaunchDetached(const std::vector<std::string>& argv, std::string* error)
{
    const pid_t pid = StartProcess(argv, error);
    if (pid < 0)
        return false;
    // The thread exists to reap the child, which would otherwise stay a zombie; its exit code is
    // dropped.
    std::thread([pid] { WaitProcess(pid); }).detach();
    return true;
}

bool IsOpenableUrl(const std::string& url)
{
    const bool http = strncasecmp(url.c_str(), "http://", 7) == 0;
    const bool https = strncasecmp(url.c_str(), "https://", 8) == 0;
    if (!http && !https)
        return false;
    if (url.size() <= (https ? 8u : 7u))
        return false; // no host
    for (unsigned char c : url) {
        // Printable ASCII only: no blank, control or byte outside ASCII reaches the opener.
        if (c <= 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

bool OpenUrl(const std::string& url, std::string* error)
{
    if (!IsOpenableUrl(url)) {
        if (error)
            *error = "refused: only http and https addresses are opened";
        return false;
    }
    // True means the opener started, not that the address was shown.
    return LaunchDetached({"xdg-open", url}, error);
}

} // namespace platform
