// The automation hook's side of the shell: the services of the windows and server gumps whose
// calls upward are mostly the hook's events, installed while the client runs.
#pragma once

#include "gumps/GumpEvents.h"
#include "gumps/ServerGumpMessages.h"
#include "platform/UserFolder.h"
#include "testhook/ZarnClient.h"
#include "windows/GameWindowServices.h"

class AppGameWindowServices : public GameWindowServices {
public:
    // The menu bar's help button and the house design's help command reach the context help.
    void openContextHelp() override;
    void showHelpTopic(int topic) override;
    void pickerOpened(CGump* window, const std::string& title, uint32_t serial,
                      const std::vector<std::string>& texts) override;
    void spellbookOpened(CGump* window, CObj* book, int indexPages, int kind) override;
    void containerOpened(CObj* container, CGump* window) override;
    void storePlayerState() override;
};

class AppGumpEventServices : public GumpEventServices {
public:
    void listBoxCreated(CGump* list) override;
    void labelCreated(CGump* label, const std::string& journalLine, CGump* follow, CObj* owner) override;
    void yesNoCreated(CGump* box, const std::string& text) override;
    void asciiSpeech(const SpeechEventFields& fields, const std::string& name,
                     const std::string& text) override;
    void unicodeSpeechReceived(const SpeechEventFields& fields, const std::string& language,
                               const std::string& name) override;
    void unicodeSpeechShown(const SpeechEventFields& fields, const std::string& name,
                            const std::string& utf8) override;
};

class AppServerGumpServices : public ServerGumpServices {
public:
    void Send(const PacketBuffer& message) override;
    void GumpOpened(GenericGump* gump, const std::string& layout) override;
};

// What the hook's rows and handles reach of the front end, the windows and the shell.
class AppZarnClientServices : public ZarnClientServices {
public:
    size_t macroCount() override;
    const void* macroAt(size_t index) override;
    size_t macroActionCount(size_t index) override;
    bool inWorld(int32_t& out) override;
    bool exitProcess(int code) override;
    bool requestOwnPaperdoll() override;
    bool setWarMode(int mode) override;
    bool endTargeting() override;
    bool playerName(std::string& out) override;
    bool mobileAttribute(CObj* mobile, int index, int32_t& out) override;
    bool sendDoubleClick(CObj* object) override;
    bool scrollChat(CGump* chat, int position, int range) override;
    bool selectOptionsTab(CGump* options, int tab) override;
    bool createCharacter(CGump* startingCity) override;
    bool selectServer(CGump* serverList, int serverId) override;
    bool serverId(CGump* serverList, int row, int32_t& out) override;
    bool setCredentials(CGump* accountLogin, const std::string& account,
                        const std::string& password) override;
    CGump* frontEndWindow(int which) override;
    bool macroField(size_t macro, int field, int32_t& out) override;
    bool actionField(size_t macro, size_t action, int field, int32_t& out) override;
    bool actionText(size_t macro, size_t action, std::u16string& text) override;
    bool serializeMacros() override;
    bool currentSong(int& song) override;
    bool castSpell(int spell, uint32_t bookSerial) override;
};

namespace AppAutomation {
// The environment the hook's switch is read from, then the services above in, and out again.
void Install(const platform::EnvLookup& env);
void Uninstall();
} // namespace AppAutomation
