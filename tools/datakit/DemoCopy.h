// The demo installation for the many tests that start from it unchanged: encoded and written once
// a process into a scratch folder of its own, then copied into each case's folder, where the case
// may change its copy freely. Encoding and writing it again for every case cost about half a
// second a case under the sanitizers; a copy is a few milliseconds.
#pragma once

#include <string>

namespace datakit {

class Installation;

// The demo installation (BuildDemoInstallation), built at the first call.
const Installation& SharedDemoInstallation();

// Writes the demo installation into `folder` (created when missing), the same files that
// SharedDemoInstallation().write(folder) would. False with `error` set on failure.
bool WriteDemoInstallation(const std::string& folder, std::string* error = nullptr);

} // namespace datakit
