// The folders and files a test case makes for itself, through std::filesystem and the file
// streams. Declared here rather than used inline in the test fixtures' headers: those two
// standard headers cost about a second of every sanitizer test compile that included them.
#pragma once

#include <string>
#include <string_view>

namespace datakit {

// Creates `path` and its missing parents; throws std::filesystem::filesystem_error on failure.
void CreateFolders(const std::string& path);
// Removes `path` and everything below it; throws std::filesystem::filesystem_error on failure.
void RemoveTree(const std::string& path);
// Writes `bytes` as the whole of `path`, a new file in place of any old one (which may be a link
// shared with other folders), creating its missing parent folders. False when it is not written
// whole.
bool WriteTestFile(const std::string& path, std::string_view bytes);

} // namespace datakit
