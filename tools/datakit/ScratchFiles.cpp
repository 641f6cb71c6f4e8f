#include "datakit/ScratchFiles.h"

#include <filesystem>
#include <fstream>

namespace datakit {

void CreateFolders(const std::string& path)
{
    std::filesystem::create_directories(path);
}

void RemoveTree(const std::string& path)
{
    std::filesystem::remove_all(path);
}

void WriteTestFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // A new file, not the old one written over: the old one may be a link into the demo kit.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace datakit
