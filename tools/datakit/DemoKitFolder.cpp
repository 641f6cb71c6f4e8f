// Alone in its file: the build folder's path is compiled into this object only, so that every other
// object of the kit stays the same in any build folder (and ccache hands it to any clone).
#include "datakit/DemoCopy.h"

namespace datakit {

const char* BuiltDemoInstallationFolder()
{
    return VT_DEMO_KIT;
}

} // namespace datakit
