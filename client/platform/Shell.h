// What the client asks of the desktop around it: message boxes, the clipboard, a web browser,
// other programs, and the end of the process.
#pragma once

#include <string>
#include <vector>

namespace platform {

class Shell {
public:
    virtual ~Shell() = default;

    // An OK message box; returns when it has been dismissed.
    virtual void messageBox(const std::string& text, const std::string& caption) = 0;

    virtual std::u16string clipboardText() = 0;
    virtual bool setClipboardText(const std::u16string& text) = 0;

    // Opens an http or https address in the user's browser; any other scheme is refused.
    virtual bool openUrl(const std::string& url) = 0;
    // Starts a program with exactly these arguments (argv[0] is looked up in PATH); no shell.
    virtual bool startProcess(const std::vector<std::string>& argv) = 0;

    // Ends the process with the code, running the registered exit handlers.
    virtual void exitProcess(int code) = 0;
};

} // namespace platform
