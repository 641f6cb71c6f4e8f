// The automation server's interface and the inert server that stands in without one.
//
// The seven operations keep their fixed order. Event values never carry addresses: a reference to
// a world object or a window travels as a ZarnRef, which a live server turns into a handle of its
// own (ZarnHandles), so the null server pays nothing for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TypedArg;
struct ZarnStubRow;

// What a reference names; the kind is part of every handle, so one of the wrong kind is refused.
enum class ZarnKind : uint8_t {
    None = 0,
    Object = 1,
    Window = 2,
    Element = 3,
    Macro = 4,
    MacroAction = 5,
    Buffer = 6,
};

// One value of an event, by its format letter: 'i' an integer or a reference, 's' a text,
// 'S' a list of texts (the picker's entries).
struct ZarnEventValue {
    int32_t integer = 0;
    ZarnKind kind = ZarnKind::None;
    const void* ref = nullptr;
    const char* text = nullptr;
    const std::vector<std::string>* texts = nullptr;

    ZarnEventValue(int32_t value) : integer(value) {}
    ZarnEventValue(const char* value) : text(value ? value : "") {}
    ZarnEventValue(const std::string& value) : text(value.c_str()) {}
    ZarnEventValue(const std::vector<std::string>& value) : texts(&value) {}
    ZarnEventValue(ZarnKind k, const void* p) : kind(k), ref(p) {}
};

class ZarnServer {
public:
    static constexpr int32_t E_NOINTERFACE_CODE = int32_t(0x80004002u);

    virtual ~ZarnServer() = default;
    virtual int32_t QueryInterface(const void* interfaceId, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    // The remote-call table, ended by a row of two nulls.
    virtual void RegisterStubs(const ZarnStubRow* table) = 0;
    // The list stays the poster's and is valid only during the call.
    virtual void PostEventList(int code, const TypedArg& list) = 0;
    // One value per format letter; texts are valid only during the call.
    virtual void PostEvent(int code, const char* format, const ZarnEventValue* values, size_t count) = 0;
    virtual void Poll() = 0;
};

class NullZarnServer : public ZarnServer {
public:
    int32_t QueryInterface(const void* interfaceId, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    void RegisterStubs(const ZarnStubRow*) override {}
    void PostEventList(int, const TypedArg&) override {}
    void PostEvent(int, const char*, const ZarnEventValue*, size_t) override {}
    void Poll() override {}
    uint32_t Count() const { return m_count; }

private:
    uint32_t m_count = 1;
};
