#pragma once
// Resources compiled into the executable as a table (see
// quenstrel_add_resources), for platforms without a resource section.
#include <cstddef>

struct TResource {
    const char* Name;
    const unsigned char* Data;
    std::size_t Size;
};

// Defined by the executable's generated resource source; ends with a null Name.
const TResource* ResourceTable();
