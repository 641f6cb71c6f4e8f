// The shell's side of the mobiles' MobileServices: footsteps heard at the player or where the
// mobile walks, the mobile the player faces in war mode, labels following their mobile, and the
// skill a mobile uses on the current connection. Installed by the start-up with the world model.
#pragma once

#include "world/Mobile.h"

class AppMobileServices : public MobileServices {
public:
    static constexpr int FOOTSTEP_LEVEL = -1000;
    static constexpr int FOOTSTEP_PITCH_VARIATION = 14;
    static constexpr uint8_t SKILL_COMMAND = 0x24;

    void playSound(int soundId) override;
    void playSoundAt(int soundId, int x, int y, int z) override;
    uint32_t warTargetSerial() override;
    void labelsFollow(CMobile* mobile) override;
    void sendSkillUse(int skill) override;
};

AppMobileServices& TheAppMobileServices();
