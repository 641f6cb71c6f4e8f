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

bool WriteTestFile(const std::string& path, std::string_view bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // A new file, not the old one written over: the old one may be a link into the demo kit.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace datakit
