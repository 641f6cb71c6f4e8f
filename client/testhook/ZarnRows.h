// What each row of the remote-call table takes and does: the objects it may be called on, its
// arguments, its result and the one read or call it performs. The table's runner decodes and
// checks everything before a row's Perform runs.
#pragma once

#include "core/KeptPtr.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CGump;
class CObj;
class GenericGump;
class GumpElement;

// The object word a row accepts (any of the bits); 0: the word must be 0.
enum ZarnOn : uint32_t {
    ON_NONE = 0,
    ON_OBJECT = 1u << 0,
    ON_MOBILE = 1u << 1,
    ON_CONTAINER = 1u << 2,
    ON_PLAYER = 1u << 3,
    ON_WINDOW = 1u << 4,
    ON_SERVER_GUMP = 1u << 5,
    ON_ELEMENT = 1u << 6,
    ON_TEXT_ELEMENT = 1u << 7,
    ON_MACRO = 1u << 8,
    ON_ACTION = 1u << 9,
    ON_INPUT = 1u << 10,
    ON_LIST_BOX = 1u << 11,
};

enum class ZarnArg : uint8_t {
    Flag, // 1 byte
    U16,  // 2 bytes
    Int,  // 4 bytes
    Pos,  // {x, y, z}
    Text,
    Object, // a handle that must name a live world object
    ObjectOrZero,
    Window,
    WindowOrZero,
    Buffer, // a handle of a byte buffer the hook holds
};

enum class ZarnResult : uint8_t {
    None,
    Flag,
    U16,
    Int,
    Pos,
    Rect,
    Text,
    Handle, // an object, window, element, macro, action or buffer, as its handle
    Buffer, // a buffer handle whose bytes form 1 and form 2 with a count may read
};

// The decoded call: the object word's target and the arguments.
struct ZarnCall {
    uint32_t objectWord = 0;
    KeptPtr<CObj> object;
    KeptPtr<CGump> window;
    KeptPtr<GenericGump> gump;
    GumpElement* element = nullptr;
    size_t macro = 0, action = 0;

    struct Value {
        int64_t integer = 0;
        int16_t half[3] = {};
        std::string text;
        // A text argument's bytes up to its length, zero bytes included.
        std::string bytes;
        KeptPtr<CObj> object;
        KeptPtr<CGump> window;
        std::vector<uint8_t>* buffer = nullptr;
    };
    Value args[6];
};

struct ZarnReply {
    int64_t integer = 0;
    int16_t pos[3] = {};
    int32_t rect[4] = {};
    std::string text;
    bool hasText = false;
    uint32_t handle = 0;
};

struct ZarnRowDef {
    bool call; // a call (its result's size goes first under form 2) rather than an attribute
    uint32_t on;
    std::vector<ZarnArg> args;
    ZarnResult result;
    // False when the target does not fit (a missing window or service): the request is refused.
    bool (*perform)(ZarnCall& call, ZarnReply& reply);
};

// The definition of a position (0 to 156); rows that share a handler share one definition.
const ZarnRowDef& ZarnRowDefAt(size_t position);
