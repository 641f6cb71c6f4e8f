/*
 * Shows reports through the platform shell and hands a fatal exit to the `exitTo` services when
 * given, otherwise to the shell.
 */
#include "app/ShellReportServices.h"

ShellReportServices::ShellReportServices(platform::Shell& shell, ReportServices* exitTo)
    : m_shell(shell), m_exitTo(exitTo)
{
}

void ShellReportServices::showMessageBox(const std::string& text, const std::string& caption)
{
    m_shell.messageBox(text, caption);
}

void ShellReportServices::exitProcess(int code)
{
    if (m_exitTo)
        m_exitTo->exitProcess(code);
    else
        m_shell.exitProcess(code);
}
