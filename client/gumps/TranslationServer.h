// LanguageTranslationServer: the client of a machine-translation service on the player's own
// computer. It holds the user language code that outgoing Unicode speech carries, matches
// translation replies to pending requests by text id and calls the requester back. The step that
// starts or reaches the service always fails in this client, so the service is configured but
// never runs: request answers -1 and update does nothing. The formats stay as the service speaks
// them, for a later service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TranslationCallback = void (*)(void* userData, uint32_t value, const char16_t* prefix,
                                     const char16_t* translated);

class LanguageTranslationServer {
public:
    static constexpr uint16_t DEFAULT_PORT = 28888;
    static constexpr uint32_t LOOPBACK = 0x7F000001;

    static void enable();
    static void setIPAddress(uint32_t address);
    static void setPort(uint32_t port);
    static void setTranslatorName(const char* name);

    static void install();
    static void uninstall();
    // Always false: the service is never started.
    static bool startServer();
    static bool isInstalled();
    static bool isRunning();
    static uint32_t address();
    static uint32_t port();
    // Test support: as never configured.
    static void reset();

    static void setUserLanguageCode(const char* code);
    static const char* getUserLanguageCode();
    // False for no code, or one whose first two letters equal the user language's (nothing to
    // translate); otherwise the code is kept as the source language.
    static bool setSourceLanguage(const char* code);
    // The text id of the request, or -1 when the service cannot take it.
    static int32_t request(const char16_t* prefix, const char16_t* text, TranslationCallback callback,
                           void* userData, uint32_t value);
    static void update();

    // The translation switches: incoming speech offered before it is shown, or labels and chat
    // lines translated when clicked. Always opposite.
    static bool Automatic();
    static bool OnDemand();

    // The request message as the service reads it (little-endian).
    static std::vector<uint8_t> BuildRequest(uint32_t textId, const char* sourceCode, const char* userCode,
                                             const std::u16string& text);
    static uint32_t generateId();

private:
    struct State;
    static State& state();
};
