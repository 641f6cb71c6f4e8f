// Where the tests' files (golden images) lie in the source tree, and where tests write what they
// produce for a look (the actual frames of golden images that differ).
#pragma once

#include <string>

const char* TestSourceDir();
// A folder beside the test binary, so in the build folder, made on first use: tests never write
// into the source tree.
const std::string& TestOutputDir();
