// The account's characters kept in a file between runs of the shard, as a shard keeps the
// characters its players made: one name a line for slots 0-4, an empty line for a free slot.
#pragma once

#include <string>
#include <vector>

namespace testshard {

// The characters the file names, or `fallback` when there is no file or it cannot be read. A
// name is cut to 29 characters and a line with a control character counts as a free slot; lines
// past the fifth are not read.
std::vector<std::string> LoadCharacters(const std::string& path, const std::vector<std::string>& fallback);
// Writes the characters whole or not at all (a temporary file renamed over the old one); false
// when it could not.
bool SaveCharacters(const std::string& path, const std::vector<std::string>& characters);

} // namespace testshard
