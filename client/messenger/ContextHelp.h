// The context help viewer: the help manager knows the current page, the ContextHelp window
// shows it. F1 opens the window or brings the open one up.
#pragma once

#include "gumps/Gump.h"

#include <string>

class ContextHelpManager {
public:
    static void startup();
    // HTML of the current help page.
    static void BuildCurrentPage(std::string& out);
};

class ContextHelp : public CGump {
public:
    static constexpr int WIDTH = 400, HEIGHT = 300;

    explicit ContextHelp(const std::string& page);
    bool IsContextHelp() override { return true; }
    const std::string& Page() const { return m_page; }
    // The open help window, or null.
    static ContextHelp* Find();

private:
    std::string m_page;
};
