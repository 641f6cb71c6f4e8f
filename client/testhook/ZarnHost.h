// The optional test automation hook. Without its library nothing is loaded and every pass's
// poll does nothing.
#pragma once

class ZarnHost {
public:
    static void Start();
    static void Poll();
    static bool IsLoaded();
};
