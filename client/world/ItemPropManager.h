// CItemPropManager: the property lists the server sends for objects (a localized text id with its
// arguments per line, the first line naming the object), cached by serial with the revision the
// server announced, and the pump that asks for missing or outdated lists without ever having more
// than MAX_OUTSTANDING requests in flight. Lists become the HTML of property windows and tooltips.
//
// Main thread only, like the rest of the world model.
#pragma once

#include "core/ServiceSlot.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CObj;
class UnicodeString;

// What the cache asks of the layers above: the localized texts, the network, the pointer and the
// windows that show properties. The shell installs its own; the defaults keep every call quiet
// (no text, nothing sent, the world not entered).
class ItemPropServices {
public:
    virtual ~ItemPropServices() = default;

    // The text of a localized id (empty when unknown), and its "~N~" tokens filled from the
    // tab-separated arguments.
    virtual void getString(UnicodeString& /*out*/, uint32_t /*id*/) = 0;
    virtual void formatWithArguments(UnicodeString& /*text*/, const char16_t* /*arguments*/, uint32_t /*id*/) = 0;

    // Requests wait while the player holds the right button (walking) and until the world is entered.
    virtual bool rightButtonHeld() = 0;
    virtual bool worldEntered() = 0;
    // Message 0xBF sub-command 0x10 for the serial.
    virtual void sendRequest(uint32_t /*serial*/) = 0;
    // Whether an open shop window offers or has chosen the serial (it is no world object).
    virtual bool shopHolds(uint32_t /*serial*/) = 0;
    // A list arrived: the property window showing the serial rebuilds its text, shop and bill
    // windows repaint, a mahjong board with a player of that serial repaints.
    virtual void propertiesArrived(uint32_t /*serial*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullItemPropServices : public ItemPropServices {
public:
    void getString(UnicodeString& /*out*/, uint32_t /*id*/) override {}
    void formatWithArguments(UnicodeString& /*text*/, const char16_t* /*arguments*/, uint32_t /*id*/) override {
    }
    bool rightButtonHeld() override { return false; }
    bool worldEntered() override { return false; }
    void sendRequest(uint32_t /*serial*/) override {}
    bool shopHolds(uint32_t /*serial*/) override { return false; }
    void propertiesArrived(uint32_t /*serial*/) override {}
};

class CItemPropManager {
public:
    static constexpr int MAX_OUTSTANDING = 15;
    static constexpr uint32_t REQUEST_TIMEOUT_MS = 1500;
    // A new serial past MAX_ENTRIES first evicts EVICT_BATCH entries.
    static constexpr size_t MAX_ENTRIES = 20000;
    static constexpr size_t EVICT_BATCH = 2000;
    // The value of `stale` for a placeholder whose list is asked for when it is next shown.
    static constexpr int32_t STALE = 4;
    // Argument texts of a received list are cut to this many units.
    static constexpr size_t MAX_ARGUMENT_UNITS = 511;
    // The name line "~1_NUMBER~ ~2_ITEMNAME~" and the strength requirement line.
    static constexpr uint32_t AMOUNT_NAME_ID = 1050039;
    static constexpr uint32_t STRENGTH_REQUIREMENT_ID = 1061170;

    struct PropertyLine {
        uint32_t id = 0;
        bool hasText = false; // false: the line has no arguments at all
        std::u16string text;  // tab-separated arguments
    };
    struct PropertyRecord {
        std::vector<PropertyLine> lines; // arrival order; the first names the object
        uint32_t revision = 0;
        int32_t stale = 0;
    };

    static void SetServices(ItemPropServices* services);
    static ItemPropServices& Services();

    // True when no list is held for the serial or it is older than `revision`.
    static bool NeedsUpdate(uint32_t serial, uint32_t revision);
    // The revision message (its handler only passes it on while the server has item properties
    // on): asks, or in the single-click mode marks for a later ask, when the cached list is
    // missing or older.
    static void HandleRevision(uint32_t serial, uint32_t revision);
    // The single-click mode's answer to a revision: an object lying in the world only gets a
    // placeholder (asked for when clicked); one inside a container or unknown is queued.
    static void RequestProperties(uint32_t serial);
    static void QueueRequest(uint32_t serial);
    static void MarkStale(uint32_t serial);

    // The received list, in this order: Forget, StoreProperties per line, RequestDone.
    static void Forget(uint32_t serial);
    // `text` null: the line has no arguments.
    static void StoreProperties(uint32_t serial, uint32_t revision, uint32_t id, const char16_t* text);
    static void RequestDone(uint32_t serial);
    // Reads a whole property-list message 0xD6 (`message` at its id byte, `length` bytes) and
    // stores it as above. A list format above 1 is ignored; a truncated line is logged and the
    // message dropped without touching the cache. Returns whether a list was stored.
    static bool ReadPropertyList(const uint8_t* message, size_t length);

    // Every world step: drops expired requests and sends queued ones up to MAX_OUTSTANDING.
    static void Pump();
    // At login confirmation: nothing pending, nothing cached but the held object's list.
    static void Clear();
    // The display mode changed to single click (every pending serial becomes a placeholder) or
    // away from it (every placeholder is queued).
    static void StaleAllPending();
    static void RequestAllStale();
    // Removes up to n entries: first serials no longer in the world, then objects lying in the
    // world, then any; never the held object's.
    static void Evict(size_t n);

    static bool IsStale(uint32_t serial);
    static int GetPropertyCount(uint32_t serial);
    // The name line as HTML; `keepAmount` false drops the amount of a stack's name.
    static void GetNameText(UnicodeString& out, uint32_t serial, bool centred, bool keepAmount);
    // Every line after the name as HTML, joined by line breaks; a strength requirement above the
    // player's strength is red. Without such lines: nothing when `quiet`, else a short notice.
    static void GetPropertiesText(UnicodeString& out, uint32_t serial, bool centred, bool quiet);
    // Whether the world view and single clicks show properties for the object.
    static bool WantsProperties(const CObj* object);

    struct State {
        // An entry may hold no record.
        std::map<int32_t, std::unique_ptr<PropertyRecord>> cache;
        struct Request {
            bool sent = false;
            uint32_t sentAt = 0; // GetTime milliseconds
        };
        std::map<int32_t, Request> pending;
        ServiceSlot<ItemPropServices, NullItemPropServices> services;
    };
    static State& state();
};
