#include "app/StartupState.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/ExitHandlers.h"
#include "core/VTReport.h"

void FreshStartupState()
{
    VTReport::reset();
    VTReport::setEchoToStderr(false);
    Options::ResetToDefaults();
    LoginConfig::Reset();
    ResetConfigReadState();
    ExitHandlers::Discard();
}
