#pragma once
// What a window description may hold, in either form: enough for any real
// window, too little for a hostile file to exhaust the stack or memory.
#include <cstddef>
#include <string>

// Objects, lists and collections inside each other. Deep enough for any
// real window, shallow enough that recursion stays cheap.
constexpr int MaxObjectDepth = 100;
// Room for a window with a large picture; a longer description is not a
// window description but a file that would exhaust memory.
constexpr std::size_t MaxDescriptionBytes = 16 * 1024 * 1024;
// The text form spells a stream byte in up to five (a euro sign of a
// one-byte string is #8364), a picture's in two and a bit: the text a stream
// within the limit becomes may be this long, and the text writer writes no
// longer one, so that whatever it writes reads back.
constexpr std::size_t MaxDescriptionTextBytes = 5 * MaxDescriptionBytes;
// The strings and binary data a tree may hold, in bytes (UTF-8 for the
// strings): as much as a stream within its limit holds, whose one-byte
// strings take up to three bytes of UTF-8 a byte. It bounds what a text in
// a code page, whose bytes grow as much, may be read into.
constexpr std::size_t MaxDescriptionPayloadBytes = 3 * MaxDescriptionBytes;

// What the text reader says past MaxDescriptionPayloadBytes.
inline std::string TooMuchPayloadProblem() {
    return "more than " + std::to_string(MaxDescriptionPayloadBytes) +
           " bytes of strings and binary data, the most a description may hold";
}

// Objects, properties, set elements, list values and collection items in all. Each is a node of the tree
// a description is read into (about 150 bytes however few bytes spell it),
// so this, not the size, bounds the tree: at most about 30 MiB of nodes.
// A real window has hundreds.
constexpr std::size_t MaxDescriptionItems = 100000;

// What both readers say past MaxDescriptionItems.
inline std::string TooManyItemsProblem() {
    return "more than " + std::to_string(MaxDescriptionItems) +
           " objects, properties, set elements, list values and collection items, the most a description may hold";
}

// What the readers and writers say of a description longer than `limit`
// (MaxDescriptionBytes, or MaxDescriptionTextBytes for the text form).
inline std::string TooLargeMessage(std::size_t bytes, std::size_t limit = MaxDescriptionBytes) {
    return "Window description: " + std::to_string(bytes) + " bytes is larger than the " + std::to_string(limit) +
           (limit == MaxDescriptionBytes ? " bytes a description may have"
                                         : " bytes a description's text may have");
}

// What the depth limit says.
inline std::string TooDeepProblem() {
    return "objects, lists and collections are nested more than " + std::to_string(MaxObjectDepth) + " deep";
}
