#pragma once
// The layer's one failure type: every error a handler or the layer raises
// is an Exception (or derived), and the message loop shows its Message.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};
