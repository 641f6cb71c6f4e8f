// The digital song table "MUSIC/DIGITAL/CONFIG.TXT": song numbers mapped to lists of file
// entries. A line is a song number followed by entries separated by blanks; an entry is a file
// (relative to "MUSIC/DIGITAL/", ".mp3" added when it has no ".") optionally followed by a comma
// and an option, of which "loop" and "lop" make the file repeat. Empty lines and lines starting
// with "#" are comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using DigitalSongTable = std::map<int32_t, std::vector<std::string>>;

// Reads the table from file bytes. Lines are taken 511 characters at a time, as a line reader
// with a 512-byte buffer sees them.
DigitalSongTable ParseDigitalSongTable(const uint8_t* data, size_t size);

struct DigitalSongEntry {
    std::string file; // relative path with '/' separators and the ".mp3" added where due
    bool loop = false;
};
// Splits an entry at its first comma. False for a file part that could leave the music folder
// (an absolute path or a ".." component) or is empty.
bool ParseDigitalSongEntry(const std::string& entry, DigitalSongEntry& out);
