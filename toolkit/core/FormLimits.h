#pragma once
// What a window description may hold, in either form: enough for any real
// window, too little for a hostile file to exhaust the stack or memory.
#include <cstddef>

// Deep enough for any real window, shallow enough that recursion stays cheap.
constexpr int MaxObjectDepth = 100;
// Room for a window with a large picture (8 MiB of bitmap in hex); a longer
// description is not a window description but a file that would exhaust memory.
constexpr std::size_t MaxDescriptionBytes = 16 * 1024 * 1024;
