/*
 * Formats printf-style reports and sends each to a log file, to stderr when its level is within
 * the terminal level, and, for a fatal one, to a message box before the process exits. The
 * variadic entry points all go through output, which works on one shared State under a recursive
 * lock and starts the facility if needed. Calls to start and stop move that State from a first
 * log, through a stopped phase, to an errata log for reports that come after the stop. The
 * directory and instance index shape a log's name, so they must be set before it opens.
 */
#include "core/VTReport.h"

#include "core/ExitHandlers.h"
#include "core/MonochromeMonitor.h"
#include "core/ServiceSlot.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Severity bits: a message box needs both SEV_BOX bits; a report returns to its caller only when
// SEV_RETURNS is set and SEV_ENDS is clear.
constexpr unsigned char SEV_RETURNS = 0x01;
constexpr unsigned char SEV_BOX = 0x28;
constexpr unsigned char SEV_ENDS = 0x20;

// Only this value holds both SEV_BOX bits, and its 0x20 also prevents the return. For an error,
// 0x1F & 0x28 leaves 0x08, so it shows no box and returns.
constexpr unsigned char SEVERITY_FATAL = 0x3F;
constexpr unsigned char SEVERITY_ERROR = 0x1F;
constexpr unsigned char SEVERITY_WARNING = 0x15;
constexpr unsigned char SEVERITY_MESSAGE = 0x15;
constexpr unsigned char SEVERITY_PRINT = 0x15;

namespace vtreport {

struct State {
    bool started = false;
    // Remains set while the errata log is in use; stopped and errata together mean that late
    // reports no longer trigger a start.
    bool stopped = false;
    bool errata = false;
    int instanceIndex = 0;
    FILE* log = nullptr;
    char text[VTReport::TEXT_SIZE] = {};
    // Errors (fatal ones among them) and warnings: the rest of a run's reports are its trace,
    // which the log file keeps.
    VTReport::TerminalLevel terminal = VTReport::TERMINAL_WARNINGS;
    std::string logDir;
    ServiceSlot<ReportServices, NullReportServices> services;
    // Recursive: starting the facility reports through itself.
    std::recursive_mutex lock;
};

State& state()
{
    // Never destroyed: a fatal report exits while holding the lock, and destructors of other
    // static objects may still report during the process's teardown.
    static State* s = new State;
    return *s;
}

} // namespace vtreport

// The pattern must hold exactly one int conversion. Index 2 and directory "logs" turn
// "VTReport%d.log" into "logs/VTReport2.log"; an empty directory leaves the name relative to the
// current one.
std::string fileName(const char* pattern)
{
    vtreport::State& s = vtreport::state();
    char name[64];
    std::snprintf(name, sizeof name, pattern, s.instanceIndex);
    return s.logDir.empty() ? std::string(name) : s.logDir + "/" + name;
}

void openLog(const char* pattern)
{
    vtreport::State& s = vtreport::state();
    const std::string name = fileName(pattern);
    // Mode "w" empties an existing file of the same name. The handle is stored before the report
    // below, so that line opens the new log; after a failure the handle is null and writeLine
    // skips the file.
    s.log = std::fopen(name.c_str(), "w");
    if (s.log)
        VTReport::message("VTReport: created file '%s' for writing.\n", name.c_str());
    else
        VTReport::warning("VTReport: cannot open file '%s' for writing.\n", name.c_str());
}

void writeLine(const char* caption, const char* text, VTReport::TerminalLevel level)
{
    vtreport::State& s = vtreport::state();
    if (s.log) {
        std::fputs(caption, s.log);
        std::fputs(text, s.log);
        // Flushed at each report so that the text has left the process's own buffer before an exit
        // or a crash.
        std::fflush(s.log);
    }
    if (level <= s.terminal) {
        std::fputs(caption, stderr);
        std::fputs(text, stderr);
    }
}

int output(const char* caption, unsigned char severity, VTReport::TerminalLevel level, const char* format,
           va_list args)
{
    // With neither caption nor format there is nothing to report, and the facility is not started
    // for it.
    if (!caption && !format)
        return 0;
    vtreport::State& s = vtreport::state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    // Starting first keeps its own lines ahead of this report, and keeps this report's text in
    // the buffer for the box and for lastText.
    if (!s.started || (s.stopped && !s.errata)) {
        VTReport::start();
        VTReport::warning("VTReport::outputText: had to call 'start'\n");
    }
    s.text[0] = 0;
    if (format)
        std::vsnprintf(s.text, sizeof s.text, format, args);
    s.text[sizeof s.text - 1] = 0;
    if (!caption)
        caption = "";
    writeLine(caption, s.text, level);
    // The box must come before the exit, which normally does not return. If an installed
    // exitProcess does return, the caller gets 0.
    if ((severity & SEV_BOX) == SEV_BOX)
        s.services.get().showMessageBox(s.text, caption);
    if (!(severity & SEV_RETURNS) || (severity & SEV_ENDS))
        s.services.get().exitProcess(VTReport::FATAL_EXIT_CODE);
    return 0;
}

} // namespace

void VTReport::start()
{
    vtreport::State& s = vtreport::state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.started && !s.stopped) {
        // Set before openLog, whose own report passes through output; with started still false,
        // output would call start again without end.
        s.started = true;
        openLog("VTReport%d.log");
        message("VTReport: starting up...\n");
    } else if (s.started && !s.stopped) {
        warning("VTReport::start: already started!\n");
    } else if (s.started && !s.errata) {
        // Set before the warning for the same reason: a stopped facility without errata makes
        // output call start.
        s.errata = true;
        const std::string errata = fileName("VTErrata%d.log");
        warning("VTReport::start: already started & stopped! look in file '%s' for further information.\n",
                errata.c_str());
        openLog("VTErrata%d.log");
    } else if (!s.started) {
        // Marked as running first so that the report below does not come back here.
        s.started = s.errata = true;
        fatal("VTReport::start: !started && stopped => freak occurance!\n");
    }
    MonochromeMonitor::state().clear();
    message("VTReport: started.\n");
}

void VTReport::stop()
{
    vtreport::State& s = vtreport::state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (!s.started) {
        // Both warnings here go through output, so stop without a start opens the first log, and a
        // second stop after the first opens the errata log.
        warning("VTReport::stop: not started!\n");
    } else if (s.stopped) {
        warning("VTReport::stop: already stopped!\n");
    } else {
        // Reported while the log is open and stopped is still false; any later and output would
        // open the errata log for it.
        message("VTReport: stopping...\n");
        if (s.log)
            std::fclose(s.log);
        s.log = nullptr;
        s.stopped = true;
    }
}

// The enclosing function's last named parameter must be called format. The result waits in r so
// that va_end runs before the return.
#define VT_REPORT_BODY(caption, severity, level)                                                             \
    va_list args;                                                                                            \
    va_start(args, format);                                                                                  \
    int r = output(caption, severity, level, format, args);                                                  \
    va_end(args);                                                                                            \
    return r;

int VTReport::fatal(const char* format, ...)
{
    VT_REPORT_BODY("VTReport::fatal: ", SEVERITY_FATAL, TERMINAL_ERRORS)
}
int VTReport::error(const char* format, ...)
{
    VT_REPORT_BODY("VTReport::error: ", SEVERITY_ERROR, TERMINAL_ERRORS)
}
int VTReport::warning(const char* format, ...)
{
    VT_REPORT_BODY("VTReport::warning: ", SEVERITY_WARNING, TERMINAL_WARNINGS)
}
int VTReport::message(const char* format, ...)
{
    VT_REPORT_BODY("VTReport::message: ", SEVERITY_MESSAGE, TERMINAL_MESSAGES)
}
int VTReport::print(const char* format, ...)
{
    VT_REPORT_BODY("", SEVERITY_PRINT, TERMINAL_ALL)
}

// Whatever the caption says, the report ranks as a message: no box, no exit. The caller still has
// to end args.
int VTReport::outputText(const char* caption, const char* format, va_list args)
{
    return output(caption, SEVERITY_MESSAGE, TERMINAL_MESSAGES, format, args);
}

// Services, directory, instance index and terminal level survive. The next report starts the
// facility afresh and empties the first log if its name is unchanged.
void VTReport::reset()
{
    vtreport::State& s = vtreport::state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    if (s.log)
        std::fclose(s.log);
    s.log = nullptr;
    s.started = s.stopped = s.errata = false;
    s.text[0] = 0;
}

int VTReport::getInstanceIndex()
{
    return vtreport::state().instanceIndex;
}
void NullReportServices::showMessageBox(const std::string&, const std::string&) {}
void NullReportServices::exitProcess(int code)
{
    ExitHandlers::RunAllThenExit(code);
}

void VTReport::SetServices(ReportServices* services)
{
    vtreport::state().services.install(services);
}
ReportServices& VTReport::Services()
{
    return vtreport::state().services.get();
}
void VTReport::setInstanceIndex(int index)
{
    vtreport::state().instanceIndex = index;
}
void VTReport::setLogDirectory(const std::string& dir)
{
    vtreport::state().logDir = dir;
}
// Replaces the terminal level outright: switching off and on again ends at TERMINAL_ALL, not at
// the level held before.
void VTReport::setEchoToStderr(bool on)
{
    setTerminalLevel(on ? TERMINAL_ALL : TERMINAL_NONE);
}
void VTReport::setTerminalLevel(TerminalLevel level)
{
    vtreport::state().terminal = level;
}
// Case is ignored. A null or unknown text returns false and leaves level as it was.
bool VTReport::ParseTerminalLevel(const char* text, TerminalLevel& level)
{
    static constexpr struct {
        const char* name;
        TerminalLevel level;
    } NAMES[] = {{"none", TERMINAL_NONE},
                 {"errors", TERMINAL_ERRORS},
                 {"warnings", TERMINAL_WARNINGS},
                 {"messages", TERMINAL_MESSAGES},
                 {"all", TERMINAL_ALL}};
    for (const auto& n : NAMES)
        if (text && strcasecmp(text, n.name) == 0) {
            level = n.level;
            return true;
        }
    return false;
}
// Points into the shared buffer, without the caption; the next report, including the facility's
// own lines, overwrites it.
const char* VTReport::lastText()
{
    return vtreport::state().text;
}
