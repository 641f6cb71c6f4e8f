// Message 0xD7, the typed command: a serial, a sub-command and a self-describing list of typed
// arguments. The client builds it for the house-customisation commands, other window actions and
// the automation hook; one from the server is decoded and handed to the hook.
#pragma once

#include "core/ByteBuffer.h"
#include "net/PacketBuffer.h"
#include "net/PacketReader.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// One decoded argument: an integer (host order in `value`), a byte string (the bytes, or the
// UTF-8 of a wide text) or a nested list (`items`).
struct TypedArg {
    enum Kind : int32_t { INTEGER = 0, BYTES = 1, LIST = 3 };
    int32_t kind = LIST;
    ByteBuffer value;
    std::vector<std::unique_ptr<TypedArg>> items;

    uint32_t Integer() const;
};

// The wire types of an argument.
enum TypedArgType : int {
    TYPED_INTEGER = 0,
    TYPED_BYTES = 1,
    TYPED_WIDE_TEXT = 2,
    TYPED_POINT = 3,
    TYPED_LIST = 5,
    TYPED_END = 7
};

// Nested lists deeper than this end the decoding: the message is dropped.
constexpr int MAX_TYPED_ARG_DEPTH = 16;

// One argument the client writes: an integer, a NUL-terminated wide text, or two 16-bit values
// and a byte. Other types are written as nothing.
struct TypedCommandArg {
    int type = TYPED_END;
    uint32_t value = 0;
    const char16_t* text = nullptr;
    uint16_t first = 0, second = 0;
    uint8_t third = 0;

    static TypedCommandArg Integer(uint32_t v) { return {TYPED_INTEGER, v, nullptr, 0, 0, 0}; }
    static TypedCommandArg Text(const char16_t* t) { return {TYPED_WIDE_TEXT, 0, t, 0, 0, 0}; }
    static TypedCommandArg Point(uint16_t a, uint16_t b, uint8_t c)
    {
        return {TYPED_POINT, 0, nullptr, a, b, c};
    }
};

// Builds 0xD7 with the arguments in order, then the end byte; the caller sends it.
void BuildTypedCommandArgs(PacketBuffer& buffer, uint32_t serial, uint16_t sub,
                           std::initializer_list<TypedCommandArg> args);
// Builds 0xD7 with `count` argument bytes the caller already typed, then the end byte.
void BuildTypedCommand(PacketBuffer& buffer, uint32_t serial, uint16_t sub, const uint8_t* bytes,
                       size_t count);

// Decodes the list at the reader's cursor into `out` (a list item). It ends at the end byte or
// the end of the message; unknown type bytes are passed over. False when the nesting is deeper
// than MAX_TYPED_ARG_DEPTH: the caller drops the message.
bool TypedArgList(PacketReader& message, TypedArg& out, int depth = 0);
