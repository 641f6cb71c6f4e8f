// Where the tests' files (golden images) lie in the source tree.
#pragma once

const char* TestSourceDir();
