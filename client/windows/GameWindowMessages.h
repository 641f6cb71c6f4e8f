// The game windows' side of the window messages: the handlers in the network layer hand the
// windows what they read through this implementation of WindowMessageServices, which
// GameWindows::Install puts in place.
#pragma once

#include "net/WindowMessages.h"

class GameWindowMessages : public WindowMessageServices {
public:
    void promptPending(uint32_t serial, uint32_t promptId, bool unicode) override;
    void openStringQuery(uint32_t serial, uint16_t context, const std::string& prompt, uint8_t flags,
                         uint8_t kind, uint32_t limit, const std::string& description) override;
};
