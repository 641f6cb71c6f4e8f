#include "windows/GameWindowMessages.h"

#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "windows/StringQueryGump.h"

void GameWindowMessages::promptPending(uint32_t serial, uint32_t promptId, bool unicode)
{
    CInputWindow::SetPromptPending(serial, promptId, unicode);
}

void GameWindowMessages::openStringQuery(uint32_t serial, uint16_t context, const std::string& prompt,
                                         uint8_t flags, uint8_t kind, uint32_t limit,
                                         const std::string& description)
{
    CGumpManager::AddGump(new CStringQueryGump(serial, context, prompt, kind, flags, limit, description),
                          nullptr);
}
