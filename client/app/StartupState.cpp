#include "app/StartupState.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/ExitHandlers.h"
#include "core/VTReport.h"
#include "csocket/ClientSock.h"
#include "messenger/GMSSock.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"

void FreshStartupState()
{
    VTReport::reset();
    VTReport::setEchoToStderr(false);
    Options::ResetToDefaults();
    LoginConfig::Reset();
    ResetConfigReadState();
    ExitHandlers::Discard();
    // The messenger tries to connect at most once a minute; a run that follows another within the
    // minute would otherwise find its first attempt held back by the one before.
    gmssock::state().lastAttempt = 0;
    // A fresh process has no relay key to seed its first connection with; a run after one that
    // reached a game server would otherwise greet the login server with that server's key.
    CClientSock::ClearStoredSeed();
    // Loaded once on first use: fonts a run before left (or none, given as null data) would be
    // taken for this run's installation's.
    render::UnloadUnicodeFonts();
    // Kept by id for the whole process, misses too: this run reads its own installation's art, not
    // what the run before read from its own.
    render::ForgetAllArt();
}
