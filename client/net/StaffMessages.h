// The staff's page queue from the server: the number of waiting calls (0xCB) and the next call
// (0xC3). The handlers read and check the fields and hand them up through StaffMessageServices,
// which the game windows install. The escalation of a call goes back as 0x12 type 0xEF.
//
// Counted texts are bounded by the message: a count past its end keeps what is there, and the
// call text's count is in characters (two bytes each).
#pragma once

#include "core/ServiceSlot.h"
#include "net/PacketBuffer.h"
#include "net/PacketReader.h"

#include <cstdint>
#include <string>

struct StaffCall {
    static constexpr uint32_t NO_CALL = 0xFFFFFFFF;
    static constexpr uint32_t OFFLINE = 0xFFFFFFFF;
    static constexpr size_t NAME_BYTES = 31;
    static constexpr size_t SHARD_BYTES = 63;

    uint32_t callId = NO_CALL;
    uint32_t customerNumber = 0;  // shown in parentheses
    uint32_t customerNumber2 = 0; // shown after the name
    uint32_t customerSerial = OFFLINE;
    std::string name;
    std::string shard;
    uint32_t callTime = 0; // seconds
    uint16_t facet = 0;
    uint32_t x = 0, y = 0;
    int32_t z = 0;
    uint32_t volume = 0, rank = 0, type = 0;
    bool sameShard = false;
    std::string tag; // 3 bytes
    std::u16string text;
};

class StaffMessageServices {
public:
    virtual ~StaffMessageServices() = default;
    virtual void queueCount(uint32_t /*calls*/) = 0;
    // A call to show; callId NO_CALL when the queue has nothing for this staff member.
    virtual void showCall(const StaffCall& /*call*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullStaffMessageServices : public StaffMessageServices {
public:
    void queueCount(uint32_t /*calls*/) override {}
    void showCall(const StaffCall& /*call*/) override {}
};

namespace StaffMessages {

struct State {
    ServiceSlot<StaffMessageServices, NullStaffMessageServices> services;
};
State& state();

void SetServices(StaffMessageServices* services);
StaffMessageServices& Services();

} // namespace StaffMessages

void HandleGlobalQueueCount(PacketReader& message); // 0xCB
void HandleGlobalQueueCall(PacketReader& message);  // 0xC3

// 0x12 type 0xEF: the resolution code as decimal text with its NUL, then the note's byte count
// (characters x 2) and its characters in little-endian order.
void BuildEscalation(PacketBuffer& buffer, int code, const std::u16string& note);

void RegisterStaffHandlers();
