// The shell's side of the houses: the designer's commands go out as 0xD7 on the current
// connection and its verdicts to the system line; its window is the design window and its tools
// target through the shell; the world frame places the placement preview's
// ghosts under the pointer and takes them away again, and shows and answers the player's death.
// Installed by the start-up.
#pragma once

#include "render/WorldFrame.h"
#include "world/HouseDesigner.h"

class AppHouseDesignerServices : public HouseDesignerServices {
public:
    void sendCommand(uint16_t sub, const std::vector<uint32_t>& args) override;
    void systemMessage(const char* text, int hue, int font) override;
    void openDesignWindow(int x, int y) override;
    void closeDesignWindow() override;
    void redrawDesignWindow() override;
    void showPartInWindow(int tile, int kind, int category, int key, bool alternate) override;
    void beginTargeting() override;
    void endTargeting() override;
    bool pointerCell(int yOffset, int& x, int& y) override;
    CObj* objectAtPointer() override;
};

class AppWorldFrameServices : public WorldFrameServices {
public:
    bool connected() override;
    void showDeathLabel() override;
    void sendDeathStatus() override;
    bool previewActive() override;
    void showPreviewAtPointer() override;
    void deletePreviewGhosts() override;
};

// The callback the designer's tools target with; the world view asks for it by name.
void HouseDesignerTarget(CObj* clicked);

void InstallHouseServices();
