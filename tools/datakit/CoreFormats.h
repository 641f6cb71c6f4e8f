// Encoders of the kit's first formats: test records, map blocks, overlay blocks, difference
// lists, ".def" lines, configuration files, the edition file, character data, ignore and
// obscene-word lists and speech keywords. Each returns the bytes (or text) of one file or record.
#pragma once

#include "datakit/Installation.h"

#include <string>
#include <utility>
#include <vector>

namespace datakit {

// Deterministic bytes of a given length for (file, id): every record differs from every other.
Bytes PatternRecord(int file, int32_t id, size_t length);

// A map block (196 bytes): a 4-byte header, then 64 cells of {u16 land tile, s8 z}.
Bytes MapBlock(int32_t header, uint16_t tile, int8_t z);

// Overlay block payloads: animated art (block of 8 entries), hues (block of 8), a font of 224
// characters of width x height.
Bytes AnimArtBlock(uint8_t seed);
Bytes HueBlock(uint16_t seed);
Bytes FontBlock(uint8_t width, uint8_t height, uint16_t colour);

Bytes DiffList(const std::vector<int32_t>& blocks);

struct CharDataHues {
    int16_t speech[5];
    int16_t emote[5];
};
Bytes CharData(const CharDataHues& hues);
Bytes IgnoreList(const std::vector<std::pair<std::string, uint32_t>>& entries);
Bytes ObsceneWordList(const std::vector<std::u16string>& words);
Bytes SpeechKeywords(const std::vector<std::pair<uint16_t, std::string>>& keywords);

// "name number" lines; a header record ("0" and seven tokens) first when `header` is not empty.
std::string VersionInfo(const std::vector<std::string>& header,
                        const std::vector<std::pair<std::string, int>>& records);
// "key=value" lines ended by CR LF.
// "keynames.txt": the platform's name of each scan code 0-88, one a line (empty when unknown).
std::string KeyNamesText();
std::string ConfigText(const std::vector<std::pair<std::string, std::string>>& lines);

} // namespace datakit
