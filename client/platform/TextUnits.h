// UTF-8 <-> UTF-16 for what crosses the platform boundary (typed text, clipboard, titles).
// A malformed UTF-8 sequence becomes U+FFFD; nothing is read past the end.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace platform
