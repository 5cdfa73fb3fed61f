#include "Resources.h"

#include "Exception.h"

#include <string>

std::optional<std::string_view> LookupResource(std::string_view name) {
    for (const TResource* r = ResourceTable(); r->Name; ++r)
        if (name == r->Name) return std::string_view(reinterpret_cast<const char*>(r->Data), r->Size);
    return std::nullopt;
}

std::string_view FindResource(std::string_view name) {
    if (std::optional<std::string_view> bytes = LookupResource(name)) return *bytes;
    throw Exception("Resource " + std::string(name) + " not found");
}
