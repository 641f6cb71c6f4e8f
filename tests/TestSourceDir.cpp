// The one file that knows the source tree's folder, so that every other test file compiles the same
// in any clone of it (and ccache hands their objects from one clone to the next).
#include "TestSourceDir.h"

const char* TestSourceDir()
{
    return VT_TEST_SOURCE_DIR;
}
