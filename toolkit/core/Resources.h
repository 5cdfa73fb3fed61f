#pragma once
// Named resources stored with the executable. Where they are kept is the
// platform's business: the backend defines LookupResource.
#include <optional>
#include <string_view>

// The resource's bytes, or nothing when the executable has none of that name.
std::optional<std::string_view> LookupResource(std::string_view name);
// The resource's bytes; throws Exception when the executable has none of that name.
std::string_view RequireResource(std::string_view name);
