#include "net/NetConfig.h"

#include "config/ConfigFile.h"
#include "core/VTReport.h"
#include "csocket/ProtocolSettings.h"

void RegisterNetConfigKeys()
{
    for (const char* key : NET_SETTING_KEYS)
        RegisterConfigKey(key, [key](const char* value) {
            // The value is not logged: it may be a key of the connection ciphers.
            if (!ApplyNetSetting(NetSettings::state(), key, value))
                VTReport::warning(
                    "CApp::readConfig: \"%s\" is not a number in its range; the setting is kept.\n", key);
        });
}
