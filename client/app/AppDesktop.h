// The saved layout's calls into the shell and the game windows, and the system survey's store of
// machine-wide values in the installation-info file.
#pragma once

#include "gumps/DesktopLayout.h"
#include "net/SystemSurvey.h"

class AppDesktopServices : public DesktopServices {
public:
    void saveCharacterSettings() override;
    void starterLayoutChosen() override;
    CGump* makeWindow(const DesktopRecord& record) override;
    bool iconNumber(CGump* icon, uint8_t& number) override;
    uint8_t bookPage(CGump* book) override;
    bool isMainSkillWindow(CGump* window) override;
    void setBookPage(CGump* book, uint8_t page) override;
    void openSkillWindowOnReply() override;
    bool applyGameWindow(const DesktopRecord& record) override;
    void gameWindowRecord(DesktopRecord& record) override;
    bool chatOpen() override;
    void openChat() override;
    bool messengerUp() override;
    void openMessengerPage() override;
    void openMailbox() override;
    uint8_t messengerRecordKind(CGump* window) override;
    void layoutSaved() override;
    void setItemPropsPosition(int x, int y) override;
    bool itemPropsPosition(int& x, int& y) override;
};

class InstallFileSurveyStore : public SurveyStore {
public:
    explicit InstallFileSurveyStore(std::string userFolder) : m_folder(std::move(userFolder)) {}
    bool read(const char* name, uint32_t& value) override;
    bool write(const char* name, uint32_t value) override;
    bool writable() override;
    bool editionInstalled() override;

private:
    std::string m_folder;
};

// The survey's inputs on this machine.
SystemSurvey::Inputs MachineSurveyInputs();
