// Fatal and error reports shown in the shell's message box, and the process ended through the
// shell after a fatal one.
#pragma once

#include "core/VTReport.h"
#include "platform/Shell.h"

class ShellReportServices : public ReportServices {
public:
    // `exitTo` decides what a fatal report's exit does instead of the shell (a run that must go
    // on, such as a test driving the client, passes the services it had installed); null ends
    // the process through the shell.
    explicit ShellReportServices(platform::Shell& shell, ReportServices* exitTo = nullptr);

    void showMessageBox(const std::string& text, const std::string& caption) override;
    void exitProcess(int code) override;

private:
    platform::Shell& m_shell;
    ReportServices* m_exitTo;
};
