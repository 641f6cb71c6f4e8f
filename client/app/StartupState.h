// The state a fresh process has before WinMain, for runs of the whole client that share one
// process (tests, benchmarks): WinMain reads state that outlives a run (the report log, the
// options, "login.cfg", the first configuration read, the exit list, the messenger's last connect
// attempt, the Unicode fonts, the art look-up's images), so each run starts here.
#pragma once

// No log and no echo of it to stderr, default options, no login configuration and no first
// configuration read, nothing on the exit list (dropped, not run), no messenger connect attempt yet,
// no Unicode font loaded, no art image kept.
void FreshStartupState();
