/*
 * Keeps the translation service's settings, language codes and text ids in one static State. The
 * setters and enable must come before install, which reads them once and fills in what is absent.
 * As startServer reports failure, running stays false and request answers -1. BuildRequest stands
 * apart from that state and lays out a request from its arguments alone.
 */
#include "gumps/TranslationServer.h"

#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "gumps/GumpShell.h"
#include "gumps/LanguageManager.h"

#include <cstring>
#include <strings.h>

// Each code buffer holds up to three letters and the closing NUL.
struct LanguageTranslationServer::State {
    bool installed = false;
    bool enabled = false;
    bool running = false;
    char userCode[4] = {};
    char sourceCode[4] = {};
    uint32_t address = 0;
    uint32_t port = 0;
    std::string translatorName;
    uint32_t nextId = 1;
};

LanguageTranslationServer::State& LanguageTranslationServer::state()
{
    static State s;
    return s;
}

void LanguageTranslationServer::enable()
{
    state().enabled = true;
}

void LanguageTranslationServer::setIPAddress(uint32_t address)
{
    state().address = address;
}

void LanguageTranslationServer::setPort(uint32_t port)
{
    state().port = port;
}

void LanguageTranslationServer::setTranslatorName(const char* name)
{
    state().translatorName = name ? name : "";
}

bool LanguageTranslationServer::startServer()
{
    return false;
}

void LanguageTranslationServer::install()
{
    State& s = state();
    if (s.installed)
        return;
    if (s.enabled) {
        // If either value is missing both are replaced, so an address set without a port is
        // dropped in favour of the loopback address.
        if (s.address == 0 || s.port == 0) {
            s.address = LOOPBACK;
            s.port = DEFAULT_PORT;
        }
        if (s.translatorName.empty())
            s.translatorName = "Systran";
        // Another address is answered with a message and no attempt to start. The service still
        // counts as installed afterwards, so a second install call does nothing.
        if (s.address == LOOPBACK)
            s.running = startServer();
        else
            Shell().ShowMessageBox("The translation service can only be reached on this computer's loopback "
                                   "address.",
                                   "LanguageTranslationServer::install:", false);
    }
    s.installed = true;
}

// The enabled flag, address, port, source code and next id survive, so a later install uses them
// again; reset clears everything.
void LanguageTranslationServer::uninstall()
{
    State& s = state();
    if (!s.installed)
        return;
    s.running = false;
    s.translatorName.clear();
    std::memset(s.userCode, 0, sizeof s.userCode);
    s.installed = false;
}

bool LanguageTranslationServer::isInstalled()
{
    return state().installed;
}

bool LanguageTranslationServer::isRunning()
{
    return state().running;
}

uint32_t LanguageTranslationServer::address()
{
    return state().address;
}

uint32_t LanguageTranslationServer::port()
{
    return state().port;
}

void LanguageTranslationServer::reset()
{
    state() = State();
}

void LanguageTranslationServer::setUserLanguageCode(const char* code)
{
    if (!code) {
        Shell().ShowMessageBox("! ul. not setting user language code",
                               "LanguageTranslationServer::setUserLanguageCode:", false);
        return;
    }
    // At most three characters are kept: "English" becomes "Eng".
    std::snprintf(state().userCode, sizeof state().userCode, "%.3s", code);
}

const char* LanguageTranslationServer::getUserLanguageCode()
{
    return state().userCode;
}

bool LanguageTranslationServer::setSourceLanguage(const char* code)
{
    if (!code || !code[0])
        return false;
    // Only the first two letters count, without regard to case: with user code "enu", the source
    // "ENG" is the same language and is refused. The earlier source code then stays as it was.
    if (strncasecmp(code, state().userCode, 2) == 0)
        return false;
    std::snprintf(state().sourceCode, sizeof state().sourceCode, "%.3s", code);
    return true;
}

// Ids run from 1 to 0x7FFFFFFF, so they stay positive as the int32_t that request returns and
// can't be mistaken for its -1. After the last one, 1 is handed out again and 2 is next.
uint32_t LanguageTranslationServer::generateId()
{
    State& s = state();
    if (s.nextId > 0x7FFFFFFFu) {
        Shell().ShowMessageBox("Warning. Text Id has wrapped. Restarting at id=1.",
                               "LanguageTranslationServer::Packet::generateId:", false);
        s.nextId = 2;
        return 1;
    }
    return s.nextId++;
}

// The 12-byte header holds the id, low byte first, then for each language the low byte of its
// number (at 4 and 8) and the third letter of its code (at 6 and 10), or 0 for a shorter or null
// code. The bytes between stay zero. The text follows as 16-bit units, low byte first, with a zero
// unit at the end: "Hi" makes 12 + 4 + 2 = 18 bytes.
std::vector<uint8_t> LanguageTranslationServer::BuildRequest(uint32_t textId, const char* sourceCode,
                                                             const char* userCode, const std::u16string& text)
{
    std::vector<uint8_t> out(12, 0);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(textId >> (8 * i));
    out[4] = static_cast<uint8_t>(LanguageManager::getLanguageNumber(sourceCode));
    out[6] = static_cast<uint8_t>(sourceCode && std::strlen(sourceCode) >= 3 ? sourceCode[2] : 0);
    out[8] = static_cast<uint8_t>(LanguageManager::getLanguageNumber(userCode));
    out[10] = static_cast<uint8_t>(userCode && std::strlen(userCode) >= 3 ? userCode[2] : 0);
    for (char16_t u : text) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

int32_t LanguageTranslationServer::request(const char16_t*, const char16_t* text, TranslationCallback, void*,
                                           uint32_t)
{
    const State& s = state();
    if (!s.installed || !s.enabled || !s.running)
        return -1;
    // The codes are compared again because the user's language may have changed since the source
    // was accepted.
    if (!s.sourceCode[0] || strncasecmp(s.sourceCode, s.userCode, 2) == 0 || !text)
        return -1;
    // A running service would get the request here; none is ever reached by this client.
    return static_cast<int32_t>(generateId());
}

void LanguageTranslationServer::update() {}

bool LanguageTranslationServer::Automatic()
{
    return Options::state().TranslationServerAutomatic != 0;
}

// The exact opposite of Automatic, so one of the two modes is in force at any time.
bool LanguageTranslationServer::OnDemand()
{
    return !Automatic();
}
