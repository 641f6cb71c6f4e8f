/*
 * Turns the POSIX locale variables into a language abbreviation. The first variable with a value
 * is split into language and territory, and the table is scanned for that pair, with the
 * language's first row as the fallback. DesktopLanguageSetting puts the word "default" in place of
 * an empty result.
 */
#include "platform/UserLocale.h"

#include <cctype>
#include <cstring>

namespace platform {

namespace {

struct LocaleName {
    const char* language;  // ISO 639-1
    const char* territory; // ISO 3166-1; null: the language's main form
    const char* abbreviation;
};

// The first row of a language is its main form.
const LocaleName LOCALE_NAMES[] = {
    {"ar", nullptr, "ara"}, {"bg", nullptr, "bgr"}, {"ca", nullptr, "cat"}, {"zh", "TW", "cht"},
    {"zh", "CN", "chs"},    {"zh", "HK", "zhh"},    {"zh", "SG", "zhi"},    {"cs", nullptr, "csy"},
    {"da", nullptr, "dan"}, {"de", "DE", "deu"},    {"de", "CH", "des"},    {"de", "AT", "dea"},
    {"de", "LU", "del"},    {"de", "LI", "dec"},    {"el", nullptr, "ell"}, {"en", "US", "enu"},
    {"en", "GB", "eng"},    {"en", "AU", "ena"},    {"en", "CA", "enc"},    {"en", "NZ", "enz"},
    {"en", "IE", "eni"},    {"en", "ZA", "ens"},    {"es", "ES", "esp"},    {"es", "MX", "esm"},
    {"et", nullptr, "eti"}, {"fi", nullptr, "fin"}, {"fr", "FR", "fra"},    {"fr", "BE", "frb"},
    {"fr", "CA", "frc"},    {"fr", "CH", "frs"},    {"fr", "LU", "frl"},    {"he", nullptr, "heb"},
    {"hr", nullptr, "hrv"}, {"hu", nullptr, "hun"}, {"id", nullptr, "ind"}, {"is", nullptr, "isl"},
    {"it", "IT", "ita"},    {"it", "CH", "its"},    {"ja", nullptr, "jpn"}, {"ko", nullptr, "kor"},
    {"lt", nullptr, "lth"}, {"lv", nullptr, "lvi"}, {"nb", nullptr, "nor"}, {"nn", nullptr, "non"},
    {"nl", "NL", "nld"},    {"nl", "BE", "nlb"},    {"pl", nullptr, "plk"}, {"pt", "BR", "ptb"},
    {"pt", "PT", "ptg"},    {"ro", nullptr, "rom"}, {"ru", nullptr, "rus"}, {"sk", nullptr, "sky"},
    {"sl", nullptr, "slv"}, {"sv", "SE", "sve"},    {"sv", "FI", "svf"},    {"th", nullptr, "tha"},
    {"tr", nullptr, "trk"}, {"uk", nullptr, "ukr"}, {"vi", nullptr, "vit"},
};

} // namespace

std::string DesktopLanguageAbbreviation(const EnvLookup& env)
{
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = env(name);
        if (value && *value)
            break;
        // Drops a pointer to an empty string, so that an empty last variable ends the loop as
        // "nothing set".
        value = nullptr;
    }
    if (!value)
        return {};
    // language[_TERRITORY][.codeset][@modifier]
    std::string language, territory;
    // "de_AT.UTF-8" gives "de" and "AT"; parsing stops at the dot, so codeset and modifier play no
    // part. The casts to unsigned char are needed because the ctype functions are undefined for
    // negative values.
    const char* p = value;
    while (std::isalpha(static_cast<unsigned char>(*p)))
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
    if (*p == '_') {
        ++p;
        while (std::isalpha(static_cast<unsigned char>(*p)))
            territory += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
    }
    // The scan goes on after the first row of the language, since an exact territory may come
    // later: "de_AT" gives "dea", while "de_BE" matches no territory and gives "deu". Rows with a
    // null territory are reached only through this fallback.
    const LocaleName* main = nullptr;
    for (const LocaleName& row : LOCALE_NAMES) {
        if (language != row.language)
            continue;
        if (!main)
            main = &row;
        if (row.territory && territory == row.territory)
            return row.abbreviation;
    }
    // "C" has become "c", which no row holds, so the result is empty.
    return main ? main->abbreviation : std::string();
}

std::string DesktopLanguageSetting(const EnvLookup& env)
{
    std::string abbreviation = DesktopLanguageAbbreviation(env);
    return abbreviation.empty() ? "default" : abbreviation;
}

} // namespace platform
