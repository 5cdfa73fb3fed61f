#pragma once
// What the description format's readers and writers throw: a description
// they cannot read or write, with a message naming the place and the
// problem. Plain std::runtime_error underneath, so the format needs nothing
// of the component layer; the layer turns it into its own Exception.
#include <stdexcept>
#include <string>

class TFormError : public std::runtime_error {
public:
    explicit TFormError(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};
