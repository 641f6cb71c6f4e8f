// The desktop's language setting as the three-letter language abbreviation the client's language
// files are named by ("enu" for English in the United States, "deu" for German in Germany). On
// this platform it comes from the POSIX locale variables.
#pragma once

#include "platform/UserFolder.h"

#include <string>

namespace platform {

// The abbreviation of the language named by LC_ALL, else LC_MESSAGES, else LANG (the first that
// is set); a language without a known territory takes its main one. Empty when the variables
// name no language ("C", "POSIX", unset) or one the table does not know.
std::string DesktopLanguageAbbreviation(const EnvLookup& env);
// The language setting the desktop gives: its abbreviation, or the setting's own default, the word
// "default" (which names no language), when the desktop names none.
std::string DesktopLanguageSetting(const EnvLookup& env);

} // namespace platform
