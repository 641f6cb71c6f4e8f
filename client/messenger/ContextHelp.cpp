#include "messenger/ContextHelp.h"

#include "core/VTReport.h"
#include "gumps/GumpManager.h"

void ContextHelpManager::startup()
{
    // The help index is read here once the help viewer's data format is in place.
}

void ContextHelpManager::BuildCurrentPage(std::string& out)
{
    out = "<html><body>Help</body></html>";
}

ContextHelp::ContextHelp(const std::string& page)
    : CGump(0, 0, nullptr, nullptr, 1, WIDTH, HEIGHT), m_page(page)
{
    name = "context help gump";
}

ContextHelp* ContextHelp::Find()
{
    for (CGump* gump = CGumpManager::Head(); gump; gump = gump->next)
        if (gump->IsContextHelp())
            return static_cast<ContextHelp*>(gump);
    return nullptr;
}
