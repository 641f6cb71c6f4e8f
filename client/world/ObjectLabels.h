// The overhead labels of world objects as the world model sees them. The labels themselves are
// windows of the window framework; the model keeps only the pointer to an object's newest label
// (CObj::barks) and the rules of how many an object keeps. The window framework installs the
// services at its start; until then objects have no labels and making one does nothing.
#pragma once

#include <cstdint>
#include <string>

class CGump;
class CObj;

class ObjectLabelServices {
public:
    virtual ~ObjectLabelServices() = default;

    virtual int LabelCount(const CObj*) = 0;
    // Deletes the oldest label of the object that is not kept; false when there is none.
    virtual bool DeleteOldestUnkept(CObj*) = 0;
    virtual void DeleteUnkept(CObj*) = 0;
    // The object goes away: every label of it, kept or not.
    virtual void DeleteAll(CObj*) = 0;
    // A new 8-bit label over the object, or null.
    virtual CGump* MakeLabel(CObj*, const std::string& /*text*/, uint16_t /*hue*/, uint16_t /*font*/,
                             CGump* /*follow*/, bool /*kept*/) = 0;
    // The localized text of a text id, empty when there is none.
    virtual std::u16string LocalizedText(uint32_t) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullObjectLabelServices : public ObjectLabelServices {
public:
    int LabelCount(const CObj*) override { return 0; }
    bool DeleteOldestUnkept(CObj*) override { return false; }
    void DeleteUnkept(CObj*) override {}
    void DeleteAll(CObj*) override {}
    CGump* MakeLabel(CObj*, const std::string& /*text*/, uint16_t /*hue*/, uint16_t /*font*/,
                             CGump* /*follow*/, bool /*kept*/) override {
        return nullptr;
    }
    std::u16string LocalizedText(uint32_t) override { return {}; }
};

namespace ObjectLabels {

// Null restores the defaults. The caller keeps `services` alive while it is installed.
void SetServices(ObjectLabelServices* services);
ObjectLabelServices& Services();

} // namespace ObjectLabels
