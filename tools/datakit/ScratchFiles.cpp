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
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace datakit
