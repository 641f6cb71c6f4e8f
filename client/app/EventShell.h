// What the world events ask of the running client: sounds, music, the game clock, war mode, the
// web browser, the modal message box and the system line are answered here; the windows that
// the game windows own (charts, paperdolls, signs, the target bar, the quest arrow) are logged
// until those windows exist.
#pragma once

#include "net/EventMessages.h"
#include "windows/WeatherManager.h"
#include "world/Sequence.h"

class AppEventServices : public EventMessageServices {
public:
    void graphicEffect(const GraphicEffectRequest& request) override;
    void modalMessage(const char* text) override;
    void setGameClock(int hour, int minute, int steps) override;
    void weather(int type, int count, int temperature) override;
    void ambientSound(int soundId) override;
    void soundAt(int soundId, int x, int y, int z) override;
    bool chartShown(CMapObj* map) override;
    void openChart(CMapObj* map, int art, int left, int top, int right, int bottom, int width,
                   int height) override;
    void chartPinsChanged(CMapObj* map) override;
    void chartEditing(CMapObj* map, bool editing) override;
    void systemMessage(int hue, int font, const char* text) override;
    void updateArt(const uint8_t* record, uint32_t length, uint32_t artId, uint32_t mode,
                   uint32_t extra) override;
    void playMusic(int song) override;
    void warMode(int flag, uint8_t b1, uint8_t b2, uint8_t b3) override;
    void openPaperdoll(CMobile* mobile, const std::string& title, uint8_t flags) override;
    void openSign(uint32_t serial, int art, const std::string& first, const std::string& second) override;
    void openBrowser(const std::string& address) override;
    void combatantChanged(uint32_t previous, uint32_t current) override;
    void questArrow(int x, int y, bool active) override;
    void seasonSound(int x, int y, int z) override;
    void typedCommandEvent(uint16_t sub, uint32_t serial, const TypedArg& list) override;
};

class AppWeatherServices : public WeatherServices {
public:
    void playSound(int soundId) override;
    void playSoundAt(int soundId, int x, int y, int z) override;
};

class AppSequenceServices : public SequenceServices {
public:
    bool playEffect(CSequence* sequence, int type, const SequenceEffectData& data) override;
    void playSound(int soundId, int x, int y, int z) override;
};

namespace EventShell {

void Install();
void Uninstall();

} // namespace EventShell
