// Passwords kept in the configuration files ("AcctPassword", "Password", "FilterPassword") are
// stored encrypted and authenticated with a random key of this user, kept in its own private
// file ("vtkey.dat", mode 0600) in the user folder. A stored value that does not decrypt (another
// user's key, a hand-edited line) is dropped.
#pragma once

#include <string>
#include <string_view>

// The stored form of a password: a marker and hexadecimal text with no blanks or separators.
// Empty when the key file cannot be created.
std::string ProtectPassword(std::string_view plain);
// False (with a warning that never shows the value) when `stored` is not a value this user's key
// protected.
bool UnprotectPassword(std::string_view stored, std::string& plain);
// True when `stored` has the protected form (whichever user's key protected it). Anything else
// in a password line is a password in clear, or garbage.
bool IsProtectedPassword(std::string_view stored);
