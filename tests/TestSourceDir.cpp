// The one file that knows the source tree's folder, so that every other test file compiles the same
// in any clone of it (and ccache hands their objects from one clone to the next).
#include "TestSourceDir.h"

#include <filesystem>
#include <system_error>

const char* TestSourceDir()
{
    return VT_TEST_SOURCE_DIR;
}

const std::string& TestOutputDir()
{
    static const std::string dir = [] {
        std::error_code error;
        const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
        std::filesystem::path out = error ? std::filesystem::temp_directory_path() / "vtclient-test-output"
                                          : binary.parent_path() / "test-output";
        std::filesystem::create_directories(out, error);
        return out.string();
    }();
    return dir;
}
