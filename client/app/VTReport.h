// The client's one reporting facility: five printf-style severities, a log file per running
// client, and a fatal report that shows a message box and ends the process.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

class VTReport {
public:
    static void start();
    static void stop();

    static int fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int error(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int message(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int print(const char* format, ...) __attribute__((format(printf, 1, 2)));

    static int outputText(const char* caption, const char* format, va_list args);
    static int getInstanceIndex();

    // Services the facility needs from outside; the platform wiring and tests set them.
    using ExitFunction = std::function<void(int code)>;
    using MessageBoxFunction = std::function<void(const std::string& text, const std::string& caption)>;
    static void setExitFunction(ExitFunction fn);
    static void setMessageBoxFunction(MessageBoxFunction fn);
    static void setInstanceIndex(int index);
    static void setLogDirectory(const std::string& dir);
    static void setEchoToStderr(bool on);
    // The text of the most recent report (without caption); tests read it.
    static const char* lastText();
};
