/*
 * Formats reports into one shared text buffer and writes them to a log file, to stderr while echo
 * is on, and for fatal ones to a message box before the process exits. The public report calls all
 * funnel into output(), which starts the log on first use. The instance index and log directory
 * are read at that start, so they must be set before the first report to affect the file name.
 */
#include "app/VTReport.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr size_t TEXT_SIZE = 2048;

struct ReportState {
    bool started = false;
    bool stopped = false;
    int instanceIndex = 0;
    FILE* log = nullptr;
    char text[TEXT_SIZE] = {};
    bool echo = true;
    std::string logDir;
    VTReport::ExitFunction exitFn;
    VTReport::MessageBoxFunction boxFn;
};

ReportState& state()
{
    static ReportState s;
    return s;
}

int output(const char* caption, bool fatal, const char* format, va_list args)
{
    ReportState& s = state();
    // Starting comes before formatting because start() reports a line of its own through the same
    // buffer and would overwrite this text.
    if (!s.started)
        VTReport::start();
    s.text[0] = 0;
    if (format)
        vsnprintf(s.text, TEXT_SIZE, format, args);
    s.text[TEXT_SIZE - 1] = 0;
    if (s.log) {
        std::fputs(caption, s.log);
        std::fputs(s.text, s.log);
        std::fflush(s.log);
    }
    if (s.echo) {
        std::fputs(caption, stderr);
        std::fputs(s.text, stderr);
    }
    // The log is already written and flushed by now, so the text survives the exit. An installed
    // exit function that returns lets the caller carry on with result 0.
    if (fatal) {
        if (s.boxFn)
            s.boxFn(s.text, caption);
        if (s.exitFn)
            s.exitFn(1);
        else
            std::exit(1);
    }
    return 0;
}

} // namespace

void VTReport::start()
{
    ReportState& s = state();
    if (s.started)
        return;
    // Set before the message below, which comes back through output() and would otherwise call
    // start() without end.
    s.started = true;
    std::string name = s.logDir.empty() ? std::string() : s.logDir + "/";
    // Directory "logs" and index 2 give "logs/VTReport2.log".
    name += "VTReport" + std::to_string(s.instanceIndex) + ".log";
    s.log = std::fopen(name.c_str(), "w");
    VTReport::message("VTReport: starting up...\n");
}

void VTReport::stop()
{
    ReportState& s = state();
    if (s.log)
        std::fclose(s.log);
    s.log = nullptr;
    // The started flag stays set, so a later report does not reopen the file, which would empty
    // it; such a report still reaches stderr if echo is on.
    s.stopped = true;
}

// A macro because va_start has to run inside the variadic function itself; it relies on the last
// named parameter being called format.
#define VT_REPORT_BODY(caption, fatal)                                                                     \
    va_list args;                                                                                           \
    va_start(args, format);                                                                                 \
    int r = output(caption, fatal, format, args);                                                           \
    va_end(args);                                                                                           \
    return r;

int VTReport::fatal(const char* format, ...) { VT_REPORT_BODY("VTReport::fatal: ", true) }
int VTReport::error(const char* format, ...) { VT_REPORT_BODY("VTReport::error: ", false) }
int VTReport::warning(const char* format, ...) { VT_REPORT_BODY("VTReport::warning: ", false) }
int VTReport::message(const char* format, ...) { VT_REPORT_BODY("VTReport::message: ", false) }
int VTReport::print(const char* format, ...) { VT_REPORT_BODY("", false) }

int VTReport::outputText(const char* caption, const char* format, va_list args)
{
    return output(caption ? caption : "", false, format, args);
}

int VTReport::getInstanceIndex() { return state().instanceIndex; }
void VTReport::setExitFunction(ExitFunction fn) { state().exitFn = std::move(fn); }
void VTReport::setMessageBoxFunction(MessageBoxFunction fn) { state().boxFn = std::move(fn); }
void VTReport::setInstanceIndex(int index) { state().instanceIndex = index; }
void VTReport::setLogDirectory(const std::string& dir) { state().logDir = dir; }
void VTReport::setEchoToStderr(bool on) { state().echo = on; }
// Points into the shared buffer, so the next report changes what it reads.
const char* VTReport::lastText() { return state().text; }
