/*
 * Turns a missing resource into an exception, so callers need no test for absence.
 */
#include "Resources.h"

#include "Exception.h"

#include <string>

std::string_view RequireResource(std::string_view name) {
    if (std::optional<std::string_view> bytes = LookupResource(name)) return *bytes;
    throw Exception("Resource " + std::string(name) + " not found");
}
