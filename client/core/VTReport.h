// The client's one reporting facility: five printf-style severities, a log file per running
// client ("VTReport%d.log" by instance index, "VTErrata%d.log" for reports after the stop), and
// a fatal report that shows a message box and ends the process with a failure code.
//
// Every report line (caption and text) is written to the open log file. A report's text is cut
// to 2047 characters. Reports may come from any thread; they are serialised.
#pragma once

#include <cstdarg>
#include <string>

// What the facility needs from the layers above it: showing a report to the user and ending the
// process after a fatal one. The defaults show nothing (the log and stderr still hold the line)
// and exit at once.
class ReportServices {
public:
    virtual ~ReportServices() = default;
    virtual void showMessageBox(const std::string& text, const std::string& caption) = 0;
    virtual void exitProcess(int code) = 0;
};

// What answers while nothing else is installed: no box to show, and the process simply ends.
class NullReportServices : public ReportServices {
public:
    void showMessageBox(const std::string& text, const std::string& caption) override;
    void exitProcess(int code) override;
};

class VTReport {
public:
    static constexpr int TEXT_SIZE = 2048;
    static constexpr int FATAL_EXIT_CODE = 1;

    static void start();
    static void stop();

    static int fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int error(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int message(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int print(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // The common output step, at message severity. Nothing happens when both are null.
    static int outputText(const char* caption, const char* format, va_list args);
    // 0 for the first running client, 1 for a second one beside it.
    static int getInstanceIndex();

    // Null restores the defaults; the caller keeps `services` alive while it is installed.
    static void SetServices(ReportServices* services);
    static ReportServices& Services();
    // The index of the single-instance slot this client holds; set before start.
    static void setInstanceIndex(int index);
    static void setLogDirectory(const std::string& dir);
    // Which reports the terminal (stderr) also gets, by severity; the log file gets them all.
    enum TerminalLevel { TERMINAL_NONE, TERMINAL_ERRORS, TERMINAL_WARNINGS, TERMINAL_MESSAGES, TERMINAL_ALL };
    static void setTerminalLevel(TerminalLevel level);
    // "none", "errors", "warnings", "messages" or "all" (any case); false for any other text.
    static bool ParseTerminalLevel(const char* text, TerminalLevel& level);
    // On: every report (TERMINAL_ALL); off: none.
    static void setEchoToStderr(bool on);
    // The text of the most recent report (without caption); tests read it.
    static const char* lastText();
    // Closes the log and returns to the never-started state, keeping the installed services;
    // tests use it to begin each case afresh.
    static void reset();
};

// Installs report services for the life of a scope and puts back the ones it found.
class ScopedReportServices {
public:
    explicit ScopedReportServices(ReportServices& services) : m_previous(&VTReport::Services())
    {
        VTReport::SetServices(&services);
    }
    ~ScopedReportServices() { VTReport::SetServices(m_previous); }
    ScopedReportServices(const ScopedReportServices&) = delete;
    ScopedReportServices& operator=(const ScopedReportServices&) = delete;

private:
    ReportServices* m_previous;
};
