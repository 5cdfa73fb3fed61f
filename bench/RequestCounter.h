#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>

namespace bench {

// What one client sent the X server between Start and Stop.
struct RequestTally {
  long requests = 0;
  long bytes = 0;
  std::map<std::string, long> requestsByName;  // "CopyArea", "PolySegment", ...
};

// Counts the requests of one client as the X server sees them, through the
// RECORD extension: every request it receives from that client, with its
// length. Two connections of its own: one to control the recording, one
// the recorded data arrives on.
class RequestCounter {
 public:
  // Throws std::runtime_error when the display cannot be opened or lacks RECORD.
  explicit RequestCounter(const std::string& displayName);
  ~RequestCounter();
  RequestCounter(const RequestCounter&) = delete;
  RequestCounter& operator=(const RequestCounter&) = delete;

  // Starts counting the requests of the client that created `resource`
  // (its window, say).
  void Start(XID resource);
  // Stops and returns everything counted since Start.
  RequestTally Stop();

 private:
  struct Recording;

  Display* control_ = nullptr;
  Display* data_ = nullptr;
  Recording* recording_ = nullptr;
};

}  // namespace bench
