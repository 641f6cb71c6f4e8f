#include "render/ReportOnce.h"

#include "core/VTReport.h"

#include <set>
#include <string>

namespace render {

namespace {

std::set<std::string>& Reported()
{
    static std::set<std::string> reported;
    return reported;
}

} // namespace

bool ReportOnce(const char* text, const char* caption)
{
    if (!Reported().insert(text).second)
        return false;
    VTReport::error("%s: %s\n", caption, text);
    return true;
}

void ResetReportOnce()
{
    Reported().clear();
}

} // namespace render
