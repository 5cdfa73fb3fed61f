/*
 * Scans the table in order for an exact name; the view returned points into the table's bytes.
 */
#include "EmbeddedResources.h"

#include "Resources.h"

std::optional<std::string_view> LookupResource(std::string_view name) {
    for (const TResource* r = ResourceTable(); r->Name; ++r)
        if (name == r->Name) return std::string_view(reinterpret_cast<const char*>(r->Data), r->Size);
    return std::nullopt;
}
