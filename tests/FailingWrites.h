// Ways for a test to make the client's writes fail: a limit on the size of files (a full disk),
// and an unprivileged user (permissions, which do not hold for root).
#pragma once

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// While it lives, no file of this process may grow past `bytes`: a longer write fails as it
// does on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Runs `check` in a child process as an unprivileged user when this process is root, so that
// file permissions apply; returns its result (-1 when the child could not run it). The folder
// and everything in it are given to that user first.
inline int RunUnprivileged(const std::string& folder, const std::function<int()>& check)
{
    if (geteuid() != 0)
        return check();
    constexpr uid_t NOBODY = 65534;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (chown(e.path().c_str(), NOBODY, NOBODY) != 0)
            return -1;
    if (chown(folder.c_str(), NOBODY, NOBODY) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
            _exit(100);
        _exit(check());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
