// Resources live in the executable's resource section (the .rc file made by
// quenstrel_add_resources): the layer's named resources are RCDATA there.
#include "Resources.h"
#include "Win32Text.h"

std::optional<std::string_view> LookupResource(std::string_view name) {
    std::wstring wideName = Widen(name);
    HRSRC resource = FindResourceW(nullptr, wideName.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!resource) return std::nullopt;
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return std::nullopt;
    // Resources stay mapped for the life of the process.
    return std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, resource));
}
