#pragma once
// What a window description may hold, in either form: enough for any real
// window, too little for a hostile file to exhaust the stack or memory.
#include <cstddef>
#include <string>

// Deep enough for any real window, shallow enough that recursion stays cheap.
constexpr int MaxObjectDepth = 100;
// Room for a window with a large picture (8 MiB of bitmap in hex); a longer
// description is not a window description but a file that would exhaust memory.
constexpr std::size_t MaxDescriptionBytes = 16 * 1024 * 1024;
// Objects, properties and set elements in all. Each is a node of the tree
// a description is read into (about 150 bytes however few bytes spell it),
// so this, not the size, bounds the tree: at most about 30 MiB of nodes.
// A real window has hundreds.
constexpr std::size_t MaxDescriptionItems = 100000;

// What both readers say past MaxDescriptionItems.
inline std::string TooManyItemsProblem() {
    return "more than " + std::to_string(MaxDescriptionItems) +
           " objects, properties and set elements, the most a description may hold";
}

// What both readers say of a description longer than MaxDescriptionBytes.
inline std::string TooLargeMessage(std::size_t bytes) {
    return "Window description: " + std::to_string(bytes) + " bytes is larger than the " +
           std::to_string(MaxDescriptionBytes) + " bytes a description may have";
}
