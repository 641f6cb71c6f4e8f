/*
 * Keeps a set of the texts already reported, shared by the functions here, so a repeated problem
 * is logged and boxed once until the set is cleared.
 */
#include "render/ReportOnce.h"

#include "core/VTReport.h"

#include <set>
#include <string>

namespace render {

namespace {

namespace reportonce {

struct State {
    std::set<std::string> reported;
};

State& state()
{
    static State s;
    return s;
}

} // namespace reportonce

} // namespace

bool ReportOnce(const char* text, const char* caption)
{
    // The text alone is the key: under another caption it still counts as reported.
    if (!reportonce::state().reported.insert(text).second)
        return false;
    VTReport::error("%s: %s\n", caption, text);
    return true;
}

void ShowBoxOnce(const char* text, const char* caption)
{
    if (ReportOnce(text, caption))
        VTReport::Services().showMessageBox(text, caption);
}

void ResetReportOnce()
{
    reportonce::state().reported.clear();
}

} // namespace render
