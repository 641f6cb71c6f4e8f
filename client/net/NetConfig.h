// The protocol settings "vt.cfg" may override (the login keystream and game key constants, the
// connect time-out), made known to the configuration reader before the file is read.
#pragma once

void RegisterNetConfigKeys();
