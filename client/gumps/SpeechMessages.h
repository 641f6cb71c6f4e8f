// The speech and localized-text messages from the game server: 8-bit speech 0x1C, localized
// text 0xC1 and localized text with an affix 0xCC (Unicode speech 0xAE is in UnicodeSpeech.h).
// Every text is bounded by the message's end: a missing terminator ends it there.
#pragma once

#include <cstdint>
#include <string>

class PacketReader;

constexpr size_t MAX_ASCII_SPEECH = 1024;
constexpr size_t MAX_LOCALIZED_ARGUMENT_UNITS = 512;
constexpr size_t MAX_LOCALIZED_UNITS = 1023;

void HandleAsciiSpeech(PacketReader& message);
void HandleLocalizedMessage(PacketReader& message);
void HandleLocalizedAffix(PacketReader& message);
// The display rules of 8-bit speech by type.
void ShowAsciiSpeech(uint32_t serial, uint16_t graphic, int type, uint16_t hue, uint16_t font,
                     const char* name, const std::string* text);
// Installs the four speech handlers (0x1C, 0xAE, 0xC1, 0xCC) in the dispatcher.
void RegisterSpeechHandlers();
