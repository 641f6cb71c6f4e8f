#include "csocket/ProtocolSettings.h"

NetSettings& GetNetSettings()
{
    static NetSettings settings;
    return settings;
}
