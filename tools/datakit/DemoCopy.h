// Installations that many tests start from unchanged: written once (the demo by the build, once a
// build folder; others once a process into a scratch folder of their own), then copied into each
// case's folder, where the case may change its copy freely. Encoding and writing one again for
// every case cost about half a second a case under the sanitizers; a copy is a few milliseconds.
#pragma once

#include <string>
#include <sys/types.h>

namespace datakit {

class Installation;

// An installation written into a scratch folder at construction, removed at destruction (by the
// process that wrote it: a forked child ending through exit() leaves it to its parent).
class WrittenInstallation {
public:
    explicit WrittenInstallation(const Installation& inst);
    ~WrittenInstallation();
    WrittenInstallation(const WrittenInstallation&) = delete;
    WrittenInstallation& operator=(const WrittenInstallation&) = delete;

    // Copies the written files into `folder` (created when missing): the same files that
    // inst.write(folder) would write. False with `error` set on failure.
    bool copyInto(const std::string& folder, std::string* error = nullptr) const;
    // Where the files are; empty when they could not be written.
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder; // empty when it could not be written
    std::string m_error;
    pid_t m_owner;
};

// The demo installation (BuildDemoInstallation), made at the first call: read back from the build's
// kit (BuiltDemoInstallationFolder) where that is there, encoded otherwise.
const Installation& SharedDemoInstallation();

// Where the build writes the demo installation (`datakit --no-movies`, the `demo_kit` target): the
// build folder's "demo-kit".
const char* BuiltDemoInstallationFolder();

// Copies a written kit into `folder` (created when missing): its data files (".ksd", ".idx") as
// hard links where the file system allows, the rest as copies, nothing written over in place.
// False with `error` set on failure, and when a data file is newer than `stamp` (the kit was
// complete then; a newer file was written through a link).
bool CopyKitFolder(const std::string& kit, const std::string& stamp, const std::string& folder,
                   std::string* error = nullptr);

// A folder holding the demo installation as SharedDemoInstallation().write would write it, to be
// read or copied, never changed: the build folder's kit, or, where that is missing (a test binary
// moved away from its build folder), one this process writes at the first call. Empty when it
// could not be written.
const std::string& DemoInstallationFolder();

// Copies the demo installation into `folder` (created when missing), the same files that
// SharedDemoInstallation().write(folder) would write. False with `error` set on failure.
// The data files of the build's kit are hard links in the copy, shared with every other copy: a
// case changes one by replacing it (WriteTestFile, WriteFileAtomic, removing it), never by writing
// into it; a kit file written after the build wrote the kit fails every later copy.
bool WriteDemoInstallation(const std::string& folder, std::string* error = nullptr);

} // namespace datakit
