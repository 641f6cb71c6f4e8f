// Path components that come from outside (account, shard and character names, server text) are
// made safe before they become part of a path under the user folder.
#pragma once

#include <string>

// Folder-name rule of the client: a name without any of  \ / : * ? " < > | .  stays as it is;
// otherwise its pieces between those characters are joined, each followed by '_' ("Mr.Smith"
// becomes "Mr_Smith_"); a trailing blank becomes '_'. Names are cut to 29 characters.
void SanitizePathComponent(std::string& name);

// The folder-name rule plus the file-system rule: control characters are dropped and an empty,
// "." or ".." result becomes PATH_PLACEHOLDER, so the component can never leave its folder.
std::string SafePathComponent(const std::string& name);

inline constexpr const char* PATH_PLACEHOLDER = "_unnamed_";

// "Desktop/<account>/<shard>/<character>/<file>", each of the three names made safe.
std::string PerCharacterPath(const std::string& account, const std::string& shard,
                             const std::string& character, const char* fileName);
