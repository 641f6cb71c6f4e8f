// The screens a headless input script waits for by name ("await menu", see
// platform/headless/HeadlessScript.h), so that a scripted walk through the client stays in step
// with it however slowly a loaded machine brings each screen:
//   movie      a start-up or intro movie is up and still takes the click that ends it
//   menu       the movies are gone and the account login has the focus in its password field
//   servers    the server list is up
//   selection  the character selection is up with no box over it
//   world      the player is in the world
#pragma once

#include "platform/headless/HeadlessBackend.h"

void InstallScriptConditions(platform::HeadlessBackend& backend);
