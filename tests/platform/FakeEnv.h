// An environment for code that reads variables through platform::EnvLookup.
#pragma once

#include "platform/UserFolder.h"

#include <map>
#include <string>

inline platform::EnvLookup FakeEnv(std::map<std::string, std::string> values)
{
    return [values = std::move(values)](const char* name) -> const char* {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    };
}
