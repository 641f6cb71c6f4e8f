// The user folder holds everything the client writes: settings, logs, caches, lock files.
// It is $VT_HOME, else $XDG_DATA_HOME/vtclient, else ~/.local/share/vtclient.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Reads an environment variable; null when it is not set. Tests pass their own.
using EnvLookup = std::function<const char*(const char* name)>;
EnvLookup ProcessEnvironment();

// The user folder's path; empty when no variable gives a place for it.
std::string ResolveUserFolder(const EnvLookup& env);

// Creates the folder (and its parents) when missing, readable only by the user. False with a
// reason when it cannot be made or is not a folder.
bool EnsureFolder(const std::string& path, std::string* error);

} // namespace platform
