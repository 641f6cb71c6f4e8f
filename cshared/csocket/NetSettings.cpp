#include "csocket/ProtocolSettings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

NetSettings& GetNetSettings()
{
    static NetSettings settings;
    return settings;
}

namespace {

bool ParseNumber(const char* text, uint64_t max, uint64_t& out)
{
    if (!text || !*text || *text == '-' || *text == '+' || *text == ' ')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || v > max)
        return false;
    out = v;
    return true;
}

}  // namespace

bool ApplyNetSetting(NetSettings& settings, const char* key, const char* value)
{
    if (!key)
        return false;
    struct Field16 {
        const char* key;
        uint16_t* field;
    } const fields16[] = {{"LoginKeyC1", &settings.keys.c1},
                          {"LoginKeyC2", &settings.keys.c2},
                          {"LoginKeyC3", &settings.keys.c3},
                          {"LoginKeyC4", &settings.keys.c4}};
    struct Field32 {
        const char* key;
        uint32_t* field;
    } const fields32[] = {{"LoginKeyK1", &settings.keys.k1},
                          {"LoginKeyK2", &settings.keys.k2},
                          {"LoginKeyK3", &settings.keys.k3},
                          {"GameKey", &settings.keys.k4}};
    uint64_t v = 0;
    for (const Field16& f : fields16) {
        if (std::strcmp(key, f.key) == 0) {
            if (!ParseNumber(value, 0xFFFF, v))
                return false;
            *f.field = (uint16_t)v;
            return true;
        }
    }
    for (const Field32& f : fields32) {
        if (std::strcmp(key, f.key) == 0) {
            if (!ParseNumber(value, 0xFFFFFFFFu, v))
                return false;
            *f.field = (uint32_t)v;
            return true;
        }
    }
    if (std::strcmp(key, "ConnectTimeout") == 0) {
        if (!ParseNumber(value, 60000, v) || v < 100)
            return false;
        settings.connectTimeoutMs = (int)v;
        return true;
    }
    return false;
}
