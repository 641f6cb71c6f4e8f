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

ContextHelp::ContextHelp(const std::string& page) : CGump(0, 0, WIDTH, HEIGHT), m_page(page) {}

ContextHelp* ContextHelp::Find()
{
    for (CGump* gump : CGumpManager::Gumps())
        if (gump->IsContextHelpGump())
            return static_cast<ContextHelp*>(gump);
    return nullptr;
}
