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

    virtual int LabelCount(const CObj*) { return 0; }
    // Deletes the oldest label of the object that is not kept; false when there is none.
    virtual bool DeleteOldestUnkept(CObj*) { return false; }
    virtual void DeleteUnkept(CObj*) {}
    // The object goes away: every label of it, kept or not.
    virtual void DeleteAll(CObj*) {}
    // A new 8-bit label over the object, or null.
    virtual CGump* MakeLabel(CObj*, const std::string& /*text*/, uint16_t /*hue*/, uint16_t /*font*/,
                             CGump* /*follow*/, bool /*kept*/)
    {
        return nullptr;
    }
    // The localized text of a text id, empty when there is none.
    virtual std::u16string LocalizedText(uint32_t) { return {}; }
};

namespace ObjectLabels {

// Null restores the defaults. The caller keeps `services` alive while it is installed.
void SetServices(ObjectLabelServices* services);
ObjectLabelServices& Services();

} // namespace ObjectLabels
