#pragma once
// Named resources compiled into the executable (see quenstrel_add_resources).
#include <cstddef>
#include <optional>
#include <string_view>

struct TResource {
    const char* Name;
    const unsigned char* Data;
    std::size_t Size;
};

// Defined by the executable's generated resource source; ends with a null Name.
const TResource* ResourceTable();

// The resource's bytes, or nothing when the executable has none of that name.
std::optional<std::string_view> LookupResource(std::string_view name);
// The resource's bytes; throws Exception when the executable has none of that name.
std::string_view FindResource(std::string_view name);
