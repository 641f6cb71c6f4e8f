// What the client asks of the desktop around it: message boxes, the clipboard, a web browser,
// other programs, and the end of the process.
#pragma once

#include <string>
#include <vector>

namespace platform {

// One entry of a popup menu: its text, the id the menu returns when it is chosen, and whether
// it is shown greyed (then it cannot be chosen).
struct MenuEntry {
    std::string text;
    int id = 0;
    bool greyed = false;
    bool operator==(const MenuEntry&) const = default;
};

class Shell {
public:
    virtual ~Shell() = default;

    // A popup menu at the pointer; returns when the user has chosen or dismissed it: the chosen
    // entry's id, 0 when dismissed. A desktop without menus dismisses it.
    virtual int popupMenu(const std::vector<MenuEntry>& /*entries*/) { return 0; }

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
    // Ends the process with the code at once: no exit handler runs, so nothing is saved or closed.
    virtual void exitProcessAtOnce(int code) = 0;
};

} // namespace platform
