// GumpEvents: what the window framework and its speech display tell the test automation hook,
// which lives above this layer: the windows made here whose only word upward is "I exist", and
// each line of speech as it arrives and as it is shown. The shell installs the hook's side at
// start-up; the base tells nobody, so the framework runs alone in tests and tools.
#pragma once

#include "core/ServiceSlot.h"

#include <cstdint>
#include <string>

class CGump;
class CObj;

// The fields every speech message starts with, as the display has them.
struct SpeechEventFields {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    int type = 0;
    uint16_t hue = 0;
    uint16_t font = 0;
};

class GumpEventServices {
public:
    virtual ~GumpEventServices() = default;

    // A list box control was made (still empty and hidden).
    virtual void listBoxCreated(CGump* /*list*/) = 0;
    // An 8-bit speech label was made and shown: its journal line (the name or look prefix, then
    // the text), the window it follows and its owner, each possibly null.
    virtual void labelCreated(CGump* /*label*/, const std::string& /*journalLine*/, CGump* /*follow*/,
                              CObj* /*owner*/) = 0;
    // An 8-bit yes/no box was made with its question.
    virtual void yesNoCreated(CGump* /*box*/, const std::string& /*text*/) = 0;
    // An 8-bit line of speech reached the display, before any rule of it applies.
    virtual void asciiSpeech(const SpeechEventFields& /*fields*/, const std::string& /*name*/,
                             const std::string& /*text*/) = 0;
    // A Unicode speech message was handled: its three-letter language code and speaker name.
    virtual void unicodeSpeechReceived(const SpeechEventFields& /*fields*/, const std::string& /*language*/,
                                       const std::string& /*name*/) = 0;
    // A Unicode line reached the display (messages 0xAE, 0xC1 and 0xCC), its text as UTF-8.
    virtual void unicodeSpeechShown(const SpeechEventFields& /*fields*/, const std::string& /*name*/,
                                    const std::string& /*utf8*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullGumpEventServices : public GumpEventServices {
public:
    void listBoxCreated(CGump* /*list*/) override {}
    void labelCreated(CGump* /*label*/, const std::string& /*journalLine*/, CGump* /*follow*/,
                              CObj* /*owner*/) override {
    }
    void yesNoCreated(CGump* /*box*/, const std::string& /*text*/) override {}
    void asciiSpeech(const SpeechEventFields& /*fields*/, const std::string& /*name*/,
                             const std::string& /*text*/) override {
    }
    void unicodeSpeechReceived(const SpeechEventFields& /*fields*/, const std::string& /*language*/,
                                       const std::string& /*name*/) override {
    }
    void unicodeSpeechShown(const SpeechEventFields& /*fields*/, const std::string& /*name*/,
                                    const std::string& /*utf8*/) override {
    }
};

namespace GumpEvents {

struct State {
    ServiceSlot<GumpEventServices, NullGumpEventServices> services;
};
State& state();

// Null restores the base.
void SetServices(GumpEventServices* services);
GumpEventServices& Services();

} // namespace GumpEvents
