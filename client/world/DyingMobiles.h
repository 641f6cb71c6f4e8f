// The death table: mobiles playing their death animation and the corpse each will leave. The
// corpse is not drawn while its mobile still dies; when the animation ends the corpse takes the
// mobile's facing and the mobile goes.
#pragma once

#include <cstdint>
#include <vector>

class CCorpse;

class DyingMobiles {
public:
    struct Row {
        uint32_t corpseSerial = 0;
        uint32_t mobileSerial = 0; // with bit 0x80000000
        int32_t facing = 0;
        int32_t fall = 0;
    };
    struct State {
        std::vector<Row> rows;
    };
    static State& state();

    // The index of an existing row of the corpse, else the new row count.
    static int Add(uint32_t corpseSerial, uint32_t mobileSerial, int facing, int fall);
    static bool Contains(uint32_t corpseSerial, uint32_t mobileSerial);
    static CCorpse* FindCorpse(uint32_t mobileSerial);
    static void Clear();
};

// Every row of either serial is removed; each known corpse takes the dead mobile's facing (its
// second pose when it did not fall). Unless `keep`, the mobile is released.
void ApplyPendingDirectionChanges(uint32_t corpseSerial, uint32_t mobileSerial, bool keep);
