// A server that keeps every post as the peer would read it: references already turned into
// handles, texts copied, lists copied as the nested kinds and values they hold.
#pragma once

#include "net/TypedCommand.h"
#include "testhook/ZarnHandles.h"
#include "testhook/ZarnHost.h"

#include <string>
#include <vector>

struct RecordedEvent {
    int code = -1;
    std::string format;
    std::vector<int64_t> integers;  // one per 'i' value (handles for references)
    std::vector<std::string> texts; // one per 's' value, every text of an 'S' value
    std::vector<int32_t> listKinds; // the kinds of a list event's items
    std::vector<std::string> listBytes;
};

class RecordingServer : public ZarnServer {
public:
    int32_t QueryInterface(const void*, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE_CODE;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    void RegisterStubs(const ZarnStubRow* t) override
    {
        ++registered;
        table = t;
    }
    void PostEventList(int code, const TypedArg& list) override
    {
        RecordedEvent e;
        e.code = code;
        e.format = "list";
        for (const auto& item : list.items) {
            e.listKinds.push_back(item->kind);
            e.listBytes.emplace_back(reinterpret_cast<const char*>(item->value.Data()), item->value.Size());
        }
        events.push_back(e);
    }
    void PostEvent(int code, const char* format, const ZarnEventValue* values, size_t count) override
    {
        RecordedEvent e;
        e.code = code;
        e.format = format;
        for (size_t i = 0; i < count; ++i) {
            const ZarnEventValue& v = values[i];
            if (v.texts)
                e.texts.insert(e.texts.end(), v.texts->begin(), v.texts->end());
            else if (v.text)
                e.texts.emplace_back(v.text);
            else if (v.kind != ZarnKind::None)
                e.integers.push_back(ZarnHandles::For(v.kind, v.ref));
            else
                e.integers.push_back(v.integer);
        }
        events.push_back(e);
    }
    void Poll() override { ++polls; }

    uint32_t refs = 1;
    int registered = 0;
    int polls = 0;
    const ZarnStubRow* table = nullptr;
    std::vector<RecordedEvent> events;
};

// The recording server in the host for the life of the object (VT_AUTOMATION=1 in a fake
// environment).
class RecordingHost {
public:
    RecordingHost()
    {
        ZarnHost::SetEnvironment([](const char* name) -> const char* {
            return std::string(name) == "VT_AUTOMATION" ? "1" : nullptr;
        });
        ZarnHost::SetFactory([](ZarnHost& host) {
            host.server = &Server();
            return true;
        });
        Server() = RecordingServer();
        ZarnHost::Load();
    }
    ~RecordingHost()
    {
        ZarnHost::Unload();
        ZarnHost::SetFactory(nullptr);
        ZarnHost::SetEnvironment(nullptr);
    }
    static RecordingServer& Server()
    {
        static RecordingServer server;
        return server;
    }
};
