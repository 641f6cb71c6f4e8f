// Whole-file helpers for files the client rewrites: the new contents go to a temporary file in
// the same folder, are flushed to disk and then renamed over the old file, so a crash or a full
// disk leaves either the old or the new file, never a half-written one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

// Writes `data` as the whole new contents of `path`. `mode` applies to the new file (a file that
// holds secrets is written 0600). False (with a log line) when any step fails; the old file is
// then untouched. Without `durable` the data is not forced to disk before the rename (for
// generated files that can simply be written again). A caller that says in its own words what a
// failed write means passes `failure`: the reason then goes there instead of the log.
bool WriteFileAtomic(const std::string& path, std::string_view data, mode_t mode = 0644, bool durable = true,
                     std::string* failure = nullptr);

// Removes the temporary files a write above left when the process died between making one and
// renaming it: regular files of this user named NAME.tmpXXXXXX (six letters or digits), where NAME
// is a file the client saves (IsSavedFileName), in `folder` itself and in its "Desktop" tree (the
// per-character folders), symbolic links not followed, last changed at least `minAgeSeconds` ago
// (a younger one may be another running client's save in progress). "" is the working folder.
// Returns the number removed; each is logged.
size_t RemoveStaleTemporaries(const std::string& folder, int minAgeSeconds = 60);

// True for the name (without folder) of a file the client saves with WriteFileAtomic in the user
// folder or a per-character folder. A new saved file's name belongs here, or its leftovers stay.
bool IsSavedFileName(std::string_view name);

// Reads a whole regular file into `out`; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

// True when a file (of any kind) exists at `path`.
bool PathExists(const std::string& path);

// Creates `path` and its missing parent folders (mode 0700 for new ones).
bool MakeFolders(const std::string& path);

// The user folder: "vt.cfg", the Desktop tree, the key file, caches and every file the client
// writes. "" means the working folder (the client changes into the user folder at start).
void SetUserFolder(const std::string& folder);
std::string UserPath(const std::string& name);
