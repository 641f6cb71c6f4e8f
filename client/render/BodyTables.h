// The body tables: the animation class of every body id, which decides how its groups are laid
// out in the animation files, and the body predicates that mobile drawing, idle and death
// animations ask. The class table is filled once at start-up and never changes.
#pragma once

#include <cstdint>

class BodyTables {
public:
    static constexpr int BODIES = 2000;

    // Animation classes, named after their group layouts.
    enum Class { MONSTER = 0, NINE_ACTION = 1, ANIMAL = 2, PEOPLE = 3, PEOPLE_OTHER = 4 };

    struct State {
        // -1 until InitBodyAnimClasses fills the listed bodies.
        int32_t classes[BODIES];
        State();
    };
    static State& state();

    static void InitBodyAnimClasses();
    // 0-4; an unset entry, or a body outside the table, reads as 4.
    static int GetBodyAnimClass(int body);
    // The stored class, -1 when unset or outside the table.
    static int StoredClass(int body);
};

bool IsPeopleBody(int body);
bool IsAnimalBody(int body);
bool IsLargeBody(int body);
bool BodyHasAction12(int body);
bool BodyUsesMonsterLayout(int body);
bool BodyUsesAnimalLayout(int body);
bool BodyMovesWithAction19(int body);
bool BodyIdlesWithAction8(int body);
bool BodyMapsAction21To10(int body);
bool BodyRemapsActions7To19(int body);
bool BodyRemapsActions10To16(int body);
bool BodyStands4As5(int body);
inline bool IsBody574(int body)
{
    return body == 574;
}
inline bool IsBody5(int body)
{
    return body == 5;
}
