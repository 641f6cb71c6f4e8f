// Advisory locks on a file that more than one running client writes (two clients may share one
// user folder). A lock belongs to the open file and goes with its last descriptor, so a client
// that crashes never leaves one behind. A writer that replaces such a file by a rename keeps the
// old file's lock until the new file is in place; whoever waited on the old file then finds that
// the path names another one and waits for that one's lock instead.
#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

enum class FileLockKind { SHARED, EXCLUSIVE };

// Opens `path` (open's `flags`, close-on-exec added; `mode` for a file that O_CREAT makes) and
// waits for the lock of the file the path names once it is held. The descriptor, which holds the
// lock until it is closed, or -1 with errno set.
int OpenLocked(const std::string& path, int flags, mode_t mode, FileLockKind kind);

} // namespace platform
