#include "Resources.h"

#include "Exception.h"

#include <string>

std::string_view FindResource(std::string_view name) {
    for (const TResource* r = ResourceTable(); r->Name; ++r)
        if (name == r->Name) return {reinterpret_cast<const char*>(r->Data), r->Size};
    throw Exception("Resource " + std::string(name) + " not found");
}
