/*
 * Keeps the process-wide connection settings and turns configuration text into their fields.
 * ApplyNetSetting finds the field for a key, and number texts go through ParseNumber, which checks
 * the whole text against a maximum. A field is written only after its check has passed, so a
 * refused value leaves the earlier setting in place.
 */
#include "csocket/ProtocolSettings.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <strings.h>

NetSettings& NetSettings::state()
{
    static NetSettings s;
    return s;
}

namespace {

bool ParseNumber(const char* text, uint64_t max, uint64_t& out)
{
    // strtoull accepts a sign and would wrap "-1" to the largest 64-bit value, so a sign is
    // refused before the call.
    if (!text || !*text || *text == '-' || *text == '+' || *text == ' ')
        return false;
    // Overflow shows only in errno, which strtoull leaves untouched on success, so an old error
    // must be cleared first.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || v > max)
        return false;
    out = v;
    return true;
}

template <typename T> bool SetField(T& field, const char* value)
{
    uint64_t v = 0;
    // The field's own type sets the limit: 65536 for a 16-bit key is refused instead of being cut
    // to 0.
    if (!ParseNumber(value, std::numeric_limits<T>::max(), v))
        return false;
    field = (T)v;
    return true;
}

} // namespace

bool ApplyNetSetting(NetSettings& settings, const char* key, const char* value)
{
    if (!key)
        return false;
    ProtocolKeys& k = settings.keys;
    const auto is = [key](const char* name) { return ::strcasecmp(key, name) == 0; };
    if (is("LoginKeyC1"))
        return SetField(k.c1, value);
    if (is("LoginKeyC2"))
        return SetField(k.c2, value);
    if (is("LoginKeyC3"))
        return SetField(k.c3, value);
    if (is("LoginKeyC4"))
        return SetField(k.c4, value);
    if (is("LoginKeyK1"))
        return SetField(k.k1, value);
    if (is("LoginKeyK2"))
        return SetField(k.k2, value);
    if (is("LoginKeyK3"))
        return SetField(k.k3, value);
    if (is("GameKey"))
        return SetField(k.k4, value);
    if (is("ConnectTimeout")) {
        uint64_t v = 0;
        if (!ParseNumber(value, 60000, v) || v < 100)
            return false;
        settings.connectTimeoutMs = (int)v;
        return true;
    }
    if (is("MessengerPort")) {
        uint64_t v = 0;
        if (!ParseNumber(value, 65535, v) || v == 0)
            return false;
        settings.messengerPort = (uint16_t)v;
        return true;
    }
    std::string* text = is("MessengerHost")        ? &settings.messengerHost
                        : is("MessengerMailHost")  ? &settings.messengerMailHost
                        : is("MessengerStartPage") ? &settings.messengerStartPage
                                                   : nullptr;
    // An empty text is stored like any other; a null one falls through to false.
    if (text && value) {
        *text = value;
        return true;
    }
    return false;
}
